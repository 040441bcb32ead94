// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// A manuscript in chapters, tick by tick: the total as the counter's --total makes it (and as the
// layout lays the chapters out), the chapter break, the order, a chapter that cannot be counted,
// a folder whose files come and go, and the names the caption shows.

#include "session/session.h"
#include "text/layout.h"
#include "tst_session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace fumikazo {

namespace {

const QDate kDay(2026, 12, 18);

// A session over chapter files in a temporary folder.
struct ChaptersFixture {
    QTemporaryDir dir;
    QDateTime now{kDay, QTime(10, 0, 0)};
    Session session{[this] { return now; }};

    ChaptersFixture() {
        session.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
        session.begin();
    }
    [[nodiscard]] QString path(const QString& name) const { return dir.filePath(name); }
    QString write(const QString& name, const QString& text) const {
        QFile out(path(name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(text.toUtf8()) != text.toUtf8().size())
            qFatal("cannot write %s", qPrintable(path(name)));
        return path(name);
    }
};

// `n` paragraphs of one full-width character each: n manuscript lines at any format.
QString lines(int n) {
    return QStringLiteral("あ\n").repeated(n);
}

} // namespace

void TestSession::chaptersCountAsOneManuscript_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("notation");
    QTest::addColumn<bool>("chapterBreak");
    QTest::addColumn<qint64>("characters");
    QTest::addColumn<qint32>("pages");
    QTest::addColumn<qint32>("lines");
    const int aozora = int(Notation::Aozora);
    const int annotated = int(Notation::AozoraAnnotated);
    // At 20×20: 3 lines, then 2 lines.
    QTest::newRow("run on") << QStringList{lines(3), lines(2)} << aozora << false << qint64(5) << 0
                            << 5;
    QTest::newRow("chapter break")
        << QStringList{lines(3), lines(2)} << aozora << true << qint64(5) << 1 << 2;
    QTest::newRow("break after a full page")
        << QStringList{lines(20), lines(2)} << aozora << true << qint64(22) << 1 << 2;
    QTest::newRow("no final line break")
        << QStringList{u"あいう"_qs, u"えお"_qs} << aozora << false << qint64(5) << 0 << 2;
    QTest::newRow("empty chapter")
        << QStringList{lines(3), QString(), lines(2)} << aozora << true << qint64(5) << 1 << 2;
    // A page break inside a chapter starts its sheet where the lines before it end.
    QTest::newRow("page break in the second chapter")
        << QStringList{lines(3), lines(2) + u"［＃改ページ］\n"_qs + lines(1)} << annotated << false
        << qint64(6) << 1 << 1;
    QTest::newRow("page break ends a chapter, then a break")
        << QStringList{lines(3) + u"［＃改ページ］\n"_qs, lines(2)} << annotated << true
        << qint64(5) << 1 << 2;
    QTest::newRow("ruby left out in each")
        << QStringList{u"｜漢字《かんじ》\n"_qs, u"本《ほん》\n"_qs} << aozora << false << qint64(3)
        << 0 << 2;
}

void TestSession::chaptersCountAsOneManuscript() {
    QFETCH(QStringList, texts);
    QFETCH(int, notation);
    QFETCH(bool, chapterBreak);
    QFETCH(qint64, characters);
    QFETCH(qint32, pages);
    QFETCH(qint32, lines);
    ChaptersFixture f;
    QStringList files;
    for (qsizetype i = 0; i < texts.size(); ++i)
        files << f.write(QStringLiteral("第%1章.txt").arg(i + 1), texts[i]);
    f.session.setFormat(kSheet400);
    f.session.setNotation(Notation(notation));
    f.session.setChapterBreak(chapterBreak);
    f.session.watch(WatchedManuscript::ofFiles(files));
    const SessionResult& result = f.session.tick();
    QCOMPARE(result.read, SessionResult::Read::Counted);
    QCOMPARE(result.count.characters, characters);
    QCOMPARE(result.pages, (PageCount{pages, lines}));
    // The preview lays the chapters out to the same count.
    const ManuscriptLayout layout = layOutChapters(f.session.texts(), Notation(notation), true, 20,
                                                   20, kDefaultKinsoku, chapterBreak);
    QCOMPARE(layout.count(), (PageCount{pages, lines}));
    QCOMPARE(result.chapters.size(), std::size_t(texts.size()));
}

void TestSession::chaptersNameTheManuscript() {
    ChaptersFixture f;
    const QString one = f.write(u"第1章.txt"_qs, lines(1));
    const QString two = f.write(u"第2章.txt"_qs, lines(1));
    const QString ten = f.write(u"第10章.txt"_qs, lines(1));
    f.session.watch(WatchedManuscript::ofFiles({ten, two, one}));
    QCOMPARE(f.session.watchedFile(), one); // the first chapter, in natural order
    QCOMPARE(f.session.tick().texts.caption, u"第1章.txtほか2章のカウント　00:00:00"_qs);
    QCOMPARE(f.session.result().fileName, u"第1章.txtほか2章"_qs);

    f.session.watch(WatchedManuscript::ofFolder(f.dir.path() + u'/'));
    const SessionResult& result = f.session.tick();
    QCOMPARE(result.fileName, QDir(f.dir.path()).dirName() + u"（3章）"_qs);
    QCOMPARE(result.file, f.dir.path() + u'/');
    QCOMPARE(f.session.texts().size(), 3);
    QCOMPARE(result.chapters.at(2).file, ten);
}

