// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The intake rules of the watched file: drops, the open command's target, the forget message.

#include "watch/intake.h"

#include <QFileInfo>

#include <algorithm>

namespace fumikazo {

QString forgetMessage() {
    // The two lines are joined with CRLF.
    return kForgetMessageLine1 + QStringLiteral("\r\n") + kForgetMessageLine2;
}

QString lineBreakNameMessage(const QString& fileName) {
    return QStringLiteral("ファイル名に改行を含むファイルは読み込めません。") +
           QStringLiteral("\r\n") + fileName;
}

bool hasLineBreak(const QString& fileName) {
    // Both LF and CR count, so a name holding only a CR is refused too.
    return fileName.contains(u'\n') || fileName.contains(u'\r');
}

QString nonUtf8NameMessage(const QString& fileName) {
    return QStringLiteral(
               "ファイル名が UTF-8 でないファイルは読み込めません。ファイル名を付け直して"
               "ください。") +
           QStringLiteral("\r\n") + fileName;
}

std::optional<QString> handOverRefusal(const QString& name, const QString& watched) {
    // QFileInfo follows links, so a link to a file or folder passes. A missing name is refused.
    if (const QFileInfo info(name); info.isFile() || info.isDir())
        return std::nullopt;
    const QString refused = QStringLiteral("%1 はファイルではないので読み込みません。").arg(name);
    // With nothing being watched, only the refusal line is shown. Otherwise a second line names
    // the file that stays watched.
    if (watched.isEmpty())
        return refused;
    return refused + QStringLiteral("\r\n%1 を読み込み続けます。").arg(watched);
}

Qt::DropAction fileDropAction(Qt::DropActions offered) {
    // Copy is preferred over link. Move is never chosen.
    if (offered.testFlag(Qt::CopyAction))
        return Qt::CopyAction;
    if (offered.testFlag(Qt::LinkAction))
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

bool isFileDrop(const QList<QUrl>& urls) {
    // An empty list is not a file drop.
    return !urls.isEmpty() &&
           std::all_of(urls.cbegin(), urls.cend(), [](const QUrl& u) { return u.isLocalFile(); });
}

std::optional<WatchedManuscript> droppedManuscript(const QList<QUrl>& urls) {
    // A single non-folder item becomes a File as given, even if it does not exist.
    if (urls.size() == 1) {
        const QString name = urls.front().toLocalFile();
        if (QFileInfo(name).isDir())
            return WatchedManuscript::ofFolder(name);
        return WatchedManuscript::ofFile(name);
    }
    QStringList files;
    for (const QUrl& url : urls) {
        const QString name = url.toLocalFile();
        // Among several items, folders are skipped. If every item is a folder, nothing is
        // returned.
        if (!QFileInfo(name).isDir())
            files.append(name);
    }
    if (files.isEmpty())
        return std::nullopt;
    return WatchedManuscript::ofFiles(files);
}

bool hasNonUtf8Name(const QUrl& url) {
    if (!url.isLocalFile())
        return false;
    // The path is percent-decoded back to the raw bytes of the name, so that the bytes themselves
    // are checked.
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return !QByteArrayView(path).isValidUtf8();
}

std::optional<QString> dropRefusal(const QList<QUrl>& urls) {
    // One name that cannot be watched refuses the whole drop: a manuscript is never counted
    // without one of its chapters.
    for (const QUrl& url : urls) {
        const QString name = url.toLocalFile();
        // The first refused name decides, and the UTF-8 test comes before the line-break test.
        if (hasNonUtf8Name(url))
            return nonUtf8NameMessage(name);
        if (hasLineBreak(name))
            return lineBreakNameMessage(name);
    }
    return std::nullopt;
}

std::optional<QUrl> openTarget(const QString& fileName) {
    // Only emptiness is tested; the file may not exist.
    if (fileName.isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(fileName);
}

} // namespace fumikazo
