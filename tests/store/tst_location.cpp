// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Where fmkz.ini and log.csv live: beside a portable program (a build folder or a copied one,
// whoever may write there), in the user's configuration and data folders for an installed one
// (its desktop entry lies in ../share/applications).

#include "tst_store.h"

#include "scopedenvironment.h"
#include "store/location.h"
#include "store/settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace fumikazo {

namespace {} // namespace

// Each row builds a program folder named bin under a temporary root and states the expected mode.
// installed is true in exactly the rows whose layout is this program's own desktop entry. So the
// mode does not depend on write permission, on an fmkz.ini beside the program, on the XDG
// variables or on the user.
void TestStore::storeLocationModes_data() {
    QTest::addColumn<QString>("layout"); // what lies in ../share beside the program's folder
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("settingsThere");
    QTest::addColumn<bool>("xdgSet");
    QTest::addColumn<bool>("unprivileged"); // false: as the test runs (root in CI containers)
    QTest::addColumn<bool>("installed");
    const QString entry = QStringLiteral("applications/io.github.fumikazo.Fumikazo.desktop");
    // A desktop entry with another name in the same applications folder is not this program's, so
    // that row stays portable.
    const QString otherEntry = QStringLiteral("applications/org.example.Editor.desktop");
    QTest::newRow("build folder: portable") << QString() << true << false << true << true << false;
    QTest::newRow("build folder with fmkz.ini: portable")
        << QString() << true << true << true << true << false;
    QTest::newRow("copied to a read-only folder: portable")
        << QString() << false << false << true << true << false;
    // This row runs as the test process's own user, which may be root and able to write anywhere;
    // the mode still comes out portable.
    QTest::newRow("read-only folder with fmkz.ini: portable")
        << QString() << false << true << true << false << false;
    QTest::newRow("another program's entry beside: portable")
        << otherEntry << true << false << true << true << false;
    QTest::newRow("installed for one user (~/.local/bin is writable)")
        << entry << true << false << true << true << true;
    QTest::newRow("installed for one user, default folders")
        << entry << true << false << false << true << true;
    QTest::newRow("installed under /usr, a user")
        << entry << false << false << true << true << true;
    QTest::newRow("installed under /usr, run as root")
        << entry << false << false << true << false << true;
    QTest::newRow("installed, run as root, default folders")
        << entry << false << false << false << false << true;
    // An fmkz.ini left beside an installed program is not used: the expected paths still lie in
    // the XDG folders.
    QTest::newRow("installed with a fmkz.ini left beside the program")
        << entry << true << true << true << true << true;
}

// The test builds the layout, sets the folder's permissions and points HOME and the XDG variables
// into the temporary root. It then calls storeLocationFor once, gives back write permission and
// compares all three fields with paths worked out from the row.
void TestStore::storeLocationModes() {
    QFETCH(QString, layout);
    QFETCH(bool, writable);
    QFETCH(bool, settingsThere);
    QFETCH(bool, xdgSet);
    QFETCH(bool, unprivileged);
    QFETCH(bool, installed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // In Qt's permission flags 0x7777 is read, write and execute for owner, user, group and
    // others, so a switched user can still reach bin under the root.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    const QString program = dir.filePath(QStringLiteral("bin"));
    const QString home = dir.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(program));
    if (!layout.isEmpty()) {
        const QString file = dir.filePath(QStringLiteral("share/") + layout);
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        writeBytes(file, "[Desktop Entry]\nType=Application\nName=x\nExec=x\n");
    }
    if (settingsThere)
        writeBytes(program + QStringLiteral("/fmkz.ini"), "[rule]\ntate=40\n");
    // The permissions are set only after fmkz.ini and the desktop entry are written; 0x5555 keeps
    // read and execute for everyone and clears every write bit.
    QVERIFY(QFile::setPermissions(program, QFileDevice::Permissions(writable ? 0x7777 : 0x5555)));

    // HOME points at a folder the test never makes, so the final check shows the lookup created
    // nothing under it.
    const ScopedEnvironment homeVariable("HOME", QFile::encodeName(home));
    // When xdgSet is false the variables get an empty value, and the expected paths then fall back
    // under HOME, so an empty variable counts as a missing one.
    const ScopedEnvironment config("XDG_CONFIG_HOME",
                                   xdgSet ? QFile::encodeName(dir.filePath(QStringLiteral("cfg")))
                                          : QByteArray());
    const ScopedEnvironment data("XDG_DATA_HOME",
                                 xdgSet ? QFile::encodeName(dir.filePath(QStringLiteral("dat")))
                                        : QByteArray());
    StoreLocation location;
    // Only rows marked unprivileged run the lookup inside an AsUnprivilegedUser scope; the others
    // run as the test process.
    if (unprivileged) {
        AsUnprivilegedUser user;
        location = storeLocationFor(program);
    } else {
        location = storeLocationFor(program);
    }
    // Write permission comes back before any comparison, because QCOMPARE returns early on failure
    // and QTemporaryDir can only empty bin when bin is writable.
    QFile::setPermissions(program, QFileDevice::Permissions(0x7777));

    StoreLocation expected;
    if (!installed) {
        // A portable location keeps the absolute fmkz.ini path beside the program but only the
        // bare name log.csv, with installed false.
        expected = {program + QStringLiteral("/fmkz.ini"), QStringLiteral("log.csv"), false};
    } else if (xdgSet) {
        // Installed with XDG set: the settings go in a subfolder of XDG_CONFIG_HOME and the log in
        // a subfolder of XDG_DATA_HOME, both with the same subfolder name.
        expected = {dir.filePath(QStringLiteral("cfg/fumikazo/fmkz.ini")),
                    dir.filePath(QStringLiteral("dat/fumikazo/log.csv")), true};
    } else {
        expected = {home + QStringLiteral("/.config/fumikazo/fmkz.ini"),
                    home + QStringLiteral("/.local/share/fumikazo/log.csv"), true};
    }
    QCOMPARE(location.settingsFile, expected.settingsFile);
    QCOMPARE(location.logFile, expected.logFile);
    QCOMPARE(location.installed, expected.installed);
    // isInstalledLayout must give the same answer as the mode storeLocationFor chose, row by row.
    QCOMPARE(isInstalledLayout(program), installed);
    // Nothing is made by looking.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("cfg"))));
    QVERIFY(!QFileInfo::exists(home));
}

