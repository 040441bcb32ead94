// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Test helpers for files.

#include "files.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace fumikazo::test {

// Truncate replaces any earlier content. The write count must equal the size, so a short write
// also fails the test.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A missing file and an empty one both read as an empty array. Tests that must tell them apart
// check QFile::exists as well.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Only root switches. Any other user keeps its ids, and switched_ stays false. The group is
// changed before the user, because setresgid needs the root effective id that setresuid gives up.
AsUnprivilegedUser::AsUnprivilegedUser() {
    if (::geteuid() != 0)
        return;
    // The saved ids stay root's, so the destructor may switch back; the real ids change too,
    // since access() (and with it QFileInfo::isWritable) checks the real user.
    if (::setresgid(65534, 65534, 0) == 0 && ::setresuid(65534, 65534, 0) == 0)
        switched_ = true;
}

// Checks the effective id now, so it is false both when no switch was tried and when it was
// refused.
bool AsUnprivilegedUser::permissionsApply() {
    return ::geteuid() != 0;
}

// The user is restored before the group, since changing the group again needs root. If it fails
// the run stops, because later tests would run as the wrong user.
AsUnprivilegedUser::~AsUnprivilegedUser() {
    if (!switched_)
        return;
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0)
        qFatal("cannot return to the original user");
}

QString makeSaveFail(const QString& folder, const QString& name, SaveFailure failure,
                     const QByteArray& previous) {
    // Sets every read, write and execute flag of QFileDevice, so whatever an earlier call locked
    // is opened again.
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    const QDir dir(folder);
    const QString path = dir.filePath(name);
    switch (failure) {
    case SaveFailure::MissingFolder:
        // Nothing is created, so the "gone" folder in the path does not exist.
        return dir.filePath(QStringLiteral("gone/") + name);
    case SaveFailure::NameIsAFolder:
        dir.mkdir(name);
        return path;
    case SaveFailure::ReadOnlyFolder: {
        dir.mkdir(QStringLiteral("ro"));
        const QString inside = dir.filePath(QStringLiteral("ro/") + name);
        if (!previous.isNull())
            writeBytes(inside, previous);
        // Read and execute without write: the folder can be listed, but no file can be created in
        // it.
        QFile::setPermissions(dir.filePath(QStringLiteral("ro")), QFileDevice::Permissions(0x5555));
        return inside;
    }
    case SaveFailure::ReadOnlyFile:
        writeBytes(path, previous);
        // Read flags only, so the file can be read but not written.
        QFile::setPermissions(path, QFileDevice::Permissions(0x4444));
        return path;
    case SaveFailure::UnreadableFile:
        writeBytes(path, previous);
        QFile::setPermissions(path, QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                        QFileDevice::WriteGroup | QFileDevice::WriteOther);
        return path;
    case SaveFailure::Fifo:
        ::mkfifo(QFile::encodeName(path).constData(), 0666);
        QFile::setPermissions(path, QFileDevice::Permissions(0x6666));
        return path;
    }
    return path;
}

// MissingFolder, NameIsAFolder and Fifo fail for root too. These three are the ones that can be
// checked without switching user.
bool dependsOnPermissions(SaveFailure failure) {
    return failure == SaveFailure::ReadOnlyFolder || failure == SaveFailure::ReadOnlyFile ||
           failure == SaveFailure::UnreadableFile;
}

// Only the "ro" folder is opened again. The read-only file sits in a writable folder and can be
// removed as it is.
void openPermissions(const QString& folder) {
    QFile::setPermissions(QDir(folder).filePath(QStringLiteral("ro")),
                          QFileDevice::Permissions(0x7777));
}

} // namespace fumikazo::test
