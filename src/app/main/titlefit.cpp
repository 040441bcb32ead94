// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Dialogs wide enough for their titles.

#include "app/main/titlefit.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace fumikazo {

namespace {

// The caption's icon and its minimize, maximize and close buttons, with their gaps, and the frame.
constexpr int kCaptionButtonsRoom = 4 * 26 + 24;
// A dialog's margins on either side of its content (at most, in the styles Qt ships).
constexpr int kDialogMargins = 16;

} // namespace

int titleFitWidth(const QWidget* window) {
    QFont font = window->font();
    font.setBold(true);
    // Caption fonts run a little larger than a dialog's text.
    font.setPointSizeF(font.pointSizeF() * 1.15);
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kCaptionButtonsRoom;
}

void fitTitle(QWidget* window, QWidget* content) {
    content->setMinimumWidth(
        std::max(content->minimumWidth(), titleFitWidth(window) - kDialogMargins));
}

} // namespace fumikazo
