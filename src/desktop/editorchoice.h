// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// Which program opens the watched file in the writer's editor. The tool never takes that job
// itself: when the desktop's handler for the file's type is another application, the desktop's
// opener (xdg-open) opens the file; when it is this program's own entry (the writer chose it in
// "Open with" and ticked "always"), or the desktop names none, the next application for the type
// in the desktop's order of preference (its mimeapps.list files, then the installed desktop
// entries) is started directly; when no other application exists, nothing is started and the
// window says so.
//
//     const EditorLaunch launch = editorLaunchFor(fileName, {desktopId, executablePath});
//     if (launch.kind == EditorLaunch::Kind::None)
//         showMessage(noEditorMessage(fileName));
//     else
//         startEditor(launch);
//
// The file is always handed over as one argument of its own, never through a shell.

#include <QString>
#include <QStringList>

#include <optional>

namespace fumikazo {

struct EditorLaunch {
    enum class Kind {
        None,        // no application other than this one opens the file's type
        Opener,      // the desktop's opener, whose handler for the type is another application
        Application, // the next application for the type, started from its desktop entry
    };
    Kind kind = Kind::None;
    QString program;       // the program to start (a full path)
    QStringList arguments; // its arguments, the file among them as one of its own
    QString desktopId;     // Application: the entry's desktop file id

    bool operator==(const EditorLaunch&) const = default;
};

// This program as the desktop knows it: its desktop file id and its executable's full path.
// An entry with that id, or whose Exec starts that executable or a program named "fumikazo", is
// never chosen.
struct OwnProgram {
    QString desktopId;  // e.g. "io.github.fumikazo.Fumikazo.desktop"
    QString executable; // e.g. "/usr/bin/fumikazo"
};

// The box shown when no application opens the file: its two lines as one text.
[[nodiscard]] QString noEditorMessage(const QString& fileName);

// The arguments of a desktop entry's Exec value (the desktop-entry quoting rules, then its field
// codes: %f %F %u %U the file, %i the icon option, %c the name, %k the entry's own path, %% a
// percent sign; the others are dropped), with `file` appended when no file code appears. Nothing
// for a value that breaks the quoting rules or is empty.
[[nodiscard]] std::optional<QStringList> execArguments(const QString& exec, const QString& file,
                                                       const QString& name = QString(),
                                                       const QString& icon = QString(),
                                                       const QString& entryPath = QString());

// The desktop file ids of the applications that open `mimeTypes` (the file's own type first, then
// its parent types), in the desktop's order of preference: the defaults of the mimeapps.list
// files ($XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, then the applications folders of $XDG_DATA_HOME and
// $XDG_DATA_DIRS, each desktop's own list before the common one), their added associations, then
// every installed entry that names the type, folder by folder in name order; the removed
// associations left out, each id once, only entries that can be started, never `own`'s.
[[nodiscard]] QStringList applicationsFor(const QStringList& mimeTypes, const OwnProgram& own);

// What opens `file` (a full path) in the writer's editor, never this program. Asks the desktop
// for the type's handler with `xdg-mime query default` when xdg-mime is on PATH.
[[nodiscard]] EditorLaunch editorLaunchFor(const QString& file, const OwnProgram& own);

// Starts `launch` on its own (it outlives the window). False when nothing could be started.
bool startEditor(const EditorLaunch& launch);

} // namespace fumikazo
