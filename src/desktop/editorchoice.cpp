// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Which program opens the watched file in the writer's editor: the desktop's handler for its
// type, or the next application when that handler is this program.

#include "desktop/editorchoice.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

namespace fumikazo {

namespace {

// Any program whose file name is exactly this counts as this program, whatever folder it lies in;
// isOwnProgram checks it before comparing full paths.
const QString kProgramName = QStringLiteral("fumikazo");

// The groups of a desktop entry or a mimeapps.list file: "group" -> key -> value. Keys keep their
// case; only the first value of a key in a group counts.
using IniGroups = QHash<QString, QHash<QString, QString>>;

// Reads the whole file as UTF-8 lines, trimming each (which also drops a trailing '\r'). A file
// that cannot be opened gives no groups, so a missing list or entry simply contributes nothing. A
// group named twice merges into one key table.
IniGroups readIniGroups(const QString& path) {
    IniGroups groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    QString group;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq is -1 for a line without '=' and 0 for a line starting with '=' (an empty key); both
        // are skipped, as are pairs before the first group header.
        if (eq <= 0 || group.isEmpty())
            continue;
        QHash<QString, QString>& keys = groups[group];
        const QString key = line.left(eq).trimmed();
        // A later duplicate key in the same group is ignored, so "Exec=a" followed by "Exec=b"
        // keeps "a".
        if (!keys.contains(key))
            keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return groups;
}

// "a.desktop; ;b.desktop;" gives ["a.desktop", "b.desktop"]: SkipEmptyParts drops the empty tail,
// and removeAll drops the item that was only spaces once trimmed.
QStringList splitList(const QString& value) {
    QStringList items = value.split(u';', Qt::SkipEmptyParts);
    for (QString& item : items)
        item = item.trimmed();
    items.removeAll(QString());
    return items;
}

// The escapes of a desktop entry's string values.
QString unescapeString(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(i + 1);
        switch (next.unicode()) {
        case 's':
            out += u' ';
            break;
        case 'n':
            out += u'\n';
            break;
        case 't':
            out += u'\t';
            break;
        case 'r':
            out += u'\r';
            break;
        case '\\':
            out += u'\\';
            break;
        // An unknown escape keeps both characters, so "\;" stays "\;" for splitList to see.
        default:
            out += c;
            out += next;
            break;
        }
        // Skips the escaped character so it is not read a second time.
        ++i;
    }
    return out;
}

// The Exec value split by the quoting rules; nothing for an unclosed quote.
std::optional<QStringList> splitExec(const QString& exec) {
    // Outside quotes a backslash is an ordinary character. Inside quotes it escapes only ", `, $
    // and \. Example: `app "my \"x\" file" -n` gives [app, my "x" file, -n].
    QStringList tokens;
    QString current;
    bool inToken = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size() &&
                       QStringView(u"\"`$\\").contains(exec.at(i + 1))) {
                current += exec.at(++i);
            } else {
                current += c;
            }
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inToken)
                tokens << current;
            current.clear();
            inToken = false;
        } else if (c == u'"') {
            quoted = true;
            // A quote starts a token even if nothing follows, so "" yields one empty argument, and
            // a"b c" joins into the single token ab c.
            inToken = true;
        } else {
            current += c;
            inToken = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inToken)
        tokens << current;
    return tokens;
}

// The values of an entry's [Desktop Entry] group after unescaping; path is where the file was
// found and becomes %k.
struct DesktopEntry {
    QString id;
    QString path;
    QString name;
    QString icon;
    QString exec;
    QString tryExec;
    bool terminal = false;
    bool hidden = false;
    bool application = false;
    QStringList mimeTypes;
};

