// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The command line of fumikazo-count: its help text and the reading of its arguments.

#include "cli/arguments.h"

#include "cli/filename.h"
#include "version.h"

#include <QRegularExpression>
#include <QStringList>

namespace fumikazo {

namespace {

const char kHelp[] = R"(Usage: fumikazo-count [OPTION]... FILE...
Counts Japanese manuscripts as manuscript-paper pages: every paragraph starts a new line,
half-width characters take half a cell, and the kinsoku characters hang at the end of a full line.

Each FILE is decoded by its byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE); without a mark, valid
UTF-8 is read as UTF-8 and anything else as Shift_JIS (code page 932). "-" reads standard input.
A FILE may also be a pipe or a device (<(cmd), /dev/stdin); like standard input it is read to its
end, and a FILE of more than 64 MiB is not counted.

Options:
  --format COLSxROWS     characters per line and lines per page, each 1 to 1000 (default 42x34)
  --kinsoku CHARS        the characters that may hang at the end of a full line (default "、」。");
                         an empty text lets nothing hang
  --keep-ruby            count ruby (｜親文字《るび》) as written; by default it is left out
  --notation NAME        the notation the manuscript is written in: aozora (青空文庫, the
                         default), aozora-annotated (青空文庫 whose ［＃…］ annotations count
                         nothing), kakuyomu (カクヨム), narou (小説家になろう) or pixiv
  --previous PAGES:LINES the count of an earlier session, e.g. 30:10; adds today's progress
  --range MIN-MAX        the contest's page range in sheets, each bound 0 to 9999, either side
                         empty (or 0) for no bound, e.g. 80-130 or 80-; adds where the count
                         stands: "規定まであと12枚", "規定内（残り48枚）", "規定を3枚超過".
                         A last, partly filled page is a sheet: 79枚 20行 is 80 sheets,
                         130枚 1行 is 131
  --json                 one JSON object per line and file instead of text
  --template TEXT        print TEXT per result, its fields replaced: {file}, {pages}, {remaining},
                         {lines}, {characters}, {characters_without_spaces} (the characters
                         less every space, full-width and tab, as posting sites count),
                         {pages400}, {remaining400} (the text laid out again on 400字詰め paper,
                         20x20), {today_pages}, {today_lines} (these two need --previous),
                         {encoding}, {range_state} (under, within or over), {to_min}
                         (sheets still missing, 0 once met), {to_max} (sheets left, negative
                         when over; these three need --range, and a side without a bound is
                         empty); {{ and }} are braces. E.g. '{pages}枚 {remaining}行'
  --total                after the files, one more result for the whole manuscript: the files
                         counted as one text in the order given, each file's last paragraph ending
                         where its file ends (--previous and --range then apply to it too);
                         while a file cannot be counted, a line that says so takes its place
  --watch                print the results, then print again each result whose count changes
                         (and the total) until interrupted or the output is closed; it follows
                         regular files only
  --pdf OUT.pdf          also write the one FILE out as OUT.pdf on manuscript paper: one page of
                         paper per manuscript page, the lines and hanging characters as counted,
                         vertical writing on A4 landscape, the grid drawn, page numbers at the foot;
                         OUT is replaced only once the PDF is whole, and never when it is one of
                         the FILEs (through a link too) or exists without being a PDF
  --horizontal           the PDF written horizontally (on portrait paper unless --landscape)
  --paper A4|B5          the PDF's paper (default A4; B5 is JIS B5, 182 x 257 mm)
  --landscape            the PDF's paper turned sideways (the default for vertical writing)
  --portrait             the PDF's paper upright (the default for horizontal writing)
  --no-grid              the PDF without the grid: the text alone in the N x M layout
  -h, --help             show this help and exit
  --version              show the version and exit

Plain output: one line per file, tab-separated: the file, its pages and remaining lines
("36枚 4行"), its manuscript lines ("総1228行"), its characters ("全45,678字") and, with
--previous, the progress since then ("今日:5枚 28行"), and with --range, where the count stands
("規定内（残り48枚）"). In the file column (and in messages) a
backslash is written \\, a tab \t, a line break \n or \r, another control character or a byte
that is not UTF-8 \xHH, so that every line keeps its columns.

The total's first column is 合計; in a template its {file} is 合計 and its {encoding} is empty.
While a file cannot be counted, the total's line is "合計: 数えられないファイルがあります"; in
a template, every field of it is empty but {file}, the first file that cannot be counted; in JSON
it is {"error":"数えられないファイルがあります","file":FILE,"total":true}.

JSON keys: file, characters, characters_without_spaces, lines, pages, remaining, "sheets400":
{"pages", "lines"} (the text laid out again at 20x20), chars_per_line, lines_per_page, notation,
encoding
(utf-8-bom, utf-16le, utf-16be, utf-8 or cp932), today_pages and today_lines with --previous, and
with --range, "range": {"min", "max" (null for no bound), "state" ("under", "within" or "over"),
"to_min", "to_max" (as in the template; null for no bound)}.
In "file", a byte of the name that is not UTF-8 becomes U+FFFD. The total has "file": null,
"encoding": null and "total": true.

With --watch, a file that cannot be read (missing while an editor saves it, say) has its message
printed once; its count is printed again when it is back. The output is flushed line by line.

Exit status: 0 when every file was counted, 1 when any file could not be read or decoded (its
message goes to standard error; the other files are still counted) or the output could not be
written or was closed (--pdf: the PDF could not be written), 2 for bad usage and for a --pdf OUT
that must not be written over. --watch ends with 0 when its output is closed.
)";

