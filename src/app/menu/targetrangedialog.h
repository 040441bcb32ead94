// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The dialog that sets a contest's page range: the lowest and the highest sheet count, each 0 to
// 9999 (0 shows as "なし", no bound), OK and Cancel. OK is only offered while the highest bound is
// not below the lowest; the reason is shown beside it otherwise.

#include "text/targetrange.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QSpinBox;

namespace fumikazo {

inline const QString kTargetRangeTitle = QStringLiteral("目標枚数を設定");
inline const QString kTargetRangeMinLabel = QStringLiteral("下限（枚）");
inline const QString kTargetRangeMaxLabel = QStringLiteral("上限（枚）");
inline const QString kTargetRangeNoBound = QStringLiteral("なし");
inline const QString kTargetRangeHint =
    QStringLiteral("最後の一部だけ埋まったページも1枚と数えます（79枚 20行は80枚）。");
inline const QString kTargetRangeMaxBelowMin = QStringLiteral("上限は下限より小さくできません。");

class TargetRangeDialog : public QDialog {
    Q_OBJECT
public:
    TargetRangeDialog(TargetRange range, QWidget* parent);

    // The range the boxes hold now (a valid one whenever OK can be pressed).
    [[nodiscard]] TargetRange range() const;

    // Opens the dialog on `range`; the range chosen with OK, or no value after Cancel.
    [[nodiscard]] static std::optional<TargetRange> ask(TargetRange range, QWidget* parent);

private:
    void boundsChanged();

    QSpinBox* min_;
    QSpinBox* max_;
    QLabel* problem_;
    QDialogButtonBox* buttons_;
};

} // namespace fumikazo
