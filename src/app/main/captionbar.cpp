// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The caption bar drawn by the window itself (tool and normal styles).

#include "app/main/captionbar.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

namespace fumikazo {

namespace {

enum class Glyph { Minimize, Maximize, Restore, Close };

// The caption buttons' symbols, drawn in the caption's text colour.
QIcon glyphIcon(Glyph glyph, const QColor& colour, int side) {
    // The glyph is drawn with a 1.2 px antialiased pen inside a box inset by a fifth of the side
    // on each edge. For example, side 11 (the tool caption's 17 - 6) gives an inset of 2.2 and a
    // box 6.6 wide.
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.2));
    const double m = side * 0.2;
    const QRectF box(m, m, side - 2 * m, side - 2 * m);
    switch (glyph) {
    case Glyph::Minimize:
        p.drawLine(QPointF(box.left(), box.bottom()), QPointF(box.right(), box.bottom()));
        break;
    case Glyph::Maximize:
        p.drawRect(box);
        break;
    case Glyph::Restore: {
        // Restore draws a front square: the box shrunk by d at its top and right. The polyline
        // then draws only the top and right edges of a back square shifted up and right by d. With
        // side 16 (22 - 6), the box is 9.6 wide and d is 2.88.
        const double d = box.width() * 0.3;
        p.drawRect(box.adjusted(0, d, -d, 0));
        p.drawPolyline(QPolygonF{QPointF(box.left() + d, box.top() + d),
                                 QPointF(box.left() + d, box.top()), box.topRight(),
                                 QPointF(box.right(), box.bottom() - d),
                                 QPointF(box.right() - d, box.bottom() - d)});
        break;
    }
    case Glyph::Close:
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomLeft());
        break;
    }
    // Painting is ended before the pixmap is given to QIcon.
    p.end();
    return QIcon(pixmap);
}

QFont captionFont(CaptionBar::Style style) {
    QFont font(QStringLiteral("Tahoma"));
    // The sizes are in pixels, so the text keeps to the fixed caption heights of 17 and 22.
    font.setPixelSize(style == CaptionBar::Style::Tool ? 11 : 12);
    return font;
}

} // namespace

CaptionBar::CaptionBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CaptionBar"));
    setCursor(Qt::ArrowCursor);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("CaptionIcon"));
    // Letting the pointer through to the bar means a press, drag or double click on the window's
    // icon acts as one on the caption itself.
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The buttons are made before the first windowStateChanged and setCaptionStyle calls below,
    // because both of those set the buttons' icons and visibility.
    minimize_ = makeButton(QStringLiteral("MinimizeButton"), QStringLiteral("最小化"));
    maximize_ = makeButton(QStringLiteral("MaximizeButton"), QStringLiteral("最大化"));
    close_ = makeButton(QStringLiteral("CloseButton"), QStringLiteral("閉じる"));
    windowStateChanged();
    connect(close_, &QToolButton::clicked, this, [this] { window()->close(); });
    connect(minimize_, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
    connect(maximize_, &QToolButton::clicked, this, [this] {
        if (window()->isMaximized())
            window()->showNormal();
        else
            window()->showMaximized();
    });
    // style_ already starts as Tool, but this call is what hides the icon and the minimize and
    // maximize buttons, sets the font and places the buttons.
    setCaptionStyle(Style::Tool);
}

QToolButton* CaptionBar::makeButton(const QString& name, const QString& accessibleName) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    // The buttons show only a symbol; screen readers (and the end-to-end test) read this name.
    button->setAccessibleName(accessibleName);
    button->setAutoRaise(true);
    // Without focus, clicking a caption button leaves keyboard focus with the window's controls.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

int CaptionBar::heightOf(Style style) {
    return style == Style::Tool ? kToolCaptionHeight : kNormalCaptionHeight;
}

void CaptionBar::setCaptionStyle(Style style) {
    // style_ is set first because windowStateChanged and layoutButtons both read it to size the
    // glyphs and the buttons.
    style_ = style;
    const bool normal = style == Style::Normal;
    icon_->setVisible(normal);
    minimize_->setVisible(normal);
    maximize_->setVisible(normal);
    setFont(captionFont(style));
    windowStateChanged();
    layoutButtons();
    update();
}

void CaptionBar::setTitle(const QString& title) {
    if (title_ == title)
        return;
    title_ = title;
    update();
}