std::optional<qint32> parseInt32(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// Reads a --format value; no value when it is not COLSxROWS, each 1 to 1000.
std::optional<std::pair<int, int>> parseFormat(const QString& text) {
    static const QRegularExpression format(QStringLiteral("^([0-9]+)[xX]([0-9]+)$"));
    const QRegularExpressionMatch match = format.match(text);
    bool okCols = false, okRows = false;
    const int cols = match.hasMatch() ? match.captured(1).toInt(&okCols) : 0;
    const int rows = match.hasMatch() ? match.captured(2).toInt(&okRows) : 0;
    if (!okCols || !okRows || cols < 1 || cols > 1000 || rows < 1 || rows > 1000)
        return std::nullopt;
    return std::pair{cols, rows};
}

// Reads a --previous value, PAGES:LINES.
std::optional<PageCount> parsePrevious(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    const std::optional<qint32> pages = colon > 0 ? parseInt32(text.left(colon)) : std::nullopt;
    const std::optional<qint32> lines = colon > 0 ? parseInt32(text.mid(colon + 1)) : std::nullopt;
    if (!pages || !lines)
        return std::nullopt;
    return PageCount{*pages, *lines};
}

// What is wrong with a complete set of options, or an empty text.
QString inconsistency(const CountOptions& options) {
    if (options.files.empty())
        return QStringLiteral("no FILE given");
    if (options.json && options.outputTemplate)
        return QStringLiteral("--json and --template cannot be used together");
    if (options.outputTemplate) {
        static const QStringList rangeFields{QStringLiteral("range_state"),
                                             QStringLiteral("to_min"), QStringLiteral("to_max")};
        for (const QString& field : options.outputTemplate->fields()) {
            if (!options.previous && field.startsWith(QLatin1String("today_")))
                return QStringLiteral("the field {%1} needs --previous").arg(field);
            if (!options.range && rangeFields.contains(field))
                return QStringLiteral("the field {%1} needs --range").arg(field);
        }
    }
    if (options.pdf) {
        if (options.files.size() != 1)
            return QStringLiteral("--pdf writes one FILE");
        if (options.watch)
            return QStringLiteral("--pdf and --watch cannot be used together");
        if (options.total)
            return QStringLiteral("--pdf and --total cannot be used together");
        if (options.pdf->path.isEmpty())
            return QStringLiteral("--pdf needs a file name");
    }
    if (options.watch) {
        for (const FileArgument& file : options.files) {
            if (file.native == "-")
                return QStringLiteral("--watch cannot follow standard input");
        }
    }
    return {};
}

} // namespace

