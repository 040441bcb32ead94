// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// fumikazo-count --pdf run as a writer runs it, the PDF read back with poppler's tools: one page
// of paper per manuscript page (plus one for a partial last page), the paper asked for, the
// fonts embedded, the text in reading order with its true characters.

#include "files.h"
#include "papertools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <locale.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// Outcome of one run: `status` is the exit code, or stays -1 when the program did not exit
// normally (crashed, or ended by a signal such as SIGXFSZ); `out` and `err` hold its standard
// output and standard error decoded as UTF-8.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Runs `program`; with `fontconfigFile`, with that font configuration alone; with
// `fileSizeLimit`, under that limit on the size of the files it writes (ulimit -f), the signal for
// going past it left at its default (which ends the program).
Run run(const QString& program, const QStringList& arguments,
        const QString& fontconfigFile = QString(), rlim_t fileSizeLimit = 0) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Every run gets the same locale whatever the test's own environment, so the expected messages
    // can be compared byte for byte.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    if (!fontconfigFile.isEmpty())
        env.insert(QStringLiteral("FONTCONFIG_FILE"), fontconfigFile);
    process.setProcessEnvironment(env);
    if (fileSizeLimit > 0) {
        // The modifier runs in the child after fork and before exec, so the limit and the signal
        // disposition apply to the counter only, never to the test process. Resetting SIGXFSZ
        // matters because an ignored disposition is inherited across exec.
        // fileSizeLimitKeepsTheOldPdf then expects a normal exit with status 1, so the counter
        // must cope with the signal itself rather than be ended by it.
        process.setChildProcessModifier([fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_DFL);
            // Soft and hard limits are both set, so the child cannot raise the limit back. Values
            // are in bytes: 16 * 1024 allows files of up to 16 KiB.
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    process.start(program, arguments);
    process.waitForFinished(120000);
    // A crash or death by signal maps to -1, which no test expects, so such a run fails the status
    // comparison instead of passing by accident.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

Run count(const QStringList& arguments, const QString& fontconfigFile = QString(),
          rlim_t fileSizeLimit = 0) {
    // Runs the counter whose path is built into the test as FUMIKAZO_COUNT_BINARY.
    return run(QStringLiteral(FUMIKAZO_COUNT_BINARY), arguments, fontconfigFile, fileSizeLimit);
}

// The system's message for an error code as the counter prints it under the C.UTF-8 locale it is
// run with, whatever the test's own locale.
QString systemMessage(int code) {
    // A locale object is used instead of setlocale, so the test's global locale is left as it was,
    // and strerror_l reads the message in "C" only.
    const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    const QString message = QString::fromUtf8(::strerror_l(code, c));
    ::freelocale(c);
    return message;
}

// The file's device, inode and type, to tell that a name still holds what it held.
QString identity(const QString& path) {
    // lstat, not stat, so a symbolic link is described by itself rather than its target. A link
    // that was followed or replaced would show a different identity. Example: a regular file with
    // mode 0644 gives "2049:1234:100644", the mode printed in octal.
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("missing");
    return QStringLiteral("%1:%2:%3").arg(info.st_dev).arg(info.st_ino).arg(info.st_mode, 0, 8);
}

QString manuscript(const char* name) {
    return QStringLiteral(FUMIKAZO_MANUSCRIPTS "/") + QLatin1String(name);
}

// Runs pdfinfo and returns the value after "key:" on the first line starting with it, trimmed;
// "Pages:          13" gives "13". Keys with spaces such as "Page size" work because only the
// prefix is matched. If pdfinfo fails or lacks the key, the result is empty, and toInt on it gives
// 0.
QString pdfInfo(const QString& pdf, const QString& key) {
    for (const QString& line : run(QStringLiteral("pdfinfo"), {pdf}).out.split(u'\n')) {
        if (line.startsWith(key + u':'))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

// Removes whitespace, with U+3000 (the ideographic space) named explicitly, so comparisons do not
// depend on where pdftotext breaks lines or puts spaces.
QString withoutSpaces(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("[\\s\\x{3000}]")));
}

} // namespace

class TestPdfExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pages_data();
    void pages();
    void fontsEmbeddedAndTextTrue();
    void chaptersInOnePdf();
    void notationMarkupLeftOutOfTheText_data();
    void notationMarkupLeftOutOfTheText();
    void unwritableOutputFails();
    void charactersWithoutGlyphs_data();
    void charactersWithoutGlyphs();
    void refusesToWriteOverWhatIsNotAPdf_data();
    void refusesToWriteOverWhatIsNotAPdf();
    void replacesAnOlderPdf();
    void fileSizeLimitKeepsTheOldPdf();
    void fullDiskSaysSo();

private:
    // One temporary folder shared by all the tests and removed with the object. Names in it are
    // reused across tests and rows, so tests that check a fresh write remove the old PDF first.
    QTemporaryDir dir;
};

