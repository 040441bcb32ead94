// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The manuscript on manuscript paper: the window opened from the menu shows as many sheets as the
// count gives (a partial last page is a sheet), in the window's format and ruby rule; paging by
// keys, buttons and the page box; the end of the text marked; the sheets drawn vertically from
// the right or horizontally from the top; the file followed live with the sheet in view kept;
// the PDF written through the file dialog, and a failure shown in the error box.

#include "app/main/counterwindow.h"
#include "app/main/displaylabel.h"
#include "app/main/windowplacement.h"
#include "app/menu/menudata.h"
#include "app/preview/paperpreview.h"
#include "app/preview/sheetview.h"
#include "boxwatcher.h"
#include "files.h"
#include "papertools.h"
#include "windowtest.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QtTest>

using namespace fumikazo;
using namespace fumikazo::test;

namespace {

PaperPreview* previewOf(const CounterWindow& form) {
    return form.findChild<PaperPreview*>(QStringLiteral("PaperPreview"));
}

template <typename T> T* control(const PaperPreview* preview, const char* name) {
    return preview->findChild<T*>(QLatin1String(name));
}

// The sheets the count gives: whole pages, and one more for a partial last page.
int sheetsOfLabel(const QString& label1) {
    static const QRegularExpression figures(QStringLiteral("^(\\d+)枚 (\\d+)行$"));
    const QRegularExpressionMatch match = figures.match(label1);
    return match.hasMatch() ? match.captured(1).toInt() + (match.captured(2).toInt() > 0 ? 1 : 0)
                            : -1;
}

// `lines` text lines of ten full-width characters: one manuscript line each at 20 or more
// characters per line.
QByteArray paragraphs(int lines) {
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("走れメロス羅生門一二\n").toUtf8();
    return text;
}

// The share of dark pixels in a strip of the image.
double inkIn(const QImage& image, QRectF strip) {
    const QRect area(int(strip.x() * image.width()), int(strip.y() * image.height()),
                     int(strip.width() * image.width()), int(strip.height() * image.height()));
    qint64 dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 160)
                ++dark;
        }
    }
    return double(dark) / double(std::max(1, area.width() * area.height()));
}

// Types `name` into the file dialog's name field, as the writer does (selectFile() leaves the
// field alone once it has the focus).
void typeFileName(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(name);
}

} // namespace

class TestPaperPreview : public WindowTest {
    Q_OBJECT
private slots:
    void menuItemFollowsN16();
    void opensFromTheMenuWithTheCountsSheets_data();
    void opensFromTheMenuWithTheCountsSheets();
    void pagingByKeysButtonsAndPageBox();
    void endOfTextMarked();
    void verticalFromTheRightHorizontalFromTheTop();
    void followsTheFileAndKeepsTheSheet();
    void sheetInViewDrawnAgainOnlyWhenItChanges();
    void sheetDrawnAfterChangesAsDrawnAfresh();
    void followsFormatAndRuby();
    void lastSheetStaysInView_data();
    void lastSheetStaysInView();
    void opensBesideTheCounter();
    void previewAndHistoryFollowTheDesktopTheme();
    void pdfWrittenThroughTheDialog();
    void pdfFailureShownNeverSuccess();
    void charactersWithoutGlyphNamed_data();
    void charactersWithoutGlyphNamed();

private:
    // Watches `name` in `form`, counts it once and opens the manuscript-paper window from the menu.
    PaperPreview* openPreview(CounterWindow& form, const QString& name);
};

PaperPreview* TestPaperPreview::openPreview(CounterWindow& form, const QString& name) {
    sessionOf(form).watch(file(name));
    refresh(form);
    choose(form, QStringLiteral("NPaper"));
    return previewOf(form);
}

void TestPaperPreview::menuItemFollowsN16() {
    const QList<MenuItemData>& tree = popupMenuTree();
    for (qsizetype i = 0; i + 1 < tree.size(); ++i) {
        if (tree.at(i).name == u"N16") {
            QCOMPARE(tree.at(i + 1).caption, QStringLiteral("原稿用紙で見る…"));
            return;
        }
    }
    QFAIL("N16 not found");
}

