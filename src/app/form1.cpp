// The main window: creation, start-up and shutdown, the live display, drops, the caption.

#include "app/form1.h"

#include "app/windowplacement.h"
#include "count/refresh.h"
#include "store/valuetext.h"
#include "store/writinglog.h"
#include "watch/intake.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace fumikazo {

namespace {

// A font face with a size given as a character height in pixels at 96 pixels per inch.
QFont faceOfHeight(const QString& face, int pixels) {
    QFont font(face);
    font.setPointSizeF(pixels * 72.0 / 96.0);
    return font;
}

// The window title for a caption: "[*]" in a title is the modification marker of the window
// system layer, so a literal one is doubled.
QString titleFor(const QString& caption) {
    QString title = caption;
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return title;
}

// The number a spin box shows: its text read as an integer, or 1 when the text is not one (the
// box may be left empty or hold an unfinished number while the writer types), kept within the
// box's range: a 0 being typed counts as 1, never as 0.
int shownValue(const QSpinBox* spin) {
    return std::clamp(parseProfileInteger(spin->cleanText()).value_or(1), spin->minimum(),
                      spin->maximum());
}

QLineEdit* editOf(const QSpinBox* spin) {
    return spin->findChild<QLineEdit*>();
}

// A spin box wide enough to show every number of its range whole in its font, with its arrows:
// never narrower than the 35 pixels it is designed with.
int spinEditWidth(const QSpinBox* spin) {
    return std::max(35, spin->sizeHint().width());
}

QSpinBox* makeSpinEdit(const QString& name, int value, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(1, 1000);
    spin->setValue(value);
    spin->setFrame(true);
    // The spin boxes keep a button-face background whatever the window's colour.
    spin->setAutoFillBackground(true);
    QPalette pal = spin->palette();
    const QColor face = QApplication::palette().color(QPalette::Button);
    pal.setColor(QPalette::Base, face);
    pal.setColor(QPalette::Window, face);
    spin->setPalette(pal);
    // A file dropped on a spin box is a file drop on the window, never text for the box.
    spin->setAcceptDrops(false);
    for (QLineEdit* edit : spin->findChildren<QLineEdit*>())
        edit->setAcceptDrops(false);
    // The wheel turns a box only once the writer has clicked or tabbed into it (see eventFilter).
    spin->setFocusPolicy(Qt::StrongFocus);
    return spin;
}

} // namespace

Form1::Form1(const QString& settingsFile, QWidget* parent)
    : Form1(settingsFile.isEmpty() ? settingsLocation() : StoreLocation::portable(settingsFile),
            parent) {}

