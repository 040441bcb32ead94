// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The language of the command-line texts (--help, usage errors): Japanese under a Japanese locale,
// English otherwise. The locale for messages is the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty, as for the system's own messages.

#include <QString>

namespace fumikazo {

enum class MessageLanguage { English, Japanese };

// The language of a locale name such as "ja_JP.UTF-8", "ja", "C.UTF-8" or "en_US".
[[nodiscard]] MessageLanguage messageLanguageOf(const QString& localeName);
// The language the environment asks for (LC_ALL, else LC_MESSAGES, else LANG).
[[nodiscard]] MessageLanguage messageLanguageFromEnvironment();

// `english` or `japanese` (both UTF-8) as `language` asks.
[[nodiscard]] inline QString inLanguage(MessageLanguage language, const char* english,
                                        const char* japanese) {
    return QString::fromUtf8(language == MessageLanguage::Japanese ? japanese : english);
}

} // namespace fumikazo
