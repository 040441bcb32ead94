// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// Helpers of the window tests: the window's controls found by their objectName, the few things
// of the window that only tests reach (CounterWindowTestAccess: its session, one tick of either
// timer, the clock it reads, its layout editor), a drop as the window system delivers it, opened
// URLs and dialogs answered, and the value of a key in a settings file's text.

#include "app/main/counterwindow.h"
#include "app/main/displaylabel.h"
#include "app/menu/popupmenu.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QAction;
class QSpinBox;
class QTimer;

namespace fumikazo {

class DisplayLabel;
class LayoutEditor;
class PopupMenu;

// Tests only: what the window keeps to itself. Its refresh and stopwatch ticks, called here,
// make "it follows" and "nothing changes" deterministic; the clock set here is the time of day
// the refresh, the stopwatch and the writing history read.
class CounterWindowTestAccess {
public:
    [[nodiscard]] static Session& session(CounterWindow& form) { return form.session_; }
    // One tick of Timer1: the refresh.
    static void refresh(CounterWindow& form) { form.refreshTick(); }
    // One tick of Timer2: the stopwatch.
    static void tickStopwatch(CounterWindow& form) { form.stopwatchTick(); }
    // The time of day on today's date.
    static void setClock(CounterWindow& form, std::function<QTime()> clock) {
        form.session_.setClock(
            [clock = std::move(clock)] { return QDateTime(QDate::currentDate(), clock()); });
    }
    // The date and time, for the writing history and today by the day.
    static void setDateClock(CounterWindow& form, std::function<QDateTime()> clock) {
        form.session_.setClock(std::move(clock));
    }
    [[nodiscard]] static LayoutEditor* layoutEditor(CounterWindow& form) {
        return form.layoutEditor_.get();
    }
};

namespace test {

// The base of the window test classes: each test function gets a fresh folder, which is also
// the current folder (the window writes log.csv there); the Japanese locale is pinned and the
// program's name set, as the program sets it.
class WindowTest : public QObject {
    Q_OBJECT
protected:
    // fmkz.ini in the test's folder.
    [[nodiscard]] QString ini() const { return file(QStringLiteral("fmkz.ini")); }
    [[nodiscard]] QString file(const QString& name) const { return dir_->filePath(name); }
    [[nodiscard]] QString folder() const { return dir_->path(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString oldCurrent_;
};

// The window's controls and menu, each found by its objectName.
struct WindowControls {
    DisplayLabel* pagesLabel;
    DisplayLabel* charsPerLineCaption;
    DisplayLabel* linesPerPageCaption;
    DisplayLabel* previousRunLabel;
    DisplayLabel* todayLabel;
    DisplayLabel* stopwatchHoursLabel;
    DisplayLabel* stopwatchMinutesLabel;
    DisplayLabel* stopwatchSecondsLabel;
    DisplayLabel* firstColonLabel;
    DisplayLabel* secondColonLabel;
    DisplayLabel* charactersLabel;
    DisplayLabel* totalLinesLabel;
    QSpinBox* charsPerLineBox;
    QSpinBox* linesPerPageBox;
    QTimer* refreshTimer;
    QTimer* stopwatchTimer;
    PopupMenu* popupMenu;
    QAction* stayOnTopItem;
    QAction* leaveOutRubyItem;
    QAction* writeLogItem;
    QAction* openFileItem;
    QAction* translucentItem;
    QAction* forgetFileItem;
};
[[nodiscard]] WindowControls ui(const CounterWindow& form);

// The sixteen controls the layout editor edits, in registration order.
[[nodiscard]] QList<QWidget*> editableControls(const CounterWindow& form);

[[nodiscard]] inline Session& sessionOf(CounterWindow& form) {
    return CounterWindowTestAccess::session(form);
}
// One refresh now, its boxes opened (as a tick of Timer1 does).
inline void refresh(CounterWindow& form) {
    CounterWindowTestAccess::refresh(form);
}

// Chooses the menu item `name` as the writer does (the command runs before this returns, its
// boxes answered by whoever watches them).
void choose(const CounterWindow& form, const QString& name);

// 100 text lines of 10 full-width characters: 全1,000字, 総100行, 2枚 32行 at 42 x 34.
[[nodiscard]] QByteArray hundredLines();

// Drops `urls` on the shown window at `pos` (window coordinates) the way the window system
// delivers a drop: a drag entering the window, then the drop. Returns whether it was accepted.
bool dropOn(CounterWindow& form, const QList<QUrl>& urls, QPoint pos = QPoint(200, 90),
            const QString& text = QString());

// The value of "key=" in the file's text (the first occurrence in `section`), without its line
// end; "<missing>" when there is none.
[[nodiscard]] QString iniValue(const QByteArray& ini, const QString& section, const QString& key);

// Opens of the desktop's URL handler, recorded instead of starting a browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    UrlRecorder();
    ~UrlRecorder() override;
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Runs `answer` on the first visible top-level widget of type T once it opens.
template <typename T> class DialogDriver : public QObject {
public:
    explicit DialogDriver(std::function<void(T*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<T*>(w);
                if (dialog && dialog->isVisible()) {
                    timer_.stop();
                    ++seen;
                    answer_(dialog);
                    return;
                }
            }
        });
        timer_.start();
    }
    int seen = 0;

private:
    std::function<void(T*)> answer_;
    QTimer timer_;
};

} // namespace test
} // namespace fumikazo
