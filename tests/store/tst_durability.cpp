// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Saves and appends that cannot finish: a full file system, a file size limit, a process killed
// in the middle. The settings file is replaced whole or not at all (and keeps its permissions);
// the log never keeps half a record.

#include "store/settings.h"
#include "store/writinglog.h"
#include "tst_store.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fumikazo {

namespace {

// A settings file of non-default values, as a writer's would be after a few runs.
SettingsValues writersValues(int variant) {
    SettingsValues values;
    values.setText(SettingKey::FileName1,
                   QStringLiteral("/home/作家/原稿/第%1稿.txt").arg(variant));
    values.setInteger(SettingKey::Tate, 40 + variant);
    values.setInteger(SettingKey::Yoko, 30);
    values.setText(SettingKey::Kmoji, QStringLiteral("、」。』）"));
    values.setColour(SettingKey::FmColor, 0x00C0FFEE);
    values.setInteger(SettingKey::WPage, 120 + variant);
    values.setText(SettingKey::L1FontType, QStringLiteral("IPA明朝"));
    values.setBoolean(SettingKey::AlphaBlend, true);
    return values;
}

// Where the writes of a failing save go: a folder whose file system is full, or a process whose
// files may not grow beyond a few bytes (RLIMIT_FSIZE, as a disk quota does without root).
class FailingStorage {
public:
    FailingStorage(const QString& kind, const QString& folder) : folder_(folder) {
        QVERIFY(QDir().mkpath(folder));
        if (kind == QLatin1String("full file system")) {
            // Pages of 4 KiB: room for the old file and little else, then filled up.
            mounted_ = ::mount("fumikazo-test", QFile::encodeName(folder).constData(), "tmpfs",
                               MS_NOSUID | MS_NODEV, "size=16k,mode=0777") == 0;
        }
    }
    ~FailingStorage() {
        lift();
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    FailingStorage(const FailingStorage&) = delete;
    FailingStorage& operator=(const FailingStorage&) = delete;

    [[nodiscard]] bool mounted() const { return mounted_; }

    // From now on writes fail: the file system is filled, or no file may grow beyond
    // `sizeLimit` bytes.
    void engage(rlim_t sizeLimit) {
        if (mounted_) {
            const QByteArray filler = QFile::encodeName(folder_ + QStringLiteral("/filler"));
            const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            const QByteArray block(4096, 'x');
            while (fd >= 0 && ::write(fd, block.constData(), std::size_t(block.size())) > 0) {
            }
            ::close(fd);
            return;
        }
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = sizeLimit;
        limited_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
        QVERIFY(limited_);
    }

    void lift() {
        if (limited_)
            ::setrlimit(RLIMIT_FSIZE, &saved_);
        limited_ = false;
        QFile::remove(folder_ + QStringLiteral("/filler"));
    }

private:
    QString folder_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit saved_{};
};

QStringList filesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(QStringLiteral("filler"));
    return names;
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

} // namespace

void TestStore::saveThatCannotFinishKeepsOldFile_data() {
    QTest::addColumn<QString>("storage");
    QTest::addColumn<int>("reason"); // the system's error code the message gives
    QTest::newRow("file size limit") << "file size limit" << EFBIG;
    QTest::newRow("full file system") << "full file system" << ENOSPC;
}

void TestStore::saveThatCannotFinishKeepsOldFile() {
    QFETCH(QString, storage);
    QFETCH(int, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("program"));
    FailingStorage failing(storage, folder);
    if (storage == QLatin1String("full file system") && !failing.mounted())
        QSKIP("a small tmpfs cannot be mounted here (needs root or CAP_SYS_ADMIN); the file size "
              "limit row fails the save the same way");
    const QString path = folder + QStringLiteral("/fmkz.ini");
    QVERIFY(!saveSettings(path, writersValues(1)).failed());
    const QByteArray previous = readBytes(path);
    QVERIFY(previous.size() > 1000);

    failing.engage(100);
    const Failure result = saveSettings(path, writersValues(2));
    failing.lift();
    QCOMPARE(result,
             Failure::unwritable(
                 QStringLiteral("%1 に書き込めません（%2）").arg(path, qt_error_string(reason))));
    QCOMPARE(readBytes(path), previous);
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("fmkz.ini")});

    // Once there is room again the next save goes through.
    QVERIFY(!saveSettings(path, writersValues(2)).failed());
    QCOMPARE(SettingsLoad(path).read(SettingKey::Tate).value.integer, 42);
}

