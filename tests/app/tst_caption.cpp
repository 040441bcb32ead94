// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The caption and the placement: the stored geometry brought onto the screens, the frame never
// dragged too small, the caption double click switching the border, stacking and translucency.

#include "app/main/commandline.h"
#include "app/main/counterwindow.h"
#include "app/main/displaylabel.h"
#include "app/main/errorbox.h"
#include "app/main/windowplacement.h"
#include "app/menu/appearancecommands.h"
#include "app/menu/menudata.h"
#include "app/menu/popupmenu.h"
#include "boxwatcher.h"
#include "files.h"
#include "store/settings.h"
#include "windowtest.h"

#include <QAction>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QUrlQuery>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

#include <functional>
#include <memory>

using namespace fumikazo;
using namespace fumikazo::test;

// Qt Test runs each private slot as a test function, and each slot ending in _data feeds its rows
// to the slot of the same name without that suffix.
class TestCaption : public WindowTest {
    Q_OBJECT
private slots:

    void storedGeometryComesUpUsable_data();
    void storedGeometryComesUpUsable();
    void frameCannotBeDraggedSmallerThanUsable();
    void captionDoubleClickSwitchesTheBorder_data();
    void captionDoubleClickSwitchesTheBorder();
    void captionDoubleClickByMouseSwitchesBackAndForth();
    void stayOnTopAndTranslucencyToggle();
};

// Each row holds the text of a stored settings section and the frame expected after showing.
// Heights 0, -3 and 14 all expect the window's minimum height. A left edge of -200 is kept as
// stored, because 163 of the 363 pixels, and so part of the caption, stay on the screen.
void TestCaption::storedGeometryComesUpUsable_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QRect>("expected"); // an empty height: the window's minimum height
    QTest::newRow("height 0") << "top=20\nleft=30\nwidth=363\nheight=0" << QRect(30, 20, 363, 0);
    QTest::newRow("height -3") << "top=20\nleft=30\nwidth=363\nheight=-3" << QRect(30, 20, 363, 0);
    QTest::newRow("height 14") << "top=20\nleft=30\nwidth=363\nheight=14" << QRect(30, 20, 363, 0);
    QTest::newRow("as stored") << "top=20\nleft=30\nwidth=363\nheight=113"
                               << QRect(30, 20, 363, 113);
    QTest::newRow("partly off the left edge, caption reachable")
        << "top=20\nleft=-200\nwidth=363\nheight=113" << QRect(-200, 20, 363, 113);
}

void TestCaption::storedGeometryComesUpUsable() {
    QFETCH(QString, stored);
    QFETCH(QRect, expected);
    // The section is written before the window is built, so the constructor reads it from ini().
    writeBytes(ini(), ("[fmTLWH]\n" + stored + "\n").toUtf8());
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The caption, the frame and at least one line of the client area.
    const int usable = 2 * kFrameWidth + kNormalCaptionHeight + form.fontMetrics().height();
    QVERIFY(form.minimumHeight() >= usable);
    // The minimum height depends on the font metrics, so rows marked with height 0 get the real
    // value only here.
    if (expected.height() == 0)
        expected.setHeight(form.minimumHeight());
    QCOMPARE(form.frameGeometry(), expected);
    QVERIFY(form.clientArea()->height() >= form.fontMetrics().height());
}

// Resizing below the limits is clamped. A height of 14 rises to the frame, the normal caption and
// one text line, and a width of 10 rises to at least 100. A close button with x above 0 shows that
// the caption buttons are not pushed off the left edge.
void TestCaption::frameCannotBeDraggedSmallerThanUsable() {
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(363, 14);
    QVERIFY(form.height() >= 2 * kFrameWidth + kNormalCaptionHeight + form.fontMetrics().height());
    QVERIFY(form.captionBar()->isVisible());
    QVERIFY(form.captionBar()->height() > 0);
    form.resize(10, 113);
    QVERIFY(form.width() >= 100);
    QVERIFY(form.captionBar()->findChild<QWidget*>(QStringLiteral("CloseButton"))->x() > 0);
}

void TestCaption::captionDoubleClickSwitchesTheBorder_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("dy"); // the double click's y relative to the window's top
    QTest::addColumn<bool>("switches");

    // The band is measured from the window's top. So ch - 1 is the last row that switches and ch
    // is the first that does not. With height 113, dy 111 lies on the bottom frame edge.
    const int ch = kCaptionSwitchBand;
    QTest::newRow("on the tool caption") << 113 << 8 << true;
    QTest::newRow("on the top frame edge") << 113 << 1 << true;
    QTest::newRow("last pixel inside the band") << 113 << ch - 1 << true;
    QTest::newRow("first pixel below the band") << 113 << ch << false;
    QTest::newRow("on the bottom frame edge") << 113 << 111 << false;
    // A negative offset still switches because the comparison is signed. A point above the top
    // therefore counts as inside the band.
    QTest::newRow("above the window's top (signed)") << 113 << -5 << true;
}

