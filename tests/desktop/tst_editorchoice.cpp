// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Which program opens the watched file in the editor: the desktop's handler for its type through
// the desktop's opener, the next application when that handler is this program, none when no
// other application exists. Each case runs in a scratch desktop (its own XDG data and
// configuration folders) with a fake opener and fake editors on PATH that write down their
// arguments, and the real xdg-mime where it is installed.

#include "desktop/editorchoice.h"
#include "scopedenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace fumikazo {

namespace {

const QString kOwnId = QStringLiteral("io.github.fumikazo.Fumikazo.desktop");

// Makes any missing parent folders and overwrites the file. A failed QVERIFY here only leaves this
// helper early, not the calling test. With executable set, the Qt permission flags give read,
// write and run to the owner and read and run to the group and others, so the fake programs on
// PATH can be started.
void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    if (executable)
        QVERIFY(file.setPermissions(QFileDevice::Permissions(0x7755)));
}

// Gives an empty array when the file cannot be opened. recorded() relies on this, because it
// treats empty as "the fake program has not written its record yet".
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The system's data folders as the scratch desktops see them: the MIME database only (so file
// types are known), no installed application. One for the whole run.
QString systemDataFolder() {
    // Static, so one folder serves every scratch desktop of the run. It lives until the process
    // ends.
    static QTemporaryDir folder;
    // XDG_DATA_DIRS is pointed here, so the only system data the choice sees is the MIME database,
    // reached through this link. The link's result is not checked: where it fails, file types are
    // not known to the scratch desktops.
    static const bool linked =
        QFile::link(QStringLiteral("/usr/share/mime"), folder.filePath(QStringLiteral("mime")));
    Q_UNUSED(linked);
    return folder.path();
}

