// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The main window: its parts, start-up and shutdown, the live display, drops, the commands on
// the watched file, stacking and translucency.

#include "app/main/counterwindow.h"

#include "app/chapters/chapterlist.h"
#include "app/history/historywindow.h"
#include "app/layout/layoutgeometry.h"
#include "app/main/classicpalette.h"
#include "app/main/rangecolours.h"
#include "app/main/settingsbinding.h"
#include "app/main/windowplacement.h"
#include "app/menu/appearancecommands.h"
#include "app/menu/keyboardmenu.h"
#include "app/menu/menucommands.h"
#include "app/menu/menudata.h"
#include "app/menu/onelineedit.h"
#include "app/menu/popupmenu.h"
#include "app/menu/targetrangedialog.h"
#include "app/preview/paperpreview.h"
#include "desktop/editorchoice.h"
#include "history/daybook.h"
#include "store/settings.h"
#include "store/writinglog.h"
#include "watch/intake.h"
#include "watch/stopwatch.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>

namespace fumikazo {

CounterWindow::CounterWindow(const QString& settingsFile, QWidget* parent)
    : CounterWindow(settingsFile.isEmpty() ? settingsLocation()
                                           : StoreLocation::portable(settingsFile),
                    parent) {}

CounterWindow::CounterWindow(const StoreLocation& location, QWidget* parent)
    : FramelessWindow(parent), layoutEditor_(std::make_unique<LayoutEditor>(this, clientArea())),
      location_(location), history_(std::make_unique<HistoryRecorder>(historyFilePath(location))) {
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(applicationIcon());
    setFont(faceOfHeight(QStringLiteral("Tahoma"), 11));
    // The designed colours whatever the desktop's theme: a dark palette would put light text on
    // the window's pale green and turn the spin boxes dark.
    setPalette(classicPalette());
    // The hint shows anywhere on the client area, over the labels and spin boxes too (they have
    // none of their own); the caption and the frame are not part of it.
    clientArea()->setToolTip(kWindowHint);
    clientArea()->installEventFilter(this);
    setFormColour(kButtonFaceColour);
    setupControls(clientArea(), this);
    session_.setFormat({shownValue(charsPerLineBox), shownValue(linesPerPageBox)});
    session_.setLocale(QLocale());
    // The days left to the range's deadline count the history's days.
    session_.setDayOf(
        [this](const QDateTime& at) { return historyDay(at, validDayStart(dayStartSetting_)); });
    // The history records each count as it is made, and knows the count today is measured
    // against when today counts by the day.
    session_.setCountListener([this](const QDateTime& at, const CountSnapshot& count) {
        if (history_->enabled() && !history_->store().isOpen())
            location_.makeFolderFor(history_->store().path());
        history_->counted(at, count);
    });
    session_.setTodayBase([this](const QDateTime& at,
                                 const QString& file) -> std::optional<CountSnapshot> {
        const std::optional<CountSample> base =
            history_->todayBaseline(at, file, validDayStart(dayStartSetting_));
        if (!base)
            return std::nullopt;
        return CountSnapshot{file, base->characters, base->lines, base->lineWidth, base->pageLines};
    });
    onShownTextChange(charsPerLineBox, this, [this] { formatBoxChanged(); });
    onShownTextChange(linesPerPageBox, this, [this] { formatBoxChanged(); });
    connect(refreshTimer, &QTimer::timeout, this, &CounterWindow::refreshTick);
    connect(stopwatchTimer, &QTimer::timeout, this, &CounterWindow::stopwatchTick);
    createMenu();
    // The menu key and Shift+F10 open the menu wherever the focus is, a spin box included.
    new KeyboardMenu(this, [this](QPoint place) { popupMenu->popup(place); });
    setCaption(kWindowCaption);
    // Never smaller than the caption, the frame and one line of the client area, whatever the
    // settings or the writer's dragging ask for.
    limitToUsableSize();
    // Created at (0, 0) with a client area of 343 x 150.
    setGeometry(0, 0, 343 + 2 * kFrameWidth, 150 + kToolCaptionHeight + 2 * kFrameWidth);
    layoutChrome();
    refreshTimer->start();
    startUp();
    bringOntoScreens();
    fitControlsToClientArea();
}

CounterWindow::~CounterWindow() {
    // A window torn down without being closed: the shutdown runs here as a safety net, but opens
    // no box (a nested event loop while the window is being destroyed); a failure goes to the
    // standard error output.
    shutdown(ShutdownFailure::Print);
}

void CounterWindow::createMenu() {
    popupMenu = new PopupMenu(this);
    commands_ = new MenuCommands(*this, popupMenu);
    appearance_ = new AppearanceCommands(
        *this, {pagesLabel, previousRunLabel, todayLabel, charactersLabel, totalLinesLabel});
    stayOnTopItem = popupMenu->item(QStringLiteral("N1"));
    leaveOutRubyItem = popupMenu->item(QStringLiteral("N12"));
    writeLogItem = popupMenu->item(QStringLiteral("N13"));
    openFileItem = popupMenu->item(QStringLiteral("N16"));
    translucentItem = popupMenu->item(QStringLiteral("N17"));
    forgetFileItem = popupMenu->item(QStringLiteral("N34"));
    todayByDayItem = popupMenu->item(QString::fromUtf16(kTodayByDayItem));
    historyOnItem = popupMenu->item(QString::fromUtf16(kHistoryOnItem));
    show400Item = popupMenu->item(QString::fromUtf16(kShow400Item));
    chapterBreakItem = popupMenu->item(QString::fromUtf16(kChapterBreakItem));
    connect(popupMenu, &PopupMenu::commandChosen, this, &CounterWindow::runCommand);
    connect(popupMenu, &QMenu::aboutToShow, this, &CounterWindow::showSwitches);

    const auto on = [this](const char16_t* name, std::function<void()> handler) {
        commandHandlers_.insert(QString::fromUtf16(name), std::move(handler));
    };
    on(u"N1", [this] { toggleStayOnTop(); });
    on(u"N16", [this] { openInEditor(); });
    on(u"N17", [this] { toggleTranslucent(); });
    on(u"N34", [this] { forgetWatchedFile(); });
    on(u"N4", [this] { startLayoutEditing(); });
    on(u"NTarget", [this] { askPageRange(); });
    on(kContestSaveItem, [this] { saveContest(); });
    on(kContestDeleteItem, [this] { deleteContest(); });
    on(u"NPaper", [this] { openPaperPreview(); });
    on(kChapterBreakItem, [this] { toggleChapterBreak(); });
    on(kChapterListItem, [this] { openChapterList(); });
    on(u"N12", [this] { toggleLeaveOutRuby(); });
    for (const Notation notation : kNotations) {
        notationItems_.append(popupMenu->item(notationItem(notation)));
        commandHandlers_.insert(notationItem(notation),
                                [this, notation] { session_.setNotation(notation); });
    }
    on(kShow400Item, [this] { toggleShow400(); });
    on(u"N13", [this] { toggleWriteLog(); });
    on(kTodayByDayItem, [this] { toggleTodayByDay(); });
    on(kHistoryItem, [this] { openHistoryWindow(); });
    on(kHistoryOnItem, [this] { toggleHistory(); });
    on(u"N2", [this] { commands_->editKinsokuSet(); });
    on(u"N15", [this] { commands_->showSettingsTip(); });
    on(u"N21", [this] { commands_->showAbout(); });
    on(u"N33", [this] { commands_->openHomePage(); });
    on(u"N3", [this] { appearance_->chooseWindowColour(); });
    on(u"N5", [this] { appearance_->choosePagesFont(); });
    on(u"N7", [this] { appearance_->chooseTodayFont(); });
    on(u"N6", [this] { appearance_->choosePreviousRunFont(); });
    on(u"N19", [this] { appearance_->chooseCharactersFont(); });
    on(u"N20", [this] { appearance_->chooseTotalLinesFont(); });
    for (const FormatPreset& preset : formatPresets())
        commandHandlers_.insert(preset.item, [this, preset] {
            commands_->applyPreset(preset.charsPerLine, preset.linesPerPage);
        });
    for (const RuleLookup& lookup : ruleLookups())
        commandHandlers_.insert(lookup.item, [lookup] { MenuCommands::lookUp(lookup.query); });
}

void CounterWindow::runCommand(const QString& name) {
    // N9, the format group's heading, has no command: choosing it only closes the menu.
    if (const auto handler = commandHandlers_.constFind(name); handler != commandHandlers_.cend())
        (*handler)();
    else if (const std::optional<qsizetype> contest = contestItemIndex(name))
        chooseContest(*contest);
    // The window may be gone (N34 closes it), its menu not.
    showSwitches();
}

void CounterWindow::showSwitches() {
    stayOnTopItem->setChecked(switches_.stayOnTop);
    leaveOutRubyItem->setChecked(session_.leaveOutRuby());
    for (qsizetype i = 0; i < notationItems_.size(); ++i)
        notationItems_.at(i)->setChecked(kNotations[std::size_t(i)] == session_.notation());
    writeLogItem->setChecked(switches_.writeLog);
    translucentItem->setChecked(switches_.translucent);
    todayByDayItem->setChecked(session_.todayByDay());
    historyOnItem->setChecked(history_->enabled());
    show400Item->setChecked(session_.show400());
    chapterBreakItem->setChecked(session_.chapterBreak());
    QStringList contests;
    for (const ContestProfile& contest : std::as_const(contests_))
        contests << contest.name;
    popupMenu->setContestItems(contests, currentContest());
}

void CounterWindow::toggleShow400() {
    session_.setShow400(!session_.show400());
    if (!session_.show400()) {
        showSheets400(QString()); // the next count fills it when it is on
        return;
    }
    // Turned on while the label was never placed: under the large figure as it stands now (its
    // font may be larger than at first), where it stays from then on.
    if (sheets400Label->pos() == firstRunPlace(sheets400Label->objectName()))
        sheets400Label->move(pagesLabel->x(), pagesLabel->geometry().bottom() + 1);
}

void CounterWindow::showSheets400(const QString& text) {
    // No colour of its own to choose: black or white, whichever reads on the window's colour.
    QPalette pal = sheets400Label->palette();
    pal.setColor(QPalette::WindowText,
                 plainTextColour(clientArea()->palette().color(QPalette::Window)));
    sheets400Label->setPalette(pal);
    sheets400Label->showText(text);
    if (text.isEmpty())
        sheets400Label->resize(0, 0); // not shown, no room
    else if (sheets400Label->size().isEmpty())
        sheets400Label->adjustSize();
}

void CounterWindow::toggleLeaveOutRuby() {
    session_.setLeaveOutRuby(!session_.leaveOutRuby());
}

void CounterWindow::toggleWriteLog() {
    switches_.writeLog = !switches_.writeLog;
}

void CounterWindow::toggleTodayByDay() {
    session_.setTodayByDay(!session_.todayByDay());
}

void CounterWindow::openPopupMenu() {
    popupMenu->popupAtPointer();
}

// ---- start-up and shutdown ----

void CounterWindow::startUp() {
    session_.begin();
    setAcceptDrops(true);
    winId(); // the window's system handle exists from here on

    const SettingsLoad load(location_.settingsFile);
    session_.watch(load.fileName1());
    // A manuscript in chapters is watched as it was; an older build sees its first chapter.
    const ChapterSettings chapters = readChapterSettings(load.file());
    session_.setChapterBreak(chapters.chapterBreak);
    if (!chapters.folder.isEmpty())
        session_.watch(WatchedManuscript::ofFolder(chapters.folder));
    else if (chapters.hasChapters())
        session_.watch(WatchedManuscript::ofFiles(chapters.files));
    const RefreshOutcome first = chapters.hasChapters() ? RefreshOutcome{} : session_.load();
    if (first.kind == RefreshOutcome::Kind::Failed) {
        // The refreshes that follow meet the same failure: it is shown once, here. The file
        // stays the watched file (it is counted once it can be read) and the load goes on, so
        // that the exit writes back everything the writer had.
        (void)refreshErrors_.admit(session_.watchedFile(), first.failure.message);
        showError(first.failure.message);
    }
    const SettingsBinding binding(*this);
    for (const SettingKey key : settingsLoadOrderAfterFileName()) {
        const LoadedValue loaded = load.read(key);
        if (!loaded.ok()) {
            // One bad value costs only its own key, which keeps its value of creation.
            showError(loaded.failure.message);
            continue;
        }
        binding.apply(settingKeyInfo(key), loaded.value);
    }
    contests_ = load.contestProfiles();
    showSwitches();
    session_.startupFinished();
}

void CounterWindow::closeDown() {
    shutdown(ShutdownFailure::Show);
}

void CounterWindow::shutdown(ShutdownFailure failure) {
    if (destroyed_)
        return;
    emit closing();
    const auto report = [this, failure](const QString& message) {
        if (failure == ShutdownFailure::Show)
            showError(message);
        else
            qWarning().noquote() << message;
    };
    destroyed_ = true;
    refreshTimer->stop();
    stopwatchTimer->stop();
    // One last count with the format the boxes show now, which is the format saved: the count
    // saved as the next run's previous count, logged and ending the history's run is always this
    // one, of the saved format.
    const SessionResult& last = session_.tick();
    showResult(last, RefreshFailure::Ignore);
    // The history's last count and the run's row go first: a failed settings save keeps them.
    if (last.counted) {
        location_.makeFolderFor(history_->store().path());
        history_->finish(last.at, last.stopwatchText());
    }
    history_->store().close();
    location_.makeFolderFor(location_.settingsFile);
    // A settings file that cannot be written costs the settings only: the run's log record is
    // appended all the same.
    const ChapterSettings chapters = chapterSettings();
    const Failure saved = saveSettings(
        location_.settingsFile, SettingsBinding(*this).all(),
        [&chapters](ProfileFile& file) { (void)writeChapterSettings(file, chapters); });
    if (saved.failed())
        report(saved.message);
    if (switches_.writeLog) {
        const LogEntry entry{session_.startedAt(), last.at, last.stopwatchText(), last.fileName,
                             last.texts.pages};
        location_.makeFolderFor(location_.logFile);
        const Failure logged = appendLogRecord(location_.logFile, entry, QLocale());
        if (logged.failed())
            report(logged.message);
    }
}

// ---- the layout edit mode ----

QList<QWidget*> CounterWindow::layoutControls() const {
    return {pagesLabel,      charsPerLineCaption, linesPerPageCaption,   previousRunLabel,
            todayLabel,      stopwatchHoursLabel, stopwatchMinutesLabel, stopwatchSecondsLabel,
            firstColonLabel, secondColonLabel,    charactersLabel,       totalLinesLabel,
            rangeLabel,      sheets400Label,      charsPerLineBox,       linesPerPageBox};
}

void CounterWindow::startLayoutEditing() {
    showMessage(kLayoutEditOpenedMessage);
    showMessage(kLayoutEditRestartMessage);
    layoutEditor_->setEnabled(true);
    for (QWidget* control : layoutControls())
        layoutEditor_->registerControl(control);
}

QPoint CounterWindow::layoutPlace(const QWidget* control) const {
    // A control the writer moved after it was put elsewhere has its new place.
    const auto it = shownElsewhere_.constFind(control);
    if (it != shownElsewhere_.cend() && control->pos() == it->shown)
        return it->place;
    return control->pos();
}

void CounterWindow::fitControlsToClientArea() {
    // Places made in a larger window: a control that the client area cannot show at its place
    // is shown a few pixels inside it, for now only. The layout keeps its place, the save writes
    // it, and a larger client area shows it there again.
    layoutChrome();
    for (QWidget* control : layoutControls()) {
        const QPoint place = layoutPlace(control);
        const QPoint shown =
            keptInside(QRect(place, control->size()), clientArea()->size()).topLeft();
        if (shown == place)
            shownElsewhere_.remove(control);
        else
            shownElsewhere_.insert(control, {place, shown});
        control->move(shown);
    }
}

void CounterWindow::closeEvent(QCloseEvent* event) {
    // The shutdown runs here, while the window and its controls are whole and shown (a spin box
    // still shows what the writer left in it); the destructor only covers a window never closed.
    QWidget::closeEvent(event);
    closeDown();
}

// ---- the live display ----

void CounterWindow::refreshTick() {
    // One reading of the clock for the whole tick: the stopwatch, the caption and the count are
    // of the same moment and are repainted together.
    const SessionResult& result = session_.tick();
    showResult(result, RefreshFailure::Show);
    // A count whose minute is over is written even when the file stays as it is.
    history_->tick(result.at);
}

void CounterWindow::showResult(const SessionResult& result, RefreshFailure failure) {
    if (result.stopwatchRunning)
        showStopwatch(result.stopwatch);
    switch (result.read) {
    case SessionResult::Read::NoFile:
        return;
    case SessionResult::Read::Failed:
        // The box is answered later: this tick ends now, and the next ones keep following the
        // file while the box is open.
        if (failure == RefreshFailure::Show &&
            refreshErrors_.admit(session_.watchedFile(), result.failure.message))
            openErrorBox(this, result.failure.message);
        return;
    case SessionResult::Read::Uncountable:
        // No total while a chapter cannot be counted: the figure says so (drawn smaller when it
        // would not fit in the window), the list says which.
        pagesLabel->showTextWithin(result.texts.pages, clientArea()->width() - pagesLabel->x());
        charactersLabel->showText(result.texts.characters);
        totalLinesLabel->showText(result.texts.totalLines);
        showSheets400(QString());
        setCaption(result.texts.caption);
        showTargetRange();
        if (chapterList_)
            chapterList_->follow(result);
        return;
    case SessionResult::Read::Counted:
        break;
    }
    refreshErrors_.succeeded();
    if (result.stopwatchRunning && !stopwatchTimer->isActive() && !destroyed_)
        stopwatchTimer->start();
    charactersLabel->showText(result.texts.characters);
    pagesLabel->showText(result.texts.pages);
    setCaption(result.texts.caption);
    previousRunLabel->showText(result.texts.previous);
    totalLinesLabel->showText(result.texts.totalLines);
    todayLabel->showText(result.texts.today);
    showSheets400(result.texts.sheets400);
    if (!destroyed_) {
        // Opened without waiting for the writer, like the refresh's own errors: the count goes
        // on behind it.
        if (const Failure failure = history_->takeFailure(); failure.failed())
            openMessageBoxInBackground(this, failure.message);
        if (historyWindow_)
            historyWindow_->setLiveCount(result.snapshot(), history_->runId());
    }
    showTargetRange();
    followInPreview();
    if (chapterList_)
        chapterList_->follow(result);
}

void CounterWindow::showTargetRange() {
    const SessionResult& result = session_.result();
    const QString& text = result.rangeText;
    const qsizetype contest = currentContest();
    rangeLabel->setToolTip(contest >= 0 ? kContestToolTip.arg(contests_.at(contest).name)
                                        : QString());
    if (text.isEmpty() || !result.rangePosition) {
        rangeLabel->showText(QString());
        rangeLabel->resize(0, 0); // no range, no room
        return;
    }
    const QColor background = clientArea()->palette().color(QPalette::Window);
    QPalette pal = rangeLabel->palette();
    pal.setColor(QPalette::WindowText, rangeStateColour(result.rangePosition->state, background));
    rangeLabel->setPalette(pal);
    if (rangeLabel->text() == text && !rangeLabel->size().isEmpty())
        return;
    // One line while it fits between its place and the window's right edge; a longer text (a
    // deadline's days and pace) wraps within that room and grows downward.
    rangeLabel->setWordWrap(false);
    rangeLabel->showText(text);
    rangeLabel->adjustSize();
    const int room = clientArea()->width() - rangeLabel->x();
    if (rangeLabel->width() > room && room > 0) {
        rangeLabel->setWordWrap(true);
        rangeLabel->resize(room, rangeLabel->heightForWidth(room));
    }
}

void CounterWindow::askPageRange() {
    const TargetRangeChoice current{session_.range(), session_.deadline(),
                                    qint32(session_.dailyGoal().amount)};
    const QDate today = session_.today();
    if (const std::optional<TargetRangeChoice> chosen =
            TargetRangeDialog::ask(current, today, this)) {
        session_.setRange(chosen->range);
        session_.setDeadline(chosen->deadline);
        session_.setDailyGoal(chosen->daily);
        showTargetRange();
        showDailyGoal();
    }
}

ContestProfile CounterWindow::contestOfSettings(const QString& name) const {
    return {name, session_.format(), session_.range(), session_.notation(), session_.deadline()};
}

qsizetype CounterWindow::currentContest() const {
    for (qsizetype i = 0; i < contests_.size(); ++i) {
        if (contestOfSettings(contests_.at(i).name) == contests_.at(i))
            return i;
    }
    return -1;
}

void CounterWindow::saveContest() {
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ContestSaveDialog"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(kContestSaveTitle);
    dialog.setLabelText(kContestSavePrompt);
    const qsizetype current = currentContest();
    dialog.setTextValue(current >= 0 ? contests_.at(current).name : QString());
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        edit->setMaxLength(kProfileValueMax - 2); // its quotes too
        makeOneLine(edit);
        edit->selectAll();
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.textValue().trimmed();
    if (name.isEmpty())
        return;
    const ContestProfile contest = contestOfSettings(name);
    for (ContestProfile& kept : contests_) {
        if (kept.name == name) {
            kept = contest; // saved again under its name: it keeps its place
            showTargetRange();
            return;
        }
    }
    contests_.append(contest);
    showTargetRange();
}

void CounterWindow::deleteContest() {
    if (contests_.isEmpty())
        return;
    QStringList names;
    for (const ContestProfile& contest : std::as_const(contests_))
        names << contest.name;
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ContestDeleteDialog"));
    dialog.setWindowTitle(kContestDeleteTitle);
    dialog.setLabelText(kContestDeletePrompt);
    dialog.setComboBoxItems(names);
    dialog.setComboBoxEditable(false);
    const qsizetype current = currentContest();
    dialog.setTextValue(names.at(current >= 0 ? current : 0));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const qsizetype index = names.indexOf(dialog.textValue());
    if (index < 0)
        return;
    contests_.removeAt(index);
    showTargetRange();
}

void CounterWindow::chooseContest(qsizetype index) {
    if (index < 0 || index >= contests_.size())
        return;
    const ContestProfile contest = contests_.at(index);
    // A daily goal counts in the range's unit: one of another unit means nothing any more.
    if (contest.range.unit != session_.range().unit)
        session_.setDailyGoal(0);
    setFormat(contest.format.charsPerLine, contest.format.linesPerPage);
    session_.setNotation(contest.notation);
    session_.setRange(contest.range);
    session_.setDeadline(contest.deadline);
    showTargetRange();
    showDailyGoal();
}

void CounterWindow::showDailyGoal() {
    if (historyWindow_)
        historyWindow_->setDailyGoal(session_.dailyGoal());
}

void CounterWindow::openHistoryWindow() {
    if (!historyWindow_) {
        historyWindow_ = new HistoryWindow(
            history_->store().path(), validDayStart(dayStartSetting_),
            [this] { return session_.now(); }, this);
        historyWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    historyWindow_->setDailyGoal(session_.dailyGoal());
    if (!historyWindow_->isVisible())
        placeBesideCounter(historyWindow_);
    if (session_.stopwatchRunning())
        historyWindow_->setLiveCount(session_.result().snapshot(), history_->runId());
    historyWindow_->show();
    historyWindow_->raise();
    historyWindow_->activateWindow();
}

void CounterWindow::placeBesideCounter(QWidget* window) const {
    // The frame the window manager puts round the window (its title bar and borders) is not
    // known before the window is shown: room is left for a generous one.
    const QMargins frame(8, 36, 8, 8);
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
    const QRect outer = placeBeside(frameGeometry(), window->size().grownBy(frame),
                                    minimum.grownBy(frame), screen->availableGeometry());
    window->resize(outer.size().shrunkBy(frame));
    window->move(outer.topLeft());
}

void CounterWindow::toggleHistory() {
    // Switched off, the run's row is closed with the count and the stopwatch as they stand.
    const SessionResult& last = session_.result();
    if (history_->enabled() && last.counted) {
        const QDateTime now = session_.now();
        location_.makeFolderFor(history_->store().path());
        const StopwatchTexts stopwatch = session_.stopwatchAt(now);
        history_->setEnabled(false, now,
                             stopwatch.hours + u':' + stopwatch.minutes + u':' + stopwatch.seconds);
    } else {
        history_->setEnabled(!history_->enabled());
    }
}

void CounterWindow::openPaperPreview() {
    if (!preview_)
        preview_ = new PaperPreview(this);
    followInPreview();
    if (!preview_->isVisible())
        placeBesideCounter(preview_);
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

void CounterWindow::followInPreview() {
    if (!preview_)
        return;
    PreviewSource source;
    const SessionResult& result = session_.result();
    if (session_.watched().isChapters()) {
        source.fileName = result.file;
        source.name = result.fileName;
    } else {
        source.fileName = session_.watchedFile();
    }
    source.texts = session_.texts();
    source.chapterBreak = session_.chapterBreak();
    source.leaveOutRuby = session_.leaveOutRuby();
    source.notation = session_.notation();
    source.charsPerLine = session_.format().charsPerLine;
    source.linesPerPage = session_.format().linesPerPage;
    source.kinsoku = session_.kinsokuSet();
    source.fontFamily = QFontInfo(pagesLabel->font()).family();
    preview_->follow(source);
}

void CounterWindow::toggleChapterBreak() {
    session_.setChapterBreak(!session_.chapterBreak());
}

void CounterWindow::openChapterList() {
    if (!chapterList_) {
        chapterList_ =
            new ChapterListWindow([this](const QString& file) { openInEditor(file); }, this);
        chapterList_->setAttribute(Qt::WA_DeleteOnClose);
    }
    chapterList_->follow(session_.result());
    if (!chapterList_->isVisible())
        placeBesideCounter(chapterList_);
    chapterList_->show();
    chapterList_->raise();
    chapterList_->activateWindow();
}

ChapterSettings CounterWindow::chapterSettings() const {
    ChapterSettings chapters;
    const WatchedManuscript& watched = session_.watched();
    if (watched.kind == WatchedManuscript::Kind::Folder)
        chapters.folder = watched.folder;
    else if (watched.kind == WatchedManuscript::Kind::Files)
        chapters.files = watched.files;
    chapters.chapterBreak = session_.chapterBreak();
    return chapters;
}

void CounterWindow::stopwatchTick() {
    showStopwatch(session_.stopwatchAt(session_.now()));
}

void CounterWindow::showStopwatch(const StopwatchTexts& texts) {
    stopwatchHoursLabel->showText(texts.hours);
    stopwatchMinutesLabel->showText(texts.minutes);
    stopwatchSecondsLabel->showText(texts.seconds);
}

void CounterWindow::setFormat(int charsPerLine, int linesPerPage) {
    charsPerLineBox->setValue(charsPerLine);
    linesPerPageBox->setValue(linesPerPage);
}

void CounterWindow::formatBoxChanged() {
    session_.setFormat({shownValue(charsPerLineBox), shownValue(linesPerPageBox)});
}

// ---- the watched file ----

bool CounterWindow::takeDroppedFiles(const QList<QUrl>& urls) {
    if (const std::optional<QString> refusal = dropRefusal(urls)) {
        // Refused before anything changes; the drop's source is not kept waiting for the box.
        openErrorBox(this, *refusal);
        return false;
    }
    // The drop replaces what was watched so far: one file, or the chapters of a manuscript.
    const std::optional<WatchedManuscript> watched = droppedManuscript(urls);
    if (!watched) {
        openMessageBox(this, kSeveralFoldersMessage);
        return false;
    }
    session_.watch(*watched);
    return true;
}

void CounterWindow::backgroundDoubleClicked() {
    openInEditor();
}

void CounterWindow::openInEditor(const QString& chosen) {
    const QString file = chosen.isEmpty() ? session_.watchedFile() : chosen;
    const std::optional<QUrl> target = openTarget(file);
    if (!target) {
        showMessage(kNoWatchedFileMessage);
        return;
    }
    // The desktop's editor for the file's type, never this program itself: when the desktop
    // would open it here, the next application for the type does.
    const EditorLaunch launch = editorLaunchFor(file, {kApplicationId + QStringLiteral(".desktop"),
                                                       QCoreApplication::applicationFilePath()});
    if (launch.kind == EditorLaunch::Kind::None) {
        showMessage(noEditorMessage(file));
        return;
    }
    startEditor(launch);
}

void CounterWindow::handOver(const QStringList& files) {
    QList<QUrl> urls;
    for (const QString& file : files) {
        if (const std::optional<QString> refusal = handOverRefusal(file, session_.watchedFile())) {
            openErrorBox(this, *refusal);
            urls.clear();
            break;
        }
        urls.append(QUrl::fromLocalFile(file));
    }
    if (!urls.isEmpty())
        takeDroppedFiles(urls);
    bringForward();
}

void CounterWindow::bringForward() {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CounterWindow::forgetWatchedFile() {
    session_.watch(QString());
    showMessage(forgetMessage());
    close();
}

namespace {

// Accepts a file drag or drop with a copy or link action; anything else is refused.
bool acceptFileDrop(QDropEvent* event) {
    const Qt::DropAction action = fileDropAction(event->possibleActions());
    if (action == Qt::IgnoreAction || !isFileDrop(event->mimeData()->urls())) {
        event->ignore();
        return false;
    }
    event->setDropAction(action);
    event->accept();
    return true;
}

} // namespace

void CounterWindow::dragEnterEvent(QDragEnterEvent* event) {
    acceptFileDrop(event);
}

void CounterWindow::dragMoveEvent(QDragMoveEvent* event) {
    acceptFileDrop(event);
}

void CounterWindow::dropEvent(QDropEvent* event) {
    if (!acceptFileDrop(event))
        return;
    if (!takeDroppedFiles(event->mimeData()->urls()))
        event->ignore();
}

// ---- stacking, translucency, colour ----

void CounterWindow::toggleStayOnTop() {
    setStayOnTop(!switches_.stayOnTop);
}

void CounterWindow::toggleTranslucent() {
    setTranslucent(!switches_.translucent);
}

void CounterWindow::setStayOnTop(bool on) {
    switches_.stayOnTop = on;
    setStaysOnTop(on);
}

void CounterWindow::setTranslucent(bool on) {
    switches_.translucent = on;
    setWindowOpacity(on ? kTranslucentOpacity : 1.0);
}

void CounterWindow::setFormColour(quint32 value) {
    formColour_ = value;
    QPalette pal = clientArea()->palette();
    pal.setColor(QPalette::Window, colourOf(value, classicSystemColour(kButtonFaceIndex)));
    clientArea()->setPalette(pal);
    if (rangeLabel)
        showTargetRange(); // the state's colour stays readable on the new colour
    if (sheets400Label)
        showSheets400(sheets400Label->text());
}

bool CounterWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == clientArea() && event->type() == QEvent::Resize && !destroyed_)
        fitControlsToClientArea();

    // A double click on the client area where no control lies; one over a control (passed on
    // from it) does nothing.
    if (watched == clientArea() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            clientArea()->childAt(mouse->position().toPoint()) == nullptr) {
            backgroundDoubleClicked();
            return true;
        }
    }
    return FramelessWindow::eventFilter(watched, event);
}

void CounterWindow::contextMenuEvent(QContextMenuEvent* event) {
    // A right click anywhere in the client area, over the labels too (they pass it on; a spin box
    // opens its own text menu and keeps it), or the menu key or Shift+F10 with no control taking
    // it. A right click on the caption or the frame opens nothing.
    if (event->reason() == QContextMenuEvent::Keyboard ||
        clientArea()->geometry().contains(event->pos()))
        openPopupMenu();
}

// ---- messages ----

void CounterWindow::showError(const QString& message) {
    showErrorBox(this, message);
}

void CounterWindow::showMessage(const QString& message) {
    showMessageBox(this, message);
}

} // namespace fumikazo
