// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// Where the count's tests find manuscripts: the ones they carry (tests/manuscripts) and the novels
// of the corpus beside the checkout. A test target defines FUMIKAZO_MANUSCRIPTS and
// FUMIKAZO_CORPUS to use them.

#include <QFileInfo>
#include <QString>

namespace fumikazo {

// A real manuscript that the tests carry (tests/manuscripts).
inline QString manuscriptFile(const QString& name) {
    return QStringLiteral(FUMIKAZO_MANUSCRIPTS "/") + name;
}

// A novel of the corpus beside the checkout (../shared/corpus), or an empty text when it is
// absent; the checks that need one skip then (see skipWithoutCorpus).
inline QString corpusFile(const QString& name) {
    const QString path = QStringLiteral(FUMIKAZO_CORPUS "/") + name;
    return QFileInfo(path).isFile() ? path : QString();
}

inline QString corpusMissingText(const QString& name) {
    return QStringLiteral("%1 not found: ../shared/corpus is not beside this checkout, corpus "
                          "check skipped")
        .arg(name);
}

// The default kinsoku set "、」。", spelled out so that the tests do not lean on the library.
inline QString kDefault() {
    return QStringLiteral("、」。");
}

} // namespace fumikazo
