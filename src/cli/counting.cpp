// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Counting and printing for fumikazo-count, once or (--watch) whenever a file changes.

#include "cli/counting.h"

#include "cli/filename.h"
#include "cli/output.h"
#include "paper/glyphs.h"
#include "paper/pdf.h"
#include "session/refresh.h"
#include "session/state.h"
#include "text/manuscript.h"
#include "text/notation.h"
#include "watch/watcher.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace fumikazo {

namespace {

void print(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Standard output is flushed and checked, as coreutils do: a failed write (a full disk, a closed
// pipe) is reported and makes the exit status 1.
[[nodiscard]] bool outputWritten() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    const int error = errno;
    print(stderr, QStringLiteral("fumikazo-count: write error: %1\n").arg(qt_error_string(error)));
    return false;
}

bool standardInputClosed = false;

// Why a name the refresh skips as "no file" cannot be counted.
QString noFileReason(const QByteArray& name) {
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return qt_error_string(errno);
    if (S_ISDIR(info.st_mode))
        return qt_error_string(EISDIR);
    return QStringLiteral("通常のファイルではありません");
}

// One FILE and what the counter keeps of it between counts: with --watch, the refresh's memory
// of the last count, so that an unchanged file costs a look at its status; otherwise nothing but
// the file's name (the state of one count is reused for the next file).
struct CountedFile {
    FileArgument file;
    ManuscriptState state;
    std::optional<QString> shown; // the line or message last printed for it (--watch)
};

// Counts `bytes` read from a pipe, a device or standard input, as a refresh would count a file.
RefreshOutcome countReadBytes(ManuscriptState& state, const FileArgument& file, bool read,
                              const QByteArray& bytes, const RefreshInputs& in) {
    RefreshOutcome outcome;
    if (!read) {
        outcome.kind = RefreshOutcome::Kind::Failed;
        outcome.failure = {Failure::Kind::Unreadable,
                           readErrorMessage(file.shown, qt_error_string(errno))};
    } else if (bytes.size() > kMaxManuscriptBytes) {
        outcome.kind = RefreshOutcome::Kind::Failed;
        outcome.failure = {Failure::Kind::TooLarge, readErrorMessage(file.shown, kTooLargeReason)};
    } else {
        outcome = countManuscriptBytes(state, bytes, in);
    }
    return outcome;
}

// A FILE that is not a regular file but can be read to its end (a FIFO, <(cmd), /dev/stdin from a
// pipe, a character device): read once, as standard input is. No value for a regular file, a
// folder or a name that does not exist, which the refresh handles.
std::optional<RefreshOutcome> countSpecialFile(ManuscriptState& state, const FileArgument& file,
                                               const RefreshInputs& in) {
    struct stat info {};
    if (::stat(file.native.constData(), &info) != 0 || S_ISREG(info.st_mode) ||
        S_ISDIR(info.st_mode))
        return std::nullopt;
    const int fd = ::open(file.native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return countReadBytes(state, file, false, state.bytes, in);
    state.cache = CountCache{}; // bytes is read over
    const bool read = readToLimit(fd, state.bytes);
    const int error = errno;
    ::close(fd);
    errno = error;
    return countReadBytes(state, file, read, state.bytes, in);
}

// Counts one file into `state`: its result, or the message of why it could not be counted. With
// `once` (no --watch) a FILE that is not a regular file is read to its end like standard input.
std::optional<CountResult> countFile(const FileArgument& file, ManuscriptState& state, bool once,
                                     const CountOptions& options, QString* message) {
    state.fileName = file.shown;
    state.kinsokuSet = options.kinsoku;
    RefreshInputs in;
    in.charsPerLine = options.charsPerLine;
    in.linesPerPage = options.linesPerPage;
    in.leaveOutRuby = options.leaveOutRuby;
    in.notation = options.notation;
    in.count400 = true;
    in.stopwatchRunning = true;

    RefreshOutcome outcome;
    std::optional<RefreshOutcome> special;
    if (file.native == "-") {
        if (standardInputClosed) {
            *message = QStringLiteral("fumikazo-count: standard input is closed");
            return std::nullopt;
        }
        state.cache = CountCache{}; // bytes is read over
        const bool read = readToLimit(STDIN_FILENO, state.bytes);
        outcome = countReadBytes(state, file, read, state.bytes, in);
    } else if (once && (special = countSpecialFile(state, file, in))) {
        outcome = *special;
    } else {
        outcome = refreshManuscript(state, in, file.native);
        if (outcome.kind == RefreshOutcome::Kind::NoFile)
            outcome.failure = {Failure::Kind::Unreadable,
                               readErrorMessage(file.shown, noFileReason(file.native))};
    }
    if (outcome.kind != RefreshOutcome::Kind::Counted) {
        // A read error names its file already; a decoding error is given its file here.
        *message = outcome.failure.kind == Failure::Kind::Undecodable
                       ? file.shown + QStringLiteral(": ") + outcome.failure.message
                       : outcome.failure.message;
        return std::nullopt;
    }
    CountResult result =
        resultOf(state.cache.count, outcome.count400.value_or(TextCount{}),
                 countSpaces(state.textLines.text, options.notation, options.leaveOutRuby),
                 options.format());
    result.shownName = file.shown;
    result.jsonName = jsonFileName(file.native);
    result.encoding = outcome.encoding;
    return result;
}

// The printed form of a result.
QString lineOf(const CountResult& result, const CountOptions& options) {
    if (options.outputTemplate)
        return options.outputTemplate->apply(result);
    if (options.json)
        return jsonLine(result, options.format());
    return plainLine(result, QLocale::system());
}

// Counts every file (again) and prints what is new: with `onlyChanges` (--watch), only the lines
// and messages that differ from those printed last for the same file, and the total when
// anything was printed. With --total, the last line is the total, or, while a file cannot be
// counted, a line that says so (a status bar showing the newest line never shows a part as the
// whole). False when a file could not be counted.
// Prints a file's line or message on `stream`, unless only changes are printed and it is what was
// shown for the file last time; with --watch, remembers it. Whether it was printed.
bool show(CountedFile& counted, const QString& text, FILE* stream, bool onlyChanges, bool watch) {
    const bool printing = !onlyChanges || counted.shown != text;
    if (printing)
        print(stream, text + u'\n');
    if (watch)
        counted.shown = text;
    return printing;
}

bool countAndPrint(std::vector<CountedFile>& files, const CountOptions& options, bool onlyChanges) {
    bool allCounted = true;
    bool changed = false;
    std::vector<CountResult> parts;
    CountResult uncounted;
    uncounted.isTotal = true;
    uncounted.counted = false;
    // Without --watch one state serves every file in turn: nothing of a file outlives its line,
    // but with --pdf the files' texts, which the PDF is written from.
    ManuscriptState once;
    const bool keepState = options.watch || options.pdf;
    for (CountedFile& counted : files) {
        ManuscriptState& state = keepState ? counted.state : once;
        if (&state == &once)
            state.cache = CountCache{};
        QString message;
        const std::optional<CountResult> result =
            countFile(counted.file, state, !options.watch, options, &message);
        if (!result) {
            if (allCounted) {
                uncounted.shownName = counted.file.shown;
                uncounted.jsonName = jsonFileName(counted.file.native);
            }
            allCounted = false;
            changed |= show(counted, message, stderr, onlyChanges, options.watch);
            continue;
        }
        parts.push_back(*result);
        changed |= show(counted, lineOf(*result, options), stdout, onlyChanges, options.watch);
    }
    if (options.total && (changed || !onlyChanges))
        print(stdout,
              lineOf(allCounted ? totalOf(parts, options.format()) : uncounted, options) + u'\n');
    // The lines of one count go out together, at once: a status bar that shows the newest line
    // never sees a file's line in place of the total that follows it.
    std::fflush(stdout);
    return allCounted;
}

// Why --pdf must not write OUT, as the counter says it.
const QString kPdfIsAnInputText = QStringLiteral(
    "is one of the input files (the same file, through a link too); not written over");
const QString kPdfIsNotAPdfText = QStringLiteral(
    "exists and is not a PDF (a regular file beginning with %PDF-); not written over");

// The device and inode `name` opens ("-": standard input), or none when it cannot be looked at.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const QByteArray& name) {
    struct stat info {};
    const int result = name == "-" ? ::fstat(STDIN_FILENO, &info) : ::stat(name.constData(), &info);
    if (result != 0)
        return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

// Whether the regular file `name` begins as a PDF does.
bool beginsAsPdf(const QByteArray& name) {
    static constexpr char kPdfMagic[] = "%PDF-";
    constexpr qsizetype kMagicSize = sizeof(kPdfMagic) - 1;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    char head[kMagicSize] = {};
    qsizetype got = 0;
    while (got < kMagicSize) {
        const ssize_t n = ::read(fd, head + got, size_t(kMagicSize - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    return got == kMagicSize && std::memcmp(head, kPdfMagic, size_t(kMagicSize)) == 0;
}

// --pdf OUT may only be a new file or an earlier PDF: never one of the inputs (the same file,
// through a symbolic or hard link too), a device, a FIFO, a folder or any file that is not a PDF.
// The reason why not, or nothing when OUT may be written (its folder may still refuse it).
std::optional<QString> pdfOutputRefusal(const CountOptions& options) {
    const QByteArray& out = options.pdf->path;
    struct stat info {};
    if (::stat(out.constData(), &info) != 0)
        return std::nullopt; // a new file, or one the writer reports it cannot write
    for (const FileArgument& file : options.files) {
        if (fileIdentity(file.native) == std::pair{info.st_dev, info.st_ino})
            return kPdfIsAnInputText;
    }
    if (!S_ISREG(info.st_mode) || !beginsAsPdf(out))
        return kPdfIsNotAPdfText;
    return std::nullopt;
}

// The PDF's title: the file's name, for chapters the first one's with the number of the others.
QString pdfTitle(const std::vector<CountedFile>& files) {
    const CountedFile& first = files.front();
    const QString name = first.file.native == "-" ? QString() : fileNamePart(first.file.shown);
    if (files.size() == 1)
        return name;
    return QStringLiteral("%1ほか%2章").arg(name).arg(files.size() - 1);
}

// --pdf: the files, as just counted, written out on manuscript paper as one manuscript, one
// chapter after the other. False, with the reason on standard error, when the PDF cannot be
// written.
bool writePdf(const std::vector<CountedFile>& files, const CountOptions& options) {
    const PdfRequest& request = *options.pdf;
    QStringList texts;
    for (const CountedFile& counted : files)
        texts.append(counted.state.textLines.text);
    const ManuscriptLayout layout =
        layOutChapters(texts, options.notation, options.leaveOutRuby, options.charsPerLine,
                       options.linesPerPage, options.kinsoku, options.chapterBreak);
    PdfOptions pdf;
    pdf.paper = request.paper;
    pdf.landscape = request.isLandscape();
    pdf.style.vertical = request.vertical;
    pdf.style.grid = request.grid;
    pdf.title = pdfTitle(files);
    QStringList withoutGlyph;
    const Failure failure =
        writeManuscriptPdf(layout, pdf, QFile::decodeName(request.path), &withoutGlyph);
    if (!failure.failed()) {
        if (!withoutGlyph.isEmpty())
            print(stderr, QStringLiteral("fumikazo-count: %1: %2%3\n")
                              .arg(escapedFileName(request.path), kCharactersWithoutGlyph,
                                   charactersNamed(withoutGlyph)));
        return true;
    }
    print(stderr, QStringLiteral("fumikazo-count: %1: %2\n")
                      .arg(escapedFileName(request.path), failure.message));
    return false;
}

// --watch: the results once, then again whenever a count changes, until the output is closed.
[[noreturn]] void watchFiles(std::vector<CountedFile>& files, const CountOptions& options) {
    // A closed pipe is the reader going away, not an error: it ends the watch quietly.
    std::signal(SIGPIPE, SIG_IGN);
    const auto endIfClosed = [] {
        if (std::ferror(stdout)) {
            if (errno == EPIPE)
                std::exit(0);
            (void)outputWritten();
            std::exit(1);
        }
    };
    std::vector<QByteArray> names;
    for (const CountedFile& counted : files)
        names.push_back(counted.file.native);
    FileWatcher watcher(names);
    (void)countAndPrint(files, options, false);
    endIfClosed();
    for (;;) {
        if (watcher.wait() == FileWatcher::Wake::OutputClosed)
            std::exit(0);
        (void)countAndPrint(files, options, true);
        endIfClosed();
    }
}

} // namespace

int runCount(const ParsedArguments& arguments, bool standardInputWasClosed) {
    standardInputClosed = standardInputWasClosed;
    switch (arguments.action) {
    case ParsedArguments::Action::UsageError:
        print(stderr,
              inLanguage(arguments.language, "fumikazo-count: %1\nTry 'fumikazo-count --help'.\n",
                         "fumikazo-count: %1\n詳しくは 'fumikazo-count --help' を見てください。\n")
                  .arg(arguments.error));
        return 2;
    case ParsedArguments::Action::ShowHelp:
        print(stdout, countHelpText(arguments.language));
        return outputWritten() ? 0 : 1;
    case ParsedArguments::Action::ShowVersion:
        print(stdout, countVersionText());
        return outputWritten() ? 0 : 1;
    case ParsedArguments::Action::Count:
        break;
    }
    const CountOptions& options = arguments.options;
    if (options.pdf) {
        if (const std::optional<QString> refusal = pdfOutputRefusal(options)) {
            print(stderr, QStringLiteral("fumikazo-count: %1: %2\n")
                              .arg(escapedFileName(options.pdf->path), *refusal));
            return 2;
        }
    }
    std::vector<CountedFile> files;
    for (const FileArgument& file : options.files)
        files.push_back({file, {}, std::nullopt});
    if (options.watch)
        watchFiles(files, options);
    const bool allCounted = countAndPrint(files, options, false);
    const bool written = outputWritten();
    const bool pdfWritten = !options.pdf || (allCounted && writePdf(files, options));
    return allCounted && written && pdfWritten ? 0 : 1;
}

} // namespace fumikazo
