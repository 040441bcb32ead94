// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// One window per settings file: a lock and a local socket named by the settings file's path.

#include "desktop/singleinstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace fumikazo {

namespace {

// The first word of every request, so that nothing else talking to the socket is taken for one.
constexpr quint32 kRequestMagic = 0x666d6b7a;     // "fmkz": one name follows
constexpr quint32 kListRequestMagic = 0x666d6b6c; // "fmkl": a list of names follows
constexpr char kAnswer = '\x06';
// More than any file name can take (4096 bytes on Linux, as UTF-16, with the header).
constexpr qint64 kLongestRequest = 4 * 1024 * 1024;

// The settings file's path with its folder resolved (links, "..") when the folder exists.
QString canonicalSettingsPath(const QString& settingsFile) {
    const QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(settingsFile)));
    const QString existing = info.canonicalFilePath();
    if (!existing.isEmpty())
        return existing;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}

// The user id of the process at the other end of a local socket, or nullopt when it is unknown.
std::optional<uid_t> peerUser(qintptr descriptor) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 ||
        ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

bool peerIsThisUser(const QLocalSocket& socket) {
    return peerUser(socket.socketDescriptor()) == ::getuid();
}

// Makes `folder` (a folder of the shared temporary folder) this user's own: created with mode
// 0700 when missing; an existing one must be a real folder of this user that nobody else can
// enter. The reason when it is not.
std::optional<QString> makePrivateFolder(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("cannot make %1: %2").arg(folder, qt_error_string(errno));
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return QStringLiteral("cannot use %1: %2").arg(folder, qt_error_string(errno));
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
        return QStringLiteral("%1 is not a private folder of this user").arg(folder);
    return std::nullopt;
}

} // namespace

SingleInstance::SingleInstance(const QString& settingsFile, QObject* parent)
    : QObject(parent), settingsFile_(settingsFile), socketPath_(socketPath(settingsFile)),
      lock_(socketPath_ + QStringLiteral(".lock")) {
    // Only a lock whose process is gone is stale, however old it is.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (server_)
        server_->close();
}

QString SingleInstance::socketPath(const QString& settingsFile) {
    const QByteArray hash = QCryptographicHash::hash(canonicalSettingsPath(settingsFile).toUtf8(),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(24);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable())
        return runtime + QStringLiteral("/fumikazo-") + QString::fromLatin1(hash);
    return privateTemporaryFolder() + u'/' + QString::fromLatin1(hash);
}

QString SingleInstance::privateTemporaryFolder() {
    return QDir::tempPath() + QStringLiteral("/fumikazo-%1").arg(::getuid());
}

SingleInstance::Start SingleInstance::start(const QStringList& files, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // Without a runtime folder the socket and the lock lie in a folder of this user's own in the
    // shared temporary folder; one that another user made or can enter is never used.
    if (QFileInfo(socketPath_).absolutePath() == privateTemporaryFolder()) {
        if (const std::optional<QString> refused = makePrivateFolder(privateTemporaryFolder())) {
            error_ = *refused;
            return Start::First;
        }
    }
    for (;;) {
        if (lock_.tryLock(0)) {
            if (!listen())
                error_ = QStringLiteral("cannot listen at %1: %2")
                             .arg(socketPath_, server_ ? server_->errorString() : QString());
            return Start::First;
        }
        if (handOver(files, deadline))
            return Start::HandedOver;
        if (deadline.hasExpired()) {
            error_ = QStringLiteral("the window for %1 does not answer (it may still be closing); "
                                    "start again once it has gone")
                         .arg(settingsFile_);
            return Start::NoAnswer;
        }
        // The window is starting (locked, not listening yet), or just went: try again.
        QThread::msleep(50);
    }
}

bool SingleInstance::handOver(const QStringList& files, const QDeadlineTimer& deadline) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    // Only a window of this user is handed the file's name.
    if (!socket.waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 1))) ||
        !peerIsThisUser(socket))
        return false;
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out << kListRequestMagic << files;
    socket.write(request);
    socket.flush();
    while (socket.bytesAvailable() < 1 && socket.state() == QLocalSocket::ConnectedState &&
           !deadline.hasExpired())
        socket.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)));
    if (socket.bytesAvailable() < 1 || socket.read(1).at(0) != kAnswer)
        return false;
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::stopListening() {
    if (server_)
        server_->close();
}

bool SingleInstance::listen() {
    // A socket left by a window that crashed: the lock is ours now, so nobody listens there.
    QLocalServer::removeServer(socketPath_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_))
        return false;
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            if (!peerIsThisUser(*socket)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this,
                    [this, socket] { readRequest(socket); });
            readRequest(socket);
        }
    });
    return true;
}

void SingleInstance::readRequest(QLocalSocket* socket) {
    QDataStream in(socket);
    in.startTransaction();
    quint32 magic = 0;
    QStringList files;
    in >> magic;
    if (in.status() == QDataStream::Ok && magic != kRequestMagic && magic != kListRequestMagic) {
        socket->abort(); // not a start of this program
        return;
    }
    if (magic == kRequestMagic) {
        // An earlier build's start: one name, empty for none.
        QString file;
        in >> file;
        if (!file.isEmpty())
            files.append(file);
    } else {
        in >> files;
    }
    if (!in.commitTransaction()) {
        // The rest is still on its way, unless it could never be a file name.
        if (socket->bytesAvailable() > kLongestRequest)
            socket->abort();
        return;
    }
    socket->write(&kAnswer, 1);
    socket->flush();
    // Answered first: the window may open a box for the request, and the later start must not
    // wait for it.
    QTimer::singleShot(0, this, [this, files] { emit requested(files); });
}

} // namespace fumikazo
