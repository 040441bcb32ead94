// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The [chapters] section: see chaptersettings.h.

#include "store/chaptersettings.h"

namespace fumikazo {

namespace {

const QString kSection = QStringLiteral("chapters");
const QString kFolderKey = QStringLiteral("folder");
const QString kBreakKey = QStringLiteral("break");

// Turns a zero-based index into the one-based key the file uses: index 0 gives "File1", index 4
// gives "File5".
QString fileKey(qsizetype index) {
    return QStringLiteral("File%1").arg(index + 1);
}

// A path as a text value: between double quotes, as FileName1 is written.
QString quoted(const QString& path) {
    return u'"' + path + u'"';
}

// Takes out the folder key and the File keys in order from File1, stopping at the first key that
// the file does not hold.
void removeChapterKeys(ProfileFile& file) {
    file.remove(kSection, kFolderKey);
    for (qsizetype i = 0; file.read(kSection, fileKey(i)); ++i)
        file.remove(kSection, fileKey(i));
}

} // namespace

ChapterSettings readChapterSettings(const ProfileFile& file) {
    ChapterSettings chapters;
    chapters.folder = file.read(kSection, kFolderKey, -1).value_or(QString());
    for (qsizetype i = 0;; ++i) {
        const std::optional<QString> name = file.read(kSection, fileKey(i), -1);
        // A missing or empty FileN ends the list, so the chapters are File1, File2 and onwards up
        // to the first gap.
        if (!name || name->isEmpty())
            break;
        chapters.files.append(*name);
    }
    // A folder takes precedence: when one is set, any File keys read alongside it are dropped.
    if (!chapters.folder.isEmpty())
        chapters.files.clear();
    chapters.chapterBreak = file.read(kSection, kBreakKey).value_or(QString()).trimmed() == u"1";
    return chapters;
}

bool writeChapterSettings(ProfileFile& file, const ChapterSettings& chapters) {
    // Old keys go first, so a shorter list leaves none of the higher File keys of a longer one
    // behind.
    removeChapterKeys(file);
    bool written = true;
    if (!chapters.folder.isEmpty()) {
        written = file.write(kSection, kFolderKey, quoted(chapters.folder));
    } else if (chapters.files.size() > 1) {
        // The loop stops at the first write that fails.
        for (qsizetype i = 0; i < chapters.files.size() && written; ++i)
            written = file.write(kSection, fileKey(i), quoted(chapters.files.at(i)));
    }
    // After a failed write the keys already written are taken out again, so the file holds no
    // partial list.
    if (!written)
        removeChapterKeys(file);
    // The break key is written only when it is on or the file already has it; the result of this
    // write does not affect the return value.
    if (chapters.chapterBreak || file.read(kSection, kBreakKey))
        (void)file.write(kSection, kBreakKey,
                         chapters.chapterBreak ? QStringLiteral("1") : QStringLiteral("0"));
    return written;
}

} // namespace fumikazo
