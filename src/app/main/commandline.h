// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The window program's command line: `fumikazo [FILE]...` (one file, several files or a folder
// as the chapters of one manuscript), `--help`, `--version`, and
// `--history [--json] [--days N] [--file FILE]`, which prints the writing history without a window.
// Qt's own options (such as -platform) are set apart first, so that the whole command line is read
// before the window system is contacted.

#include "history/historyreport.h"
#include "store/location.h"
#include "text/messagelanguage.h"

#include <QString>
#include <QStringList>

namespace fumikazo {

struct WindowCommandLine {
    enum class Action { Run, Help, Version, UsageError, History };
    WindowCommandLine() = default;
    WindowCommandLine(Action what, QStringList fileNames = {}, QString message = {},
                      HistoryRequest request = {})
        : action(what), files(std::move(fileNames)), error(std::move(message)),
          history(std::move(request)) {}
    Action action = Action::Run;
    QStringList files;      // Run: what to watch from the start, as full paths; none for nothing
    QString error;          // UsageError: what is wrong, in one line
    HistoryRequest history; // History: what to print (the day-start hour comes from fmkz.ini)

    bool operator==(const WindowCommandLine&) const = default;
};

// The command line split in two: Qt's own options with their values (given to the application
// object; only those before "--"), and the rest, the program's name first in both.
struct SplitCommandLine {
    QStringList qt;
    QStringList own;
    QList<qsizetype> qtIndexes; // where each argument of `qt` stands in the whole command line
    bool operator==(const SplitCommandLine&) const = default;
};
[[nodiscard]] SplitCommandLine splitQtOptions(const QStringList& arguments);

// Reads `arguments` (the first is the program's name). --help and --version answer whatever
// else is given; otherwise the first unknown option is a usage error. A FILE
// (or a file: URL) is made a full path against `currentDirectory`; after "--" every argument
// is a FILE. With --history, --json, --days N (a whole number from 1) and --file FILE (made a full
// path the same way) may follow in any order, also as --days=N and --file=FILE; they mean nothing
// without --history, and a FILE to watch means nothing with it. Errors are told in `language`.
[[nodiscard]] WindowCommandLine
parseWindowCommandLine(const QStringList& arguments, const QString& currentDirectory,
                       MessageLanguage language = MessageLanguage::English);

// `fumikazo --history`: the per-day table of the history kept for `location` (history.sqlite3
// beside fmkz.ini or log.csv), days starting at the hour fmkz.ini gives ([today] daystart).
[[nodiscard]] HistoryOutput runHistoryCommand(const HistoryRequest& request,
                                              const StoreLocation& location, const QDateTime& now);

// What --help prints, in `language`.
[[nodiscard]] QString windowHelpText(MessageLanguage language = MessageLanguage::English);
// What a usage error prints on standard error: the error and where to read more.
[[nodiscard]] QString usageErrorText(const QString& error,
                                     MessageLanguage language = MessageLanguage::English);
// What --version prints for `program`: its name and the version, on one line.
[[nodiscard]] QString versionText(const QString& program);

} // namespace fumikazo
