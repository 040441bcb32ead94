// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The chapters of a manuscript kept as one file per chapter: their order and the files a folder
// holds.
//
//     const QStringList files = chapterFilesOf(u"/home/writer/長編"_s); // 第2章.txt before
//     第10章.txt
//
// Names are put in natural order: a run of digits (half-width or full-width) or of kanji numerals
// (〇一二…十百千万) is compared by its value, so 第二章 comes before 第十章 and 2.txt
// before 10.txt, and １ and 1 are the same number. Everything else is compared character by
// character; names equal in that order keep the order of their code points.

#include <QString>
#include <QStringList>

namespace fumikazo {

// What the window watches: one file, several files given at once, or the .txt files of a folder.
struct WatchedManuscript {
    enum class Kind { File, Files, Folder };
    Kind kind = Kind::File;
    QString folder;    // Folder: its full path
    QStringList files; // File: the one file (or none); Files: the files in chapter order

    [[nodiscard]] static WatchedManuscript ofFile(const QString& file);
    // Several files (put in chapter order here); one file is a File.
    [[nodiscard]] static WatchedManuscript ofFiles(const QStringList& files);
    [[nodiscard]] static WatchedManuscript ofFolder(const QString& folder);

    [[nodiscard]] bool isChapters() const { return kind != Kind::File; }
    [[nodiscard]] bool isEmpty() const { return kind == Kind::File && files.value(0).isEmpty(); }
    bool operator==(const WatchedManuscript&) const = default;
};

// Whether `a` comes before `b` in natural order (see above).
[[nodiscard]] bool naturalNameLess(const QString& a, const QString& b);

// `files` (paths) sorted by their file names in natural order, the folder breaking ties.
[[nodiscard]] QStringList inChapterOrder(QStringList files);

// The chapters a folder holds: its regular files (or links to them) whose name ends in .txt (any
// case), not hidden, not in subfolders, as full paths in chapter order, readable or not (a chapter
// that cannot be read is still a chapter). Empty when the folder holds none or cannot be read.
[[nodiscard]] QStringList chapterFilesOf(const QString& folder);

} // namespace fumikazo
