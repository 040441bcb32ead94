// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// Qt's own texts in the writer's language: the colour and font dialogs, their buttons, the spin
// boxes' edit menu. Under a Japanese locale that is qtbase_ja.qm from Qt's translations folder
// (QLibraryInfo::TranslationsPath; Debian's qt6-translations-l10n).

#include <QLocale>

namespace fumikazo {

// Installs Qt's translations for `locale` into the running application, once; true when a
// translation was found and installed. English needs none.
bool installQtTranslations(const QLocale& locale = QLocale::system());

} // namespace fumikazo
