// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The range dialog: see targetrangedialog.h.

#include "app/menu/targetrangedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace fumikazo {

namespace {

// The days a deadline may be set to.
const QDate kFirstDeadline(2000, 1, 1);
const QDate kLastDeadline(2099, 12, 31);

// Builds the box for a bound or the daily goal. The range is set before the value so that `value`
// is not first clamped to QSpinBox's default 0 to 99: a bound of 400 would otherwise arrive as 99.
// A value above targetBoundLimit(unit) still comes down to that limit.
QSpinBox* boundBox(const QString& name, qint32 value, RangeUnit unit, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, targetBoundLimit(unit));
    // The special value text stands in for the minimum, so 0 shows as "no bound".
    box->setSpecialValueText(kTargetRangeNoBound);
    box->setValue(value);
    box->setAccelerated(true);
    return box;
}

} // namespace

// Members are created in their declared order, which the initialiser list follows. The three spin
// boxes take the limit of the choice's unit before unit_ is filled.
TargetRangeDialog::TargetRangeDialog(const TargetRangeChoice& choice, QDate today, QWidget* parent)
    : QDialog(parent), unit_(new QComboBox(this)),
      min_(boundBox(QStringLiteral("TargetMin"), choice.range.min, choice.range.unit, this)),
      max_(boundBox(QStringLiteral("TargetMax"), choice.range.max, choice.range.unit, this)),
      minLabel_(new QLabel(this)), maxLabel_(new QLabel(this)),
      daily_(boundBox(QStringLiteral("TargetDaily"), choice.daily, choice.range.unit, this)),
      dailyLabel_(new QLabel(this)), deadlineOn_(new QCheckBox(kTargetRangeDeadlineLabel, this)),
      deadline_(new QDateEdit(this)), problem_(new QLabel(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setObjectName(QStringLiteral("TargetRangeDialog"));
    setWindowTitle(kTargetRangeTitle);

    unit_->setObjectName(QStringLiteral("TargetUnit"));
    for (RangeUnit unit : kRangeUnits)
        unit_->addItem(rangeUnitCaption(unit), rangeUnitName(unit));
    // Each item carries its unit's name as data, so the choice's unit is found by name rather than
    // by its place in kRangeUnits.
    unit_->setCurrentIndex(unit_->findData(rangeUnitName(choice.range.unit)));
    deadlineOn_->setObjectName(QStringLiteral("TargetDeadlineOn"));
    deadlineOn_->setChecked(choice.deadline.has_value());
    deadline_->setObjectName(QStringLiteral("TargetDeadline"));
    deadline_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    deadline_->setCalendarPopup(true);
    deadline_->setDateRange(kFirstDeadline, kLastDeadline);
    // Without a deadline, today is already in the box when the check box is ticked.
    deadline_->setDate(choice.deadline.value_or(today));
    // Enabled state follows the check box from here on through the toggled connection below.
    deadline_->setEnabled(deadlineOn_->isChecked());

    auto* form = new QFormLayout;
    form->addRow(kTargetRangeUnitLabel, unit_);
    // The labels are widgets of their own so that unitChanged can switch their captions between
    // sheets and characters.
    form->addRow(minLabel_, min_);
    form->addRow(maxLabel_, max_);
    form->addRow(deadlineOn_, deadline_);
    form->addRow(dailyLabel_, daily_);
    auto* hint = new QLabel(kTargetRangeHint, this);
    hint->setWordWrap(true);
    problem_->setObjectName(QStringLiteral("TargetRangeProblem"));
    problem_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(problem_);
    layout->addWidget(buttons_);

    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(unit_, &QComboBox::currentIndexChanged, this, &TargetRangeDialog::unitChanged);
    connect(min_, &QSpinBox::valueChanged, this, &TargetRangeDialog::boundsChanged);
    connect(max_, &QSpinBox::valueChanged, this, &TargetRangeDialog::boundsChanged);
    connect(deadlineOn_, &QCheckBox::toggled, deadline_, &QWidget::setEnabled);
    // Called once by hand: the values were set before the connections, so nothing has yet set the
    // label captions, the maxima or the OK button's state.
    unitChanged();
    min_->setFocus();
    // Selected so that typing replaces the shown value.
    min_->selectAll();
}

RangeUnit TargetRangeDialog::unit() const {
    // An item whose data is not a known unit name counts as pages.
    return rangeUnitFromName(unit_->currentData().toString()).value_or(RangeUnit::Pages);
}

TargetRangeChoice TargetRangeDialog::choice() const {
    TargetRangeChoice chosen;
    // The boxes are taken as they stand; ask() checks them again with makeTargetRange.
    chosen.range = {qint32(min_->value()), qint32(max_->value()), unit()};
    // The date stays in deadline_ while unticked, but the choice then has no deadline.
    if (deadlineOn_->isChecked())
        chosen.deadline = deadline_->date();
    chosen.daily = qint32(daily_->value());
    return chosen;
}

void TargetRangeDialog::unitChanged() {
    // A bound beyond the new unit's limit comes down to it.
    const bool characters = unit() == RangeUnit::Characters;
    minLabel_->setText(characters ? kTargetRangeMinCharactersLabel : kTargetRangeMinLabel);
    maxLabel_->setText(characters ? kTargetRangeMaxCharactersLabel : kTargetRangeMaxLabel);
    // Lowering a maximum clamps the box's value, which emits valueChanged and so calls
    // boundsChanged before the explicit call below.
    min_->setMaximum(targetBoundLimit(unit()));
    max_->setMaximum(targetBoundLimit(unit()));
    dailyLabel_->setText(characters ? kTargetRangeDailyCharactersLabel : kTargetRangeDailyLabel);
    daily_->setMaximum(targetBoundLimit(unit()));
    // Also called directly, because a new unit can change the range's validity even when no value
    // moves.
    boundsChanged();
}

void TargetRangeDialog::boundsChanged() {
    // The same test that ask() applies after OK, so OK is enabled exactly when ask() would accept
    // the bounds.
    const bool valid = makeTargetRange(min_->value(), max_->value(), unit()).has_value();
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(valid);
    problem_->setText(valid ? QString() : kTargetRangeMaxBelowMin);
    problem_->setVisible(!valid);
}

std::optional<TargetRangeChoice> TargetRangeDialog::ask(const TargetRangeChoice& choice,
                                                        QDate today, QWidget* parent) {
    TargetRangeDialog dialog(choice, today, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    TargetRangeChoice chosen = dialog.choice();
    const std::optional<TargetRange> range =
        makeTargetRange(chosen.range.min, chosen.range.max, chosen.range.unit);
    if (!range)
        return std::nullopt;
    // Returns the range as makeTargetRange built it, rather than the raw box values; the deadline
    // and daily goal pass through as chosen.
    chosen.range = *range;
    return chosen;
}

} // namespace fumikazo
