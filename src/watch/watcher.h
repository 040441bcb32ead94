// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// How `fumikazo-count --watch` learns that a file may have changed without reading it again and
// again: inotify on the folder of each file (which sees in-place writes, a temporary file renamed
// over the file, deletion and re-creation alike), settled for a moment so that one save gives one
// count, and once a second a look at each file's status for what inotify does not report
// (network file systems, the target of a symbolic link, a folder that was itself replaced).
// It also notices when standard output is a pipe whose reader has gone.

#include <QByteArray>

#include <sys/stat.h>

struct inotify_event;

#include <vector>

namespace fumikazo {

class FileWatcher {
public:
    // `names`: the files as the system knows them (bytes).
    explicit FileWatcher(const std::vector<QByteArray>& names);
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    enum class Wake {
        MayHaveChanged, // count the files again
        OutputClosed,   // the reader of standard output has gone
    };

    // Blocks until one of the files may have changed or standard output was closed.
    [[nodiscard]] Wake wait();

private:
    struct Folder {
        QByteArray path;
        int watch = -1; // -1: not watched (yet, or any more)
    };
    struct Watched {
        QByteArray name;
        QByteArray baseName;
        int folder = 0;
        struct stat status {};
        bool exists = false;
    };

    void watchFolders();
    bool statusChanged();
    bool eventsConcernUs();
    // Whether one event is about a watched file (or lost events, or a watched folder gone).
    bool eventConcernsUs(const struct inotify_event& event);

    int inotify_ = -1;
    std::vector<Folder> folders_;
    std::vector<Watched> files_;
};

} // namespace fumikazo
