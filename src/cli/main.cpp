// fumikazo-count: the live count's rules from a terminal, an editor, a status bar or a script.
// Each FILE is read, decoded and counted by the same library code as the window's refresh, and
// printed as the window's texts, as one JSON object per line or through a template; --total adds
// the count of the whole manuscript, and --watch keeps printing as the files change.

#include "cli/filename.h"
#include "cli/output.h"
#include "cli/watcher.h"
#include "count/manuscript.h"
#include "count/refresh.h"
#include "count/state.h"
#include "version.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

using namespace fumikazo;

namespace {

const char kHelp[] = R"(Usage: fumikazo-count [OPTION]... FILE...
Counts Japanese manuscripts as manuscript-paper pages: every paragraph starts a new line,
half-width characters take half a cell, and the kinsoku characters hang at the end of a full line.

Each FILE is decoded by its byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE); without a mark, valid
UTF-8 is read as UTF-8 and anything else as Shift_JIS (code page 932). "-" reads standard input.

Options:
  --format COLSxROWS     characters per line and lines per page, each 1 to 1000 (default 42x34)
  --kinsoku CHARS        the characters that may hang at the end of a full line (default "、」。");
                         an empty text lets nothing hang
  --keep-ruby            count ruby (｜親文字《るび》) as written; by default it is left out
  --previous PAGES:LINES the count of an earlier session, e.g. 30:10; adds today's progress
  --json                 one JSON object per line and file instead of text
  --template TEXT        print TEXT per result, its fields replaced: {file}, {pages}, {remaining},
                         {lines}, {characters}, {today_pages}, {today_lines} (these two need
                         --previous), {encoding}; {{ and }} are braces. E.g. '{pages}枚 {remaining}行'
  --total                after the files, one more result for the whole manuscript: the files
                         counted as one text in the order given, each file's last paragraph ending
                         where its file ends (--previous then applies to it too)
  --watch                print the results, then print again each result whose count changes
                         (and the total) until interrupted or the output is closed
  -h, --help             show this help and exit
  --version              show the version and exit

Plain output: one line per file, tab-separated: the file, its pages and remaining lines
("36枚 4行"), its manuscript lines ("総1228行"), its characters ("全45,678字") and, with
--previous, the progress since then ("今日:5枚 28行"). In the file column (and in messages) a
backslash is written \\, a tab \t, a line break \n or \r, another control character or a byte
that is not UTF-8 \xHH, so that every line keeps its columns.

The total's first column is 合計; in a template its {file} is 合計 and its {encoding} is empty.

JSON keys: file, characters, lines, pages, remaining, chars_per_line, lines_per_page, encoding
(utf-8-bom, utf-16le, utf-16be, utf-8 or cp932), and today_pages and today_lines with --previous.
In "file", a byte of the name that is not UTF-8 becomes U+FFFD. The total has "file": null,
"encoding": null and "total": true.

With --watch, a file that cannot be read (missing while an editor saves it, say) has its message
printed once; its count is printed again when it is back. The output is flushed line by line.

Exit status: 0 when every file was counted, 1 when any file could not be read or decoded (its
message goes to standard error; the other files are still counted, and no total is printed) or the
output could not be written, 2 for bad usage. --watch ends with 0 when its output is closed.
)";

// A FILE argument: the bytes the shell passed (they open the file) and the name shown.
struct FileArgument {
    QByteArray native;
    QString shown;
};

struct Options {
    int charsPerLine = 42;
    int linesPerPage = 34;
    QString kinsoku = kDefaultKinsoku;
    bool leaveOutRuby = true;
    std::optional<PageCount> previous;
    bool json = false;
    std::optional<OutputTemplate> outputTemplate;
    bool total = false;
    bool watch = false;
    std::vector<FileArgument> files;

    [[nodiscard]] ResultFormat format() const { return {charsPerLine, linesPerPage, previous}; }
};

