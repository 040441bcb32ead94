// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Counting and printing for fumikazo-count, once or (--watch) whenever a file changes.

#include "cli/counting.h"

#include "cli/filename.h"
#include "cli/output.h"
#include "cli/watcher.h"
#include "count/manuscript.h"
#include "count/refresh.h"
#include "count/state.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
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

// Reads all of standard input, at most one byte past the manuscript limit. No value (errno set)
// when reading fails.
std::optional<QByteArray> readStandardInput() {
    QByteArray bytes;
    qint64 total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > kMaxManuscriptBytes)
                break;
            bytes.resize(qMin<qint64>(qMax<qint64>(2 * total, 65536), kMaxManuscriptBytes + 1));
        }
        const ssize_t n = ::read(STDIN_FILENO, bytes.data() + total, size_t(bytes.size() - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        total += n;
    }
    bytes.resize(total);
    return bytes;
}

// Why a name the refresh skips as "no file" cannot be counted.
QString noFileReason(const QByteArray& name) {
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return qt_error_string(errno);
    if (S_ISDIR(info.st_mode))
        return qt_error_string(EISDIR);
    return QStringLiteral("通常のファイルではありません");
}

// One FILE and what the counter keeps of it between counts (with --watch, the refresh's memory
// of the last count, so that an unchanged file is only read and compared).
struct CountedFile {
    FileArgument file;
    ManuscriptState state;
    std::optional<QString> shown; // the line or message last printed for it
};

// Counts one file: its result, or the message of why it could not be counted.
std::optional<CountResult> countFile(CountedFile& counted, const CountOptions& options,
                                     QString* message) {
    const FileArgument& file = counted.file;
    ManuscriptState& state = counted.state;
    state.FileName1 = file.shown;
    state.kmoji = options.kinsoku;
    RefreshInputs in;
    in.charsPerLine = options.charsPerLine;
    in.linesPerPage = options.linesPerPage;
    in.leaveOutRuby = options.leaveOutRuby;
    in.stopwatchRunning = true;

    RefreshOutcome outcome;
    if (file.native == "-") {
        const std::optional<QByteArray> bytes = readStandardInput();
        if (!bytes) {
            outcome.kind = RefreshOutcome::Kind::Failed;
            outcome.error = readErrorMessage(file.shown, qt_error_string(errno));
        } else if (bytes->size() > kMaxManuscriptBytes) {
            outcome.kind = RefreshOutcome::Kind::Failed;
            outcome.error = readErrorMessage(
                file.shown, QStringLiteral("64 MiB を超えるファイルは読み込みません"));
        } else {
            outcome = countManuscriptBytes(state, *bytes, in);
        }
    } else {
        outcome = refreshManuscript(state, in, file.native);
        if (outcome.kind == RefreshOutcome::Kind::NoFile)
            outcome.error = readErrorMessage(file.shown, noFileReason(file.native));
    }
    if (outcome.kind != RefreshOutcome::Kind::Counted) {
        // A read error names its file already; a decoding error is given its file here.
        *message = outcome.error == kDecodeErrorMessage
                       ? file.shown + QStringLiteral(": ") + outcome.error
                       : outcome.error;
        return std::nullopt;
    }
    CountResult result = resultOf(state.cache.count, options.format());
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

// Counts every file (again) and prints what is new: with `onlyChanges`, only the lines and
// messages that differ from those printed last for the same file, and the total when anything
// was printed. False when a file could not be counted.
bool countAndPrint(std::vector<CountedFile>& files, const CountOptions& options, bool onlyChanges) {
    bool allCounted = true;
    bool printed = false;
    std::vector<TextCount> parts;
    for (CountedFile& counted : files) {
        QString message;
        const std::optional<CountResult> result = countFile(counted, options, &message);
        if (!result) {
            allCounted = false;
            if (!onlyChanges || counted.shown != message)
                print(stderr, message + u'\n');
            counted.shown = message;
            continue;
        }
        parts.push_back({result->characters, result->manuscriptLines});
        const QString line = lineOf(*result, options);
        if (!onlyChanges || counted.shown != line) {
            print(stdout, line + u'\n');
            printed = true;
        }
        counted.shown = line;
    }
    if (options.total && allCounted && (printed || !onlyChanges))
        print(stdout, lineOf(totalOf(parts, options.format()), options) + u'\n');
    // The lines of one count go out together, at once: a status bar that shows the newest line
    // never sees a file's line in place of the total that follows it.
    std::fflush(stdout);
    return allCounted;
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

int runCount(const ParsedArguments& arguments) {
    switch (arguments.action) {
    case ParsedArguments::Action::UsageError:
        print(stderr, QStringLiteral("fumikazo-count: %1\nTry 'fumikazo-count --help'.\n")
                          .arg(arguments.error));
        return 2;
    case ParsedArguments::Action::ShowHelp:
        print(stdout, countHelpText());
        return outputWritten() ? 0 : 1;
    case ParsedArguments::Action::ShowVersion:
        print(stdout, countVersionText());
        return outputWritten() ? 0 : 1;
    case ParsedArguments::Action::Count:
        break;
    }
    const CountOptions& options = arguments.options;
    std::vector<CountedFile> files;
    for (const FileArgument& file : options.files)
        files.push_back({file, {}, std::nullopt});
    if (options.watch)
        watchFiles(files, options);
    const bool allCounted = countAndPrint(files, options, false);
    const bool written = outputWritten();
    return allCounted && written ? 0 : 1;
}

} // namespace fumikazo