Form1::Form1(const StoreLocation& location, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      location_(location) {
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(applicationIcon());
    setFont(faceOfHeight(QStringLiteral("Tahoma"), 11));
    setMouseTracking(true);
    createControls();
    setCaption(kWindowCaption);
    // Never smaller than the caption, the frame and one line of the client area, whatever the
    // settings or the writer's dragging ask for.
    setMinimumSize(kMinimumOuterWidth,
                   2 * kFrameWidth + kNormalCaptionHeight + fontMetrics().height());
    // Created at (0, 0) with a client area of 343 x 150.
    setGeometry(0, 0, 343 + 2 * kFrameWidth, 150 + kToolCaptionHeight + 2 * kFrameWidth);
    layoutChrome();
    Timer1->start();
    FormCreate();
    bringOntoScreens();
}

void Form1::bringOntoScreens() {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    setGeometry(placeOnScreens(geometry(), minimumSize(),
                               kFrameWidth + CaptionBar::heightOf(caption_->captionStyle()),
                               screens));
}

Form1::~Form1() {
    FormDestroy();
}

void Form1::createControls() {
    caption_ = new CaptionBar(this);
    connect(caption_, &CaptionBar::doubleClicked, this, &Form1::shutUp);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    client_->setCursor(Qt::ArrowCursor);
    // The hint shows anywhere on the client area, over the labels and spin boxes too (they have
    // none of their own); the caption and the frame are not part of it.
    client_->setToolTip(kWindowHint);
    client_->setAutoFillBackground(true);
    client_->installEventFilter(this);
    setFormColour(kButtonFaceColour);

    const auto makeLabel = [this](const QString& name, const QString& text, int left, int top) {
        auto* label = new DisplayLabel(name, text, client_);
        label->move(left, top);
        return label;
    };
    Label1 = makeLabel(QStringLiteral("Label1"), kDropInvitation, 8, 28);
    Label1->setFont(faceOfHeight(QStringLiteral("ＭＳ Ｐ明朝"), 13));
    Label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("縦"), 16, 3);
    Label3 = makeLabel(QStringLiteral("Label3"), QStringLiteral("横"), 75, 3);
    Label4 = makeLabel(QStringLiteral("Label4"), QString(), 144, 3);
    Label5 = makeLabel(QStringLiteral("Label5"), QString(), 134, 39);
    Label5->setFont(faceOfHeight(QStringLiteral("游明朝"), 13));
    Label6 = makeLabel(QStringLiteral("Label6"), QStringLiteral("00"), 280, 3);
    Label7 = makeLabel(QStringLiteral("Label7"), QStringLiteral("00"), 302, 3);
    Label8 = makeLabel(QStringLiteral("Label8"), QStringLiteral("00"), 324, 3);
    Label9 = makeLabel(QStringLiteral("Label9"), QStringLiteral(":"), 295, 3);
    Label10 = makeLabel(QStringLiteral("Label10"), QStringLiteral(":"), 317, 3);
    Label11 = makeLabel(QStringLiteral("Label11"), QString(), 16, 112);
    Label12 = makeLabel(QStringLiteral("Label12"), QString(), 40, 120);

    SpinEdit1 = makeSpinEdit(QStringLiteral("SpinEdit1"), 42, client_);
    SpinEdit1->setGeometry(34, 0, spinEditWidth(SpinEdit1), 22);
    SpinEdit2 = makeSpinEdit(QStringLiteral("SpinEdit2"), 34, client_);
    SpinEdit2->setGeometry(93, 0, spinEditWidth(SpinEdit2), 22);
    setTabOrder(SpinEdit1, SpinEdit2);
    // The change event is a change of the text shown: typing (an empty box or a 0 included), the
    // arrows, a value set by the program. Return over an unchanged number is none. The box
    // reports typing through its edit and set values through itself (also when nothing changed).
    const auto raiseOnChange = [this](QSpinBox* spin, void (Form1::*handler)()) {
        QLineEdit* edit = editOf(spin);
        auto shown = std::make_shared<QString>(edit->text());
        const auto check = [this, edit, shown, handler] {
            if (edit->text() == *shown)
                return;
            *shown = edit->text();
            (this->*handler)();
        };
        connect(spin, &QSpinBox::textChanged, this, check);
        connect(edit, &QLineEdit::textChanged, this, check);
    };
    raiseOnChange(SpinEdit1, &Form1::SpinEdit1Change);
    raiseOnChange(SpinEdit2, &Form1::SpinEdit2Change);
    for (QSpinBox* spin : {SpinEdit1, SpinEdit2})
        spin->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, &Form1::Timer2Timer);

    enum class Mark { None, Ticked, Unticked };
    const auto makeAction = [this](const QString& name, const QString& text, Mark mark) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        action->setCheckable(mark != Mark::None);
        action->setChecked(mark == Mark::Ticked);
        return action;
    };
    N1 = makeAction(QStringLiteral("N1"), QStringLiteral("常に最前面に表示"), Mark::Ticked);
    N12 = makeAction(
        QStringLiteral("N12"),
        QStringLiteral("ルビは含まないで原稿用紙換算する(｜青空文庫形式の《ルビ》に対応)"),
        Mark::Ticked);
    N13 = makeAction(QStringLiteral("N13"), QStringLiteral("執筆状況を記録する(log.csv生成)"),
                     Mark::Ticked);
    N16 = makeAction(
        QStringLiteral("N16"),
        QStringLiteral("読み込み中のファイルを開く(※メインフォームをダブルクリックでも可能)"),
        Mark::None);
    N17 = makeAction(QStringLiteral("N17"),
                     QStringLiteral("フォームを半透明にする(win2000以上で有効)"), Mark::Unticked);
    N34 = makeAction(QStringLiteral("N34"),
                     QStringLiteral("何も読み込ませていない状態に戻す（本ソフトの再起動が必要）"),
                     Mark::None);
    // A checkable action ticks itself before `triggered`; the commands toggle their own mark,
    // so the automatic tick is taken back first.
    connect(N1, &QAction::triggered, this, [this] {
        N1->setChecked(!N1->isChecked());
        N1Click();
    });
    connect(N17, &QAction::triggered, this, [this] {
        N17->setChecked(!N17->isChecked());
        N17Click();
    });
    connect(N16, &QAction::triggered, this, &Form1::N16Click);
    connect(N34, &QAction::triggered, this, &Form1::N34Click);
}