void TestPaperPreview::opensFromTheMenuWithTheCountsSheets_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("chars");
    QTest::addColumn<int>("lines");
    QTest::newRow("100 lines at 42 x 34: 2枚 32行, three sheets")
        << "原稿.txt" << hundredLines() << 42 << 34;
    QTest::newRow("exactly two pages at 20 x 20: no partial sheet")
        << "二枚.txt" << paragraphs(40) << 20 << 20;
    QTest::newRow("hanging marks and half-width pairs at 20 x 20")
        << "約物.txt"
        << QStringLiteral("あいうえおかきくけこさしすせそたちつてと。\nabcdefghijklmnopqrstuvwxyz01"
                          "23456789ABCDEFGHIJ\n")
               .repeated(30)
               .toUtf8()
        << 20 << 20;
    QTest::newRow("an empty file: one blank sheet") << "空.txt" << QByteArray() << 42 << 34;
}

void TestPaperPreview::opensFromTheMenuWithTheCountsSheets() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, chars);
    QFETCH(int, lines);
    writeBytes(file(name), bytes);
    CounterWindow form(ini());
    ui(form).charsPerLineBox->setValue(chars);
    ui(form).linesPerPageBox->setValue(lines);
    sessionOf(form).watch(file(name));
    refresh(form);
    QVERIFY(previewOf(form) == nullptr); // nothing is laid out before it is asked for

    choose(form, QStringLiteral("NPaper"));
    PaperPreview* preview = previewOf(form);
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QVERIFY(preview->isWindow());
    QVERIFY(!preview->isModal());
    QCOMPARE(preview->windowTitle(), QStringLiteral("原稿用紙　") + name);
    const int sheets = std::max(sheetsOfLabel(ui(form).pagesLabel->text()), 1);
    QCOMPARE(preview->sheetCount(), sheets);
    QCOMPARE(preview->layout().count(), sessionOf(form).result().pages);
    QCOMPARE(control<QSpinBox>(preview, "pageBox")->maximum(), sheets);
    QCOMPARE(control<QLabel>(preview, "sheetsLabel")->text(),
             QStringLiteral("／全%1枚").arg(sheets));
    QVERIFY(control<QLabel>(preview, "countLabel")->text().endsWith(ui(form).pagesLabel->text()));

    // Chosen again: the same window, brought forward.
    choose(form, QStringLiteral("NPaper"));
    QCOMPARE(form.findChildren<PaperPreview*>().size(), 1);
}

