// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// Test helpers for files: writing and reading bytes, running as an unprivileged user so that
// file permissions apply, and making a save path fail in each of the ways a writer's disk can.

#include <QByteArray>
#include <QString>

namespace fumikazo::test {

// Writes `bytes` to `path` (replacing it); a failure fails the calling test.
void writeBytes(const QString& path, const QByteArray& bytes);
// The whole file, or nothing when it cannot be read.
[[nodiscard]] QByteArray readBytes(const QString& path);

// While alive, file permissions apply to the test even when it runs as root: the effective user
// and group become "nobody" (65534), and are restored at the end.
class AsUnprivilegedUser {
public:
    AsUnprivilegedUser();
    ~AsUnprivilegedUser();
    AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
    AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

    // False when the test still runs as root (the switch was refused): permissions do not apply.
    [[nodiscard]] static bool permissionsApply();

private:
    bool switched_ = false;
};

// The ways saving a file can fail.
enum class SaveFailure {
    MissingFolder,  // the folder does not exist
    NameIsAFolder,  // a folder has the file's name
    ReadOnlyFolder, // the folder cannot be written (the file, if any, in it)
    ReadOnlyFile,   // the file is write-protected
    UnreadableFile, // the file can be written but not read
    Fifo,           // a pipe without a reader has the file's name
};

// Makes saving `name` in the scratch folder `folder` fail as `failure` says and gives the path to
// save to. `previous` is what an existing file holds (written for the read-only and unreadable
// files, and inside the read-only folder unless it is null). Folder permissions are opened
// first, so that the scratch folder can be removed afterwards (see openPermissions).
[[nodiscard]] QString makeSaveFail(const QString& folder, const QString& name, SaveFailure failure,
                                   const QByteArray& previous);
// Whether `failure` depends on file permissions (and so needs AsUnprivilegedUser).
[[nodiscard]] bool dependsOnPermissions(SaveFailure failure);
// Gives back the permissions makeSaveFail took away in `folder`.
void openPermissions(const QString& folder);

} // namespace fumikazo::test