// ---- start-up and shutdown ----

void Form1::FormCreate() {
    state.GetStream.clear();
    state.StringList1.clear();
    state.StringList2.clear();
    state.t3 = QDateTime::currentDateTime();
    setAcceptDrops(true);
    winId(); // the window's system handle exists from here on

    const SettingsLoad load(location_.settingsFile);
    state.FileName1 = load.fileName1();
    const RefreshOutcome first = loadWatchedFile(state);
    if (first.kind == RefreshOutcome::Kind::Failed) {
        // The refreshes that follow meet the same failure: it is shown once, here.
        (void)refreshErrors_.admit(state.FileName1, first.error);
        showError(first.error);
        return;
    }
    for (const SettingKey key : settingsLoadOrderAfterFileName()) {
        const LoadedValue loaded = load.read(key);
        if (!loaded.ok()) {
            showError(loaded.error);
            return;
        }
        applySetting(settingKeyInfo(key), loaded.value);
        if (key == SettingKey::FmOnTop) {
            N1Click();
            N1Click();
        } else if (key == SettingKey::AlphaBlend) {
            N17Click();
            N17Click();
        }
    }
    state.startupFinished();
}

void Form1::FormDestroy() {
    if (destroyed_)
        return;
    destroyed_ = true;
    Timer1->stop();
    Timer2->stop();
    // One last count with the format the boxes show now, which is the format saved: the count
    // saved as the next run's previous count and logged is always one of the saved format.
    refreshDisplay(RefreshFailure::Ignore);
    location_.makeFolderFor(location_.settingsFile);
    const StoreResult saved = saveSettings(location_.settingsFile, currentSettings());
    if (!saved.ok()) {
        showError(saved.error);
        return;
    }
    state.GetStream.clear();
    state.GetStream.squeeze();
    if (N13->isChecked()) {
        const LogEntry entry{state.t3, QDateTime::currentDateTime(),
                             Label6->text() + u':' + Label7->text() + u':' + Label8->text(),
                             state.path, Label1->text()};
        location_.makeFolderFor(location_.logFile);
        const StoreResult logged = appendLogRecord(location_.logFile, entry, QLocale());
        if (!logged.ok())
            showError(logged.error);
    }
}

QWidget* Form1::control(QStringView name) const {
    return client_->findChild<QWidget*>(name.toString(), Qt::FindDirectChildrenOnly);
}

DisplayLabel* Form1::label(QStringView name) const {
    return client_->findChild<DisplayLabel*>(name.toString(), Qt::FindDirectChildrenOnly);
}

