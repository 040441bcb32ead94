// fumikazo-count as a user runs it: its plain and JSON output, standard input, the options and
// the exit status.

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Runs the counter with a pinned locale (Japanese: "," groups the thousands).
Run run(const QStringList& arguments, const QByteArray& input = {},
        const QString& locale = QStringLiteral("ja_JP.UTF-8")) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(FUMIKAZO_COUNT_BINARY), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A real manuscript that the tests carry (tests/manuscripts).
QString manuscript(const char* name) {
    return QStringLiteral(FUMIKAZO_MANUSCRIPTS "/") + QLatin1String(name);
}

// A novel of the corpus beside the checkout (../shared/corpus); empty when it is absent.
QString corpus(const char* name) {
    const QString path = QStringLiteral(FUMIKAZO_CORPUS "/") + QLatin1String(name);
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void plainOutput_data();
    void plainOutput();
    void jsonOutput();
    void jsonCountsTheCorpus();
    void standardInput();
    void groupSeparatorFollowsLocale();
    void failingFileDoesNotStopTheOthers_data();
    void failingFileDoesNotStopTheOthers();
    void badUsage_data();
    void badUsage();
    void help();
    void version();

private:
    QTemporaryDir dir;
    QString write(const QString& name, const QByteArray& bytes);
};

QString TestCli::write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestCli::initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(QFile::exists(QStringLiteral(FUMIKAZO_COUNT_BINARY)));
}

void TestCli::plainOutput_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("texts");

    const QByteArray ruby = QStringLiteral("｜東京《とうきょう》へ行く\r\n").toUtf8();
    const QByteArray example = QStringLiteral("あいうえお。かきくけこ").toUtf8();
    QTest::newRow("defaults") << QStringList{} << QByteArray("a\r\n").repeated(1228)
                              << "36枚 4行\t総1228行\t全1,228字";
    QTest::newRow("previous count gives today")
        << QStringList{"--previous", "30:10"} << QByteArray("a\r\n").repeated(1228)
        << "36枚 4行\t総1228行\t全1,228字\t今日:5枚 28行";
    QTest::newRow("previous count with equals sign")
        << QStringList{"--previous=10:5"} << QByteArray()
        << "0枚 0行\t総0行\t全0字\t今日:-11枚 29行";
    QTest::newRow("ruby left out by default") << QStringList{} << ruby << "0枚 1行\t総1行\t全5字";
    QTest::newRow("keep ruby") << QStringList{"--keep-ruby"} << ruby << "0枚 1行\t総1行\t全13字";
    QTest::newRow("format") << QStringList{"--format", "5x1"} << example
                            << "2枚 0行\t総2行\t全11字";
    QTest::newRow("upper-case X in the format")
        << QStringList{"--format", "5X1"} << example << "2枚 0行\t総2行\t全11字";
    QTest::newRow("empty kinsoku set")
        << QStringList{"--format", "5x1", "--kinsoku", ""} << example << "3枚 0行\t総3行\t全11字";
    QTest::newRow("own kinsoku set")
        << QStringList{"--format", "5x34", "--kinsoku", "か"}
        << QStringLiteral("あいうえおか").toUtf8() << "0枚 1行\t総1行\t全6字";
}

void TestCli::plainOutput() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, texts);
    const QString path = write(QStringLiteral("原稿.txt"), bytes);
    const Run result = run(options << path);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, path + u'\t' + texts + u'\n');
}

