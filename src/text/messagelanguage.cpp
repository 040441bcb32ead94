// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The language of the command-line texts.

#include "text/messagelanguage.h"

#include <QByteArray>

namespace fumikazo {

MessageLanguage messageLanguageOf(const QString& localeName) {
    // "ja", "ja_JP", "ja_JP.UTF-8", "ja_JP@modifier": the language is what comes before "_", "."
    // or "@".
    qsizetype end = 0;
    while (end < localeName.size() && localeName.at(end) != u'_' && localeName.at(end) != u'.' &&
           localeName.at(end) != u'@')
        ++end;
    return localeName.left(end) == QLatin1String("ja") ? MessageLanguage::Japanese
                                                       : MessageLanguage::English;
}

MessageLanguage messageLanguageFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return messageLanguageOf(QString::fromLocal8Bit(value));
    }
    return MessageLanguage::English;
}

} // namespace fumikazo
