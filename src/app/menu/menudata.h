// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The popup menu as data: every item with its name, caption and check mark, in display order,
// the three submenus; the six page-format presets; the thirteen contest-rule look-ups and the
// address each opens; the texts of the kinsoku editor and of the informational commands. No
// widgets here: the popup menu and the commands are built from these tables.

#include "text/notation.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace fumikazo {

struct MenuItemData {
    enum class Mark { None, Unticked, Ticked }; // None: the item has no check mark at all
    QString name;                               // the item's name, its objectName
    QString caption;                            // "-" makes the item a separator line
    Mark mark = Mark::None;                     // the check mark at creation
    QList<MenuItemData> children;               // a submenu's items, in order
    bool exclusive = false; // a submenu whose checked items are one choice (radio items)

    [[nodiscard]] bool isSeparator() const { return caption == u"-"; }
    [[nodiscard]] bool isSubmenu() const { return !children.isEmpty(); }
};

// The items of the writing history, after N13: today counted by the day, the history window,
// and the switch that keeps the history.
inline constexpr char16_t kTodayByDayItem[] = u"NTodayByDay";
inline constexpr char16_t kHistoryItem[] = u"NHistory";
inline constexpr char16_t kHistoryOnItem[] = u"NHistoryOn";

// The submenu of the notation, after N12, and its radio items, one per notation.
inline constexpr char16_t kNotationMenu[] = u"NNotation";
[[nodiscard]] QString notationItem(Notation notation); // "NNotation_kakuyomu"

// The submenu of the writer's contest profiles (応募先), after NTarget: one item per profile
// ("NContest_1" …, added by the window), then the two commands that save and delete them.
inline constexpr char16_t kContestMenu[] = u"NContest";
inline constexpr char16_t kContestSaveItem[] = u"NContestSave";
inline constexpr char16_t kContestDeleteItem[] = u"NContestDelete";
[[nodiscard]] QString contestItem(qsizetype index); // 0: "NContest_1"
// The index of a profile's item name; none for any other name.
[[nodiscard]] std::optional<qsizetype> contestItemIndex(const QString& name);

// The switch that shows the count on 400字詰め paper beside the format's, after the notation.
inline constexpr char16_t kShow400Item[] = u"NShow400";

// The items of a manuscript in chapters, after NPaper: each chapter on a new sheet, and the
// list of the chapters.
inline constexpr char16_t kChapterBreakItem[] = u"NChapterBreak";
inline constexpr char16_t kChapterListItem[] = u"NChapterList";

// The whole popup menu, top level first, in display order.
[[nodiscard]] const QList<MenuItemData>& popupMenuTree();

struct FormatPreset {
    QString item;     // the menu item that chooses it
    int charsPerLine; // SpinEdit1, set first
    int linesPerPage; // SpinEdit2, set second
    bool operator==(const FormatPreset&) const = default;
};
[[nodiscard]] const QList<FormatPreset>& formatPresets();

struct RuleLookup {
    QString item;  // the menu item of submenu N22
    QString query; // the search text
    bool operator==(const RuleLookup&) const = default;
};
[[nodiscard]] const QList<RuleLookup>& ruleLookups();

// The search engine of the look-ups: one that honours btnI (straight to the first hit).
inline const QString kSearchEngine = QStringLiteral("https://www.google.com");
// The program's home page, opened by N33.
inline const QString kHomePage = QStringLiteral("https://fumikazo.github.io/");

// The first-hit search for `query`: path /search, the keys btnI, lr, ie, oe and q in this order,
// the query percent-encoded as UTF-8.
[[nodiscard]] QUrl ruleLookupUrl(const QString& query);

inline const QString kKinsokuEditorTitle = QStringLiteral("禁則処理を行う文字列を編集");
inline const QString kKinsokuEditorPrompt = QStringLiteral("禁則文字");
inline constexpr int kKinsokuMaxLength = 255;
// The message after a new kinsoku set: the set, then "に変更しました。", joined by CR LF.
[[nodiscard]] QString kinsokuChangedMessage(const QString& kinsoku);

// N21's four lines joined by CR LF.
[[nodiscard]] QString aboutMessage();

} // namespace fumikazo
