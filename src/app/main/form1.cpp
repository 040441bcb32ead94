// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The main window: its parts, start-up and shutdown, the live display, drops, the commands on
// the watched file, stacking and translucency.

#include "app/main/form1.h"

#include "app/history/historywindow.h"
#include "app/layout/layoutgeometry.h"
#include "app/main/classicpalette.h"
#include "app/main/rangecolours.h"
#include "app/main/settingsbinding.h"
#include "app/menu/appearancecommands.h"
#include "app/menu/keyboardmenu.h"
#include "app/menu/menucommands.h"
#include "app/menu/menudata.h"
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
#include <QMimeData>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTimer>

namespace fumikazo {

Form1::Form1(const QString& settingsFile, QWidget* parent)
    : Form1(settingsFile.isEmpty() ? settingsLocation() : StoreLocation::portable(settingsFile),
            parent) {}

Form1::Form1(const StoreLocation& location, QWidget* parent)
    : FramelessWindow(parent), SizeCtrl1(std::make_unique<LayoutEditor>(this, clientArea())),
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
    session_.setFormat({shownValue(SpinEdit1), shownValue(SpinEdit2)});
    session_.setLocale(QLocale());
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
    onShownTextChange(SpinEdit1, this, [this] { SpinEdit1Change(); });
    onShownTextChange(SpinEdit2, this, [this] { SpinEdit2Change(); });
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &Form1::Timer2Timer);
    createMenu();
    // The menu key and Shift+F10 open the menu wherever the focus is, a spin box included.
    new KeyboardMenu(this, [this](QPoint place) { PopupMenu1->popup(place); });
    setCaption(kWindowCaption);
    // Never smaller than the caption, the frame and one line of the client area, whatever the
    // settings or the writer's dragging ask for.
    limitToUsableSize();
    // Created at (0, 0) with a client area of 343 x 150.
    setGeometry(0, 0, 343 + 2 * kFrameWidth, 150 + kToolCaptionHeight + 2 * kFrameWidth);
    layoutChrome();
    Timer1->start();
    FormCreate();
    bringOntoScreens();
    fitControlsToClientArea();
}

Form1::~Form1() {
    // A window torn down without being closed: the shutdown runs here as a safety net, but opens
    // no box (a nested event loop while the window is being destroyed); a failure goes to the
    // standard error output.
    shutdown(ShutdownFailure::Print);
}

void Form1::createMenu() {
    PopupMenu1 = new PopupMenu(this);
    commands_ = new MenuCommands(*this, PopupMenu1);
    appearance_ = new AppearanceCommands(*this, {Label1, Label4, Label5, Label11, Label12});
    N1 = PopupMenu1->item(QStringLiteral("N1"));
    N12 = PopupMenu1->item(QStringLiteral("N12"));
    N13 = PopupMenu1->item(QStringLiteral("N13"));
    N16 = PopupMenu1->item(QStringLiteral("N16"));
    N17 = PopupMenu1->item(QStringLiteral("N17"));
    N34 = PopupMenu1->item(QStringLiteral("N34"));
    NTodayByDay = PopupMenu1->item(QString::fromUtf16(kTodayByDayItem));
    NHistoryOn = PopupMenu1->item(QString::fromUtf16(kHistoryOnItem));
    connect(PopupMenu1, &PopupMenu::commandChosen, this, &Form1::runCommand);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &Form1::showSwitches);

    const auto on = [this](const char16_t* name, std::function<void()> handler) {
        commandHandlers_.insert(QString::fromUtf16(name), std::move(handler));
    };
    on(u"N1", [this] { N1Click(); });
    on(u"N16", [this] { N16Click(); });
    on(u"N17", [this] { N17Click(); });
    on(u"N34", [this] { N34Click(); });
    on(u"N4", [this] { N4Click(); });
    on(u"NTarget", [this] { NTargetClick(); });
    on(u"NPaper", [this] { NPaperClick(); });
    on(u"N12", [this] { toggleLeaveOutRuby(); });
    on(u"N13", [this] { toggleWriteLog(); });
    on(kTodayByDayItem, [this] { toggleTodayByDay(); });
    on(kHistoryItem, [this] { NHistoryClick(); });
    on(kHistoryOnItem, [this] { NHistoryOnClick(); });
    on(u"N2", [this] { commands_->N2Click(); });
    on(u"N15", [this] { commands_->N15Click(); });
    on(u"N21", [this] { commands_->N21Click(); });
    on(u"N33", [this] { commands_->N33Click(); });
    on(u"N3", [this] { appearance_->N3Click(); });
    on(u"N5", [this] { appearance_->N5Click(); });
    on(u"N7", [this] { appearance_->N7Click(); });
    on(u"N6", [this] { appearance_->N6Click(); });
    on(u"N19", [this] { appearance_->N19Click(); });
    on(u"N20", [this] { appearance_->N20Click(); });
    for (const FormatPreset& preset : formatPresets())
        commandHandlers_.insert(preset.item, [this, preset] {
            commands_->applyPreset(preset.charsPerLine, preset.linesPerPage);
        });
    for (const RuleLookup& lookup : ruleLookups())
        commandHandlers_.insert(lookup.item, [lookup] { MenuCommands::lookUp(lookup.query); });
}