void TestPaperPreview::pagingByKeysButtonsAndPageBox() {
    writeBytes(file("a.txt"), hundredLines()); // 2枚 32行: three sheets
    CounterWindow form(ini());
    PaperPreview* preview = openPreview(form, QStringLiteral("a.txt"));
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    auto* pageBox = control<QSpinBox>(preview, "pageBox");
    auto* next = control<QPushButton>(preview, "nextButton");
    auto* previous = control<QPushButton>(preview, "previousButton");
    auto* heading = control<QLabel>(preview, "headingLabel");
    QCOMPARE(preview->currentSheet(), 0);
    QCOMPARE(heading->text(), QStringLiteral("1枚目"));
    QVERIFY(!previous->isEnabled());

    QTest::keyClick(preview, Qt::Key_PageDown);
    QCOMPARE(preview->currentSheet(), 1);
    QCOMPARE(pageBox->value(), 2);
    QCOMPARE(heading->text(), QStringLiteral("2枚目"));
    // Written vertically, the next sheet lies to the left.
    QTest::keyClick(preview, Qt::Key_Left);
    QCOMPARE(preview->currentSheet(), 2);
    QVERIFY(!next->isEnabled());
    QTest::keyClick(preview, Qt::Key_PageDown); // no sheet after the last
    QCOMPARE(preview->currentSheet(), 2);
    QTest::keyClick(preview, Qt::Key_Home);
    QCOMPARE(preview->currentSheet(), 0);
    QTest::keyClick(preview, Qt::Key_End);
    QCOMPARE(preview->currentSheet(), 2);
    QTest::keyClick(preview, Qt::Key_PageUp);
    QCOMPARE(preview->currentSheet(), 1);

    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(preview->currentSheet(), 0);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(preview->currentSheet(), 1);

    // A jump to a sheet by its number.
    pageBox->setValue(3);
    QCOMPARE(preview->currentSheet(), 2);
    pageBox->setValue(1);
    QCOMPARE(preview->currentSheet(), 0);

    // Horizontally, the next sheet lies to the right.
    control<QCheckBox>(preview, "horizontalBox")->setChecked(true);
    QTest::keyClick(preview, Qt::Key_Right);
    QCOMPARE(preview->currentSheet(), 1);
    QTest::keyClick(preview, Qt::Key_Left);
    QCOMPARE(preview->currentSheet(), 0);

    // Zoom: the sheet grows and shrinks with the zoom box and the keys.
    auto* view = preview->findChild<SheetView*>();
    const QSize whole = view->size();
    QTest::keyClick(preview, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(control<QSpinBox>(preview, "zoomBox")->value(), 125);
    QVERIFY(view->width() > whole.width());
    QTest::keyClick(preview, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(view->size(), whole);
}

void TestPaperPreview::endOfTextMarked() {
    writeBytes(file("a.txt"), hundredLines()); // 2枚 32行
    CounterWindow form(ini());
    PaperPreview* preview = openPreview(form, QStringLiteral("a.txt"));
    QCOMPARE(sheetHeading(preview->layout(), 1), QStringLiteral("2枚目"));
    QCOMPARE(sheetHeading(preview->layout(), 2), QStringLiteral("3枚目　本文の終わり：32行目"));
    preview->showSheet(2);
    QCOMPARE(control<QLabel>(preview, "headingLabel")->text(),
             QStringLiteral("3枚目　本文の終わり：32行目"));

    // The mark is drawn on the last sheet only, in its own blue.
    const auto blue = [](const QImage& image) {
        qint64 count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.blue() > 150 && c.red() < 90 && c.green() < 140)
                    ++count;
            }
        }
        return count;
    };
    auto* view = preview->findChild<SheetView*>();
    QVERIFY(blue(view->image()) > 0);
    preview->showSheet(1);
    QCOMPARE(blue(view->image()), 0);
}

void TestPaperPreview::verticalFromTheRightHorizontalFromTheTop() {
    if (const QString missing = paperToolsMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    // Two short lines: vertically they stand at the right of the sheet, horizontally at the top.
    writeBytes(file("a.txt"),
               QStringLiteral("一二三四五六七八九十\n一二三四五六七八九十\n").toUtf8());
    CounterWindow form(ini());
    PaperPreview* preview = openPreview(form, QStringLiteral("a.txt"));
    control<QCheckBox>(preview, "gridBox")->setChecked(false); // ink of the characters only
    auto* view = preview->findChild<SheetView*>();
    QImage image = view->image();
    QVERIFY(image.width() > image.height()); // landscape paper
    QVERIFY(inkIn(image, {0.75, 0, 0.25, 1}) > 0.0005);
    QCOMPARE(inkIn(image, {0, 0, 0.5, 0.85}), 0.0);

    control<QCheckBox>(preview, "horizontalBox")->setChecked(true);
    image = view->image();
    QVERIFY(image.height() > image.width()); // portrait paper
    QVERIFY(inkIn(image, {0, 0, 1, 0.2}) > 0.0005);
    QCOMPARE(inkIn(image, {0, 0.3, 1, 0.55}), 0.0);
    QCOMPARE(preview->sheetCount(), 1);
}

void TestPaperPreview::followsTheFileAndKeepsTheSheet() {
    writeBytes(file("a.txt"), hundredLines()); // 2枚 32行
    CounterWindow form(ini());
    PaperPreview* preview = openPreview(form, QStringLiteral("a.txt"));
    preview->showSheet(1);

    // The writer adds two pages' worth of lines: the sheets grow, the sheet in view stays.
    writeBytes(file("a.txt"), hundredLines() + paragraphs(68));
    refresh(form);
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("4枚 32行"));
    QCOMPARE(preview->sheetCount(), 5);
    QCOMPARE(preview->currentSheet(), 1);
    QCOMPARE(control<QSpinBox>(preview, "pageBox")->maximum(), 5);
    QCOMPARE(control<QLabel>(preview, "headingLabel")->text(), QStringLiteral("2枚目"));

    // A change within the sheet in view shows at the next count.
    QByteArray edited = hundredLines() + paragraphs(68);
    edited.replace(QStringLiteral("あいうえお").toUtf8(), QStringLiteral("アイウエオ").toUtf8());
    writeBytes(file("a.txt"), edited);
    refresh(form);
    QCOMPARE(preview->layout().textLines.at(40), QStringLiteral("アイウエオかきくけこ"));
    QCOMPARE(preview->currentSheet(), 1);

    // The text shrinks below the sheet in view: the last sheet is shown.
    writeBytes(file("a.txt"), QStringLiteral("一行\n").toUtf8());
    refresh(form);
    QCOMPARE(preview->sheetCount(), 1);
    QCOMPARE(preview->currentSheet(), 0);

    // Another file is watched: the title follows.
    writeBytes(file("b.txt"), hundredLines());
    sessionOf(form).watch(file("b.txt"));
    refresh(form);
    QCOMPARE(preview->windowTitle(), QStringLiteral("原稿用紙　b.txt"));
    QCOMPARE(preview->sheetCount(), 3);

    // Closed, it is gone, and the count goes on without it.
    preview->close();
    QTRY_VERIFY(previewOf(form) == nullptr);
    refresh(form);
}

