// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// A manuscript kept as one file per chapter, counted as one: the chapters (several files given at
// once, or the .txt files of a folder, in chapter order), each refreshed on its own with its own
// read and count kept, and the total as the command-line counter's --total gives it.
//
// It keeps true: an unchanged tick looks at each chapter's stamp once and, for a folder, at the
// folder's stamp once (the folder is listed again only when that changed), and while the system
// gives notice of changes in the chapters' folders (inotify) and none came, it looks at nothing
// but that notice, save once a second (for what the notice cannot see: network file systems, the
// target of a link); a save of one chapter reads and counts that chapter only; while any chapter
// cannot be counted there is no total, never a total of the others posing as the whole.
//
//     ChapterSet set;
//     set.watch(WatchedManuscript::ofFolder(u"/home/writer/長編"_s));
//     const ChapterTotal total = set.refresh(inputs, kinsoku, chapterBreak);

#include "session/refresh.h"
#include "session/state.h"
#include "text/failure.h"
#include "text/manuscript.h"
#include "watch/chapters.h"
#include "watch/foldernotice.h"

#include <QDeadlineTimer>

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace fumikazo {

// The name the caption, the log and the history give a manuscript of `chapters` chapters: the
// folder's name with the number of chapters ("長編（12章）"), for loose files the first one's name
// and the number of the others ("第1章.txtほか4章").
[[nodiscard]] QString chaptersName(const WatchedManuscript& watched, qsizetype chapters);

// The text the large figure shows while a chapter cannot be counted.
inline const QString kUncountableChapterText = QStringLiteral("数えられないファイルがあります");
// What the list of chapters says of a chapter that is not there.
inline const QString kMissingChapterText = QStringLiteral("見つかりません");

// One chapter as its last refresh left it.
struct ChapterCount {
    QString file;         // its full path
    bool counted = false; // its last refresh counted it: `count` and the others are of its text
    QString problem;      // not counted: why ("見つかりません", or the failure's message)
    TextCount count;      // at the format
    std::optional<TextCount> count400;
    std::optional<qint64> spaces;
    bool operator==(const ChapterCount&) const = default;
};

// What one refresh of every chapter gives.
struct ChapterTotal {
    enum class Kind {
        NoFolder,    // the folder is not there (or holds no chapter): nothing to count
        Uncountable, // a chapter is missing or could not be read or decoded: no total
        Counted,     // every chapter was counted: the total below
    };
    Kind kind = Kind::NoFolder;
    TextCount count; // the total at the format
    std::optional<TextCount> count400;
    std::optional<qint64> spaces;
    Encoding encoding = Encoding::Utf8; // the first chapter's
};

// The total of chapter counts as the counter's --total makes it: characters added, each chapter's
// manuscript lines after those before it (with `chapterBreak` each chapter on a new sheet).
[[nodiscard]] TextCount totalOfChapters(const std::vector<TextCount>& counts, qint32 linesPerPage,
                                        bool chapterBreak);

class ChapterSet {
public:
    // From now on the chapters of `watched` (its files, or the folder's .txt files as listed at
    // the next refresh). What was read of a chapter that stays is kept.
    void watch(const WatchedManuscript& watched);
    [[nodiscard]] const WatchedManuscript& watched() const { return watched_; }

    // Refreshes every chapter with `in` and the kinsoku set, and totals them.
    [[nodiscard]] ChapterTotal refresh(const RefreshInputs& in, const QString& kinsokuSet,
                                       bool chapterBreak);

    // The chapters in order, as the last refresh left them.
    [[nodiscard]] const std::vector<ChapterCount>& chapters() const { return counts_; }
    // The decoded text of each chapter, in order (empty for one not read).
    [[nodiscard]] QStringList texts() const;
    // The chapters' files in order.
    [[nodiscard]] QStringList files() const;

private:
    // The folder listed again when its stamp changed; false when it is not there.
    bool listFolder();
    void setFiles(const QStringList& files);

    // The whole refresh, when the notice of changes cannot spare it.
    [[nodiscard]] ChapterTotal refreshAll(const RefreshInputs& in, const QString& kinsokuSet,
                                          bool chapterBreak);
    // The folders the chapters lie in.
    [[nodiscard]] QStringList folders() const;

    WatchedManuscript watched_;
    FolderNotice notice_;
    // The last whole refresh: what it was made with and gave, and when the next one is due
    // even without a notice.
    struct LastRefresh {
        RefreshInputs in;
        QString kinsokuSet;
        bool chapterBreak = false;
        ChapterTotal total;
        QDeadlineTimer due;
    };
    std::optional<LastRefresh> last_;
    std::vector<ManuscriptState> states_; // one per chapter, in order
    std::vector<ChapterCount> counts_;    // the same order
    std::optional<qint64> folderStamp_;   // the folder's change time when last listed (ns)
};

} // namespace fumikazo
