// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Manuscript sheets: vertical forms and turned letters as Pango and HarfBuzz shape them in a
// cell, the grid's geometry, and the PDF as poppler's tools read it (pages, paper, fonts, text).

#include "paper/glyphs.h"
#include "paper/pdf.h"
#include "paper/sheet.h"
#include "papertools.h"
#include "pdftextlayer.h"
#include "text/layout.h"
#include "text/manuscript.h"
#include "text/textcodec.h"

#include <cairo.h>

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace fumikazo {

namespace {

const QString kKinsoku = QStringLiteral("、」。");

SheetStyle verticalStyle() {
    return SheetStyle{};
}

SheetStyle horizontalStyle() {
    SheetStyle style;
    style.vertical = false;
    return style;
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfInfo(const QString& pdf, const QString& key) {
    const QStringList lines = run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

QString readManuscript(const QString& name) {
    QFile file(QStringLiteral(FUMIKAZO_MANUSCRIPTS "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(name));
    return *decodeText(file.readAll());
}

// The ink of a sheet, slot by slot. A slot is a cell of the grid with half the gap between lines
// on either side, so the slots tile the page; slot (line, cell) may lie past the grid's last cell
// (where hanging marks stand) or before its first. Ink off the paper and the ink of the page
// number are kept apart.
struct Ink {
    int pixels = 0;
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9; // in cells, from the cell's corner
};
struct SheetInk {
    QMap<QPair<int, int>, Ink> bySlot;
    int offPaper = 0;
};

constexpr double kInkPaperSide = 1000;
constexpr double kInkMargin = 200; // room round the paper to see ink that falls off it

SheetInk inkOfSheet(const ManuscriptLayout& layout, qint32 sheet, const SheetStyle& style,
                    double width = kInkPaperSide, double height = kInkPaperSide) {
    // About 2000 pixels across the paper, whatever its size.
    const double scale = 2000 / std::max(width, height);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int((width + 2 * kInkMargin) * scale),
                                   int((height + 2 * kInkMargin) * scale));
    cairo_t* cr = cairo_create(surface);
    // White all round: what is seen is the dark ink on it.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, kInkMargin, kInkMargin);
    paintSheetText(cr, layout, sheet, style, width, height);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const SheetGeometry g = sheetGeometry(layout, style.vertical, width, height);
    SheetInk ink;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int py = 0; py < cairo_image_surface_get_height(surface); ++py) {
        const auto* row = reinterpret_cast<const quint32*>(data + py * stride);
        for (int px = 0; px < cairo_image_surface_get_width(surface); ++px) {
            if (qGray(row[px]) >= 128)
                continue;
            const double x = (px + 0.5) / scale - kInkMargin, y = (py + 0.5) / scale - kInkMargin;
            if (x < 0 || y < 0 || x > width || y > height) {
                ++ink.offPaper;
                continue;
            }
            // Along the line and across it, from the head of the first line's first cell.
            const double along = style.vertical ? y - g.top : x - g.left;
            const double across = style.vertical ? g.left + g.width - x : y - g.top;
            const int line = int(std::floor(across / g.linePitch));
            const int cell = int(std::floor(along / g.cellPitch));
            const double gap = (g.linePitch - g.cell) / 2;
            const double alongIn = (along - cell * g.cellPitch) / g.cell;
            const double acrossIn = (across - line * g.linePitch - gap) / g.cell;
            Ink& slot = ink.bySlot[{line, cell}];
            ++slot.pixels;
            // Left and top on the page: written vertically the line runs down, lines leftwards.
            const double left = style.vertical ? 1 - acrossIn : alongIn;
            const double top = style.vertical ? alongIn : acrossIn;
            slot.left = std::min(slot.left, left);
            slot.right = std::max(slot.right, left);
            slot.top = std::min(slot.top, top);
            slot.bottom = std::max(slot.bottom, top);
        }
    }
    cairo_surface_destroy(surface);
    return ink;
}

QString describe(const SheetInk& ink) {
    QStringList parts;
    for (auto it = ink.bySlot.cbegin(); it != ink.bySlot.cend(); ++it)
        parts << QStringLiteral("(%1,%2):%3px %4..%5×%6..%7")
                     .arg(it.key().first)
                     .arg(it.key().second)
                     .arg(it->pixels)
                     .arg(it->left, 0, 'f', 2)
                     .arg(it->right, 0, 'f', 2)
                     .arg(it->top, 0, 'f', 2)
                     .arg(it->bottom, 0, 'f', 2);
    if (ink.offPaper)
        parts << QStringLiteral("off the paper: %1px").arg(ink.offPaper);
    return parts.join(QStringLiteral("; "));
}

} // namespace

class TestSheet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void verticalForms_data();
    void verticalForms();
    void turnedLetters_data();
    void turnedLetters();
    void halfWidthCharactersOfACellApart_data();
    void halfWidthCharactersOfACellApart();
    void ideographicVariants_data();
    void ideographicVariants();
    void charactersInTheirCells_data();
    void charactersInTheirCells();
    void textLayer_data();
    void textLayer();
    void spacesInTheTextLayer_data();
    void spacesInTheTextLayer();
    void hangingMarksOnThePaper_data();
    void hangingMarksOnThePaper();
    void shapedRunsKeptDrawTheSameSheets_data();
    void shapedRunsKeptDrawTheSameSheets();
    void geometry_data();
    void geometry();
    void paperSizes();
    void pdfOfManuscript_data();
    void pdfOfManuscript();
    void pdfOfNothingIsOneBlankSheet();
    void pdfToUnwritablePlaceFails();
    void glyphCoverageFollowsEdits();
};

void TestSheet::initTestCase() {
    if (const QString missing = test::paperToolsMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
}

void TestSheet::verticalForms_data() {
    // Where the ink of a character stands in its cell (0..1 from the left and from the top),
    // written vertically, against the same character written horizontally.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("where");
    QTest::newRow("、 in the upper right") << u"、"_qs << u"upper right"_qs;
    QTest::newRow("。 in the upper right") << u"。"_qs << u"upper right"_qs;
    QTest::newRow("「 turned") << u"「"_qs << u"wide"_qs;
    QTest::newRow("」 turned") << u"」"_qs << u"wide"_qs;
    QTest::newRow("（ turned") << u"（"_qs << u"wide"_qs;
    QTest::newRow("『 turned") << u"『"_qs << u"wide"_qs;
    QTest::newRow("ー vertical") << u"ー"_qs << u"tall"_qs;
    QTest::newRow("～ vertical") << u"～"_qs << u"tall"_qs;
    QTest::newRow("… vertical") << u"…"_qs << u"tall"_qs;
    QTest::newRow("small ゃ in the upper right") << u"ゃ"_qs << u"upper right"_qs;
    QTest::newRow("small ッ in the upper right") << u"ッ"_qs << u"upper right"_qs;
    QTest::newRow("漢 as it is") << u"漢"_qs << u"middle"_qs;
    QTest::newRow("あ as it is") << u"あ"_qs << u"middle"_qs;
}

void TestSheet::verticalForms() {
    QFETCH(QString, text);
    QFETCH(QString, where);
    const ShapedCell vertical = shapeCell(text, verticalStyle());
    const ShapedCell horizontal = shapeCell(text, horizontalStyle());
    QCOMPARE(vertical.glyphs, 1);
    const double width = vertical.inkRight - vertical.inkLeft;
    const double height = vertical.inkBottom - vertical.inkTop;
    const double middleX = (vertical.inkLeft + vertical.inkRight) / 2;
    const double middleY = (vertical.inkTop + vertical.inkBottom) / 2;
    // Every glyph stays in its cell.
    QVERIFY2(vertical.inkLeft > -0.05 && vertical.inkRight < 1.05 && vertical.inkTop > -0.05 &&
                 vertical.inkBottom < 1.05,
             qPrintable(QStringLiteral("ink %1 %2 %3 %4")
                            .arg(vertical.inkLeft)
                            .arg(vertical.inkTop)
                            .arg(vertical.inkRight)
                            .arg(vertical.inkBottom)));
    const double horizontalX = (horizontal.inkLeft + horizontal.inkRight) / 2;
    const double horizontalY = (horizontal.inkTop + horizontal.inkBottom) / 2;
    if (where == u"upper right") {
        // Written horizontally the mark sits low on the left; vertically, high on the right.
        QVERIFY2(middleX > 0.55 && middleX > horizontalX + 0.1 && middleY < horizontalY,
                 qPrintable(QStringLiteral("middle %1 %2 (horizontally %3 %4)")
                                .arg(middleX)
                                .arg(middleY)
                                .arg(horizontalX)
                                .arg(horizontalY)));
    } else if (where == u"wide") {
        QVERIFY2(width > height, qPrintable(QStringLiteral("%1 × %2").arg(width).arg(height)));
    } else if (where == u"tall") {
        QVERIFY2(height > 1.5 * width,
                 qPrintable(QStringLiteral("%1 × %2").arg(width).arg(height)));
    } else {
        QVERIFY(std::abs(middleX - 0.5) < 0.1 && std::abs(middleY - 0.5) < 0.1);
    }
    // Written horizontally, brackets and bars keep their horizontal shape.
    if (where == u"wide")
        QVERIFY(horizontal.inkBottom - horizontal.inkTop >
                horizontal.inkRight - horizontal.inkLeft);
    if (where == u"tall")
        QVERIFY(horizontal.inkRight - horizontal.inkLeft >
                horizontal.inkBottom - horizontal.inkTop);
}

void TestSheet::turnedLetters_data() {
    // "l" is tall and narrow upright: turned, it lies across the column.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("upright");
    QTest::addColumn<bool>("wide");
    QTest::newRow("letter turned") << u"l"_qs << false << true;
    QTest::newRow("digit turned") << u"1"_qs << false << true;
    QTest::newRow("two letters share a cell, turned") << u"ll"_qs << false << true;
    QTest::newRow("letter upright when asked") << u"l"_qs << true << false;
    QTest::newRow("digit upright when asked") << u"1"_qs << true << false;
    QTest::newRow("full-width letter stays upright") << u"Ｉ"_qs << false << false;
}

void TestSheet::turnedLetters() {
    QFETCH(QString, text);
    QFETCH(bool, upright);
    QFETCH(bool, wide);
    SheetStyle style = verticalStyle();
    style.uprightLatin = upright;
    const ShapedCell cell = shapeCell(text, style);
    const double width = cell.inkRight - cell.inkLeft;
    const double height = cell.inkBottom - cell.inkTop;
    QCOMPARE(width > height, wide);
    // Turned or not, the letters stay in the cell's column.
    QVERIFY2(cell.inkLeft > -0.05 && cell.inkRight < 1.05,
             qPrintable(QStringLiteral("%1..%2").arg(cell.inkLeft).arg(cell.inkRight)));
}

void TestSheet::halfWidthCharactersOfACellApart_data() {
    // Half-width characters of one cell, written vertically, turned or upright: the ink of one
    // never touches the other's; two upright ones stand side by side in their cell, the first on
    // the left, within the cell.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("upright");
    QTest::addColumn<bool>("sideBySide");
    for (const bool upright : {false, true}) {
        const char* how = upright ? "upright" : "turned";
        QTest::addRow("letters, %s", how) << u"AB"_qs << upright << upright;
        QTest::addRow("digits, %s", how) << u"12"_qs << upright << upright;
        QTest::addRow("digit before a comma, %s", how) << u"3、"_qs << upright << false;
        QTest::addRow("half-width katakana, %s", how) << u"ｱｲ"_qs << upright << upright;
    }
}

void TestSheet::halfWidthCharactersOfACellApart() {
    QFETCH(QString, text);
    QFETCH(bool, upright);
    QFETCH(bool, sideBySide);
    SheetStyle style = verticalStyle();
    style.uprightLatin = upright;
    const ShapedCell cell = shapeCell(text, style);
    QCOMPARE(cell.glyphInks.size(), 2);
    const QRectF first = cell.glyphInks[0];
    const QRectF second = cell.glyphInks[1];
    const auto box = [](const QRectF& r) {
        return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QVERIFY2(!first.intersects(second), qPrintable(box(first) + u" / "_qs + box(second)));
    if (sideBySide) {
        QVERIFY2(first.right() <= second.left(), qPrintable(box(first) + u" / "_qs + box(second)));
        for (const QRectF& ink : cell.glyphInks)
            QVERIFY2(ink.left() >= 0 && ink.right() <= 1 && ink.top() >= 0 && ink.bottom() <= 1,
                     qPrintable(box(ink)));
    }
}

void TestSheet::charactersInTheirCells_data() {
    // One text line laid out at `chars` characters a line; `cells` names, line by line, what each
    // slot of the sheet shows: '#' ink centred in the cell, '+' ink anywhere in the cell, '.'
    // nothing. Slots not named show nothing, on the grid or off it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("chars");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("kanji, vertical") << u"漢字"_qs << 4 << true << QStringList{u"##"_qs};
    QTest::newRow("fallback emoji alone between brackets, vertical")
        << u"［😀羅😀"_qs << 6 << true << QStringList{u"+###"_qs};
    QTest::newRow("fallback emoji after a closing bracket, vertical")
        << u"（😀）あ😀"_qs << 8 << true << QStringList{u"+#+##"_qs};
    QTest::newRow("fallback emoji, horizontal")
        << u"（😀）あ😀"_qs << 8 << false << QStringList{u"+#+##"_qs};
    QTest::newRow("a character no font has, boxed in its cell, vertical")
        << u"本📖を"_qs << 8 << true << QStringList{u"###"_qs};
    QTest::newRow("tab keeps its cell, draws nothing")
        << u"漢\t\t字"_qs << 4 << true << QStringList{u"#.#"_qs};
    QTest::newRow("control character keeps its cell, draws nothing")
        << u"漢\u0001\u0001字"_qs << 4 << false << QStringList{u"#.#"_qs};
    QTest::newRow("combining mark at a line's head stays on its base")
        << u"漢字か\u3099"_qs << 3 << true << QStringList{u"###"_qs, u"."_qs};
}

void TestSheet::charactersInTheirCells() {
    QFETCH(QString, text);
    QFETCH(int, chars);
    QFETCH(bool, vertical);
    QFETCH(QStringList, cells);
    const ManuscriptLayout layout = layOutManuscript({text}, chars, 8, kKinsoku);
    SheetStyle style = vertical ? verticalStyle() : horizontalStyle();
    style.pageNumbers = false;
    const SheetInk ink = inkOfSheet(layout, 0, style);
    QCOMPARE(ink.offPaper, 0);
    for (int line = 0; line < cells.size(); ++line) {
        for (int cell = 0; cell < cells.at(line).size(); ++cell) {
            const QChar want = cells.at(line).at(cell);
            if (want == u'.')
                continue;
            const Ink at = ink.bySlot.value({line, cell});
            QVERIFY2(
                at.pixels > 20,
                qPrintable(
                    QStringLiteral("no ink in %1,%2: %3").arg(line).arg(cell).arg(describe(ink))));
            if (want == u'#') {
                QVERIFY2(std::abs((at.left + at.right) / 2 - 0.5) < 0.15 &&
                             std::abs((at.top + at.bottom) / 2 - 0.5) < 0.15,
                         qPrintable(QStringLiteral("%1,%2 off centre: %3")
                                        .arg(line)
                                        .arg(cell)
                                        .arg(describe(ink))));
            }
        }
    }
    for (auto it = ink.bySlot.cbegin(); it != ink.bySlot.cend(); ++it) {
        const auto [line, cell] = it.key();
        const bool named = line >= 0 && line < cells.size() && cell >= 0 &&
                           cell < cells.at(line).size() && cells.at(line).at(cell) != u'.';
        // A pixel or two of a neighbour's antialiased edge is not a character.
        QVERIFY2(
            named || it->pixels <= 4,
            qPrintable(QStringLiteral("ink in %1,%2: %3").arg(line).arg(cell).arg(describe(ink))));
    }
}

void TestSheet::textLayer_data() {
    // What a PDF reader extracts from the one sheet of one text line laid out at `chars`
    // characters a line, with line breaks and ASCII spaces (which readers put in gaps) left out.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("chars");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QString>("extracted");
    QTest::newRow("pair cut at a line end, vertical")
        << u"漢字a𠮟られた。"_qs << 3 << true << u"漢字a𠮟られた。"_qs;
    QTest::newRow("pair cut at a line end, half-width letter after it, horizontal")
        << u"ab漢c𠮟de"_qs << 3 << false << u"ab漢c𠮟de"_qs;
    QTest::newRow("variation selectors, vertical")
        << u"☺\uFE0F☺\uFE0E葛\U000E0100城"_qs << 10 << true << u"☺\uFE0F☺\uFE0E葛\U000E0100城"_qs;
    QTest::newRow("variation selectors, horizontal")
        << u"☺\uFE0F☺\uFE0E葛\U000E0100城"_qs << 10 << false << u"☺\uFE0F☺\uFE0E葛\U000E0100城"_qs;
    QTest::newRow("a character no font has, vertical") << u"本📖を"_qs << 10 << true << u"本📖を"_qs;
    QTest::newRow("a character no font has, horizontal")
        << u"本📖を"_qs << 10 << false << u"本📖を"_qs;
    // Pango cuts such a line into many runs of one font (kanji, kana, katakana, letters), drawn
    // together: each character keeps its own text.
    QTest::newRow("runs of kanji, kana, katakana, letters and digits, vertical")
        << u"吾輩はネコである。Cat 42匹、ヱビス」"_qs << 12 << true
        << u"吾輩はネコである。Cat42匹、ヱビス」"_qs;
    QTest::newRow("runs of kanji, kana, katakana, letters and digits, horizontal")
        << u"吾輩はネコである。Cat 42匹、ヱビス」"_qs << 12 << false
        << u"吾輩はネコである。Cat42匹、ヱビス」"_qs;
    QTest::newRow("tab and control character, vertical")
        << u"漢\t字\u0001語"_qs << 10 << true << u"漢字語"_qs;
    QTest::newRow("tab and control character, horizontal")
        << u"漢\t字\u0001語"_qs << 10 << false << u"漢字語"_qs;
}

void TestSheet::textLayer() {
    QFETCH(QString, text);
    QFETCH(int, chars);
    QFETCH(bool, vertical);
    QFETCH(QString, extracted);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    PdfOptions options;
    options.landscape = vertical;
    options.style.vertical = vertical;
    options.style.pageNumbers = false;
    const Failure failure =
        writeManuscriptPdf(layOutManuscript({text}, chars, 20, kKinsoku), options, pdf);
    QVERIFY2(!failure.failed(), qPrintable(failure.message));
    QString got =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    got.remove(QRegularExpression(QStringLiteral("[\\n\\f ]")));
    QCOMPARE(got, extracted);
}

void TestSheet::hangingMarksOnThePaper_data() {
    // A line of `chars` kanji and the hanging marks `marks` after it, on sheet `sheet` (0-based)
    // at the middle line, where the page number stands under it in vertical writing.
    QTest::addColumn<int>("chars");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QString>("marks");
    QTest::newRow("20 × 20, four hanging marks") << 20 << 20 << true << 0 << u"。」」」"_qs;
    QTest::newRow("20 × 20, sheet 100, one hanging mark") << 20 << 20 << true << 99 << u"」"_qs;
    QTest::newRow("12 × 20, one hanging mark") << 12 << 20 << true << 0 << u"。"_qs;
    QTest::newRow("12 × 12, sheet 100, one hanging mark") << 12 << 12 << true << 99 << u"」"_qs;
    QTest::newRow("5 × 5, one hanging mark") << 5 << 5 << true << 0 << u"」"_qs;
    QTest::newRow("42 × 34, three hanging marks") << 42 << 34 << true << 0 << u"」」。"_qs;
    QTest::newRow("horizontal 20 × 20, four hanging marks")
        << 20 << 20 << false << 0 << u"。」」」"_qs;
    QTest::newRow("horizontal 8 × 20, one hanging mark") << 8 << 20 << false << 0 << u"。"_qs;
}

void TestSheet::hangingMarksOnThePaper() {
    QFETCH(int, chars);
    QFETCH(int, lines);
    QFETCH(bool, vertical);
    QFETCH(int, sheet);
    QFETCH(QString, marks);
    const int middle = (lines - 1) / 2;
    QStringList textLines(sheet * lines + middle);
    textLines << QString(chars, u'漢') + marks;
    const ManuscriptLayout layout = layOutManuscript(textLines, chars, lines, kKinsoku);
    QCOMPARE(layout.sheetCount(), sheet + 1);
    const PaperSize paper = paperSize(Paper::A4, vertical);
    SheetStyle style = vertical ? verticalStyle() : horizontalStyle();
    style.pageNumbers = false;
    const SheetInk text = inkOfSheet(layout, sheet, style, paper.width, paper.height);
    QCOMPARE(text.offPaper, 0);
    // Each mark in its slot after the grid.
    for (int mark = 0; mark < marks.size(); ++mark)
        QVERIFY2(text.bySlot.value({middle, chars + mark}).pixels > 4,
                 qPrintable(QStringLiteral("mark %1: %2").arg(mark).arg(describe(text))));
    // The page number's ink clear of the text's.
    style.pageNumbers = true;
    const SheetInk withNumber = inkOfSheet(layout, sheet, style, paper.width, paper.height);
    for (auto it = withNumber.bySlot.cbegin(); it != withNumber.bySlot.cend(); ++it) {
        const Ink mine = text.bySlot.value(it.key());
        QVERIFY2(mine.pixels == 0 || mine.pixels == it->pixels,
                 qPrintable(QStringLiteral("the number over the text in %1,%2: %3")
                                .arg(it.key().first)
                                .arg(it.key().second)
                                .arg(describe(withNumber))));
    }
}

// The sheet `sheet` of `layout` as an image, its runs shaped through `runs` when given.
QByteArray sheetImage(const ManuscriptLayout& layout, qint32 sheet, const SheetStyle& style,
                      ShapedRunCache* runs) {
    constexpr int kWidth = 600, kHeight = 420;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (runs)
        paintSheetText(cr, layout, sheet, style, kWidth, kHeight,
                       sheetGeometry(layout, style.vertical, kWidth, kHeight), *runs);
    else
        paintSheetText(cr, layout, sheet, style, kWidth, kHeight);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const QByteArray pixels(reinterpret_cast<const char*>(cairo_image_surface_get_data(surface)),
                            cairo_image_surface_get_stride(surface) * kHeight);
    cairo_surface_destroy(surface);
    return pixels;
}

void TestSheet::shapedRunsKeptDrawTheSameSheets_data() {
    // Sheets of 20 × 3 whose runs come again from line to line and sheet to sheet: drawn with
    // the runs shaped once and kept (as the PDF draws them), every sheet is the sheet drawn with
    // each line shaped on its own.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("uprightLatin");
    // Runs that begin alike (は, はまだ) on one line as well.
    const QString japanese =
        u"吾輩は猫である。名前はまだ無い。猫は猫はまだ猫は無い。「どこで生れたか」とんと見当がつかぬ。"_qs;
    const QString mixed =
        u"ABC abc 12 ３４ English、ﾊﾝｶｸ ｶﾅ。…… ――ーー〜 葛󠄀飾 本📖を"_qs;
    const QString rightToLeft = u"مرحبا and שלום の間"_qs;
    for (const bool vertical : {true, false}) {
        const QString how = vertical ? u", vertical"_qs : u", horizontal"_qs;
        QTest::addRow("kanji, kana and katakana%s", qPrintable(how))
            << QStringList(6, japanese).join(u'\n') << vertical << false;
        QTest::addRow("letters, digits, half-width kana, variants, no glyph%s", qPrintable(how))
            << QStringList(4, mixed).join(u'\n') << vertical << false;
        QTest::addRow("written right to left among them%s", qPrintable(how))
            << QStringList(4, rightToLeft + mixed).join(u'\n') << vertical << false;
    }
    QTest::newRow("letters and digits upright, vertical")
        << QStringList(4, mixed).join(u'\n') << true << true;
}

void TestSheet::shapedRunsKeptDrawTheSameSheets() {
    QFETCH(QString, text);
    QFETCH(bool, vertical);
    QFETCH(bool, uprightLatin);
    SheetStyle style = vertical ? verticalStyle() : horizontalStyle();
    style.uprightLatin = uprightLatin;
    const ManuscriptLayout layout = layOutText(text, true, 20, 3, kKinsoku);
    QVERIFY(layout.sheetCount() > 2);
    ShapedRunCache runs;
    for (qint32 sheet = 0; sheet < layout.sheetCount(); ++sheet) {
        const QByteArray alone = sheetImage(layout, sheet, style, nullptr);
        QVERIFY2(sheetImage(layout, sheet, style, &runs) == alone,
                 qPrintable(u"sheet %1"_qs.arg(sheet + 1)));
    }
}

void TestSheet::ideographicVariants_data() {
    QTest::addColumn<bool>("vertical");
    QTest::newRow("vertical") << true;
    QTest::newRow("horizontal") << false;
}

void TestSheet::ideographicVariants() {
    // 葛 with its first ideographic variation selector is the font's variant glyph, not 葛's.
    QFETCH(bool, vertical);
    const SheetStyle style = vertical ? verticalStyle() : horizontalStyle();
    const ShapedCell plain = shapeCell(u"葛"_qs, style);
    const ShapedCell variant = shapeCell(u"葛\U000E0100"_qs, style);
    QVERIFY(variant.firstGlyph != 0);
    QVERIFY2(variant.firstGlyph != plain.firstGlyph, qPrintable(QString::number(plain.firstGlyph)));
    QCOMPARE(variant.firstGlyph, shapeCell(u"葛\U000E0100"_qs, horizontalStyle()).firstGlyph);
}

void TestSheet::spacesInTheTextLayer_data() {
    // The text a PDF holds for one text line, read from the file itself (pdftotext drops
    // ideographic spaces).
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("spaces before a turned bracket, vertical") << u"　　（数字）"_qs << true;
    QTest::newRow("spaces before a turned bracket, horizontal") << u"　　（数字）"_qs << false;
    QTest::newRow("spaces between kanji and turned letters, vertical")
        << u"漢字　　abc　字"_qs << true;
    QTest::newRow("a line of spaces alone, vertical") << u"　　　"_qs << true;
    QTest::newRow("half-width spaces before a kanji, vertical") << u"  漢"_qs << true;
}

void TestSheet::spacesInTheTextLayer() {
    QFETCH(QString, text);
    QFETCH(bool, vertical);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    PdfOptions options;
    options.landscape = vertical;
    options.style.vertical = vertical;
    options.style.pageNumbers = false;
    const Failure failure =
        writeManuscriptPdf(layOutManuscript({text}, 20, 20, kKinsoku), options, pdf);
    QVERIFY2(!failure.failed(), qPrintable(failure.message));
    QCOMPARE(test::pdfTextLayer(pdf), text);
}

void TestSheet::geometry_data() {
    QTest::addColumn<int>("chars");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("42 × 34 vertical, A4 landscape") << 42 << 34 << true << true;
    QTest::newRow("40 × 30 vertical, A4 landscape") << 40 << 30 << true << true;
    QTest::newRow("20 × 20 vertical, A4 landscape") << 20 << 20 << true << true;
    QTest::newRow("40 × 30 horizontal, A4 portrait") << 40 << 30 << false << false;
    QTest::newRow("1000 × 1 vertical") << 1000 << 1 << true << true;
}

void TestSheet::geometry() {
    QFETCH(int, chars);
    QFETCH(int, lines);
    QFETCH(bool, vertical);
    QFETCH(bool, landscape);
    const PaperSize paper = paperSize(Paper::A4, landscape);
    const SheetGeometry g = sheetGeometry(chars, lines, vertical, paper.width, paper.height);
    // The grid stands on the paper with a margin all round, centred across the page; cells are
    // squares no larger than their pitch, and the characters fit in them.
    QVERIFY(g.left > 0 && g.top > 0);
    QVERIFY(g.left + g.width < paper.width && g.top + g.height < paper.height);
    QCOMPARE(qRound(g.left * 100), qRound((paper.width - g.left - g.width) * 100));
    QCOMPARE(g.cellPitch, g.cell); // cells touch along the line
    QVERIFY(g.cell <= g.linePitch + 1e-9);
    QVERIFY(g.fontSize < g.cell);
    QCOMPARE(qRound((vertical ? g.height : g.width) * 1000), qRound(chars * g.cellPitch * 1000));
    QCOMPARE(qRound((vertical ? g.width : g.height) * 1000), qRound(lines * g.linePitch * 1000));
    // A hanging mark after the last cell still lands on the paper.
    if (vertical)
        QVERIFY(g.top + g.height + g.cellPitch < paper.height);
    else
        QVERIFY(g.left + g.width + g.cellPitch < paper.width);
}

void TestSheet::paperSizes() {
    QCOMPARE(qRound(paperSize(Paper::A4, false).width), 595);
    QCOMPARE(qRound(paperSize(Paper::A4, false).height), 842);
    QCOMPARE(qRound(paperSize(Paper::A4, true).width), 842);
    QCOMPARE(qRound(paperSize(Paper::B5, false).width), 516);
    QCOMPARE(qRound(paperSize(Paper::B5, false).height), 729);
    QCOMPARE(paperFromName(u"b5"), std::optional<Paper>(Paper::B5));
    QCOMPARE(paperFromName(u"A3"), std::nullopt);
}

void TestSheet::pdfOfManuscript_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("chars");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("size"); // pdfinfo's page size, rounded
    QTest::addColumn<QString>("firstLines");
    QTest::newRow("rashomon vertical A4 landscape 42 × 34")
        << u"rashomon.sjis.txt"_qs << true << true << 42 << 34 << u"841.89 x 595.276"_qs
        << u"羅生門\n芥川龍之介\n"_qs;
    QTest::newRow("rashomon horizontal A4 portrait 40 × 30")
        << u"rashomon.sjis.txt"_qs << false << false << 40 << 30 << u"595.276 x 841.89"_qs
        << u"羅生門\n芥川龍之介\n"_qs;
    QTest::newRow("hashire merosu 20 × 20 sheets")
        << u"hashire_merosu.sjis.txt"_qs << true << true << 20 << 20 << u"841.89 x 595.276"_qs
        << u"走れメロス\n太宰治\n"_qs;
}

void TestSheet::pdfOfManuscript() {
    QFETCH(QString, file);
    QFETCH(bool, vertical);
    QFETCH(bool, landscape);
    QFETCH(int, chars);
    QFETCH(int, lines);
    QFETCH(QString, size);
    QFETCH(QString, firstLines);
    const QString text = readManuscript(file);
    const ManuscriptLayout layout = layOutText(text, true, chars, lines, kKinsoku);
    const TextCount count = countText(text, true, chars, kKinsoku);
    const PageCount pages = pagesOf(count.manuscriptLines, lines);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    PdfOptions options;
    options.landscape = landscape;
    options.style.vertical = vertical;
    const Failure failure = writeManuscriptPdf(layout, options, pdf);
    QVERIFY2(!failure.failed(), qPrintable(failure.message));

    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")).toInt(), pages.pages + (pages.lines ? 1 : 0));
    QVERIFY2(pdfInfo(pdf, QStringLiteral("Page size")).startsWith(size),
             qPrintable(pdfInfo(pdf, QStringLiteral("Page size"))));

    // Every font embedded, as a subset.
    const QStringList fonts =
        run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString& font : fonts) {
        const QStringList columns = font.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY2(columns.size() >= 5, qPrintable(font));
        QVERIFY2(font.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+"))),
                 qPrintable(font));                                           // a subset
        QVERIFY2(columns.at(columns.size() - 5) == u"yes", qPrintable(font)); // emb
    }

    // The text comes out in reading order, with the true characters (not look-alike radicals).
    const QString extracted =
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-raw"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    QVERIFY2(extracted.startsWith(firstLines.left(1)), qPrintable(extracted.left(200)));
    // The first sheet's text is the first manuscript lines in order. Written horizontally each
    // manuscript line comes out as a line of its own; written vertically each character stands
    // upright on its own, and PDF readers give one character a line, still in reading order.
    const auto withoutSpaces = [](QString text) {
        return text.remove(QRegularExpression(QStringLiteral("[\\s\\x{3000}]")));
    };
    QString expected;
    const qint32 shown = std::min<qint32>(10, qint32(layout.lines.size()));
    for (qint32 line = 0; line < shown; ++line)
        expected += layout.textOf(line).toString() + QLatin1Char('\n');
    QVERIFY(withoutSpaces(expected).startsWith(withoutSpaces(firstLines)));
    QVERIFY2(withoutSpaces(extracted).startsWith(withoutSpaces(expected)),
             qPrintable(withoutSpaces(extracted).left(200)));
    if (!vertical) {
        // Empty manuscript lines leave nothing on paper to read.
        const auto nonEmptyLines = [&](const QString& text) {
            QStringList lines;
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                if (!withoutSpaces(line).isEmpty())
                    lines << withoutSpaces(line);
            }
            return lines;
        };
        const QStringList want = nonEmptyLines(expected);
        QCOMPARE(nonEmptyLines(extracted).mid(0, want.size()), want);
    }
}

void TestSheet::pdfOfNothingIsOneBlankSheet() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("empty.pdf"));
    QVERIFY(!writeManuscriptPdf(layOutText(QString(), true, 42, 34, kKinsoku), {}, pdf).failed());
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), u"1"_qs);
}