void Form1::applySetting(const SettingKeyInfo& info, const SettingValue& value) {
    switch (info.target) {
    case SettingTarget::FileName1:
        state.FileName1 = value.text;
        break;
    case SettingTarget::SpinEdit1:
        SpinEdit1->setValue(std::clamp(value.integer, 1, 1000));
        break;
    case SettingTarget::SpinEdit2:
        SpinEdit2->setValue(std::clamp(value.integer, 1, 1000));
        break;
    case SettingTarget::Kmoji:
        state.kmoji = value.text;
        break;
    case SettingTarget::FormColour:
        setFormColour(value.colour);
        break;
    case SettingTarget::FormTop:
        move(x(), value.integer);
        break;
    case SettingTarget::FormLeft:
        move(value.integer, y());
        break;
    case SettingTarget::FormWidth:
        resize(value.integer, height());
        break;
    case SettingTarget::FormHeight:
        resize(width(), value.integer);
        break;
    case SettingTarget::PreviousPage:
        state.wpage = value.integer;
        break;
    case SettingTarget::PreviousLines:
        state.wmaisu = value.integer;
        break;
    case SettingTarget::N1Checked:
        N1->setChecked(value.flag);
        break;
    case SettingTarget::N13Checked:
        N13->setChecked(value.flag);
        break;
    case SettingTarget::N12Checked:
        N12->setChecked(value.flag);
        break;
    case SettingTarget::N17Checked:
        N17->setChecked(value.flag);
        break;
    case SettingTarget::ControlTop:
        if (QWidget* w = control(info.control))
            w->move(w->x(), value.integer);
        break;
    case SettingTarget::ControlLeft:
        if (QWidget* w = control(info.control))
            w->move(value.integer, w->y());
        break;
    case SettingTarget::ControlWidth:
        if (QWidget* w = control(info.control))
            w->resize(value.integer, w->height());
        break;
    case SettingTarget::ControlHeight:
        if (QWidget* w = control(info.control))
            w->resize(w->width(), value.integer);
        break;
    case SettingTarget::FontSize:
        if (DisplayLabel* l = label(info.control)) {
            if (value.integer > 0) {
                QFont font = l->font();
                font.setPointSize(value.integer);
                l->setFont(font);
            }
            l->adjustSize();
        }
        break;
    case SettingTarget::FontType:
        if (DisplayLabel* l = label(info.control)) {
            // A font ignores an empty face name.
            if (!value.text.isEmpty()) {
                QFont font = l->font();
                font.setFamily(value.text);
                l->setFont(font);
            }
            l->adjustSize();
        }
        break;
    case SettingTarget::FontColour:
        if (DisplayLabel* l = label(info.control))
            l->setFontColour(value.colour, colourOf(value.colour, l->palette(),
                                                    palette().color(QPalette::WindowText)));
        break;
    }
}

SettingValue Form1::currentSetting(const SettingKeyInfo& info) const {
    const auto labelFont = [this, &info]() {
        const DisplayLabel* l = label(info.control);
        return l ? l->font() : font();
    };
    switch (info.target) {
    case SettingTarget::FileName1:
        return SettingValue::ofText(state.FileName1);
    case SettingTarget::SpinEdit1:
        return SettingValue::ofInteger(shownValue(SpinEdit1));
    case SettingTarget::SpinEdit2:
        return SettingValue::ofInteger(shownValue(SpinEdit2));
    case SettingTarget::Kmoji:
        return SettingValue::ofText(state.kmoji);
    case SettingTarget::FormColour:
        return SettingValue::ofColour(formColour_);
    case SettingTarget::FormTop:
        return SettingValue::ofInteger(frameGeometry().top());
    case SettingTarget::FormLeft:
        return SettingValue::ofInteger(frameGeometry().left());
    case SettingTarget::FormWidth:
        return SettingValue::ofInteger(frameGeometry().width());
    case SettingTarget::FormHeight:
        return SettingValue::ofInteger(frameGeometry().height());
    case SettingTarget::PreviousPage:
        return SettingValue::ofInteger(state.page);
    case SettingTarget::PreviousLines:
        return SettingValue::ofInteger(state.maisu);
    case SettingTarget::N1Checked:
        return SettingValue::ofBoolean(N1->isChecked());
    case SettingTarget::N13Checked:
        return SettingValue::ofBoolean(N13->isChecked());
    case SettingTarget::N12Checked:
        return SettingValue::ofBoolean(N12->isChecked());
    case SettingTarget::N17Checked:
        return SettingValue::ofBoolean(N17->isChecked());
    case SettingTarget::ControlTop:
        return SettingValue::ofInteger(control(info.control)->y());
    case SettingTarget::ControlLeft:
        return SettingValue::ofInteger(control(info.control)->x());
    case SettingTarget::ControlWidth:
        return SettingValue::ofInteger(control(info.control)->width());
    case SettingTarget::ControlHeight:
        return SettingValue::ofInteger(control(info.control)->height());
    case SettingTarget::FontSize: {
        const QFont f = labelFont();
        const int points = f.pointSize() > 0 ? f.pointSize() : qRound(f.pixelSize() * 72.0 / 96.0);
        return SettingValue::ofInteger(points);
    }
    case SettingTarget::FontType:
        return SettingValue::ofText(labelFont().family());
    case SettingTarget::FontColour: {
        const DisplayLabel* l = label(info.control);
        return SettingValue::ofColour(l ? l->fontColour() : kWindowTextColour);
    }
    }
    return settingDefault(info.id);
}

