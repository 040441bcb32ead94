// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// fumikazo-count: the live count's rules from a terminal, an editor, a status bar or a script.

#include "cli/arguments.h"
#include "cli/counting.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// Whether descriptor `fd` was closed when the program started. A closed one is given /dev/null at
// once, before anything else opens a file and takes its number (a file opened later would then
// be read or written as standard input or output).
bool closedAtStart(int fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return false;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd)
        ::close(opened); // a lower number was free, which cannot be: leave it as it was
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // In order: each open takes the lowest free number.
    const bool inputClosed = closedAtStart(STDIN_FILENO);
    const bool outputClosed = closedAtStart(STDOUT_FILENO);
    (void)closedAtStart(STDERR_FILENO); // messages then go nowhere; the exit status still tells
    if (outputClosed) {
        static const char message[] = "fumikazo-count: standard output is closed\n";
        (void)!::write(STDERR_FILENO, message, std::strlen(message));
        return 1;
    }
    // A limit on the size of files (ulimit -f) makes the write fail with EFBIG, reported like a
    // full disk, rather than end the counter by a signal half-way through a PDF.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication app(argc, argv);
    // --help and usage errors in the language of the locale for messages.
    return fumikazo::runCount(fumikazo::parseArguments(fumikazo::argumentBytes(argc, argv),
                                                       fumikazo::messageLanguageFromEnvironment()),
                              inputClosed);
}
