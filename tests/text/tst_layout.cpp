// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The manuscript layout: where each character stands on the grid, and that the layout never
// disagrees with the count (fixtures, every novel of the corpus, random texts).

#include "text/layout.h"
#include "text/linecounter.h"
#include "text/manuscript.h"
#include "text/notation.h"
#include "text/textcodec.h"

#include "notationcases.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

namespace fumikazo {

namespace {

// The kinsoku set of most layout tests: a mark in it that falls just past a full line hangs on
// that line instead of opening the next one.
const QString kKinsoku = QStringLiteral("、」。");

// A manuscript line written cell by cell: a shared cell in parentheses, a hanging cell in
// brackets, a half-width character alone in its half-cell as it is.
QString describe(const ManuscriptLayout& layout, qint32 line) {
    // Writes one manuscript line cell by cell. Each cell's from and length are offsets into the
    // text line that the manuscript line belongs to, not into the line's own piece.
    QString out;
    const QString& text = layout.textLines.at(layout.lines.at(line).textLine);
    for (const LayoutCell& cell : layout.cellsOf(line)) {
        QString piece = text.mid(cell.from, cell.length);
        // A cell of two units is either two half-width characters sharing a cell or one surrogate
        // pair. Only the shared cell gets parentheses, so a pair prints bare: "abcdefghij" at L =
        // 5 reads "(ab)(cd)(ef)(gh)(ij)".
        if (cell.length == 2 && !piece.front().isHighSurrogate())
            piece = QLatin1Char('(') + piece + QLatin1Char(')');
        if (cell.hanging)
            piece = QLatin1Char('[') + piece + QLatin1Char(']');
        out += piece;
    }
    return out;
}

// Joins every manuscript line with '/'. No lines and one empty line both give an empty string, so
// cells() also compares the line count to tell them apart.
QString describe(const ManuscriptLayout& layout) {
    QStringList lines;
    for (qint32 line = 0; line < layout.lines.size(); ++line)
        lines << describe(layout, line);
    return lines.join(QLatin1Char('/'));
}

// qFatal ends the whole run, not just the current test, when a file that the directory listing
// returned cannot be opened.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// What must hold between a layout and the count of the same text.
void checkAgainstCount(const QString& text, bool ruby, qint32 L, qint32 P,
                       const QString& kinsokuSet, Notation notation = Notation::Aozora) {
    // The layout and the count get the same text, notation, ruby flag, format and kinsoku set, so
    // any difference between them lies in the layout or the counter themselves.
    const ManuscriptLayout layout = layOutText(text, notation, ruby, L, P, kinsokuSet);
    const TextCount count = countInNotation(text, notation, ruby, L, P, kinsokuSet);
    QCOMPARE(layout.lines.size(), qsizetype(count.manuscriptLines));
    QCOMPARE(countCharacters(layout.textLines), count.characters);
    QCOMPARE(layout.count(), pagesOf(count.manuscriptLines, P));
    const PageCount pages = pagesOf(count.manuscriptLines, P);
    // One sheet per whole page, plus one for a partial page. For example, 100 manuscript lines at
    // 34 a page give 2 pages and 32 lines, which is 3 sheets.
    QCOMPARE(layout.sheetCount(), pages.pages + (pages.lines > 0 ? 1 : 0));

    // The manuscript lines of each text line follow each other and make it up whole.
    qint32 line = 0;
    // Walks the manuscript lines in step with the text lines. The do-while gives even an empty
    // text line at least one manuscript line, matching the counter, which counts an empty text
    // line as one line.
    for (qint32 t = 0; t < layout.textLines.size(); ++t) {
        qint32 at = 0;
        do {
            // Guards the at() below, in case the layout has fewer manuscript lines than the text
            // lines need.
            QVERIFY(line < layout.lines.size());
            const ManuscriptLine& m = layout.lines.at(line);
            QCOMPARE(m.textLine, t);
            // Each manuscript line starts where the previous piece of the same text line ended, so
            // pieces neither overlap nor skip units.
            QCOMPARE(m.from, at);
            at += m.length;
            ++line;
        } while (line < layout.lines.size() && layout.lines.at(line).textLine == t);
        // The lengths add up to the whole text line, e.g. 50 kanji at 42 give pieces of 42 and 8.
        QCOMPARE(at, qint32(layout.textLines.at(t).size()));
    }
    // Every cell stands after the blank cells of its line's indent.
    for (qint32 l = 0; l < layout.lines.size(); ++l) {
        // An empty manuscript line has no cells, so it has nothing to check.
        const QList<LayoutCell> cells = layout.cellsOf(l);
        if (!cells.isEmpty())
            QCOMPARE(cells.front().halfStart, 2 * layout.lines.at(l).indent);
    }
    // After the walk, every manuscript line belongs to some text line, so none is left over past
    // the last one.
    QCOMPARE(line, qint32(layout.lines.size()));
}

} // namespace

// Unlike TestCount, this class has its own main at the end of the file and its own moc include.
class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void cells_data();
    void cells();
    void halfCellPlaces();
    void sheets();
    void sheetOfPosition();
    void agreesWithCountOnFixtures();
    void agreesWithCountOnCorpus_data();
    void agreesWithCountOnCorpus();
    void agreesWithCountOnRandomTexts();
    void agreesWithCountInEveryNotation();
    void notationCases_data();
    void notationCases();
    void laidOutAgainAfterAnEdit_data();
    void laidOutAgainAfterAnEdit();
    void laidOutAgainAfterRandomEdits();
};