void print(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Standard output is flushed and checked, as coreutils do: a failed write (a full disk, a closed
// pipe) is reported and makes the exit status 1.
[[nodiscard]] bool outputWritten() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    const int error = errno;
    print(stderr, QStringLiteral("fumikazo-count: write error: %1\n").arg(qt_error_string(error)));
    return false;
}

[[noreturn]] void usageError(const QString& message) {
    print(stderr,
          QStringLiteral("fumikazo-count: %1\nTry 'fumikazo-count --help'.\n").arg(message));
    std::exit(2);
}

std::optional<qint32> parseInt32(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// The arguments are taken as the bytes the shell passed: a FILE is opened by exactly those bytes
// (its name need not be UTF-8); option values are read as UTF-8.
Options parseArguments(int argc, char** argv) {
    Options options;
    bool onlyFiles = false;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        if (onlyFiles || argument == QLatin1String("-") || !argument.startsWith(u'-')) {
            const QByteArray native(argv[i]);
            options.files.push_back({native, escapedFileName(native)});
            continue;
        }
        if (argument == QLatin1String("--")) {
            onlyFiles = true;
            continue;
        }
        // "--name=value" or "--name value".
        std::optional<QString> inlineValue;
        if (const qsizetype eq = argument.indexOf(u'='); argument.startsWith(u"--") && eq > 0) {
            inlineValue = argument.mid(eq + 1);
            argument.truncate(eq);
        }
        const auto value = [&]() -> QString {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= arguments.size())
                usageError(QStringLiteral("option %1 needs a value").arg(argument));
            return arguments.at(++i);
        };
        const auto noValue = [&] {
            if (inlineValue)
                usageError(QStringLiteral("option %1 takes no value").arg(argument));
        };
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            noValue();
            print(stdout, QString::fromUtf8(kHelp));
            std::exit(outputWritten() ? 0 : 1);
        } else if (argument == QLatin1String("--version")) {
            noValue();
            print(stdout, QStringLiteral("fumikazo-count " FUMIKAZO_VERSION "\n"));
            std::exit(outputWritten() ? 0 : 1);
        } else if (argument == QLatin1String("--format")) {
            static const QRegularExpression format(QStringLiteral("^([0-9]+)[xX]([0-9]+)$"));
            const QString text = value();
            const QRegularExpressionMatch match = format.match(text);
            bool okCols = false, okRows = false;
            const int cols = match.hasMatch() ? match.captured(1).toInt(&okCols) : 0;
            const int rows = match.hasMatch() ? match.captured(2).toInt(&okRows) : 0;
            if (!okCols || !okRows || cols < 1 || cols > 1000 || rows < 1 || rows > 1000)
                usageError(QStringLiteral("bad --format '%1': expected COLSxROWS, each 1 to 1000")
                               .arg(text));
            options.charsPerLine = cols;
            options.linesPerPage = rows;
        } else if (argument == QLatin1String("--kinsoku")) {
            options.kinsoku = value();
        } else if (argument == QLatin1String("--keep-ruby")) {
            noValue();
            options.leaveOutRuby = false;
        } else if (argument == QLatin1String("--previous")) {
            const QString text = value();
            const qsizetype colon = text.indexOf(u':');
            const std::optional<qint32> pages =
                colon > 0 ? parseInt32(text.left(colon)) : std::nullopt;
            const std::optional<qint32> lines =
                colon > 0 ? parseInt32(text.mid(colon + 1)) : std::nullopt;
            if (!pages || !lines)
                usageError(QStringLiteral("bad --previous '%1': expected PAGES:LINES, e.g. 30:10")
                               .arg(text));
            options.previous = PageCount{*pages, *lines};
        } else if (argument == QLatin1String("--json")) {
            noValue();
            options.json = true;
        } else if (argument == QLatin1String("--template")) {
            QString error;
            options.outputTemplate = OutputTemplate::parse(value(), &error);
            if (!options.outputTemplate)
                usageError(error);
        } else if (argument == QLatin1String("--total")) {
            noValue();
            options.total = true;
        } else if (argument == QLatin1String("--watch")) {
            noValue();
            options.watch = true;
        } else {
            usageError(QStringLiteral("unknown option %1").arg(argument));
        }
    }
    if (options.files.empty())
        usageError(QStringLiteral("no FILE given"));
    if (options.json && options.outputTemplate)
        usageError(QStringLiteral("--json and --template cannot be used together"));
    if (options.outputTemplate && !options.previous) {
        for (const QString& field : options.outputTemplate->fields()) {
            if (field.startsWith(QLatin1String("today_")))
                usageError(QStringLiteral("the field {%1} needs --previous").arg(field));
        }
    }
    if (options.watch) {
        for (const FileArgument& file : options.files) {
            if (file.native == "-")
                usageError(QStringLiteral("--watch cannot follow standard input"));
        }
    }
    return options;
}

// Reads all of standard input, at most one byte past the manuscript limit. No value (errno set)
// when reading fails.
std::optional<QByteArray> readStandardInput() {
    QByteArray bytes;
    qint64 total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > kMaxManuscriptBytes)
                break;
            bytes.resize(qMin<qint64>(qMax<qint64>(2 * total, 65536), kMaxManuscriptBytes + 1));
        }
        const ssize_t n = ::read(STDIN_FILENO, bytes.data() + total, size_t(bytes.size() - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        total += n;
    }
    bytes.resize(total);
    return bytes;
}

// Why a name the refresh skips as "no file" cannot be counted.
QString noFileReason(const QByteArray& name) {
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return qt_error_string(errno);
    if (S_ISDIR(info.st_mode))
        return qt_error_string(EISDIR);
    return QStringLiteral("通常のファイルではありません");
}

