// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The dialog that sets a contest's range: its unit (sheets of this format, sheets of 400字詰め
// paper, or characters without spaces), the lowest and the highest count, each 0 to the unit's
// limit (0 shows as "なし", no bound), an optional deadline, a daily goal in the same unit (0:
// none), OK and Cancel. OK is only offered while the highest bound is not below the lowest; the
// reason is shown beside it otherwise.

#include "text/targetrange.h"

#include <QDate>
#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialogButtonBox;
class QLabel;
class QSpinBox;

namespace fumikazo {

inline const QString kTargetRangeTitle = QStringLiteral("目標枚数を設定");
inline const QString kTargetRangeUnitLabel = QStringLiteral("単位");
inline const QString kTargetRangeMinLabel = QStringLiteral("下限（枚）");
inline const QString kTargetRangeMaxLabel = QStringLiteral("上限（枚）");
inline const QString kTargetRangeMinCharactersLabel = QStringLiteral("下限（字）");
inline const QString kTargetRangeMaxCharactersLabel = QStringLiteral("上限（字）");
inline const QString kTargetRangeDeadlineLabel = QStringLiteral("締切");
inline const QString kTargetRangeDailyLabel = QStringLiteral("1日の目標（枚）");
inline const QString kTargetRangeDailyCharactersLabel = QStringLiteral("1日の目標（字）");
inline const QString kTargetRangeNoBound = QStringLiteral("なし");
inline const QString kTargetRangeHint =
    QStringLiteral("最後の一部だけ埋まったページも1枚と数えます（79枚 20行は80枚）。");
inline const QString kTargetRangeMaxBelowMin = QStringLiteral("上限は下限より小さくできません。");

// What the dialog sets: the range, its deadline (none: no deadline) and the daily goal in the
// range's unit (0: none).
struct TargetRangeChoice {
    TargetRange range;
    std::optional<QDate> deadline;
    qint32 daily = 0;
    bool operator==(const TargetRangeChoice&) const = default;
};

class TargetRangeDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on `choice`; a deadline not yet set is offered from `today` on.
    TargetRangeDialog(const TargetRangeChoice& choice, QDate today, QWidget* parent);

    // The range and deadline the boxes hold now (a valid range whenever OK can be pressed).
    [[nodiscard]] TargetRangeChoice choice() const;

    // Opens the dialog on `choice`; what was chosen with OK, or no value after Cancel.
    [[nodiscard]] static std::optional<TargetRangeChoice> ask(const TargetRangeChoice& choice,
                                                              QDate today, QWidget* parent);

private:
    [[nodiscard]] RangeUnit unit() const;
    void unitChanged();
    void boundsChanged();

    QComboBox* unit_;
    QSpinBox* min_;
    QSpinBox* max_;
    QLabel* minLabel_;
    QLabel* maxLabel_;
    QSpinBox* daily_;
    QLabel* dailyLabel_;
    QCheckBox* deadlineOn_;
    QDateEdit* deadline_;
    QLabel* problem_;
    QDialogButtonBox* buttons_;
};

} // namespace fumikazo