void Form1::runCommand(const QString& name) {
    // N9, the format group's heading, has no command: choosing it only closes the menu.
    if (const auto handler = commandHandlers_.constFind(name); handler != commandHandlers_.cend())
        (*handler)();
    // The window may be gone (N34 closes it), its menu not.
    showSwitches();
}

void Form1::showSwitches() {
    N1->setChecked(switches_.stayOnTop);
    N12->setChecked(session_.leaveOutRuby());
    N13->setChecked(switches_.writeLog);
    N17->setChecked(switches_.translucent);
    NTodayByDay->setChecked(session_.todayByDay());
    NHistoryOn->setChecked(history_->enabled());
}

void Form1::toggleLeaveOutRuby() {
    session_.setLeaveOutRuby(!session_.leaveOutRuby());
}

void Form1::toggleWriteLog() {
    switches_.writeLog = !switches_.writeLog;
}

void Form1::toggleTodayByDay() {
    session_.setTodayByDay(!session_.todayByDay());
}

void Form1::FormContextPopup() {
    PopupMenu1->popupAtPointer();
}

// ---- start-up and shutdown ----

void Form1::FormCreate() {
    session_.begin();
    setAcceptDrops(true);
    winId(); // the window's system handle exists from here on

    const SettingsLoad load(location_.settingsFile);
    session_.watch(load.fileName1());
    const RefreshOutcome first = session_.load();
    if (first.kind == RefreshOutcome::Kind::Failed) {
        // The refreshes that follow meet the same failure: it is shown once, here. The file
        // stays the watched file (it is counted once it can be read) and the load goes on, so
        // that the exit writes back everything the writer had.
        (void)refreshErrors_.admit(session_.watchedFile(), first.error);
        showError(first.error);
    }
    const SettingsBinding binding(*this);
    for (const SettingKey key : settingsLoadOrderAfterFileName()) {
        const LoadedValue loaded = load.read(key);
        if (!loaded.ok()) {
            // One bad value costs only its own key, which keeps its value of creation.
            showError(loaded.error);
            continue;
        }
        binding.apply(settingKeyInfo(key), loaded.value);
    }
    showSwitches();
    session_.startupFinished();
}

void Form1::FormDestroy() {
    shutdown(ShutdownFailure::Show);
}

void Form1::shutdown(ShutdownFailure failure) {
    if (destroyed_)
        return;
    const auto report = [this, failure](const QString& message) {
        if (failure == ShutdownFailure::Show)
            showError(message);
        else
            qWarning().noquote() << message;
    };
    destroyed_ = true;
    Timer1->stop();
    Timer2->stop();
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
    const StoreResult saved = saveSettings(location_.settingsFile, SettingsBinding(*this).all());
    if (!saved.ok())
        report(saved.error);
    if (switches_.writeLog) {
        const LogEntry entry{session_.startedAt(), last.at, last.stopwatchText(), last.fileName,
                             last.texts.pages};
        location_.makeFolderFor(location_.logFile);
        const StoreResult logged = appendLogRecord(location_.logFile, entry, QLocale());
        if (!logged.ok())
            report(logged.error);
    }
}

// ---- the layout edit mode ----

QList<QWidget*> Form1::layoutControls() const {
    return {Label1, Label2,  Label3,  Label4,  Label5,  Label6,    Label7,   Label8,
            Label9, Label10, Label11, Label12, Label13, SpinEdit1, SpinEdit2};
}

void Form1::N4Click() {
    showMessage(kLayoutEditOpenedMessage);
    showMessage(kLayoutEditRestartMessage);
    SizeCtrl1->setEnabled(true);
    for (QWidget* control : layoutControls())
        SizeCtrl1->registerControl(control);
}