void TestPaperPreview::sheetInViewDrawnAgainOnlyWhenItChanges() {
    // The writer saves at the end of the text while reading the first sheet: that sheet is not
    // drawn again; a change on it is; on the last sheet every save at the end shows. The notice
    // of characters without a glyph follows the text all the same.
    writeBytes(file("a.txt"), hundredLines()); // 2枚 32行
    CounterWindow form(ini());
    PaperPreview* preview = openPreview(form, QStringLiteral("a.txt"));
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    auto* view = preview->findChild<SheetView*>(QStringLiteral("sheetView"));
    const auto drawnSoFar = [view] {
        (void)view->image(); // draws what is due, as a paint does
        return view->drawings();
    };
    const qint64 first = drawnSoFar();
    QVERIFY(first > 0);

    QByteArray text = hundredLines() + paragraphs(40);
    for (const QString& typed : {u"本を"_qs, u"読む。"_qs, u"\n"_qs}) {
        text += typed.toUtf8();
        writeBytes(file("a.txt"), text);
        refresh(form);
        QCOMPARE(drawnSoFar(), first);
    }
    QCOMPARE(preview->sheetCount(), 5);
    QCOMPARE(preview->currentSheet(), 0);

    // The first line edited: the sheet in view is drawn again.
    text.prepend(QStringLiteral("一").toUtf8());
    writeBytes(file("a.txt"), text);
    refresh(form);
    QCOMPARE(drawnSoFar(), first + 1);

    preview->showSheet(preview->sheetCount() - 1);
    const qint64 onLast = drawnSoFar();
    QCOMPARE(onLast, first + 2);
    text += QStringLiteral("続き").toUtf8();
    writeBytes(file("a.txt"), text);
    refresh(form);
    QCOMPARE(drawnSoFar(), onLast + 1);
    QCOMPARE(control<QLabel>(preview, "headingLabel")->text(),
             sheetHeading(preview->layout(), preview->currentSheet()));

    auto* notice = control<QLabel>(preview, "glyphNoticeLabel");
    writeBytes(file("a.txt"), text + QStringLiteral("📖").toUtf8());
    refresh(form);
    QVERIFY2(notice->isVisible() && notice->text().contains(u"📖"_qs), qPrintable(notice->text()));
    writeBytes(file("a.txt"), text);
    refresh(form);
    QVERIFY(!notice->isVisible());
}

