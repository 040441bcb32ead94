// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// One window per settings file: later starts (real processes, the helper) hand their file to the
// first one and end with status 0; a crashed window's lock and socket never stop the next start;
// of several starts at once exactly one becomes the window; another settings file is another
// window.

#include "desktop/singleinstance.h"
#include "scopedenvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace fumikazo {

namespace {

// The helper program's path comes from INSTANCE_HELPER. init() fails every test when it names
// nothing executable.
QString helper() {
    return qEnvironmentVariable("INSTANCE_HELPER");
}

// Runs a later start to its end while this process's event loop keeps running (a window in this
// process must answer it): its status and its output lines.
QPair<int, QStringList> secondStart(const QString& settings, const QStringList& files) {
    // The helper is given the settings file first and then the files to hand over.
    QProcess p;
    p.start(helper(), QStringList{settings} + files);
    if (!p.waitForStarted())
        return {-1, {}};
    QElapsedTimer clock;
    clock.start();
    // Waits with qWait instead of waitForFinished. qWait keeps this process's event loop running,
    // so a SingleInstance window created in this test can accept the helper's connection. A
    // blocking wait would leave the helper without an answer.
    while (p.state() != QProcess::NotRunning && clock.elapsed() < 15000)
        QTest::qWait(20);
    // After 15 s the helper is killed and the result is -1, so a hung start shows up as a failure.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return {-1, {}};
    }
    // A crash also gives -1, so it cannot be mistaken for exit status 0 or 1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)};
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test. Each test gets its own scratch folder and its own runtime folder, so
    // sockets from different tests never meet.
    void init();
    void socketPathIsOnePerSettingsFile();
    void socketPathLiesInTheRuntimeFolder();
    void laterStartHandsItsFileOver_data();
    void laterStartHandsItsFileOver();
    void crashedWindowIsTakenOver();
    void startWhileTheWindowClosesWaitsForIt();
    void oneWindowOfManyStartsAtOnce();
    void anotherSettingsFileIsAnotherWindow();
    void strangerOnTheSocketIsIgnored();
    void temporaryFolderIsPrivate_data();
    void temporaryFolderIsPrivate();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScopedEnvironment> runtime_;
};

void TestSingleInstance::init() {
    QVERIFY2(QFileInfo(helper()).isExecutable(), "INSTANCE_HELPER names no program");
    // Without this reset, the new guard would be built while the old one still lived. The new
    // guard would then record the previous test's folder as the value to restore. The old guard's
    // destructor, running afterwards, would set the variable back over the new value.
    runtime_.reset(); // gives the variable back before it is set again
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QDir().mkpath(dir_->filePath(QStringLiteral("run")));
    runtime_ = std::make_unique<ScopedEnvironment>(
        "XDG_RUNTIME_DIR", QFile::encodeName(dir_->filePath(QStringLiteral("run"))));
}