void TestCaption::captionDoubleClickSwitchesTheBorder() {
    QFETCH(int, height);
    QFETCH(int, dy);
    QFETCH(bool, switches);
    // The section has no width, yet the frame is expected to be 363 wide.
    writeBytes(ini(),
               QStringLiteral("[fmTLWH]\ntop=40\nleft=30\nheight=%1\n").arg(height).toUtf8());
    CounterWindow form(ini());
    const QRect before = form.frameGeometry();
    QCOMPARE(before, QRect(30, 40, 363, height));
    // The double click is handled through shutUp with a screen point, without showing the window.
    // A hit in the band flips SizeToolWin to Sizeable. Either way the frame stays where it was and
    // the window is not maximized.
    form.shutUp(QPoint(before.left() + 50, before.top() + dy));
    QCOMPARE(form.borderStyle(), switches ? CounterWindow::BorderStyle::Sizeable
                                          : CounterWindow::BorderStyle::SizeToolWin);
    QCOMPARE(form.frameGeometry(), before);
    QVERIFY(!form.isMaximized());
}

void TestCaption::captionDoubleClickByMouseSwitchesBackAndForth() {
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect outer = form.frameGeometry();
    const QRect clientBefore = form.clientArea()->geometry();
    // The point (60, 6) is in caption bar coordinates, so it lands inside the caption.
    QTest::mouseDClick(form.captionBar(), Qt::LeftButton, {}, QPoint(60, 6));
    QCOMPARE(form.borderStyle(), CounterWindow::BorderStyle::Sizeable);
    QCOMPARE(form.frameGeometry(), outer);
    QVERIFY(!form.isMaximized());
    // The normal caption is taller: the client area shrinks by the difference.
    QCOMPARE(form.clientArea()->height(),
             clientBefore.height() - (kNormalCaptionHeight - kToolCaptionHeight));
    QVERIFY(form.captionBar()->findChild<QWidget*>(QStringLiteral("MinimizeButton"))->isVisible());
    QVERIFY(form.captionBar()->findChild<QWidget*>(QStringLiteral("MaximizeButton"))->isVisible());
    // Staying on top and accepting drops must survive the border switch.
    QVERIFY(form.staysOnTop());
    QVERIFY(form.acceptDrops());

    // A second double click returns to the tool style and gives back the exact client geometry
    // from before.
    QTest::mouseDClick(form.captionBar(), Qt::LeftButton, {}, QPoint(60, 6));
    QCOMPARE(form.borderStyle(), CounterWindow::BorderStyle::SizeToolWin);
    QCOMPARE(form.frameGeometry(), outer);
    QCOMPARE(form.clientArea()->geometry(), clientBefore);
    QVERIFY(!form.captionBar()->findChild<QWidget*>(QStringLiteral("MinimizeButton"))->isVisible());
    QVERIFY(form.captionBar()->findChild<QWidget*>(QStringLiteral("CloseButton"))->isVisible());
}

void TestCaption::stayOnTopAndTranslucencyToggle() {
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect outer = form.frameGeometry();
    QWindow* handle = form.windowHandle();
    // The window handle is compared after each toggle, so changing the flags or the opacity must
    // not re-create the native window.
    choose(form, QStringLiteral("N1"));
    QVERIFY(!ui(form).stayOnTopItem->isChecked());
    QVERIFY(!form.staysOnTop());
    QCOMPARE(form.windowHandle(), handle); // not re-created
    ui(form).stayOnTopItem->trigger();     // through the menu item
    QVERIFY(ui(form).stayOnTopItem->isChecked());
    QVERIFY(form.staysOnTop());
    choose(form, QStringLiteral("N17"));
    QVERIFY(ui(form).translucentItem->isChecked());
    // With translucency on, the opacity is 110 of 255, about 0.431. Turning it off restores full
    // opacity, 1.0.
    QCOMPARE(form.windowOpacity(), 110 / 255.0);
    ui(form).translucentItem->trigger();
    QVERIFY(!ui(form).translucentItem->isChecked());
    QCOMPARE(form.windowOpacity(), 1.0);
    QCOMPARE(form.frameGeometry(), outer);
    QCOMPARE(form.windowHandle(), handle);
}

// QTEST_MAIN builds the application object and runs every test slot. The moc include is needed
// because this Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(TestCaption)
#include "tst_caption.moc"