void TestSession::chapterThatCannotBeCountedStopsTheTotal() {
    ChaptersFixture f;
    const QString one = f.write(u"1.txt"_qs, lines(3));
    const QString two = f.write(u"2.txt"_qs, lines(2));
    f.session.watch(WatchedManuscript::ofFiles({one, two}));
    QCOMPARE(f.session.tick().texts.pages, u"0枚 5行"_qs);

    QVERIFY(QFile::remove(two));
    const SessionResult& missing = f.session.tick();
    QCOMPARE(missing.read, SessionResult::Read::Uncountable);
    QCOMPARE(missing.texts.pages, u"数えられないファイルがあります"_qs);
    QCOMPARE(missing.texts.characters, QString());
    QCOMPARE(missing.texts.totalLines, QString());
    QCOMPARE(missing.chapters.at(1).problem, u"見つかりません"_qs);
    QVERIFY(missing.chapters.at(0).counted);

    // Bytes that cannot be decoded: named with the reason.
    QFile bad(two);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("\xEF\xBB\xBF\xFF\xFE\x80", 6));
    bad.close();
    const SessionResult& broken = f.session.tick();
    QCOMPARE(broken.read, SessionResult::Read::Uncountable);
    QVERIFY(!broken.chapters.at(1).problem.isEmpty());
    QVERIFY(broken.chapters.at(1).problem != u"見つかりません"_qs);

    f.write(u"2.txt"_qs, lines(4));
    const SessionResult& back = f.session.tick();
    QCOMPARE(back.read, SessionResult::Read::Counted);
    QCOMPARE(back.texts.pages, u"0枚 7行"_qs);
}

void TestSession::folderFollowsItsFiles() {
    ChaptersFixture f;
    f.write(u"第二章.txt"_qs, lines(2));
    f.write(u"第十章.txt"_qs, lines(10));
    f.write(u"メモ.md"_qs, lines(50));                 // not a chapter
    f.write(u".下書き.txt"_qs, lines(50));             // hidden
    QVERIFY(QDir(f.dir.path()).mkdir(u"資料.txt"_qs)); // a folder
    f.session.watch(WatchedManuscript::ofFolder(f.dir.path()));
    const SessionResult& first = f.session.tick();
    QCOMPARE(first.read, SessionResult::Read::Counted);
    QCOMPARE(first.count.manuscriptLines, 12);
    QCOMPARE(first.chapters.size(), std::size_t(2));
    QCOMPARE(first.chapters.at(0).file, f.path(u"第二章.txt"_qs));

    // A chapter added joins at its place in the order at the next tick.
    f.write(u"第三章.txt"_qs, lines(3));
    const SessionResult& added = f.session.tick();
    QCOMPARE(added.count.manuscriptLines, 15);
    QCOMPARE(added.chapters.at(1).file, f.path(u"第三章.txt"_qs));
    QCOMPARE(added.fileName, QDir(f.dir.path()).dirName() + u"（3章）"_qs);

    // One taken out of the folder is no longer a chapter (not a missing one).
    QVERIFY(QFile::remove(f.path(u"第十章.txt"_qs)));
    const SessionResult& removed = f.session.tick();
    QCOMPARE(removed.read, SessionResult::Read::Counted);
    QCOMPARE(removed.count.manuscriptLines, 5);

    // The folder itself gone: nothing counted, the last figures kept.
    QVERIFY(f.dir.remove());
    QCOMPARE(f.session.tick().read, SessionResult::Read::NoFile);
    QCOMPARE(f.session.result().count.manuscriptLines, 5);
}

void TestSession::chapterGrowsFromItsFirstCountOfTheDay() {
    ChaptersFixture f;
    const QString one = f.write(u"1.txt"_qs, lines(3));
    const QString two = f.write(u"2.txt"_qs, lines(2));
    f.session.watch(WatchedManuscript::ofFiles({one, two}));
    QCOMPARE(f.session.tick().chapterGrowth, (std::vector<qint64>{0, 0}));
    f.write(u"2.txt"_qs, lines(7));
    QCOMPARE(f.session.tick().chapterGrowth, (std::vector<qint64>{0, 5}));
    // The next day starts from the count it finds.
    f.now = f.now.addDays(1);
    f.write(u"1.txt"_qs, lines(4));
    QCOMPARE(f.session.tick().chapterGrowth, (std::vector<qint64>{0, 0}));
}

} // namespace fumikazo