void TestPaperPreview::sheetDrawnAfterChangesAsDrawnAfresh() {
    // What one drawing keeps for the next (the paper with its grid, the text's shapes, the lines
    // that did not change) never shows through: after changes of the direction, the grid, the
    // size and the text, on the first sheet and at the end of the text, each sheet looks as a
    // preview opened afresh draws it.
    writeBytes(file("a.txt"), hundredLines());
    CounterWindow form(ini());
    PaperPreview* preview = openPreview(form, QStringLiteral("a.txt"));
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    auto* view = preview->findChild<SheetView*>(QStringLiteral("sheetView"));
    const QImage first = view->image();
    control<QCheckBox>(preview, "horizontalBox")->setChecked(true);
    QVERIFY(view->image() != first);
    control<QSpinBox>(preview, "zoomBox")->setValue(150);
    (void)view->image();
    control<QSpinBox>(preview, "zoomBox")->setValue(100);
    (void)view->image();
    control<QCheckBox>(preview, "gridBox")->setChecked(false);
    (void)view->image();
    control<QCheckBox>(preview, "gridBox")->setChecked(true);
    (void)view->image();
    control<QCheckBox>(preview, "gridBox")->setChecked(false);
    (void)view->image();
    // A line in the middle of the first sheet changed.
    QList<QByteArray> lines = hundredLines().split('\n');
    lines[10] = QStringLiteral("アイウエオ。").toUtf8();
    QByteArray text = lines.join('\n');
    writeBytes(file("a.txt"), text);
    refresh(form);
    const QImage firstSheet = view->image();
    // Typed at the end while the last sheet is in view: the mark of the end moves on.
    preview->showSheet(preview->sheetCount() - 1);
    (void)view->image();
    text += QStringLiteral("走れ").toUtf8();
    writeBytes(file("a.txt"), text);
    refresh(form);
    const QImage lastSheet = view->image();
    preview->close();
    QTRY_VERIFY(previewOf(form) == nullptr);

    PaperPreview* fresh = openPreview(form, QStringLiteral("a.txt"));
    control<QCheckBox>(fresh, "horizontalBox")->setChecked(true);
    control<QCheckBox>(fresh, "gridBox")->setChecked(false);
    fresh->show();
    QVERIFY(QTest::qWaitForWindowExposed(fresh));
    auto* freshView = fresh->findChild<SheetView*>(QStringLiteral("sheetView"));
    QImage drawn = freshView->image();
    QCOMPARE(drawn.size(), firstSheet.size());
    QVERIFY(drawn == firstSheet);
    fresh->showSheet(fresh->sheetCount() - 1);
    drawn = freshView->image();
    QVERIFY(drawn == lastSheet);
}

void TestPaperPreview::followsFormatAndRuby() {
    // 100 lines with ruby: each line is 10 characters with ruby left out, 16 with it kept.
    QByteArray text;
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("｜走れ《はしれ》メロス羅生門一二\n").toUtf8();
    writeBytes(file("a.txt"), text);
    CounterWindow form(ini());
    ui(form).charsPerLineBox->setValue(20);
    ui(form).linesPerPageBox->setValue(20);
    PaperPreview* preview = openPreview(form, QStringLiteral("a.txt"));
    QCOMPARE(preview->sheetCount(), 5);
    QCOMPARE(preview->layout().textLines.at(0), QStringLiteral("走れメロス羅生門一二"));
    preview->showSheet(3); // text lines 60 to 79

    // 10 characters a line: each text line takes two manuscript lines; 200 lines in 20s.
    ui(form).charsPerLineBox->setValue(5);
    refresh(form);
    QCOMPARE(preview->sheetCount(), sheetsOfLabel(ui(form).pagesLabel->text()));
    QCOMPARE(preview->sheetCount(), 10);
    QCOMPARE(preview->currentSheet(), 6); // text line 60 starts sheet 7
    QVERIFY(control<QLabel>(preview, "countLabel")->text().startsWith(QStringLiteral("5字×20行")));

    // Ruby kept: the same text lines, now 16 characters each.
    ui(form).leaveOutRubyItem->trigger();
    refresh(form);
    QCOMPARE(preview->layout().textLines.at(0), QStringLiteral("｜走れ《はしれ》メロス羅生門一二"));
    QCOMPARE(preview->sheetCount(), sheetsOfLabel(ui(form).pagesLabel->text()));
    QCOMPARE(preview->sheetCount(), 20);
    QCOMPARE(preview->currentSheet(), 12); // text line 60 starts line 240: sheet 13
}