void TestSingleInstance::socketPathIsOnePerSettingsFile() {
    const QString folder = dir_->filePath(QStringLiteral("原稿"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
    QVERIFY(QFile::link(folder, dir_->filePath(QStringLiteral("link"))));
    const QString ini = folder + QStringLiteral("/fmkz.ini");
    // The later comparisons check that the socket path depends on the settings file's resolved
    // location. "sub/..", a symlinked folder and "./" all lead to the same socket, whether or not
    // the file exists yet.
    const QString path = SingleInstance::socketPath(ini);
    // Not there yet, then there: the same socket.
    QCOMPARE(SingleInstance::socketPath(folder + QStringLiteral("/sub/../fmkz.ini")), path);
    QCOMPARE(SingleInstance::socketPath(dir_->filePath(QStringLiteral("link/fmkz.ini"))), path);
    QFile(ini).open(QIODevice::WriteOnly);
    QCOMPARE(SingleInstance::socketPath(ini), path);
    QCOMPARE(SingleInstance::socketPath(dir_->filePath(QStringLiteral("link/./fmkz.ini"))), path);
    // Relative to the current folder.
    const QString previous = QDir::currentPath();
    // The current folder is changed for the whole process, so it is set back right after the
    // check.
    QDir::setCurrent(folder);
    QCOMPARE(SingleInstance::socketPath(QStringLiteral("fmkz.ini")), path);
    QDir::setCurrent(previous);
    // Another file, another socket; a folder not made yet still gives one fixed path.
    QVERIFY(SingleInstance::socketPath(folder + QStringLiteral("/sub/fmkz.ini")) != path);
    // The cfg/fumikazo folders are never made, so this checks that a path that cannot be resolved
    // on disk still maps to a stable socket.
    const QString later = dir_->filePath(QStringLiteral("cfg/fumikazo/fmkz.ini"));
    QCOMPARE(SingleInstance::socketPath(later), SingleInstance::socketPath(later));
    QVERIFY(SingleInstance::socketPath(later) != path);
}

void TestSingleInstance::socketPathLiesInTheRuntimeFolder() {
    const QString ini = dir_->filePath(QStringLiteral("fmkz.ini"));
    const QString inRuntime = SingleInstance::socketPath(ini);
    // With XDG_RUNTIME_DIR set by init(), the socket lies directly in that folder, under a name
    // beginning "fumikazo-".
    QVERIFY2(inRuntime.startsWith(dir_->filePath(QStringLiteral("run/fumikazo-"))),
             qPrintable(inRuntime));
    const ScopedEnvironment none("XDG_RUNTIME_DIR", QByteArray());
    // Without a runtime folder, the path falls back to a per-user folder "fumikazo-UID" inside the
    // temporary folder.
    const QString fallback = SingleInstance::socketPath(ini);
    QVERIFY2(
        fallback.startsWith(QDir::tempPath() + QStringLiteral("/fumikazo-%1/").arg(::getuid())),
        qPrintable(fallback));
    // A socket's path has at most 107 bytes.
    QVERIFY(QFile::encodeName(fallback).size() < 108);
}

void TestSingleInstance::laterStartHandsItsFileOver_data() {
    QTest::addColumn<QStringList>("files");
    QTest::newRow("with FILE") << QStringList{QStringLiteral("/home/ふみ/原稿 第1稿.txt")};
    // An empty list still connects and is delivered as an empty list, which the window can take as
    // a call to come forward.
    QTest::newRow("without FILE: come forward") << QStringList{};
    QTest::newRow("a name the window refuses is still handed over whole")
        << QStringList{QStringLiteral("/tmp/a\nb.txt")};
    // "第10章" is given before "第2章" to show that the list arrives in the given order, unsorted.
    QTest::newRow("chapters, in the order given") << QStringList{
        QStringLiteral("/home/ふみ/第10章.txt"), QStringLiteral("/home/ふみ/第2章.txt")};
}

void TestSingleInstance::laterStartHandsItsFileOver() {
    QFETCH(QStringList, files);
    const QString ini = dir_->filePath(QStringLiteral("fmkz.ini"));
    SingleInstance window(ini);
    // The window lives in this test process. secondStart keeps the event loop running so the
    // window can answer the helper.
    QCOMPARE(window.start(QStringList()), SingleInstance::Start::First);
    QSignalSpy requested(&window, &SingleInstance::requested);

    // The later start is a real process: it ends at once, with 0, while the window runs.
    const auto [status, lines] = secondStart(ini, files);
    QCOMPARE(status, 0);
    QCOMPARE(lines, QStringList{QStringLiteral("handed")});
    // QTRY_COMPARE runs the event loop until the signal from the handed-over connection has
    // arrived.
    QTRY_COMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).at(0).toStringList(), files);
}

void TestSingleInstance::crashedWindowIsTakenOver() {
    const QString ini = dir_->filePath(QStringLiteral("fmkz.ini"));
    QProcess crashed;
    crashed.start(helper(), {ini});
    // Waits until the helper has become the window, which it prints as "first".
    QVERIFY(crashed.waitForReadyRead(10000));
    QCOMPARE(crashed.readLine(), QByteArray("first\n"));
    crashed.kill(); // SIGKILL: the lock and the socket stay behind
    QVERIFY(crashed.waitForFinished());
    const QString socket = SingleInstance::socketPath(ini);
    QVERIFY(QFileInfo::exists(socket));
    QVERIFY(QFileInfo::exists(socket + QStringLiteral(".lock")));

    SingleInstance window(ini);
    QElapsedTimer clock;
    clock.start();
    // The 5000 ms passed here is the longest the start may wait. Requiring less than 3000 ms shows
    // that the dead owner's lock was recognised as stale and not simply waited out.
    QCOMPARE(window.start(QStringList(), 5000), SingleInstance::Start::First);
    QVERIFY2(clock.elapsed() < 3000, "the stale lock made the start wait");
    QVERIFY(window.errorString().isEmpty());
    QSignalSpy requested(&window, &SingleInstance::requested);
    // The new window must also serve later starts on the socket path left behind by the killed
    // one.
    QCOMPARE(secondStart(ini, {QStringLiteral("/tmp/x.txt")}).first, 0);
    QTRY_COMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).at(0).toStringList(), QStringList{QStringLiteral("/tmp/x.txt")});
}

