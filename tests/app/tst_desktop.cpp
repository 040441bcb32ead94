// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The window on a real desktop: its designed colours under a dark desktop palette, the menu
// from the keyboard wherever the focus is, what a screen reader hears, the font dialog without
// effects, the kinsoku editor and its message fitting their texts, and the double click that
// opens the watched file in another application, never in this one.

#include "app/main/accessibility.h"
#include "app/main/classicpalette.h"
#include "app/main/counterwindow.h"
#include "app/main/errorbox.h"
#include "app/main/titlefit.h"
#include "app/menu/appearance.h"
#include "app/menu/keyboardmenu.h"
#include "app/menu/popupmenu.h"
#include "boxwatcher.h"
#include "desktop/editorchoice.h"
#include "files.h"
#include "windowtest.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace fumikazo;
using namespace fumikazo::test;

namespace {

// Looks a widget up by its object name anywhere below parent, since findChild searches recursively
// by default; a name that is not found gives null.
template <typename T> T* child(const QObject* parent, const char* name) {
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// Wraps one local path into the single-URL list that dropOn takes; the result tells whether the
// window took the drop.
bool dropOnForm(CounterWindow& form, const QString& path) {
    return dropOn(form, {QUrl::fromLocalFile(path)});
}

// The darkest and the lightest grey level of a widget as drawn.
std::pair<int, int> greyRange(QWidget* widget) {
    // grab() renders the widget as it is drawn now, so the range reflects the real colours;
    // starting at 255 and 0 means an empty image gives (255, 0), which fails both later checks.
    const QImage image = widget->grab().toImage();
    int darkest = 255, lightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // qGray weights red, green and blue into one level from 0 to 255, so black text lands
            // near 0 and a pale background lands high.
            const int grey = qGray(image.pixel(x, y));
            darkest = std::min(darkest, grey);
            lightest = std::max(lightest, grey);
        }
    return {darkest, lightest};
}

// A dark palette such as a desktop theme installs: light text on near-black window, base and
// button roles with a purple highlight, so any colour the window leaves to the palette comes out
// dark.
QPalette darkPalette() {
    QPalette dark;
    // Only the Active and Inactive groups are set; the Disabled group keeps QPalette's defaults.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        dark.setColor(group, QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(group, QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(group, QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
        dark.setColor(group, QPalette::Button, QColor(0x35, 0x35, 0x35));
        dark.setColor(group, QPalette::ButtonText, QColor(0xfa, 0xfa, 0xfa));
        dark.setColor(group, QPalette::Highlight, QColor(0x80, 0x40, 0xc0));
    }
    return dark;
}

} // namespace

// Each private slot is one QtTest case, and each _data slot feeds its namesake row by row; the
// window cases build a CounterWindow on the settings file ini() names.
class TestDesktop : public WindowTest {
    Q_OBJECT
private slots:

    void systemColoursAreTheClassicOnes_data();
    void systemColoursAreTheClassicOnes();
    void darkDesktopPaletteNeverReachesTheWindow();
    void menuKeyPlace_data();
    void menuKeyPlace();
    void menuKeysOpenTheMenuWhereverTheFocusIs_data();
    void menuKeysOpenTheMenuWhereverTheFocusIs();
    void screenReaderNamesAndOneStopwatch();
    void fontDialogOffersNoEffects();
    void kinsokuEditorFitsItsTexts_data();
    void kinsokuEditorFitsItsTexts();
    void doubleClickOpensTheNextApplication();
    void doubleClickWithoutAnotherApplicationSaysSo();
};