// A scratch desktop: data/applications for the entries, config for mimeapps.list, bin (first on
// PATH) for the fake programs, each of which writes its arguments, one a line, to record/NAME.
class ScratchDesktop {
public:
    // Members are built in declaration order, and dir_ is declared before the environment guards,
    // so dir_ already exists when their values are made from its paths. XDG_CONFIG_DIRS names a
    // folder that is never made, so no system-wide mimeapps.list takes part. The four
    // desktop-identifying variables get empty values so that the choice does not depend on the
    // desktop the tests run in. PATH keeps the system folders after bin, so the real xdg-mime and
    // update-desktop-database are still found while the fake xdg-open shadows the real one.
    ScratchDesktop()
        : data_("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("data")))),
          dataDirs_("XDG_DATA_DIRS", QFile::encodeName(systemDataFolder())),
          config_("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("config")))),
          configDirs_("XDG_CONFIG_DIRS", QFile::encodeName(dir_.filePath(QStringLiteral("none")))),
          path_("PATH", QFile::encodeName(dir_.filePath(QStringLiteral("bin"))) +
                            ":/usr/local/bin:/usr/bin:/bin"),
          desktop_("XDG_CURRENT_DESKTOP", QByteArray()), session_("DESKTOP_SESSION", QByteArray()),
          kde_("KDE_FULL_SESSION", QByteArray()), gnome_("GNOME_DESKTOP_SESSION_ID", QByteArray()) {
        // bin is not made here; writeFile makes it when addProgram writes the first script.
        QDir().mkpath(dir_.filePath(QStringLiteral("data/applications")));
        QDir().mkpath(dir_.filePath(QStringLiteral("config")));
        QDir().mkpath(dir_.filePath(QStringLiteral("record")));
        // "counter" is the program that the choice tests treat as this program's own executable.
        // xdg-open stands in for the desktop's opener, and the two editors are candidate
        // applications.
        for (const char* name : {"xdg-open", "fake-editor", "second-editor", "counter"})
            addProgram(QString::fromLatin1(name));
    }
    [[nodiscard]] bool isValid() const { return dir_.isValid(); }
    [[nodiscard]] QString path(const QString& relative) const { return dir_.filePath(relative); }
    // The script writes each argument on its own line into record/NAME. An argument with spaces or
    // shell characters therefore shows up as exactly one line, which is how the tests see whether
    // the file arrived whole.
    void addProgram(const QString& name) {
        const QByteArray record = QFile::encodeName(path(QStringLiteral("record/") + name));
        writeFile(path(QStringLiteral("bin/") + name),
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + "'\n",
                  true);
    }
    // Every entry claims text/plain, so each one is a candidate for the .txt manuscript. The text
    // in extra is appended after the MimeType line, for example Hidden=true or a TryExec line.
    void addEntry(const QString& id, const QString& exec, const QString& extra = QString()) {
        writeFile(path(QStringLiteral("data/applications/") + id),
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                 "MimeType=text/plain;\n%3")
                      .arg(id, exec, extra)
                      .toUtf8());
    }
    // Lines of config/mimeapps.list.
    void setMimeApps(const QByteArray& text) {
        // This is the user's list in XDG_CONFIG_HOME. It is the only mimeapps.list the scratch
        // desktop has, because XDG_CONFIG_DIRS names an empty place.
        writeFile(path(QStringLiteral("config/mimeapps.list")), text);
    }
    // What the fake program NAME was started with, once it has finished.
    [[nodiscard]] QStringList recorded(const QString& name) const {
        // The program may still be running after startEditor returns, so the record is polled up
        // to 100 times, 50 ms apart (about 5 s). An empty result after that means the program
        // never ran.
        const QString file = path(QStringLiteral("record/") + name);
        QByteArray bytes;
        for (int i = 0; i < 100 && (bytes = readFile(file)).isEmpty(); ++i)
            QTest::qWait(50);
        // The script ends every argument with a newline, so splitting gives an empty last piece,
        // which is dropped. For example "--new\nF\n" gives ["--new", "F"].
        QStringList lines = QString::fromUtf8(bytes).split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    // Must stay declared before the ScopedEnvironment members, whose initializers use its paths.
    QTemporaryDir dir_;
    // Each guard sets its variable for the lifetime of the desktop.
    ScopedEnvironment data_, dataDirs_, config_, configDirs_, path_, desktop_, session_, kde_,
        gnome_;
};

} // namespace

class TestEditorChoice : public QObject {
    Q_OBJECT

private slots:
    void execArgumentsFollowTheQuotingRules_data();
    void execArgumentsFollowTheQuotingRules();
    void choiceNeverStartsThisProgram_data();
    void choiceNeverStartsThisProgram();
    void chosenProgramGetsTheFileAsOneArgument_data();
    void chosenProgramGetsTheFileAsOneArgument();
    void noEditorMessageNamesTheFile();
};

// An empty optional means execArguments refuses the Exec line. This happens for an unclosed quote,
// an empty line, or a line left with no program once the dropped codes are gone, as in "%m".
void TestEditorChoice::execArgumentsFollowTheQuotingRules_data() {
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("file");
    QTest::addColumn<std::optional<QStringList>>("arguments");
    const QString file = QStringLiteral("/home/ふみ/原稿 第1稿.txt");
    QTest::newRow("%f") << QStringLiteral("gedit %f") << file
                        << std::optional<QStringList>({QStringLiteral("gedit"), file});
    QTest::newRow("%F among options")
        << QStringLiteral("mousepad --new-window %F") << file
        << std::optional<QStringList>(
               {QStringLiteral("mousepad"), QStringLiteral("--new-window"), file});
    QTest::newRow("%U gives a URL")
        << QStringLiteral("kate -b %U") << QStringLiteral("/tmp/a b.txt")
        << std::optional<QStringList>({QStringLiteral("kate"), QStringLiteral("-b"),
                                       QStringLiteral("file:///tmp/a%20b.txt")});
    QTest::newRow("no file code: the file is appended")
        << QStringLiteral("leafpad") << file
        << std::optional<QStringList>({QStringLiteral("leafpad"), file});
    QTest::newRow("quoted program and argument")
        << QStringLiteral(R"("/opt/My Editor/ed" --title "say \"hi\" \$x \\ `" %f)") << file
        << std::optional<QStringList>({QStringLiteral("/opt/My Editor/ed"),
                                       QStringLiteral("--title"),
                                       QStringLiteral("say \"hi\" $x \\ `"), file});
    // %i becomes two arguments, "--icon" and the icon name. %c becomes the name and %k becomes the
    // entry's path, and both can stand inside a word. %% gives a single %, and %d disappears
    // without leaving an argument.
    QTest::newRow("%i %c %k %% and a dropped code")
        << QStringLiteral("ed %i --name=%c --from %k --pct=100%% %d %f") << file
        << std::optional<QStringList>({QStringLiteral("ed"), QStringLiteral("--icon"),
                                       QStringLiteral("accessories-text-editor"),
                                       QStringLiteral("--name=Editor"), QStringLiteral("--from"),
                                       QStringLiteral("/e/ed.desktop"),
                                       QStringLiteral("--pct=100%"), file});
    QTest::newRow("code inside an argument")
        << QStringLiteral("ed --file=%f") << file
        << std::optional<QStringList>({QStringLiteral("ed"), QStringLiteral("--file=") + file});
    // The file name is inserted as one argument and never scanned again, so the "%f" inside it
    // stays literal and its shell syntax is never run.
    QTest::newRow("a file name that looks like shell")
        << QStringLiteral("ed %f") << QStringLiteral("/tmp/$(touch x); \"q\" %f `id`.txt")
        << std::optional<QStringList>(
               {QStringLiteral("ed"), QStringLiteral("/tmp/$(touch x); \"q\" %f `id`.txt")});
    QTest::newRow("tabs and repeated spaces separate")
        << QStringLiteral("ed\t  -x   %f") << file
        << std::optional<QStringList>({QStringLiteral("ed"), QStringLiteral("-x"), file});
    QTest::newRow("empty quoted argument kept")
        << QStringLiteral("ed \"\" %f") << file
        << std::optional<QStringList>({QStringLiteral("ed"), QString(), file});
    QTest::newRow("unclosed quote")
        << QStringLiteral("ed \"%f") << file << std::optional<QStringList>();
    QTest::newRow("empty") << QString() << file << std::optional<QStringList>();
    QTest::newRow("only a dropped code")
        << QStringLiteral("%m") << file << std::optional<QStringList>();
}

void TestEditorChoice::execArgumentsFollowTheQuotingRules() {
    QFETCH(QString, exec);
    QFETCH(QString, file);
    QFETCH(std::optional<QStringList>, arguments);
    // The three extra arguments supply %c, %i and %k: the name "Editor", the icon
    // "accessories-text-editor" and the entry path "/e/ed.desktop", as the expected rows show.
    QCOMPARE(execArguments(exec, file, QStringLiteral("Editor"),
                           QStringLiteral("accessories-text-editor"),
                           QStringLiteral("/e/ed.desktop")),
             arguments);
}

void TestEditorChoice::choiceNeverStartsThisProgram_data() {
    // Only one extra line fits, because the test splits on '|' and takes the third piece as the
    // extra text.
    QTest::addColumn<QStringList>("entries"); // "id|Exec|more lines"
    QTest::addColumn<QByteArray>("mimeApps");
    QTest::addColumn<bool>("cache"); // update-desktop-database, as a package install does
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("chosen"); // Application: its desktop id
    QTest::addColumn<QStringList>("arguments");

    // Our entry's id "io.github..." sorts before "org.example...". The rows without a defaults
    // list therefore check that it is skipped even when it would come first.
    const QString ours = kOwnId + QStringLiteral("|fumikazo %f");
    const QString editor = QStringLiteral("org.example.Editor.desktop|fake-editor --new %F");
    const QString second = QStringLiteral("org.example.Second.desktop|second-editor %f");
    const QString file = QStringLiteral("FILE");
    const int none = int(EditorLaunch::Kind::None);
    const int opener = int(EditorLaunch::Kind::Opener);
    const int application = int(EditorLaunch::Kind::Application);

    QTest::newRow("no defaults list, our entry sorts first: the editor")
        << QStringList{ours, editor} << QByteArray() << true << application
        << QStringLiteral("org.example.Editor.desktop")
        << QStringList{QStringLiteral("--new"), file};
    QTest::newRow("no defaults list, no cache: the editor")
        << QStringList{ours, editor} << QByteArray() << false << application
        << QStringLiteral("org.example.Editor.desktop")
        << QStringList{QStringLiteral("--new"), file};
    // A default that is not this program is left to the desktop: the kind is Opener, no desktop id
    // is given, and the opener gets only the file.
    QTest::newRow("the desktop's default is an editor: the opener")
        << QStringList{ours, editor, second}
        << QByteArray("[Default Applications]\ntext/plain=org.example.Second.desktop\n") << true
        << opener << QString() << QStringList{file};
    // When our entry is the default, the choice moves on. Here the Added Associations entry,
    // Second, wins over Editor.
    QTest::newRow("our entry chosen as the default: the next application")
        << QStringList{ours, editor, second}
        << QByteArray("[Default Applications]\ntext/plain=" + kOwnId.toUtf8() +
                      ";\n[Added Associations]\ntext/plain=org.example.Second.desktop;\n")
        << true << application << QStringLiteral("org.example.Second.desktop") << QStringList{file};
    // The default line has no trailing ';'. Editor is listed under Removed Associations, so Second
    // is the one left.
    QTest::newRow("a removed association is passed over")
        << QStringList{ours, editor, second}
        << QByteArray("[Default Applications]\ntext/plain=" + kOwnId.toUtf8() +
                      "\n[Removed Associations]\ntext/plain=org.example.Editor.desktop;\n")
        << true << application << QStringLiteral("org.example.Second.desktop") << QStringList{file};
    // OWN is replaced by the path of the fake "counter" program. This entry is recognised as this
    // program by its executable, not by its id, and is skipped even though it is the default.
    QTest::newRow("this program under another entry is passed over")
        << QStringList{ours, QStringLiteral("userapp-counter.desktop|OWN %f"), second}
        << QByteArray("[Default Applications]\ntext/plain=userapp-counter.desktop\n") << true
        << application << QStringLiteral("org.example.Second.desktop") << QStringList{file};
    // The passed-over entries are: Editor, hidden; Gone, whose program is not on PATH; Broken,
    // with an unclosed quote; and Tried, whose TryExec program does not exist. Only Second
    // remains.
    QTest::newRow("hidden, missing and broken entries are passed over")
        << QStringList{ours,
                       editor + QStringLiteral("|Hidden=true"),
                       QStringLiteral("org.example.Gone.desktop|no-such-editor-here %f"),
                       QStringLiteral("org.example.Broken.desktop|fake-editor \"%f"),
                       QStringLiteral("org.example.Tried.desktop|fake-editor %f|TryExec=nope-x"),
                       second}
        << QByteArray() << true << application << QStringLiteral("org.example.Second.desktop")
        << QStringList{file};
    QTest::newRow("only our entry: none")
        << QStringList{ours} << QByteArray() << true << none << QString() << QStringList();
    QTest::newRow("nothing installed: none")
        << QStringList{} << QByteArray() << false << none << QString() << QStringList();
}

void TestEditorChoice::choiceNeverStartsThisProgram() {
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, mimeApps);
    QFETCH(bool, cache);
    QFETCH(int, kind);
    QFETCH(QString, chosen);
    QFETCH(QStringList, arguments);
    // Only the Opener rows depend on asking the desktop's default, which needs xdg-mime. The other
    // rows still run without it.
    if (kind == int(EditorLaunch::Kind::Opener) &&
        QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        QSKIP("xdg-mime (xdg-utils) is not installed: the desktop's default cannot be asked");
    ScratchDesktop desktop;
    QVERIFY(desktop.isValid());
    // Stands for this program's own executable. It is passed with kOwnId as the identities the
    // choice must avoid.
    const QString own = desktop.path(QStringLiteral("bin/counter"));
    for (QString entry : entries) {
        entry.replace(QStringLiteral("OWN"), own);
        const QStringList parts = entry.split(u'|');
        desktop.addEntry(parts.at(0), parts.at(1), parts.value(2));
    }
    if (!mimeApps.isEmpty())
        desktop.setMimeApps(mimeApps);
    const QString applications = desktop.path(QStringLiteral("data/applications"));
    // Rows marked for the cache run uncached where update-desktop-database is not installed. A
    // failing run of the tool fails the test.
    if (cache &&
        !QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty())
        QCOMPARE(QProcess::execute(QStringLiteral("update-desktop-database"), {applications}), 0);
    // The .txt name makes the MIME database type the file as text/plain, the type every scratch
    // entry claims.
    const QString file = desktop.path(QStringLiteral("原稿.txt"));
    writeFile(file, "　吾輩は猫である。\n");

    const EditorLaunch launch = editorLaunchFor(file, {kOwnId, own});
    QCOMPARE(int(launch.kind), kind);
    QCOMPARE(launch.desktopId, chosen);
    // The expected arguments use the placeholder FILE, because the real path is only known once
    // the scratch folder exists.
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("FILE"), file);
    QCOMPARE(launch.arguments, arguments);
    // The opener is found through PATH, so it must be the fake in the scratch bin and not a system
    // xdg-open.
    if (launch.kind == EditorLaunch::Kind::Opener)
        QCOMPARE(launch.program, desktop.path(QStringLiteral("bin/xdg-open")));
    if (launch.kind != EditorLaunch::Kind::None) {
        // Checks that the launch never starts a program whose file name begins with "fumikazo",
        // nor the executable given as this program's own.
        QVERIFY(!QFileInfo(launch.program).fileName().startsWith(QStringLiteral("fumikazo")));
        QVERIFY(launch.program != own);
    }
    // Whatever was chosen, the list of applications never holds this program's entries.
    const QStringList listed = applicationsFor({QStringLiteral("text/plain")}, {kOwnId, own});
    QVERIFY(!listed.contains(kOwnId));
    QVERIFY(!listed.contains(QStringLiteral("userapp-counter.desktop")));
}