// QSKIP in initTestCase skips every test in the class; paperToolsMissing returns a non-empty
// reason when the poppler tools are absent.
void TestPdfExport::initTestCase() {
    if (const QString missing = fumikazo::test::paperToolsMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
}

// Each row gives the manuscript, the options that change the count (`format`), the options that
// change only the paper (`paper`), and the page size pdfinfo should report. Example: 728.504 pt is
// 257 mm at 72 pt per 25.4 mm, and 515.906 pt is 182 mm. Landscape rows list the longer side
// first.
void TestPdfExport::pages_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("format");
    QTest::addColumn<QStringList>("paper");
    QTest::addColumn<QString>("size"); // as pdfinfo gives it
    QTest::newRow("走れメロス, default: vertical, A4 landscape")
        << manuscript("hashire_merosu.sjis.txt") << QStringList{} << QStringList{}
        << u"841.89 x 595.276 pts (A4)"_qs;
    QTest::newRow("走れメロス 20 × 20 sheets, B5 landscape")
        << manuscript("hashire_merosu.sjis.txt") << QStringList{"--format", "20x20"}
        << QStringList{"--paper", "B5"} << u"728.504 x 515.906 pts"_qs;
    QTest::newRow("羅生門 horizontal: A4 portrait")
        << manuscript("rashomon.sjis.txt") << QStringList{"--format", "40x30"}
        << QStringList{"--horizontal"} << u"595.276 x 841.89 pts (A4)"_qs;
    QTest::newRow("羅生門 vertical portrait without the grid, ruby kept")
        << manuscript("rashomon.sjis.txt") << QStringList{"--keep-ruby"}
        << QStringList{"--portrait", "--no-grid"} << u"595.276 x 841.89 pts (A4)"_qs;
}

// Asks the counter for its page count and the lines left over, then writes the PDF and expects one
// more sheet for a partial page. Example: "12 5" expects 13 sheets; "12 0" expects 12. The first
// run leaves out the `paper` options, and the comparison on the printed count also leaves them
// out, so those options must not change the count.
void TestPdfExport::pages() {
    QFETCH(QString, file);
    QFETCH(QStringList, format);
    QFETCH(QStringList, paper);
    QFETCH(QString, size);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // Without this removal, a stale out.pdf from an earlier row could satisfy pdfinfo even if this
    // run wrote nothing.
    QFile::remove(pdf);
    const Run figures =
        count(QStringList{"--template", "{pages} {remaining}"} + format + QStringList{file});
    QCOMPARE(figures.status, 0);
    // The template prints exactly two numbers separated by one space; at(0) and at(1) rely on
    // that.
    const QStringList pagesAndLines = figures.out.trimmed().split(u' ');
    const int pages = pagesAndLines.at(0).toInt(), remaining = pagesAndLines.at(1).toInt();

    const Run written = count(QStringList{"--pdf", pdf} + format + paper + QStringList{file});
    QVERIFY2(written.status == 0, qPrintable(written.err));
    QCOMPARE(written.out,
             count(format + QStringList{file}).out); // the count is printed as without --pdf
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")).toInt(), pages + (remaining > 0 ? 1 : 0));
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Page size")), size);
}

