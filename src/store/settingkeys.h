// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The keys of the settings file: the 78 base keys in their ten sections, then the keys of the
// program's later features in sections of their own. Each key's section, name, value kind,
// default and what it sets in the window, and the two orders in which they are loaded at start-up
// and saved at exit. This table is the one place that knows them.

#include <QString>

#include <array>
#include <span>

namespace fumikazo {

enum class ValueKind {
    Text,    // written between double quotes, nothing escaped
    Integer, // decimal; read with the integer syntax, the default on anything else
    Boolean, // "1" / "0"; read as an integer, non-zero is true
    Colour,  // a text holding a colour name or "$" and eight hexadecimal digits
    Word,    // a name written as it is, without quotes ("kakuyomu")
};

// Every key, in save order (the order of a new file).
enum class SettingKey {
    // clang-format off
    FileName1,  // [YFileName] FileName1
    Tate,       // [rule] tate
    Yoko,       // [rule] yoko
    Kmoji,      // [kinsoku] kmoji
    FmColor,    // [wcolor] fmcolor
    FormTop,    // [fmTLWH] top
    FormLeft,   // [fmTLWH] left
    FormWidth,  // [fmTLWH] width
    FormHeight, // [fmTLWH] height
    // [compTLWH]
    L1Top, L1Left, L1Width, L1Height, L1FontSize, L1FontType, L1FontColor,
    L4Top, L4Left, L4Width, L4Height, L4FontSize, L4FontType, L4FontColor,
    L5Top, L5Left, L5Width, L5Height, L5FontSize, L5FontType, L5FontColor,
    L2Top, L2Left, L3Top, L3Left, Sp1Top, Sp1Left, Sp2Top, Sp2Left,
    WPage,      // [wlog] wpage
    WMaisu,     // [wlog] wmaisu
    AllLogChk,  // [alllog] chk: check mark of N13
    FmOnTop,    // [fmontop] onoff: check mark of N1
    RubyOnOff,  // [ruby] onoff: check mark of N12
    // [compTLWH]
    L6Top, L6Left, L6Width, L6Height,
    L7Top, L7Left, L7Width, L7Height,
    L8Top, L8Left, L8Width, L8Height,
    L9Top, L9Left, L9Width, L9Height,
    L10Top, L10Left, L10Width, L10Height,
    L11Top, L11Left, L11Width, L11Height, L11FontSize, L11FontType, L11FontColor,
    L12Top, L12Left, L12Width, L12Height, L12FontSize, L12FontType, L12FontColor,
    AlphaBlend, // [fmTLWH] alphablend: check mark of N17
    // Added keys
    TargetMin,  // [target] min: lowest sheet count of the page range, 0 for none
    TargetMax,  // [target] max: highest sheet count of the page range, 0 for none
    L13Top, L13Left, L13Width, L13Height, // [target] the page-range label's place and size
    TodayByDay, // [today] byday: today counted by the day (its menu item's check mark)
    DayStart,   // [today] daystart: the hour a day starts, 0 to 23
    HistoryOn,  // [history] record: the writing history is kept (its menu item's check mark)
    Notation,   // [count] notation: the notation the manuscript is written in (aozora, …)
    Show400,    // [count] show400: the count on 400字詰め paper is shown (its menu item's mark)
    L14Top, L14Left, L14Width, L14Height, // [count] the 400字詰め label's place and size
    TargetUnit, // [target] unit: what the range counts (pages, sheets400, characters)
    TargetDeadline, // [target] deadline: the range's last day (YYYY-MM-DD), no key for none
    TargetDaily,    // [target] daily: the daily goal in the range's unit, no key for none
    // clang-format on
};

// The base keys, which every saved file holds, are the first 78. The added keys after them are
// saved only once they matter: a section of added keys is written when one of its values differs
// from its default or the file already holds one of its keys, so a file of a writer who never
// uses a feature stays as it was.
inline constexpr int kBaseSettingKeyCount = 78;
inline constexpr int kSettingKeyCount = 96;

[[nodiscard]] constexpr bool isAddedSettingKey(SettingKey key) {
    return int(key) >= kBaseSettingKeyCount;
}

// The added keys that are saved together: those of one section, but the 400字詰め switch and
// its label's place, which share [count] with the notation and are saved apart from it, and the
// range's unit, its deadline and the daily goal, each saved apart from the range's bounds. Two
// keys of the same group give the same value.
[[nodiscard]] constexpr int addedSettingKeyGroup(SettingKey key) {
    if (int(key) >= int(SettingKey::Show400) && int(key) <= int(SettingKey::L14Height))
        return int(SettingKey::Show400);
    if (key == SettingKey::TargetUnit || key == SettingKey::TargetDeadline ||
        key == SettingKey::TargetDaily)
        return int(key);
    return -1; // grouped by section
}

// What a key's value sets at start-up and is taken from at exit.
enum class SettingTarget {
    WatchedFile,    // the watched file's full path
    CharsPerLine,   // characters per line of the format
    LinesPerPage,   // lines per page of the format
    KinsokuSet,     // the kinsoku set
    WindowColour,   // the main window's background colour
    WindowTop,      // window top edge, screen pixels
    WindowLeft,     // window left edge
    WindowWidth,    // window outer width
    WindowHeight,   // window outer height
    PreviousPage,   // the previous run's pages: the last count's at exit
    PreviousLines,  // the previous run's lines past the last full page
    StayOnTop,      // the window stays on top
    WriteLog,       // write the log
    LeaveOutRuby,   // leave ruby out of the count
    Translucent,    // the window is translucent
    ControlTop,     // `control`'s top in the client area, pixels
    ControlLeft,    // `control`'s left
    ControlWidth,   // `control`'s width
    ControlHeight,  // `control`'s height
    FontSize,       // `control`'s font size in points
    FontType,       // `control`'s font face name
    FontColour,     // `control`'s font colour
    TargetMin,      // lowest sheet count of the page range
    TargetMax,      // highest sheet count of the page range
    TodayByDay,     // today's figure counts from the day's start
    DayStart,       // the hour at which a day starts
    HistoryOn,      // the writing history is kept
    Notation,       // the notation of the count, by its name
    Show400,        // the count on 400字詰め paper is shown beside the format's
    TargetUnit,     // what the page range counts, by its name
    TargetDeadline, // the page range's last day
    TargetDaily,    // the daily goal, in the page range's unit
};

struct SettingKeyInfo {
    SettingKey id;
    QStringView section; // "compTLWH"
    QStringView key;     // "l1fontcolor"
    ValueKind kind;
    SettingTarget target;
    QStringView control;     // the control's objectName for layout keys ("Label1"), else empty
    qint64 defaultNumber;    // Integer, Boolean (0/1) and Colour (the 32-bit value) defaults
    QStringView defaultText; // Text default
    // The key is left out of the file (taken out of it) while it holds its default.
    bool absentWhenDefault = false;

    bool operator==(const SettingKeyInfo&) const = default;
};

// The key's row of the table.
[[nodiscard]] const SettingKeyInfo& settingKeyInfo(SettingKey key);

// All keys in load order: "FileName1" first, then the rest in the order in which the window
// applies them (the font keys of Label11 and Label12 early, their positions late), the added
// keys last.
[[nodiscard]] std::span<const SettingKey, kSettingKeyCount> settingsLoadOrder();
// The keys that follow "FileName1" in load order (the window reads the watched file between).
[[nodiscard]] std::span<const SettingKey> settingsLoadOrderAfterFileName();
// All keys in save order.
[[nodiscard]] std::span<const SettingKey, kSettingKeyCount> settingsSaveOrder();

} // namespace fumikazo