// The buttons are squares of the caption height minus 2, one pixel from the top, laid from the
// right edge leftwards; the tool style places only close. For example, Normal at width 200 gives
// 20 px buttons with close at x 179, maximize at 159 and minimize at 139.
void CaptionBar::layoutButtons() {
    const int h = heightOf(style_);
    const int button = h - 2;
    // This equals heightOf(style_) - 6, the side windowStateChanged draws the glyphs at, so the
    // icons are shown at their drawn size.
    const QSize iconSize(button - 4, button - 4);
    int right = width() - 1;
    for (QToolButton* b : {close_, maximize_, minimize_}) {
        if (b != close_ && style_ == Style::Tool)
            continue;
        b->setIconSize(iconSize);
        b->setGeometry(right - button, 1, button, button);
        right -= button;
    }
    const int iconSide = 16;
    // The 16 px icon is centred vertically: (22 - 16) / 2 = 3 in the normal caption. Its pixmap is
    // taken again on each layout, so a new window icon appears at the next show or resize.
    icon_->setGeometry(3, (h - iconSide) / 2, iconSide, iconSide);
    icon_->setPixmap(window()->windowIcon().pixmap(iconSide, iconSide));
}

void CaptionBar::windowStateChanged() {
    // Every glyph is redrawn, not just the maximize one, because the text colour changes with
    // activation. The maximize button shows Restore while the window is maximized.
    const bool maximized = window() && window()->isMaximized();
    const QColor fore = captionColours(isActiveWindow()).second;
    const int side = heightOf(style_) - 6;
    minimize_->setIcon(glyphIcon(Glyph::Minimize, fore, side));
    maximize_->setIcon(glyphIcon(maximized ? Glyph::Restore : Glyph::Maximize, fore, side));
    close_->setIcon(glyphIcon(Glyph::Close, fore, side));
}

std::pair<QColor, QColor> CaptionBar::captionColours(bool active) const {
    const QPalette& pal = palette();
    // With classicPalette's colours, an active caption is #0078D7 with white text, and an inactive
    // one is #A0A0A0 (Mid) with black text.
    if (active)
        return {pal.color(QPalette::Active, QPalette::Highlight),
                pal.color(QPalette::Active, QPalette::HighlightedText)};
    return {pal.color(QPalette::Inactive, QPalette::Mid),
            pal.color(QPalette::Inactive, QPalette::WindowText)};
}

bool CaptionBar::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        windowStateChanged();
        update();
        break;
    // On showing, the window's icon and the bar's final width are known, so the glyphs and buttons
    // are set again.
    case QEvent::Show:
        windowStateChanged();
        layoutButtons();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void CaptionBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    windowStateChanged();
    layoutButtons();
}

void CaptionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto [back, fore] = captionColours(isActiveWindow());
    p.fillRect(rect(), back);
    int left = 4;
    if (style_ == Style::Normal)
        left = icon_->geometry().right() + 5;
    // The title runs from after the icon (Normal) or x 4 (Tool) to 2 px before the leftmost
    // visible button, elided at its right. With Tool at width 120, close sits at x 104, so the
    // text is 98 px wide. qMax keeps the width from going negative on a narrow bar.
    int right = close_->geometry().left() - 2;
    if (style_ == Style::Normal)
        right = minimize_->geometry().left() - 2;
    const QRect textRect(left, 0, qMax(0, right - left), height());
    p.setPen(fore);
    p.setFont(font());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(title_, Qt::ElideRight, textRect.width()));
}

void CaptionBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The pointer and the window's positions at the press are kept so mouseMoveEvent can move the
    // window by the pointer's offset since then.
    pressed_ = true;
    movingByHand_ = false;
    pressGlobal_ = event->globalPosition().toPoint();
    windowAtPress_ = window()->pos();
    event->accept();
}

void CaptionBar::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    // The move starts only once the pointer really moves, so that a double click stays a
    // double click of ours and is never taken by the window manager. From then on the window
    // keeps the offset it had to the pointer at the press, so it follows the pointer exactly.
    if (!movingByHand_ &&
        (global - pressGlobal_).manhattanLength() < QApplication::startDragDistance())
        return;
    movingByHand_ = true;
    // For example, a press at (500,300) with the window at (400,290), followed by the pointer at
    // (530,310), puts the window at (430,300).
    window()->move(windowAtPress_ + global - pressGlobal_);
}

void CaptionBar::mouseReleaseEvent(QMouseEvent* event) {
    // Both flags are cleared, so the next move without a fresh press does not drag the window.
    pressed_ = false;
    movingByHand_ = false;
    QWidget::mouseReleaseEvent(event);
}

void CaptionBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Clearing pressed_ keeps the rest of the double click's motion from dragging the window.
    pressed_ = false;
    event->accept();
    emit doubleClicked(event->globalPosition().toPoint());
}

} // namespace fumikazo
