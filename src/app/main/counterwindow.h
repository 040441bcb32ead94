// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The program's window (objectName "Form1"). CounterWindow creates, owns and connects its parts and
// keeps the start-up and shutdown order: the frameless window with its own caption
// (FramelessWindow), the controls as created (CounterControls), the binding of the settings keys to
// them (SettingsBinding), the popup menu (PopupMenu) and its commands (MenuCommands,
// AppearanceCommands). It runs the live display from its two 100 ms timers, takes file drops, and
// handles the commands on the watched file and the window's stacking and translucency. Handlers
// catch their own failures and show them in the error box; nothing throws across the event loop.
// Its controls are found by their objectName.

#include "app/layout/layouteditor.h"
#include "app/main/countercontrols.h"
#include "app/main/errorbox.h"
#include "app/main/framelesswindow.h"
#include "app/menu/appearance.h"
#include "app/menu/commandwindow.h"
#include "history/historyrecorder.h"
#include "session/session.h"
#include "store/chaptersettings.h"
#include "store/contestprofiles.h"
#include "store/location.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTime>
#include <QUrl>

#include <functional>
#include <memory>

class QAction;

namespace fumikazo {

class AppearanceCommands;
class ChapterListWindow;
class HistoryWindow;
class MenuCommands;
class PaperPreview;
class PopupMenu;

inline const QString kWindowCaption = QStringLiteral("ふみかぞえ。");
inline const QString kWindowHint = QStringLiteral(
    "フォーム上の何もないところをダブルクリックで、読み込み中ファイルを起動できます。");
inline constexpr double kTranslucentOpacity = 110 / 255.0;
// The range label's tooltip while the settings are those of a contest profile: %1 its name.
inline const QString kContestToolTip = QStringLiteral("応募先：%1");
inline const QString kContestSaveTitle = QStringLiteral("応募先を保存");
inline const QString kContestSavePrompt =
    QStringLiteral("いまの書式・目標枚数・記法・締切を保存する応募先の名前");
inline const QString kContestDeleteTitle = QStringLiteral("応募先を削除");
inline const QString kContestDeletePrompt = QStringLiteral("削除する応募先");

class CounterWindow : public FramelessWindow, private CounterControls, private CommandWindow {
    Q_OBJECT
public:
    // `settingsFile` is the settings file's full path, with log.csv in the current directory as a
    // portable program keeps them; empty means where the running program keeps them.
    explicit CounterWindow(const QString& settingsFile = QString(), QWidget* parent = nullptr);
    // Settings and log where `location` says.
    explicit CounterWindow(const StoreLocation& location, QWidget* parent = nullptr);
    // Runs the shutdown (stops the timers, counts once more, saves the settings, appends the log
    // record) unless closing the window already has, without opening any box.
    ~CounterWindow() override;

    [[nodiscard]] const QString& settingsFile() const { return location_.settingsFile; }
    // Where fmkz.ini and log.csv live for this window (the settings tip names the folder).
    [[nodiscard]] const StoreLocation& storeLocation() const override { return location_; }

    // The window's background colour behind the labels, as a colour value of the settings file.
    [[nodiscard]] quint32 formColour() const { return formColour_; }
    void setFormColour(quint32 value) override;

    // Files or a folder given on the command line or dropped: watched from now on (one file, or
    // several files or a folder's .txt files as the chapters of one manuscript). False when
    // they are refused (a name with a line break, several folders), with a message.
    bool takeDroppedFiles(const QList<QUrl>& urls);
    // Brings the window forward (out of the taskbar too), as a second start of the program asks.
    void bringForward();
    // A later start of the program hands over `files` (none: nothing): watched from now on when
    // each is a file or a folder, else refused with a box while what was watched so far stays;
    // the window comes forward either way.
    void handOver(const QStringList& files);

signals:
    // The window starts to close: from now on it takes no file handed over by a later start.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class SettingsBinding;         // reads and writes what the settings keys stand for
    friend class CounterWindowTestAccess; // tests/support/windowtest.h: the tests' session and
                                          // ticks

    enum class RefreshFailure { Show, Ignore };
    enum class ShutdownFailure { Show, Print };

