#pragma once
// The program's window: its controls as created, the start-up and shutdown order, the live
// display driven by two 100 ms timers, file drops, the caption double click, and the handlers
// of the commands that act on the watched file and the window's stacking and translucency.
//
// The window is frameless and draws its own caption (CaptionBar) inside a thin sizing frame; its
// outer size is the whole window, its client area (clientArea()) holds the labels and spin
// boxes at the positions the settings give. Handlers catch their own failures and show them in
// the error box; nothing throws across the event loop.

#include "app/appearance.h"
#include "app/captionbar.h"
#include "app/displaylabel.h"
#include "app/errorbox.h"
#include "count/state.h"
#include "store/location.h"
#include "store/settings.h"
#include "watch/stopwatch.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class QAction;
class QSpinBox;
class QTimer;

namespace fumikazo {

inline const QString kWindowCaption = QStringLiteral("ふみかぞえ。");
inline const QString kDropInvitation = QStringLiteral("ここにドラッグ＆ドロップ");
inline const QString kWindowHint = QStringLiteral(
    "フォーム上の何もないところをダブルクリックで、読み込み中ファイルを起動できます。");
inline constexpr double kTranslucentOpacity = 110 / 255.0;

class Form1 : public QWidget {
    Q_OBJECT
public:
    // `settingsFile` is the settings file's full path, with log.csv in the current directory as a
    // portable program keeps them; empty means where the running program keeps them.
    explicit Form1(const QString& settingsFile = QString(), QWidget* parent = nullptr);
    // Settings and log where `location` says.
    explicit Form1(const StoreLocation& location, QWidget* parent = nullptr);
    // Runs FormDestroy unless closing the window already has (stops the timers, counts once more,
    // saves the settings, appends the log record).
    ~Form1() override;

    enum class BorderStyle { SizeToolWin, Sizeable };
    [[nodiscard]] BorderStyle borderStyle() const;

    [[nodiscard]] const QString& settingsFile() const { return location_.settingsFile; }
    // Where fmkz.ini and log.csv live for this window (the settings tip names the folder).
    [[nodiscard]] const StoreLocation& storeLocation() const { return location_; }
    [[nodiscard]] QWidget* clientArea() const { return client_; }
    [[nodiscard]] CaptionBar* captionBar() const { return caption_; }
    // The caption as shown (the window title, before any escaping for the window system).
    [[nodiscard]] QString caption() const { return caption_->title(); }
    void setCaption(const QString& caption);

    // The window's background colour behind the labels, as a colour value of the settings file.
    [[nodiscard]] quint32 formColour() const { return formColour_; }
    void setFormColour(quint32 value);
    // Whether the window is in the stay-on-top band now.
    [[nodiscard]] bool staysOnTop() const;

    // The program-wide working state and the stopwatch's last tick (t2 split).
    ManuscriptState state;
    StopwatchReading stopwatch;

    DisplayLabel* Label1;
    DisplayLabel* Label2;
    DisplayLabel* Label3;
    DisplayLabel* Label4;
    DisplayLabel* Label5;
    DisplayLabel* Label6;
    DisplayLabel* Label7;
    DisplayLabel* Label8;
    DisplayLabel* Label9;
    DisplayLabel* Label10;
    DisplayLabel* Label11;
    DisplayLabel* Label12;
    QSpinBox* SpinEdit1;
    QSpinBox* SpinEdit2;
    QTimer* Timer1;
    QTimer* Timer2;
    // Menu items whose check marks are the program's settings, and the two file commands.
    // A command toggles its own mark; the menu shows them.
    QAction* N1;  // stay on top
    QAction* N12; // leave ruby out of the count
    QAction* N13; // write the log
    QAction* N16; // open the watched file
    QAction* N17; // translucent
    QAction* N34; // forget the watched file

    void FormCreate();
    void FormDestroy();
    void Timer1Timer();
    void Timer2Timer();
    void SpinEdit1Change();
    void SpinEdit2Change();
    // Whether the drop was taken (a name with a line break is refused with a message).
    bool FilesDropped(const QList<QUrl>& urls);
    void FormDblClick();
    void N16Click();
    void N34Click();
    void N1Click();
    void N17Click();
    // A left double click on the caption or the frame, at `globalPos` in screen coordinates.
    void shutUp(QPoint globalPos);

    void showError(const QString& message);
    void showMessage(const QString& message);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class RefreshFailure { Show, Ignore };
    void refreshDisplay(RefreshFailure failure);
    void bringOntoScreens();
    void createControls();
    void layoutChrome();
    [[nodiscard]] Qt::Edges frameEdgesAt(QPoint pos) const;
    [[nodiscard]] QWidget* control(QStringView name) const;
    [[nodiscard]] DisplayLabel* label(QStringView name) const;
    void applySetting(const SettingKeyInfo& info, const SettingValue& value);
    [[nodiscard]] SettingValue currentSetting(const SettingKeyInfo& info) const;
    [[nodiscard]] SettingsValues currentSettings() const;
    void setStaysOnTop(bool on);
    void setTranslucent(bool on);

    StoreLocation location_;
    CaptionBar* caption_;
    QWidget* client_;
    quint32 formColour_ = kButtonFaceColour;
    RepeatedErrorGate refreshErrors_;
    bool destroyed_ = false;
    Qt::Edges pressEdges_;
    QPoint pressGlobal_;
};

} // namespace fumikazo