void TestPdfExport::fontsEmbeddedAndTextTrue() {
    const QString pdf = dir.filePath(QStringLiteral("羅生門.pdf"));
    const Run written = count({QStringLiteral("--pdf"), pdf, manuscript("rashomon.sjis.txt")});
    QVERIFY2(written.status == 0, qPrintable(written.err));
    // The title is the input's file name only, not its folder path.
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), u"rashomon.sjis.txt"_qs);

    // mid(2) drops pdffonts' two header lines: the column names and the dashes under them.
    const QStringList fonts =
        run(QStringLiteral("pdffonts"), {pdf}).out.split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString& font : fonts) {
        const QStringList columns = font.split(u' ', Qt::SkipEmptyParts);
        // Six capitals and a plus sign is the subset tag that pdffonts shows on embedded subsets.
        QVERIFY2(font.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+"))),
                 qPrintable(font));
        // The "emb" column is counted from the end (ID, object, uni, sub, emb) because font names
        // and types such as "CID Type 0C" contain spaces.
        QVERIFY2(columns.size() >= 5 && columns.at(columns.size() - 5) == u"yes", qPrintable(font));
    }

    // Vertical writing: each upright character on its own line of the extracted text, in
    // reading order, with the true characters (生 and 門, not the radicals ⽣ ⾨).
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}).out;
    QVERIFY2(withoutSpaces(text).startsWith(u"羅生門芥川龍之介"_qs), qPrintable(text.left(100)));
    // These checks run over the whole text, not just the opening title, so a radical look-alike
    // anywhere fails the test.
    QVERIFY(!text.contains(QChar(0x2F63)) && !text.contains(QChar(0x2FA8)));
    QVERIFY(withoutSpaces(text).contains(
        u"ある日の暮方の事である。一人の下人が、羅生門の下で雨やみを待っていた。"_qs));
}

// Each row gives a notation name, a line written in it, and the start the extracted text must have
// once the markup is gone.
void TestPdfExport::notationMarkupLeftOutOfTheText_data() {
    QTest::addColumn<QString>("notation");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("shown"); // the PDF's text, spaces aside
    QTest::newRow("カクヨム: an emphasis is its text")
        << u"kakuyomu"_qs << u"《《村の誰もが》》知っていた。｜漢字《かんじ》"_qs
        << u"村の誰もが知っていた。漢字"_qs;
    QTest::newRow("pixiv: the base of a ruby, a link's text")
        << u"pixiv"_qs << u"[[rb:漢字 > かんじ]]を書く[[jumpuri:ここ > https://example.com]]"_qs
        << u"漢字を書くここ"_qs;
    QTest::newRow("青空文庫（注記を数えない）: no annotation")
        << u"aozora-annotated"_qs << u"吾輩［＃「吾輩」に傍点］は猫である。"_qs
        << u"吾輩は猫である。"_qs;
}

void TestPdfExport::notationMarkupLeftOutOfTheText() {
    QFETCH(QString, notation);
    QFETCH(QString, written);
    QFETCH(QString, shown);
    // The line is written as UTF-8 with a final newline and laid out horizontally, so pdftotext
    // -raw yields it as one run of text in reading order.
    const QString source = dir.filePath(QStringLiteral("notation.txt"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(written.toUtf8() + "\n");
    file.close();
    const QString pdf = dir.filePath(QStringLiteral("notation.pdf"));
    const Run made =
        count({u"--pdf"_qs, pdf, u"--horizontal"_qs, u"--notation"_qs, notation, source});
    QVERIFY2(made.status == 0, qPrintable(made.err));
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}).out;
    // The page number follows the text.
    QVERIFY2(withoutSpaces(text).startsWith(shown), qPrintable(text));
}