// Each row pairs a stored colour value with the colour the window must paint; the system-colour
// values must come out as fixed classic colours, whatever the desktop palette says.
void TestDesktop::systemColoursAreTheClassicOnes_data() {
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("clWindowText") << quint32(0xFF000008) << QColor(0, 0, 0);
    QTest::newRow("clBtnText") << quint32(0xFF000012) << QColor(0, 0, 0);
    QTest::newRow("clBtnFace") << quint32(0xFF00000F) << QColor(0xF0, 0xF0, 0xF0);
    QTest::newRow("clWindow") << quint32(0xFF000005) << QColor(0xFF, 0xFF, 0xFF);
    QTest::newRow("clHighlight") << quint32(0xFF00000D) << QColor(0x00, 0x78, 0xD7);
    QTest::newRow("clHighlightText") << quint32(0xFF00000E) << QColor(0xFF, 0xFF, 0xFF);
    QTest::newRow("clGrayText") << quint32(0xFF000011) << QColor(0x6D, 0x6D, 0x6D);
    // A plain RGB value keeps red in the low byte: 0x00D7FBEB gives red EB, green FB, blue D7, the
    // same pale green the client area is checked for below.
    QTest::newRow("an RGB value") << quint32(0x00D7FBEB) << QColor(0xEB, 0xFB, 0xD7);
}

void TestDesktop::systemColoursAreTheClassicOnes() {
    QFETCH(quint32, value);
    QFETCH(QColor, colour);
    // The dark palette is in place only around the colourOf call, so a match shows that the colour
    // does not follow the application palette.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(darkPalette());
    const QColor shown = colourOf(value, Qt::magenta);
    // Restored before the comparison, because a failing QCOMPARE returns from the function at once
    // and would otherwise leave the dark palette for the later cases.
    QApplication::setPalette(before);
    QCOMPARE(shown, colour);
}

void TestDesktop::darkDesktopPaletteNeverReachesTheWindow() {
    // The desktop's dark palette is in place before the window is made, as qt6ct or a GTK theme
    // puts it.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(darkPalette());
    writeBytes(file("a.txt"), "あいうえお\n");
    {
        // The window lives in this inner block, so it is destroyed before the application palette
        // is put back at the end.
        CounterWindow form(ini());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QColor black(0, 0, 0), face(0xF0, 0xF0, 0xF0);
        // Each of these labels must carry black window text of its own instead of the dark
        // palette's near-white.
        for (const char* name :
             {"Label1", "Label2", "Label3", "Label6", "Label7", "Label8", "Label9", "Label10"}) {
            auto* label = child<QLabel>(&form, name);
            QVERIFY(label);
            QCOMPARE(label->palette().color(QPalette::WindowText), black);
            // Drawn dark on the pale green: its darkest pixel is the text's.
            const auto [darkest, lightest] = greyRange(label);
            QVERIFY2(darkest < 90, name);
            QVERIFY2(lightest > 200, name);
        }
        // The client area's window colour is the pale green of the RGB row in
        // systemColoursAreTheClassicOnes_data.
        QCOMPARE(child<QWidget>(&form, "ClientArea")->palette().color(QPalette::Window),
                 QColor(0xEB, 0xFB, 0xD7));
        // SHOT_DIR=folder keeps a picture of the window as drawn, to be looked at.
        if (const QString shots = qEnvironmentVariable("SHOT_DIR"); !shots.isEmpty())
            form.grab().save(shots + QStringLiteral("/dark-palette.png"));
        // Both spin boxes must have the classic face in the Base and Button roles and black text,
        // not the dark palette's colours.
        for (const char* name : {"SpinEdit1", "SpinEdit2"}) {
            auto* spin = child<QSpinBox>(&form, name);
            QCOMPARE(spin->palette().color(QPalette::Base), face);
            QCOMPARE(spin->palette().color(QPalette::Button), face);
            QCOMPARE(spin->palette().color(QPalette::Text), black);
            const auto [darkest, lightest] = greyRange(spin);
            QVERIFY2(darkest < 90, name);
            QVERIFY2(lightest > 200, name);
        }
        // A label font chosen in the font dialog takes the window-text colour: black.
        DialogDriver<QFontDialog> accept([](QFontDialog* dialog) { dialog->accept(); });
        // N20 is expected to bring up a font dialog; the driver accepts it unchanged, and seen
        // confirms the dialog really came before Label12's colour is read.
        choose(form, QStringLiteral("N20"));
        QVERIFY(accept.seen);
        QCOMPARE(child<QLabel>(&form, "Label12")->palette().color(QPalette::WindowText), black);
    }
    QApplication::setPalette(before);
}

