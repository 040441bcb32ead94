// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The frameless window with its own caption and sizing frame.

#include "app/main/framelesswindow.h"

#include "app/main/windowplacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace fumikazo {

FramelessWindow::FramelessWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // Without mouse tracking, mouseMoveEvent would only arrive while a button is held, so the
    // resize cursors could never follow the pointer over the frame.
    setMouseTracking(true);
    caption_ = new CaptionBar(this);
    // A double click on the caption and one on the frame both end in shutUp, each with the
    // pointer's position in screen coordinates.
    connect(caption_, &CaptionBar::doubleClicked, this, &FramelessWindow::shutUp);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    // The client area sets its own arrow cursor so that a resize cursor set on the window over the
    // frame does not carry into it, since a child otherwise shows its parent's cursor.
    client_->setCursor(Qt::ArrowCursor);
    client_->setAutoFillBackground(true);
}

void FramelessWindow::limitToUsableSize() {
    // The height is the top and bottom frame, the normal caption's height and one line of the
    // current font, so it only holds once the font is set.
    setMinimumSize(kMinimumOuterWidth,
                   2 * kFrameWidth + kNormalCaptionHeight + fontMetrics().height());
}

void FramelessWindow::bringOntoScreens() {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    // Only each screen's available geometry counts. The caption band passed on is the top frame
    // plus the current style's caption height, the strip that must stay reachable on some screen.
    setGeometry(placeOnScreens(geometry(), minimumSize(),
                               kFrameWidth + CaptionBar::heightOf(caption_->captionStyle()),
                               screens));
}

FramelessWindow::BorderStyle FramelessWindow::borderStyle() const {
    // A tool caption gives the tool-window sizing border; any other caption style gives the plain
    // sizeable one.
    return caption_->captionStyle() == CaptionBar::Style::Tool ? BorderStyle::SizeToolWin
                                                               : BorderStyle::Sizeable;
}

namespace {

// The window title for a caption: "[*]" in a title is the modification marker of the window
// system layer, so a literal one is doubled.
QString titleFor(const QString& caption) {
    QString title = caption;
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return title;
}

} // namespace

void FramelessWindow::setCaption(const QString& caption) {
    // An unchanged caption returns early, so the window title is not set again.
    if (caption_->title() == caption)
        return;
    caption_->setTitle(caption);
    setWindowTitle(titleFor(caption));
}

void FramelessWindow::setStaysOnTop(bool on) {
    // Once the native window exists the flag goes onto it directly, because setWindowFlag on a
    // created widget hides the window; before that the widget's flags are all there is, and they
    // are taken when the window is created.
    if (QWindow* handle = windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, on);
    else
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

bool FramelessWindow::staysOnTop() const {
    if (const QWindow* handle = windowHandle())
        return handle->flags().testFlag(Qt::WindowStaysOnTopHint);
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void FramelessWindow::shutUp(QPoint globalPos) {
    const QRect outer = frameGeometry();
    // The test takes the outer frame's top and height and the click's screen y; only when it
    // passes does the style flip between tool and normal.
    if (switchesCaptionStyle(outer.top(), outer.height(), globalPos.y())) {
        caption_->setCaptionStyle(caption_->captionStyle() == CaptionBar::Style::Tool
                                      ? CaptionBar::Style::Normal
                                      : CaptionBar::Style::Tool);
        // The caption's height depends on its style, so the caption and the client area are laid
        // out again.
        layoutChrome();
    }
}

void FramelessWindow::layoutChrome() {
    const int captionHeight = CaptionBar::heightOf(caption_->captionStyle());
    // qMax keeps sizes from going negative when the window is smaller than its chrome: with a
    // frame of 4, a width of 6 would give 6 - 8 = -2, clamped to 0.
    const int inner = qMax(0, width() - 2 * kFrameWidth);
    caption_->setGeometry(kFrameWidth, kFrameWidth, inner, captionHeight);
    client_->setGeometry(kFrameWidth, kFrameWidth + captionHeight, inner,
                         qMax(0, height() - 2 * kFrameWidth - captionHeight));
}

void FramelessWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChrome();
}

void FramelessWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A window state change goes to the caption itself; an activation change only makes the
    // caption repaint.
    if (event->type() == QEvent::WindowStateChange)
        caption_->windowStateChanged();
    else if (event->type() == QEvent::ActivationChange)
        caption_->update();
}

void FramelessWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Dark));
    // The rectangle is shrunk by one on the right and bottom because a one-pixel pen draws the
    // outline one pixel past those edges, which would fall outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

Qt::Edges FramelessWindow::frameEdgesAt(QPoint pos) const {
    // Near a corner a side also takes the crossing edge: at x = 5 on the top edge, x < 12 adds the
    // left edge, giving the top-left corner; at x = 150 only the top edge.
    const int grip = 12; // corners take this much of each edge
    Qt::Edges edges;
    const bool onLeft = pos.x() < kFrameWidth;
    const bool onRight = pos.x() >= width() - kFrameWidth;
    const bool onTop = pos.y() < kFrameWidth;
    const bool onBottom = pos.y() >= height() - kFrameWidth;
    // A point inside the frame band returns no edges, so it neither sets a resize cursor nor
    // starts a resize.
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

void FramelessWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The press only records the edges under the pointer and its screen position; the resize
        // itself waits for enough movement in mouseMoveEvent.
        pressEdges_ = frameEdgesAt(event->position().toPoint());
        pressGlobal_ = event->globalPosition().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void FramelessWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // With no left button held a move only sets the cursor: diagonal arrows for the two pairs of
    // opposite corners, horizontal or vertical ones for the sides, and the default elsewhere.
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
        // The drag is handed to the window system; without a native window nothing happens. The
        // edges are cleared either way, so one press starts at most one resize.
        if (QWindow* handle = windowHandle())
            handle->startSystemResize(pressEdges_);
        pressEdges_ = {};
    }
}

void FramelessWindow::mouseReleaseEvent(QMouseEvent* event) {
    // A press released before the pointer moves far enough starts no resize.
    pressEdges_ = {};
    QWidget::mouseReleaseEvent(event);
}

void FramelessWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Cleared so that a move after the second press of a double click cannot start a resize.
        pressEdges_ = {};
        shutUp(event->globalPosition().toPoint());
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace fumikazo
