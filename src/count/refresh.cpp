// One refresh of the live count: see refresh.h. The count of the last successful pass is kept in
// ManuscriptState::cache; when the bytes just read equal the bytes of that pass and the inputs
// that shape the count are the same, decoding, ruby removal and both counts are taken from it.

#include "refresh.h"

#include "linecounter.h"
#include "manuscript.h"

#include <QFile>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace fumikazo {

namespace {

const QString kTooLargeReason = QStringLiteral("64 MiB を超えるファイルは読み込みません");

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

FileRead failed(const QString& fullPath, const QString& reason) {
    return {FileRead::Kind::Failed, readErrorMessage(fullPath, reason)};
}

// Step 3 on state.GetStream, unless `sameBytes` says the cache already holds its text. False
// when the bytes cannot be decoded.
bool decodeStream(ManuscriptState& state, bool sameBytes) {
    CountCache& cache = state.cache;
    if (sameBytes)
        return true;
    cache.decoded = cache.split = cache.counted = false;
    // The text of the previous bytes is not needed any more: decode into its storage.
    if (!decodeTextInto(state.GetStream, cache.decodedText, &cache.encoding))
        return false;
    cache.decoded = true;
    return true;
}

// The text lines of the cached text, with or without ruby, the character total and StringList2.
// When `in` is given, the lines are also counted at its line length and the kinsoku set while
// they are made.
void splitStream(ManuscriptState& state, bool leaveOutRuby, const RefreshInputs* in = nullptr) {
    CountCache& cache = state.cache;
    if (cache.split && cache.leftOutRuby == leaveOutRuby)
        return;
    // StringList2, the whole text without its breaks, comes out of the same pass, built in the
    // storage of the previous one.
    state.StringList2.clear();
    QString joined = cache.joinedText.isEmpty() ? QString() : cache.joinedText.takeFirst();
    cache.joinedText.clear();
    CountWhileSplitting count;
    if (in) {
        count.LineCount = in->charsPerLine;
        count.kmoji = state.kmoji;
    }
    // The lines of the previous pass lend their storage to the new ones; StringList1 is set
    // again from them right after.
    state.StringList1.clear();
    splitTextLinesInto(cache.decodedText, leaveOutRuby, joined, cache.countedLines,
                       in ? &count : nullptr);
    cache.leftOutRuby = leaveOutRuby;
    cache.characters = joined.size();
    if (!joined.isEmpty())
        cache.joinedText.append(std::move(joined));
    cache.split = true;
    cache.counted = in != nullptr;
    if (in) {
        cache.manuscriptLines = count.manuscriptLines;
        cache.charsPerLine = in->charsPerLine;
        cache.kmoji = state.kmoji;
    }
}

// Steps 3 to 16 on state.GetStream. `sameBytes`: GetStream holds the bytes that the cache's
// text came from.
RefreshOutcome countStream(ManuscriptState& state, bool sameBytes, const RefreshInputs& in) {
    CountCache& cache = state.cache;
    RefreshOutcome outcome;

    // 3. Decode.
    if (!decodeStream(state, sameBytes)) {
        outcome.kind = RefreshOutcome::Kind::Failed;
        outcome.error = kDecodeErrorMessage;
        return outcome;
    }

    // 4. Stopwatch start, once the file has been read and decoded.
    if (!in.stopwatchRunning) {
        state.t1 = in.now;
        outcome.startStopwatch = true;
    }

    // 3, 5 and 6: the text lines (ruby left out in the same pass), the character total.
    splitStream(state, in.leaveOutRuby, &in);
    state.StringList1 = cache.countedLines;
    state.StringList2 = cache.joinedText;

    // 8. Manuscript lines.
    if (!(cache.counted && cache.charsPerLine == in.charsPerLine && cache.kmoji == state.kmoji)) {
        cache.manuscriptLines = StringToLines(cache.countedLines, in.charsPerLine, state.kmoji);
        cache.charsPerLine = in.charsPerLine;
        cache.kmoji = state.kmoji;
        cache.counted = true;
    }
    outcome.texts.label11 = characterTotalText(cache.characters, in.locale); // 7
    state.gyou = QString::number(cache.manuscriptLines);

    // 9. Pages.
    const PageCount now = pagesOf(cache.manuscriptLines, in.linesPerPage);
    state.page = now.pages;
    state.maisu = now.lines;
    outcome.texts.label1 = pagesText(now); // 10

    state.path = fileNamePart(state.FileName1);                        // 11
    outcome.texts.caption = captionText(state.path, in.stopwatchText); // 12
    const PageCount previous{state.wpage, state.wmaisu};
    outcome.texts.label4 = previousRunText(previous);   // 13
    outcome.texts.label12 = totalLinesText(state.gyou); // 14

    // 15. Today's figures, computed whether or not they can be shown.
    const PageCount today = progressSince(now, previous, in.linesPerPage);
    state.tpage = today.pages;
    state.tmaisu = today.lines;
    outcome.texts.label5 = todayText(state.nsokutei == 1, today); // 16

    outcome.kind = RefreshOutcome::Kind::Counted;
    outcome.characters = cache.characters;
    outcome.encoding = cache.encoding;
    return outcome;
}

// Steps 1 and 2 into the cache's read buffer; on success GetStream holds the bytes read and the
// result says whether they equal the bytes last decoded.
std::optional<bool> readIntoStream(ManuscriptState& state, RefreshOutcome& outcome) {
    CountCache& cache = state.cache;
    const FileRead read = readWatchedFile(state.FileName1, cache.readBuffer);
    if (read.kind == FileRead::Kind::NoFile) {
        outcome.kind = RefreshOutcome::Kind::NoFile;
        return std::nullopt;
    }
    if (read.kind == FileRead::Kind::Failed) {
        state.GetStream.clear();
        cache.decoded = cache.split = cache.counted = false;
        outcome.kind = RefreshOutcome::Kind::Failed;
        outcome.error = read.error;
        return std::nullopt;
    }
    const bool same = cache.decoded && cache.readBuffer == state.GetStream;
    if (!same)
        std::swap(state.GetStream, cache.readBuffer);
    return same;
}

} // namespace