// The Menu key alone or with Shift, and Shift+F10 with or without the keypad flag, open the menu;
// plain F10, any Control combination, or another function key do not.
void TestDesktop::menuKeyPlace_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");
    QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier) << true;
    QTest::newRow("shift+menu key") << int(Qt::Key_Menu) << int(Qt::ShiftModifier) << true;
    QTest::newRow("shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
    QTest::newRow("shift+F10 on the keypad")
        << int(Qt::Key_F10) << int(Qt::ShiftModifier | Qt::KeypadModifier) << true;
    QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier) << false;
    QTest::newRow("ctrl+shift+F10")
        << int(Qt::Key_F10) << int(Qt::ShiftModifier | Qt::ControlModifier) << false;
    QTest::newRow("ctrl+menu key") << int(Qt::Key_Menu) << int(Qt::ControlModifier) << false;
    QTest::newRow("shift+F9") << int(Qt::Key_F9) << int(Qt::ShiftModifier) << false;
}

void TestDesktop::menuKeyPlace() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);
    QCOMPARE(isMenuKey(key, Qt::KeyboardModifiers(modifiers)), opens);
    // The frame spans x 100 to 462 and y 50 to 162 (100 + 363 - 1, 50 + 113 - 1); a point inside
    // it, edges included, is kept as the menu's place.
    const QRect frame(100, 50, 363, 113);
    QCOMPARE(keyboardMenuPlace(frame, QPoint(150, 80)), QPoint(150, 80));
    QCOMPARE(keyboardMenuPlace(frame, QPoint(462, 162)), QPoint(462, 162));
    // x 463 is one past the right edge, so the place falls back to the frame's top-left corner, as
    // it does for (10, 10) above and left of the frame.
    QCOMPARE(keyboardMenuPlace(frame, QPoint(463, 80)), QPoint(100, 50));
    QCOMPARE(keyboardMenuPlace(frame, QPoint(10, 10)), QPoint(100, 50));
}

void TestDesktop::menuKeysOpenTheMenuWhereverTheFocusIs_data() {
    QTest::addColumn<QString>("focus"); // the control with the focus; empty: the window
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("menu key in 縦")
        << QStringLiteral("SpinEdit1") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("shift+F10 in 縦")
        << QStringLiteral("SpinEdit1") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("shift+F10 in 横")
        << QStringLiteral("SpinEdit2") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("menu key, nothing focused")
        << QString() << int(Qt::Key_Menu) << int(Qt::NoModifier);
}

// Each row puts the focus on one control, or on none, and presses a menu key; the window's popup
// menu must open at its top-left corner, and no spin box edit menu may open with it.
void TestDesktop::menuKeysOpenTheMenuWhereverTheFocusIs() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    // With no focus name the key goes to the window itself.
    QWidget* target = &form;
    if (!focus.isEmpty()) {
        auto* spin = form.findChild<QSpinBox*>(focus);
        spin->setFocus();
        target = spin->findChild<QLineEdit*>(); // where the box's keys really go
    }
    // The window's own popup menu, found before the key press so its visibility can be polled
    // afterwards.
    auto* menu = form.findChild<PopupMenu*>();
    QVERIFY(menu);
    // The pointer away from the window: the menu opens at the window's top-left corner.
    QCursor::setPos(form.frameGeometry().bottomRight() + QPoint(300, 300));
    // The menu may open through the event loop after the key is handled, so QTRY_VERIFY polls for
    // it.
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(menu->isVisible());
    // (The style may set the menu's panel a pixel or two in from the point asked for.)
    QVERIFY2((menu->pos() - form.frameGeometry().topLeft()).manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2").arg(menu->pos().x()).arg(menu->pos().y())));
    // No other menu (the box's own edit menu) opened.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(w) && w != menu)
            QVERIFY(!w->isVisible());
    // Closed here so the popup is not left open when the window is destroyed at the end of the
    // case.
    menu->close();
}