QList<QByteArray> argumentBytes(int argc, char** argv) {
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    return arguments;
}

QString countHelpText() {
    return QString::fromUtf8(kHelp);
}

QString countVersionText() {
    return QStringLiteral("fumikazo-count " FUMIKAZO_VERSION "\n");
}

namespace {

// What the reading of the counter's command line has found so far.
struct CountReading {
    CountOptions& options;
    PdfRequest pdf;
    std::optional<QByteArray> pdfPath;
    QString paperOption; // the first option that shapes the PDF (they need --pdf)
};

// The options after --help, --version and --pdf: a switch, or an option with a value whose reading
// says what is wrong with it (an empty text when nothing is).
struct CountOption {
    QLatin1String name;
    bool shapesPdf = false;
    void (*set)(CountReading&) = nullptr;
    QString (*take)(CountReading&, const QString& value) = nullptr;
};

const CountOption kCountOptions[] = {
    {QLatin1String("--keep-ruby"), false, [](CountReading& r) { r.options.leaveOutRuby = false; }},
    {QLatin1String("--json"), false, [](CountReading& r) { r.options.json = true; }},
    {QLatin1String("--total"), false, [](CountReading& r) { r.options.total = true; }},
    {QLatin1String("--watch"), false, [](CountReading& r) { r.options.watch = true; }},
    {QLatin1String("--horizontal"), true, [](CountReading& r) { r.pdf.vertical = false; }},
    {QLatin1String("--landscape"), true, [](CountReading& r) { r.pdf.landscape = true; }},
    {QLatin1String("--portrait"), true, [](CountReading& r) { r.pdf.landscape = false; }},
    {QLatin1String("--no-grid"), true, [](CountReading& r) { r.pdf.grid = false; }},
    {QLatin1String("--format"), false, nullptr,
     [](CountReading& r, const QString& text) {
         const std::optional<std::pair<int, int>> format = parseFormat(text);
         if (!format)
             return QStringLiteral("bad --format '%1': expected COLSxROWS, each 1 to 1000")
                 .arg(text);
         r.options.charsPerLine = format->first;
         r.options.linesPerPage = format->second;
         return QString();
     }},
    {QLatin1String("--paper"), true, nullptr,
     [](CountReading& r, const QString& text) {
         const std::optional<Paper> paper = paperFromName(text);
         if (!paper)
             return QStringLiteral("bad --paper '%1': expected A4 or B5").arg(text);
         r.pdf.paper = *paper;
         return QString();
     }},
    {QLatin1String("--notation"), false, nullptr,
     [](CountReading& r, const QString& text) {
         const std::optional<Notation> notation = notationFromName(text);
         if (!notation)
             return QStringLiteral("bad --notation '%1': expected %2").arg(text, notationNames());
         r.options.notation = *notation;
         return QString();
     }},
    {QLatin1String("--kinsoku"), false, nullptr,
     [](CountReading& r, const QString& text) {
         r.options.kinsoku = text;
         return QString();
     }},
    {QLatin1String("--previous"), false, nullptr,
     [](CountReading& r, const QString& text) {
         r.options.previous = parsePrevious(text);
         if (!r.options.previous)
             return QStringLiteral("bad --previous '%1': expected PAGES:LINES, e.g. 30:10")
                 .arg(text);
         return QString();
     }},
    {QLatin1String("--range"), false, nullptr,
     [](CountReading& r, const QString& text) {
         r.options.range = parseTargetRange(text);
         if (!r.options.range)
             return QStringLiteral("bad --range '%1': expected MIN-MAX, each 0 to %2 or empty, at "
                                   "least one of them given, MIN not above MAX, e.g. 80-130")
                 .arg(text)
                 .arg(kTargetBoundLimit);
         return QString();
     }},
    {QLatin1String("--template"), false, nullptr,
     [](CountReading& r, const QString& text) {
         QString error;
         r.options.outputTemplate = OutputTemplate::parse(text, &error);
         return r.options.outputTemplate ? QString() : error;
     }},
};

// Reads the option `arguments[i]` (moving `i` past a value it takes): the action that ends the
// reading (help, version, a usage error with its message), or nothing to go on.
std::optional<std::pair<ParsedArguments::Action, QString>>
readCountOption(CountReading& reading, const QList<QByteArray>& arguments, qsizetype& i) {
    using Action = ParsedArguments::Action;
    const QByteArray& native = arguments.at(i);
    QString argument = QString::fromUtf8(native);
    // "--name=value" or "--name value".
    std::optional<QString> inlineValue;
    if (const qsizetype eq = argument.indexOf(u'='); argument.startsWith(u"--") && eq > 0) {
        inlineValue = argument.mid(eq + 1);
        argument.truncate(eq);
    }
    const auto usage = [](const QString& message) {
        return std::pair{Action::UsageError, message};
    };
    const bool help = argument == QLatin1String("-h") || argument == QLatin1String("--help");
    if ((help || argument == QLatin1String("--version")) && inlineValue)
        return usage(QStringLiteral("option %1 takes no value").arg(argument));
    if (help)
        return std::pair{Action::ShowHelp, QString()};
    if (argument == QLatin1String("--version"))
        return std::pair{Action::ShowVersion, QString()};
    const QString needsValue = QStringLiteral("option %1 needs a value").arg(argument);
    if (argument == QLatin1String("--pdf")) {
        // The output's name is kept as the bytes the shell passed.
        if (inlineValue)
            reading.pdfPath = native.mid(native.indexOf('=') + 1);
        else if (i + 1 < arguments.size())
            reading.pdfPath = arguments.at(++i);
        else
            return usage(needsValue);
        return std::nullopt;
    }
    for (const CountOption& option : kCountOptions) {
        if (argument != option.name)
            continue;
        if (option.shapesPdf && reading.paperOption.isEmpty())
            reading.paperOption = argument;
        if (option.set) {
            if (inlineValue)
                return usage(QStringLiteral("option %1 takes no value").arg(argument));
            option.set(reading);
            return std::nullopt;
        }
        if (!inlineValue && i + 1 >= arguments.size())
            return usage(needsValue);
        const QString text = inlineValue ? *inlineValue : QString::fromUtf8(arguments.at(++i));
        if (const QString error = option.take(reading, text); !error.isEmpty())
            return usage(error);
        return std::nullopt;
    }
    return usage(QStringLiteral("unknown option %1").arg(argument));
}

} // namespace

ParsedArguments parseArguments(const QList<QByteArray>& arguments) {
    using Action = ParsedArguments::Action;
    ParsedArguments parsed;
    CountReading reading{parsed.options, {}, {}, {}};
    const auto finish = [&parsed](Action action, const QString& error = {}) {
        parsed.action = action;
        parsed.error = error;
        return parsed;
    };
    bool onlyFiles = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& native = arguments.at(i);
        if (onlyFiles || native == "-" || !native.startsWith('-')) {
            parsed.options.files.push_back({native, escapedFileName(native)});
        } else if (native == "--") {
            onlyFiles = true;
        } else if (const auto ended = readCountOption(reading, arguments, i)) {
            return finish(ended->first, ended->second);
        }
    }
    if (reading.pdfPath) {
        reading.pdf.path = *reading.pdfPath;
        parsed.options.pdf = reading.pdf;
    } else if (!reading.paperOption.isEmpty()) {
        return finish(Action::UsageError,
                      QStringLiteral("%1 needs --pdf").arg(reading.paperOption));
    }
    if (const QString error = inconsistency(parsed.options); !error.isEmpty())
        return finish(Action::UsageError, error);
    return finish(Action::Count);
}

} // namespace fumikazo