QString readErrorMessage(const QString& fullPath, const QString& reason) {
    return QStringLiteral("ファイル %1 は開けません。 %2 ").arg(fullPath, reason);
}

FileRead readWatchedFile(const QString& fullPath, QByteArray& into) {
    if (fullPath.isEmpty())
        return {};
    const QByteArray name = QFile::encodeName(fullPath);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};

    // Non-blocking, so that a file swapped for a FIFO after the test cannot hang the caller.
    const FileDescriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        return failed(fullPath, qt_error_string(errno));
    if (::fstat(fd.get(), &info) != 0)
        return failed(fullPath, qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        return {};
    if (info.st_size > kMaxManuscriptBytes)
        return failed(fullPath, kTooLargeReason);

    // The file may grow while it is read: read to its end, but never past the limit.
    qint64 capacity = qint64(info.st_size) + 1;
    into.resize(capacity);
    qint64 total = 0;
    for (;;) {
        if (total == capacity) {
            if (capacity > kMaxManuscriptBytes)
                return failed(fullPath, kTooLargeReason);
            capacity = qMin(capacity * 2, kMaxManuscriptBytes + 1);
            into.resize(capacity);
        }
        const ssize_t n = ::read(fd.get(), into.data() + total, size_t(capacity - total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const QString reason = qt_error_string(errno);
            into.clear();
            return failed(fullPath, reason);
        }
        if (n == 0)
            break;
        total += n;
    }
    into.resize(total);
    return {FileRead::Kind::Read, {}};
}

RefreshOutcome refreshManuscript(ManuscriptState& state, const RefreshInputs& in) {
    RefreshOutcome outcome;
    const std::optional<bool> same = readIntoStream(state, outcome);
    if (!same)
        return outcome;
    return countStream(state, *same, in);
}

RefreshOutcome loadWatchedFile(ManuscriptState& state) {
    RefreshOutcome outcome;
    const std::optional<bool> same = readIntoStream(state, outcome);
    if (!same)
        return outcome;
    if (!decodeStream(state, *same)) {
        outcome.kind = RefreshOutcome::Kind::Failed;
        outcome.error = kDecodeErrorMessage;
        return outcome;
    }
    splitStream(state, false);
    state.StringList1 = state.cache.countedLines;
    outcome.kind = RefreshOutcome::Kind::Counted;
    outcome.encoding = state.cache.encoding;
    return outcome;
}

RefreshOutcome countManuscriptBytes(ManuscriptState& state, const QByteArray& bytes,
                                    const RefreshInputs& in) {
    const bool same = state.cache.decoded && bytes == state.GetStream;
    if (!same)
        state.GetStream = bytes;
    return countStream(state, same, in);
}

} // namespace fumikazo
