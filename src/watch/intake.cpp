// The intake rules of the watched file: drops, the open command's target, the forget message.

#include "watch/intake.h"

#include <algorithm>

namespace fumikazo {

QString forgetMessage() {
    return kForgetMessageLine1 + QStringLiteral("\r\n") + kForgetMessageLine2;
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
