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
#include "session/refresh.h"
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
    on(u"N12", [this] { commands_->N12Click(); });
    on(u"N13", [this] { commands_->N13Click(); });
    on(kTodayByDayItem, [this] { NTodayByDay->setChecked(!NTodayByDay->isChecked()); });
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
}

void Form1::FormContextPopup() {
    PopupMenu1->popupAtPointer();
}

// ---- start-up and shutdown ----

void Form1::FormCreate() {
    state.GetStream.clear();
    state.StringList1.clear();
    state.t3 = QDateTime::currentDateTime();
    setAcceptDrops(true);
    winId(); // the window's system handle exists from here on

    const SettingsLoad load(location_.settingsFile);
    state.FileName1 = load.fileName1();
    const RefreshOutcome first = loadWatchedFile(state);
    if (first.kind == RefreshOutcome::Kind::Failed) {
        // The refreshes that follow meet the same failure: it is shown once, here. The file
        // stays the watched file (it is counted once it can be read) and the load goes on, so
        // that the exit writes back everything the writer had.
        (void)refreshErrors_.admit(state.FileName1, first.error);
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
        // The stored mark has just been set; toggling it twice leaves it as stored and makes
        // the window follow it (stacking, translucency) through the command's own path.
        if (key == SettingKey::FmOnTop) {
            N1Click();
            N1Click();
        } else if (key == SettingKey::AlphaBlend) {
            N17Click();
            N17Click();
        }
    }
    history_->setEnabled(NHistoryOn->isChecked());
    state.startupFinished();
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
    // saved as the next run's previous count and logged is always one of the saved format.
    refreshDisplay(RefreshFailure::Ignore);
    // The history's last count and the run's row go first: a failed settings save keeps them.
    if (!state.path.isEmpty()) {
        location_.makeFolderFor(history_->store().path());
        history_->finish(dateTime(), stopwatchText());
    }
    history_->store().close();
    location_.makeFolderFor(location_.settingsFile);
    const StoreResult saved = saveSettings(location_.settingsFile, SettingsBinding(*this).all());
    if (!saved.ok()) {
        report(saved.error);
        return;
    }
    state.GetStream.clear();
    state.GetStream.squeeze();
    if (N13->isChecked()) {
        const LogEntry entry{state.t3, QDateTime::currentDateTime(), stopwatchText(), state.path,
                             Label1->text()};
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
    // One reading of the clock for the whole tick.
    const QDateTime at = dateTime();
    // The stopwatch is brought up to this moment first, so that the caption made by the refresh
    // shows the same time as the stopwatch and both are repainted together.
    if (Timer2->isActive())
        showStopwatch(at.time());
    refreshDisplay(RefreshFailure::Show, at);
    // A count whose minute is over is written even when the file stays as it is.
    history_->tick(at);
}

RefreshInputs Form1::lastInputs() const {
    return lastInputs(dateTime());
}

RefreshInputs Form1::lastInputs(const QDateTime& at) const {
    RefreshInputs in;
    in.charsPerLine = shownValue(SpinEdit1);
    in.linesPerPage = shownValue(SpinEdit2);
    in.leaveOutRuby = N12->isChecked();
    in.stopwatchRunning = Timer2->isActive();
    in.stopwatchText = stopwatchText();
    in.now = at.time();
    in.locale = QLocale();
    return in;
}

void Form1::refreshDisplay(RefreshFailure failure) {
    refreshDisplay(failure, dateTime());
}

void Form1::refreshDisplay(RefreshFailure failure, const QDateTime& at) {
    const RefreshInputs in = lastInputs(at);
    const RefreshOutcome outcome = refreshManuscript(state, in);
    switch (outcome.kind) {
    case RefreshOutcome::Kind::NoFile:
        return;
    case RefreshOutcome::Kind::Failed:
        // The box is answered later: this refresh ends now, and the next ones keep following
        // the file while the box is open.
        if (failure == RefreshFailure::Show && refreshErrors_.admit(state.FileName1, outcome.error))
            openErrorBox(this, outcome.error);
        return;
    case RefreshOutcome::Kind::Counted:
        break;
    }
    refreshErrors_.succeeded();
    if (outcome.startStopwatch && !Timer2->isActive())
        Timer2->start();
    Label11->showText(outcome.texts.label11);
    Label1->showText(outcome.texts.label1);
    setCaption(outcome.texts.caption);
    Label4->showText(outcome.texts.label4);
    Label12->showText(outcome.texts.label12);
    const CountSnapshot count = snapshot(in);
    const QDateTime& now = at;
    // The last count at shutdown reaches the history too: its exit row holds the final count.
    if (history_->enabled() && !history_->store().isOpen())
        location_.makeFolderFor(history_->store().path());
    history_->counted(now, count);
    if (!destroyed_) {
        if (const QString message = history_->takeMessage(); !message.isEmpty())
            showMessage(message);
        if (historyWindow_)
            historyWindow_->setLiveCount(count);
    }
    if (NTodayByDay->isChecked()) {
        // Today by the day: against the file's count at the end of the previous day.
        const TodayGrowth growth =
            todayGrowth(history_->todayBaseline(now, count.file, validDayStart(dayStartSetting_)),
                        count.lines, count.lineWidth, count.pageLines);
        Label5->showText(todayText(!growth.measurable, {growth.pages, growth.lines}));
    } else {
        Label5->showText(outcome.texts.label5);
    }
    counted_ = true;
    showTargetRange();
    followInPreview();
}

void Form1::showTargetRange() {
    const PageCount count{state.page, state.maisu};
    const QString text = counted_ ? rangeText(state.target, count) : QString();
    if (text.isEmpty()) {
        Label13->showText(text);
        Label13->resize(0, 0); // no range, no room
        return;
    }
    const RangeState rangeState = rangePosition(state.target, sheetsOf(count)).state;
    const QColor background = clientArea()->palette().color(QPalette::Window);
    QPalette pal = Label13->palette();
    pal.setColor(QPalette::WindowText, rangeStateColour(rangeState, background));
    Label13->setPalette(pal);
    Label13->showText(text);
    if (Label13->size().isEmpty())
        Label13->adjustSize();
}

void Form1::NTargetClick() {
    if (const std::optional<TargetRange> range = TargetRangeDialog::ask(state.target, this)) {
        state.target = *range;
        showTargetRange();
    }
}

CountSnapshot Form1::snapshot(const RefreshInputs& in) const {
    return {state.FileName1,
            state.cache.count.characters,
            state.cache.count.manuscriptLines,
            in.charsPerLine,
            in.linesPerPage,
            in.leaveOutRuby};
}

void Form1::NHistoryClick() {
    if (!historyWindow_) {
        historyWindow_ = new HistoryWindow(
            history_->store().path(), validDayStart(dayStartSetting_),
            [this] { return dateTime(); }, this);
        historyWindow_->setAttribute(Qt::WA_DeleteOnClose);
        historyWindow_->setPalette(palette());
    }
    if (Timer2->isActive())
        historyWindow_->setLiveCount(snapshot(lastInputs()));
    historyWindow_->show();
    historyWindow_->raise();
    historyWindow_->activateWindow();
}

HistoryWindow* Form1::historyWindow() const {
    return historyWindow_.data();
}

void Form1::NHistoryOnClick() {
    NHistoryOn->setChecked(!NHistoryOn->isChecked());
    history_->setEnabled(NHistoryOn->isChecked());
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
    source.fileName = state.FileName1;
    source.text = state.StringList1.text;
    source.leaveOutRuby = N12->isChecked();
    source.charsPerLine = shownValue(SpinEdit1);
    source.linesPerPage = shownValue(SpinEdit2);
    source.kinsoku = state.kmoji;
    source.fontFamily = QFontInfo(Label1->font()).family();
    preview_->follow(source);
}

void Form1::Timer2Timer() {
    showStopwatch(now());
}

void Form1::showStopwatch(const QTime& at) {
    const StopwatchTexts texts = stopwatchTexts(splitElapsed(elapsedMilliseconds(state.t1, at)));
    Label6->showText(texts.hours);
    Label7->showText(texts.minutes);
    Label8->showText(texts.seconds);
}

void Form1::setFormat(int charsPerLine, int linesPerPage) {
    SpinEdit1->setValue(charsPerLine);
    SpinEdit2->setValue(linesPerPage);
}

void Form1::SpinEdit1Change() {
    state.formatChanged();
}

void Form1::SpinEdit2Change() {
    state.formatChanged();
}

// ---- the watched file ----

bool Form1::FilesDropped(const QList<QUrl>& urls) {
    if (const std::optional<QString> refusal = dropRefusal(urls)) {
        // Refused before anything changes; the drop's source is not kept waiting for the box.
        openErrorBox(this, *refusal);
        return false;
    }
    // Whatever the drop holds, it replaces the file watched so far (several items: none).
    state.FileName1 = droppedFileName(urls);
    return true;
}

void Form1::FormDblClick() {
    N16Click();
}

void Form1::N16Click() {
    const std::optional<QUrl> target = openTarget(state.FileName1);
    if (!target) {
        showMessage(kNoWatchedFileMessage);
        return;
    }
    // The desktop's editor for the file's type, never this program itself: when the desktop
    // would open it here, the next application for the type does.
    const EditorLaunch launch =
        editorLaunchFor(state.FileName1, {kApplicationId + QStringLiteral(".desktop"),
                                          QCoreApplication::applicationFilePath()});
    if (launch.kind == EditorLaunch::Kind::None) {
        showMessage(noEditorMessage(state.FileName1));
        return;
    }
    startEditor(launch);
}

void Form1::bringForward() {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void Form1::N34Click() {
    state.FileName1.clear();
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
    N1->setChecked(!N1->isChecked());
    setStaysOnTop(N1->isChecked());
}

void Form1::N17Click() {
    N17->setChecked(!N17->isChecked());
    setTranslucent(N17->isChecked());
}

void Form1::setTranslucent(bool on) {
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
