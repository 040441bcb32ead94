// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Self-sizing labels of the main window.

#include "app/main/displaylabel.h"

#include <QEvent>

namespace fumikazo {

DisplayLabel::DisplayLabel(const QString& name, const QString& text, QWidget* parent)
    : QLabel(parent) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop); // text from the top-left, also in a larger box
    setText(text);
    adjustSize();
}

void DisplayLabel::showText(const QString& text) {
    if (this->text() == text)
        return;
    setText(text);
    adjustSize();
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
    if (event->type() == QEvent::FontChange)
        adjustSize();
}

} // namespace fumikazo