// Each row gives a text, a line width L in cells, a kinsoku set and the expected per-cell
// description. The page length is held at 34, so only the lines matter.
void TestLayout::cells_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("L");
    QTest::addColumn<QString>("kinsokuSet");
    QTest::addColumn<QString>("expected");
    const QString k = kKinsoku;
    // The five kana fill the line, 。 hangs in brackets after them, and か opens the second line.
    QTest::newRow("worked example: 。 hangs")
        << u"あいうえお。かきくけこ"_qs << 5 << k << u"あいうえお[。]/かきくけこ"_qs;
    // With no set, 。 cannot hang, so it opens the second line. That line fills at け, and こ makes a
    // third.
    QTest::newRow("no kinsoku set: 。 begins the next line")
        << u"あいうえお。かきくけこ"_qs << 5 << QString() << u"あいうえお/。かきくけ/こ"_qs;
    // A line that exactly fills the width ends there and leaves no empty line behind it.
    QTest::newRow("exactly full: no empty line") << u"あいうえお"_qs << 5 << k << u"あいうえお"_qs;
    QTest::newRow("last 。 hangs too") << u"あいうえお。"_qs << 5 << k << u"あいうえお[。]"_qs;
    // Hanging is not limited to one mark: all three consecutive marks stay on the full line.
    QTest::newRow("three hang") << u"あいうえお、。」か"_qs << 5 << k
                                << u"あいうえお[、][。][」]/か"_qs;
    // Marks hang however many there are: five fill the line and the other three hang on it, so the
    // text stays one line.
    QTest::newRow("kinsoku only: one line however long")
        << u"。。。。。。。。"_qs << 5 << k << u"。。。。。[。][。][。]"_qs;
    QTest::newRow("ten letters, five shared cells")
        << u"abcdefghij"_qs << 5 << k << u"(ab)(cd)(ef)(gh)(ij)"_qs;
    QTest::newRow("eleven letters") << u"abcdefghijk"_qs << 5 << k << u"(ab)(cd)(ef)(gh)(ij)/k"_qs;
    // "abcdefghi" takes 9 half-cells. あ starts in the last half-cell and still stays on the line,
    // and い moves to the next one.
    QTest::newRow("half a cell left: the kanji stays")
        << u"abcdefghiあい"_qs << 5 << k << u"(ab)(cd)(ef)(gh)iあ/い"_qs;
    // a takes half-cell 0 and あ takes 1–2. b starts at half-cell 3, off a cell boundary, so it
    // stays alone. c and d pair at 4–5, and e sits at 6: 7 half-cells in all.
    QTest::newRow("letter then kanji: a letter off the cell boundary stays single")
        << u"aあbcde"_qs << 5 << k << u"aあb(cd)e"_qs;
    QTest::newRow("half-width katakana share cells") << u"ｱｲｳｴ"_qs << 5 << k << u"(ｱｲ)(ｳｴ)"_qs;
    // Each surrogate half counts as half-width, so the pair fills exactly one cell and prints
    // without parentheses.
    QTest::newRow("surrogate pair is one cell") << u"あ𠮷い"_qs << 5 << k << u"あ𠮷い"_qs;
    // Eight kana and a fill 9 half-cells. The high half takes the last one, and the low half opens
    // the next line.
    QTest::newRow("surrogate pair split across lines")
        << u"あいうえa𠮷"_qs << 5 << k
        << QString(u"あいうえa"_qs + QChar(0xD842) + u"/"_qs + QChar(0xDFB7));
    // An empty text line describes as an empty string. The line-count comparison in cells() still
    // requires it to be one line.
    QTest::newRow("empty text line") << QString() << 5 << k << QString();
    QTest::newRow("one character") << u"あ"_qs << 5 << k << u"あ"_qs;
    // At zero width every character is a line of its own, and the expected text marks each of them
    // as hanging.
    QTest::newRow("L = 0: every character its own line")
        << u"漢漢漢"_qs << 0 << k << u"[漢]/[漢]/[漢]"_qs;
    // A width of one cell still holds two half-width letters sharing that cell.
    QTest::newRow("L = 1: ab share the cell") << u"ab"_qs << 1 << k << u"(ab)"_qs;
    // The full-width space is counted like any character and takes a whole cell, so お moves to the
    // second line.
    QTest::newRow("full-width space takes a cell")
        << u"　あいうえおか"_qs << 5 << k << u"　あいうえ/おか"_qs;
}