// Missing keys give empty strings and false flags, so an unreadable file yields an entry with
// application false, which launchOf rejects. The flags are set only by the exact text "true" or
// "Application".
DesktopEntry readEntry(const QString& id, const QString& path) {
    const IniGroups groups = readIniGroups(path);
    const QHash<QString, QString> keys = groups.value(QStringLiteral("Desktop Entry"));
    DesktopEntry entry;
    entry.id = id;
    entry.path = path;
    entry.name = unescapeString(keys.value(QStringLiteral("Name")));
    entry.icon = unescapeString(keys.value(QStringLiteral("Icon")));
    entry.exec = unescapeString(keys.value(QStringLiteral("Exec")));
    entry.tryExec = unescapeString(keys.value(QStringLiteral("TryExec")));
    entry.terminal = keys.value(QStringLiteral("Terminal")) == QLatin1String("true");
    entry.hidden = keys.value(QStringLiteral("Hidden")) == QLatin1String("true");
    entry.application = keys.value(QStringLiteral("Type")) == QLatin1String("Application");
    entry.mimeTypes = splitList(keys.value(QStringLiteral("MimeType")));
    return entry;
}

// A program named in an entry, as a full path; empty when it cannot be found or run.
QString findProgram(const QString& program) {
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        return info.isAbsolute() && info.isFile() && info.isExecutable() ? program : QString();
    }
    return QStandardPaths::findExecutable(program);
}

// The installed desktop entries: their ids in each applications folder (subfolders give
// "sub-name.desktop"), the folder of higher precedence first; an id is found once.
class EntryIndex {
public:
    // Each data folder is scanned recursively. "kde/kate.desktop" becomes the id
    // "kde-kate.desktop". The folder listed earlier by standardLocations wins an id.
    EntryIndex() {
        for (const QString& data :
             QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString folder = data + QStringLiteral("/applications");
            QStringList ids;
            QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                            QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
            while (it.hasNext()) {
                const QString path = it.next();
                QString id = QDir(folder).relativeFilePath(path);
                id.replace(u'/', u'-');
                // This also covers two files inside one folder that map to the same id, such as
                // "a-b.desktop" and "a/b.desktop"; the first one iterated is kept.
                if (paths_.contains(id))
                    continue;
                paths_.insert(id, path);
                ids << id;
            }
            ids.sort();
            ordered_ << ids;
        }
    }
    // Every id, folder by folder, in name order within a folder.
    [[nodiscard]] const QStringList& ids() const { return ordered_; }
    // The file is parsed again on every call; nothing is cached.
    [[nodiscard]] std::optional<DesktopEntry> entry(const QString& id) const {
        const auto found = paths_.constFind(id);
        if (found == paths_.cend())
            return std::nullopt;
        return readEntry(id, *found);
    }

private:
    QHash<QString, QString> paths_;
    QStringList ordered_;
};

// The second test resolves symlinks on both sides. A missing file has an empty canonical path, so
// the isEmpty check keeps two missing files from matching.
bool isOwnProgram(const QString& program, const OwnProgram& own) {
    if (QFileInfo(program).fileName() == kProgramName)
        return true;
    if (own.executable.isEmpty())
        return false;
    const QString a = QFileInfo(program).canonicalFilePath();
    return !a.isEmpty() && a == QFileInfo(own.executable).canonicalFilePath();
}

// How an entry starts with `file`, or nothing when it cannot be started or is this program.
std::optional<EditorLaunch> launchOf(const DesktopEntry& entry, const QString& file,
                                     const OwnProgram& own) {
    // The cheap checks come first: the type, the Hidden flag and this program's own id, before any
    // file system lookup.
    if (!entry.application || entry.hidden || entry.id == own.desktopId)
        return std::nullopt;
    if (!entry.tryExec.isEmpty() && findProgram(entry.tryExec).isEmpty())
        return std::nullopt;
    std::optional<QStringList> arguments =
        execArguments(entry.exec, file, entry.name, entry.icon, entry.path);
    if (!arguments)
        return std::nullopt;
    // execArguments never returns an empty list, so takeFirst always has a program name to remove;
    // the rest are the arguments.
    const QString program = findProgram(arguments->takeFirst());
    if (program.isEmpty() || isOwnProgram(program, own))
        return std::nullopt;
    EditorLaunch launch{EditorLaunch::Kind::Application, program, *arguments, entry.id};
    if (entry.terminal) {
        const QString terminal =
            QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
        if (terminal.isEmpty())
            return std::nullopt;
        launch.arguments.prepend(program);
        launch.arguments.prepend(QStringLiteral("-e"));
        launch.program = terminal;
    }
    return launch;
}

