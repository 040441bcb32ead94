// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// A manuscript in chapters: see chapterset.h.

#include "session/chapterset.h"

#include "text/notation.h"
#include "text/pages.h"
#include "watch/chapters.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <QHash>

namespace fumikazo {

// The File kind gives the first file's name alone, and the Files kind gives it with the number of
// the other chapters, clamped at zero so an empty list never shows a negative number. For example,
// five chapters with the first at "第1章.txt" give "第1章.txtほか4章". A folder falls through to the code
// below.
QString chaptersName(const WatchedManuscript& watched, qsizetype chapters) {
    switch (watched.kind) {
    case WatchedManuscript::Kind::File:
        return fileNamePart(watched.files.value(0));
    case WatchedManuscript::Kind::Files:
        return QStringLiteral("%1ほか%2章")
            .arg(fileNamePart(watched.files.value(0)))
            .arg(std::max<qsizetype>(chapters - 1, 0));
    case WatchedManuscript::Kind::Folder:
        break;
    }
    QString folder = watched.folder;
    // Trailing slashes are dropped before the name is taken, so "/home/writer/長編/" is named as
    // "/home/writer/長編" is; the size check keeps a lone "/" as it is.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return QStringLiteral("%1（%2章）").arg(fileNamePart(folder)).arg(chapters);
}

// Each chapter's manuscript lines are placed after the running total by linesAfter rather than
// simply added, so with chapterBreak a chapter can start on a new sheet; an empty list gives a
// default TextCount.
TextCount totalOfChapters(const std::vector<TextCount>& counts, qint32 linesPerPage,
                          bool chapterBreak) {
    TextCount total;
    for (const TextCount& count : counts) {
        total.characters += count.characters;
        total.manuscriptLines =
            linesAfter(total.manuscriptLines, count, linesPerPage, chapterBreak);
    }
    return total;
}

void ChapterSet::watch(const WatchedManuscript& watched) {
    // The cached total is dropped so the next refresh always does the whole refresh under the new
    // watch.
    last_.reset();
    const bool sameFolder = watched.kind == WatchedManuscript::Kind::Folder &&
                            watched_.kind == WatchedManuscript::Kind::Folder &&
                            watched.folder == watched_.folder;
    watched_ = watched;
    // The folder stamp is kept only when the same folder is watched again, so it is not listed
    // again needlessly; any other change forces a listing at the next refresh.
    if (!sameFolder)
        folderStamp_.reset();
    // A folder's chapter list is left as it is here: refreshAll's listFolder replaces it, and
    // setFiles keeps the state of any file that is still listed.
    if (watched.kind == WatchedManuscript::Kind::Folder)
        return; // listed at the next refresh
    // Only the Files kind gives chapters here; any other non-folder kind empties the list.
    setFiles(watched.kind == WatchedManuscript::Kind::Files ? watched.files : QStringList());
}

void ChapterSet::setFiles(const QStringList& files) {
    // A chapter that stays keeps what was read of it: it is not read again unless it changed.
    QHash<QString, std::size_t> kept;
    // Old chapters are indexed by file name so that a chapter that stays moves its decoded text
    // and counts into the new order instead of being read again.
    for (std::size_t i = 0; i < states_.size(); ++i)
        kept.insert(states_[i].fileName, i);
    std::vector<ManuscriptState> states;
    std::vector<ChapterCount> counts;
    states.reserve(std::size_t(files.size()));
    counts.reserve(std::size_t(files.size()));
    for (const QString& file : files) {
        if (const auto it = kept.constFind(file); it != kept.cend()) {
            states.push_back(std::move(states_[*it]));
            counts.push_back(std::move(counts_[*it]));
            // Erasing the entry means a second occurrence of the same file gets a fresh state. For
            // example, old [a, b] and new [b, c, b] reuse b once, and c and the second b start
            // empty.
            kept.erase(it); // a file given twice is read twice
            continue;
        }
        ManuscriptState state;
        state.fileName = file;
        states.push_back(std::move(state));
        // A new chapter starts uncounted with no problem text until its first refresh.
        counts.push_back({file, false, QString(), {}, {}, {}});
    }
    states_ = std::move(states);
    counts_ = std::move(counts);
}

bool ChapterSet::listFolder() {
    struct stat status {};
    if (::stat(QFile::encodeName(watched_.folder).constData(), &status) != 0 ||
        !S_ISDIR(status.st_mode)) {
        folderStamp_.reset();
        setFiles({});
        return false;
    }
    // This is the modification time in nanoseconds; for example, 12 s and 5 ns give 12000000005. A
    // directory's mtime changes when entries are created, removed or renamed in it, not when a
    // chapter's content is rewritten, so the chapters' own stamps are looked at by their
    // refreshes.
    const qint64 stamp = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    if (folderStamp_ == stamp)
        return true;
    folderStamp_ = stamp;
    setFiles(chapterFilesOf(watched_.folder));
    return true;
}

namespace {

// The longest the chapters go without a look at their status when no notice came.
constexpr int kLookIntervalMs = 1000;

// Whether two sets of inputs give the same counts.
bool sameCountInputs(const RefreshInputs& a, const RefreshInputs& b) {
    // stopwatchRunning and now are left out, so the passing of time alone never forces a whole
    // refresh.
    return a.charsPerLine == b.charsPerLine && a.linesPerPage == b.linesPerPage &&
           a.leaveOutRuby == b.leaveOutRuby && a.notation == b.notation &&
           a.count400 == b.count400 && a.countSpaces == b.countSpaces;
}

} // namespace

ChapterTotal ChapterSet::refresh(const RefreshInputs& in, const QString& kinsokuSet,
                                 bool chapterBreak) {
    // Taken first: a change during the refresh below is reported at the next tick.
    const bool noticed = notice_.takeChanges();
    // The cached total is returned only when a refresh was made, no change was noticed, the
    // one-second look interval has not run out, and every input that shapes the count is the same.
    if (last_ && !noticed && !last_->due.hasExpired() && sameCountInputs(last_->in, in) &&
        last_->kinsokuSet == kinsokuSet && last_->chapterBreak == chapterBreak)
        return last_->total;
    ChapterTotal total = refreshAll(in, kinsokuSet, chapterBreak);
    // The folders are watched again after refreshAll because a new listing or file set may have
    // moved the chapters into other folders.
    notice_.watch(folders());
    last_ = LastRefresh{in, kinsokuSet, chapterBreak, total, QDeadlineTimer(kLookIntervalMs)};
    return total;
}

QStringList ChapterSet::folders() const {
    if (watched_.kind == WatchedManuscript::Kind::Folder)
        return {watched_.folder};
    QStringList folders;
    for (const ChapterCount& chapter : counts_) {
        // Each chapter's directory is added once, in the order it is first seen; with no chapters
        // the list is empty.
        const QString folder = QFileInfo(chapter.file).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

ChapterTotal ChapterSet::refreshAll(const RefreshInputs& in, const QString& kinsokuSet,
                                    bool chapterBreak) {
    ChapterTotal total;
    if (watched_.kind == WatchedManuscript::Kind::Folder && !listFolder())
        return total;
    if (states_.empty())
        return total;
    RefreshInputs each = in;
    each.stopwatchRunning = true; // the session starts the stopwatch when the whole is counted
    bool all = true;
    // Every chapter is refreshed even after one fails, so each chapter's problem text in the list
    // is current. The kinsoku set is stored first because the per-chapter count cache compares it.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        ManuscriptState& state = states_[i];
        ChapterCount& chapter = counts_[i];
        state.kinsokuSet = kinsokuSet;
        const RefreshOutcome outcome = refreshManuscript(state, each);
        chapter.counted = outcome.kind == RefreshOutcome::Kind::Counted;
        // A chapter that fails keeps its last count fields; counted being false marks them as
        // stale.
        if (!chapter.counted) {
            chapter.problem = outcome.kind == RefreshOutcome::Kind::NoFile
                                  ? kMissingChapterText
                                  : outcome.failure.message;
            all = false;
            continue;
        }
        chapter.problem.clear();
        chapter.count = outcome.count;
        chapter.count400 = outcome.count400;
        chapter.spaces = outcome.spaces;
        if (i == 0)
            total.encoding = outcome.encoding;
    }
    // If any chapter is uncountable there is no partial total.
    if (!all) {
        total.kind = ChapterTotal::Kind::Uncountable;
        return total;
    }
    std::vector<TextCount> counts;
    std::vector<TextCount> counts400;
    counts.reserve(counts_.size());
    qint64 spaces = 0;
    for (const ChapterCount& chapter : counts_) {
        counts.push_back(chapter.count);
        // A counted chapter carries count400 exactly when in.count400 was asked, so counts400 then
        // holds one entry per chapter.
        if (chapter.count400)
            counts400.push_back(*chapter.count400);
        spaces += chapter.spaces.value_or(0);
    }
    total.kind = ChapterTotal::Kind::Counted;
    total.count = totalOfChapters(counts, in.linesPerPage, chapterBreak);
    if (in.count400)
        total.count400 = totalOfChapters(counts400, kSheet400.linesPerPage, chapterBreak);
    if (in.countSpaces)
        total.spaces = spaces;
    return total;
}

QStringList ChapterSet::texts() const {
    QStringList texts;
    texts.reserve(qsizetype(states_.size()));
    // A chapter never decoded contributes an empty text.
    for (const ManuscriptState& state : states_)
        texts.append(state.textLines.text);
    return texts;
}

QStringList ChapterSet::files() const {
    QStringList files;
    files.reserve(qsizetype(counts_.size()));
    for (const ChapterCount& chapter : counts_)
        files.append(chapter.file);
    return files;
}

} // namespace fumikazo