void TestSheet::pdfToUnwritablePlaceFails() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
    const Failure failure =
        writeManuscriptPdf(layOutText(u"あ"_qs, true, 42, 34, kKinsoku), {}, pdf);
    QCOMPARE(failure.kind, Failure::Kind::Unwritable);
    QVERIFY(!failure.message.isEmpty());
    QVERIFY(!QFile::exists(pdf));
}

void TestSheet::glyphCoverageFollowsEdits() {
    // The coverage kept from one version of a text to the next is the coverage of the new text
    // worked out alone: characters without a glyph (📖, a private-use character) added at the
    // end, in the middle and at the head, taken out again, met first elsewhere; another face.
    const QString book = u"📖"_qs, privateUse = QString(QChar(0xE000));
    const QString a = u"　羅生門の下で雨やみを待っていた。\n"_qs;
    const QString b = u"　広い門の下には、この男のほかに誰もいない。\n"_qs;
    const QList<std::pair<QString, QString>> versions{
        {a + b, kDefaultSheetFont},
        {a + b + u"本"_qs + book, kDefaultSheetFont},
        {a + b + u"本"_qs + book + privateUse, kDefaultSheetFont},
        {a + privateUse + b + u"本"_qs + book, kDefaultSheetFont}, // now first in the middle
        {book + a + privateUse + b, kDefaultSheetFont},            // and at the head
        {a + privateUse + b, kDefaultSheetFont},
        {a + b, kDefaultSheetFont},
        {a + b + book + book + u"\n\n"_qs + book, kDefaultSheetFont},
        {a + b + book, u"DejaVu Sans"_qs},
        {QString(), u"DejaVu Sans"_qs},
        {b + privateUse, u"DejaVu Sans"_qs},
    };
    GlyphCoverageTracker tracker;
    QStringList before;
    for (const auto& [text, face] : versions) {
        const ManuscriptLayout layout = layOutText(text, true, 20, 20, u"、。」");
        const GlyphCoverage alone = glyphCoverage(layout, face);
        const auto same = std::mismatch(before.cbegin(), before.cend(), layout.textLines.cbegin(),
                                        layout.textLines.cend());
        const qint32 sameLines = qint32(same.second - layout.textLines.cbegin());
        QCOMPARE(tracker.coverage(layout, face, sameLines), alone);
        before = layout.textLines;
    }
    // The cases above are the ones the notice shows: a character without a glyph.
    QCOMPARE(glyphCoverage(layOutText(book, true, 20, 20, {}), kDefaultSheetFont).missing,
             QStringList{book});
}

} // namespace fumikazo

QTEST_GUILESS_MAIN(fumikazo::TestSheet)
#include "tst_sheet.moc"
