// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Following the counted files for --watch: see watcher.h.

#include "watch/watcher.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace fumikazo {

namespace {

using Clock = std::chrono::steady_clock;

// One save is often several steps (truncate and write, write a temporary file and rename it):
// the count waits until the files have been quiet this long, but never longer than the most.
constexpr auto kSettle = std::chrono::milliseconds(50);
constexpr auto kMostSettle = std::chrono::milliseconds(500);
// How often the status of each file is looked at, for the changes inotify does not report.
constexpr auto kStatusInterval = std::chrono::seconds(1);

constexpr uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                   IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

bool sameStatus(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

int millisecondsUntil(Clock::time_point when) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, 60000));
}

// The quiet time after the events of one save: it ends kSettle after the last event, or kMostSettle
// after the first one, whichever comes first.
struct Settling {
    bool pending = false;
    Clock::time_point settleAt;
    Clock::time_point latest;

    void eventAt(Clock::time_point now) {
        if (!pending)
            latest = now + kMostSettle;
        pending = true;
        settleAt = now + kSettle;
    }
    [[nodiscard]] bool settled(Clock::time_point now) const {
        return pending && (now >= settleAt || now >= latest);
    }
    // When to wake next: at the end of the quiet time while events are pending, else at `status`.
    [[nodiscard]] Clock::time_point wakeAt(Clock::time_point status) const {
        return pending ? std::min(settleAt, latest) : status;
    }
};

} // namespace

FileWatcher::FileWatcher(const std::vector<QByteArray>& names) {
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    for (const QByteArray& name : names) {
        const qsizetype slash = name.lastIndexOf('/');
        const QByteArray folder = slash < 0    ? QByteArray(".")
                                  : slash == 0 ? QByteArray("/")
                                               : name.left(slash);
        Watched file;
        file.name = name;
        file.baseName = name.mid(slash + 1);
        const auto known = std::find_if(folders_.begin(), folders_.end(),
                                        [&](const Folder& f) { return f.path == folder; });
        file.folder = int(known - folders_.begin());
        if (known == folders_.end())
            folders_.push_back({folder, -1});
        file.exists = ::stat(name.constData(), &file.status) == 0;
        files_.push_back(file);
    }
    watchFolders();
}

FileWatcher::~FileWatcher() {
    if (inotify_ >= 0)
        ::close(inotify_);
}

void FileWatcher::watchFolders() {
    if (inotify_ < 0)
        return;
    for (Folder& folder : folders_) {
        if (folder.watch < 0)
            folder.watch = ::inotify_add_watch(inotify_, folder.path.constData(), kFolderEvents);
    }
}

bool FileWatcher::statusChanged() {
    bool changed = false;
    for (Watched& file : files_) {
        struct stat now {};
        const bool exists = ::stat(file.name.constData(), &now) == 0;
        if (exists != file.exists || (exists && !sameStatus(now, file.status)))
            changed = true;
        file.exists = exists;
        file.status = now;
    }
    return changed;
}

bool FileWatcher::eventConcernsUs(const struct inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW)
        return true; // events were lost: count again
    if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
        // The folder itself went or moved: watch its path again once it is back.
        for (Folder& folder : folders_) {
            if (folder.watch != event.wd)
                continue;
            if (!(event.mask & IN_IGNORED))
                ::inotify_rm_watch(inotify_, folder.watch);
            folder.watch = -1;
        }
        return true;
    }
    if (event.len == 0)
        return false;
    const QByteArray name(event.name);
    return std::any_of(files_.begin(), files_.end(), [&](const Watched& file) {
        return folders_[size_t(file.folder)].watch == event.wd && file.baseName == name;
    });
}

bool FileWatcher::eventsConcernUs() {
    bool concerns = false;
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            at += ssize_t(sizeof(struct inotify_event)) + event->len;
            // Every event is looked at: a folder that went must be forgotten whatever else came.
            concerns = eventConcernsUs(*event) || concerns;
        }
    }
    return concerns;
}

FileWatcher::Wake FileWatcher::wait() {
    auto nextStatus = Clock::now() + kStatusInterval;
    Settling settling;
    for (;;) {
        pollfd fds[2] = {{STDOUT_FILENO, 0, 0}, {inotify_, POLLIN, 0}};
        const int ready =
            ::poll(fds, inotify_ >= 0 ? 2 : 1, millisecondsUntil(settling.wakeAt(nextStatus)));
        if (ready < 0 && errno != EINTR)
            return Wake::MayHaveChanged;
        if (fds[0].revents & (POLLERR | POLLHUP))
            return Wake::OutputClosed;
        if (inotify_ >= 0 && (fds[1].revents & POLLIN) && eventsConcernUs())
            settling.eventAt(Clock::now());
        const auto now = Clock::now();
        if (settling.settled(now)) {
            (void)statusChanged(); // what the count is about to see
            watchFolders();
            return Wake::MayHaveChanged;
        }
        if (!settling.pending && now >= nextStatus) {
            watchFolders();
            if (statusChanged())
                return Wake::MayHaveChanged;
            nextStatus = now + kStatusInterval;
        }
    }
}

} // namespace fumikazo