SettingsValues Form1::currentSettings() const {
    SettingsValues values;
    for (const SettingKey key : settingsSaveOrder())
        values.set(key, currentSetting(settingKeyInfo(key)));
    return values;
}

// ---- the live display ----

void Form1::Timer1Timer() {
    refreshDisplay(RefreshFailure::Show);
}

void Form1::refreshDisplay(RefreshFailure failure) {
    RefreshInputs in;
    in.charsPerLine = shownValue(SpinEdit1);
    in.linesPerPage = shownValue(SpinEdit2);
    in.leaveOutRuby = N12->isChecked();
    in.stopwatchRunning = Timer2->isActive();
    in.stopwatchText = Label6->text() + u':' + Label7->text() + u':' + Label8->text();
    in.now = QTime::currentTime();
    in.locale = QLocale();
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
    Label5->showText(outcome.texts.label5);
}

void Form1::Timer2Timer() {
    stopwatch = splitElapsed(elapsedMilliseconds(state.t1, QTime::currentTime()));
    const StopwatchTexts texts = stopwatchTexts(stopwatch);
    Label6->showText(texts.hours);
    Label7->showText(texts.minutes);
    Label8->showText(texts.seconds);
}

void Form1::SpinEdit1Change() {
    state.formatChanged();
}

void Form1::SpinEdit2Change() {
    state.formatChanged();
}

void Form1::setCaption(const QString& caption) {
    if (caption_->title() == caption)
        return;
    caption_->setTitle(caption);
    setWindowTitle(titleFor(caption));
}

// ---- the watched file ----

