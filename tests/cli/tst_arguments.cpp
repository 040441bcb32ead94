// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// fumikazo-count's command line read in process: the options each argument list gives, the
// message of each mistake, the first help or version deciding, and FILE names kept byte for byte.

#include "cli/arguments.h"

#include <QTest>

using namespace fumikazo;

namespace {

using Action = ParsedArguments::Action;

// Converts each test argument to its UTF-8 bytes, since parseArguments takes raw byte strings as a
// process would receive them; rows written as text thus reach the parser as a UTF-8 terminal would
// pass them.
QList<QByteArray> bytesOf(const QStringList& arguments) {
    QList<QByteArray> bytes;
    for (const QString& argument : arguments)
        bytes.append(argument.toUtf8());
    return bytes;
}

// The options as one comparable line, so that a table row states all of them at once.
QString summary(const CountOptions& options) {
    // The first three parts are always present, so every summary starts with the format, the
    // kinsoku set and the ruby switch: the defaults give "42x34 kinsoku=、」。 no-ruby". The format
    // is rebuilt from the numbers, so "--format=1000X1" comes out as "1000x1". An empty kinsoku
    // set leaves "kinsoku=" with nothing after it.
    QStringList parts{
        QStringLiteral("%1x%2").arg(options.charsPerLine).arg(options.linesPerPage),
        QStringLiteral("kinsoku=") + options.kinsoku,
        options.leaveOutRuby ? QStringLiteral("no-ruby") : QStringLiteral("ruby"),
    };
    // Both numbers are printed as stored, so a negative line count stays visible:
    // "--previous=30:-2" gives "previous=30:-2".
    if (options.previous)
        parts << QStringLiteral("previous=%1:%2")
                     .arg(options.previous->pages)
                     .arg(options.previous->lines);
    // An absent bound prints as 0 here, as the rows show: "--range=80-" gives "range=80-0" and
    // "--range -130" gives "range=0-130".
    if (options.range)
        parts << QStringLiteral("range=%1-%2").arg(options.range->min).arg(options.range->max);
    if (options.json)
        parts << QStringLiteral("json");
    // Only the field names appear, in template order and joined by commas; the literal text
    // between fields is dropped, so "{pages}/{today_lines}" gives "template=pages,today_lines".
    if (options.outputTemplate)
        parts << QStringLiteral("template=") + options.outputTemplate->fields().join(u',');
    if (options.total)
        parts << QStringLiteral("total");
    if (options.watch)
        parts << QStringLiteral("watch");
    // A PDF request adds five parts: its path, the writing direction, the paper, the orientation
    // and the grid switch.
    if (options.pdf) {
        const PdfRequest& pdf = *options.pdf;
        // The orientation comes from isLandscape() rather than a stored flag; the rows show
        // vertical text defaulting to landscape, horizontal text to portrait, and the later of
        // --landscape and --portrait overriding either.
        parts << QStringLiteral("pdf=") + QString::fromUtf8(pdf.path)
              << (pdf.vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal"))
              << (pdf.paper == Paper::A4 ? QStringLiteral("A4") : QStringLiteral("B5"))
              << (pdf.isLandscape() ? QStringLiteral("landscape") : QStringLiteral("portrait"))
              << (pdf.grid ? QStringLiteral("grid") : QStringLiteral("no-grid"));
    }
    // Files are listed by their shown form and joined with '|', so their order and number are part
    // of the comparison; an empty list would leave "files=".
    QStringList files;
    for (const FileArgument& file : options.files)
        files << file.shown;
    parts << QStringLiteral("files=") + files.join(u'|');
    // The whole line is compared as one string, so any part added, missing or reordered fails the
    // row.
    return parts.join(u' ');
}

} // namespace

// Data-driven QTest cases: each X_data slot declares columns and rows, and the matching X slot
// runs once per row, fetching them. Every case calls parseArguments in process, with no program
// started.
class TestArguments : public QObject {
    Q_OBJECT

private slots:
    void options_data();
    void options();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion_data();
    void helpAndVersion();
    void fileNamesKeepTheirBytes_data();
    void fileNamesKeepTheirBytes();
    void texts();
};

// Every row is a valid command line; the expected text is its summary.
void TestArguments::options_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // The defaults: 42 characters by 34 lines, the kinsoku set "、」。", and ruby left out.
    QTest::newRow("defaults") << QStringList{"a.txt"} << "42x34 kinsoku=、」。 no-ruby files=a.txt";
    QTest::newRow("format") << QStringList{"--format", "20x20", "a.txt"}
                            << "20x20 kinsoku=、」。 no-ruby files=a.txt";
    // The "=" form and an upper-case X are both accepted.
    QTest::newRow("format with = and upper-case X")
        << QStringList{"--format=1000X1", "a.txt"} << "1000x1 kinsoku=、」。 no-ruby files=a.txt";
    // An empty string after --kinsoku counts as a value, so it is not reported as missing, and it
    // empties the set.
    QTest::newRow("empty kinsoku set")
        << QStringList{"--kinsoku", "", "a.txt"} << "42x34 kinsoku= no-ruby files=a.txt";
    // The argument after a value-taking option is its value even when it begins with a dash.
    QTest::newRow("kinsoku value starting with a dash")
        << QStringList{"--kinsoku", "-ー", "a.txt"} << "42x34 kinsoku=-ー no-ruby files=a.txt";
    QTest::newRow("keep ruby") << QStringList{"--keep-ruby", "a.txt"}
                               << "42x34 kinsoku=、」。 ruby files=a.txt";
    QTest::newRow("previous, negative lines")
        << QStringList{"--previous=30:-2", "a.txt"}
        << "42x34 kinsoku=、」。 no-ruby previous=30:-2 files=a.txt";
    QTest::newRow("json, total and watch")
        << QStringList{"--json", "--total", "--watch", "a.txt", "b.txt"}
        << "42x34 kinsoku=、」。 no-ruby json total watch files=a.txt|b.txt";
    QTest::newRow("template with today and previous")
        << QStringList{"--template", "{pages}/{today_lines}", "--previous", "1:2", "a.txt"}
        << "42x34 kinsoku=、」。 no-ruby previous=1:2 template=pages,today_lines files=a.txt";
    QTest::newRow("range") << QStringList{"--range", "80-130", "a.txt"}
                           << "42x34 kinsoku=、」。 no-ruby range=80-130 files=a.txt";
    // The range fields are accepted in a template once --range is given, even with only the lower
    // bound.
    QTest::newRow("range without a highest bound, its fields in a template")
        << QStringList{"--range=80-", "--template", "{range_state} {to_min} {to_max}", "a.txt"}
        << "42x34 kinsoku=、」。 no-ruby range=80-0 template=range_state,to_min,to_max "
           "files=a.txt";
    QTest::newRow("range without a lowest bound")
        << QStringList{"--range", "-130", "a.txt"}
        << "42x34 kinsoku=、」。 no-ruby range=0-130 files=a.txt";
    QTest::newRow("files before and after options")
        << QStringList{"a.txt", "--json", "b.txt"}
        << "42x34 kinsoku=、」。 no-ruby json files=a.txt|b.txt";
    QTest::newRow("standard input") << QStringList{"-"} << "42x34 kinsoku=、」。 no-ruby files=-";
    // After "--", every argument is a file, including ones that look like options.
    QTest::newRow("after --, dashes are files")
        << QStringList{"--", "--json", "-x"} << "42x34 kinsoku=、」。 no-ruby files=--json|-x";
    // Repeating an option replaces the earlier value, not an error.
    QTest::newRow("a later option wins")
        << QStringList{"--format", "10x10", "--format", "20x5", "a.txt"}
        << "20x5 kinsoku=、」。 no-ruby files=a.txt";
    // Only a PDF path given: vertical text, A4, landscape, with the grid.
    QTest::newRow("pdf: vertical on A4 landscape with the grid")
        << QStringList{"--pdf", "out.pdf", "a.txt"}
        << "42x34 kinsoku=、」。 no-ruby pdf=out.pdf vertical A4 landscape grid files=a.txt";
    // --horizontal before --pdf still applies to it, so option order does not matter here;
    // horizontal text turns portrait by default.
    QTest::newRow("pdf: horizontal is portrait")
        << QStringList{"--horizontal", "--pdf=原稿.pdf", "a.txt"}
        << "42x34 kinsoku=、」。 no-ruby pdf=原稿.pdf horizontal A4 portrait grid files=a.txt";
    QTest::newRow("pdf: horizontal turned sideways on B5 without the grid")
        << QStringList{"--pdf",   "o.pdf", "--horizontal", "--landscape",
                       "--paper", "b5",    "--no-grid",    "a.txt"}
        << "42x34 kinsoku=、」。 no-ruby pdf=o.pdf horizontal B5 landscape no-grid files=a.txt";
    // --portrait after --landscape wins, and it is given before --pdf; --format still applies
    // alongside the PDF.
    QTest::newRow("pdf: vertical upright, the later of two wins")
        << QStringList{"--landscape", "--portrait", "--pdf", "o.pdf", "--format", "20x20", "a.txt"}
        << "20x20 kinsoku=、」。 no-ruby pdf=o.pdf vertical A4 portrait grid files=a.txt";
    QTest::newRow("pdf with json")
        << QStringList{"--json", "--pdf", "o.pdf", "a.txt"}
        << "42x34 kinsoku=、」。 no-ruby json pdf=o.pdf vertical A4 landscape grid files=a.txt";
}

