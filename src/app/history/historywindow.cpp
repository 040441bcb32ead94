// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The history window.

#include "app/history/historywindow.h"

#include "app/history/historycharts.h"
#include "app/main/errorbox.h"
#include "app/main/ownedwindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace fumikazo {

namespace {

// The timer fires once a second, and each tick while the window is shown recomputes from the
// records already loaded and the live count, so the figures follow the watched file without
// reading the database.
constexpr int kFollowIntervalMs = 1000;
// Every 30th tick, about 30 seconds at the interval above, reads the database instead; reload()
// resets the tick count, so a reload caused by the file filter also restarts this wait.
constexpr int kReloadEveryTicks = 30; // the window writes at most once a minute

// Groups the digits the Japanese way and adds 字; with sign, only a positive count gets a plus, so
// 1234 gives "+1,234字" while 0 gives "0字" and a negative count keeps the locale's minus.
QString characters(qint64 n, bool sign) {
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    return (sign && n > 0 ? QStringLiteral("+") : QString()) + locale.toString(n) +
           QStringLiteral("字");
}

// An invalid time, such as the end of a run not yet ended, gives an empty cell.
QString dateTimeText(const QDateTime& t) {
    return t.isValid() ? t.toString(QStringLiteral("yyyy/MM/dd HH:mm")) : QString();
}

// Hours are not wrapped at 24, so 90061 seconds gives "25:01:01"; an end before the start is
// clamped to 0 and shows "00:00:00".
QString durationText(const QDateTime& from, const QDateTime& to) {
    if (!from.isValid() || !to.isValid())
        return QString();
    const qint64 s = std::max<qint64>(0, from.secsTo(to));
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// The label's text can be selected with the mouse for copying, and its object name makes it
// findable by name.
QLabel* figure(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// A first pass counts how many paths share each file name, and a second names each path, so
// "a/原稿.txt" and "b/原稿.txt" both get their folder while a lone "c/メモ.txt" shows only its name. The
// result has one name per path, in the same order, which fillFilter() relies on when it pairs
// names[i] with files[i].
QStringList fileChoiceNames(const QList<QString>& paths) {
    QHash<QString, int> sharing;
    for (const QString& path : paths)
        ++sharing[QFileInfo(path).fileName()];
    QStringList names;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        names << (sharing.value(info.fileName()) > 1
                      ? QStringLiteral("%1（%2）")
                            .arg(info.fileName(), QDir::toNativeSeparators(info.path()))
                      : info.fileName());
    }
    return names;
}

// Pages and Sheets400 print the bare number, and only Characters uses the locale's digit grouping;
// a unit outside the three cases leaves the switch and gives an empty string.
QString dailyGoalText(const DailyGoal& goal) {
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    switch (goal.unit) {
    case RangeUnit::Pages:
        return QStringLiteral("%1枚").arg(goal.amount);
    case RangeUnit::Sheets400:
        return QStringLiteral("%1枚（400字詰め）").arg(goal.amount);
    case RangeUnit::Characters:
        return locale.toString(goal.amount) + QStringLiteral("字");
    }
    return {};
}

HistoryWindow::HistoryWindow(const QString& databasePath, int dayStartHour, Clock clock,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), databasePath_(databasePath),
      dayStart_(validDayStart(dayStartHour)), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("HistoryWindow"));
    setWindowTitle(kHistoryWindowTitle);
    // Closing only hides the window, so its widgets, timer and loaded records stay until it is
    // shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    fileFilter_ = new QComboBox(this);
    fileFilter_->setObjectName(QStringLiteral("fileFilter"));
    fileFilter_->setAccessibleName(QStringLiteral("ファイル"));
    todayTotal_ = figure(QStringLiteral("todayTotal"), this);
    weekTotal_ = figure(QStringLiteral("weekTotal"), this);
    monthTotal_ = figure(QStringLiteral("monthTotal"), this);
    allTotal_ = figure(QStringLiteral("allTotal"), this);
    currentStreak_ = figure(QStringLiteral("currentStreak"), this);
    longestStreak_ = figure(QStringLiteral("longestStreak"), this);
    goalStreaks_ = figure(QStringLiteral("goalStreaks"), this);
    goalCaption_ = new QLabel(this);
    goalCaption_->setObjectName(QStringLiteral("goalCaption"));
    goalCaption_->setBuddy(goalStreaks_);
    calendar_ = new DayChart(DayChart::Kind::Calendar, this);
    calendar_->setObjectName(QStringLiteral("calendar"));
    dayChart_ = new DayChart(DayChart::Kind::Bars, this);
    dayChart_->setObjectName(QStringLiteral("dayChart"));
    // The five columns are start, end, duration, file and characters, in the order fillRun() fills
    // them; it treats column 3 (file) and column 4 (count) specially.
    runsTable_ = new QTableWidget(0, 5, this);
    runsTable_->setObjectName(QStringLiteral("runsTable"));
    runsTable_->setAccessibleName(QStringLiteral("起動ごとの記録"));
    runsTable_->setHorizontalHeaderLabels({QStringLiteral("開始"), QStringLiteral("終了"),
                                           QStringLiteral("時間"), QStringLiteral("ファイル"),
                                           QStringLiteral("文字数")});
    runsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    runsTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    runsTable_->verticalHeader()->setVisible(false);
    runsTable_->horizontalHeader()->setStretchLastSection(false);
    // Only the file column grows with the window; the other columns keep their widths.
    runsTable_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    exportButton_ = new QPushButton(kExportButtonText, this);
    exportButton_->setObjectName(QStringLiteral("exportButton"));