bool Form1::FilesDropped(const QList<QUrl>& urls) {
    const QString name = droppedFileName(urls);
    if (hasLineBreak(name)) {
        // Refused before anything changes; the drop's source is not kept waiting for the box.
        openErrorBox(this, lineBreakNameMessage(name));
        return false;
    }
    // Whatever the drop holds, the file watched so far is forgotten first.
    state.FileName1.clear();
    state.FileName1 = name;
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
    QDesktopServices::openUrl(*target);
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

void Form1::setStaysOnTop(bool on) {
    // Changed on the live window: it is not re-created, moved or activated.
    if (QWindow* handle = windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, on);
    else
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

bool Form1::staysOnTop() const {
    if (const QWindow* handle = windowHandle())
        return handle->flags().testFlag(Qt::WindowStaysOnTopHint);
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void Form1::setTranslucent(bool on) {
    setWindowOpacity(on ? kTranslucentOpacity : 1.0);
}

void Form1::setFormColour(quint32 value) {
    formColour_ = value;
    QPalette pal = client_->palette();
    pal.setColor(QPalette::Window, colourOf(value, QApplication::palette(),
                                            QApplication::palette().color(QPalette::Button)));
    client_->setPalette(pal);
}

// ---- caption and frame ----

Form1::BorderStyle Form1::borderStyle() const {
    return caption_->captionStyle() == CaptionBar::Style::Tool ? BorderStyle::SizeToolWin
                                                               : BorderStyle::Sizeable;
}

void Form1::shutUp(QPoint globalPos) {
    const QRect outer = frameGeometry();
    if (switchesCaptionStyle(outer.top(), outer.height(), globalPos.y())) {
        caption_->setCaptionStyle(caption_->captionStyle() == CaptionBar::Style::Tool
                                      ? CaptionBar::Style::Normal
                                      : CaptionBar::Style::Tool);
        layoutChrome();
    }
}

void Form1::layoutChrome() {
    const int captionHeight = CaptionBar::heightOf(caption_->captionStyle());
    const int inner = qMax(0, width() - 2 * kFrameWidth);
    caption_->setGeometry(kFrameWidth, kFrameWidth, inner, captionHeight);
    client_->setGeometry(kFrameWidth, kFrameWidth + captionHeight, inner,
                         qMax(0, height() - 2 * kFrameWidth - captionHeight));
}

void Form1::closeEvent(QCloseEvent* event) {
    // The shutdown runs here, while the window and its controls are whole and shown (a spin box
    // still shows what the writer left in it); the destructor only covers a window never closed.
    QWidget::closeEvent(event);
    FormDestroy();
}

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChrome();
}

void Form1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        caption_->windowStateChanged();
    else if (event->type() == QEvent::ActivationChange)
        caption_->update();
}

void Form1::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QApplication::palette().color(QPalette::Button));
    p.setPen(QApplication::palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // The wheel over a spin box that does not have the focus (the writer is in the editor
    // beside the window) changes nothing.
    if (event->type() == QEvent::Wheel && (watched == SpinEdit1 || watched == SpinEdit2) &&
        !static_cast<QWidget*>(watched)->hasFocus()) {
        event->ignore();
        return true;
    }
    // A double click on the client area where no control lies; one over a control (passed on
    // from it) does nothing.
    if (watched == client_ && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            client_->childAt(mouse->position().toPoint()) == nullptr) {
            FormDblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

Qt::Edges Form1::frameEdgesAt(QPoint pos) const {
    const int grip = 12; // corners take this much of each edge
    Qt::Edges edges;
    const bool onLeft = pos.x() < kFrameWidth;
    const bool onRight = pos.x() >= width() - kFrameWidth;
    const bool onTop = pos.y() < kFrameWidth;
    const bool onBottom = pos.y() >= height() - kFrameWidth;
    if (!(onLeft || onRight || onTop || onBottom))
        return edges;
    if (onLeft || ((onTop || onBottom) && pos.x() < grip))
        edges |= Qt::LeftEdge;
    if (onRight || ((onTop || onBottom) && pos.x() >= width() - grip))
        edges |= Qt::RightEdge;
    if (onTop || ((onLeft || onRight) && pos.y() < grip))
        edges |= Qt::TopEdge;
    if (onBottom || ((onLeft || onRight) && pos.y() >= height() - grip))
        edges |= Qt::BottomEdge;
    return edges;
}

void Form1::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressEdges_ = frameEdgesAt(event->position().toPoint());
        pressGlobal_ = event->globalPosition().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        const Qt::Edges edges = frameEdgesAt(pos);
        if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
            setCursor(Qt::SizeFDiagCursor);
        else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
            setCursor(Qt::SizeBDiagCursor);
        else if (edges & (Qt::LeftEdge | Qt::RightEdge))
            setCursor(Qt::SizeHorCursor);
        else if (edges & (Qt::TopEdge | Qt::BottomEdge))
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
        return;
    }
    // The resize starts once the pointer really moves, so a double click on the frame stays ours.
    if (pressEdges_ && (event->globalPosition().toPoint() - pressGlobal_).manhattanLength() >=
                           QApplication::startDragDistance()) {
        if (QWindow* handle = windowHandle())
            handle->startSystemResize(pressEdges_);
        pressEdges_ = {};
    }
}

void Form1::mouseReleaseEvent(QMouseEvent* event) {
    pressEdges_ = {};
    QWidget::mouseReleaseEvent(event);
}

void Form1::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressEdges_ = {};
        shutUp(event->globalPosition().toPoint());
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

// ---- messages ----

void Form1::showError(const QString& message) {
    showErrorBox(this, message);
}

void Form1::showMessage(const QString& message) {
    showMessageBox(this, message);
}

} // namespace fumikazo
