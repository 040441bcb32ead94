// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// A manuscript written out as a PDF for submission: one page of paper per sheet, drawn by
// paintSheet() on Cairo's PDF surface, which embeds the fonts as subsets and keeps the text.

#include "paper/sheet.h"
#include "text/failure.h"
#include "text/layout.h"

#include <QString>
#include <QStringList>

namespace fumikazo {

struct PdfOptions {
    Paper paper = Paper::A4;
    bool landscape = true;
    SheetStyle style;
    QString title; // the document's title (the manuscript's file name)
};

// Why a PDF could not be written when the disk is full.
inline const QString kDiskFullText = QStringLiteral("ディスクがいっぱいです");

// Writes `layout` to `path`. A manuscript with no line gives one blank sheet. On failure leaves
// no partial file at `path` and returns why: Full (kDiskFullText) when the disk or the writer's
// quota is full, Unwritable with the system's reason, NoFont (kNoJapaneseFont) when no installed
// font can draw the manuscript's Japanese text, Invalid for a line of no cells. The characters
// that no font can draw, which the PDF shows as boxes, go to `withoutGlyph` when given.
[[nodiscard]] Failure writeManuscriptPdf(const ManuscriptLayout& layout, const PdfOptions& options,
                                         const QString& path, QStringList* withoutGlyph = nullptr);

} // namespace fumikazo
