// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// A dialog wide enough for its own title: the window manager draws the title in its caption
// beside the icon and three buttons, and cuts a title that does not fit ("禁則処理… を編集").

class QWidget;

namespace fumikazo {

// The width a window needs for its title to show whole in a caption: the title in a bold face of
// the window's font, plus room for the caption's icon and buttons.
[[nodiscard]] int titleFitWidth(const QWidget* window);

// Makes `window` at least that wide, through `content`, the widget that spans its width (a
// dialog's layout sets the dialog's own minimum size from its contents).
void fitTitle(QWidget* window, QWidget* content);

} // namespace fumikazo