QPoint Form1::layoutPlace(const QWidget* control) const {
    // A control the writer moved after it was put elsewhere has its new place.
    const auto it = shownElsewhere_.constFind(control);
    if (it != shownElsewhere_.cend() && control->pos() == it->shown)
        return it->place;
    return control->pos();
}

void Form1::fitControlsToClientArea() {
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

void Form1::closeEvent(QCloseEvent* event) {
    // The shutdown runs here, while the window and its controls are whole and shown (a spin box
    // still shows what the writer left in it); the destructor only covers a window never closed.
    QWidget::closeEvent(event);
    FormDestroy();
}

// ---- the live display ----

void Form1::Timer1Timer() {
    // One reading of the clock for the whole tick: the stopwatch, the caption and the count are
    // of the same moment and are repainted together.
    const SessionResult& result = session_.tick();
    showResult(result, RefreshFailure::Show);
    // A count whose minute is over is written even when the file stays as it is.
    history_->tick(result.at);
}

void Form1::showResult(const SessionResult& result, RefreshFailure failure) {
    if (result.stopwatchRunning)
        showStopwatch(result.stopwatch);
    switch (result.read) {
    case SessionResult::Read::NoFile:
        return;
    case SessionResult::Read::Failed:
        // The box is answered later: this tick ends now, and the next ones keep following the
        // file while the box is open.
        if (failure == RefreshFailure::Show &&
            refreshErrors_.admit(session_.watchedFile(), result.error))
            openErrorBox(this, result.error);
        return;
    case SessionResult::Read::Counted:
        break;
    }
    refreshErrors_.succeeded();
    if (result.stopwatchRunning && !Timer2->isActive() && !destroyed_)
        Timer2->start();
    Label11->showText(result.texts.characters);
    Label1->showText(result.texts.pages);
    setCaption(result.texts.caption);
    Label4->showText(result.texts.previous);
    Label12->showText(result.texts.totalLines);
    Label5->showText(result.texts.today);
    if (!destroyed_) {
        // Opened without waiting for the writer, like the refresh's own errors: the count goes
        // on behind it.
        if (const QString message = history_->takeMessage(); !message.isEmpty())
            openMessageBox(this, message);
        if (historyWindow_)
            historyWindow_->setLiveCount(result.snapshot());
    }
    showTargetRange();
    followInPreview();
}

void Form1::showTargetRange() {
    const SessionResult& result = session_.result();
    const QString text = result.counted ? rangeText(result.range, result.pages) : QString();
    if (text.isEmpty()) {
        Label13->showText(text);
        Label13->resize(0, 0); // no range, no room
        return;
    }
    const RangeState rangeState = rangePosition(result.range, sheetsOf(result.pages)).state;
    const QColor background = clientArea()->palette().color(QPalette::Window);
    QPalette pal = Label13->palette();
    pal.setColor(QPalette::WindowText, rangeStateColour(rangeState, background));
    Label13->setPalette(pal);
    Label13->showText(text);
    if (Label13->size().isEmpty())
        Label13->adjustSize();
}

void Form1::NTargetClick() {
    if (const std::optional<TargetRange> range = TargetRangeDialog::ask(session_.range(), this)) {
        session_.setRange(*range);
        showTargetRange();
    }
}

void Form1::NHistoryClick() {
    if (!historyWindow_) {
        historyWindow_ = new HistoryWindow(
            history_->store().path(), validDayStart(dayStartSetting_),
            [this] { return session_.now(); }, this);
        historyWindow_->setAttribute(Qt::WA_DeleteOnClose);
        historyWindow_->setPalette(palette());
    }
    if (session_.stopwatchRunning())
        historyWindow_->setLiveCount(session_.result().snapshot());
    historyWindow_->show();
    historyWindow_->raise();
    historyWindow_->activateWindow();
}

void Form1::NHistoryOnClick() {
    history_->setEnabled(!history_->enabled());
}

void Form1::NPaperClick() {
    if (!preview_)
        preview_ = new PaperPreview(this);
    followInPreview();
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

void Form1::followInPreview() {
    if (!preview_)
        return;
    PreviewSource source;
    source.fileName = session_.watchedFile();
    source.text = session_.text();
    source.leaveOutRuby = session_.leaveOutRuby();
    source.charsPerLine = session_.format().charsPerLine;
    source.linesPerPage = session_.format().linesPerPage;
    source.kinsoku = session_.kinsokuSet();
    source.fontFamily = QFontInfo(Label1->font()).family();
    preview_->follow(source);
}

void Form1::Timer2Timer() {
    showStopwatch(session_.stopwatchAt(session_.now()));
}

void Form1::showStopwatch(const StopwatchTexts& texts) {
    Label6->showText(texts.hours);
    Label7->showText(texts.minutes);
    Label8->showText(texts.seconds);
}

void Form1::setFormat(int charsPerLine, int linesPerPage) {
    SpinEdit1->setValue(charsPerLine);
    SpinEdit2->setValue(linesPerPage);
}

void Form1::SpinEdit1Change() {
    session_.setFormat({shownValue(SpinEdit1), shownValue(SpinEdit2)});
}

void Form1::SpinEdit2Change() {
    session_.setFormat({shownValue(SpinEdit1), shownValue(SpinEdit2)});
}

// ---- the watched file ----

bool Form1::FilesDropped(const QList<QUrl>& urls) {
    if (const std::optional<QString> refusal = dropRefusal(urls)) {
        // Refused before anything changes; the drop's source is not kept waiting for the box.
        openErrorBox(this, *refusal);
        return false;
    }
    // Whatever the drop holds, it replaces the file watched so far (several items: none).
    session_.watch(droppedFileName(urls));
    return true;
}

void Form1::FormDblClick() {
    N16Click();
}

void Form1::N16Click() {
    const std::optional<QUrl> target = openTarget(session_.watchedFile());
    if (!target) {
        showMessage(kNoWatchedFileMessage);
        return;
    }
    // The desktop's editor for the file's type, never this program itself: when the desktop
    // would open it here, the next application for the type does.
    const EditorLaunch launch =
        editorLaunchFor(session_.watchedFile(), {kApplicationId + QStringLiteral(".desktop"),
                                                 QCoreApplication::applicationFilePath()});
    if (launch.kind == EditorLaunch::Kind::None) {
        showMessage(noEditorMessage(session_.watchedFile()));
        return;
    }
    startEditor(launch);
}

void Form1::handOver(const QString& file) {
    if (!file.isEmpty()) {
        if (const std::optional<QString> refusal = handOverRefusal(file, session_.watchedFile()))
            openErrorBox(this, *refusal);
        else
            FilesDropped({QUrl::fromLocalFile(file)});
    }
    bringForward();
}

void Form1::bringForward() {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void Form1::N34Click() {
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

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    acceptFileDrop(event);
}

void Form1::dragMoveEvent(QDragMoveEvent* event) {
    acceptFileDrop(event);
}

void Form1::dropEvent(QDropEvent* event) {
    if (!acceptFileDrop(event))
        return;
    if (!FilesDropped(event->mimeData()->urls()))
        event->ignore();
}

// ---- stacking, translucency, colour ----

void Form1::N1Click() {
    setStayOnTop(!switches_.stayOnTop);
}

void Form1::N17Click() {
    setTranslucent(!switches_.translucent);
}

void Form1::setStayOnTop(bool on) {
    switches_.stayOnTop = on;
    setStaysOnTop(on);
}

void Form1::setTranslucent(bool on) {
    switches_.translucent = on;
    setWindowOpacity(on ? kTranslucentOpacity : 1.0);
}

void Form1::setFormColour(quint32 value) {
    formColour_ = value;
    QPalette pal = clientArea()->palette();
    pal.setColor(QPalette::Window, colourOf(value, classicSystemColour(kButtonFaceIndex)));
    clientArea()->setPalette(pal);
    if (Label13)
        showTargetRange(); // the state's colour stays readable on the new colour
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == clientArea() && event->type() == QEvent::Resize && !destroyed_)
        fitControlsToClientArea();

    // A double click on the client area where no control lies; one over a control (passed on
    // from it) does nothing.
    if (watched == clientArea() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            clientArea()->childAt(mouse->position().toPoint()) == nullptr) {
            FormDblClick();
            return true;
        }
    }
    return FramelessWindow::eventFilter(watched, event);
}

void Form1::contextMenuEvent(QContextMenuEvent* event) {
    // A right click anywhere in the client area, over the labels too (they pass it on; a spin box
    // opens its own text menu and keeps it), or the menu key or Shift+F10 with no control taking
    // it. A right click on the caption or the frame opens nothing.
    if (event->reason() == QContextMenuEvent::Keyboard ||
        clientArea()->geometry().contains(event->pos()))
        FormContextPopup();
}

// ---- messages ----

void Form1::showError(const QString& message) {
    showErrorBox(this, message);
}

void Form1::showMessage(const QString& message) {
    showMessageBox(this, message);
}

} // namespace fumikazo