// The mimeapps.list files, highest precedence first.
QStringList mimeAppsLists() {
    // With XDG_CURRENT_DESKTOP "ubuntu:GNOME", each folder gives ubuntu-mimeapps.list, then
    // gnome-mimeapps.list, then mimeapps.list. Config folders come before data applications
    // folders. Whether a file exists is checked by the caller.
    QStringList desktops;
    for (const QString& d :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops << d.toLower();
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/applications");
    QStringList lists;
    for (const QString& folder : folders) {
        for (const QString& desktop : desktops)
            lists << folder + u'/' + desktop + QStringLiteral("-mimeapps.list");
        lists << folder + QStringLiteral("/mimeapps.list");
    }
    return lists;
}

// The applications for one type, in the order the desktop asks: the defaults of the lists, their
// added associations not removed by a list before, then every installed entry that names the type
// and no list removed.
QStringList candidateIdsFor(const QString& type, const QList<IniGroups>& lists,
                            const EntryIndex& index) {
    // A missing group or key gives an empty list.
    const auto listed = [&type](const IniGroups& list, const char* group) {
        return splitList(list.value(QString::fromLatin1(group)).value(type));
    };
    QStringList ids;
    // The defaults of every list come before any added association, and no removal filters them
    // out.
    for (const IniGroups& list : lists)
        ids << listed(list, "Default Applications");
    QSet<QString> removed;
    // A list's removals are recorded only after its additions, so they hide the additions of later
    // lists but not its own; they also hide installed entries below.
    for (const IniGroups& list : lists) {
        for (const QString& id : listed(list, "Added Associations")) {
            if (!removed.contains(id))
                ids << id;
        }
        for (const QString& id : listed(list, "Removed Associations"))
            removed.insert(id);
    }
    // Every installed entry not removed is read from disk once per type.
    for (const QString& id : index.ids()) {
        const std::optional<DesktopEntry> entry =
            removed.contains(id) ? std::nullopt : index.entry(id);
        if (entry && entry->mimeTypes.contains(type))
            ids << id;
    }
    return ids;
}

// The list files are read once per call and shared by all the types. removeDuplicates keeps the
// first occurrence, so an id found for the file's own type keeps that rank over the ranks from its
// parent types.
QStringList candidateIds(const QStringList& mimeTypes, const EntryIndex& index) {
    QList<IniGroups> lists;
    for (const QString& path : mimeAppsLists())
        if (QFileInfo::exists(path))
            lists << readIniGroups(path);
    QStringList ids;
    for (const QString& type : mimeTypes)
        ids << candidateIdsFor(type, lists, index);
    ids.removeDuplicates();
    return ids;
}

// The file's own type comes first, followed by every ancestor Qt's MIME database reports for it.
QStringList typesOf(const QString& file) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    QStringList types{type.name()};
    types << type.allAncestors();
    return types;
}

// The desktop's handler for the type as xdg-mime tells; empty when it names none.
QString desktopDefault(const QString& xdgMime, const QString& type) {
    // stderr stays separate so it cannot mix into the id. A query still running after 5 s is
    // killed and waited for one more second before giving up.
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    // Only the first line of standard output counts, trimmed; empty output gives an empty handler.
    return QString::fromUtf8(query.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
}

} // namespace

// section(u'/', -1) keeps what follows the last '/', so a full path shows only the file name; the
// two lines are joined with CRLF.
QString noEditorMessage(const QString& fileName) {
    return QStringLiteral("%1 を開くアプリケーションが見つかりません。")
               .arg(fileName.section(u'/', -1)) +
           QStringLiteral("\r\n") +
           QStringLiteral("テキストエディターをインストールするか、デスクトップでテキストファイルを"
                          "開くアプリケーションを設定してください。");
}

