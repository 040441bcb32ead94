// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The window program's command line: `fumikazo [FILE]`, `--help`, `--version`. Qt's own options
// (such as -platform) are taken out by the application object before the rest is read.

#include <QString>
#include <QStringList>

namespace fumikazo {

struct WindowCommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    QString file;  // Run: the file to watch from the start, as a full path; empty for none
    QString error; // UsageError: what is wrong, in one line

    bool operator==(const WindowCommandLine&) const = default;
};

// Reads `arguments` (the first is the program's name). --help and --version answer whatever
// else is given; otherwise the first unknown option or a second FILE is a usage error. A FILE
// (or a file: URL) is made a full path against `currentDirectory`; after "--" every argument
// is a FILE.
[[nodiscard]] WindowCommandLine parseWindowCommandLine(const QStringList& arguments,
                                                       const QString& currentDirectory);

// What --help prints.
[[nodiscard]] QString windowHelpText();
// What --version prints for `program`: its name and the version, on one line.
[[nodiscard]] QString versionText(const QString& program);

} // namespace fumikazo
