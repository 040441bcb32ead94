// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The notice of changes in folders: see foldernotice.h.

#include "watch/foldernotice.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace fumikazo {

namespace {

// Everything that can change a file's bytes or status, or the folder's list of files.
constexpr uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                   IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

FolderNotice::FolderNotice() : inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderNotice::~FolderNotice() {
    if (inotify_ >= 0)
        ::close(inotify_);
}

void FolderNotice::watch(const QStringList& folders) {
    if (folders == folders_ && reliable_)
        return;
    if (inotify_ >= 0) {
        for (const int watch : watches_)
            (void)::inotify_rm_watch(inotify_, watch);
    }
    watches_.clear();
    folders_ = folders;
    pending_ = true;
    reliable_ = inotify_ >= 0;
    if (!reliable_)
        return;
    for (const QString& folder : folders) {
        const int watch = ::inotify_add_watch(inotify_, QFile::encodeName(folder).constData(),
                                              kFolderEvents | IN_ONLYDIR);
        if (watch < 0) {
            reliable_ = false; // not there (yet), or no watch left: every look counts
            continue;
        }
        watches_.append(watch);
    }
}

void FolderNotice::forgetLostWatches(const char* events, qsizetype size) {
    // A folder removed or moved away is no longer watched, and events lost to an overflow are
    // not known: until watch() is called again, every look says that something may have changed.
    for (qsizetype at = 0; at + qsizetype(sizeof(struct inotify_event)) <= size;) {
        struct inotify_event event {};
        std::memcpy(&event, events + at, sizeof event);
        if (event.mask & (IN_IGNORED | IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF))
            reliable_ = false;
        at += qsizetype(sizeof event) + event.len;
    }
}

bool FolderNotice::takeChanges() {
    bool changed = pending_ || !reliable_;
    pending_ = false;
    if (inotify_ < 0)
        return true;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
        if (got > 0) {
            changed = true; // any event in a watched folder, lost events included
            forgetLostWatches(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: nothing more
    }
    return changed;
}

} // namespace fumikazo
