// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// Which display platform the program runs on: X11 when both X11 and Wayland are available and
// the user has not chosen, because staying on top and placing the window at a stored position
// need it.

#include <QByteArray>

namespace fumikazo {

// Whether to choose X11, from the environment's QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY.
[[nodiscard]] bool shouldChooseX11(const QByteArray& qpaPlatform, const QByteArray& display,
                                   const QByteArray& waylandDisplay);

// Sets QT_QPA_PLATFORM to "xcb" when shouldChooseX11() says so; call before QApplication.
void chooseX11WhenBothAvailable();

} // namespace fumikazo
