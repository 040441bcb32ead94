// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The window program's command line.

#include "app/main/commandline.h"

#include "store/settings.h"

#include <QDir>
#include <QUrl>

#include <algorithm>

#include "version.h"

namespace fumikazo {

namespace {

// windowHelpText picks this text or kWindowHelpJapanese by MessageLanguage; the two say the same
// thing in two languages.
const char kWindowHelp[] = R"(Usage: fumikazo [OPTION]... [FILE]...
ふみかぞえ。: a small always-on-top window that shows a Japanese manuscript's length as
manuscript-paper pages, re-reading the file ten times a second, with the progress since the last
run, a stopwatch and a writing log.

With FILE, the window watches FILE from the start, as if it had been dropped on the window (the
previous run's count stays the previous count). Without it, the window watches the file it
watched when it was last closed. Drop a file on the window to watch another one.

Several FILEs, or a FOLDER (its .txt files, not its subfolders), are one manuscript in chapters,
in natural name order (第2章 before 第10章): the window shows their total, as
`fumikazo-count --total` gives it. Dropping several files or a folder does the same.

There is one window per settings file. A second start opens no second window: it hands FILEs to
the running window, which takes it as a drop and comes forward (without FILE it only comes
forward), and ends at once with status 0.

The window is an X11 client; on a Wayland desktop it runs through XWayland, because a Wayland
client may neither keep itself above other windows nor move its own frameless window.

Options:
  -h, --help     show this help and exit
  --version      show the version and exit
  --history      print the writing history, one line per day (date, characters at the day's
                 end, growth, pages and lines), oldest first, from the first day with a record,
                 without opening a window
    --json       one JSON object per line instead
    --days N     the last N days, today included (default 30)
    --file FILE  only FILE's history
Qt's own options (such as -platform or -style) are accepted too.

Files:
  fmkz.ini  the settings, read at start and written when the window closes. An installed
            program (its desktop entry in ../share/applications) keeps it in
            $XDG_CONFIG_HOME/fumikazo (~/.config/fumikazo); a copied one beside its executable.
  log.csv   the writing log, one line per run. A copied program appends it in the folder it was
            started from; an installed one in $XDG_DATA_HOME/fumikazo (~/.local/share/fumikazo).
  history.sqlite3
            the writing history, read by --history and the window "執筆の記録": beside fmkz.ini
            for a copied program, beside log.csv for an installed one.

Exit status: 0 when the window was closed or a second start was handed over, 1 when the running
window did not answer, or with --history when there is no history (of FILE) to print, 2 for bad
usage.
)";

const char kWindowHelpJapanese[] = R"(使い方: fumikazo [オプション]... [ファイル]...
ふみかぞえ。: 日本語の原稿の長さを原稿用紙の枚数で表示する、常に手前の小さなウィンドウ。
ファイルを毎秒十回読み直し、前回からの進み具合、ストップウォッチ、執筆ログも表示します。

ファイルを指定すると、ウィンドウにドロップしたときと同じく、始めからそのファイルを見ます
(前の回の数は前回の数のまま)。指定しなければ、前に閉じたときに見ていたファイルを見ます。
別のファイルを見るには、ウィンドウにドロップしてください。

ファイルをいくつも、またはフォルダー (その中の .txt ファイル。下のフォルダーは含めない) を
指定すると、章に分けた1つの原稿として、名前の自然な順 (第2章 は 第10章 の前) に数え、
`fumikazo-count --total` と同じ合計を表示します。いくつものファイルやフォルダーを
ドロップしても同じです。

ウィンドウは設定ファイルごとに1つです。2度目に起動しても2つ目のウィンドウは開かず、
ファイルを動いているウィンドウに渡し (ドロップと同じに扱われ、ウィンドウが手前に出ます;
ファイルがなければ手前に出るだけ)、すぐに終了ステータス 0 で終わります。

ウィンドウは X11 のクライアントです。Wayland のデスクトップでは XWayland で動きます。
Wayland のクライアントは、ほかのウィンドウの上にとどまることも、枠のない自分のウィンドウを
動かすこともできないためです。

オプション:
  -h, --help        この説明を表示して終了する
  --version         バージョンを表示して終了する
  --history         ウィンドウを開かずに執筆の記録を表示する。1日1行 (日付、その日の終わりの
                    字数、増えた字数、枚数と行数)、古い日から、記録のある最初の日から
    --json          代わりに1行ごとに JSON オブジェクトを1つ
    --days N        今日を含む最後の N 日 (既定は 30)
    --file ファイル そのファイルの記録だけ
Qt のオプション (-platform や -style など) も受け付けます。

ファイル:
  fmkz.ini  設定。起動時に読み、ウィンドウを閉じるときに書く。インストールしたプログラム
            (デスクトップエントリが ../share/applications にある) は
            $XDG_CONFIG_HOME/fumikazo (~/.config/fumikazo) に、コピーしたプログラムは
            実行ファイルの隣に置く。
  log.csv   執筆ログ、1回の実行に1行。コピーしたプログラムは起動したフォルダーに、
            インストールしたプログラムは $XDG_DATA_HOME/fumikazo (~/.local/share/fumikazo)
            に追記する。
  history.sqlite3
            執筆の記録。--history とウィンドウの「執筆の記録」が読む。コピーしたプログラムは
            fmkz.ini の隣、インストールしたプログラムは log.csv の隣に置く。

終了ステータス: ウィンドウを閉じたときと2度目の起動で渡し終えたときは 0、動いている
ウィンドウが答えなかったときと、--history で表示する記録 (ファイルの記録) がないときは 1、
使い方の誤りは 2。
)";

// A "file:" URL in any case is turned into its local path. Anything else, a non-local URL
// included, is taken as a path. Relative paths are resolved against currentDirectory, not the
// process's, and cleaned. For example, "../x.txt" from "/w/d" becomes "/w/x.txt".
QString fullPath(const QString& argument, const QString& currentDirectory) {
    QString path = argument;
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument);
        if (url.isLocalFile())
            path = url.toLocalFile();
    }
    return QDir::cleanPath(QDir(currentDirectory).absoluteFilePath(path));
}

} // namespace