void TestCli::jsonOutput() {
    const QString sjis = write(QStringLiteral("sjis.txt"), QByteArray("\x8A\xBF\x8E\x9A\r\n"));
    const QString utf16 =
        write(QStringLiteral("utf16.txt"), QByteArray("\xFE\xFF\x6F\x22\x00\n", 6));
    const QString bom = write(QStringLiteral("bom.txt"), QByteArray("\xEF\xBB\xBF"
                                                                    "abc"));
    const QString utf16le =
        write(QStringLiteral("utf16le.txt"), QByteArray("\xFF\xFE\x42\x30\r\x00", 6));
    const QString utf8 = write(QStringLiteral("utf8.txt"), QByteArray("\xE6\xBC\xA2\n\n"));
    const Run result =
        run({"--json", "--format", "10x3", "--previous", "1:2", sjis, utf16, bom, utf16le, utf8});
    QCOMPARE(result.status, 0);
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    const QStringList encodings{"cp932", "utf-16be", "utf-8-bom", "utf-16le", "utf-8"};
    const QStringList files{sjis, utf16, bom, utf16le, utf8};
    const QList<int> characters{2, 1, 3, 1, 1};
    const QList<int> manuscriptLines{1, 1, 1, 1, 2};
    for (int i = 0; i < lines.size(); ++i) {
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(lines.at(i).toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(object.value("file").toString(), files.at(i));
        QCOMPARE(object.value("encoding").toString(), encodings.at(i));
        QCOMPARE(object.value("characters").toInt(), characters.at(i));
        QCOMPARE(object.value("lines").toInt(), manuscriptLines.at(i));
        QCOMPARE(object.value("pages").toInt(), 0);
        QCOMPARE(object.value("remaining").toInt(), manuscriptLines.at(i));
        QCOMPARE(object.value("chars_per_line").toInt(), 10);
        QCOMPARE(object.value("lines_per_page").toInt(), 3);
        // 1 page 2 lines before, 0 pages now: one page borrowed when the lines fall short.
        const int borrow = manuscriptLines.at(i) < 2 ? 1 : 0;
        QCOMPARE(object.value("today_pages").toInt(), -1 - borrow);
        QCOMPARE(object.value("today_lines").toInt(), manuscriptLines.at(i) - 2 + 3 * borrow);
    }
    // Without --previous there is no today.
    const Run plain = run({"--json", bom});
    QVERIFY(!plain.out.contains("today"));
}

void TestCli::jsonCountsTheCorpus() {
    // The manuscripts carried by the tests, then the corpus novels that are there.
    struct Expected {
        QString file;
        const char* name;
        int characters;
        int lines;
    };
    const QList<Expected> all{
        {manuscript("rashomon.sjis.txt"), "rashomon.sjis.txt", 6370, 189},
        {manuscript("hashire_merosu.sjis.txt"), "hashire_merosu.sjis.txt", 10321, 301},
        {corpus("rashomon.utf8bom.txt"), "rashomon.utf8bom.txt", 6370, 189},
        {corpus("gingatetsudo.sjis.txt"), "gingatetsudo.sjis.txt", 43540, 1320},
        {corpus("gingatetsudo.utf16le.txt"), "gingatetsudo.utf16le.txt", 43540, 1320},
        {corpus("kokoro.sjis.txt"), "kokoro.sjis.txt", 163835, 4791},
        {corpus("kokoro.utf8.txt"), "kokoro.utf8.txt", 163835, 4791},
        {corpus("wagahai.sjis.txt"), "wagahai.sjis.txt", 325269, 8959},
        {corpus("ooka_seidan.sjis.txt"), "ooka_seidan.sjis.txt", 659458, 17152}};
    QList<Expected> present;
    QStringList files, missing;
    for (const Expected& e : all) {
        if (e.file.isEmpty()) {
            missing << QLatin1String(e.name);
        } else {
            present << e;
            files << e.file;
        }
    }
    const Run result = run(QStringList{"--json"} + files);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), files.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject object = QJsonDocument::fromJson(lines.at(i).toUtf8()).object();
        QCOMPARE(object.value("file").toString(), files.at(i));
        QCOMPARE(object.value("characters").toInt(), present.at(i).characters);
        QCOMPARE(object.value("lines").toInt(), present.at(i).lines);
        QCOMPARE(object.value("pages").toInt(), present.at(i).lines / 34);
        QCOMPARE(object.value("remaining").toInt(), present.at(i).lines % 34);
    }
    if (!missing.isEmpty()) {
        QSKIP(qPrintable(QStringLiteral("%1 not found: ../shared/corpus is not beside this "
                                        "checkout, only the carried manuscripts were counted")
                             .arg(missing.join(QStringLiteral(", ")))));
    }
}

