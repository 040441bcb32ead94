// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Speed and size of the writing history over five years of a writer's use: a count a minute for
// four hours a day (about 440,000 counts, two manuscripts, a run a day). Measures the write of
// one count, what the history adds to the window's start (open the database and find today's
// base), loading the history window's figures, and the per-day table of `--history --days 30`;
// prints the database's size per year.

#include "history/historyrecorder.h"
#include "history/historyreport.h"
#include "history/historystore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace fumikazo;

namespace {

constexpr int kYears = 5;
constexpr int kMinutesADay = 240;

// The year's manuscript: the novel, or on Sundays the collection of short stories.
QString manuscript(int year, bool sunday) {
    return QStringLiteral("/home/writer/原稿/%1/%2")
        .arg(year)
        .arg(sunday ? QStringLiteral("短編集.txt") : QStringLiteral("長編.txt"));
}

// "Now" is the evening of the last day filled.
QDateTime benchNow() {
    return QDateTime(QDate(2026, 12, 17), QTime(23, 0), Qt::OffsetFromUTC, 9 * 3600);
}

struct Filled {
    QTemporaryDir dir;
    QString path;
    qint64 counts = 0;
};

// Five years of evenings, 19:00 to 23:00, the manuscript growing by a few characters a minute;
// a new manuscript every year, the short one on Sundays.
Filled& filledHistory() {
    static Filled* filled = [] {
        auto* f = new Filled;
        f->path = f->dir.filePath(QStringLiteral("history.sqlite3"));
        HistoryStore store(f->path);
        if (!store.open())
            qFatal("cannot create the history");
        const QDate last = benchNow().date();
        const QDate first = last.addYears(-kYears).addDays(1);
        qint64 characters = 0;
        qint64 shortCharacters = 0;
        QList<CountRecord> batch;
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            const bool sunday = day.dayOfWeek() == Qt::Sunday;
            const QString file = manuscript(day.year(), sunday);
            qint64& grown = sunday ? shortCharacters : characters;
            const QDateTime start(day, QTime(19, 0), Qt::OffsetFromUTC, 9 * 3600);
            RunRecord run{0, start, {}, {}, file, 0, 0, 42, 34};
            for (int minute = 0; minute < kMinutesADay; ++minute) {
                grown += (minute * 7 + day.day()) % 13;
                batch.append({start.addSecs(minute * 60 + 59), file, grown, grown / 38, 42, 34,
                              true, minute == 0 ? CountKind::First : CountKind::Change});
            }
            if (batch.size() >= 20000 || day == last) {
                if (!store.addCounts(batch))
                    qFatal("cannot fill the history");
                f->counts += batch.size();
                batch.clear();
            }
            run.id = store.startRun(run);
            run.ended = start.addSecs(kMinutesADay * 60 + 60);
            run.stopwatch = QStringLiteral("04:01:00");
            run.characters = grown;
            run.lines = grown / 38;
            store.finishRun(run);
        }
        store.close();
        const double megabytes = double(QFileInfo(f->path).size()) / 1e6;
        std::printf("history: %lld counts over %d years, %.1f MB (%.1f MB a year)\n",
                    static_cast<long long>(f->counts), kYears, megabytes, megabytes / kYears);
        return f;
    }();
    return *filled;
}

// One count written, as the window writes it once a minute into the database it keeps open
// for the run (the run's first write also starts the write-ahead log, which syncs it once).
void writeOneCount(benchmark::State& bench) {
    static HistoryStore store(filledHistory().path);
    if (!store.open())
        bench.SkipWithError("cannot open");
    static QDateTime at = benchNow();
    static qint64 characters = 900000;
    for (auto _ : bench) {
        at = at.addSecs(60);
        if (!store.addCount(
                {at, manuscript(2026, false), ++characters, characters / 38, 42, 34, true}))
            bench.SkipWithError("write failed");
    }
}
BENCHMARK(writeOneCount)
    ->Iterations(1)
    ->Repetitions(201)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// What the history adds to the window's start: open the database and find the watched file's
// base for today.
void startUp(benchmark::State& bench) {
    const QString file = manuscript(2026, false);
    for (auto _ : bench) {
        HistoryRecorder recorder(filledHistory().path);
        benchmark::DoNotOptimize(recorder.todayBaseline(benchNow(), file, 0));
    }
}
BENCHMARK(startUp)->Iterations(1)->Repetitions(31)->ReportAggregatesOnly(true)->Unit(
    benchmark::kMillisecond);

// The figures of the history window: every day of five years, the totals, the runs.
void historyWindowFigures(benchmark::State& bench) {
    for (auto _ : bench) {
        HistoryStore store(filledHistory().path);
        const HistoryOverview overview = loadOverview(store, benchNow(), 0, QString(), Qt::Sunday);
        if (overview.days.size() < 365 * kYears)
            bench.SkipWithError("days missing");
        benchmark::DoNotOptimize(overview);
    }
}
BENCHMARK(historyWindowFigures)
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// `fumikazo --history --days 30`, the database opened and the table printed into text.
void historyDays30(benchmark::State& bench) {
    HistoryRequest request;
    request.days = 30;
    for (auto _ : bench) {
        const HistoryOutput output = historyTable(filledHistory().path, request, benchNow());
        if (output.exitCode != 0 || output.out.count(u'\n') != 30)
            bench.SkipWithError("wrong table");
        benchmark::DoNotOptimize(output);
    }
}
BENCHMARK(historyDays30)
    ->Iterations(1)
    ->Repetitions(31)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the SQL driver plugin is found through the application
    benchmark::Initialize(&argc, argv);
    filledHistory();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
