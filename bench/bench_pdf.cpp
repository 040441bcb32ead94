// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Speed of the manuscript on paper with real novels: the layout of the whole text, one sheet
// painted on an image as the preview paints it, and the whole PDF written out (vertical, A4
// landscape, 42 × 34 with the grid). Each novel is decoded once, outside the timing.

#include "paper/pdf.h"
#include "paper/sheet.h"
#include "text/layout.h"
#include "text/textcodec.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace fumikazo;

namespace {

// The kinsoku set given to every layout in this file, so the layout, painting and PDF runs all
// break lines alike.
const QString kKinsoku = QStringLiteral("、」。");

// An empty text is returned when the file cannot be opened or its bytes cannot be decoded; its
// benchmarks are still registered and then time an empty text.
QString decodedNovel(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodeText(file.readAll()).value_or(QString());
}

// Each iteration lays out the whole text, vertical at 42 × 34; the chars counter is the text's
// length in UTF-16 units.
void layOut(benchmark::State& bench, const QString& text) {
    for (auto _ : bench) {
        const ManuscriptLayout layout = layOutText(text, true, 42, 34, kKinsoku);
        benchmark::DoNotOptimize(layout.lines.size());
    }
    bench.counters["chars"] = double(text.size());
}

// The layout is made once, before the timing, so only painting is measured.
void paintOneSheet(benchmark::State& bench, const QString& text) {
    const ManuscriptLayout layout = layOutText(text, true, 42, 34, kKinsoku);
    const PaperSize paper = paperSize(Paper::A4, true);
    // The image is 1.5 times the paper's size, and the scale below lets painting in paper units
    // fill it.
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, int(paper.width * 1.5), int(paper.height * 1.5));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 1.5, 1.5);
    qint32 sheet = 0;
    for (auto _ : bench) {
        paintSheet(cr, layout, sheet, SheetStyle{}, paper.width, paper.height);
        // Steps through the sheets in turn; the max keeps the modulo off zero, so a layout with no
        // sheets paints sheet 0 each time.
        sheet = (sheet + 1) % std::max(layout.sheetCount(), 1);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void writePdf(benchmark::State& bench, const QString& text) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // This layout only feeds the sheets counter; the timed loop lays out again, so each iteration
    // times layout plus writing.
    const ManuscriptLayout layout = layOutText(text, true, 42, 34, kKinsoku);
    for (auto _ : bench) {
        if (const Failure failure =
                writeManuscriptPdf(layOutText(text, true, 42, 34, kKinsoku), {}, pdf);
            failure.failed())
            bench.SkipWithError(qPrintable(failure.message));
    }
    bench.counters["sheets"] = layout.sheetCount();
    // Every iteration overwrites the same file, so this is the size of the last PDF written.
    bench.counters["pdf_bytes"] = double(QFileInfo(pdf).size());
}

} // namespace

int main(int argc, char** argv) {
    const QString corpus = QStringLiteral(FUMIKAZO_CORPUS);
    for (const QString& name :
         {QStringLiteral("rashomon.sjis.txt"), QStringLiteral("kokoro.utf8.txt"),
          QStringLiteral("ooka_seidan.sjis.txt")}) {
        const QString path = corpus + QLatin1Char('/') + name;
        // A novel not found is reported and skipped, so only the novels present get benchmarks.
        if (!QFileInfo(path).isFile()) {
            std::fprintf(stderr,
                         "%s not found (../shared/corpus is not beside this checkout): skipped\n",
                         qPrintable(path));
            continue;
        }
        const QString text = decodedNovel(path);
        const std::string label = name.toStdString();
        benchmark::RegisterBenchmark(("Layout/" + label).c_str(), layOut, text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("PaintSheet/" + label).c_str(), paintOneSheet, text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Pdf/" + label).c_str(), writePdf, text)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    // Initialize comes after registration so its filter flags apply to the benchmarks above; any
    // argument it leaves unrecognized ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