// A portable folder is made read-only while it holds a readable fmkz.ini. The settings still load
// and the location stays portable. The save fails with the system's access error, the file keeps
// its bytes, and no configuration folder is made as a way out.
void TestStore::readOnlyFolderWithSettingsKeepsThemAndFailsToSave() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    const QString program = dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(program));
    const QString ini = program + QStringLiteral("/fmkz.ini");
    const QByteArray previous("[rule]\ntate=40\n");
    writeBytes(ini, previous);
    QVERIFY(QFile::setPermissions(program, QFileDevice::Permissions(0x5555)));
    QVERIFY(QFile::setPermissions(ini, QFileDevice::Permissions(0x4444)));
    // XDG_CONFIG_HOME is set so the last check can show the lookup never moved to the
    // configuration folder.
    const ScopedEnvironment config("XDG_CONFIG_HOME",
                                   QFile::encodeName(dir.filePath(QStringLiteral("cfg"))));

    StoreLocation location;
    Failure saved;
    {
        AsUnprivilegedUser unprivileged;
        // When permissionsApply() is false, the read-only bits would not stop this user, as the
        // skip message says, so the expected failure could not happen.
        if (!AsUnprivilegedUser::permissionsApply())
            QSKIP("running as root without a user to switch to: a read-only folder stays "
                  "writable");
        location = storeLocationFor(program);
        QCOMPARE(SettingsLoad(location.settingsFile).read(SettingKey::Tate).value.integer, 40);
        // For a portable location makeFolderFor reports success without making anything, so the
        // failure comes from the save itself.
        QVERIFY(location.makeFolderFor(location.settingsFile));
        SettingsValues values;
        values.setInteger(SettingKey::Tate, 42);
        saved = saveSettings(location.settingsFile, values);
    }
    // Permissions are restored before comparing so that a failed QCOMPARE, which returns at once,
    // still leaves a removable folder; 0x6666 is read and write for everyone.
    QFile::setPermissions(program, QFileDevice::Permissions(0x7777));
    QFile::setPermissions(ini, QFileDevice::Permissions(0x6666));
    QCOMPARE(location, StoreLocation::portable(ini));
    // The message is the path followed by the system's text for EACCES in full-width parentheses.
    QCOMPARE(saved,
             Failure::unwritable(
                 QStringLiteral("%1 に書き込めません（%2）").arg(ini, qt_error_string(EACCES))));
    QCOMPARE(readBytes(ini), previous);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("cfg"))));
}

// makeFolderFor creates only the folder of the file it is given. After the settings file,
// cfg/subfolder exists while dat stays absent until the log file's folder is asked for.
void TestStore::installedFoldersAreMadeWhenFirstWritten() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const StoreLocation installed{dir.filePath(QStringLiteral("cfg/fumikazo/fmkz.ini")),
                                  dir.filePath(QStringLiteral("dat/fumikazo/log.csv")), true};
    QVERIFY(installed.makeFolderFor(installed.settingsFile));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("cfg/fumikazo"))).isDir());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("dat"))));
    SettingsValues values;
    values.setInteger(SettingKey::Tate, 40);
    QVERIFY(!saveSettings(installed.settingsFile, values).failed());
    QVERIFY(installed.makeFolderFor(installed.logFile));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("dat/fumikazo"))).isDir());

    // A portable program's folder is never made: its missing folder is a failed save.
    const StoreLocation portable =
        StoreLocation::portable(dir.filePath(QStringLiteral("gone/fmkz.ini")));
    // For a portable location it answers true yet creates nothing, so a later save into gone would
    // fail.
    QVERIFY(portable.makeFolderFor(portable.settingsFile));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone"))));
}

// The tip's first sentence depends on the mode. A portable one names no path; an installed one
// names the folder holding the settings file, without a trailing slash.
void TestStore::settingsTipNamesTheFolder_data() {
    QTest::addColumn<StoreLocation>("location");
    QTest::addColumn<QString>("tip");
    // Both rows share a second sentence that starts with CR LF, so in both the tip is two lines
    // joined by a Windows line break.
    const QString second = QStringLiteral(
        "\r\nfmkz.iniファイルを削除すれば設定を初期化、移動すれば設定の引き継ぎが可能となります。");
    QTest::newRow("portable: beside the program")
        << StoreLocation::portable(QStringLiteral("/opt/fumikazo/fmkz.ini"))
        << QStringLiteral("このプログラムと同じディレクトリにある、fmkz.iniが設定ファイルです。") +
               second;
    QTest::newRow("installed: the configuration folder")
        << StoreLocation{QStringLiteral("/home/ふみ/.config/fumikazo/fmkz.ini"),
                         QStringLiteral("/home/ふみ/.local/share/fumikazo/log.csv"), true}
        << QStringLiteral("/home/ふみ/.config/fumikazo にある、fmkz.iniが設定ファイルです。") +
               second;
}

void TestStore::settingsTipNamesTheFolder() {
    QFETCH(StoreLocation, location);
    QFETCH(QString, tip);
    QCOMPARE(settingsTip(location), tip);
}

} // namespace fumikazo
