// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// Whether anything may have changed in a few folders since the last look, without looking at each
// file in them: the system's notice of changes (inotify) on the folders, read without waiting.
// Where the system gives no notice (no inotify, too many watches, a folder that cannot be
// watched) every look says that something may have changed, so a caller that relies on it never
// misses a change; it only does the work it would have done without it.
//
//     FolderNotice notice;
//     notice.watch({u"/home/writer/長編"_s});
//     if (notice.takeChanges()) ... look at the files again ...

#include <QString>
#include <QStringList>

namespace fumikazo {

class FolderNotice {
public:
    FolderNotice();
    ~FolderNotice();
    FolderNotice(const FolderNotice&) = delete;
    FolderNotice& operator=(const FolderNotice&) = delete;

    // The folders watched from now on (any others are no longer watched). A change noticed
    // before this call is not lost: the next takeChanges() says so.
    void watch(const QStringList& folders);
    // Whether a file in a watched folder (or a folder itself) may have changed since the last
    // call: the notices that came are read and forgotten. Always true without a notice.
    [[nodiscard]] bool takeChanges();
    // Whether the system gives notice for every watched folder.
    [[nodiscard]] bool noticed() const { return reliable_; }

private:
    void forgetLostWatches(const char* events, qsizetype size);

    int inotify_ = -1;
    QStringList folders_;
    QList<int> watches_;
    bool reliable_ = false;
    bool pending_ = true; // a change to report at the next call
};

} // namespace fumikazo