void TestPaperPreview::lastSheetStaysInView_data() {
    // The writer views a sheet of 100 lines (three sheets), then a save changes the text.
    QTest::addColumn<int>("viewed"); // -1: the last
    QTest::addColumn<int>("lines");  // after the save
    QTest::addColumn<int>("shown");
    QTest::newRow("at the end, sheets added") << -1 << 140 << 4;
    QTest::newRow("at the end, a sheet taken away") << -1 << 60 << 1;
    QTest::newRow("at the end, still the same sheets") << -1 << 101 << 2;
    QTest::newRow("before the end, the sheet in view kept") << 1 << 140 << 1;
}

void TestPaperPreview::lastSheetStaysInView() {
    QFETCH(int, viewed);
    QFETCH(int, lines);
    QFETCH(int, shown);
    writeBytes(file("a.txt"), paragraphs(100));
    CounterWindow form(ini());
    PaperPreview* preview = openPreview(form, QStringLiteral("a.txt"));
    QCOMPARE(preview->sheetCount(), 3);
    preview->showSheet(viewed < 0 ? preview->sheetCount() - 1 : viewed);
    writeBytes(file("a.txt"), paragraphs(lines));
    refresh(form);
    QCOMPARE(preview->currentSheet(), shown);
    QCOMPARE(control<QSpinBox>(preview, "pageBox")->value(), shown + 1);
}

void TestPaperPreview::opensBesideTheCounter() {
    // The counter in the screen's corner: the preview opens where the counter covers none of
    // it, on the screen, and it can be made 800 pixels wide.
    writeBytes(file("a.txt"), hundredLines());
    CounterWindow form(ini());
    form.move(0, 0);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PaperPreview* preview = openPreview(form, QStringLiteral("a.txt"));
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QVERIFY2(!preview->frameGeometry().intersects(form.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3×%4")
                            .arg(preview->x())
                            .arg(preview->y())
                            .arg(preview->width())
                            .arg(preview->height())));
    QVERIFY2(preview->minimumSizeHint().width() <= 800,
             qPrintable(QString::number(preview->minimumSizeHint().width())));
    QVERIFY(preview->screen()->availableGeometry().contains(preview->frameGeometry()));
    // The history window too, on a screen as small as 1,024 × 768 with the counter below its top.
    ui(form).popupMenu->item(QStringLiteral("NHistory"))->trigger();
    auto* history = form.findChild<QWidget*>(QStringLiteral("HistoryWindow"));
    QVERIFY(history);
    QVERIFY(QTest::qWaitForWindowExposed(history));
    QVERIFY(!history->frameGeometry().intersects(form.frameGeometry()));
    // Beside a counter in the middle of the top of a small screen there is room below it.
    const QRect counter(261, 150, 398, 140);
    const QSize frame(16, 44);
    const QRect placed = placeBeside(counter, history->size() + frame,
                                     history->minimumSizeHint() + frame, QRect(0, 0, 1024, 768));
    QVERIFY2(!placed.intersects(counter), qPrintable(QStringLiteral("%1,%2 %3×%4")
                                                         .arg(placed.x())
                                                         .arg(placed.y())
                                                         .arg(placed.width())
                                                         .arg(placed.height())));
    history->close();
}

void TestPaperPreview::previewAndHistoryFollowTheDesktopTheme() {
    // Under a dark desktop theme the counter keeps its designed colours; the preview and the
    // history window are ordinary windows and both take the theme's.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
    dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x1c));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    QApplication::setPalette(dark);
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    {
        writeBytes(file("a.txt"), hundredLines());
        CounterWindow form(ini());
        PaperPreview* preview = openPreview(form, QStringLiteral("a.txt"));
        ui(form).popupMenu->item(QStringLiteral("NHistory"))->trigger();
        auto* history = form.findChild<QWidget*>(QStringLiteral("HistoryWindow"));
        QVERIFY(history);
        for (QWidget* window : {static_cast<QWidget*>(preview), history}) {
            QCOMPARE(window->palette().color(QPalette::Window), dark.color(QPalette::Window));
            QCOMPARE(window->palette().color(QPalette::Base), dark.color(QPalette::Base));
        }
        QVERIFY(form.palette().color(QPalette::Window) != dark.color(QPalette::Window));
        history->close();
    }
}

