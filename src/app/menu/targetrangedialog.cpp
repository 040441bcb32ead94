// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The page-range dialog: see targetrangedialog.h.

#include "app/menu/targetrangedialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace fumikazo {

namespace {

QSpinBox* boundBox(const QString& name, qint32 value, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, kTargetBoundLimit);
    box->setSpecialValueText(kTargetRangeNoBound);
    box->setValue(value);
    box->setAccelerated(true);
    return box;
}

} // namespace

TargetRangeDialog::TargetRangeDialog(TargetRange range, QWidget* parent)
    : QDialog(parent), min_(boundBox(QStringLiteral("TargetMin"), range.min, this)),
      max_(boundBox(QStringLiteral("TargetMax"), range.max, this)), problem_(new QLabel(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setObjectName(QStringLiteral("TargetRangeDialog"));
    setWindowTitle(kTargetRangeTitle);

    auto* form = new QFormLayout;
    form->addRow(kTargetRangeMinLabel, min_);
    form->addRow(kTargetRangeMaxLabel, max_);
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
    connect(min_, &QSpinBox::valueChanged, this, &TargetRangeDialog::boundsChanged);
    connect(max_, &QSpinBox::valueChanged, this, &TargetRangeDialog::boundsChanged);
    boundsChanged();
    min_->setFocus();
    min_->selectAll();
}

TargetRange TargetRangeDialog::range() const {
    return {qint32(min_->value()), qint32(max_->value())};
}

void TargetRangeDialog::boundsChanged() {
    const bool valid = makeTargetRange(min_->value(), max_->value()).has_value();
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(valid);
    problem_->setText(valid ? QString() : kTargetRangeMaxBelowMin);
    problem_->setVisible(!valid);
}

std::optional<TargetRange> TargetRangeDialog::ask(TargetRange range, QWidget* parent) {
    TargetRangeDialog dialog(range, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return makeTargetRange(dialog.range().min, dialog.range().max);
}

} // namespace fumikazo
