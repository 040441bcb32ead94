// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Self-sizing labels of the main window.

#include "app/main/displaylabel.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace fumikazo {

// Labels that size themselves to their text, either at the font's natural size (showText) or drawn
// smaller so the text fits a given width (showTextWithin). The two ways share scale_, which
// paintEvent reads to choose between QLabel's own painting and a scaled drawing. fitWidth_ keeps
// the last width asked for, so a font change can fit the text again.
DisplayLabel::DisplayLabel(const QString& name, const QString& text, QWidget* parent)
    : QLabel(parent) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop); // text from the top-left, also in a larger box
    setText(text);
    adjustSize();
}

void DisplayLabel::showText(const QString& text) {
    // A shrunk label showing the same text still goes on, so it returns to its natural size.
    if (this->text() == text && scale_ == 1.0)
        return;
    scale_ = 1.0;
    setText(text);
    adjustSize();
}

void DisplayLabel::showTextWithin(const QString& text, int width) {
    fitWidth_ = width;
    setText(text);
    adjustSize();
    const QSize natural = size();
    // Example: natural 400 x 20 in width 300 gives 0.75; in width 500, or width 0 or below, it
    // gives 1.0.
    scale_ = natural.width() > width && width > 0 ? double(width) / natural.width() : 1.0;
    // Rounded up so no fraction of a glyph is cut: 400 x 20 at 0.75 becomes 300 x 15.
    resize(qCeil(natural.width() * scale_), qCeil(natural.height() * scale_));
    update();
}

void DisplayLabel::paintEvent(QPaintEvent* event) {
    if (scale_ == 1.0) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.scale(scale_, scale_);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    // Dividing by scale_ gives the rectangle of the natural size, which the painter's scale
    // shrinks back to the label.
    painter.drawText(QRectF(0, 0, width() / scale_, height() / scale_),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
}

void DisplayLabel::setFontColour(quint32 value, const QColor& shown) {
    fontColour_ = value;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, shown);
    setPalette(pal);
    adjustSize();
}

void DisplayLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Only a shrunk label fits again at the stored width; any other takes its new natural
        // size.
        if (scale_ < 1.0)
            showTextWithin(text(), fitWidth_);
        else
            adjustSize();
    }
}

} // namespace fumikazo
