// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The settings keys bound to the window's controls.

#include "app/main/settingsbinding.h"

#include "app/main/classicpalette.h"
#include "app/main/counterwindow.h"

#include <QAction>
#include <QSpinBox>

#include <algorithm>

namespace fumikazo {

QWidget* SettingsBinding::control(QStringView name) const {
    // Only direct children of the client area are searched, by object name; a control nested
    // deeper, or a name with no control, gives null.
    return form_.clientArea()->findChild<QWidget*>(name.toString(), Qt::FindDirectChildrenOnly);
}

DisplayLabel* SettingsBinding::label(QStringView name) const {
    return form_.clientArea()->findChild<DisplayLabel*>(name.toString(),
                                                        Qt::FindDirectChildrenOnly);
}

void SettingsBinding::apply(const SettingKeyInfo& info, const SettingValue& value) const {
    // Control keys are tried first; applyToControl returns false for every other target, and only
    // those go on to the window.
    if (!applyToControl(info, value))
        applyToWindow(info, value);
}

void SettingsBinding::applyToWindow(const SettingKeyInfo& info, const SettingValue& value) const {
    CounterWindow& f = form_;
    switch (info.target) {
    case SettingTarget::WatchedFile:
        f.session_.watch(value.text);
        break;
    case SettingTarget::CharsPerLine:
        // Stored counts outside 1 to 1000 are pulled in, so 0 becomes 1 and 5000 becomes 1000; the
        // value goes through the spin box rather than straight to the session.
        f.charsPerLineBox->setValue(std::clamp(value.integer, 1, 1000));
        break;
    case SettingTarget::LinesPerPage:
        f.linesPerPageBox->setValue(std::clamp(value.integer, 1, 1000));
        break;
    case SettingTarget::KinsokuSet:
        f.session_.setKinsokuSet(value.text);
        break;
    case SettingTarget::WindowColour:
        f.setFormColour(value.colour);
        break;
    case SettingTarget::WindowTop:
        // Each of the four window keys changes one coordinate or one side and keeps the other, so
        // the keys can arrive in any order.
        f.move(f.x(), value.integer);
        break;
    case SettingTarget::WindowLeft:
        f.move(value.integer, f.y());
        break;
    case SettingTarget::WindowWidth:
        f.resize(value.integer, f.height());
        break;
    case SettingTarget::WindowHeight:
        f.resize(f.width(), value.integer);
        break;
    case SettingTarget::PreviousPage:
        // Pages and lines arrive as two keys: each rebuilds the previous count from its own value
        // and the half the session already holds.
        f.session_.setPrevious({value.integer, f.session_.previous().lines});
        break;
    case SettingTarget::PreviousLines:
        f.session_.setPrevious({f.session_.previous().pages, value.integer});
        break;
    case SettingTarget::TodayByDay:
        f.session_.setTodayByDay(value.flag);
        break;
    case SettingTarget::DayStart:
        // The day start is only stored on the window here; current() saves it back from the same
        // field.
        f.dayStartSetting_ = value.integer;
        break;
    case SettingTarget::HistoryOn:
        f.history_->setEnabled(value.flag);
        break;
    case SettingTarget::StayOnTop:
        // The flag is set off and on again (or on and off): the change makes the window system
        // take the window's flags and the place the settings gave it before it is first shown.
        f.setStayOnTop(!value.flag);
        f.setStayOnTop(value.flag);
        break;
    case SettingTarget::WriteLog:
        f.switches_.writeLog = value.flag;
        break;
    case SettingTarget::LeaveOutRuby:
        f.session_.setLeaveOutRuby(value.flag);
        break;
    case SettingTarget::Notation:
        // A name the program does not know leaves the default.
        f.session_.setNotation(notationFromName(value.text).value_or(Notation::Aozora));
        break;
    case SettingTarget::Show400:
        f.session_.setShow400(value.flag);
        break;
    case SettingTarget::Translucent:
        f.setTranslucent(value.flag);
        break;
    case SettingTarget::TargetMin:
        // The lower and upper bounds arrive as separate keys, each combined with the other bound
        // and the unit the range holds at that moment.
        f.session_.setRange(
            storedTargetRange(value.integer, f.session_.range().max, f.session_.range().unit));
        break;
    case SettingTarget::TargetMax:
        f.session_.setRange(
            storedTargetRange(f.session_.range().min, value.integer, f.session_.range().unit));
        break;
    case SettingTarget::TargetUnit: {
        // A name the program does not know leaves the default.
        const TargetRange& range = f.session_.range();
        f.session_.setRange(storedTargetRange(
            range.min, range.max, rangeUnitFromName(value.text).value_or(RangeUnit::Pages)));
        break;
    }
    case SettingTarget::TargetDeadline: {
        // Anything but a date is no deadline.
        const QDate day = QDate::fromString(value.text, Qt::ISODate);
        // Only the ISO form yyyy-MM-dd parses, the form current() writes; an empty text gives an
        // invalid date and so no deadline.
        f.session_.setDeadline(day.isValid() ? std::optional(day) : std::nullopt);
        break;
    }
    case SettingTarget::TargetDaily:
        // The goal is clamped to 0 up to the limit of the range's unit as it stands when this key
        // is applied, so a later TargetUnit key does not re-clamp it.
        f.session_.setDailyGoal(
            std::clamp(value.integer, 0, targetBoundLimit(f.session_.range().unit)));
        break;
    default:
        // Targets with no window side are ignored.
        break;
    }
}

bool SettingsBinding::applyToControl(const SettingKeyInfo& info, const SettingValue& value) const {
    switch (info.target) {
    case SettingTarget::ControlTop:
        // A control key whose named control is missing still counts as handled: the switch returns
        // true and the key never reaches applyToWindow.
        if (QWidget* w = control(info.control))
            w->move(w->x(), value.integer);
        break;
    case SettingTarget::ControlLeft:
        if (QWidget* w = control(info.control))
            w->move(value.integer, w->y());
        break;
    case SettingTarget::ControlWidth:
        if (QWidget* w = control(info.control))
            w->resize(value.integer, w->height());
        break;
    case SettingTarget::ControlHeight:
        if (QWidget* w = control(info.control))
            w->resize(w->width(), value.integer);
        break;
    case SettingTarget::FontSize:
        if (DisplayLabel* l = label(info.control)) {
            // A size of zero or less keeps the label's font size, yet the label is still refitted
            // to its content.
            if (value.integer > 0) {
                QFont font = l->font();
                font.setPointSize(value.integer);
                l->setFont(font);
            }
            l->adjustSize();
        }
        break;
    case SettingTarget::FontType:
        if (DisplayLabel* l = label(info.control)) {
            // A font ignores an empty face name.
            if (!value.text.isEmpty()) {
                QFont font = l->font();
                font.setFamily(value.text);
                l->setFont(font);
            }
            l->adjustSize();
        }
        break;
    case SettingTarget::FontColour:
        if (DisplayLabel* l = label(info.control))
            l->setFontColour(value.colour,
                             colourOf(value.colour, classicSystemColour(kWindowTextIndex)));
        break;
    default:
        // False sends the key on to applyToWindow.
        return false;
    }
    return true;
}

SettingValue SettingsBinding::current(const SettingKeyInfo& info) const {
    const CounterWindow& f = form_;
    // The font keys read the named label's font and fall back to the window's own font when there
    // is no such label.
    const auto labelFont = [this, &f, &info]() {
        const DisplayLabel* l = label(info.control);
        return l ? l->font() : f.font();
    };
    switch (info.target) {
    case SettingTarget::WatchedFile:
        return SettingValue::ofText(f.session_.watchedFile());
    case SettingTarget::CharsPerLine:
        return SettingValue::ofInteger(f.session_.format().charsPerLine);
    case SettingTarget::LinesPerPage:
        return SettingValue::ofInteger(f.session_.format().linesPerPage);
    case SettingTarget::KinsokuSet:
        return SettingValue::ofText(f.session_.kinsokuSet());
    case SettingTarget::WindowColour:
        return SettingValue::ofColour(f.formColour());
    case SettingTarget::WindowTop:
        // The window keys are saved from frameGeometry, the outer rectangle.
        return SettingValue::ofInteger(f.frameGeometry().top());
    case SettingTarget::WindowLeft:
        return SettingValue::ofInteger(f.frameGeometry().left());
    case SettingTarget::WindowWidth:
        return SettingValue::ofInteger(f.frameGeometry().width());
    case SettingTarget::WindowHeight:
        return SettingValue::ofInteger(f.frameGeometry().height());
    // A run that never counted the watched file has no count of its own: the previous one stays.
    case SettingTarget::PreviousPage:
        return SettingValue::ofInteger(f.session_.countToKeep().pages);
    case SettingTarget::PreviousLines:
        return SettingValue::ofInteger(f.session_.countToKeep().lines);
    case SettingTarget::TodayByDay:
        return SettingValue::ofBoolean(f.session_.todayByDay());
    case SettingTarget::DayStart:
        return SettingValue::ofInteger(f.dayStartSetting_);
    case SettingTarget::HistoryOn:
        return SettingValue::ofBoolean(f.history_->enabled());
    case SettingTarget::StayOnTop:
        // Stay-on-top is saved from the menu switch, not read back from the window's flags.
        return SettingValue::ofBoolean(f.switches_.stayOnTop);
    case SettingTarget::WriteLog:
        return SettingValue::ofBoolean(f.switches_.writeLog);
    case SettingTarget::LeaveOutRuby:
        return SettingValue::ofBoolean(f.session_.leaveOutRuby());
    case SettingTarget::Notation:
        return SettingValue::ofWord(notationName(f.session_.notation()));
    case SettingTarget::Show400:
        return SettingValue::ofBoolean(f.session_.show400());
    case SettingTarget::Translucent:
        return SettingValue::ofBoolean(f.switches_.translucent);
    case SettingTarget::ControlTop:
        // Control positions are saved through layoutPlace rather than the widget's own position.
        return SettingValue::ofInteger(f.layoutPlace(control(info.control)).y());
    case SettingTarget::ControlLeft:
        return SettingValue::ofInteger(f.layoutPlace(control(info.control)).x());
    case SettingTarget::ControlWidth:
        return SettingValue::ofInteger(control(info.control)->width());
    case SettingTarget::ControlHeight:
        return SettingValue::ofInteger(control(info.control)->height());
    case SettingTarget::FontSize: {
        const QFont font = labelFont();
        // A font sized in pixels has no point size (pointSize() is -1), so pixels are turned into
        // points at 96 per inch: 16 px gives 16 × 72 / 96 = 12 points.
        const int points =
            font.pointSize() > 0 ? font.pointSize() : qRound(font.pixelSize() * 72.0 / 96.0);
        return SettingValue::ofInteger(points);
    }
    case SettingTarget::FontType:
        return SettingValue::ofText(labelFont().family());
    case SettingTarget::FontColour: {
        const DisplayLabel* l = label(info.control);
        // With no such label the default window-text colour is saved.
        return SettingValue::ofColour(l ? l->fontColour() : kWindowTextColour);
    }
    case SettingTarget::TargetMin:
        return SettingValue::ofInteger(f.session_.range().min);
    case SettingTarget::TargetMax:
        return SettingValue::ofInteger(f.session_.range().max);
    case SettingTarget::TargetUnit:
        return SettingValue::ofWord(rangeUnitName(f.session_.range().unit));
    case SettingTarget::TargetDeadline:
        return SettingValue::ofWord(
            f.session_.deadline() ? f.session_.deadline()->toString(Qt::ISODate) : QString());
    case SettingTarget::TargetDaily:
        // The daily amount is narrowed to a 32-bit integer for the file.
        return SettingValue::ofInteger(qint32(f.session_.dailyGoal().amount));
    }
    // A target with no case above saves the key's default value.
    return settingDefault(info.id);
}

SettingsValues SettingsBinding::all() const {
    SettingsValues values;
    // Keys are written in settingsSaveOrder's order; the contest profiles are added to the values
    // apart from the keys.
    for (const SettingKey key : settingsSaveOrder())
        values.set(key, current(settingKeyInfo(key)));
    values.setContestProfiles(form_.contests_);
    return values;
}

} // namespace fumikazo
