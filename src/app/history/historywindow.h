// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The window "執筆の記録": the writing history at a glance. A calendar of the last 53 weeks, the
// last 30 days as bars, the totals of today, this week, this month and the whole history, the
// current and the longest run of writing days, and the runs; for every file or one of them. With
// a daily goal the calendar marks the days that met it and the totals add the current and the
// longest run of such days. It
// follows the watched file while open (the count now, before it is written) and reads the
// database again now and then; it never writes to it. The days can be written out as CSV.

#include "history/historyrecorder.h"
#include "history/historyreport.h"
#include "text/failure.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace fumikazo {

class DayChart;

inline const QString kHistoryWindowTitle = QStringLiteral("執筆の記録");
inline const QString kAllFilesChoice = QStringLiteral("すべてのファイル");
inline const QString kExportButtonText = QStringLiteral("CSVに書き出す…");
// The daily goal's caption (%1: the goal, "3枚", "3枚（400字詰め）", "2,000字") and its runs (%1
// the current, %2 the longest, in days).
inline const QString kGoalCaptionText = QStringLiteral("目標 1日%1");
inline const QString kGoalStreaksText = QStringLiteral("連続%1日・最長%2日");

// The goal as the caption writes it: "3枚", "3枚（400字詰め）", "2,000字".
[[nodiscard]] QString dailyGoalText(const DailyGoal& goal);
// The CSV could not be written: %1 the file, %2 the system's reason.
inline const QString kCsvWriteErrorText = QStringLiteral("%1 に書き込めません（%2）");

// The names the file filter shows for `paths`: each file's name, followed by its folder where
// another file of the list has the same name ("原稿.txt（/home/ふみ/第一部）").
[[nodiscard]] QStringList fileChoiceNames(const QList<QString>& paths);

class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    HistoryWindow(const QString& databasePath, int dayStartHour, Clock clock,
                  QWidget* parent = nullptr);

    // The watched file's count now (each refresh), or none, and the row of the run recording it
    // (0: none), whose figures are then this count, not the one the row was started with.
    void setLiveCount(const std::optional<CountSnapshot>& count, qint64 runningRun = 0);
    // The daily goal whose days the calendar marks (none: no marks, no goal's runs).
    void setDailyGoal(const DailyGoal& goal);
    [[nodiscard]] const DailyGoal& dailyGoal() const { return goal_; }
    // Reads the database again and shows it.
    void reload();
    // Writes the days shown as CSV to `path`, replacing it only once every byte is written;
    // false (with the file and the reason in `error`) on failure, a file there before kept as
    // it was.
    [[nodiscard]] Failure exportCsv(const QString& path) const;
    // exportCsv() as the export button does it: a failure is shown in the error box.
    void exportDays(const QString& path);

    [[nodiscard]] const HistoryOverview& overview() const { return overview_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void recompute();
    void fillRuns();
    void fillRun(int row);
    [[nodiscard]] bool isRunning(const RunRecord& run) const;
    void fillFilter();
    void chooseExportFile();
    [[nodiscard]] QString chosenFile() const;

    QString databasePath_;
    int dayStart_;
    Clock clock_;
    HistoryRecords records_;
    HistoryOverview overview_;
    std::optional<CountSnapshot> live_;
    QDateTime liveAt_;
    qint64 runningRun_ = 0;
    DailyGoal goal_;

    QComboBox* fileFilter_;
    QLabel* todayTotal_;
    QLabel* weekTotal_;
    QLabel* monthTotal_;
    QLabel* allTotal_;
    QLabel* currentStreak_;
    QLabel* longestStreak_;
    QLabel* goalCaption_;
    QLabel* goalStreaks_;
    DayChart* calendar_;
    DayChart* dayChart_;
    QTableWidget* runsTable_;
    QPushButton* exportButton_;
    QTimer* follow_;
    int ticksSinceReload_ = 0;
    bool runsSized_ = false;
};

} // namespace fumikazo
