// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// Which control, variable or check mark of the window each key of the settings file
// reads at start-up and writes at exit. The store layer knows the keys, their kinds and order;
// this binding knows the window.

#include "store/settings.h"

#include <QStringView>

class QWidget;

namespace fumikazo {

class DisplayLabel;
class CounterWindow;

class SettingsBinding {
public:
    explicit SettingsBinding(CounterWindow& form) : form_(form) {}

    // Applies a value read at start-up to what the key stands for.
    void apply(const SettingKeyInfo& info, const SettingValue& value) const;
    // The value the key is saved with now.
    [[nodiscard]] SettingValue current(const SettingKeyInfo& info) const;
    // Every key's value, as the save writes them.
    [[nodiscard]] SettingsValues all() const;

private:
    // The keys of the window, the session and the menu's switches.
    void applyToWindow(const SettingKeyInfo& info, const SettingValue& value) const;
    // The keys of one control's place, size and font; false for any other key.
    bool applyToControl(const SettingKeyInfo& info, const SettingValue& value) const;
    [[nodiscard]] QWidget* control(QStringView name) const;
    [[nodiscard]] DisplayLabel* label(QStringView name) const;

    CounterWindow& form_;
};

} // namespace fumikazo