// Checks that the parse succeeded with an empty error and the Count action before comparing the
// options.
void TestArguments::options() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const ParsedArguments parsed = parseArguments(bytesOf(arguments));
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.action, Action::Count);
    QCOMPARE(summary(parsed.options), expected);
}

// Each row pairs a bad command line with the exact English message the parser returns.
void TestArguments::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown option") << QStringList{"--pages", "a.txt"} << "unknown option --pages";
    // The option is named without the "=3" part.
    QTest::newRow("unknown option with a value")
        << QStringList{"--pages=3", "a.txt"} << "unknown option --pages";
    QTest::newRow("unknown short option") << QStringList{"-x", "a.txt"} << "unknown option -x";
    QTest::newRow("no file") << QStringList{"--json"} << "no FILE given";
    // An empty argument list is reported as a missing file, not as a request for help.
    QTest::newRow("nothing at all") << QStringList{} << "no FILE given";
    QTest::newRow("format of zero columns")
        << QStringList{"--format", "0x34", "a.txt"}
        << "bad --format '0x34': expected COLSxROWS, each 1 to 1000";
    QTest::newRow("format of 1001 rows")
        << QStringList{"--format", "42x1001", "a.txt"}
        << "bad --format '42x1001': expected COLSxROWS, each 1 to 1000";
    // A number too large for an int gives the same format message, not a wrapped value.
    QTest::newRow("format beyond int")
        << QStringList{"--format", "99999999999x1", "a.txt"}
        << "bad --format '99999999999x1': expected COLSxROWS, each 1 to 1000";
    // A value-taking option as the last argument reports its missing value, even though a file was
    // given before it.
    QTest::newRow("format missing its value")
        << QStringList{"a.txt", "--format"} << "option --format needs a value";
    QTest::newRow("previous without lines")
        << QStringList{"--previous", "30", "a.txt"}
        << "bad --previous '30': expected PAGES:LINES, e.g. 30:10";
    QTest::newRow("previous out of range")
        << QStringList{"--previous", "9999999999:1", "a.txt"}
        << "bad --previous '9999999999:1': expected PAGES:LINES, e.g. 30:10";
    // Flags reject a value attached with "=".
    QTest::newRow("value given to a flag")
        << QStringList{"--json=yes", "a.txt"} << "option --json takes no value";
    // A value on --help is an error rather than a request for help.
    QTest::newRow("value given to help")
        << QStringList{"--help=1"} << "option --help takes no value";
    QTest::newRow("template and json") << QStringList{"--json", "--template", "{pages}", "a.txt"}
                                       << "--json and --template cannot be used together";
    // A template field that needs another option is named in the error.
    QTest::newRow("today in a template without --previous")
        << QStringList{"--template", "{today_lines}", "a.txt"}
        << "the field {today_lines} needs --previous";
    // Watching is refused when the only file is standard input.
    QTest::newRow("watching standard input")
        << QStringList{"--watch", "-"} << "--watch cannot follow standard input";
    // One message for every bad range, with %1 filled with the value as given.
    const QString badRange = QStringLiteral("bad --range '%1': expected MIN-MAX, each 0 to 9999 or "
                                            "empty, at least one of them given, MIN not above "
                                            "MAX, e.g. 80-130");
    QTest::newRow("range with the lowest above the highest")
        << QStringList{"--range", "130-80", "a.txt"} << badRange.arg("130-80");
    QTest::newRow("range without a dash")
        << QStringList{"--range", "80", "a.txt"} << badRange.arg("80");
    // "-" alone leaves both bounds empty, which is refused.
    QTest::newRow("range without bounds") << QStringList{"--range=-", "a.txt"} << badRange.arg("-");
    QTest::newRow("range above 9999")
        << QStringList{"--range", "80-10000", "a.txt"} << badRange.arg("80-10000");
    QTest::newRow("range missing its value")
        << QStringList{"a.txt", "--range"} << "option --range needs a value";
    QTest::newRow("range field in a template without --range")
        << QStringList{"--template", "{pages} {to_max}", "a.txt"}
        << "the field {to_max} needs --range";
    QTest::newRow("pdf without its name")
        << QStringList{"a.txt", "--pdf"} << "option --pdf needs a value";
    QTest::newRow("pdf with an empty name")
        << QStringList{"--pdf=", "a.txt"} << "--pdf needs a file name";
    QTest::newRow("pdf and watch") << QStringList{"--pdf", "o.pdf", "--watch", "a.txt"}
                                   << "--pdf and --watch cannot be used together";
    QTest::newRow("chapter break alone") << QStringList{"--chapter-break", "a.txt", "b.txt"}
                                         << "--chapter-break needs --total or --pdf";
    QTest::newRow("paper without pdf")
        << QStringList{"--paper", "B5", "a.txt"} << "--paper needs --pdf";
    QTest::newRow("horizontal without pdf")
        << QStringList{"--horizontal", "a.txt"} << "--horizontal needs --pdf";
    QTest::newRow("unknown paper") << QStringList{"--pdf", "o.pdf", "--paper", "A3", "a.txt"}
                                   << "bad --paper 'A3': expected A4 or B5";
    QTest::newRow("value given to --no-grid")
        << QStringList{"--no-grid=1", "a.txt"} << "option --no-grid takes no value";
    // Parsing stops at the first mistake: "--bad" is named although "0x0" is bad too and no file
    // is given.
    QTest::newRow("the first mistake is named")
        << QStringList{"--bad", "--format", "0x0"} << "unknown option --bad";
}