    auto* top = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("ファイル:"), this);
    filterLabel->setBuddy(fileFilter_);
    top->addWidget(filterLabel);
    top->addWidget(fileFilter_, 1);
    top->addWidget(exportButton_);
    auto* totals = new QGridLayout;
    const QList<std::pair<QString, QLabel*>> rows{
        {QStringLiteral("今日"), todayTotal_},    {QStringLiteral("今週"), weekTotal_},
        {QStringLiteral("今月"), monthTotal_},    {QStringLiteral("全期間"), allTotal_},
        {QStringLiteral("連続"), currentStreak_}, {QStringLiteral("最長"), longestStreak_}};
    // Six figures fill three rows of two caption and figure pairs: i / 2 is the row and (i % 2) *
    // 2 the caption's column, so 今月 (i = 2) lands in row 1, columns 0 and 1, and 全期間 (i = 3) in
    // row 1, columns 2 and 3.
    for (int i = 0; i < rows.size(); ++i) {
        auto* caption = new QLabel(rows[i].first, this);
        caption->setBuddy(rows[i].second);
        totals->addWidget(caption, i / 2, (i % 2) * 2);
        totals->addWidget(rows[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // The daily goal's runs under the writing days' runs, while there is a goal.
    // One row of its own across the columns, which keep the widths of the figures above.
    auto* goalRow = new QHBoxLayout;
    goalRow->addWidget(goalCaption_);
    goalRow->addWidget(goalStreaks_, 1);
    totals->addLayout(goalRow, 3, 0, 1, 4);
    // Both stay hidden until recompute() finds a goal that is set.
    goalCaption_->hide();
    goalStreaks_->hide();
    totals->setColumnStretch(1, 1);
    totals->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(totals);
    layout->addWidget(new QLabel(QStringLiteral("過去53週"), this));
    layout->addWidget(calendar_, 0, Qt::AlignLeft);
    layout->addWidget(new QLabel(QStringLiteral("過去30日"), this));
    layout->addWidget(dayChart_);
    layout->addWidget(runsTable_, 1);

    // A new file choice reloads, because loadRecords() is given the chosen file.
    connect(fileFilter_, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    connect(exportButton_, &QPushButton::clicked, this, &HistoryWindow::chooseExportFile);
    follow_ = new QTimer(this);
    follow_->setInterval(kFollowIntervalMs);
    // While the window is hidden the tick returns before counting, so hidden time does not bring
    // the next reload closer.
    connect(follow_, &QTimer::timeout, this, [this] {
        if (!isVisible())
            return;
        if (++ticksSinceReload_ >= kReloadEveryTicks)
            reload();
        else
            recompute();
    });
    follow_->start();
    // At this point the filter is still empty, so chosenFile() gives an empty string and every
    // file is loaded; fillFilter() then fills the combo box.
    reload();
    resize(sizeHint().width(), 560);
}

// Index 0 is the all-files entry and -1 an empty box; both give an empty string, the value passed
// on when no single file is chosen.
QString HistoryWindow::chosenFile() const {
    return fileFilter_->currentIndex() <= 0 ? QString() : fileFilter_->currentData().toString();
}

void HistoryWindow::setLiveCount(const std::optional<CountSnapshot>& count, qint64 runningRun) {
    // An unchanged count and run id change nothing, so liveAt_ keeps the time the count last
    // changed, not the time of the latest call.
    if (count == live_ && runningRun == runningRun_)
        return;
    liveAt_ = clock_();
    live_ = count;
    runningRun_ = runningRun;
    // Only the running run's row is refilled, as only it shows the live count; the other rows keep
    // the figures loaded from the database.
    for (int row = 0; row < records_.runs.size(); ++row) {
        if (isRunning(records_.runs[row]))
            fillRun(row);
    }
    recompute();
}

void HistoryWindow::setDailyGoal(const DailyGoal& goal) {
    if (goal == goal_)
        return;
    goal_ = goal;
    recompute();
}

void HistoryWindow::reload() {
    ticksSinceReload_ = 0;
    // The store is opened for this one read and closed again when it goes out of scope at the end
    // of reload().
    HistoryStore store(databasePath_, 2000);
    records_ = loadRecords(store, dayStart_, chosenFile());
    fillRuns();
    recompute();
    // The filter is filled last because it reads overview_.files, which recompute() has just set.
    fillFilter();
}

void HistoryWindow::fillFilter() {
    const QString chosen = chosenFile();
    QList<QString> files = overview_.files;
    QList<QString> shown;
    for (int i = 1; i < fileFilter_->count(); ++i)
        shown << fileFilter_->itemData(i).toString();
    // With all files chosen and the same files already listed, the combo box is left as it is.
    if (chosen.isEmpty() && shown == files && fileFilter_->count() > 0)
        return;
    if (!chosen.isEmpty() && fileFilter_->count() > 0)
        return; // one file chosen: the list stays as it is
    // Blocking signals stops the clearing and refilling from emitting currentIndexChanged, which
    // would call reload() and so fillFilter() again.
    const QSignalBlocker block(fileFilter_);
    fileFilter_->clear();
    fileFilter_->addItem(kAllFilesChoice);
    const QStringList names = fileChoiceNames(files);
    for (qsizetype i = 0; i < files.size(); ++i) {
        fileFilter_->addItem(names[i], files[i]);
        // The full path is the tooltip, since the shown name may be the file name alone.
        fileFilter_->setItemData(fileFilter_->count() - 1, files[i], Qt::ToolTipRole);
    }
    // This is reached only when all files were chosen or the box was empty, so going back to index
    // 0 keeps the choice.
    fileFilter_->setCurrentIndex(0);
}

void HistoryWindow::recompute() {
    const QDateTime now = clock_();
    std::optional<LiveCount> live;
    if (live_) {
        // The live count is stamped with the time it arrived; should that time be invalid, now is
        // used instead.
        const QDateTime at = liveAt_.isValid() ? liveAt_ : now;
        live =
            LiveCount{live_->file,
                      {at.toSecsSinceEpoch(), at.offsetFromUtc(), 0, live_->characters,
                       live_->lines, live_->lineWidth, live_->pageLines, countingRuleKey(*live_)}};
    }
    // The system locale's first weekday goes to overviewOf() and to both charts, so they share the
    // same week boundaries.
    const Qt::DayOfWeek firstDay = QLocale().firstDayOfWeek();
    overview_ = overviewOf(records_, live, now, dayStart_, chosenFile(), firstDay, goal_);
    const HistorySummary& s = overview_.summary;
    todayTotal_->setText(characters(s.today, true));
    weekTotal_->setText(characters(s.week, true));
    monthTotal_->setText(characters(s.month, true));
    allTotal_->setText(characters(s.all, true));
    currentStreak_->setText(QStringLiteral("%1日").arg(s.currentStreak));
    longestStreak_->setText(QStringLiteral("%1日").arg(s.longestStreak));
    // The goal's caption and runs are shown only for a set goal; otherwise their texts are cleared
    // as well.
    goalCaption_->setVisible(goal_.isSet());
    goalStreaks_->setVisible(goal_.isSet());
    goalCaption_->setText(goal_.isSet() ? kGoalCaptionText.arg(dailyGoalText(goal_)) : QString());
    goalStreaks_->setText(goal_.isSet()
                              ? kGoalStreaksText.arg(s.goalCurrentStreak).arg(s.goalLongestStreak)
                              : QString());
    // The calendar always spans 53 weeks, the bars 30 days, days before the first count empty.
    QList<DayTotal> days = overview_.days;
    const QDate today = historyDay(now, dayStart_);
    const QDate spanStart = calendarStart(today, firstDay);
    QList<DayTotal> padded;
    // Adds one empty day for each date from spanStart up to, but not including, the first day with
    // data: if spanStart is the 1st of a month and data begins on the 4th, three empty days come
    // first. With no days at all nothing is added and the charts get an empty list.
    for (QDate d = spanStart; !days.isEmpty() && d < days.first().date; d = d.addDays(1)) {
        DayTotal empty;
        empty.date = d;
        padded << empty;
    }
    padded += days;
    calendar_->setDays(padded, firstDay, goal_);
    // Both charts get the same padded list; only the calendar gets the goal.
    dayChart_->setDays(padded, firstDay);
}

void HistoryWindow::fillRuns() {
    // setRowCount() drops surplus rows or adds empty ones, and fillRun() then sets every cell of
    // each row.
    runsTable_->setRowCount(int(records_.runs.size()));
    for (int row = 0; row < records_.runs.size(); ++row)
        fillRun(row);
    // Sized to the contents once: a reload keeps the widths the writer may have set.
    if (!runsSized_ && runsTable_->rowCount() > 0) {
        runsTable_->resizeColumnsToContents();
        runsSized_ = true;
    }
}

void HistoryWindow::fillRun(int row) {
    // A copy, so putting the live file and count into the running run leaves records_ unchanged.
    RunRecord run = records_.runs[row];
    // The run going on shows the count now; its row keeps the one it started with.
    if (isRunning(run)) {
        run.file = live_->file;
        run.characters = live_->characters;
    }
    const QStringList cells{dateTimeText(run.started), dateTimeText(run.ended),
                            run.ended.isValid() ? durationText(run.started, run.ended) : QString(),
                            QFileInfo(run.file).fileName(), characters(run.characters, false)};
    for (int column = 0; column < cells.size(); ++column) {
        // Each fill makes new items; QTableWidget::setItem() deletes any item it replaces.
        auto* item = new QTableWidgetItem(cells[column]);
        if (column == 3)
            item->setToolTip(run.file);
        if (column == 4)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        runsTable_->setItem(row, column, item);
    }
}

bool HistoryWindow::isRunning(const RunRecord& run) const {
    // A run is the running one only while a live count exists, its id is non-zero and equals the
    // id from setLiveCount(), and it has no end; because id 0 never matches, runningRun_ = 0 means
    // no running run.
    return live_ && run.id != 0 && run.id == runningRun_ && !run.ended.isValid();
}

void HistoryWindow::changeEvent(QEvent* event) {
    keepAboveCounterWhileMaximised(this, event);
    QWidget::changeEvent(event);
}

Failure HistoryWindow::exportCsv(const QString& path) const {
    // The CSV is built from overview_.days, without the empty days recompute() adds in front for
    // the charts.
    const QByteArray csv = daysCsv(overview_.days, chosenFile());
    QSaveFile file(path);
    // Unbuffered, every write reaches the disk at once, and a short one (the disk filling up) is
    // followed by another, which fails with the system's reason; commit() then puts the file in
    // place only when all of it was written.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Each pass writes what is left; a write of 0 or -1 bytes sets written to false and ends the
    // loop. A 10000-byte CSV written as 6000 and then 4000 bytes ends with done at 10000.
    for (qsizetype done = 0; written && done < csv.size();) {
        const qint64 wrote = file.write(csv.constData() + done, csv.size() - done);
        written = wrote > 0;
        done += written ? wrote : 0;
    }
    if (written && file.flush() && file.commit())
        return {};
    // The message takes errorString() before cancelWriting() runs.
    const Failure failure = Failure::unwritable(
        kCsvWriteErrorText.arg(QDir::toNativeSeparators(path), file.errorString()));
    file.cancelWriting(); // the temporary file goes; the file at `path` stays as it was
    return failure;
}

void HistoryWindow::exportDays(const QString& path) {
    // exportCsv() only reports a failure; this method shows it to the user.
    if (const Failure failure = exportCsv(path); failure.failed())
        showErrorBox(this, failure.message);
}

void HistoryWindow::chooseExportFile() {
    // Named after the file when the days are of one file.
    const QString file = chosenFile();
    // With a chosen file "第一部.原稿.txt" the name starts "執筆の記録_第一部.原稿_", since completeBaseName()
    // drops only the last suffix, and the clock's date in yyyyMMdd follows; with all files there
    // is no file part.
    const QString suggested =
        QStringLiteral("執筆の記録_%1%2.csv")
            .arg(file.isEmpty() ? QString() : QFileInfo(file).completeBaseName() + u'_',
                 clock_().date().toString(QStringLiteral("yyyyMMdd")));
    const QString path = QFileDialog::getSaveFileName(this, kExportButtonText, suggested,
                                                      QStringLiteral("CSV (*.csv)"));
    // An empty path means the dialog was cancelled, and nothing is written.
    if (!path.isEmpty())
        exportDays(path);
}

} // namespace fumikazo