// One FILE and what the counter keeps of it between counts (with --watch, the refresh's memory
// of the last count, so that an unchanged file is only read and compared).
struct CountedFile {
    FileArgument file;
    ManuscriptState state;
    std::optional<QString> shown; // the line or message last printed for it
};

// Counts one file: its result, or the message of why it could not be counted.
std::optional<CountResult> countFile(CountedFile& counted, const Options& options,
                                     QString* message) {
    const FileArgument& file = counted.file;
    ManuscriptState& state = counted.state;
    state.FileName1 = file.shown;
    state.kmoji = options.kinsoku;
    RefreshInputs in;
    in.charsPerLine = options.charsPerLine;
    in.linesPerPage = options.linesPerPage;
    in.leaveOutRuby = options.leaveOutRuby;
    in.stopwatchRunning = true;

    RefreshOutcome outcome;
    if (file.native == "-") {
        const std::optional<QByteArray> bytes = readStandardInput();
        if (!bytes) {
            outcome.kind = RefreshOutcome::Kind::Failed;
            outcome.error = readErrorMessage(file.shown, qt_error_string(errno));
        } else if (bytes->size() > kMaxManuscriptBytes) {
            outcome.kind = RefreshOutcome::Kind::Failed;
            outcome.error = readErrorMessage(
                file.shown, QStringLiteral("64 MiB を超えるファイルは読み込みません"));
        } else {
            outcome = countManuscriptBytes(state, *bytes, in);
        }
    } else {
        outcome = refreshManuscript(state, in, file.native);
        if (outcome.kind == RefreshOutcome::Kind::NoFile)
            outcome.error = readErrorMessage(file.shown, noFileReason(file.native));
    }
    if (outcome.kind != RefreshOutcome::Kind::Counted) {
        // A read error names its file already; a decoding error is given its file here.
        *message = outcome.error == kDecodeErrorMessage
                       ? file.shown + QStringLiteral(": ") + outcome.error
                       : outcome.error;
        return std::nullopt;
    }
    CountResult result = resultOf(state.cache.count, options.format());
    result.shownName = file.shown;
    result.jsonName = jsonFileName(file.native);
    result.encoding = outcome.encoding;
    return result;
}

// The printed form of a result.
QString lineOf(const CountResult& result, const Options& options) {
    if (options.outputTemplate)
        return options.outputTemplate->apply(result);
    if (options.json)
        return jsonLine(result, options.format());
    return plainLine(result, QLocale::system());
}

// Counts every file (again) and prints what is new: with `onlyChanges`, only the lines and
// messages that differ from those printed last for the same file, and the total when anything
// was printed. False when a file could not be counted.
bool countAndPrint(std::vector<CountedFile>& files, const Options& options, bool onlyChanges) {
    bool allCounted = true;
    bool printed = false;
    std::vector<TextCount> parts;
    for (CountedFile& counted : files) {
        QString message;
        const std::optional<CountResult> result = countFile(counted, options, &message);
        if (!result) {
            allCounted = false;
            if (!onlyChanges || counted.shown != message)
                print(stderr, message + u'\n');
            counted.shown = message;
            continue;
        }
        parts.push_back({result->characters, result->manuscriptLines});
        const QString line = lineOf(*result, options);
        if (!onlyChanges || counted.shown != line) {
            print(stdout, line + u'\n');
            printed = true;
        }
        counted.shown = line;
    }
    if (options.total && allCounted && (printed || !onlyChanges))
        print(stdout, lineOf(totalOf(parts, options.format()), options) + u'\n');
    // The lines of one count go out together, at once: a status bar that shows the newest line
    // never sees a file's line in place of the total that follows it.
    std::fflush(stdout);
    return allCounted;
}

// --watch: the results once, then again whenever a count changes, until the output is closed.
[[noreturn]] void watchFiles(std::vector<CountedFile>& files, const Options& options) {
    // A closed pipe is the reader going away, not an error: it ends the watch quietly.
    std::signal(SIGPIPE, SIG_IGN);
    const auto endIfClosed = [] {
        if (std::ferror(stdout)) {
            if (errno == EPIPE)
                std::exit(0);
            (void)outputWritten();
            std::exit(1);
        }
    };
    std::vector<QByteArray> names;
    for (const CountedFile& counted : files)
        names.push_back(counted.file.native);
    FileWatcher watcher(names);
    (void)countAndPrint(files, options, false);
    endIfClosed();
    for (;;) {
        if (watcher.wait() == FileWatcher::Wake::OutputClosed)
            std::exit(0);
        (void)countAndPrint(files, options, true);
        endIfClosed();
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Options options = parseArguments(argc, argv);
    std::vector<CountedFile> files;
    for (const FileArgument& file : options.files)
        files.push_back({file, {}, std::nullopt});
    if (options.watch)
        watchFiles(files, options);
    const bool allCounted = countAndPrint(files, options, false);
    const bool written = outputWritten();
    return allCounted && written ? 0 : 1;
}