std::optional<QStringList> execArguments(const QString& exec, const QString& file,
                                         const QString& name, const QString& icon,
                                         const QString& entryPath) {
    const std::optional<QStringList> tokens = splitExec(exec);
    // An empty or blank Exec gives no tokens and therefore no arguments.
    if (!tokens || tokens->isEmpty())
        return std::nullopt;
    const QString url = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    QStringList arguments;
    bool fileGiven = false;
    for (const QString& token : *tokens) {
        // %i as a whole token becomes two arguments, or none when there is no icon; inside a
        // longer token it becomes the icon alone.
        if (token == QLatin1String("%i")) {
            if (!icon.isEmpty())
                arguments << QStringLiteral("--icon") << icon;
            continue;
        }
        QString out;
        bool hadCode = false;
        for (qsizetype i = 0; i < token.size(); ++i) {
            const QChar c = token.at(i);
            // A '%' at the end of a token has no code letter and is kept literally.
            if (c != u'%' || i + 1 == token.size()) {
                out += c;
                continue;
            }
            hadCode = true;
            switch (token.at(++i).unicode()) {
            case 'f':
            case 'F':
                out += file;
                fileGiven = true;
                break;
            case 'u':
            case 'U':
                out += url;
                fileGiven = true;
                break;
            case 'i':
                out += icon;
                break;
            case 'c':
                out += name;
                break;
            case 'k':
                out += entryPath;
                break;
            case '%':
                out += u'%';
                break;
            default:
                break; // deprecated codes are dropped
            }
        }
        // A token built only from codes that expand to nothing, such as "%c" with no name or a
        // deprecated "%d", is dropped. An empty quoted token has no code, so it is kept.
        if (out.isEmpty() && hadCode)
            continue;
        arguments << out;
    }
    // For example, an Exec of just "%c" with an empty name leaves no program to start.
    if (arguments.isEmpty())
        return std::nullopt;
    // With an Exec of "gedit", the result is [gedit, file]. A file code in several tokens puts the
    // file in each of them.
    if (!fileGiven)
        arguments << file;
    return arguments;
}

// The probe path "/" only stands in for the file so that launchOf can decide whether the entry is
// startable; the real file plays no part in that filter.
QStringList applicationsFor(const QStringList& mimeTypes, const OwnProgram& own) {
    const EntryIndex index;
    QStringList result;
    for (const QString& id : candidateIds(mimeTypes, index)) {
        const std::optional<DesktopEntry> entry = index.entry(id);
        if (entry && launchOf(*entry, QStringLiteral("/"), own))
            result << id;
    }
    return result;
}

// The desktop's opener is used only when both xdg-mime and xdg-open are on PATH. Types are tried
// in order until one names a handler.
EditorLaunch editorLaunchFor(const QString& file, const OwnProgram& own) {
    const QStringList types = typesOf(file);
    const EntryIndex index;
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgMime.isEmpty() && !xdgOpen.isEmpty()) {
        for (const QString& type : types) {
            const QString handler = desktopDefault(xdgMime, type);
            if (handler.isEmpty())
                continue;
            const std::optional<DesktopEntry> entry = index.entry(handler);
            // The desktop's own choice, unless it is this program (or names nothing startable).
            if (entry && launchOf(*entry, file, own))
                return {EditorLaunch::Kind::Opener, xdgOpen, {file}, {}};
            // Only the first handler named is consulted. If it is this program, unknown or
            // unstartable, later types' defaults are not asked; the candidate list below decides
            // instead.
            break;
        }
    }
    // The first candidate, in order of preference, that launchOf accepts is started directly.
    for (const QString& id : candidateIds(types, index)) {
        const std::optional<DesktopEntry> entry = index.entry(id);
        if (!entry)
            continue;
        if (std::optional<EditorLaunch> launch = launchOf(*entry, file, own))
            return *launch;
    }
    // A default EditorLaunch has Kind::None and an empty program, which startEditor refuses.
    return {};
}

bool startEditor(const EditorLaunch& launch) {
    if (launch.kind == EditorLaunch::Kind::None || launch.program.isEmpty())
        return false;
    // The detached process is not tied to this one, and startDetached reports false when the
    // program cannot be started.
    return QProcess::startDetached(launch.program, launch.arguments);
}

} // namespace fumikazo
