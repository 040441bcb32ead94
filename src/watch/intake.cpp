// The intake rules of the watched file: drops, the open command's target, the forget message.

#include "watch/intake.h"

#include <algorithm>

namespace fumikazo {

QString forgetMessage() {
    return kForgetMessageLine1 + QStringLiteral("\r\n") + kForgetMessageLine2;
}

QString lineBreakNameMessage(const QString& fileName) {
    return QStringLiteral("ファイル名に改行を含むファイルは読み込めません。") +
           QStringLiteral("\r\n") + fileName;
}

bool hasLineBreak(const QString& fileName) {
    return fileName.contains(u'\n') || fileName.contains(u'\r');
}

Qt::DropAction fileDropAction(Qt::DropActions offered) {
    if (offered.testFlag(Qt::CopyAction))
        return Qt::CopyAction;
    if (offered.testFlag(Qt::LinkAction))
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

bool isFileDrop(const QList<QUrl>& urls) {
    return !urls.isEmpty() &&
           std::all_of(urls.cbegin(), urls.cend(), [](const QUrl& u) { return u.isLocalFile(); });
}

QString droppedFileName(const QList<QUrl>& urls) {
    if (urls.size() != 1)
        return {};
    return urls.front().toLocalFile();
}

std::optional<QUrl> openTarget(const QString& fileName) {
    if (fileName.isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(fileName);
}

} // namespace fumikazo
