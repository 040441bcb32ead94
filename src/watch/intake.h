// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The watched file's intake: which name a drop gives, whether the open command has a file to
// open, and the texts the intake shows. The window calls these and does what they decide.

#include "watch/chapters.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace fumikazo {

inline const QString kNoWatchedFileMessage =
    QStringLiteral("現在読み込み中のファイルがありません。");
inline const QString kForgetMessageLine1 = QStringLiteral("本ソフトウェアを一度終了致します。");
inline const QString kForgetMessageLine2 = QStringLiteral("終了後再び立ち上げ直してください。");

// A dropped file whose name holds a line break is not watched: the settings file keeps one name
// per line and could not give it back. The message names the file.
[[nodiscard]] QString lineBreakNameMessage(const QString& fileName);
// Whether a file name holds a line break (CR or LF).
[[nodiscard]] bool hasLineBreak(const QString& fileName);

// A dropped file whose name is not UTF-8 (a Shift_JIS name unpacked from a Windows archive) is not
// watched either: the window keeps names as text and could never open it by that name. The
// message asks for a new name and shows the name with U+FFFD for the bytes it cannot show.
[[nodiscard]] QString nonUtf8NameMessage(const QString& fileName);
// Whether a dropped local file's name is not valid UTF-8.
[[nodiscard]] bool hasNonUtf8Name(const QUrl& url);

// Why a file drop cannot be watched, as the message to show, or nothing when it can: a name that
// is not UTF-8 or that holds a line break, the first such name among several items.
[[nodiscard]] std::optional<QString> dropRefusal(const QList<QUrl>& urls);

// Why a name handed over by a later start of the program cannot be watched instead of `watched`,
// or nothing when it can: it must name a regular file or a folder of chapters (or a link to
// one) as it is handed over.
[[nodiscard]] std::optional<QString> handOverRefusal(const QString& name, const QString& watched);

// The action a file drop is taken with: a copy when the source offers one, else a link, never a
// move (no file manager is ever told to move or delete the writer's file). IgnoreAction: refuse.
[[nodiscard]] Qt::DropAction fileDropAction(Qt::DropActions offered);

// The forget command's message: its two lines as one text.
[[nodiscard]] QString forgetMessage();

// Whether a drag carries dropped files at all: one or more items, every one a local file or
// folder. Anything else (a link from a browser, plain text) is not a file drop and is refused
// before it can touch the watched name.
[[nodiscard]] bool isFileDrop(const QList<QUrl>& urls);

// A drop of several items that are all folders: one folder at a time makes a manuscript.
inline const QString kSeveralFoldersMessage =
    QStringLiteral("フォルダーは1つずつドロップしてください。");

// What a file drop (or the command line) gives to watch: for one item, a folder's chapters, or
// else the item's full local path taken whole and unchecked; for several, the items that are not
// folders, as chapters in chapter order; nothing when every one of several items is a folder.
[[nodiscard]] std::optional<WatchedManuscript> droppedManuscript(const QList<QUrl>& urls);

// What the open command hands to the desktop: the watched file as a URL, or nothing when no
// file is watched (the command then shows kNoWatchedFileMessage). Only emptiness is tested.
[[nodiscard]] std::optional<QUrl> openTarget(const QString& fileName);

} // namespace fumikazo
