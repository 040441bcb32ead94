// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The windows the counter opens (the preview, the history window) beside a counter that stays on
// top of others.

class QEvent;
class QWidget;

namespace fumikazo {

// Called from a window's changeEvent(): maximised or full screen, the window joins the windows
// that stay on top and comes up above the counter, which would otherwise cover its title bar's
// buttons; back to its normal size it leaves them, and the counter is on top of it again.
void keepAboveCounterWhileMaximised(QWidget* window, const QEvent* event);

} // namespace fumikazo
