// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// How the command-line counter shows a file name it was given as bytes: names need not be UTF-8
// (a Shift_JIS name unpacked from a Windows archive) and may hold tabs or line breaks, and
// neither may break a message or a column of the plain output.

#include <QByteArray>
#include <QString>

namespace fumikazo {

// The name for messages and plain output: valid UTF-8 stays as it is; every byte that is not
// part of valid UTF-8 is written "\xHH"; a backslash is written "\\", a tab "\t", a line feed
// "\n", a carriage return "\r" and any other control character "\xHH". Two different names never
// look the same.
[[nodiscard]] QString escapedFileName(const QByteArray& name);

// The name for JSON: valid UTF-8 as it is, each byte that is not part of valid UTF-8 as U+FFFD.
[[nodiscard]] QString jsonFileName(const QByteArray& name);

} // namespace fumikazo
