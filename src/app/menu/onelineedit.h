// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// A one-line text box: whatever reaches it (a paste with Ctrl+V, Shift+Insert or the context menu,
// a middle click, a dropped text) is cut at its first line break, as a one-line edit of the
// desktop does, so that a copied line with its line break never becomes part of a setting.

#include <QString>

class QLineEdit;

namespace fumikazo {

// The text after an edit that turned `before` into `after`: the inserted part (what lies between
// the common beginning and the common end of the two) is cut at its first CR or LF. `cursor`
// receives the position just after what was kept of the inserted part.
[[nodiscard]] QString keptOnOneLine(const QString& before, const QString& after, int* cursor);

// Keeps `edit` on one line from now on.
void makeOneLine(QLineEdit* edit);

} // namespace fumikazo