    void startUp();
    // The shutdown: runs once, from the close event (or the destructor of a window never closed).
    void closeDown();
    void refreshTick();
    void stopwatchTick();
    // Either format box shows another number: the session's format is what both show now.
    void formatBoxChanged();
    void backgroundDoubleClicked();
    // Opens the watched file (for chapters, `file`, or the first chapter) in the editor.
    void openInEditor(const QString& file = QString());
    void forgetWatchedFile();
    void toggleStayOnTop();
    void toggleTranslucent();
    // The switches of the count and of the window, each flipped once by its menu item.
    void toggleLeaveOutRuby();
    void toggleWriteLog();
    void toggleTodayByDay();
    void toggleShow400();
    // Label14: the count on 400字詰め paper, or nothing (and no room) while it is not shown.
    void showSheets400(const QString& text);
    // The layout edit mode's menu item: shows its two messages and switches the layout editor
    // on for the fourteen controls (again: the messages only).
    void startLayoutEditing();
    void askPageRange();
    // The contest profiles (応募先): the settings now saved under a name (a name saved before is
    // replaced), one deleted, one chosen (its format, range, notation and deadline set at once).
    void saveContest();
    void deleteContest();
    void chooseContest(qsizetype index);
    // The profile the settings are now, as the range label's tooltip and the menu's mark show it
    // (the first such); -1: none.
    [[nodiscard]] qsizetype currentContest() const;
    [[nodiscard]] ContestProfile contestOfSettings(const QString& name) const;
    // The history window, when open, marks the days that met the daily goal.
    void showDailyGoal();
    // "執筆の記録…": opens the history window, or brings it to the front.
    void openHistoryWindow();
    void toggleHistory();
    // The manuscript on manuscript paper: opens the preview window (or brings it forward); it
    // then follows every count.
    void openPaperPreview();
    // Moves and sizes a window about to open so that the counter, which stays on top, covers
    // none of it.
    void placeBesideCounter(QWidget* window) const;
    void followInPreview();
    // "章ごとに改ページ": each chapter of a manuscript in chapters on a new sheet, or not.
    void toggleChapterBreak();
    // "章の一覧…": opens the list of the chapters, or brings it to the front.
    void openChapterList();
    // The chapters as they stand, for the settings file.
    [[nodiscard]] ChapterSettings chapterSettings() const;
    // Label13 from the page range and the last count, coloured by where the count stands.
    void showTargetRange();
    // Opens the popup menu at the pointer, once per request.
    void openPopupMenu();
    // The controls the layout editor may move and size, in its Tab order.
    [[nodiscard]] QList<QWidget*> layoutControls() const;
    // A layout control's place in the layout: where it stands, or, while the client area is too
    // small to show it there, the place it keeps (and is saved at) until the writer moves it.
    [[nodiscard]] QPoint layoutPlace(const QWidget* control) const;

    void shutdown(ShutdownFailure failure);
    // Shows a tick's result: the count's labels and caption, the stopwatch, the range, and the
    // history window and preview that follow the count; a failure in the error box (once).
    void showResult(const SessionResult& result, RefreshFailure failure);
    void showStopwatch(const StopwatchTexts& texts);
    // The menu's check marks as the session and the window's switches stand.
    void showSwitches();
    void setStayOnTop(bool on);
    void createMenu();
    void runCommand(const QString& name);
    void setTranslucent(bool on);
    void fitControlsToClientArea();

    void showError(const QString& message);

    // CommandWindow
    QWidget* dialogParent() override { return this; }
    void showMessage(const QString& message) override;
    void setFormat(int charsPerLine, int linesPerPage) override;
    [[nodiscard]] QString kinsokuSet() const override { return session_.kinsokuSet(); }
    void setKinsokuSet(const QString& characters) override { session_.setKinsokuSet(characters); }

    // The live session: the watched file, the format, the count's switches, the stopwatch, the
    // page range and the clock. Every figure the window shows is its result.
    Session session_;
    // The window's own switches.
    struct Switches {
        bool stayOnTop = true;
        bool writeLog = true;
        bool translucent = false;
    };
    Switches switches_;

    PopupMenu* popupMenu = nullptr;
    // Menu items whose check marks show the switches, and the two file commands.
    QAction* stayOnTopItem = nullptr;    // stay on top
    QAction* leaveOutRubyItem = nullptr; // leave ruby out of the count
    QList<QAction*> notationItems_;      // the notation's radio items, in the order of kNotations
    QAction* writeLogItem = nullptr;     // write the log
    QAction* openFileItem = nullptr;     // open the watched file
    QAction* translucentItem = nullptr;  // translucent
    QAction* forgetFileItem = nullptr;   // forget the watched file
    QAction* todayByDayItem = nullptr;   // today's figure counts from the day's start
    QAction* show400Item = nullptr;      // the count on 400字詰め paper is shown
    QAction* historyOnItem = nullptr;    // the writing history is kept
    QAction* chapterBreakItem = nullptr; // each chapter starts on a new sheet

    // The layout editor: off until N4Click switches it on, then on until the window goes. It
    // goes before the controls it edits.
    const std::unique_ptr<LayoutEditor> layoutEditor_;

    QHash<QString, std::function<void()>> commandHandlers_; // menu item -> its command
    QList<ContestProfile> contests_; // the writer's contest profiles, in the menu's order
    QPointer<PaperPreview> preview_; // the manuscript-paper window while it is open
    MenuCommands* commands_ = nullptr;
    AppearanceCommands* appearance_ = nullptr;
    StoreLocation location_;
    quint32 formColour_ = kButtonFaceColour;
    RepeatedErrorGate refreshErrors_;
    std::unique_ptr<HistoryRecorder> history_;
    QPointer<HistoryWindow> historyWindow_;
    QPointer<ChapterListWindow> chapterList_;
    // [today] daystart as stored: the hour a day starts (hours outside 0 to 23 count from
    // midnight).
    int dayStartSetting_ = 0;
    bool destroyed_ = false;
    // Controls shown elsewhere than their place because the client area cannot hold them there.
    struct ShownElsewhere {
        QPoint place; // in the layout, saved at exit
        QPoint shown; // where the control was put for now
    };
    QHash<const QWidget*, ShownElsewhere> shownElsewhere_;
};

} // namespace fumikazo