// Checks only the action and the exact message; the options are not compared for failed parses.
void TestArguments::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const ParsedArguments parsed = parseArguments(bytesOf(arguments));
    QCOMPARE(parsed.action, Action::UsageError);
    QCOMPARE(parsed.error, error);
}

// Order decides: the first of --help, --version or a mistake determines the action.
void TestArguments::helpAndVersion_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::newRow("help alone") << QStringList{"--help"} << Action::ShowHelp;
    QTest::newRow("short help") << QStringList{"-h"} << Action::ShowHelp;
    QTest::newRow("version") << QStringList{"--version"} << Action::ShowVersion;
    // Help before a mistake wins, so the parser does not read on once it meets --help.
    QTest::newRow("help before a mistake") << QStringList{"--help", "--bad"} << Action::ShowHelp;
    QTest::newRow("a mistake before help") << QStringList{"--bad", "--help"} << Action::UsageError;
    QTest::newRow("version before help") << QStringList{"--version", "-h"} << Action::ShowVersion;
    // After "--", "--help" is a file name, so the action is Count.
    QTest::newRow("help after --is a file") << QStringList{"--", "--help"} << Action::Count;
}

// Only the action is compared; options and error are not checked here.
void TestArguments::helpAndVersion() {
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QCOMPARE(parseArguments(bytesOf(arguments)).action, action);
}

