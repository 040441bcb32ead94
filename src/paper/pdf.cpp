// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// A manuscript written out as a PDF: see pdf.h. The PDF is written to a temporary file beside the
// target and renamed over it only once Cairo reports success.

#include "paper/pdf.h"

#include "paper/glyphs.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace fumikazo {

namespace {

// Where Cairo's output goes: the save file, and the system's error code of the first write that
// failed (QSaveFile does not always keep its reason).
struct PdfStream {
    QSaveFile* file;
    int writeError = 0;
};

cairo_status_t writeToSaveFile(void* closure, const unsigned char* data, unsigned int length) {
    auto* stream = static_cast<PdfStream*>(closure);
    errno = 0;
    if (stream->file->write(reinterpret_cast<const char*>(data), length) == qint64(length))
        return CAIRO_STATUS_SUCCESS;
    if (stream->writeError == 0)
        stream->writeError = errno;
    return CAIRO_STATUS_WRITE_ERROR;
}

// A write that failed with the system's error code `error`: a full disk (or the writer's quota
// used up) said plainly, any other error as the system words it; `fallback` when there is no
// code.
Failure writeFailure(int error, const QString& fallback) {
    if (error == ENOSPC || error == EDQUOT)
        return {Failure::Kind::Full, kDiskFullText};
    return Failure::unwritable(error != 0 ? qt_error_string(error) : fallback);
}

} // namespace

Failure writeManuscriptPdf(const ManuscriptLayout& layout, const PdfOptions& options,
                           const QString& path, QStringList* withoutGlyph) {
    if (layout.charsPerLine < 1)
        return Failure::invalid(QStringLiteral("1行の字数が1未満です"));
    const GlyphCoverage coverage = glyphCoverage(layout, options.style.fontFamily);
    if (coverage.japaneseMissing)
        return {Failure::Kind::NoFont, kNoJapaneseFont};
    if (withoutGlyph)
        *withoutGlyph = coverage.missing;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Failure::unwritable(file.errorString());

    PdfStream stream{&file};
    const PaperSize paper = paperSize(options.paper, options.landscape);
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(writeToSaveFile, &stream, paper.width, paper.height);
    const QByteArray title = options.title.toUtf8();
    if (!title.isEmpty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.constData());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "fumikazo");
    cairo_t* cr = cairo_create(surface);
    // The grid is drawn once and placed on every page: the PDF holds it once.
    cairo_surface_t* grid = nullptr;
    if (options.style.grid) {
        const cairo_rectangle_t page{0, 0, paper.width, paper.height};
        grid = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &page);
        cairo_t* gridCr = cairo_create(grid);
        paintSheetGrid(gridCr, layout, options.style, paper.width, paper.height);
        cairo_destroy(gridCr);
    }
    const SheetGeometry geometry =
        sheetGeometry(layout, options.style.vertical, paper.width, paper.height);
    ShapedRunCache runs;
    const qint32 sheets = std::max(layout.sheetCount(), 1);
    for (qint32 sheet = 0; sheet < sheets && cairo_status(cr) == CAIRO_STATUS_SUCCESS; ++sheet) {
        if (grid) {
            cairo_set_source_surface(cr, grid, 0, 0);
            cairo_paint(cr);
        }
        paintSheetText(cr, layout, sheet, options.style, paper.width, paper.height, geometry, runs);
        cairo_show_page(cr);
    }
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (grid)
        cairo_surface_destroy(grid);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        // The reason is taken before cancelWriting(), which puts its own in its place.
        const Failure failure = writeFailure(
            stream.writeError, file.error() != QFileDevice::NoError
                                   ? file.errorString()
                                   : QString::fromUtf8(cairo_status_to_string(status)));
        file.cancelWriting();
        return failure;
    }
    // The last of the PDF reaches the disk here: a disk that fills up now fails the flush, and
    // the save file then only says that it was cancelled.
    errno = 0;
    if (!file.flush()) {
        const Failure failure = writeFailure(errno, file.errorString());
        file.cancelWriting();
        return failure;
    }
    errno = 0;
    if (!file.commit())
        return writeFailure(errno, file.errorString());
    return {};
}

} // namespace fumikazo
