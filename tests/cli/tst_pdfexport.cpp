// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// fumikazo-count --pdf run as a writer runs it, the PDF read back with poppler's tools: one page
// of paper per manuscript page (plus one for a partial last page), the paper asked for, the
// fonts embedded, the text in reading order with its true characters.

#include "papertools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run run(const QString& program, const QStringList& arguments,
        const QString& fontconfigFile = QString()) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    if (!fontconfigFile.isEmpty())
        env.insert(QStringLiteral("FONTCONFIG_FILE"), fontconfigFile);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

Run count(const QStringList& arguments, const QString& fontconfigFile = QString()) {
    return run(QStringLiteral(FUMIKAZO_COUNT_BINARY), arguments, fontconfigFile);
}

QString manuscript(const char* name) {
    return QStringLiteral(FUMIKAZO_MANUSCRIPTS "/") + QLatin1String(name);
}

QString pdfInfo(const QString& pdf, const QString& key) {
    for (const QString& line : run(QStringLiteral("pdfinfo"), {pdf}).out.split(u'\n')) {
        if (line.startsWith(key + u':'))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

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
    void unwritableOutputFails();
    void charactersWithoutGlyphs_data();
    void charactersWithoutGlyphs();

private:
    QTemporaryDir dir;
};

void TestPdfExport::initTestCase() {
    if (const QString missing = fumikazo::test::paperToolsMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
}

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

void TestPdfExport::pages() {
    QFETCH(QString, file);
    QFETCH(QStringList, format);
    QFETCH(QStringList, paper);
    QFETCH(QString, size);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QFile::remove(pdf);
    const Run figures =
        count(QStringList{"--template", "{pages} {remaining}"} + format + QStringList{file});
    QCOMPARE(figures.status, 0);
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
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), u"rashomon.sjis.txt"_qs);

    const QStringList fonts =
        run(QStringLiteral("pdffonts"), {pdf}).out.split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString& font : fonts) {
        const QStringList columns = font.split(u' ', Qt::SkipEmptyParts);
        QVERIFY2(font.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+"))),
                 qPrintable(font));
        QVERIFY2(columns.size() >= 5 && columns.at(columns.size() - 5) == u"yes", qPrintable(font));
    }

    // Vertical writing: each upright character on its own line of the extracted text, in
    // reading order, with the true characters (生 and 門, not the radicals ⽣ ⾨).
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}).out;
    QVERIFY2(withoutSpaces(text).startsWith(u"羅生門芥川龍之介"_qs), qPrintable(text.left(100)));
    QVERIFY(!text.contains(QChar(0x2F63)) && !text.contains(QChar(0x2FA8)));
    QVERIFY(withoutSpaces(text).contains(
        u"ある日の暮方の事である。一人の下人が、羅生門の下で雨やみを待っていた。"_qs));
}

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
    QCOMPARE(QFile::exists(pdf), status == 0);
    if (status != 0) {
        // The writer is told which package brings a Japanese font.
        QVERIFY2(written.err.contains(u"fonts-noto-cjk"_qs), qPrintable(written.err));
        return;
    }
    const QStringList lines = written.err.split(u'\n', Qt::SkipEmptyParts);
    if (warned.isEmpty()) {
        QVERIFY2(lines.isEmpty(), qPrintable(written.err));
    } else {
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(warned), qPrintable(written.err));
    }
}

QTEST_GUILESS_MAIN(TestPdfExport)
#include "tst_pdfexport.moc"