void TestPdfExport::chaptersInOnePdf() {
    // Three chapters at 20×20: 3 lines, 25 lines, 1 line; each on a new sheet, 4 sheets.
    const auto chapter = [this](const char* name, const QString& text) {
        // qFatal is used instead of QVERIFY, which returns void and so cannot appear in a lambda
        // that returns a QString; a write failure ends the whole test run.
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
            qFatal("cannot write %s", name);
        return path;
    };
    const QStringList files{chapter("第一章.txt", u"はじまり\n"_qs.repeated(3)),
                            chapter("第二章.txt", u"なかほど\n"_qs.repeated(25)),
                            chapter("第三章.txt", u"おわり\n"_qs)};
    const QString pdf = dir.filePath(QStringLiteral("chapters.pdf"));
    QFile::remove(pdf);
    const QStringList format{"--format", "20x20", "--horizontal"};
    Run written = count(QStringList{"--pdf", pdf, "--chapter-break"} + format + files);
    QVERIFY2(written.status == 0, qPrintable(written.err));
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")).toInt(), 4);
    // The title is the first file's name followed by ほか2章, which counts the other two chapters.
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), u"第一章.txtほか2章"_qs);
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}).out;
    const qsizetype first = text.indexOf(u"はじまり"_qs);
    const qsizetype second = text.indexOf(u"なかほど"_qs);
    const qsizetype third = text.indexOf(u"おわり"_qs);
    // indexOf gives -1 when a text is missing. Requiring first >= 0 with strict increases proves
    // all three are present and in chapter order.
    QVERIFY2(first >= 0 && first < second && second < third, qPrintable(text));
    // Run on, the chapters fill 29 lines: 2 sheets.
    QFile::remove(pdf);
    written = count(QStringList{"--pdf", pdf} + format + files);
    QVERIFY2(written.status == 0, qPrintable(written.err));
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")).toInt(), 2);
}

// The folder does not exist, so the run must fail with status 1 and a message prefixed by the
// program name and the path. Neither a file nor the folder may be created.
void TestPdfExport::unwritableOutputFails() {
    const QString pdf = dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
    const Run written = count({QStringLiteral("--pdf"), pdf, manuscript("rashomon.sjis.txt")});
    QCOMPARE(written.status, 1);
    QVERIFY2(written.err.startsWith(u"fumikazo-count: "_qs + pdf + u": "_qs),
             qPrintable(written.err));
    QVERIFY(!QFile::exists(pdf));
}

void TestPdfExport::charactersWithoutGlyphs_data() {
    // `fonts` is the one folder of fonts the run sees (empty: the machine's fonts); `warned`, the
    // characters the one warning names (empty: no warning).
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fonts");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("warned");
    QTest::newRow("Japanese text with the machine's fonts: no warning")
        << u"羅生門\n芥川龍之介\n"_qs << QString() << 0 << QString();
    QTest::newRow("a character no font has, three times: written, warned once")
        << u"本📖を読む📖。\n📖\n"_qs << QString() << 0 << u"📖"_qs;
    QTest::newRow("no Japanese font: not written")
        << u"羅生門\n芥川龍之介\n"_qs << u"/usr/share/fonts/truetype/dejavu"_qs << 1 << QString();
    QTest::newRow("no font at all: not written") << u"羅生門\n"_qs << u"empty"_qs << 1 << QString();
}

