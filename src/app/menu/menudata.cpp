// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The popup menu's tables.

#include "app/menu/menudata.h"

#include "version.h"

namespace fumikazo {

namespace {

using Mark = MenuItemData::Mark;

// This builds a leaf item with no children, so isSubmenu() is false. The mark defaults to None,
// which means no check mark at all.
MenuItemData item(const char16_t* name, const char16_t* caption, Mark mark = Mark::None) {
    return {QString::fromUtf16(name), QString::fromUtf16(caption), mark, {}};
}

// isSubmenu() depends only on children being non-empty, so a submenu built with an empty list
// counts as a plain item until children are added.
MenuItemData submenu(const char16_t* name, const char16_t* caption, QList<MenuItemData> children) {
    return {QString::fromUtf16(name), QString::fromUtf16(caption), Mark::None, std::move(children)};
}

// The notation's choices: one radio item per notation, 青空文庫 chosen.
MenuItemData notationMenu() {
    // The submenu starts empty and only becomes a submenu once the loop below appends its items.
    MenuItemData menu = submenu(kNotationMenu, u"記法", {});
    // Items follow the order of kNotations. Each one gets a check mark, but only Aozora starts
    // ticked.
    for (const Notation notation : kNotations)
        menu.children.append({notationItem(notation),
                              notationCaption(notation),
                              notation == Notation::Aozora ? Mark::Ticked : Mark::Unticked,
                              {}});
    // The exclusive flag marks these items as one choice of radio items.
    menu.exclusive = true;
    return menu;
}

} // namespace

// Items are numbered from one: index 0 gives "NContest_1" and index 2 gives "NContest_3".
QString contestItem(qsizetype index) {
    return QString::fromUtf16(kContestMenu) + u'_' + QString::number(index + 1);
}

std::optional<qsizetype> contestItemIndex(const QString& name) {
    const QString prefix = QString::fromUtf16(kContestMenu) + u'_';
    // This also rejects kContestSaveItem and kContestDeleteItem, which lack the underscore after
    // the prefix.
    if (!name.startsWith(prefix))
        return std::nullopt;
    bool ok = false;
    const qsizetype number = name.mid(prefix.size()).toLongLong(&ok);
    // Rebuilding the name rejects spellings that toLongLong accepts but contestItem never
    // produces. For example, "NContest_01" parses as 1, but contestItem(0) gives "NContest_1", so
    // it is refused. "NContest_0" and negative numbers fail the lower bound.
    if (!ok || number < 1 || contestItem(number - 1) != name)
        return std::nullopt;
    return number - 1;
}

// The name is the notation submenu's name plus an underscore and notationName, for example
// "NNotation_kakuyomu".
QString notationItem(Notation notation) {
    return QString::fromUtf16(kNotationMenu) + u'_' + notationName(notation);
}

// The tree is built once, on the first call, as a function-local static, and every later call
// returns the same list. The captions "-" (N11, N10, N18) are separators.
const QList<MenuItemData>& popupMenuTree() {
    static const QList<MenuItemData> tree{
        item(u"N1", u"常に最前面に表示", Mark::Ticked),
        item(u"N12", u"ルビは含まないで原稿用紙換算する(｜青空文庫形式の《ルビ》に対応)",
             Mark::Ticked),
        notationMenu(),
        item(kShow400Item, u"400字詰め換算も表示する", Mark::Unticked),
        item(u"N16", u"読み込み中のファイルを開く(※メインフォームをダブルクリックでも可能)"),
        item(u"NPaper", u"原稿用紙で見る…"),
        item(kChapterBreakItem, u"章ごとに改ページ", Mark::Unticked),
        item(kChapterListItem, u"章の一覧…"),
        item(u"N11", u"-"),
        submenu(u"N22", u"応募規定を調べる",
                {item(u"N23", u"電撃文庫"), item(u"N24", u"富士見"), item(u"MF1", u"MF文庫"),
                 item(u"N25", u"スニーカー"), item(u"N26", u"ファミ通文庫（エンターブレイン）"),
                 item(u"N27", u"GA文庫"), item(u"N28", u"ガガガ文庫"),
                 item(u"N29", u"集英社ダッシュエックス文庫"), item(u"N30", u"講談社ラノベ文庫"),
                 item(u"N31", u"オーバーラップ"), item(u"HJ1", u"HJ文庫"),
                 item(u"KA1", u"KAエスマ文庫（京アニ）"), item(u"N32", u"一迅社")}),
        item(u"N9", u"---↓ワンタッチ換算切り替え(応募規定の変更に注意！)↓---"),
        item(u"N42171", u"42×17換算にする(文庫用フォーマット)"),
        item(u"N20201", u"20×20換算にする(通常400字詰め原稿用紙)"),
        item(u"N42341", u"42×34換算にする(電撃,GA,ガガガ,集英社DX,京アニ,一迅)"),
        item(u"N40341", u"40×34換算にする(MF,講ラ,オーバーラップ)"),
        item(u"N40321", u"40×32換算にする(スニーカー,HJ)"),
        item(u"N40161", u"40×16換算にする(富士見ファンタジア・ラノベ文芸)"),
        item(u"NTarget", u"目標枚数を設定…"),
        submenu(
            kContestMenu, u"応募先",
            {item(kContestSaveItem, u"応募先を保存…"), item(kContestDeleteItem, u"応募先を削除…")}),
        item(u"N10", u"-"),
        item(u"N34", u"何も読み込ませていない状態に戻す（本ソフトの再起動が必要）"),
        submenu(u"N14", u"メインフォームの見た目を変更",
                {item(u"N4", u"フォームのレイアウトを編集"), item(u"N3", u"フォームの色を変更"),
                 item(u"N17", u"フォームを半透明にする", Mark::Unticked)}),
        submenu(u"N8", u"表示しているページ数のフォント変更",
                {item(u"N5", u"総計のページ数・行数表示のフォント変更"),
                 item(u"N7", u"今日のページ数・行数表示のフォント変更"),
                 item(u"N6", u"前回のページ数・行数表示のフォント変更"), item(u"N18", u"-"),
                 item(u"N19", u"全文字数のフォント変更"), item(u"N20", u"総行数のフォント変更")}),
        item(u"N2", u"禁則文字の編集"),
        item(u"N13", u"執筆状況を記録する(log.csv生成)", Mark::Ticked),
        item(kTodayByDayItem, u"今日を日付で区切る", Mark::Unticked),
        item(kHistoryItem, u"執筆の記録…"),
        item(kHistoryOnItem, u"執筆の記録を残す(history.sqlite3)", Mark::Ticked),
        item(u"N15", u"Tips.設定を初期化・もしくは移行するには？"),
        item(u"N21", u"このソフトについて"),
        item(u"N33", u"アップデートを調べる"),
    };
    return tree;
}

// Each item name matches a top-level item of popupMenuTree. For example, N42171 sets 42 characters
// per line, then 17 lines per page.
const QList<FormatPreset>& formatPresets() {
    static const QList<FormatPreset> presets{
        {QStringLiteral("N42171"), 42, 17}, {QStringLiteral("N20201"), 20, 20},
        {QStringLiteral("N42341"), 42, 34}, {QStringLiteral("N40341"), 40, 34},
        {QStringLiteral("N40321"), 40, 32}, {QStringLiteral("N40161"), 40, 16},
    };
    return presets;
}

// The item names match the children of submenu N22, in the same order.
const QList<RuleLookup>& ruleLookups() {
    static const QList<RuleLookup> lookups{
        {QStringLiteral("N23"), QStringLiteral("電撃文庫 応募要項")},
        {QStringLiteral("N24"), QStringLiteral("富士見 応募要項")},
        {QStringLiteral("MF1"), QStringLiteral("MF文庫 応募要項")},
        {QStringLiteral("N25"), QStringLiteral("スニーカー文庫 応募要項")},
        {QStringLiteral("N26"), QStringLiteral("ファミ通文庫 応募要項")},
        {QStringLiteral("N27"), QStringLiteral("GA文庫 応募要項")},
        {QStringLiteral("N28"), QStringLiteral("ガガガ文庫 応募要項")},
        {QStringLiteral("N29"), QStringLiteral("集英社ダッシュエックス文庫 応募要項")},
        {QStringLiteral("N30"), QStringLiteral("講談社ラノベ文庫 応募要項")},
        {QStringLiteral("N31"), QStringLiteral("オーバーラップ 応募要項")},
        {QStringLiteral("HJ1"), QStringLiteral("HJ文庫 応募要項")},
        {QStringLiteral("KA1"), QStringLiteral("京都アニメーション　KAエスマ文庫 応募要項")},
        {QStringLiteral("N32"), QStringLiteral("一迅社 応募要項")},
    };
    return lookups;
}

// toPercentEncoding turns the query into UTF-8 bytes and escapes everything but unreserved
// characters. A space becomes %20, and an "&" becomes %26, so the query cannot open a new key. The
// whole query string is ASCII, which is what makes fromLatin1 and StrictMode accept it as written.
QUrl ruleLookupUrl(const QString& query) {
    // The fixed keys as the search engine documents them; the query is data: every character
    // that means something in a URL is percent-encoded, and the text goes as UTF-8, which ie and
    // oe declare.
    const QByteArray keys =
        "btnI=I%27m+Feeling+Lucky&lr=lang_ja&ie=UTF-8&oe=UTF-8&q=" + QUrl::toPercentEncoding(query);
    // kSearchEngine supplies the scheme and host, and setPath then replaces whatever path it had.
    QUrl url(kSearchEngine);
    url.setPath(QStringLiteral("/search"));
    url.setQuery(QString::fromLatin1(keys), QUrl::StrictMode);
    return url;
}

QString kinsokuChangedMessage(const QString& kinsoku) {
    return kinsoku + QStringLiteral("\r\nに変更しました。");
}

// FUMIKAZO_VERSION has to expand to a string literal, because QStringLiteral accepts only a
// literal.
QString aboutMessage() {
    return QStringLiteral("ソフト名：ふみかぞえ。\r\n開発者：みなと工房\r\n\r\nバージョン情報：") +
           QStringLiteral(FUMIKAZO_VERSION);
}

} // namespace fumikazo