namespace {

// Qt's options for a widget application on X11 (one or two leading dashes), with a value and
// without one.
const QStringList kQtOptionsWithValue = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("geometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("icon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("title"),
    QStringLiteral("session"),
    QStringLiteral("display"),
    QStringLiteral("name"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
};
const QStringList kQtFlags = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"),  QStringLiteral("sync"),        QStringLiteral("testability"),
};

} // namespace

// The program name goes into both lists. Qt options go to qt with their argument indexes, and
// everything else goes to own in order. "--" itself goes to own, and so does everything after it.
// For example, [fumikazo, -platform, xcb, --style=fusion, a.txt, --, -reverse] gives qt fumikazo,
// -platform, xcb, --style=fusion at 0..3, and own fumikazo, a.txt, --, -reverse.
SplitCommandLine splitQtOptions(const QStringList& arguments) {
    SplitCommandLine split;
    if (arguments.isEmpty())
        return split;
    split.qt << arguments.first();
    split.qtIndexes << 0;
    split.own << arguments.first();
    bool onlyFiles = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const bool option = !onlyFiles && argument.startsWith(u'-') && argument != u"--";
        if (argument == u"--")
            onlyFiles = true;
        // One or two leading dashes are dropped, and "name=value" is cut at the first "=" after
        // the first character.
        QString name =
            option ? argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1) : QString();
        const qsizetype equals = name.indexOf(u'=');
        const bool joined = equals > 0;
        if (joined)
            name.truncate(equals);
        // A flag given with "=" (such as -reverse=1) is not taken as Qt's and is left in own.
        if (option && (kQtFlags.contains(name) && !joined)) {
            split.qt << argument;
            split.qtIndexes << i;
        } else if (option && kQtOptionsWithValue.contains(name)) {
            split.qt << argument;
            split.qtIndexes << i;
            // The next argument is taken as the value even if it starts with "-"; a value option
            // as the last argument goes to qt alone.
            if (!joined && i + 1 < arguments.size()) {
                split.qt << arguments.at(++i);
                split.qtIndexes << i;
            }
        } else {
            split.own << argument;
        }
    }
    return split;
}