void TestLayout::cells() {
    QFETCH(QString, text);
    QFETCH(int, L);
    QFETCH(QString, kinsokuSet);
    QFETCH(QString, expected);
    // The page length of 34 plays no part in these rows; only the width and the kinsoku set shape
    // the cells.
    const ManuscriptLayout layout = layOutManuscript({text}, L, 34, kinsokuSet);
    QCOMPARE(describe(layout), expected);
    // The layout's line count must equal StringToLines on the same single text line, tying every
    // row to the line counter.
    QCOMPARE(layout.lines.size(), qsizetype(StringToLines({text}, L, kinsokuSet)));
}

void TestLayout::halfCellPlaces() {
    // abcdefghi あ at L = 5: the kanji starts in the second half of the fifth cell and the line
    // holds 5.5 cells.
    const ManuscriptLayout layout = layOutManuscript({u"abcdefghiあい"_qs}, 5, 34, kKinsoku);
    const QList<LayoutCell> cells = layout.cellsOf(0);
    // (ab)(cd)(ef)(gh) are cells 0–3, i is cell 4 and あ is cell 5; い goes to the second line.
    QCOMPARE(cells.size(), 6);
    // i: text offset 8, one unit, placed at half-cell 8.
    QCOMPARE(cells.at(4), (LayoutCell{8, 1, 8, 1, false}));
    // あ: text offset 9, one unit, placed at half-cell 9, the second half of the fifth cell.
    QCOMPARE(cells.at(5), (LayoutCell{9, 1, 9, 2, false}));
    // A hanging mark after a full line starts right after the last cell.
    const ManuscriptLayout hanging = layOutManuscript({u"あいうえお。"_qs}, 5, 34, kKinsoku);
    // Five kana cover half-cells 0–9, so the hanging 。 at offset 5 starts at half-cell 10 and is
    // flagged hanging.
    QCOMPARE(hanging.cellsOf(0).last(), (LayoutCell{5, 1, 10, 2, true}));
}

