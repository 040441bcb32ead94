// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Where fmkz.ini and log.csv live: beside a portable program, in the user's folders for an
// installed one.

#include "store/location.h"

#include "store/settings.h"
#include "store/writinglog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace fumikazo {

// The log file is given by its bare name, so a write resolves it against the current directory,
// and installed stays false, so makeFolderFor never creates a folder for it.
StoreLocation StoreLocation::portable(const QString& settingsFile) {
    return {settingsFile, kLogFileName, false};
}

QString StoreLocation::settingsFolder() const {
    return QFileInfo(settingsFile).absolutePath();
}

// A portable program reports success without touching the disk; otherwise mkpath creates every
// missing folder on the way to the file's folder and also returns true when that folder already
// exists.
bool StoreLocation::makeFolderFor(const QString& file) const {
    if (!installed)
        return true;
    return QDir().mkpath(QFileInfo(file).absolutePath());
}

bool isInstalledLayout(const QString& programDirectory) {
    // cleanPath folds the "..", so for /usr/bin the entry checked is /usr/share/applications/
    // followed by kApplicationId and ".desktop".
    const QString entry = QDir(programDirectory)
                              .absoluteFilePath(QStringLiteral("../share/applications/") +
                                                kApplicationId + QStringLiteral(".desktop"));
    return QFileInfo(QDir::cleanPath(entry)).isFile();
}

StoreLocation storeLocationFor(const QString& programDirectory) {
    if (!isInstalledLayout(programDirectory))
        return StoreLocation::portable(settingsFilePath(programDirectory));
    // Each of the two files gets its own base folder with kStoreFolderName appended; only the
    // paths are built here, and nothing is created.
    const QString configFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
        kStoreFolderName;
    const QString dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
        kStoreFolderName;
    return {QDir(configFolder).absoluteFilePath(kSettingsFileName),
            QDir(dataFolder).absoluteFilePath(kLogFileName), true};
}

StoreLocation settingsLocation() {
    return storeLocationFor(QCoreApplication::applicationDirPath());
}

QString settingsTip(const StoreLocation& location) {
    const QString first =
        location.installed
            ? kSettingsTipInstalled.arg(QDir::toNativeSeparators(location.settingsFolder()))
            : kSettingsTipPortable;
    return first + QStringLiteral("\r\n") + kSettingsTipSecondLine;
}

} // namespace fumikazo
