// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Speed of the live count on real novels, on a generated 10 MB manuscript and on two files of
// very many short lines (64 MiB of lone CRs, 5 million "a" LF lines): the whole refresh after the
// file changed, the refresh over an unchanged file (its status only, and its bytes compared), the
// count alone on the decoded text, and two floors: reading the file and decoding its bytes into
// one text, and the start-up read (read and decode); the whole refresh with the second count on
// 400字詰め paper; the whole refresh of 吾輩は猫である in every notation, and its count alone; and
// a manuscript of 100 chapters in a folder (2 MB), unchanged and after a save of one chapter.

#include "session/chapterset.h"
#include "session/refresh.h"
#include "text/manuscript.h"
#include "text/notation.h"
#include "text/textcodec.h"

#include <benchmark/benchmark.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace fumikazo;

namespace {

qint64 fileSize(const QString& path) {
    return QFileInfo(path).size();
}

// The file changed since the last refresh: everything is decoded and counted again (in the
// notation given; 青空文庫 by default), and with `count400` counted a second time on 400字詰め
// paper, as while the window shows that count.
void fullRefresh(benchmark::State& bench, const QString& path, Notation notation, bool count400) {
    ManuscriptState state;
    state.fileName = path;
    RefreshInputs in;
    in.stopwatchRunning = true;
    in.notation = notation;
    in.count400 = count400;
    for (auto _ : bench) {
        state.cache.decoded = false;
        state.cache.counted = false;
        state.cache.counted400 = false;
        const RefreshOutcome outcome = refreshManuscript(state, in);
        if (outcome.kind != RefreshOutcome::Kind::Counted)
            bench.SkipWithError("not counted");
        benchmark::DoNotOptimize(outcome);
    }
    bench.SetBytesProcessed(bench.iterations() * fileSize(path));
}

// The file is as it was: its status tells it (or, with `compare`, its bytes are read and compared
// as they are once a second while its timestamps are recent), and the last count is reused.
void unchangedRefresh(benchmark::State& bench, const QString& path, bool compare) {
    ManuscriptState state;
    state.fileName = path;
    RefreshInputs in;
    in.stopwatchRunning = true;
    (void)refreshManuscript(state, in);
    for (auto _ : bench) {
        if (compare) {
            state.cache.check.compareDue = QDeadlineTimer(0);
            state.cache.check.wallAtRead = 0;
        }
        const RefreshOutcome outcome = refreshManuscript(state, in);
        if (outcome.kind != RefreshOutcome::Kind::Counted)
            bench.SkipWithError("not counted");
        benchmark::DoNotOptimize(outcome);
    }
    bench.SetBytesProcessed(bench.iterations() * fileSize(path));
}

// The floor: read the whole file and decode its bytes into one text, nothing else (the buffers
// are reused, as the refresh reuses its own).
void readAndDecode(benchmark::State& bench, const QString& path) {
    QByteArray buffer;
    QString text;
    for (auto _ : bench) {
        if (readWatchedFile(path, buffer).kind != FileRead::Kind::Read)
            bench.SkipWithError("not read");
        if (!decodeTextInto(buffer, text))
            bench.SkipWithError("not decoded");
        benchmark::DoNotOptimize(text.constData());
    }
    bench.SetBytesProcessed(bench.iterations() * fileSize(path));
}

// The decoded text of the file at `path` (the benchmark skipped when it cannot be read).
QString decodedText(benchmark::State& bench, const QString& path) {
    QByteArray buffer;
    QString text;
    if (readWatchedFile(path, buffer).kind != FileRead::Kind::Read || !decodeTextInto(buffer, text))
        bench.SkipWithError("not read");
    return text;
}

// The count alone, on the decoded text: ruby left out, `LineCount` characters a line (42, the
// default, or 20 on 400字詰め paper), the default set.
void countOnly(benchmark::State& bench, const QString& path, qint32 LineCount) {
    const QString text = decodedText(bench, path);
    const QString kinsokuSet = kDefaultKinsoku;
    for (auto _ : bench) {
        const TextCount count = countText(text, true, LineCount, kinsokuSet);
        benchmark::DoNotOptimize(count);
    }
    bench.SetBytesProcessed(bench.iterations() * fileSize(path));
}

// The count alone in `notation`, on the decoded and composed text as the refresh counts it: to
// hold against Count (the default notation's pass).
void countInNotationOnly(benchmark::State& bench, const QString& path, Notation notation) {
    QString text = decodedText(bench, path);
    composeText(text);
    const QString kinsokuSet = kDefaultKinsoku;
    for (auto _ : bench) {
        const TextCount count = countInNotation(text, notation, true, 42, 34, kinsokuSet);
        benchmark::DoNotOptimize(count);
    }
    bench.SetBytesProcessed(bench.iterations() * fileSize(path));
}

// The count at 42 characters a line and on 400字詰め paper (20 a line) in one pass, as the refresh
// counts with the 400字詰め label on: to hold against Count alone.
void countTwice(benchmark::State& bench, const QString& path) {
    const QString text = decodedText(bench, path);
    const QString kinsokuSet = kDefaultKinsoku;
    for (auto _ : bench) {
        const auto counts = countTextTwice(text, true, 42, kSheet400.charsPerLine, kinsokuSet);
        benchmark::DoNotOptimize(counts);
    }
    bench.SetBytesProcessed(bench.iterations() * fileSize(path));
}

// The start-up read: steps 1 to 3, the file read, decoded and split into its text lines (ruby
// kept), nothing counted.
void readDecodeAndSplit(benchmark::State& bench, const QString& path) {
    ManuscriptState state;
    state.fileName = path;
    for (auto _ : bench) {
        state.cache.decoded = false;
        const RefreshOutcome outcome = loadWatchedFile(state);
        if (outcome.kind != RefreshOutcome::Kind::Counted)
            bench.SkipWithError("not read");
        benchmark::DoNotOptimize(outcome);
    }
    bench.SetBytesProcessed(bench.iterations() * fileSize(path));
}

// A 10 MB manuscript in UTF-8: paragraphs of kanji and kana with punctuation, ruby, some
// half-width text and blank lines.
QByteArray generatedManuscript() {
    const QStringList pieces{
        QStringLiteral("吾輩は猫である。"),
        QStringLiteral("名前はまだ無い。"),
        QStringLiteral("どこで生れたかとんと見当がつかぬ、"),
        QStringLiteral("「何でも薄暗い」"),
        QStringLiteral("｜書生《しょせい》という"),
        QStringLiteral("人間中で一番獰悪な種族"),
        QStringLiteral("ABC 123 "),
        QStringLiteral("ｶﾀｶﾅ"),
        QStringLiteral("……"),
        QStringLiteral("　"),
    };
    QRandomGenerator random(10);
    QString text;
    QByteArray bytes;
    while (bytes.size() < 10 * 1000 * 1000) {
        text.clear();
        text.append(QStringLiteral("　"));
        const int length = int(random.bounded(1, 40));
        for (int i = 0; i < length; ++i)
            text.append(pieces.at(int(random.bounded(pieces.size()))));
        text.append(random.bounded(8) == 0 ? QStringLiteral("\r\n\r\n") : QStringLiteral("\r\n"));
        bytes.append(text.toUtf8());
    }
    return bytes;
}

// A folder of 100 chapters, 20 kB each, of the generated paragraphs.
bool writeChapters(const QString& folder, const QByteArray& manuscript) {
    if (!QDir().mkpath(folder))
        return false;
    qsizetype start = 0;
    for (int chapter = 1; chapter <= 100; ++chapter) {
        const qsizetype end = manuscript.indexOf("\r\n", chapter * 20000) + 2;
        QFile file(folder + QStringLiteral("/第%1章.txt").arg(chapter));
        if (!file.open(QIODevice::WriteOnly) || file.write(manuscript.mid(start, end - start)) < 0)
            return false;
        start = end;
    }
    return true;
}

// The refresh of a manuscript in chapters: with `saveOne`, one chapter (a different one each
// time) was saved since the last refresh and is read and counted again; without, nothing
// changed and each chapter's status and the folder's are looked at once.
void chaptersRefresh(benchmark::State& bench, const QString& folder, bool saveOne) {
    ChapterSet chapters;
    chapters.watch(WatchedManuscript::ofFolder(folder));
    RefreshInputs in;
    in.stopwatchRunning = true;
    if (chapters.refresh(in, QStringLiteral("、」。"), false).kind != ChapterTotal::Kind::Counted)
        bench.SkipWithError("not counted");
    int next = 0;
    for (auto _ : bench) {
        if (saveOne) {
            bench.PauseTiming();
            const QString file = folder + QStringLiteral("/第%1章.txt").arg(next % 100 + 1);
            QFile chapter(file);
            if (!chapter.open(QIODevice::Append) || chapter.write("\r\n") != 2)
                bench.SkipWithError("cannot save a chapter");
            chapter.close();
            ++next;
            bench.ResumeTiming();
        }
        const ChapterTotal total = chapters.refresh(in, QStringLiteral("、」。"), false);
        if (total.kind != ChapterTotal::Kind::Counted)
            bench.SkipWithError("not counted");
        benchmark::DoNotOptimize(total);
    }
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString generated = dir.filePath(QStringLiteral("generated-10MB.utf8.txt"));
    const QString loneCrs = dir.filePath(QStringLiteral("lone-crs-64MiB.txt"));
    const QString shortLines = dir.filePath(QStringLiteral("a-lf-5M-lines.txt"));
    const QByteArray manuscript = generatedManuscript();
    const QString chapters = dir.filePath(QStringLiteral("chapters-100"));
    if (!writeFile(generated, manuscript) || !writeChapters(chapters, manuscript) ||
        !writeFile(loneCrs, QByteArray(64 * 1024 * 1024, '\r')) ||
        !writeFile(shortLines, QByteArray("a\n").repeated(5 * 1000 * 1000)))
        return 1;
    const QString corpus = QStringLiteral(FUMIKAZO_CORPUS);
    // 吾輩は猫である in UTF-8 (1.1 MB), the file of bench/cli.sh, whose read and decode is the
    // floor of the counter's cost per file.
    const QString wagahaiUtf8 = dir.filePath(QStringLiteral("wagahai.utf8.txt"));
    if (QFile sjis(corpus + QStringLiteral("/wagahai.sjis.txt")); sjis.open(QIODevice::ReadOnly)) {
        if (!writeFile(wagahaiUtf8, decodeText(sjis.readAll()).value_or(QString()).toUtf8()))
            return 1;
    }
    const QStringList files{corpus + QStringLiteral("/wagahai.sjis.txt"),
                            wagahaiUtf8,
                            corpus + QStringLiteral("/kokoro.utf8.txt"),
                            corpus + QStringLiteral("/gingatetsudo.utf16le.txt"),
                            corpus + QStringLiteral("/ooka_seidan.sjis.txt"),
                            generated,
                            loneCrs,
                            shortLines};
    for (const QString& path : files) {
        if (!QFileInfo(path).isFile()) {
            std::fprintf(stderr,
                         "%s not found (../shared/corpus is not beside this checkout): skipped\n",
                         qPrintable(path));
            continue;
        }
        const std::string name = QFileInfo(path).fileName().toStdString();
        benchmark::RegisterBenchmark(("Refresh/" + name).c_str(), fullRefresh, path,
                                     Notation::Aozora, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("RefreshWith400/" + name).c_str(), fullRefresh, path,
                                     Notation::Aozora, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("ReadAndDecode/" + name).c_str(), readAndDecode, path)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Count/" + name).c_str(), countOnly, path, 42)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Count400/" + name).c_str(), countOnly, path, 20)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("CountTwice/" + name).c_str(), countTwice, path)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("ReadDecodeSplit/" + name).c_str(), readDecodeAndSplit, path)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("RefreshUnchanged/" + name).c_str(), unchangedRefresh, path,
                                     false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("RefreshUnchangedCompare/" + name).c_str(), unchangedRefresh,
                                     path, true)
            ->Unit(benchmark::kMicrosecond);
    }
    // The refresh of 吾輩は猫である in each notation, to hold against the default's.
    if (const QString wagahai = corpus + QStringLiteral("/wagahai.sjis.txt");
        QFileInfo(wagahai).isFile()) {
        for (const Notation notation : kNotations) {
            const std::string name = notationName(notation).toStdString();
            benchmark::RegisterBenchmark(("RefreshNotation/" + name + "/wagahai.sjis.txt").c_str(),
                                         fullRefresh, wagahai, notation, false)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("CountNotation/" + name + "/wagahai.sjis.txt").c_str(),
                                         countInNotationOnly, wagahai, notation)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::RegisterBenchmark("RefreshChapters/unchanged/100", chaptersRefresh, chapters, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RefreshChapters/oneSaved/100", chaptersRefresh, chapters, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