void TestLayout::sheets() {
    // 100 text lines of ten kanji at 42 × 34: 2 whole pages and 32 lines, three sheets.
    const QStringList lines(100, u"漢字漢字漢字漢字漢字"_qs);
    // Each ten-kanji text line fits in 42, so 100 text lines give 100 manuscript lines, which is 2
    // pages of 34 and 32 lines over.
    const ManuscriptLayout layout = layOutManuscript(lines, 42, 34, kKinsoku);
    QCOMPARE(layout.count(), (PageCount{2, 32}));
    QCOMPARE(layout.sheetCount(), 3);
    // Sheet 2 starts after two full sheets: 2 × 34 = 68.
    QCOMPARE(layout.firstLineOfSheet(2), 68);
    QCOMPARE(layout.linesOnSheet(0), 34);
    QCOMPARE(layout.linesOnSheet(2), 32);
    // Asking past the last sheet gives 0 lines rather than a failure.
    QCOMPARE(layout.linesOnSheet(3), 0);
    // Exactly two pages: two sheets, none empty.
    const ManuscriptLayout exact = layOutManuscript(QStringList(68, u"あ"_qs), 42, 34, kKinsoku);
    QCOMPARE(exact.sheetCount(), 2);
    QCOMPARE(exact.linesOnSheet(1), 34);
    // Nothing: no sheet.
    QCOMPARE(layOutManuscript({}, 42, 34, kKinsoku).sheetCount(), 0);
    // A format of 0 lines per page counts as 1.
    QCOMPARE(layOutManuscript({u"a"_qs, u"b"_qs}, 42, 0, kKinsoku).sheetCount(), 2);
}

void TestLayout::sheetOfPosition() {
    // Each text line of 50 kanji takes two manuscript lines at 42 characters; 3 lines a page.
    const ManuscriptLayout layout =
        layOutManuscript(QStringList(4, QString(50, u'漢')), 42, 3, kKinsoku);
    // sheetOf takes a text line and an offset within it, and finds the sheet of the manuscript
    // line that holds that offset.
    QCOMPARE(layout.sheetOf(0, 0), 0);
    QCOMPARE(layout.sheetOf(1, 41), 0); // line 1, first manuscript line (index 2)
    QCOMPARE(layout.sheetOf(1, 42), 1); // its second (index 3)
    QCOMPARE(layout.sheetOf(3, 49), 2); // the end of the text (index 7)
    // A text line past the end falls back to the last sheet, not to an error.
    QCOMPARE(layout.sheetOf(9, 0), 2);  // past the end: the last sheet
}

void TestLayout::agreesWithCountOnFixtures() {
    QStringList files;
    // FUMIKAZO_FIXTURES and FUMIKAZO_MANUSCRIPTS are folder paths that the build defines.
    for (const QString& dir :
         {QStringLiteral(FUMIKAZO_FIXTURES), QStringLiteral(FUMIKAZO_MANUSCRIPTS)}) {
        for (const QString& name : QDir(dir).entryList({QStringLiteral("*.txt")}, QDir::Files))
            files << dir + QLatin1Char('/') + name;
    }
    // Requiring at least ten files keeps empty or misplaced folders from letting the test pass
    // with nothing checked.
    QVERIFY(files.size() >= 10);
    for (const QString& file : files) {
        const std::optional<QString> text = decodeText(readAll(file));
        // Without a decoded text there is nothing to lay out or count.
        if (!text)
            continue; // a fixture that does not decode has nothing to lay out
        for (const bool ruby : {false, true}) {
            // The tiny formats (1 × 1 and 5 × 3) force nearly every line to wrap and a page break
            // every few lines.
            for (const auto& [L, P] : {std::pair{42, 34}, {40, 30}, {20, 20}, {1, 1}, {5, 3}}) {
                for (const Notation notation : kNotations) {
                    checkAgainstCount(*text, ruby, L, P, kKinsoku, notation);
                    // A QCOMPARE failing inside checkAgainstCount only returns from that helper.
                    // This check stops the run and names the file and notation, instead of piling
                    // up more failures.
                    if (QTest::currentTestFailed())
                        qFatal("layout and count disagree on %s in %s", qPrintable(file),
                               qPrintable(notationName(notation)));
                }
            }
        }
    }
}

