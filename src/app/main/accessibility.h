// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// What a screen reader hears of the window: the two format boxes by name (their labels 縦 and 横
// are their buddies), and the stopwatch as one text, "00:12:34", in place of its five labels
// (hours, ":", minutes, ":", seconds).

#include <QString>

class QLabel;
class QSpinBox;

namespace fumikazo {

inline const QString kCharsPerLineName = QStringLiteral("縦（一行の字数）");
inline const QString kLinesPerPageName = QStringLiteral("横（一枚の行数）");

// Makes Qt's accessibility use the stopwatch's one text: `hours` reads as "hh:mm:ss" and the
// other four labels are left out of their parent's children. Call once per window, before it is
// shown.
void makeStopwatchOneText(QLabel* hours, QLabel* minutes, QLabel* seconds, QLabel* separator1,
                          QLabel* separator2);

// Names a format box and makes its caption label its buddy.
void nameSpinBox(QSpinBox* spin, QLabel* caption, const QString& name);

} // namespace fumikazo