namespace {

// What the reading of a command line has found so far.
struct CommandLineReading {
    MessageLanguage language = MessageLanguage::English;
    QString say(const char* english, const char* japanese) const {
        return inLanguage(language, english, japanese);
    }
    QString currentDirectory;
    WindowCommandLine result;
    QString error;         // the first thing found wrong
    bool history = false;  // --history was given
    QString historyOption; // the first option that needs --history
    // Only the first error is kept, so the user is told of the earliest problem; later calls do
    // nothing.
    void fail(const QString& message) {
        if (error.isEmpty())
            error = message;
    }
    // Only the first option that needs --history is kept, for finished's message.
    void needsHistory(const QString& option) {
        if (historyOption.isEmpty())
            historyOption = option;
    }
};

// The program's options after --help and --version: each with whether it takes a value (as the
// next argument or after "=") and what it does with it (an empty value when none was given).
struct WindowOption {
    QLatin1String name;
    bool takesValue;
    void (*take)(CommandLineReading& reading, const QString& value);
};

// --json, --days and --file record that they need --history even when their value is bad, so
// finished can still report the pairing. For example, "--days 7" sets 7 days, while "--days=0" or
// "--days 7d" fails.
const WindowOption kWindowOptions[] = {
    {QLatin1String("--history"), false,
     [](CommandLineReading& r, const QString&) { r.history = true; }},
    {QLatin1String("--json"), false,
     [](CommandLineReading& r, const QString&) {
         r.result.history.json = true;
         r.needsHistory(QStringLiteral("--json"));
     }},
    {QLatin1String("--days"), true,
     [](CommandLineReading& r, const QString& value) {
         bool ok = false;
         const int days = value.toInt(&ok);
         if (!ok || days < 1)
             r.fail(r.say("--days needs a whole number of days from 1, not '%1'",
                          "--days には 1 以上の整数の日数を指定してください ('%1' ではなく)")
                        .arg(value));
         else
             r.result.history.days = days;
         r.needsHistory(QStringLiteral("--days"));
     }},
    {QLatin1String("--file"), true,
     [](CommandLineReading& r, const QString& value) {
         if (value.isEmpty())
             r.fail(r.say("--file needs a file name", "--file にはファイル名が要ります"));
         else
             r.result.history.file = fullPath(value, r.currentDirectory);
         r.needsHistory(QStringLiteral("--file"));
     }},
};

// Reads the option `arguments[i]` (moving `i` past a value it takes).
void readOption(CommandLineReading& reading, const QStringList& arguments, qsizetype& i) {
    // The table is searched in order. An exact name takes the next argument as its value even if
    // it starts with "-". The "name=value" form is matched only for options that take a value, so
    // "--history=x" ends as an unknown option.
    const QString& argument = arguments.at(i);
    for (const WindowOption& option : kWindowOptions) {
        if (argument == option.name) {
            QString value;
            if (option.takesValue) {
                // A missing value still calls take with an empty value; take's own error is then
                // dropped because fail keeps the first one, but its needsHistory is recorded.
                if (i + 1 < arguments.size())
                    value = arguments.at(++i);
                else
                    reading.fail(
                        reading.say("%1 needs a value", "%1 には値が要ります").arg(option.name));
            }
            option.take(reading, value);
            return;
        }
        if (option.takesValue && argument.startsWith(option.name + u'=')) {
            option.take(reading, argument.mid(option.name.size() + 1));
            return;
        }
    }
    reading.fail(reading.say("unknown option %1", "知らないオプションです: %1").arg(argument));
}

void readFile(CommandLineReading& reading, const QString& argument) {
    // Each non-empty name is kept as a full path in the given order, duplicates included.
    if (argument.isEmpty())
        reading.fail(reading.say("an empty FILE name", "ファイル名が空です"));
    else
        reading.result.files.append(fullPath(argument, reading.currentDirectory));
}

// What was read, once every argument has been: the options that go together checked.
WindowCommandLine finished(CommandLineReading& reading) {
    // Files given with --history are checked before the pairing check, and any error found while
    // reading stays first because fail keeps the first message.
    if (reading.history && !reading.result.files.isEmpty())
        reading.fail(
            reading.say("--history prints the history and watches no FILE (use --file FILE)",
                        "--history は記録を表示するだけでファイルを見ません (--file "
                        "ファイル を使ってください)"));
    if (!reading.history && !reading.historyOption.isEmpty())
        reading.fail(reading.say("%1 goes with --history", "%1 は --history と一緒に使います")
                         .arg(reading.historyOption));
    // On error, no files or history settings are returned, only the usage error and its message.
    if (!reading.error.isEmpty())
        return {WindowCommandLine::Action::UsageError, {}, reading.error};
    if (reading.history)
        reading.result.action = WindowCommandLine::Action::History;
    return reading.result;
}

} // namespace