// One data row per novel in FUMIKAZO_CORPUS.
void TestLayout::agreesWithCountOnCorpus_data() {
    QTest::addColumn<QString>("file");
    const QDir corpus(QStringLiteral(FUMIKAZO_CORPUS));
    const QStringList novels = corpus.entryList({QStringLiteral("*.txt")}, QDir::Files);
    for (const QString& name : novels)
        QTest::newRow(qPrintable(name)) << corpus.filePath(name);
    // With no novels, a single row with an empty path lets the test report a skip rather than run
    // with no rows.
    if (novels.isEmpty())
        QTest::newRow("no corpus") << QString();
}

void TestLayout::agreesWithCountOnCorpus() {
    QFETCH(QString, file);
    if (file.isEmpty())
        QSKIP("../shared/corpus is not beside this checkout: corpus check skipped");
    const std::optional<QString> text = decodeText(readAll(file));
    QVERIFY(text);
    // Three sets: the default one, an empty one, and a wider one that adds closing brackets and
    // the long vowel mark.
    const QStringList kinsokuSets{kKinsoku, QString(), u"、」。）』ー"_qs};
    for (const QString& kinsokuSet : kinsokuSets) {
        for (const bool ruby : {false, true}) {
            for (const auto& [L, P] :
                 {std::pair{42, 34}, {40, 30}, {20, 20}, {7, 5}, {1000, 1000}}) {
                checkAgainstCount(*text, ruby, L, P, kinsokuSet);
                // The first disagreement ends this novel's check, so one fault does not repeat
                // across every format.
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
    // The other notations at two formats.
    for (const Notation notation : kNotations) {
        for (const bool ruby : {false, true}) {
            for (const auto& [L, P] : {std::pair{42, 34}, {7, 5}}) {
                checkAgainstCount(*text, ruby, L, P, kKinsoku, notation);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
}

void TestLayout::agreesWithCountOnRandomTexts() {
    // Texts drawn from the characters that matter: kanji, kana, letters, half-width katakana,
    // kinsoku marks, surrogate pairs and lone halves, ruby marks and every kind of line break.
    const QStringList pieces{u"漢"_qs,   u"あ"_qs, u"a"_qs,  u"1"_qs,  u"ｱ"_qs,  u"、"_qs,
                             u"。"_qs,   u"」"_qs, u"𠮷"_qs, u"｜"_qs, u"《"_qs, u"》"_qs,
                             u"\r\n"_qs, u"\n"_qs, u"\r"_qs, u"　"_qs, u"ー"_qs, u"—"_qs};
    // A fixed seed makes each round's text the same on every run, so the round number in the
    // qFatal message is enough to reproduce a failure.
    QRandomGenerator random(22);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // Sizes from 0 to 199 pieces, so the empty text is among the cases.
        const int size = random.bounded(0, 200);
        for (int i = 0; i < size; ++i) {
            // About one unit in forty is any surrogate half on its own, high or low, outside a
            // pair.
            if (random.bounded(40) == 0)
                text += QChar(char16_t(random.bounded(0xD800, 0xE000))); // a lone half
            else
                text += pieces.at(random.bounded(pieces.size()));
        }
        // About a quarter of the rounds have no kinsoku set, so marks cannot hang.
        const QString kinsokuSet = random.bounded(4) == 0 ? QString() : kKinsoku;
        // Widths from -1 to 11 include the zero and negative widths, which the counter treats as
        // one character per line.
        const qint32 L = random.bounded(-1, 12);
        const qint32 P = random.bounded(1, 6);
        const bool ruby = random.bounded(2) == 1;
        checkAgainstCount(text, ruby, L, P, kinsokuSet);
        if (QTest::currentTestFailed())
            qFatal("layout and count disagree at round %d", round);
    }
}

void TestLayout::agreesWithCountInEveryNotation() {
    QRandomGenerator random(30);
    for (int round = 0; round < 3000; ++round) {
        // randomNotationText gives texts of up to 150 units; each round picks one of the notations
        // in kNotations.
        const QString text = randomNotationText(random, 150);
        const QString kinsokuSet = random.bounded(4) == 0 ? QString() : kKinsoku;
        const qint32 L = random.bounded(-1, 12);
        const qint32 P = random.bounded(1, 6);
        const bool ruby = random.bounded(2) == 1;
        const Notation notation = kNotations[random.bounded(int(kNotations.size()))];
        checkAgainstCount(text, ruby, L, P, kinsokuSet, notation);
        if (QTest::currentTestFailed())
            qFatal("layout and count disagree at round %d", round);
    }
}

void TestLayout::notationCases_data() {
    addNotationCaseColumns();
}

void TestLayout::notationCases() {
    QFETCH(QString, text);
    QFETCH(int, notation);
    QFETCH(bool, ruby);
    QFETCH(int, charsPerLine);
    QFETCH(int, linesPerPage);
    composeText(text);
    checkAgainstCount(text, ruby, charsPerLine, linesPerPage, kKinsoku, Notation(notation));
}

namespace {

// The layout of `after` laid out again from that of `before` is the layout of `after` laid
// out whole.
void checkLaidOutAgain(const QStringList& before, const QStringList& after, Notation notation,
                       bool ruby, bool chapterBreak, qint32 L, qint32 P, qint32 previousL) {
    // The earlier layout uses the old width previousL. The later layouts both use the new width L,
    // with the same page length and options.
    const ManuscriptLayout previous =
        layOutChapters(before, notation, ruby, previousL, P, kKinsoku, chapterBreak);
    const ManuscriptLayout again =
        layOutChaptersAgain(previous, after, notation, ruby, L, P, kKinsoku, chapterBreak);
    const ManuscriptLayout whole =
        layOutChapters(after, notation, ruby, L, P, kKinsoku, chapterBreak);
    QCOMPARE(again.textLines, whole.textLines);
    QCOMPARE(again.newSheets, whole.newSheets);
    QCOMPARE(again.indents, whole.indents);
    // The line count is compared first, so the loop below can index both lists by the same line.
    QCOMPARE(again.lines.size(), whole.lines.size());
    for (qsizetype line = 0; line < whole.lines.size(); ++line) {
        // Finds the first manuscript line that differs and names it, which the final comparison of
        // whole layouts would not.
        if (again.lines.at(line) != whole.lines.at(line))
            QFAIL(qPrintable(QStringLiteral("manuscript line %1 differs").arg(line)));
    }
    // Compares every remaining member of the two layouts at once.
    QVERIFY(again == whole);
}

} // namespace

// Each row lays out `before`, edits it into `after`, and requires the relayout from the old layout
// to match a fresh layout of `after`.
void TestLayout::laidOutAgainAfterAnEdit_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("notation");
    QTest::addColumn<bool>("chapterBreak");
    QTest::addColumn<int>("charsPerLine");
    QTest::addColumn<int>("linesPerPage");
    QTest::addColumn<int>("previousCharsPerLine"); // the format of the layout before the edit
    using N = Notation;
    // Four paragraphs that wrap at 7 characters a line, with hanging marks and ruby.
    const QString text = u"　吾輩は猫である。名前はまだ無い。\n"
                         u"　どこで生れたかとんと見当がつかぬ。\n"
                         u"\n"
                         u"　何でも｜薄暗《うすぐら》いじめじめした所で泣いていた。\n"
                         u"　ニャーニャー泣いていた事だけは記憶している。"_qs;
    // Returns a copy of the text with `remove` units at `at` replaced by `insert`; the text itself
    // stays as it is.
    const auto edited = [&text](qsizetype at, qsizetype remove, const QString& insert) {
        return QString(text).replace(at, remove, insert);
    };
    // The offset of とんと in the second paragraph, where the middle edits happen.
    const qsizetype middle = text.indexOf(u"とんと");
    // Defaults: Aozora notation, no chapter break, 7 characters a line, 4 lines a sheet, and the
    // same 7 before the edit.
    const auto row = [](const char* name, const QStringList& before, const QStringList& after,
                        N notation = N::Aozora, bool chapterBreak = false, int L = 7, int P = 4,
                        int previousL = 7) {
        QTest::newRow(name) << before << after << int(notation) << chapterBreak << L << P
                            << previousL;
    };
    row("typed at the end", {text}, {text + u"それから"_qs});
    row("a new paragraph at the end", {text}, {text + u"\n　次の日、"_qs});
    // Removes the last three units, ending the text inside the final paragraph.
    row("the last characters taken back", {text}, {text.chopped(3)});
    row("inserted in the middle", {text}, {edited(middle, 0, u"、まるで、"_qs)});
    row("deleted in the middle", {text}, {edited(middle, 10, QString())});
    // Removes from the first line break up to the blank line, dropping the second paragraph and
    // leaving the first followed directly by the blank line.
    row("a paragraph taken out", {text},
        {edited(text.indexOf(u"\n"), text.indexOf(u"\n\n") - text.indexOf(u"\n"), QString())});
    row("the first line edited", {text}, {edited(1, 1, u"我"_qs)});
    row("a character at the head", {text}, {u"一"_qs + text});
    // Replaces とんと with a ruby form; with ruby removal on, only 頓と is counted.
    row("ruby added", {text}, {edited(middle, 3, u"｜頓《とん》と"_qs)});
    row("ruby taken out", {edited(middle, 3, u"｜頓《とん》と"_qs)}, {text});
    row("a line break into a paragraph", {text}, {edited(middle, 0, u"\n"_qs)});
    // Five one-character lines push the text onto at least one more 4-line sheet.
    row("lines enough for a new sheet", {text}, {text + u"\n一\n二\n三\n四\n五"_qs});
    row("a sheet fewer", {text + u"\n一\n二\n三\n四\n五"_qs}, {text});
    row("everything taken out", {text}, {QString()});
    row("unchanged", {text}, {text});
    // The layout before the edit is at 7 a line and the one after at 9, so the width change and
    // the edit happen together.
    row("another format", {text}, {text + u"。"_qs}, N::Aozora, false, 9, 4);
    // The notation's own new sheets and indents.
    const QString annotated = u"一\n［＃改ページ］\n二\n［＃ここから２字下げ］\n"
                              u"あいうえおかきくけこ\nさしすせそ\n［＃ここで字下げ終わり］\n"
                              u"たちつてとなにぬねの"_qs;
    // Replaces the first occurrence of `from` in a copy of the annotated text.
    const auto annotatedEdit = [&annotated](const QString& from, const QString& to) {
        return QString(annotated).replace(from, to);
    };
    row("annotated: typed at the end", {annotated}, {annotated + u"はひふ"_qs}, N::AozoraAnnotated);
    row("annotated: page break added before the end", {annotated},
        {annotatedEdit(u"さしすせそ"_qs, u"さしすせそ\n［＃改ページ］"_qs)}, N::AozoraAnnotated);
    row("annotated: page break taken out", {annotated},
        {annotatedEdit(u"［＃改ページ］\n"_qs, QString())}, N::AozoraAnnotated);
    row("annotated: text before a page break", {annotated},
        {annotatedEdit(u"一\n"_qs, u"一二三四五六七八九\n"_qs)}, N::AozoraAnnotated);
    row("annotated: indent changed", {annotated}, {annotatedEdit(u"２字下げ"_qs, u"３字下げ"_qs)},
        N::AozoraAnnotated);
    // Moves the end of the indent before さしすせそ, so that line loses its indent.
    row("annotated: indent ended earlier", {annotated},
        {annotatedEdit(u"\nさしすせそ\n［＃ここで字下げ終わり］"_qs,
                       u"\n［＃ここで字下げ終わり］\nさしすせそ"_qs)},
        N::AozoraAnnotated);
    row("narou: ruby added", {text}, {edited(middle, 3, u"|頓《とん》と"_qs)}, N::Narou);
    // A manuscript in chapters.
    const QStringList chapters{text, annotated, u"終わり"_qs};
    QStringList second = chapters;
    second[1] += u"また"_qs;
    // Each chapter edit is tried with and without a new sheet per chapter, and the suffix keeps
    // the row names apart.
    for (const bool chapterBreak : {false, true}) {
        const QByteArray suffix = chapterBreak ? ", one sheet each" : "";
        row(("chapters: the second typed in" + suffix).constData(), chapters, second,
            N::AozoraAnnotated, chapterBreak);
        row(("chapters: the last typed in" + suffix).constData(), chapters,
            {text, annotated, u"終わりの終わり"_qs}, N::AozoraAnnotated, chapterBreak);
        row(("chapters: one added" + suffix).constData(), chapters,
            chapters + QStringList{u"付録"_qs}, N::AozoraAnnotated, chapterBreak);
        row(("chapters: the middle one taken out" + suffix).constData(), chapters,
            {text, u"終わり"_qs}, N::AozoraAnnotated, chapterBreak);
        // Here the chapters are read in plain Aozora notation while the first one is edited.
        row(("chapters: the first edited" + suffix).constData(), chapters,
            {edited(1, 1, u"我"_qs), annotated, u"終わり"_qs}, N::Aozora, chapterBreak);
    }
}

void TestLayout::laidOutAgainAfterAnEdit() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, notation);
    QFETCH(bool, chapterBreak);
    QFETCH(int, charsPerLine);
    QFETCH(int, linesPerPage);
    QFETCH(int, previousCharsPerLine);
    // Ruby removal is always on for these rows; the random test below also tries it off.
    checkLaidOutAgain(before, after, Notation(notation), true, chapterBreak, charsPerLine,
                      linesPerPage, previousCharsPerLine);
}

void TestLayout::laidOutAgainAfterRandomEdits() {
    // A random text in a random notation edited where a writer edits (mostly near the end), as
    // one text or cut into chapters.
    QRandomGenerator random(33);
    for (int round = 0; round < 2000; ++round) {
        const QString text = randomNotationText(random, 150);
        const QString piece = randomNotationText(random, 12);
        QString after = text;
        // Half the edits are at the very end, where typing usually happens; the rest are at any
        // offset, the end included.
        const qsizetype at =
            random.bounded(2) == 0 ? text.size() : random.bounded(qsizetype(text.size()) + 1);
        // Removes up to five units, never past the end of the text, and puts a random piece in
        // their place.
        after.replace(at, std::min<qsizetype>(random.bounded(6), text.size() - at), piece);
        const auto chapters = [](const QString& whole, qsizetype cut) {
            // A negative cut means one chapter; otherwise the text is split into two chapters at
            // the cut.
            return cut < 0 ? QStringList{whole} : QStringList{whole.left(cut), whole.mid(cut)};
        };
        // A third of the rounds cut the text into two chapters at a random offset.
        const qsizetype cut =
            random.bounded(3) == 0 ? random.bounded(qsizetype(text.size()) + 1) : -1;
        const Notation notation = kNotations[random.bounded(int(kNotations.size()))];
        const qint32 L = random.bounded(1, 12);
        // The edit may make the text shorter than the cut, so the cut is kept within the edited
        // text. The same width L is used before and after.
        checkLaidOutAgain(chapters(text, cut), chapters(after, std::min(cut, after.size())),
                          notation, random.bounded(2) == 1, random.bounded(2) == 1, L,
                          random.bounded(1, 6), L);
        if (QTest::currentTestFailed())
            qFatal("laid out again otherwise than whole at round %d", round);
    }
}

} // namespace fumikazo

// The layout is computed without any window, so a GUI-less application is enough to run it.
QTEST_GUILESS_MAIN(fumikazo::TestLayout)
#include "tst_layout.moc"