// Checks what an accessibility client reads: each spin box named and labelled, and the stopwatch's
// labels read as a single text.
void TestDesktop::screenReaderNamesAndOneStopwatch() {
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Each entry names a spin box, the label that must be its buddy, and the accessible name the
    // box must report.
    const struct {
        const char* spin;
        const char* label;
        QString name;
    } boxes[] = {{"SpinEdit1", "Label2", kCharsPerLineName},
                 {"SpinEdit2", "Label3", kLinesPerPageName}};
    for (const auto& box : boxes) {
        auto* spin = child<QSpinBox>(&form, box.spin);
        auto* label = child<QLabel>(&form, box.label);
        // The buddy link is checked first; the Label relation below is the same link as the
        // accessibility layer reports it.
        QCOMPARE(label->buddy(), spin);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(spin);
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), box.name);
        // The box counts as labelled if any object among its Label relations is that label.
        bool labelled = false;
        for (const auto& [other, relation] : a->relations(QAccessible::Label))
            labelled = labelled || other->object() == label;
        QVERIFY2(labelled, box.spin);
    }
    // The constants themselves are pinned here, so a change to either text fails this check and
    // not only the name comparisons above.
    QCOMPARE(kCharsPerLineName, QStringLiteral("縦（一行の字数）"));
    QCOMPARE(kLinesPerPageName, QStringLiteral("横（一枚の行数）"));

    // The stopwatch: one text where its hours are; its other four labels are not heard.
    auto* client = child<QWidget>(&form, "ClientArea");
    // The accessible children of the client area are gathered by object name; the hidden stopwatch
    // labels must be absent and the others present.
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(client);
    QVERIFY(area);
    QStringList heard;
    for (int i = 0; i < area->childCount(); ++i)
        heard << area->child(i)->object()->objectName();
    for (const char* hidden : {"Label7", "Label8", "Label9", "Label10"})
        QVERIFY2(!heard.contains(QString::fromLatin1(hidden)), qPrintable(heard.join(u',')));
    for (const char* shown : {"Label1", "Label2", "Label6", "SpinEdit1", "SpinEdit2"})
        QVERIFY2(heard.contains(QString::fromLatin1(shown)), qPrintable(heard.join(u',')));
    // Label6 is the one a reader hears; its accessible name joins the hours with the texts of the
    // other stopwatch labels.
    auto* hours = child<QLabel>(&form, "Label6");
    QAccessibleInterface* stopwatch = QAccessible::queryAccessibleInterface(hours);
    QCOMPARE(stopwatch->text(QAccessible::Name), QStringLiteral("00:00:00"));
    // The stopwatch's interface is the very child the area lists at Label6's position.
    QCOMPARE(area->indexOfChild(stopwatch), int(heard.indexOf(QStringLiteral("Label6"))));
    // Setting Label7 to 12 and Label8 to 34 turns the name from 00:00:00 into 00:12:34, so the
    // name is built from the labels' current texts when it is read.
    child<QLabel>(&form, "Label7")->setText(QStringLiteral("12"));
    child<QLabel>(&form, "Label8")->setText(QStringLiteral("34"));
    QCOMPARE(stopwatch->text(QAccessible::Name), QStringLiteral("00:12:34"));
}

// Opens the font dialog through N5 and counts its visible check boxes; none may be shown.
void TestDesktop::fontDialogOffersNoEffects() {
    CounterWindow form(ini());
    form.show();
    // Starts at -1 so that, should the dialog never come, the comparison with 0 fails as well as
    // seen.
    int effects = -1;
    DialogDriver<QFontDialog> look([&](QFontDialog* dialog) {
        effects = 0;
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            if (box->isVisible())
                ++effects;
        // Rejected so that looking at the dialog changes no font.
        dialog->reject();
    });
    choose(form, QStringLiteral("N5"));
    QVERIFY(look.seen);
    QCOMPARE(effects, 0);
}