WindowCommandLine parseWindowCommandLine(const QStringList& arguments,
                                         const QString& currentDirectory,
                                         MessageLanguage language) {
    CommandLineReading reading;
    reading.language = language;
    reading.currentDirectory = currentDirectory;
    bool onlyFiles = false;
    // Index 0, the program name, is skipped.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // After "--" every argument is a file. Otherwise, an argument starting with "-" (a lone
        // "-" included) is an option, which makes "-" an unknown option.
        if (onlyFiles || !argument.startsWith(u'-')) {
            readFile(reading, argument);
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            return {WindowCommandLine::Action::Help, {}, {}};
        } else if (argument == QLatin1String("--version")) {
            return {WindowCommandLine::Action::Version, {}, {}};
        } else if (argument == QLatin1String("--")) {
            onlyFiles = true;
        } else {
            readOption(reading, arguments, i);
        }
    }
    return finished(reading);
}

HistoryOutput runHistoryCommand(const HistoryRequest& request, const StoreLocation& location,
                                const QDateTime& now) {
    HistoryRequest withDayStart = request;
    const SettingsLoad settings(location.settingsFile);
    // The day start hour and the daily goal come from the settings file rather than the command
    // line.
    withDayStart.dayStartHour = validDayStart(settings.read(SettingKey::DayStart).value.integer);
    // The daily goal in the range's unit: the days say whether they met it.
    const RangeUnit unit = rangeUnitFromName(settings.read(SettingKey::TargetUnit).value.text)
                               .value_or(RangeUnit::Pages);
    const qint32 daily = settings.read(SettingKey::TargetDaily).value.integer;
    // A daily goal of 0 or less sets no goal. A positive one is capped at targetBoundLimit of its
    // unit.
    if (daily > 0)
        withDayStart.goal = {std::min(daily, targetBoundLimit(unit)), unit};
    return historyTable(historyFilePath(location), withDayStart, now);
}

QString windowHelpText(MessageLanguage language) {
    return inLanguage(language, kWindowHelp, kWindowHelpJapanese);
}

QString usageErrorText(const QString& error, MessageLanguage language) {
    // For example, the error "unknown option -x" in English gives "fumikazo: unknown option -x"
    // and then "Try 'fumikazo --help'." each on its own line.
    return inLanguage(language, "fumikazo: %1\nTry 'fumikazo --help'.\n",
                      "fumikazo: %1\n詳しくは 'fumikazo --help' を見てください。\n")
        .arg(error);
}

QString versionText(const QString& program) {
    // The output is "<program> <version>" and a newline, with the version taken from
    // FUMIKAZO_VERSION at build time.
    return QStringLiteral("%1 %2\n").arg(program, QStringLiteral(FUMIKAZO_VERSION));
}

} // namespace fumikazo
