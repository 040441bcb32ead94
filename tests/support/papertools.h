// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// What the tests of manuscript sheets and PDFs need from the machine: poppler's tools to read a
// PDF back, and a Japanese font for Pango to shape with.

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace fumikazo::test {

// Why sheets and PDFs cannot be checked here, or an empty text when they can.
inline QString paperToolsMissing() {
    for (const char* tool : {"pdfinfo", "pdffonts", "pdftotext"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QStringLiteral(
                "poppler-utils is not installed (scripts/install-deps.sh --test)");
    }
    QProcess fonts;
    fonts.start(QStringLiteral("fc-list"), {QStringLiteral(":lang=ja"), QStringLiteral("family")});
    if (!fonts.waitForFinished(30000) || fonts.readAllStandardOutput().trimmed().isEmpty())
        return QStringLiteral(
            "no Japanese font is installed (fonts-noto-cjk: scripts/install-deps.sh)");
    return {};
}

} // namespace fumikazo::test
