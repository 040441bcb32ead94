// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Helpers of the window tests.

#include "windowtest.h"

#include "app/main/displaylabel.h"
#include "app/menu/menudata.h"
#include "app/menu/popupmenu.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSpinBox>
#include <QTest>
#include <QWindow>

namespace fumikazo::test {

// Runs once for the whole test case: the window formats dates in Japanese, and the application
// name is the program's title.
void WindowTest::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QCoreApplication::setApplicationName(kApplicationTitle);
}

// Each test gets a fresh temporary folder as its current directory, so logs and files from one
// test never reach the next.
void WindowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    oldCurrent_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path())); // log.csv goes to the current directory
}

// The old current directory is restored first, then the folder is removed. The process never sits
// in a deleted folder.
void WindowTest::cleanup() {
    QDir::setCurrent(oldCurrent_);
    dir_.reset();
}

// Controls are found by their object names. The values are positional, so this list must follow
// the order of WindowControls. The timers must be direct children of the window.
WindowControls ui(const CounterWindow& form) {
    const auto label = [&form](const char* name) {
        return form.findChild<DisplayLabel*>(QLatin1String(name));
    };
    const auto spin = [&form](const char* name) {
        return form.findChild<QSpinBox*>(QLatin1String(name));
    };
    const auto timer = [&form](const char* name) {
        return form.findChild<QTimer*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    };
    auto* menu = form.findChild<PopupMenu*>(QStringLiteral("PopupMenu1"));
    const auto item = [menu](const char* name) { return menu->item(QLatin1String(name)); };
    return {label("Label1"),
            label("Label2"),
            label("Label3"),
            label("Label4"),
            label("Label5"),
            label("Label6"),
            label("Label7"),
            label("Label8"),
            label("Label9"),
            label("Label10"),
            label("Label11"),
            label("Label12"),
            spin("SpinEdit1"),
            spin("SpinEdit2"),
            timer("Timer1"),
            timer("Timer2"),
            menu,
            item("N1"),
            item("N12"),
            item("N13"),
            item("N16"),
            item("N17"),
            item("N34")};
}

// Label13 and Label14 are not part of WindowControls, so they are looked up here by name.
QList<QWidget*> editableControls(const CounterWindow& form) {
    const WindowControls c = ui(form);
    auto* label13 = form.findChild<QWidget*>(QStringLiteral("Label13"));
    auto* label14 = form.findChild<QWidget*>(QStringLiteral("Label14"));
    return {c.pagesLabel,
            c.charsPerLineCaption,
            c.linesPerPageCaption,
            c.previousRunLabel,
            c.todayLabel,
            c.stopwatchHoursLabel,
            c.stopwatchMinutesLabel,
            c.stopwatchSecondsLabel,
            c.firstColonLabel,
            c.secondColonLabel,
            c.charactersLabel,
            c.totalLinesLabel,
            label13,
            label14,
            c.charsPerLineBox,
            c.linesPerPageBox};
}

// Triggers the menu's action directly, as if the user had chosen it, without opening the menu.
void choose(const CounterWindow& form, const QString& name) {
    ui(form).popupMenu->item(name)->trigger();
}

// 100 lines of ten kana each, encoded as UTF-8 with LF line ends.
QByteArray hundredLines() {
    QByteArray text;
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("あいうえおかきくけこ\n").toUtf8();
    return text;
}

// Empty URLs or a null text leave that part out of the mime data. The drop is sent only when the
// drag-enter was accepted, and the result is whether the drop was accepted.
bool dropOn(CounterWindow& form, const QList<QUrl>& urls, QPoint pos, const QString& text) {
    QMimeData mime;
    if (!urls.isEmpty())
        mime.setUrls(urls);
    if (!text.isNull())
        mime.setText(text);
    QWindow* window = form.windowHandle();
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

// A minimal INI reader. CR is removed so CR LF files match, each section header switches
// inSection, and the first "key=" line in the section gives the rest of the line. For example
// "[A]\r\nk=v" gives "v" for A and k.
QString iniValue(const QByteArray& ini, const QString& section, const QString& key) {
    const QStringList lines = QString::fromUtf8(ini).split(u'\n');
    bool inSection = false;
    for (QString line : lines) {
        line.remove(u'\r');
        if (line.startsWith(u'['))
            inSection = line == u'[' + section + u']';
        else if (inSection && line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    // "<missing>" tells an absent key apart from one whose value is empty.
    return QStringLiteral("<missing>");
}

// http and https URLs go to this object's open slot instead of the desktop, so tests can follow
// links without opening a browser.
UrlRecorder::UrlRecorder() {
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
}

// The handlers are removed again, so later URLs are not sent to a destroyed object.
UrlRecorder::~UrlRecorder() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

} // namespace fumikazo::test