void TestCli::standardInput() {
    const QByteArray bytes = QByteArray("\x82\xA0\x82\xA2\r\nabc\r\n");
    Run result = run({"-"}, bytes);
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QStringLiteral("-\t0枚 2行\t総2行\t全5字\n"));
    result = run({"--json", "-"}, QByteArray("\xFF\xFE"
                                             "a"));
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(
        result.err,
        QStringLiteral(
            "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません\n"));
}

void TestCli::groupSeparatorFollowsLocale() {
    const QString path = write(QStringLiteral("long.txt"), QByteArray(45678, 'a'));
    QCOMPARE(run({path}).out, path + QStringLiteral("\t16枚 0行\t総544行\t全45,678字\n"));
    QCOMPARE(run({path}, {}, QStringLiteral("de_DE.UTF-8")).out,
             path + QStringLiteral("\t16枚 0行\t総544行\t全45.678字\n"));
}

void TestCli::failingFileDoesNotStopTheOthers_data() {
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("message");
    const QString decode = QStringLiteral(
        "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません");
    QTest::newRow("missing file") << "missing.txt"
                                  << "ファイル %1 は開けません。 No such file or directory ";
    QTest::newRow("folder") << "folder"
                            << "ファイル %1 は開けません。 Is a directory ";
    QTest::newRow("invalid utf-8 after the mark") << "bad-utf8.txt" << decode;
    QTest::newRow("utf-16 mark and one byte") << "bad-utf16.txt" << decode;
}

void TestCli::failingFileDoesNotStopTheOthers() {
    QFETCH(QString, bad);
    QFETCH(QString, message);
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    write(QStringLiteral("bad-utf8.txt"), QByteArray("\xEF\xBB\xBF\xC0\xAF"));
    write(QStringLiteral("bad-utf16.txt"), QByteArray("\xFF\xFE"
                                                      "a"));
    const QString good = write(QStringLiteral("good.txt"), QByteArray("abc\n"));
    const QString badPath = dir.filePath(bad);
    const Run result = run({good, badPath, good});
    QCOMPARE(result.status, 1);
    const QString line = good + QStringLiteral("\t0枚 1行\t総1行\t全3字\n");
    QCOMPARE(result.out, line + line);
    QCOMPARE(result.err,
             (message.contains(QLatin1String("%1")) ? message.arg(badPath) : message) + u'\n');
}

void TestCli::badUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    const QString file = manuscript("rashomon.sjis.txt");
    QTest::newRow("unknown option") << QStringList{"--pages", file};
    QTest::newRow("unknown short option") << QStringList{"-x", file};
    QTest::newRow("no file") << QStringList{"--json"};
    QTest::newRow("format of zero columns") << QStringList{"--format", "0x34", file};
    QTest::newRow("format of 1001 rows") << QStringList{"--format", "42x1001", file};
    QTest::newRow("format without rows") << QStringList{"--format", "42x", file};
    QTest::newRow("format with a negative number") << QStringList{"--format", "-42x34", file};
    QTest::newRow("format not a number") << QStringList{"--format", "AxB", file};
    QTest::newRow("format missing its value") << QStringList{file, "--format"};
    QTest::newRow("previous without lines") << QStringList{"--previous", "30", file};
    QTest::newRow("previous not numbers") << QStringList{"--previous", "a:b", file};
    QTest::newRow("previous out of range") << QStringList{"--previous", "9999999999:1", file};
    QTest::newRow("value given to a flag") << QStringList{"--json=yes", file};
}

void TestCli::badUsage() {
    QFETCH(QStringList, arguments);
    const Run result = run(arguments);
    QCOMPARE(result.status, 2);
    QCOMPARE(result.out, QString());
    QVERIFY(result.err.startsWith(QLatin1String("fumikazo-count: ")));
}

void TestCli::help() {
    const Run result = run({"--help"});
    QCOMPARE(result.status, 0);
    for (const char* option :
         {"--format", "--kinsoku", "--keep-ruby", "--previous", "--json", "--help", "Exit status"})
        QVERIFY2(result.out.contains(QLatin1String(option)), option);
}

void TestCli::version() {
    const Run result = run({"--version"});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QStringLiteral("fumikazo-count " FUMIKAZO_VERSION "\n"));
    QCOMPARE(result.err, QString());
}

QTEST_GUILESS_MAIN(TestCli)

#include "tst_cli.moc"