// Two lengths of kinsoku set; for each, the editor must fit its title and the confirming message
// must show the whole text.
void TestDesktop::kinsokuEditorFitsItsTexts_data() {
    QTest::addColumn<int>("length");
    QTest::newRow("73 characters") << 73;
    QTest::newRow("255 characters") << 255;
}

void TestDesktop::kinsokuEditorFitsItsTexts() {
    QFETCH(int, length);
    const QString marks = QStringLiteral("、。，．・：；？！゛゜´｀¨＾￣＿ヽヾゝゞ〃仝々〆〇ー―‐／"
                                         "＼～∥｜…‥‘’“”（）〔〕［］｛｝〈〉《》「」『』【】");
    // The marks are repeated until the set is at least length long, then cut to exactly length
    // characters.
    QString set;
    while (set.size() < length)
        set += marks;
    set.truncate(length);
    CounterWindow form(ini());
    form.show();
    int dialogWidth = 0, needed = 0;
    // The input dialog must be at least as wide as titleFitWidth says its title needs; then the
    // new set is entered and accepted.
    DialogDriver<QInputDialog> edit([&](QInputDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("禁則処理を行う文字列を編集"));
        dialogWidth = dialog->width();
        needed = titleFitWidth(dialog);
        dialog->setTextValue(set);
        dialog->accept();
    });
    bool whole = false;
    QString shown;
    // Captures the confirming message's label text and whether all of it fits, then closes the
    // box.
    DialogDriver<QMessageBox> box([&](QMessageBox* message) {
        auto* label = message->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        shown = label->text();
        // Every line of the text lies inside the label, and the label inside the box.
        whole = label->height() >= label->heightForWidth(label->width()) &&
                message->rect().contains(label->geometry());
        message->accept();
    });
    choose(form, QStringLiteral("N2"));
    QVERIFY(edit.seen);
    // The message comes only after the editor has closed, so its arrival is polled.
    QTRY_VERIFY(box.seen);
    QVERIFY2(dialogWidth >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(dialogWidth).arg(needed)));
    // The message gives the set, then on its own line the fixed confirmation text.
    QCOMPARE(shown, set + QStringLiteral("\nに変更しました。"));
    QVERIFY(whole);
}