void TestPdfExport::charactersWithoutGlyphs() {
    QFETCH(QString, text);
    QFETCH(QString, fonts);
    QFETCH(int, status);
    QFETCH(QString, warned);
    QString fontconfigFile;
    // A font configuration naming a single folder limits the run to those fonts. Its cache goes
    // inside the temporary folder, so the machine's font cache is not touched. The row value
    // "empty" is replaced by a freshly made empty folder.
    if (!fonts.isEmpty()) {
        if (fonts == u"empty"_qs) {
            fonts = dir.filePath(QStringLiteral("no-fonts"));
            QVERIFY(QDir().mkpath(fonts));
        } else if (!QFileInfo::exists(fonts)) {
            QSKIP("fonts-dejavu-core is not installed");
        }
        fontconfigFile = dir.filePath(QStringLiteral("fonts.conf"));
        QFile conf(fontconfigFile);
        QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
                                  "\"urn:fontconfig:fonts.dtd\">\n<fontconfig><dir>%1</dir>"
                                  "<cachedir>%2</cachedir></fontconfig>\n")
                       .arg(fonts, dir.filePath(QStringLiteral("fontcache")))
                       .toUtf8());
    }
    const QString input = dir.filePath(QStringLiteral("glyphs.txt"));
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    const QString pdf = dir.filePath(QStringLiteral("glyphs.pdf"));
    QFile::remove(pdf);

    const Run written = count({QStringLiteral("--pdf"), pdf, input}, fontconfigFile);
    QCOMPARE(written.status, status);
    // The PDF must exist exactly when the run succeeds: a failed run leaves no file behind.
    QCOMPARE(QFile::exists(pdf), status == 0);
    if (status != 0) {
        // The writer is told which package brings a Japanese font.
        QVERIFY2(written.err.contains(u"fonts-noto-cjk"_qs), qPrintable(written.err));
        return;
    }
    // Every warning line counts. The 📖 row puts the character in three places yet expects exactly
    // one line.
    const QStringList lines = written.err.split(u'\n', Qt::SkipEmptyParts);
    if (warned.isEmpty()) {
        QVERIFY2(lines.isEmpty(), qPrintable(written.err));
    } else {
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(warned), qPrintable(written.err));
    }
}

// OUT must never be the manuscript or anything but an earlier PDF: the counter refuses (usage,
// status 2) and every file stays as it was.
void TestPdfExport::refusesToWriteOverWhatIsNotAPdf_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // in the message
    QTest::newRow("arguments swapped: OUT is the manuscript") << "same"
                                                              << "input";
    QTest::newRow("a symbolic link to the manuscript") << "symlink"
                                                       << "input";
    QTest::newRow("a hard link to the manuscript") << "hardlink"
                                                   << "input";
    QTest::newRow("a text file that is no PDF") << "text"
                                                << "PDF";
    QTest::newRow("a FIFO") << "fifo"
                            << "PDF";
    QTest::newRow("a folder") << "folder"
                              << "PDF";
}

// Each row gets its own folder, so the entry count at the end can be exact. The manuscript is
// copied in, so the original is never at risk.
void TestPdfExport::refusesToWriteOverWhatIsNotAPdf() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString input = scratch.filePath(u"原稿.txt"_qs);
    const QByteArray text = fumikazo::test::readBytes(manuscript("rashomon.sjis.txt"));
    QVERIFY(!text.isEmpty());
    fumikazo::test::writeBytes(input, text);
    QString out = scratch.filePath(u"原稿.pdf"_qs);
    const QByteArray notes = "notes, not a PDF\n";
    if (kind == u"same")
        out = input;
    else if (kind == u"symlink")
        QVERIFY(QFile::link(input, out));
    else if (kind == u"hardlink")
        QCOMPARE(::link(QFile::encodeName(input).constData(), QFile::encodeName(out).constData()),
                 0);
    else if (kind == u"text")
        fumikazo::test::writeBytes(out, notes);
    else if (kind == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(out).constData(), 0644), 0);
    else if (kind == u"folder")
        QVERIFY(QDir(scratch.path()).mkdir(u"原稿.pdf"_qs));
    // Identities are taken after the setup and before the run. Because identity uses lstat, the
    // symlink row records the link itself, and a hard link shares the input's inode.
    const QString outIdentity = identity(out);
    const QString inputIdentity = identity(input);

    const Run written = count({QStringLiteral("--pdf"), out, input});
    // Status 2 marks a usage refusal, set apart from the write failures (status 1) tested
    // elsewhere.
    QCOMPARE(written.status, 2);
    QVERIFY2(written.err.startsWith(u"fumikazo-count: "_qs + out + u": "_qs) &&
                 written.err.contains(reason),
             qPrintable(written.err));
    QCOMPARE(written.out, QString()); // refused before anything is counted
    QCOMPARE(identity(input), inputIdentity);
    QCOMPARE(fumikazo::test::readBytes(input), text);
    QCOMPARE(identity(out), outIdentity);
    if (kind == u"text")
        QCOMPARE(fumikazo::test::readBytes(out), notes);
    // Only the input and `out` may remain, or the input alone when they are the same name. System
    // is included so the FIFO is counted.
    QCOMPARE(QDir(scratch.path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                 .size(),
             kind == u"same" ? 1 : 2); // no temporary file left behind
}