void TestSingleInstance::startWhileTheWindowClosesWaitsForIt() {
    // The window begins to close (its shutdown waits on a box for a while): a later start is not
    // handed to it, but waits for it to end and becomes the window.
    const QString ini = dir_->filePath(QStringLiteral("fmkz.ini"));
    auto window = std::make_unique<SingleInstance>(ini);
    QCOMPARE(window->start(QStringList()), SingleInstance::Start::First);
    QSignalSpy requested(window.get(), &SingleInstance::requested);
    // The window stops accepting starts but keeps its lock until it is destroyed, 800 ms later.
    // The timer fires while secondStart's wait runs the event loop.
    window->stopListening();
    QTimer::singleShot(800, this, [&window] { window.reset(); });
    // Set before the helper starts, so it inherits the value. Once it becomes the window, it ends
    // normally after 100 ms, and secondStart sees status 0.
    const ScopedEnvironment shortLife("LIFETIME_MS", "100");
    const auto [status, lines] = secondStart(ini, {QStringLiteral("/tmp/x.txt")});
    QCOMPARE(status, 0);
    // The helper printed only "first", so its file was never handed to the closing window, and no
    // requested signal was seen.
    QCOMPARE(lines, QStringList{QStringLiteral("first")});
    QCOMPARE(requested.size(), 0);
}

