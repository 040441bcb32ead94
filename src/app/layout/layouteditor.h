// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The run-time layout editor of the window: once switched on, it takes the mouse and keyboard
// input of the client area and of every widget in it before they do, and lets the writer
// select, move and resize the registered controls. It owns the grab handles (eight small
// squares per selected control, kept above all controls and following their control when it
// moves or sizes itself) and the dotted outlines shown while a drag is under way (both in
// layouthandles.h).
//
// What it keeps true: the controls' own mouse behaviour (presses of any button, double clicks,
// the wheel, context menus) and typed keys never reach them while it is on; system keys (Alt
// combinations, F10, the menu key) pass, and so the window's menu opens from the keyboard; the
// caption, the frame, file drops and timers are not touched. No control can be lost outside the
// client area (see layoutgeometry.h). It never touches a control that has been destroyed, and
// whoever owns it destroys it before the controls (the window does so at the start of its
// teardown).

#include <QColor>
#include <QCursor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace fumikazo {

// The two messages shown when the layout edit mode is switched on, in this order.
inline const QString kLayoutEditOpenedMessage =
    QStringLiteral("アプリケーション上のあらゆる要素がドラッグ＆ドロップで編集可能になりました。"
                   "\r\n"
                   "(例:ページ枚数の表示位置等を自由に移動できます。シフトキーで複数選択も可能"
                   "です。");
inline const QString kLayoutEditRestartMessage = QStringLiteral(
    "編集終了後にアプリケーションを一旦終了してください。設定は自動で引き継がれます。");

struct LayoutEditorSettings {
    QColor handleColour = QColor(0x00, 0x00, 0x80); // navy
};

class LayoutDragOutline;
class LayoutSelection;

class LayoutEditor : public QObject {
    Q_OBJECT
public:
    // `window` is the top-level window whose keys the editor takes; `client` is the area whose
    // child controls it edits (their positions are client-area coordinates).
    LayoutEditor(QWidget* window, QWidget* client, LayoutEditorSettings settings = {});
    ~LayoutEditor() override;

    [[nodiscard]] bool isEnabled() const { return enabled_; }
    // While on, the editor receives the input of the client area and of the window's keys.
    // Switching off gives every widget back its own input, pointer and focus behaviour.
    void setEnabled(bool on);

    // Adds a control (a visible child of the client area) to the editable set; registration
    // order is the Tab order and decides overlaps. Returns false and adds nothing for a control
    // already registered, a hidden one, or one outside the client area.
    bool registerControl(QWidget* control);

    [[nodiscard]] QList<QWidget*> controls() const;
    // The selected controls, the one selected earliest first.
    [[nodiscard]] QList<QWidget*> selection() const;
    [[nodiscard]] bool isDragging() const { return drag_ != Drag::None; }
    // Where the dragged controls would go if the button were released now (empty unless a drag
    // is under way), in selection order.
    [[nodiscard]] QList<QRect> dragOutlines() const { return outlines_; }
    // The grab handles shown now, as widgets (for the pointer shapes and what is drawn).
    [[nodiscard]] QList<QWidget*> handles() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, Move, Resize };

    void watch(QWidget* widget);
    void unwatch(QWidget* widget);
    [[nodiscard]] bool isInClient(const QObject* object) const;
    bool filterMouse(QMouseEvent* event);
    bool filterKey(QKeyEvent* event);
    void press(QPoint pos, Qt::KeyboardModifiers modifiers);
    void startDrag(Drag kind, QPoint pos, const QList<QWidget*>& controls);
    void dragTo(QPoint pos);
    void finishDrag();
    void cancelDrag();
    void tab(bool backward);
    void arrow(int key, bool shift);
    void setSelection(const QList<QWidget*>& controls);
    void selectionChanged();
    void controlGeometryChanged(QWidget* control);
    void takeFocus();
    [[nodiscard]] QList<QRect> selectedBounds() const;
    [[nodiscard]] int indexOf(const QWidget* control) const;

    QPointer<QWidget> window_;
    QPointer<QWidget> client_;
    LayoutEditorSettings settings_;
    bool enabled_ = false;
    QList<QPointer<QWidget>> controls_;
    std::vector<std::unique_ptr<LayoutSelection>> selection_;
    QPointer<LayoutDragOutline> outline_;

    Drag drag_ = Drag::None;
    QPoint pressPos_;
    Qt::Edges edges_;
    QRect pressedBounds_;
    QList<QPointer<QWidget>> dragged_;
    QList<QRect> originals_;
    QList<QRect> outlines_;

    // What switching on changed, to give back when switching off.
    struct Saved {
        QPointer<QWidget> widget;
        Qt::FocusPolicy focus;
        bool hadCursor;
        QCursor cursor;
    };
    QList<Saved> saved_;
};

} // namespace fumikazo