void TestPdfExport::replacesAnOlderPdf() {
    const QString pdf = dir.filePath(QStringLiteral("older.pdf"));
    // Starts with a PDF header, so the counter may overwrite it. The size and page checks then
    // show it now holds a real export.
    fumikazo::test::writeBytes(pdf, "%PDF-1.5\n% an older export\n");
    const Run written = count({QStringLiteral("--pdf"), pdf, manuscript("rashomon.sjis.txt")});
    QVERIFY2(written.status == 0, qPrintable(written.err));
    QVERIFY(QFileInfo(pdf).size() > 1000);
    QVERIFY(!pdfInfo(pdf, QStringLiteral("Pages")).isEmpty());
}

// A limit on the size of files (ulimit -f) is a write error like a full disk: status 1 with the
// reason, the PDF written before kept whole, no partial file left.
void TestPdfExport::fileSizeLimitKeepsTheOldPdf() {
    // The first export of the longer manuscript exceeds 64 KiB. The 16 KiB limit on the second run
    // is a quarter of that, so the second run cannot finish.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString pdf = scratch.filePath(QStringLiteral("out.pdf"));
    const Run first = count({QStringLiteral("--pdf"), pdf, manuscript("hashire_merosu.sjis.txt")});
    QVERIFY2(first.status == 0, qPrintable(first.err));
    const QByteArray before = fumikazo::test::readBytes(pdf);
    QVERIFY(before.size() > 64 * 1024);

    const Run limited = count({QStringLiteral("--pdf"), pdf, manuscript("rashomon.sjis.txt")},
                              QString(), 16 * 1024);
    QCOMPARE(limited.status, 1);
    // The expected text comes from systemMessage(EFBIG), read in the same locale the counter runs
    // under, so the comparison can be exact.
    QCOMPARE(limited.err, u"fumikazo-count: "_qs + pdf + u": "_qs + systemMessage(EFBIG) + u'\n');
    QCOMPARE(fumikazo::test::readBytes(pdf), before);
    // Hidden is included here, so a leftover dot-file would also make the count exceed 1.
    QCOMPARE(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}

void TestPdfExport::fullDiskSaysSo() {
    // A file system of 64 KiB, too small for the PDF: the message says the disk is full, and no
    // file is left behind. Mounting one takes root's rights.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString small = scratch.filePath(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(small));
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k"), QStringLiteral("tmpfs"), small}) != 0)
        QSKIP("cannot mount a small file system to fill (it takes root's rights)");
    // The guard is declared after `scratch`, so it is destroyed first, unmounting before the
    // folder is removed. It runs on every exit from the test, including a failed QCOMPARE. The -l
    // option detaches the mount even if something still uses it.
    const auto unmount = qScopeGuard([&small] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), small});
    });
    const QString pdf = small + QStringLiteral("/out.pdf");
    const Run full = count({QStringLiteral("--pdf"), pdf, manuscript("rashomon.sjis.txt")});
    QCOMPARE(full.status, 1);
    // Unlike the EFBIG case, the expected text is a fixed Japanese sentence rather than the
    // system's message under C.UTF-8.
    QCOMPARE(full.err, u"fumikazo-count: "_qs + pdf + u": ディスクがいっぱいです\n"_qs);
    QCOMPARE(QDir(small).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

// Builds main with a QCoreApplication and no GUI. The .moc include is needed because Q_OBJECT is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPdfExport)
#include "tst_pdfexport.moc"