void TestPaperPreview::pdfWrittenThroughTheDialog() {
    if (const QString missing = paperToolsMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    writeBytes(file("原稿.txt"), hundredLines()); // three sheets
    CounterWindow form(ini());
    PaperPreview* preview = openPreview(form, QStringLiteral("原稿.txt"));
    auto* button = control<QPushButton>(preview, "pdfButton");
    QCOMPARE(button->text(), QStringLiteral("PDFに書き出す…"));

    // The dialog suggests the manuscript's name; a name without ".pdf" gets it.
    QString suggested;
    DialogDriver<QFileDialog> driver([&](QFileDialog* dialog) {
        suggested = dialog->selectedFiles().value(0);
        typeFileName(dialog, file("提出"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    BoxWatcher boxes;
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(driver.seen, 1);
    QCOMPARE(suggested, file("原稿.pdf"));
    QVERIFY(boxes.boxes.isEmpty());
    const QString pdf = file("提出.pdf");
    QVERIFY(QFile::exists(pdf));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(60000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("841.89 x 595.276 pts (A4)")), qPrintable(out));
    QVERIFY(control<QStatusBar>(preview, "statusBar")
                ->currentMessage()
                .contains(QStringLiteral("3ページ")));

    // Written horizontally: portrait paper.
    control<QCheckBox>(preview, "horizontalBox")->setChecked(true);
    const Failure failure = preview->writePdf(file("横.pdf"));
    QVERIFY2(!failure.failed(), qPrintable(failure.message));
    info.start(QStringLiteral("pdfinfo"), {file("横.pdf")});
    QVERIFY(info.waitForFinished(60000));
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                .contains(QStringLiteral("595.276 x 841.89 pts (A4)")));
}

void TestPaperPreview::pdfFailureShownNeverSuccess() {
    writeBytes(file("a.txt"), hundredLines());
    CounterWindow form(ini());
    PaperPreview* preview = openPreview(form, QStringLiteral("a.txt"));
    // A folder stands where the PDF would go.
    QVERIFY(QDir(folder()).mkdir(QStringLiteral("out.pdf")));
    DialogDriver<QFileDialog> driver([&](QFileDialog* dialog) {
        // The widget dialog would refuse a folder's name; the writer's name reaches the writer
        // through the dialog's answer as it is.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        typeFileName(dialog, file("out.pdf"));
        QMetaObject::invokeMethod(dialog, "done", Q_ARG(int, QDialog::Accepted));
    });
    BoxWatcher boxes;
    QTest::mouseClick(control<QPushButton>(preview, "pdfButton"), Qt::LeftButton);
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.at(0).icon, QMessageBox::Critical);
    QVERIFY2(boxes.boxes.at(0).text.startsWith(QStringLiteral("ファイル ") + file("out.pdf") +
                                               QStringLiteral(" に書き出せません。")),
             qPrintable(boxes.boxes.at(0).text));
    QVERIFY(control<QStatusBar>(preview, "statusBar")->currentMessage().isEmpty());
    QVERIFY(QFileInfo(file("out.pdf")).isDir());
}

void TestPaperPreview::charactersWithoutGlyphNamed_data() {
    // `named`: what the notice over the sheet names (empty: no notice).
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("every character has a glyph") << u"羅生門\n"_qs << QString();
    QTest::newRow("a character no font has, twice") << u"本📖を読む📖。\n"_qs << u"📖"_qs;
}

void TestPaperPreview::charactersWithoutGlyphNamed() {
    QFETCH(QString, text);
    QFETCH(QString, named);
    writeBytes(file("a.txt"), text.toUtf8());
    CounterWindow form(ini());
    PaperPreview* preview = openPreview(form, QStringLiteral("a.txt"));
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    auto* notice = control<QLabel>(preview, "glyphNoticeLabel");
    QVERIFY(notice);
    QCOMPARE(notice->isVisible(), !named.isEmpty());
    if (!named.isEmpty()) {
        QVERIFY2(notice->text().contains(named), qPrintable(notice->text()));
        QCOMPARE(notice->text().count(named), 1);
    }
}

QTEST_MAIN(TestPaperPreview)
#include "tst_paperpreview.moc"
