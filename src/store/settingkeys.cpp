// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The key table of the settings file and its load and save orders.

#include "store/settingkeys.h"

#include <algorithm>

namespace fumikazo {

namespace {

using K = SettingKey;
using T = SettingTarget;

// One row per key, in save order (the order of SettingKey).
constexpr std::array<SettingKeyInfo, kSettingKeyCount> kKeys{{
    // clang-format off
    {K::FileName1, u"YFileName", u"FileName1", ValueKind::Text, T::WatchedFile, {}, 0, u""},
    {K::Tate, u"rule", u"tate", ValueKind::Integer, T::CharsPerLine, {}, 42, {}},
    {K::Yoko, u"rule", u"yoko", ValueKind::Integer, T::LinesPerPage, {}, 34, {}},
    {K::Kmoji, u"kinsoku", u"kmoji", ValueKind::Text, T::KinsokuSet, {}, 0, u"、」。"},
    {K::FmColor, u"wcolor", u"fmcolor", ValueKind::Colour, T::WindowColour, {}, 0x00D7FBEB, {}},
    {K::FormTop, u"fmTLWH", u"top", ValueKind::Integer, T::WindowTop, {}, 0, {}},
    {K::FormLeft, u"fmTLWH", u"left", ValueKind::Integer, T::WindowLeft, {}, 0, {}},
    {K::FormWidth, u"fmTLWH", u"width", ValueKind::Integer, T::WindowWidth, {}, 363, {}},
    {K::FormHeight, u"fmTLWH", u"height", ValueKind::Integer, T::WindowHeight, {}, 113, {}},
    {K::L1Top, u"compTLWH", u"l1top", ValueKind::Integer, T::ControlTop, u"Label1", 25, {}},
    {K::L1Left, u"compTLWH", u"l1left", ValueKind::Integer, T::ControlLeft, u"Label1", 8, {}},
    {K::L1Width, u"compTLWH", u"l1width", ValueKind::Integer, T::ControlWidth, u"Label1", 156, {}},
    {K::L1Height, u"compTLWH", u"l1height", ValueKind::Integer, T::ControlHeight, u"Label1", 17, {}},
    {K::L1FontSize, u"compTLWH", u"l1fontsize", ValueKind::Integer, T::FontSize, u"Label1", 20, {}},
    {K::L1FontType, u"compTLWH", u"l1fonttype", ValueKind::Text, T::FontType, u"Label1", 0, u"ＭＳ 明朝"},
    {K::L1FontColor, u"compTLWH", u"l1fontcolor", ValueKind::Colour, T::FontColour, u"Label1", 0x00000000, {}},
    {K::L4Top, u"compTLWH", u"l4top", ValueKind::Integer, T::ControlTop, u"Label4", 3, {}},
    {K::L4Left, u"compTLWH", u"l4left", ValueKind::Integer, T::ControlLeft, u"Label4", 176, {}},
    {K::L4Width, u"compTLWH", u"l4width", ValueKind::Integer, T::ControlWidth, u"Label4", 113, {}},
    {K::L4Height, u"compTLWH", u"l4height", ValueKind::Integer, T::ControlHeight, u"Label4", 30, {}},
    {K::L4FontSize, u"compTLWH", u"l4fontsize", ValueKind::Integer, T::FontSize, u"Label4", 8, {}},
    {K::L4FontType, u"compTLWH", u"l4fonttype", ValueKind::Text, T::FontType, u"Label4", 0, u"ＭＳ 明朝"},
    {K::L4FontColor, u"compTLWH", u"l4fontcolor", ValueKind::Colour, T::FontColour, u"Label4", 0x00000000, {}},
    {K::L5Top, u"compTLWH", u"l5top", ValueKind::Integer, T::ControlTop, u"Label5", 14, {}},
    {K::L5Left, u"compTLWH", u"l5left", ValueKind::Integer, T::ControlLeft, u"Label5", 176, {}},
    {K::L5Width, u"compTLWH", u"l5width", ValueKind::Integer, T::ControlWidth, u"Label5", 72, {}},
    {K::L5Height, u"compTLWH", u"l5height", ValueKind::Integer, T::ControlHeight, u"Label5", 11, {}},
    {K::L5FontSize, u"compTLWH", u"l5fontsize", ValueKind::Integer, T::FontSize, u"Label5", 8, {}},
    {K::L5FontType, u"compTLWH", u"l5fonttype", ValueKind::Text, T::FontType, u"Label5", 0, u"ＭＳ 明朝"},
    {K::L5FontColor, u"compTLWH", u"l5fontcolor", ValueKind::Colour, T::FontColour, u"Label5", 0x00000000, {}},
    {K::L2Top, u"compTLWH", u"l2top", ValueKind::Integer, T::ControlTop, u"Label2", 3, {}},
    {K::L2Left, u"compTLWH", u"l2left", ValueKind::Integer, T::ControlLeft, u"Label2", 16, {}},
    {K::L3Top, u"compTLWH", u"l3top", ValueKind::Integer, T::ControlTop, u"Label3", 3, {}},
    {K::L3Left, u"compTLWH", u"l3left", ValueKind::Integer, T::ControlLeft, u"Label3", 91, {}},
    {K::Sp1Top, u"compTLWH", u"sp1top", ValueKind::Integer, T::ControlTop, u"SpinEdit1", 0, {}},
    {K::Sp1Left, u"compTLWH", u"sp1left", ValueKind::Integer, T::ControlLeft, u"SpinEdit1", 34, {}},
    {K::Sp2Top, u"compTLWH", u"sp2top", ValueKind::Integer, T::ControlTop, u"SpinEdit2", 0, {}},
    {K::Sp2Left, u"compTLWH", u"sp2left", ValueKind::Integer, T::ControlLeft, u"SpinEdit2", 109, {}},
    {K::WPage, u"wlog", u"wpage", ValueKind::Integer, T::PreviousPage, {}, 0, {}},
    {K::WMaisu, u"wlog", u"wmaisu", ValueKind::Integer, T::PreviousLines, {}, 0, {}},
    {K::AllLogChk, u"alllog", u"chk", ValueKind::Boolean, T::WriteLog, {}, 1, {}},
    {K::FmOnTop, u"fmontop", u"onoff", ValueKind::Boolean, T::StayOnTop, {}, 1, {}},
    {K::RubyOnOff, u"ruby", u"onoff", ValueKind::Boolean, T::LeaveOutRuby, {}, 1, {}},
    {K::L6Top, u"compTLWH", u"l6top", ValueKind::Integer, T::ControlTop, u"Label6", 3, {}},
    {K::L6Left, u"compTLWH", u"l6left", ValueKind::Integer, T::ControlLeft, u"Label6", 280, {}},
    {K::L6Width, u"compTLWH", u"l6width", ValueKind::Integer, T::ControlWidth, u"Label6", 12, {}},
    {K::L6Height, u"compTLWH", u"l6height", ValueKind::Integer, T::ControlHeight, u"Label6", 13, {}},
    {K::L7Top, u"compTLWH", u"l7top", ValueKind::Integer, T::ControlTop, u"Label7", 3, {}},
    {K::L7Left, u"compTLWH", u"l7left", ValueKind::Integer, T::ControlLeft, u"Label7", 302, {}},
    {K::L7Width, u"compTLWH", u"l7width", ValueKind::Integer, T::ControlWidth, u"Label7", 12, {}},
    {K::L7Height, u"compTLWH", u"l7height", ValueKind::Integer, T::ControlHeight, u"Label7", 13, {}},
    {K::L8Top, u"compTLWH", u"l8top", ValueKind::Integer, T::ControlTop, u"Label8", 3, {}},
    {K::L8Left, u"compTLWH", u"l8left", ValueKind::Integer, T::ControlLeft, u"Label8", 324, {}},
    {K::L8Width, u"compTLWH", u"l8width", ValueKind::Integer, T::ControlWidth, u"Label8", 12, {}},
    {K::L8Height, u"compTLWH", u"l8height", ValueKind::Integer, T::ControlHeight, u"Label8", 13, {}},
    {K::L9Top, u"compTLWH", u"l9top", ValueKind::Integer, T::ControlTop, u"Label9", 3, {}},
    {K::L9Left, u"compTLWH", u"l9left", ValueKind::Integer, T::ControlLeft, u"Label9", 295, {}},
    {K::L9Width, u"compTLWH", u"l9width", ValueKind::Integer, T::ControlWidth, u"Label9", 4, {}},
    {K::L9Height, u"compTLWH", u"l9height", ValueKind::Integer, T::ControlHeight, u"Label9", 13, {}},
    {K::L10Top, u"compTLWH", u"l10top", ValueKind::Integer, T::ControlTop, u"Label10", 3, {}},
    {K::L10Left, u"compTLWH", u"l10left", ValueKind::Integer, T::ControlLeft, u"Label10", 317, {}},
    {K::L10Width, u"compTLWH", u"l10width", ValueKind::Integer, T::ControlWidth, u"Label10", 4, {}},
    {K::L10Height, u"compTLWH", u"l10height", ValueKind::Integer, T::ControlHeight, u"Label10", 13, {}},
    {K::L11Top, u"compTLWH", u"l11top", ValueKind::Integer, T::ControlTop, u"Label11", 29, {}},
    {K::L11Left, u"compTLWH", u"l11left", ValueKind::Integer, T::ControlLeft, u"Label11", 280, {}},
    {K::L11Width, u"compTLWH", u"l11width", ValueKind::Integer, T::ControlWidth, u"Label11", 60, {}},
    {K::L11Height, u"compTLWH", u"l11height", ValueKind::Integer, T::ControlHeight, u"Label11", 11, {}},
    {K::L11FontSize, u"compTLWH", u"l11fontsize", ValueKind::Integer, T::FontSize, u"Label11", 8, {}},
    {K::L11FontType, u"compTLWH", u"l11fonttype", ValueKind::Text, T::FontType, u"Label11", 0, u"ＭＳ 明朝"},
    {K::L11FontColor, u"compTLWH", u"l11fontcolor", ValueKind::Colour, T::FontColour, u"Label11", 0x00000000, {}},
    {K::L12Top, u"compTLWH", u"l12top", ValueKind::Integer, T::ControlTop, u"Label12", 40, {}},
    {K::L12Left, u"compTLWH", u"l12left", ValueKind::Integer, T::ControlLeft, u"Label12", 280, {}},
    {K::L12Width, u"compTLWH", u"l12width", ValueKind::Integer, T::ControlWidth, u"Label12", 54, {}},
    {K::L12Height, u"compTLWH", u"l12height", ValueKind::Integer, T::ControlHeight, u"Label12", 11, {}},
    {K::L12FontSize, u"compTLWH", u"l12fontsize", ValueKind::Integer, T::FontSize, u"Label12", 8, {}},
    {K::L12FontType, u"compTLWH", u"l12fonttype", ValueKind::Text, T::FontType, u"Label12", 0, u"ＭＳ 明朝"},
    {K::L12FontColor, u"compTLWH", u"l12fontcolor", ValueKind::Colour, T::FontColour, u"Label12", 0x00000000, {}},
    {K::AlphaBlend, u"fmTLWH", u"alphablend", ValueKind::Boolean, T::Translucent, {}, 0, {}},
    {K::TargetMin, u"target", u"min", ValueKind::Integer, T::TargetMin, {}, 0, {}},
    {K::TargetMax, u"target", u"max", ValueKind::Integer, T::TargetMax, {}, 0, {}},
    {K::L13Top, u"target", u"l13top", ValueKind::Integer, T::ControlTop, u"Label13", 56, {}},
    {K::L13Left, u"target", u"l13left", ValueKind::Integer, T::ControlLeft, u"Label13", 176, {}},
    {K::L13Width, u"target", u"l13width", ValueKind::Integer, T::ControlWidth, u"Label13", 0, {}},
    {K::L13Height, u"target", u"l13height", ValueKind::Integer, T::ControlHeight, u"Label13", 0, {}},
    {K::TodayByDay, u"today", u"byday", ValueKind::Boolean, T::TodayByDay, {}, 0, {}},
    {K::DayStart, u"today", u"daystart", ValueKind::Integer, T::DayStart, {}, 0, {}},
    {K::HistoryOn, u"history", u"record", ValueKind::Boolean, T::HistoryOn, {}, 1, {}},
    {K::Notation, u"count", u"notation", ValueKind::Word, T::Notation, {}, 0, u"aozora"},
    {K::Show400, u"count", u"show400", ValueKind::Boolean, T::Show400, {}, 0, {}},
    {K::L14Top, u"count", u"l14top", ValueKind::Integer, T::ControlTop, u"Label14", 66, {}},
    {K::L14Left, u"count", u"l14left", ValueKind::Integer, T::ControlLeft, u"Label14", 8, {}},
    {K::L14Width, u"count", u"l14width", ValueKind::Integer, T::ControlWidth, u"Label14", 0, {}},
    {K::L14Height, u"count", u"l14height", ValueKind::Integer, T::ControlHeight, u"Label14", 0, {}},
    {K::TargetUnit, u"target", u"unit", ValueKind::Word, T::TargetUnit, {}, 0, u"pages"},
    {K::TargetDeadline, u"target", u"deadline", ValueKind::Word, T::TargetDeadline, {}, 0, u"", true},
    {K::TargetDaily, u"target", u"daily", ValueKind::Integer, T::TargetDaily, {}, 0, {}, true},
    // clang-format on
}};

// Row i of kKeys must carry the SettingKey whose value is i. settingKeyInfo reads a key's row by
// that number with no search, and kSaveOrder is just the enum counted up. A row that is inserted,
// dropped or moved puts some later id out of step, and the static_assert below then stops the
// build.
constexpr bool rowsFollowEnum() {
    // kSettingKeyCount is the size of kKeys, so i never runs past the table.
    for (int i = 0; i < kSettingKeyCount; ++i) {
        // With the Yoko and Kmoji rows swapped, position 2 would hold Kmoji, whose value is 3, and
        // the check would fail there.
        if (int(kKeys[i].id) != i)
            return false;
    }
    return true;
}
// Evaluated at compile time, so a table out of order never builds at all.
static_assert(rowsFollowEnum(), "the key table must list the keys in SettingKey order");
// AlphaBlend must be the last key counted by kBaseSettingKeyCount, that is the value
// kBaseSettingKeyCount minus one; every key from TargetMin on therefore lies beyond that count.
static_assert(int(SettingKey::AlphaBlend) + 1 == kBaseSettingKeyCount);
// TargetDaily must be the last key, so kSettingKeyCount, the size of every table here, counts
// exactly the keys up to it; a key added after TargetDaily fails this check.
static_assert(int(SettingKey::TargetDaily) + 1 == kSettingKeyCount);

// Start-up applies the font keys of Label11 and Label12 right after those of Label5, the
// positions and sizes of the stopwatch labels, Label11 and Label12 after the three toggles, and
// the range's unit before its bounds and the daily goal (which it limits).
constexpr std::array<SettingKey, kSettingKeyCount> kLoadOrder{{
    // clang-format off
    K::FileName1, K::Tate, K::Yoko, K::Kmoji, K::FmColor,
    K::FormTop, K::FormLeft, K::FormWidth, K::FormHeight,
    K::L1Top, K::L1Left, K::L1Width, K::L1Height, K::L1FontSize, K::L1FontType, K::L1FontColor,
    K::L4Top, K::L4Left, K::L4Width, K::L4Height, K::L4FontSize, K::L4FontType, K::L4FontColor,
    K::L5Top, K::L5Left, K::L5Width, K::L5Height, K::L5FontSize, K::L5FontType, K::L5FontColor,
    K::L11FontSize, K::L11FontType, K::L11FontColor,
    K::L12FontSize, K::L12FontType, K::L12FontColor,
    K::L2Top, K::L2Left, K::L3Top, K::L3Left, K::Sp1Top, K::Sp1Left, K::Sp2Top, K::Sp2Left,
    K::WPage, K::WMaisu,
    K::FmOnTop, K::AllLogChk, K::RubyOnOff,
    K::L6Top, K::L6Left, K::L6Width, K::L6Height,
    K::L7Top, K::L7Left, K::L7Width, K::L7Height,
    K::L8Top, K::L8Left, K::L8Width, K::L8Height,
    K::L9Top, K::L9Left, K::L9Width, K::L9Height,
    K::L10Top, K::L10Left, K::L10Width, K::L10Height,
    K::L11Top, K::L11Left, K::L11Width, K::L11Height,
    K::L12Top, K::L12Left, K::L12Width, K::L12Height,
    K::AlphaBlend,
    K::TargetUnit, K::TargetMin, K::TargetMax, K::TargetDeadline, K::TargetDaily,
    K::L13Top, K::L13Left, K::L13Width, K::L13Height,
    K::TodayByDay, K::DayStart, K::HistoryOn, K::Notation,
    K::Show400, K::L14Top, K::L14Left, K::L14Width, K::L14Height,
    // clang-format on
}};

// Saving walks the keys in enum order, 0 to kSettingKeyCount minus 1, which rowsFollowEnum makes
// the same as the row order of kKeys. FileName1, Tate, Yoko and Kmoji come first, and TargetUnit,
// TargetDeadline and TargetDaily come last, after the Label14 keys. The load order instead reads
// TargetUnit before the bounds.
constexpr std::array<SettingKey, kSettingKeyCount> makeSaveOrder() {
    std::array<SettingKey, kSettingKeyCount> order{};
    // SettingKey(i) is a real enumerator for each i here because the keys run without gaps from 0
    // to kSettingKeyCount minus 1, as rowsFollowEnum shows row by row.
    for (int i = 0; i < kSettingKeyCount; ++i)
        order[i] = SettingKey(i);
    return order;
}
// Built once at compile time; settingsSaveOrder hands out a view of this array, which lives as
// long as the program.
constexpr std::array<SettingKey, kSettingKeyCount> kSaveOrder = makeSaveOrder();

// kLoadOrder has exactly kSettingKeyCount places, so once no key appears twice, every key appears
// exactly once. A list written one entry short would not slip through: the missing place is
// value-initialized to key 0, which rowsFollowEnum makes FileName1, and FileName1 then appears
// twice.
constexpr bool loadOrderHoldsEveryKeyOnce() {
    std::array<bool, kSettingKeyCount> seen{};
    // seen is indexed by the key's number, which is in range because each entry is a listed
    // enumerator below kSettingKeyCount; the first repeat ends the check with false.
    for (SettingKey key : kLoadOrder) {
        if (seen[int(key)])
            return false;
        seen[int(key)] = true;
    }
    // FileName1 must come first, because settingsLoadOrderAfterFileName drops exactly the first
    // entry and takes it to be the file name.
    return kLoadOrder[0] == K::FileName1;
}
// A failure here names no key; together with rowsFollowEnum it means every key has one row and one
// load step.
static_assert(loadOrderHoldsEveryKeyOnce(), "the load order must read every key exactly once");

} // namespace

// Indexes the table by the key's number, with no search and no check, so the key must be one of
// the enumerators. The row found is that key's own because rowsFollowEnum holds. The reference
// points into a table of static storage and stays valid for the whole run.
const SettingKeyInfo& settingKeyInfo(SettingKey key) {
    return kKeys[std::size_t(key)];
}

// The span has the full count as its extent, so a caller can take it whole into a fixed-size span;
// it views the static array and never dangles.
std::span<const SettingKey, kSettingKeyCount> settingsLoadOrder() {
    return kLoadOrder;
}

// subspan(1) leaves kSettingKeyCount minus 1 keys with a dynamic extent.
// loadOrderHoldsEveryKeyOnce guarantees that the key left out is FileName1, so a caller that has
// handled the file name separately reads every other key once, in start-up order.
std::span<const SettingKey> settingsLoadOrderAfterFileName() {
    return std::span<const SettingKey>(kLoadOrder).subspan(1);
}

// Because ProfileFile::write puts a new key at the end of its section, a freshly written file
// lists the [target] keys as min, max, then the four Label13 keys, then unit, deadline and daily,
// even though start-up reads unit first.
std::span<const SettingKey, kSettingKeyCount> settingsSaveOrder() {
    return kSaveOrder;
}

} // namespace fumikazo
