// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The [chapters] section of fmkz.ini: a manuscript kept in chapters (`folder=` the folder, or
// `File1=`…`FileN=` the files in order) and `break=1` (each chapter on a new sheet). The section
// is written only once chapters or the break have been used; a manuscript of one file takes its
// chapter keys out again, so an older build, which reads FileName1 only, meets nothing stale.
//
//     ChapterSettings chapters = readChapterSettings(load.file());
//     ...
//     saveSettings(path, values, [&](ProfileFile& file) { writeChapterSettings(file, chapters); });

#include "store/profilefile.h"

#include <QString>
#include <QStringList>

namespace fumikazo {

struct ChapterSettings {
    QString folder;    // the folder of chapters, or empty
    QStringList files; // or the chapter files in order (two or more), or none
    bool chapterBreak = false;

    [[nodiscard]] bool hasChapters() const { return !folder.isEmpty() || files.size() > 1; }
    bool operator==(const ChapterSettings&) const = default;
};

// The section as the file holds it (paths taken whole; a break other than 1 or 0 is off).
[[nodiscard]] ChapterSettings readChapterSettings(const ProfileFile& file);

// Writes the section: the chapter keys of `chapters` in place of those the file held, and the
// break once it is on or the file holds it already. False when a name holds a line break (no
// value can): the file then keeps no chapter key, so the first chapter (FileName1) is what opens.
[[nodiscard]] bool writeChapterSettings(ProfileFile& file, const ChapterSettings& chapters);

} // namespace fumikazo
