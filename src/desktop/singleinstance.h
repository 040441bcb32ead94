// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// One window per settings file. The first program started for a settings file holds a lock beside
// a local socket, both named by a hash of the settings file's full path, and listens there; every
// later start for the same file connects, hands over its FILEs (or nothing) and ends, so two
// windows never share one fmkz.ini. The lock dies with its process, so a crash leaves nothing that
// stops the next start: a lock whose process is gone is taken over and its socket replaced. Only a
// window of the same user is handed a file's name, and only a start of the same user is heard.
//
//     SingleInstance instance(location.settingsFile);
//     switch (instance.start(command.files)) {
//     case SingleInstance::Start::HandedOver: return 0;          // the running window has it
//     case SingleInstance::Start::NoAnswer: ...report, return 1;  // never a second window
//     case SingleInstance::Start::First: break;                  // this is the window
//     }
//     QObject::connect(&instance, &SingleInstance::requested, &window, ...);

#include <QDeadlineTimer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace fumikazo {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Start {
        First,      // no window runs for the settings file: this process is it and listens now
        HandedOver, // a running window took the request; this process ends with status 0
        NoAnswer,   // a window holds the settings file but did not answer in time
    };

    explicit SingleInstance(const QString& settingsFile, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket's full path for a settings file: the user's runtime folder ($XDG_RUNTIME_DIR, or
    // privateTemporaryFolder()), and a hash of the settings file's
    // canonical path (its folder resolved when it exists), so every spelling of one file meets
    // at one socket.
    [[nodiscard]] static QString socketPath(const QString& settingsFile);
    // The user's own folder in the shared temporary folder, "fumikazo-" and the user's id: used
    // only while it is a folder of this user with mode 0700 (made so when missing).
    [[nodiscard]] static QString privateTemporaryFolder();

    // Becomes the window for the settings file, or hands `files` (full paths; none: nothing)
    // to the one that runs, waiting at most `timeoutMs` for it to answer.
    Start start(const QStringList& files, int timeoutMs = 5000);

    // The window is closing: later starts are no longer heard. They wait (within their time
    // limit) for this process to end and then become the window themselves.
    void stopListening();

    // What went wrong when start() gave NoAnswer or the server could not listen, in one line.
    [[nodiscard]] QString errorString() const { return error_; }

signals:
    // A later start asked the window to come forward and, when `files` is not empty, to take
    // them as if they had been dropped.
    void requested(const QStringList& files);

private:
    // Hands `files` to the window listening at the socket: whether it answered before
    // `deadline`.
    bool handOver(const QStringList& files, const QDeadlineTimer& deadline);
    bool listen();
    void readRequest(QLocalSocket* socket);

    QString settingsFile_;
    QString socketPath_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
    QString error_;
};

} // namespace fumikazo