namespace {

// A scratch desktop for the double click: an applications folder with this program's entry
// (and, when asked, an editor for text files), the editor a script that writes down its
// arguments, xdg-open a script that does the same, both first on PATH.
class ScratchDesktop {
public:
    // Makes the scratch folders, environment, scripts and desktop entries; withEditor adds a
    // second application for text/plain besides this program.
    explicit ScratchDesktop(const QString& folder, bool withEditor) : dir_(folder) {
        const QDir& dir = dir_;
        // set records each variable's name, whether it was set and its old value before changing
        // it, so the destructor can put it back; a null value unsets the variable.
        const auto set = [this](const char* name, const QString& value) {
            saved_.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, QFile::encodeName(value));
        };
        QDir().mkpath(dir.filePath(QStringLiteral("data/applications")));
        QDir().mkpath(dir.filePath(QStringLiteral("sys")));
        QDir().mkpath(dir.filePath(QStringLiteral("config")));
        // The system MIME database is linked in under sys, so a .txt file is still recognised as
        // text/plain once XDG_DATA_DIRS points only here.
        QFile::link(QStringLiteral("/usr/share/mime"), dir.filePath(QStringLiteral("sys/mime")));
        set("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")));
        set("XDG_DATA_DIRS", dir.filePath(QStringLiteral("sys")));
        set("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")));
        set("XDG_CONFIG_DIRS", dir.filePath(QStringLiteral("none")));
        set("PATH", dir.filePath(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin"));
        // The session variables are unset so the environment names no particular desktop.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION"})
            set(name, QString());
        // Each script writes each of its arguments on its own line into program.args in the
        // scratch folder, so a path with spaces still shows as one line.
        for (const QString& program : {QStringLiteral("xdg-open"), QStringLiteral("editor-x")}) {
            const QString path = dir.filePath(QStringLiteral("bin/") + program);
            QDir().mkpath(QFileInfo(path).absolutePath());
            writeBytes(path,
                       "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" +
                           QFile::encodeName(dir.filePath(program + QStringLiteral(".args"))) +
                           "'\n");
            // The permission flags include the execute bits, so the scripts can be run from PATH.
            QFile::setPermissions(path, QFileDevice::Permissions(0x7755));
        }
        // This program's own entry for text/plain, which mimeapps.list below makes the default.
        writeBytes(
            dir.filePath(QStringLiteral("data/applications/io.github.fumikazo.Fumikazo.desktop")),
            "[Desktop Entry]\nType=Application\nName=fumikazo\nExec=fumikazo %f\n"
            "MimeType=text/plain;\n");
        // The editor entry runs editor-x, which the bin folder first on PATH supplies.
        if (withEditor)
            writeBytes(dir.filePath(QStringLiteral("data/applications/org.example.Editor.desktop")),
                       "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor-x %f\n"
                       "MimeType=text/plain;\n");
        // The desktop chose this program for text files, by hand.
        writeBytes(dir.filePath(QStringLiteral("config/mimeapps.list")),
                   "[Default Applications]\ntext/plain=io.github.fumikazo.Fumikazo.desktop\n");
    }
    // Every recorded variable is put back: set to its old value if it had one, unset if it was not
    // set.
    ~ScratchDesktop() {
        for (const auto& [name, had, value] : saved_) {
            if (had)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    // Reads what the named script wrote; the tests take an empty string to mean the script did not
    // run.
    [[nodiscard]] QString arguments(const QString& program) const {
        return QString::fromUtf8(readBytes(dir_.filePath(program + QStringLiteral(".args"))));
    }

private:
    // The scratch folder holding the scripts, the desktop entries and the .args files.
    QDir dir_;
    // Name, was-set flag and old value of each changed variable; the names are string literals, so
    // the pointers stay valid.
    QList<std::tuple<const char*, bool, QByteArray>> saved_;
};

} // namespace

// With an editor besides this program, a double click on the background hands the watched file to
// that editor, never to xdg-open, and shows no box.
void TestDesktop::doubleClickOpensTheNextApplication() {
    const ScratchDesktop desktop(folder(), true);
    // The space and the non-ASCII characters check that the path reaches the editor as one
    // argument, intact.
    writeBytes(file("原稿 1.txt"), "本文\n");
    BoxWatcher boxes;
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(dropOnForm(form, file("原稿 1.txt")));
    QTest::mouseDClick(child<QWidget>(&form, "ClientArea"), Qt::LeftButton, {}, QPoint(200, 75));
    // Polled for up to 10000 ms because the editor runs as a separate process; the path followed
    // by a single newline means exactly one argument came.
    QTRY_COMPARE_WITH_TIMEOUT(desktop.arguments(QStringLiteral("editor-x")),
                              file("原稿 1.txt") + u'\n', 10000);
    QCOMPARE(desktop.arguments(QStringLiteral("xdg-open")), QString());
    QCOMPARE(boxes.boxes.size(), 0);
}

// With only this program registered for text/plain, the command ends in a box with the no-editor
// message and no icon, and xdg-open is not run.
void TestDesktop::doubleClickWithoutAnotherApplicationSaysSo() {
    const ScratchDesktop desktop(folder(), false);
    writeBytes(file("原稿.txt"), "本文\n");
    BoxWatcher boxes;
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(dropOnForm(form, file("原稿.txt")));
    // Chosen from the menu as N16; the box may come after the event loop runs, hence QTRY_COMPARE.
    choose(form, QStringLiteral("N16"));
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, messageBoxText(noEditorMessage(file("原稿.txt"))));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::NoIcon);
    QCOMPARE(desktop.arguments(QStringLiteral("xdg-open")), QString());
}

// QTEST_MAIN supplies main(), which creates the application and runs the private slots of
// TestDesktop.
QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
