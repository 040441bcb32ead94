// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The choice of X11 over Wayland.

#include "desktop/platformchoice.h"

#include <QtGlobal>

namespace fumikazo {

bool shouldChooseX11(const QByteArray& qpaPlatform, const QByteArray& display,
                     const QByteArray& waylandDisplay) {
    return qpaPlatform.isEmpty() && !display.isEmpty() && !waylandDisplay.isEmpty();
}

void chooseX11WhenBothAvailable() {
    if (shouldChooseX11(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace fumikazo