void TestStore::saveKeepsPermissions_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("private") << 0600;
    QTest::newRow("group may read") << 0640;
    QTest::newRow("everyone may write, wider than the umask") << 0666;
    QTest::newRow("others read, group not") << 0604;
}

void TestStore::saveKeepsPermissions() {
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fmkz.ini"));
    writeBytes(path, "[rule]\ntate=40\n");
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    QVERIFY(!saveSettings(path, writersValues(1)).failed());
    QCOMPARE(int(modeOf(path)), mode);
    QCOMPARE(SettingsLoad(path).read(SettingKey::Tate).value.integer, 41);

    // A new file gets the usual permissions of a new file.
    const QString fresh = dir.filePath(QStringLiteral("new/fmkz.ini"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("new")));
    QVERIFY(!saveSettings(fresh, writersValues(1)).failed());
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QCOMPARE(modeOf(fresh), mode_t(0666 & ~mask));
}

void TestStore::saveThroughLinkKeepsLink() {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("dotfiles-fmkz.ini"));
    const QString link = dir.filePath(QStringLiteral("fmkz.ini"));
    writeBytes(real, "[rule]\ntate=40\n");
    QVERIFY(QFile::link(real, link));
    QVERIFY(!saveSettings(link, writersValues(3)).failed());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(SettingsLoad(real).read(SettingKey::Tate).value.integer, 43);
}

void TestStore::killDuringSavesNeverLeavesHalfFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fmkz.ini"));
    const SettingsValues first = writersValues(1);
    const SettingsValues second = writersValues(2);
    QVERIFY(!saveSettings(path, second).failed());
    const QByteArray secondBytes = readBytes(path);
    QVERIFY(!saveSettings(path, first).failed());
    const QByteArray firstBytes = readBytes(path);

    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                static_cast<void>(saveSettings(path, i % 2 ? first : second));
        }
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(1000, 30000)));
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        const QByteArray now = readBytes(path);
        QVERIFY2(now == firstBytes || now == secondBytes,
                 qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(now.size())));
    }
}

void TestStore::logAppendThatCannotFinishIsTakenBack_data() {
    QTest::addColumn<QString>("storage");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("reason"); // the system's error code named after the log's path
    QTest::newRow("file size limit")
        << "file size limit" << QStringLiteral("I/O エラー 27") << EFBIG;
    QTest::newRow("full file system")
        << "full file system" << QStringLiteral("I/O エラー 28") << ENOSPC;
}

void TestStore::logAppendThatCannotFinishIsTakenBack() {
    QFETCH(QString, storage);
    QFETCH(QString, error);
    QFETCH(int, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("current"));
    FailingStorage failing(storage, folder);
    if (storage == QLatin1String("full file system") && !failing.mounted())
        QSKIP("a small tmpfs cannot be mounted here (needs root or CAP_SYS_ADMIN); the file size "
              "limit row cuts the append short the same way");
    const QString path = folder + QStringLiteral("/log.csv");
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // Earlier records that end 20 bytes short of a 4 KiB page: both the full file system and
    // the size limit let the next record begin and cut it in its middle.
    QByteArray previous;
    for (int day = 1; previous.size() < 4000; ++day)
        previous +=
            QStringLiteral("2026/11/%1 1:00:00,2026/11/%1 2:00:00,01:00:00,a.txt,1枚 0行\r\n")
                .arg(day, 2, 10, QLatin1Char('0'))
                .toUtf8();
    previous += QByteArray(4096 - 20 - 2 - previous.size(), 'x') + "\r\n";
    writeBytes(path, previous);
    const LogEntry entry{QDateTime(QDate(2026, 12, 17), QTime(3, 36, 59)),
                         QDateTime(QDate(2026, 12, 17), QTime(4, 0, 0)), QStringLiteral("00:23:01"),
                         QStringLiteral("原稿.txt"), QStringLiteral("25枚 12行")};

    failing.engage(rlim_t(previous.size() + 20));
    const Failure result = appendLogRecord(path, entry, japanese);
    failing.lift();
    QCOMPARE(result, Failure::unwritable(
                         QStringLiteral("%1（%2: %3）").arg(error, path, qt_error_string(reason))));
    QCOMPARE(readBytes(path), previous);

    // The next record starts on a line of its own.
    QVERIFY(!appendLogRecord(path, entry, japanese).failed());
    QCOMPARE(readBytes(path),
             previous + QStringLiteral("2026/12/17 3:36:59,2026/12/17 4:00:00,00:23:01,原稿.txt,"
                                       "25枚 12行\r\n")
                            .toUtf8());
}

} // namespace fumikazo