void TestEditorChoice::chosenProgramGetsTheFileAsOneArgument_data() {
    QTest::addColumn<QByteArray>("mimeApps");
    // Names the record file under record/ that must have been written.
    QTest::addColumn<QString>("program");    // the fake program that must have run
    QTest::addColumn<QStringList>("before"); // its arguments before the file
    QTest::newRow("through the opener")
        << QByteArray("[Default Applications]\ntext/plain=org.example.Editor.desktop\n")
        << QStringLiteral("xdg-open") << QStringList();
    // With our entry as default, fake-editor is the only other application. It runs directly with
    // "--new" before the file.
    QTest::newRow("the next application")
        << QByteArray("[Default Applications]\ntext/plain=" + kOwnId.toUtf8() + "\n")
        << QStringLiteral("fake-editor") << QStringList{QStringLiteral("--new")};
}

void TestEditorChoice::chosenProgramGetsTheFileAsOneArgument() {
    QFETCH(QByteArray, mimeApps);
    QFETCH(QString, program);
    QFETCH(QStringList, before);
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty() &&
        program == QLatin1String("xdg-open"))
        QSKIP("xdg-mime (xdg-utils) is not installed: the desktop's default cannot be asked");
    ScratchDesktop desktop;
    QVERIFY(desktop.isValid());
    desktop.addEntry(kOwnId, QStringLiteral("fumikazo %f"));
    desktop.addEntry(QStringLiteral("org.example.Editor.desktop"),
                     QStringLiteral("fake-editor --new %F"));
    desktop.setMimeApps(mimeApps);
    // A name a shell would take apart; it must arrive whole.
    const QString file = desktop.path(QStringLiteral("第1稿 $(touch pwned); 'x' `id`.txt"));
    writeFile(file, "本文\n");

    const EditorLaunch launch =
        editorLaunchFor(file, {kOwnId, desktop.path(QStringLiteral("bin/counter"))});
    QVERIFY(startEditor(launch));
    // The fake program writes each argument on its own line, so an exact match proves that the
    // whole name arrived as one argument.
    QCOMPARE(desktop.recorded(program), before + QStringList{file});
    QVERIFY(!QFileInfo::exists(desktop.path(QStringLiteral("pwned"))));
    QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    // A default-made launch has nothing to start, and startEditor reports false.
    QVERIFY(!startEditor({}));
}

// Only the file name appears in the message, not its folder. The two sentences are joined by
// "\r\n".
void TestEditorChoice::noEditorMessageNamesTheFile() {
    QCOMPARE(noEditorMessage(QStringLiteral("/home/ふみ/原稿.txt")),
             QStringLiteral("原稿.txt を開くアプリケーションが見つかりません。\r\n"
                            "テキストエディターをインストールするか、デスクトップでテキストファイル"
                            "を開くアプリケーションを設定してください。"));
}

} // namespace fumikazo

// Runs the tests under a QCoreApplication; no GUI is needed.
QTEST_GUILESS_MAIN(fumikazo::TestEditorChoice)
#include "tst_editorchoice.moc"
