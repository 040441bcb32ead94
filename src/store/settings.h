// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The settings file fmkz.ini (where location.h says): read once at start-up, written once at
// exit. Values are typed by the key table (settingkeys.h); errors come back
// as values, never as exceptions.
//
// Loading, at start-up (apply each value at once; a bad value costs only its own key):
//
//     const StoreLocation where = settingsLocation();
//     SettingsLoad load(where.settingsFile);
//     session.watch(load.fileName1());
//     ... read the watched file once if it exists ...
//     for (SettingKey key : settingsLoadOrderAfterFileName()) {
//         const LoadedValue v = load.read(key);
//         if (!v.ok()) {                 // a colour text that is neither a name nor an integer
//             report(v.error);  // "'red' は整数ではありません（/…/fmkz.ini の [wcolor] fmcolor）"
//             continue;                  // this key keeps its value of creation
//         }
//         apply(settingKeyInfo(key), v.value); // v.value.integer / .flag / .text / .colour
//     }
//     session.startupFinished();
//
// Saving, at exit once the counting has stopped:
//
//     SettingsValues values;                       // starts at the defaults
//     values.setText(SettingKey::FileName1, session.watchedFile());
//     values.setInteger(SettingKey::Tate, ...);    // ... every key ...
//     values.setColour(SettingKey::FmColor, ...);
//     where.makeFolderFor(where.settingsFile);
//     const Failure r = saveSettings(where.settingsFile, values);
//     if (r.failed()) { report(r.message); return; } // "<path> に書き込めません（<reason>）"; no
//     log
//
// The save reads the file as it is on disk at that moment, changes the values in place (keys
// and sections it lacks are added in save order, a section of added keys only once it matters; a
// line that already gives its value, such as "tate=0x2A" for 42, is left as the user wrote it) and
// replaces the file atomically, so every line it does not own is kept and a failed save leaves the
// previous file whole.

#include "store/contestprofiles.h"
#include "store/profilefile.h"
#include "store/settingkeys.h"
#include "store/valuetext.h"
#include "text/failure.h"

#include <QList>
#include <QString>

#include <array>
#include <bitset>
#include <functional>
#include <optional>

namespace fumikazo {

inline const QString kSettingsFileName = QStringLiteral("fmkz.ini");

// The message of a save refused because a text holds a line break: %1 the settings file's full
// path, %2 the section, %3 the key.
inline const QString kLineBreakInValueText =
    QStringLiteral("%1 に書き込めません（[%2] %3 の値に改行が含まれています）");

// The message of a value that cannot be read: %1 what is wrong with it ("'red' は整数ではありま
// せん"), %2 the settings file's full path, %3 the section, %4 the key.
inline const QString kBadValueText = QStringLiteral("%1（%2 の [%3] %4）");

// The settings file's full path in `directory` (the executable's directory).
[[nodiscard]] QString settingsFilePath(const QString& directory);

// One key's value; the member that matches `kind` holds it.
struct SettingValue {
    ValueKind kind = ValueKind::Text;
    QString text;       // Text, Word
    qint32 integer = 0; // Integer
    bool flag = false;  // Boolean
    quint32 colour = 0; // Colour: $00BBGGRR, $FF000000 + n (system colour n), clNone, clDefault

    [[nodiscard]] static SettingValue ofText(const QString& value);
    [[nodiscard]] static SettingValue ofWord(const QString& value);
    [[nodiscard]] static SettingValue ofInteger(qint32 value);
    [[nodiscard]] static SettingValue ofBoolean(bool value);
    [[nodiscard]] static SettingValue ofColour(quint32 value);
    bool operator==(const SettingValue&) const = default;
};

// The key's default value (what a missing file, section or key gives).
[[nodiscard]] SettingValue settingDefault(SettingKey key);

// The text written after "key=" for a value of that key: texts and colours between double quotes.
[[nodiscard]] QString settingValueText(const SettingValue& value);

// One step of the load.
struct LoadedValue {
    SettingKey key = SettingKey::FileName1;
    SettingValue value;
    Failure failure; // none when read; otherwise Invalid with the colour error
                     // "'%s' は整数ではありません" with the file, the section and the key
                     // (kBadValueText)

    [[nodiscard]] bool ok() const { return !failure.failed(); }
    bool operator==(const LoadedValue&) const = default;
};

// The settings load: opened on the file's path, it reads the file whole once (a missing or
// unreadable file reads as empty) and then gives each key's value by the reading rules, falling
// back on the key's default when the section or the key is missing.
class SettingsLoad {
public:
    explicit SettingsLoad(const QString& iniPath);

    // "YFileName" "FileName1": the watched file's full path, empty when nothing is watched.
    [[nodiscard]] QString fileName1() const;
    // Any key, typed by its kind. Only a colour can fail.
    [[nodiscard]] LoadedValue read(SettingKey key) const;
    // Every key after FileName1 in load order, stopping after the first failure (which is then
    // the last element). For tests and tools; the window uses read() step by step.
    [[nodiscard]] QList<LoadedValue> readAllAfterFileName() const;

    // The writer's contest profiles, [contest1]…[contestN] (contestprofiles.h).
    [[nodiscard]] QList<ContestProfile> contestProfiles() const;

    [[nodiscard]] const QString& path() const { return path_; }
    [[nodiscard]] const ProfileFile& file() const { return file_; }

private:
    QString path_;
    ProfileFile file_;
};

// The values the window holds at exit, one per key. A new object holds every key's default;
// the window sets them all (unsetKeys() tells which it has not).
class SettingsValues {
public:
    SettingsValues();

    void set(SettingKey key, const SettingValue& value); // value.kind must match the key's kind
    void setText(SettingKey key, const QString& value);
    void setInteger(SettingKey key, qint32 value);
    void setBoolean(SettingKey key, bool value);
    void setColour(SettingKey key, quint32 value);

    [[nodiscard]] const SettingValue& value(SettingKey key) const;
    [[nodiscard]] QList<SettingKey> unsetKeys() const;

    // The contest profiles to keep, the file's [contestN] sections made to hold exactly them (a
    // file without profiles gets no section); never set: the file's sections stay as they are.
    void setContestProfiles(const QList<ContestProfile>& profiles) { profiles_ = profiles; }
    [[nodiscard]] const std::optional<QList<ContestProfile>>& contestProfiles() const {
        return profiles_;
    }

private:
    std::optional<QList<ContestProfile>> profiles_;
    std::array<SettingValue, kSettingKeyCount> values_;
    std::bitset<kSettingKeyCount> set_;
};

// Writes the keys into the file at `iniPath` in save order and replaces it atomically: the 78
// base keys always, a section of added keys when one of its values is not its default or the
// file already holds one of its keys; then the contest profiles when they were set (a section
// each, none without profiles).
// A file that exists but cannot be read is not overwritten (its lines would be lost): that is a
// failure too. On failure the result holds "<full path> に書き込めません". A text that holds a
// line break (CR or LF) would split its line: the save is refused before the file is touched,
// with kLineBreakInValueText.
// `alsoWrite` writes the sections the key table does not own (the chapters) into the same file
// before it is replaced.
[[nodiscard]] Failure saveSettings(const QString& iniPath, const SettingsValues& values,
                                   const std::function<void(ProfileFile&)>& alsoWrite = {});

} // namespace fumikazo
