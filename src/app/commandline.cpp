// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The window program's command line.

#include "app/commandline.h"

#include <QDir>
#include <QUrl>

#include "version.h"

namespace fumikazo {

namespace {

const char kWindowHelp[] = R"(Usage: fumikazo [OPTION]... [FILE]
ふみかぞえ。: a small always-on-top window that shows a Japanese manuscript's length as
manuscript-paper pages, re-reading the file ten times a second, with the progress since the last
run, a stopwatch and a writing log.

With FILE, the window watches FILE from the start, as if it had been dropped on the window (the
previous run's count stays the previous count). Without it, the window watches the file it
watched when it was last closed. Drop a file on the window to watch another one.

There is one window per settings file. A second start opens no second window: it hands FILE to
the running window, which takes it as a drop and comes forward (without FILE it only comes
forward), and ends at once with status 0.

The window is an X11 client; on a Wayland desktop it runs through XWayland, because a Wayland
client may neither keep itself above other windows nor move its own frameless window.

Options:
  -h, --help     show this help and exit
  --version      show the version and exit
Qt's own options (such as -platform or -style) are accepted too.

Files:
  fmkz.ini  the settings, read at start and written when the window closes. An installed
            program (its desktop entry in ../share/applications) keeps it in
            $XDG_CONFIG_HOME/fumikazo (~/.config/fumikazo); a copied one beside its executable.
  log.csv   the writing log, one line per run. A copied program appends it in the folder it was
            started from; an installed one in $XDG_DATA_HOME/fumikazo (~/.local/share/fumikazo).

Exit status: 0 when the window was closed or a second start was handed over, 1 when the running
window did not answer, 2 for bad usage.
)";

} // namespace

// Builds a Run result with no file, which is what an empty command line gives: the window then
// watches the file it watched when last closed. Every error is collected rather than returned at
// once, so a later --help or --version still wins.
WindowCommandLine parseWindowCommandLine(const QStringList& arguments,
                                         const QString& currentDirectory) {
    WindowCommandLine result;
    QString error;
    // Set once "--" is met. From then on, a leading dash no longer marks an option, so "--
    // -notes.txt" watches a file named -notes.txt.
    bool onlyFiles = false;
    // Starts at 1 because the first argument is the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!onlyFiles && argument.startsWith(u'-')) {
            // Help and Version return at once, ignoring whatever came before or after. For
            // example, "fumikazo -x --help" prints the help, not a usage error.
            if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
                return {WindowCommandLine::Action::Help, {}, {}};
            if (argument == QLatin1String("--version"))
                return {WindowCommandLine::Action::Version, {}, {}};
            if (argument == QLatin1String("--"))
                onlyFiles = true;
            else if (error.isEmpty())
                error = QStringLiteral("unknown option %1").arg(argument);
            continue;
        }
        if (argument.isEmpty()) {
            if (error.isEmpty())
                error = QStringLiteral("an empty FILE name");
            continue;
        }
        // A FILE after the first one is an error. For example, "a.txt b.txt" gives "only one FILE
        // can be watched".
        if (!result.file.isEmpty()) {
            if (error.isEmpty())
                error = QStringLiteral("only one FILE can be watched");
            continue;
        }
        QString path = argument;
        // A file: URL, as a file manager may hand over, becomes its local path. Any other URL is
        // kept as written and is resolved below like a relative name.
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QUrl url(argument);
            if (url.isLocalFile())
                path = url.toLocalFile();
        }
        // absoluteFilePath keeps an absolute path and joins a relative one to currentDirectory.
        // cleanPath then removes "." and ".." steps and doubled separators, so "../b.txt" from
        // /home/w becomes /home/b.txt.
        result.file = QDir::cleanPath(QDir(currentDirectory).absoluteFilePath(path));
    }
    // An error drops any FILE found, so a bad command line never starts watching.
    if (!error.isEmpty())
        return {WindowCommandLine::Action::UsageError, {}, error};
    return result;
}

QString windowHelpText() {
    return QString::fromUtf8(kWindowHelp);
}

QString versionText(const QString& program) {
    // The line ends with a newline, ready to print as it is.
    return QStringLiteral("%1 %2\n").arg(program, QStringLiteral(FUMIKAZO_VERSION));
}

} // namespace fumikazo
