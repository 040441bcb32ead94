// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// Where the settings file and the writing log live.
//
// Whether the program is installed is told by the install layout, not by who may write where: an
// installed program finds its own desktop entry where its prefix puts it, ../share/applications
// beside its bin folder (/usr/bin and /usr/share, ~/.local/bin and ~/.local/share). Such a
// program keeps fmkz.ini in the user's configuration folder ($XDG_CONFIG_HOME/fumikazo, by default
// ~/.config/fumikazo) and log.csv in the user's data folder ($XDG_DATA_HOME/fumikazo, by default
// ~/.local/share/fumikazo), whoever runs it (root included); those folders are made when a file
// is first written there. Any other program (in a build folder, or copied anywhere) is portable:
// it keeps fmkz.ini beside its executable and writes log.csv in the folder it was started from; a
// save into a write-protected folder fails with its message.
//
//     const StoreLocation where = settingsLocation();
//     SettingsLoad load(where.settingsFile);
//     ...
//     where.makeFolderFor(where.settingsFile);
//     saveSettings(where.settingsFile, values);
//     showMessage(settingsTip(where)); // names the folder that really holds fmkz.ini

#include <QString>

namespace fumikazo {

// The desktop entry's name (without ".desktop"), also the window's desktop file name.
inline const QString kApplicationId = QStringLiteral("io.github.fumikazo.Fumikazo");

// The folder name under the user's configuration and data folders.
inline const QString kStoreFolderName = QStringLiteral("fumikazo");

inline const QString kSettingsTipPortable =
    QStringLiteral("このプログラムと同じディレクトリにある、fmkz.iniが設定ファイルです。");
// %1: the folder that holds fmkz.ini.
inline const QString kSettingsTipInstalled =
    QStringLiteral("%1 にある、fmkz.iniが設定ファイルです。");
inline const QString kSettingsTipSecondLine = QStringLiteral(
    "fmkz.iniファイルを削除すれば設定を初期化、移動すれば設定の引き継ぎが可能となります。");

struct StoreLocation {
    QString settingsFile; // full path of fmkz.ini
    QString logFile;      // log.csv: relative (the current directory) when portable, else full
    bool installed = false;

    // A portable program's location with its settings file at `settingsFile`.
    [[nodiscard]] static StoreLocation portable(const QString& settingsFile);

    // The absolute folder that holds fmkz.ini.
    [[nodiscard]] QString settingsFolder() const;
    // For an installed program, makes the folder that is to hold `file` (one of the two above)
    // when it is missing; a portable program's folders are never made. False when making failed
    // (the write that follows then reports the failure as usual).
    bool makeFolderFor(const QString& file) const;

    bool operator==(const StoreLocation&) const = default;
};

// Whether a program whose executable lies in `programDirectory` is installed: its desktop entry
// lies in ../share/applications from there.
[[nodiscard]] bool isInstalledLayout(const QString& programDirectory);

// The location for a program whose executable lies in `programDirectory`, from its install layout
// and the user's standard folders (QStandardPaths, that is $XDG_CONFIG_HOME and
// $XDG_DATA_HOME or their defaults under $HOME).
[[nodiscard]] StoreLocation storeLocationFor(const QString& programDirectory);

// The running program's location (its executable's folder).
[[nodiscard]] StoreLocation settingsLocation();

// The settings tip: where fmkz.ini is, and that deleting or moving it resets or carries over the
// settings; two lines joined by CR LF. A portable program's tip is the classic text; an installed
// program's names its folder.
[[nodiscard]] QString settingsTip(const StoreLocation& location);

} // namespace fumikazo