void TestSingleInstance::oneWindowOfManyStartsAtOnce() {
    const QString ini = dir_->filePath(QStringLiteral("fmkz.ini"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Every helper keeps this value. The one that becomes the window lives 4 s, long enough to
    // hear the other four before it ends with status 0.
    environment.insert(QStringLiteral("LIFETIME_MS"), QStringLiteral("4000"));
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < 5; ++i) {
        starts.push_back(std::make_unique<QProcess>());
        starts.back()->setProcessEnvironment(environment);
        starts.back()->start(helper(), {ini, QStringLiteral("/tmp/%1.txt").arg(i)});
    }
    QStringList firsts;
    QStringList got;
    int handed = 0;
    for (auto& p : starts) {
        // Each wait may take up to 20 s. The window's helper finishes only after its 4 s lifetime.
        QVERIFY(p->waitForFinished(20000));
        QCOMPARE(p->exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        if (lines.first() == QLatin1String("first")) {
            firsts << lines.first();
            // The lines after "first" are that helper's "got:" lines, one for each later start it
            // heard.
            got = lines.mid(1);
        } else {
            QCOMPARE(lines, QStringList{QStringLiteral("handed")});
            ++handed;
        }
    }
    QCOMPARE(firsts.size(), 1);
    QCOMPARE(handed, 4);
    // Four got lines show that every handed-over start actually reached the window, and none was
    // lost in the race.
    QCOMPARE(got.size(), 4);
}

void TestSingleInstance::anotherSettingsFileIsAnotherWindow() {
    SingleInstance window(dir_->filePath(QStringLiteral("fmkz.ini")));
    QCOMPARE(window.start(QStringList()), SingleInstance::Start::First);
    QDir().mkpath(dir_->filePath(QStringLiteral("other")));
    QProcess other;
    // This helper uses a different settings file, so it must become its own window even though the
    // test's window is running.
    other.start(helper(), {dir_->filePath(QStringLiteral("other/fmkz.ini"))});
    QVERIFY(other.waitForReadyRead(10000));
    QCOMPARE(other.readLine(), QByteArray("first\n"));
    // Ended at once, because otherwise it would run for the helper's default 10 s.
    other.kill();
    other.waitForFinished();
}

void TestSingleInstance::strangerOnTheSocketIsIgnored() {
    const QString ini = dir_->filePath(QStringLiteral("fmkz.ini"));
    SingleInstance window(ini);
    QCOMPARE(window.start(QStringList()), SingleInstance::Start::First);
    QSignalSpy requested(&window, &SingleInstance::requested);
    QLocalSocket stranger;
    stranger.connectToServer(SingleInstance::socketPath(ini));
    QVERIFY(stranger.waitForConnected(5000));
    // The window must drop this connection and not wait for that much data. The next checks show
    // that it emits nothing and still serves a real start afterwards.
    stranger.write(QByteArray(64, 'x')); // as if a length of 2 GB followed
    stranger.flush();
    QTRY_COMPARE_WITH_TIMEOUT(stranger.state(), QLocalSocket::UnconnectedState, 5000);
    QCOMPARE(requested.size(), 0);
    QCOMPARE(secondStart(ini, {QStringLiteral("/tmp/y.txt")}).first, 0);
    QTRY_COMPARE(requested.size(), 1);
}

void TestSingleInstance::temporaryFolderIsPrivate_data() {
    // "" means nothing is there. "0700" and "0777" are folders of this user with that mode. "link"
    // is a symlink to another folder, and "other" is a folder owned by another user.
    QTest::addColumn<QString>("made"); // what stands at the folder's name before the start
    QTest::addColumn<bool>("used");
    QTest::newRow("none yet: made private") << "" << true;
    QTest::newRow("a private folder of this user") << "0700" << true;
    QTest::newRow("a folder anyone can enter") << "0777" << false;
    QTest::newRow("a link to a folder") << "link" << false;
    QTest::newRow("another user's folder") << "other" << false;
}

void TestSingleInstance::temporaryFolderIsPrivate() {
    // No runtime folder: the socket and the lock go into the user's own temporary folder, never
    // into one that another user made or can use.
    QFETCH(QString, made);
    QFETCH(bool, used);
    const ScopedEnvironment none("XDG_RUNTIME_DIR", QByteArray());
    const QString temporary = dir_->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(temporary));
    // TMPDIR moves the temporary folder into the scratch folder, so the private folder's name can
    // be prepared before the start without touching the real one.
    const ScopedEnvironment tmp("TMPDIR", QFile::encodeName(temporary));
    const QString folder = SingleInstance::privateTemporaryFolder();
    QVERIFY(folder.startsWith(temporary + u'/'));
    const QByteArray name = QFile::encodeName(folder);
    if (made == u"0700" || made == u"0777" || made == u"other") {
        // mkdir's mode is reduced by the umask, so chmod then sets the exact mode being tested.
        QVERIFY(::mkdir(name.constData(), 0700) == 0);
        QVERIFY(::chmod(name.constData(), made == u"0777" ? 0777 : 0700) == 0);
    }
    if (made == u"other") {
        if (::getuid() != 0)
            QSKIP("making a folder of another user needs the superuser");
        // Hands the folder to a different user id. This is possible only for the superuser, hence
        // the skip above.
        QVERIFY(::chown(name.constData(), 65534, 65534) == 0);
    }
    if (made == u"link") {
        QVERIFY(QDir().mkpath(dir_->filePath(QStringLiteral("elsewhere"))));
        QVERIFY(QFile::link(dir_->filePath(QStringLiteral("elsewhere")), folder));
    }
    const QString ini = dir_->filePath(QStringLiteral("fmkz.ini"));
    SingleInstance window(ini);
    // Even when the folder is refused, the start still reports First, so the program runs. The
    // refusal shows only in errorString and in the missing socket and lock.
    QCOMPARE(window.start(QStringList()), SingleInstance::Start::First);
    const QString socket = SingleInstance::socketPath(ini);
    QVERIFY(socket.startsWith(folder + u'/'));
    if (used) {
        QVERIFY2(window.errorString().isEmpty(), qPrintable(window.errorString()));
        struct stat info {};
        // lstat does not follow a link, so the mode checked is the folder's own. It must be
        // exactly 0700.
        QVERIFY(::lstat(name.constData(), &info) == 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        QVERIFY(QFileInfo::exists(socket + QStringLiteral(".lock")));
        // A later start of the same user meets it.
        QSignalSpy requested(&window, &SingleInstance::requested);
        // The helper starts with the same TMPDIR, so it finds the same folder and socket.
        QCOMPARE(secondStart(ini, {QStringLiteral("/a.txt")}).first, 0);
        QTRY_COMPARE(requested.size(), 1);
    } else {
        // The message names the refused folder. No socket or lock is made there, or anywhere else
        // under that name.
        QVERIFY2(window.errorString().contains(folder), qPrintable(window.errorString()));
        QVERIFY(!QFileInfo::exists(socket));
        QVERIFY(!QFileInfo::exists(socket + QStringLiteral(".lock")));
    }
}

} // namespace fumikazo

// The helper is a separate program, so this test process needs only a QCoreApplication.
QTEST_GUILESS_MAIN(fumikazo::TestSingleInstance)
#include "tst_singleinstance.moc"