// Each row is a file name's bytes and the form kept for display. Bytes that are not valid UTF-8
// appear as \x with two upper-case hex digits, a tab as \t and a backslash doubled, so a shown
// name cannot be mistaken for another.
void TestArguments::fileNamesKeepTheirBytes_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("utf-8") << QByteArray("第一章.txt") << QStringLiteral("第一章.txt");
    QTest::newRow("shift_jis") << QByteArray("\x91\xe6\x88\xea.txt")
                               << QStringLiteral("\\x91\\xE6\\x88\\xEA.txt");
    QTest::newRow("tab and backslash")
        << QByteArray("a\tb\\c.txt") << QStringLiteral("a\\tb\\\\c.txt");
    // Parsed after "--json", as the test adds it, so a byte that is not valid UTF-8 in an argument
    // following an option is kept as well.
    QTest::newRow("latin-1 byte after an option")
        << QByteArray("caf\xe9.txt") << QStringLiteral("caf\\xE9.txt");
}

// "--json" comes first so the name is read after an option has been handled. native must equal the
// input bytes exactly, while shown holds the escaped form; the size is compared as size_t to match
// the type that files.size() returns.
void TestArguments::fileNamesKeepTheirBytes() {
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    const ParsedArguments parsed = parseArguments({QByteArray("--json"), name});
    QCOMPARE(parsed.action, Action::Count);
    QCOMPARE(parsed.options.files.size(), size_t(1));
    QCOMPARE(parsed.options.files.front().native, name);
    QCOMPARE(parsed.options.files.front().shown, shown);
}

// The version text starts with the program name and a space and ends with a line break; the help
// text must mention each listed option. QVERIFY2 reports the missing option on failure.
void TestArguments::texts() {
    QVERIFY(countVersionText().startsWith(QLatin1String("fumikazo-count ")));
    QVERIFY(countVersionText().endsWith(u'\n'));
    for (const char* option : {"--format", "--kinsoku", "--keep-ruby", "--previous", "--range",
                               "--json", "--template", "--total", "--watch", "--help", "--version"})
        QVERIFY2(countHelpText().contains(QLatin1String(option)), option);
}

// Builds a main() without a GUI application; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestArguments)
#include "tst_arguments.moc"
