// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Reading the writing history back for the command line and the history window.

#include "history/historyreport.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace fumikazo {

// Example: growth 1234 prints "+1234", growth -56 prints "-56" with the number's own sign, and
// growth 0 prints "0" with no sign. Pages and remaining lines come from day.pages() at the day's
// own format.
QString dayLineText(const DayTotal& day) {
    const PageCount p = day.pages();
    return QStringLiteral("%1 %2 %3%4 %5枚 %6行")
        .arg(day.date.toString(Qt::ISODate))
        .arg(day.characters)
        .arg(day.growth > 0 ? QStringLiteral("+") : QString())
        .arg(day.growth)
        .arg(p.pages)
        .arg(p.lines);
}

QString dayLineJson(const DayTotal& day, const DailyGoal& goal) {
    const PageCount p = day.pages();
    // Written as fumikazo-count writes its results: compact, the keys in alphabetical order.
    QJsonObject object{
        {QStringLiteral("date"), day.date.toString(Qt::ISODate)},
        {QStringLiteral("characters"), day.characters},
        {QStringLiteral("growth"), day.growth},
        {QStringLiteral("pages"), p.pages},
        {QStringLiteral("remaining"), p.lines},
    };
    // QJsonObject keeps its keys sorted, so "goal_met" falls between "date" and "growth" whatever
    // order it is inserted in. With no goal set, the key is left out entirely.
    if (goal.isSet())
        object.insert(QStringLiteral("goal_met"), metDailyGoal(day, goal));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

HistoryOutput historyTable(const QString& databasePath, const HistoryRequest& request,
                           const QDateTime& now) {
    HistoryOutput output;
    // The store waits up to 2000 ms on a database that another program holds busy before it
    // reports Busy.
    HistoryStore store(databasePath, 2000);
    if (!store.open(/*create=*/false)) {
        output.exitCode = 1;
        // Opening with create=false makes no file. A missing file sets no failure, so it gets the
        // "nothing recorded yet" message. A file that exists but cannot be opened gets the store's
        // own message.
        output.err = store.failure().failed()
                         ? store.failure().message + u'\n'
                         : QStringLiteral("執筆の記録はまだありません (%1)\n").arg(databasePath);
        return output;
    }
    std::optional<qint64> file;
    // An empty request.file means every file. A named file must already be in the files table, or
    // the command stops with exit code 1.
    if (!request.file.isEmpty()) {
        file = store.fileId(request.file);
        if (!file) {
            output.exitCode = 1;
            output.err = QStringLiteral("%1 の記録はありません\n").arg(request.file);
            return output;
        }
    }
    const QDate today = historyDay(now, request.dayStartHour);
    // The last N days, but none before the first day with a record. That day is at most two days
    // before the local day of the first count in time (a writer who flew west over the date line
    // counted an earlier date later): the table starts there, less the days without a count.
    const QDate windowStart = today.addDays(-(qMax(1, request.days) - 1));
    const QDate firstInTime = store.firstDay(request.dayStartHour, file);
    if (!firstInTime.isValid()) {
        output.exitCode = 1;
        output.err = QStringLiteral("執筆の記録はまだありません (%1)\n").arg(databasePath);
        return output;
    }
    // Example: if the first count was ten days ago, earliestPossible is today minus 12. With days
    // 30, first is also today minus 12, so the leading days without a count are dropped below.
    // With days 7, first is today minus 6 and every day of the window is kept, counted or not.
    // qMin keeps a first day later than today from starting the table after today.
    const QDate earliestPossible = qMin(firstInTime, today).addDays(-2);
    const QDate first = qMax(windowStart, earliestPossible);
    QList<DayTotal> days = dayTotals(store.daySamples(first, request.dayStartHour, file),
                                     request.dayStartHour, first, today);
    if (first == earliestPossible) { // nothing was recorded before `first`
        while (!days.isEmpty() && !days.constFirst().counted)
            days.removeFirst();
    }
    for (const DayTotal& day : days)
        output.out += (request.json ? dayLineJson(day, request.goal) : dayLineText(day)) + u'\n';
    return output;
}

// Empty records come back when the database cannot be opened without creating it. An unknown
// `file` maps to id -1, which matches no row, so firstDay stays invalid and samples and runs come
// back empty.
HistoryRecords loadRecords(HistoryStore& store, int dayStartHour, const QString& file) {
    HistoryRecords records;
    if (!store.isOpen() && !store.open(/*create=*/false))
        return records;
    records.ids = store.fileIds();
    std::optional<qint64> id;
    if (!file.isEmpty())
        id = records.ids.value(file, -1);
    records.firstDay = store.firstDay(dayStartHour, id);
    if (records.firstDay.isValid())
        records.samples = store.daySamples(records.firstDay, dayStartHour, id);
    records.runs = store.runs(kOverviewRuns, id);
    return records;
}

HistoryOverview overviewOf(const HistoryRecords& records, const std::optional<LiveCount>& live,
                           const QDateTime& now, int dayStartHour, const QString& file,
                           Qt::DayOfWeek firstDayOfWeek, const DailyGoal& goal) {
    HistoryOverview overview;
    overview.files = records.ids.keys();
    std::sort(overview.files.begin(), overview.files.end());
    const QDate today = historyDay(now, dayStartHour);
    QDate first = records.firstDay;
    QList<CountSample> samples = records.samples;
    if (live && (file.isEmpty() || file == live->file)) {
        CountSample s = live->sample;
        // A live file not yet in the database gets number -1, so its count stands apart from every
        // recorded file's samples.
        s.file = records.ids.value(live->file, -1);
        // Its rule shift follows on from the file's newest count read.
        const CountSample* newest = nullptr;
        // The file's recorded sample with the latest `at` is taken. The `>=` lets the later of two
        // equal moments in the list win.
        for (const CountSample& recorded : std::as_const(samples)) {
            if (recorded.file == s.file && (!newest || recorded.at >= newest->at))
                newest = &recorded;
        }
        if (newest)
            s.ruleShift = ruleShiftAfter(*newest, s.rule, s.characters);
        samples.append(s);
        // A live count whose local day falls before the records' first day pulls the table's start
        // back to it. A file never written yet is added after the sorted paths.
        const QDate liveDay = historyDay(s.at, s.utcOffset, dayStartHour);
        if (!first.isValid() || liveDay < first)
            first = liveDay;
        if (!records.ids.contains(live->file))
            overview.files.append(live->file);
    }
    // With nothing recorded, or a first day after today, the table holds today alone.
    if (!first.isValid() || first > today)
        first = today;
    overview.days = dayTotals(samples, dayStartHour, first, today);
    overview.summary = summarize(overview.days, today, firstDayOfWeek, goal);
    overview.runs = records.runs;
    return overview;
}

HistoryOverview loadOverview(HistoryStore& store, const QDateTime& now, int dayStartHour,
                             const QString& file, Qt::DayOfWeek firstDayOfWeek,
                             const DailyGoal& goal) {
    // Without a live count, the figures are those of the database alone.
    return overviewOf(loadRecords(store, dayStartHour, file), std::nullopt, now, dayStartHour, file,
                      firstDayOfWeek, goal);
}

namespace {

// Example: a"b,c becomes "a""b,c" with its quote doubled and the whole field quoted. Text without
// a comma, quote, CR or LF is written bare.
QByteArray csvField(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') ||
        bytes.contains('\r')) {
        bytes.replace("\"", "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}

} // namespace

QByteArray daysCsv(const QList<DayTotal>& days, const QString& file) {
    // The byte order mark tells spreadsheet programs that the text is UTF-8.
    QByteArray csv = "\xEF\xBB\xBF"
                     "date,characters,growth,lines,pages,remaining,format,file\r\n";
    // The file column is the same on every row, so it is quoted once.
    const QByteArray fileField = csvField(file);
    for (const DayTotal& day : days) {
        const PageCount p = day.pages();
        // Example: lineWidth 20 and pageLines 20 give "20×20". The field is empty when the day has
        // no page format. The × goes out as UTF-8 through csvField().
        const QString format = day.pageLines > 0
                                   ? QStringLiteral("%1×%2").arg(day.lineWidth).arg(day.pageLines)
                                   : QString();
        // The date is built by hand as zero-padded year-month-day bytes. Every row ends in CR LF
        // like the header.
        csv += QByteArray::number(day.date.year()) + '-' +
               QByteArray::number(day.date.month()).rightJustified(2, '0') + '-' +
               QByteArray::number(day.date.day()).rightJustified(2, '0') + ',' +
               QByteArray::number(day.characters) + ',' + QByteArray::number(day.growth) + ',' +
               QByteArray::number(day.lines) + ',' + QByteArray::number(p.pages) + ',' +
               QByteArray::number(p.lines) + ',' + csvField(format) + ',' + fileField + "\r\n";
    }
    return csv;
}

} // namespace fumikazo
