// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The window's plain rules, without a window: the command line, the error box's text, the
// platform choice, the menu tree as data, the caption style switch, the placement on the screens,
// and the layout editor's geometry (hit test, handles, Tab order, moves and resizes, clamping).

#include "app/layout/layoutgeometry.h"
#include "app/main/captionbar.h"
#include "app/main/commandline.h"
#include "app/main/errorbox.h"
#include "app/main/framelesswindow.h"
#include "app/main/windowplacement.h"
#include "app/menu/menudata.h"
#include "desktop/platformchoice.h"

#include <QRect>

#include <QTest>
#include <algorithm>

using namespace fumikazo;

// QTest::addColumn and QFETCH need each column type registered as a metatype; Qt::Edges is a
// column type in resizedBy_data.
Q_DECLARE_METATYPE(fumikazo::Handle)
Q_DECLARE_METATYPE(Qt::Edges)

namespace {

// One expected menu item, checked field by field in menuTreeAsDesigned, where name also serves as
// the data row's tag.
struct MenuRow {
    const char* name;
    const char* caption;
    // The parent is looked up among top-level entries only, so a parent named here must itself sit
    // at the top level.
    const char* parent; // "" for the top level
    int index;          // position in its menu, separators included
    // menuTreeAsDesigned maps any value other than 0 or 1 to Ticked, so 2 is the only ticked value
    // used here.
    int mark;           // 0 none, 1 unticked, 2 ticked
};

// The menu as designed, item by item.
const MenuRow kMenuRows[] = {
    {"N1", "常に最前面に表示", "", 0, 2},
    {"N12", "ルビは含まないで原稿用紙換算する(｜青空文庫形式の《ルビ》に対応)", "", 1, 2},
    {"NNotation", "記法", "", 2, 0},
    {"NNotation_aozora", "青空文庫", "NNotation", 0, 2},
    {"NNotation_aozora-annotated", "青空文庫（注記を数えない）", "NNotation", 1, 1},
    {"NNotation_kakuyomu", "カクヨム", "NNotation", 2, 1},
    {"NNotation_narou", "小説家になろう", "NNotation", 3, 1},
    {"NNotation_pixiv", "pixiv", "NNotation", 4, 1},
    {"NShow400", "400字詰め換算も表示する", "", 3, 1},
    {"N16", "読み込み中のファイルを開く(※メインフォームをダブルクリックでも可能)", "", 4, 0},
    {"NPaper", "原稿用紙で見る…", "", 5, 0},
    {"NChapterBreak", "章ごとに改ページ", "", 6, 1},
    {"NChapterList", "章の一覧…", "", 7, 0},
    {"N11", "", "", 8, 0},
    {"N22", "応募規定を調べる", "", 9, 0},
    {"N9", "---↓ワンタッチ換算切り替え(応募規定の変更に注意！)↓---", "", 10, 0},
    {"N42171", "42×17換算にする(文庫用フォーマット)", "", 11, 0},
    {"N20201", "20×20換算にする(通常400字詰め原稿用紙)", "", 12, 0},
    {"N42341", "42×34換算にする(電撃,GA,ガガガ,集英社DX,京アニ,一迅)", "", 13, 0},
    {"N40341", "40×34換算にする(MF,講ラ,オーバーラップ)", "", 14, 0},
    {"N40321", "40×32換算にする(スニーカー,HJ)", "", 15, 0},
    {"N40161", "40×16換算にする(富士見ファンタジア・ラノベ文芸)", "", 16, 0},
    {"NTarget", "目標枚数を設定…", "", 17, 0},
    {"NContest", "応募先", "", 18, 0},
    {"NContestSave", "応募先を保存…", "NContest", 0, 0},
    {"NContestDelete", "応募先を削除…", "NContest", 1, 0},
    {"N10", "", "", 19, 0},
    {"N34", "何も読み込ませていない状態に戻す（本ソフトの再起動が必要）", "", 20, 0},
    {"N14", "メインフォームの見た目を変更", "", 21, 0},
    {"N8", "表示しているページ数のフォント変更", "", 22, 0},
    {"N2", "禁則文字の編集", "", 23, 0},
    {"N13", "執筆状況を記録する(log.csv生成)", "", 24, 2},
    {"NTodayByDay", "今日を日付で区切る", "", 25, 1},
    {"NHistory", "執筆の記録…", "", 26, 0},
    {"NHistoryOn", "執筆の記録を残す(history.sqlite3)", "", 27, 2},
    {"N15", "Tips.設定を初期化・もしくは移行するには？", "", 28, 0},
    {"N21", "このソフトについて", "", 29, 0},
    {"N33", "アップデートを調べる", "", 30, 0},
    {"N23", "電撃文庫", "N22", 0, 0},
    {"N24", "富士見", "N22", 1, 0},
    {"MF1", "MF文庫", "N22", 2, 0},
    {"N25", "スニーカー", "N22", 3, 0},
    {"N26", "ファミ通文庫（エンターブレイン）", "N22", 4, 0},
    {"N27", "GA文庫", "N22", 5, 0},
    {"N28", "ガガガ文庫", "N22", 6, 0},
    {"N29", "集英社ダッシュエックス文庫", "N22", 7, 0},
    {"N30", "講談社ラノベ文庫", "N22", 8, 0},
    {"N31", "オーバーラップ", "N22", 9, 0},
    {"HJ1", "HJ文庫", "N22", 10, 0},
    {"KA1", "KAエスマ文庫（京アニ）", "N22", 11, 0},
    {"N32", "一迅社", "N22", 12, 0},
    {"N4", "フォームのレイアウトを編集", "N14", 0, 0},
    {"N3", "フォームの色を変更", "N14", 1, 0},
    {"N17", "フォームを半透明にする", "N14", 2, 1},
    {"N5", "総計のページ数・行数表示のフォント変更", "N8", 0, 0},
    {"N7", "今日のページ数・行数表示のフォント変更", "N8", 1, 0},
    {"N6", "前回のページ数・行数表示のフォント変更", "N8", 2, 0},
    {"N18", "", "N8", 3, 0},
    {"N19", "全文字数のフォント変更", "N8", 4, 0},
    {"N20", "総行数のフォント変更", "N8", 5, 0},
};

} // namespace

// QtTest runs the private slots in declaration order, and each test slot runs once per row that
// its matching _data slot adds.
class TestWindowRules : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void errorBoxText_data();
    void errorBoxText();
    void x11ChosenWhenBothAreAvailable_data();
    void x11ChosenWhenBothAreAvailable();
    void menuTreeAsDesigned_data();
    void menuTreeAsDesigned();
    void captionStyleSwitchRule_data();
    void captionStyleSwitchRule();
    void placementOnTheScreens_data();
    void placementOnTheScreens();
    void placementBesideTheCounter_data();
    void placementBesideTheCounter();
    void hitTest_data();
    void hitTest();
    void handleAt_data();
    void handleAt();
    void tabTarget_data();
    void tabTarget();
    void confineMove_data();
    void confineMove();
    void resizedBy_data();
    void resizedBy();
    void keyResized_data();
    void keyResized();
    void keptInside_data();
    void keptInside();
    void qtOptionsSetApart_data();
    void qtOptionsSetApart();
};

// Rows give the arguments without the program name; relative names are resolved against the
// working directory "/home/ふみ" that commandLine passes in.
void TestWindowRules::commandLine_data() {
    using Action = WindowCommandLine::Action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<WindowCommandLine>("expected");
    // A Run result carries the absolute file names and an empty error text.
    const auto run = [](const QStringList& files) {
        return WindowCommandLine{Action::Run, files, {}};
    };
    // A usage error carries no files, only the message.
    const auto usage = [](const QString& error) {
        return WindowCommandLine{Action::UsageError, {}, error};
    };
    QTest::newRow("nothing") << QStringList{} << run({});
    // A relative name is joined to the working directory.
    QTest::newRow("relative file") << QStringList{"原稿.txt"} << run({"/home/ふみ/原稿.txt"});
    // ".." is folded away, and the space in the name survives untouched.
    QTest::newRow("absolute file, cleaned")
        << QStringList{"/tmp/a/../b c.txt"} << run({"/tmp/b c.txt"});
    // A file URL gives its local path, with its percent-escapes turned back into characters.
    QTest::newRow("file URL") << QStringList{"file:///tmp/%E5%8E%9F.txt"} << run({"/tmp/原.txt"});
    // After "--", a name starting with a dash is still treated as a relative file.
    QTest::newRow("after --, a dash name is a file")
        << QStringList{"--", "-x.txt"} << run({"/home/ふみ/-x.txt"});
    QTest::newRow("help") << QStringList{"--help"} << WindowCommandLine{Action::Help, {}, {}};
    QTest::newRow("short help") << QStringList{"-h"} << WindowCommandLine{Action::Help, {}, {}};
    // --version wins even with a file before it, and the file list comes back empty.
    QTest::newRow("version") << QStringList{"a.txt", "--version"}
                             << WindowCommandLine{Action::Version, {}, {}};
    // The unknown option comes first, yet help still wins, so parsing does not stop at the first
    // bad option.
    QTest::newRow("help wins over an unknown option")
        << QStringList{"--bogus", "--help"} << WindowCommandLine{Action::Help, {}, {}};
    // An unknown option turns the whole line into a usage error even though a file is also given;
    // the message names the option.
    QTest::newRow("unknown option")
        << QStringList{"--bogus", "a.txt"} << usage("unknown option --bogus");
    // A single "-" counts as an option, not as a file name.
    QTest::newRow("lone dash") << QStringList{"-"} << usage("unknown option -");
    // Names keep the order given and are not sorted, so 第10章 stays ahead of 第2章.
    QTest::newRow("chapters, in the order given")
        << QStringList{"第10章.txt", "/tmp/第2章.txt"}
        << run({"/home/ふみ/第10章.txt", "/tmp/第2章.txt"});
    // A trailing slash is dropped; a folder is accepted like any other name.
    QTest::newRow("a folder") << QStringList{"長編/"} << run({"/home/ふみ/長編"});
    QTest::newRow("empty name") << QStringList{""} << usage("an empty FILE name");
}

// Runs the parser on one row with a fixed working directory, so expected paths do not depend on
// where the test runs.
void TestWindowRules::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(WindowCommandLine, expected);
    // The parser expects the program name as its first element, as in argv.
    arguments.prepend(QStringLiteral("fumikazo"));
    QCOMPARE(parseWindowCommandLine(arguments, QStringLiteral("/home/ふみ")), expected);
}

// Each row splits one command line into the part meant for Qt and the part left for the program's
// own parser.
void TestWindowRules::qtOptionsSetApart_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("qt");
    QTest::addColumn<QStringList>("own");
    QTest::newRow("nothing") << QStringList{} << QStringList{} << QStringList{};
    // "-platform" takes the next argument as its value, so "offscreen" goes with it.
    QTest::newRow("a platform and a file")
        << QStringList{"-platform", "offscreen", "a.txt"} << QStringList{"-platform", "offscreen"}
        << QStringList{"a.txt"};
    // Both one-dash and two-dash Qt forms are recognised, a joined "=value" stays one argument,
    // and unknown options such as --bogus stay with the program so commandLine can report them.
    QTest::newRow("two dashes, a joined value, a flag")
        << QStringList{"--style=fusion", "-reverse", "--bogus"}
        << QStringList{"--style=fusion", "-reverse"} << QStringList{"--bogus"};
    // "--" and everything after it stay with the program, even a name that is a Qt option.
    QTest::newRow("after --, a Qt option is a file")
        << QStringList{"--", "-reverse"} << QStringList{} << QStringList{"--", "-reverse"};
    // "-title" swallows the next argument as its value even though it starts with a dash.
    QTest::newRow("a value that looks like an option")
        << QStringList{"-title", "-x", "b.txt"} << QStringList{"-title", "-x"}
        << QStringList{"b.txt"};
    // The program's own options, with their values, never go to Qt.
    QTest::newRow("our options stay ours")
        << QStringList{"--history", "--days", "3", "--help"} << QStringList{}
        << QStringList{"--history", "--days", "3", "--help"};
}

// The program name is prepended to all three lists, because both halves keep it as their first
// element.
void TestWindowRules::qtOptionsSetApart() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, qt);
    QFETCH(QStringList, own);
    arguments.prepend(QStringLiteral("fumikazo"));
    qt.prepend(QStringLiteral("fumikazo"));
    own.prepend(QStringLiteral("fumikazo"));
    const SplitCommandLine split = splitQtOptions(arguments);
    QCOMPARE(split.qt, qt);
    QCOMPARE(split.own, own);
    // qtIndexes holds, for each Qt argument, its position in the original list, so it must have
    // one entry per Qt argument, program name included. For "-platform offscreen a.txt" the Qt
    // part is {fumikazo, -platform, offscreen}, with indexes 0, 1 and 2.
    QCOMPARE(split.qtIndexes.size(), qt.size());
    for (qsizetype i = 0; i < qt.size(); ++i)
        QCOMPARE(arguments.at(split.qtIndexes.at(i)), qt.at(i));
}

// The rows follow one rule: a full stop is added only when the last character's code is above that
// of '.', which is 0x2E. A space (0x20) and a comma (0x2C) are left alone, while a slash (0x2F)
// and Japanese text get the stop.
void TestWindowRules::errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a full stop is added") << "'red' は整数ではありません"
                                          << "'red' は整数ではありません.";
    QTest::newRow("ends in a full stop") << "done."
                                         << "done.";
    QTest::newRow("ends in a space (lower code)") << "ファイル /a は開けません。 理由 "
                                                  << "ファイル /a は開けません。 理由 ";
    QTest::newRow("ends in a comma (lower code)") << "a,"
                                                  << "a,";
    QTest::newRow("ends in a slash (higher code)") << "a/"
                                                   << "a/.";
    // An empty message gets no full stop at all.
    QTest::newRow("empty") << ""
                           << "";
}

void TestWindowRules::errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // The qualification is needed because this slot's own name hides the free function of the same
    // name.
    QCOMPARE(fumikazo::errorBoxText(message), shown);
}

// The columns hold the chosen platform name, the X11 display name and the Wayland display name;
// only when no platform is chosen and both displays are set is X11 picked.
void TestWindowRules::x11ChosenWhenBothAreAvailable_data() {
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<bool>("x11");
    QTest::newRow("both available, nothing chosen")
        << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << true;
    // A platform the user chose explicitly is respected, even with both displays present.
    QTest::newRow("the user chose wayland")
        << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland-0") << false;
    // With only an X11 display, X11 is not forced, and the result is false.
    QTest::newRow("X11 only") << QByteArray() << QByteArray(":0") << QByteArray() << false;
    QTest::newRow("Wayland only") << QByteArray() << QByteArray() << QByteArray("wayland-0")
                                  << false;
}

void TestWindowRules::x11ChosenWhenBothAreAvailable() {
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(bool, x11);
    QCOMPARE(shouldChooseX11(qpa, display, wayland), x11);
}

void TestWindowRules::menuTreeAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("mark");
    // Each item gets its own row tagged by its name, so names in kMenuRows must be unique for the
    // tags to be.
    for (const MenuRow& row : kMenuRows)
        QTest::newRow(row.name) << QString::fromUtf8(row.name) << QString::fromUtf8(row.caption)
                                << QString::fromUtf8(row.parent) << row.index << row.mark;
}

void TestWindowRules::menuTreeAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, parent);
    QFETCH(int, index);
    QFETCH(int, mark);
    // The item in the menu's data: its menu (top level or a submenu) and its place there.
    const QList<MenuItemData>& tree = popupMenuTree();
    // Searches only the top-level entries and gives nullptr when no entry has that name, so an
    // item nested two levels deep cannot be reached this way.
    const auto submenu = [&tree](const QString& item) -> const QList<MenuItemData>* {
        for (const MenuItemData& entry : tree) {
            if (entry.name == item)
                return &entry.children;
        }
        return nullptr;
    };
    // An empty parent means the item lives in the top-level list itself.
    const QList<MenuItemData>* owner = parent.isEmpty() ? &tree : submenu(parent);
    // Fails the row when the named parent is not a top-level entry.
    QVERIFY(owner);
    const auto found = std::find_if(owner->begin(), owner->end(),
                                    [&name](const MenuItemData& e) { return e.name == name; });
    QVERIFY(found != owner->end());
    // The iterator difference gives the item's position in its menu, with separators counted like
    // any other entry.
    QCOMPARE(int(found - owner->begin()), index);
    // An empty caption in the table marks a separator, whose caption is never compared.
    if (caption.isEmpty()) {
        QVERIFY(found->isSeparator());
    } else {
        QVERIFY(!found->isSeparator());
        QCOMPARE(found->caption, caption);
    }
    const MenuItemData::Mark expected = mark == 0   ? MenuItemData::Mark::None
                                        : mark == 1 ? MenuItemData::Mark::Unticked
                                                    : MenuItemData::Mark::Ticked;
    QCOMPARE(found->mark, expected);
    // Menus hold exactly the designed items.
    QCOMPARE(tree.size(), 31);
    QCOMPARE(submenu(QStringLiteral("N22"))->size(), 13);
    QCOMPARE(submenu(QStringLiteral("NNotation"))->size(), 5);
    QCOMPARE(submenu(QStringLiteral("N14"))->size(), 3);
    QCOMPARE(submenu(QStringLiteral("N8"))->size(), 6);
    QCOMPARE(submenu(QStringLiteral("NContest"))->size(), 2); // the profiles come in at run time
}

// Each row gives a window height and a point's vertical offset from the window's top. The caption
// style switches only when the window is taller than the band and the offset lies above the band's
// lower limit, negative offsets included. The rows that use 113 assume the band is shorter than
// that.
void TestWindowRules::captionStyleSwitchRule_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("switches");
    // The window cannot be made this small any more; the rule still holds for any height.
    const int ch = kCaptionSwitchBand;
    QTest::newRow("window exactly as tall as the band") << ch << 8 << false;
    QTest::newRow("window one pixel taller than the band") << ch + 1 << 8 << true;
    QTest::newRow("last pixel inside the band") << 113 << ch - 1 << true;
    QTest::newRow("first pixel below the band") << 113 << ch << false;
    // The offset is compared as a signed value, so a point above the window's top still counts as
    // inside the band.
    QTest::newRow("above the window's top (signed)") << 113 << -5 << true;
}

// Each row runs at two window tops, -40 and 200, so the result must depend only on the offset and
// the height, not on where the window sits.
void TestWindowRules::captionStyleSwitchRule() {
    QFETCH(int, height);
    QFETCH(int, dy);
    QFETCH(bool, switches);
    QCOMPARE(switchesCaptionStyle(-40, height, -40 + dy), switches);
    QCOMPARE(switchesCaptionStyle(200, height, 200 + dy), switches);
}

// Each row gives a stored window rectangle, the screens' rectangles and the expected placement;
// minimum matches the size that placeOnScreens is given.
void TestWindowRules::placementOnTheScreens_data() {
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("placed");
    const QSize minimum(120, 45);
    const QRect one(0, 0, 1280, 800);
    const QList<QRect> two{one, QRect(1280, 0, 1920, 1080)};
    QTest::newRow("inside the screen")
        << QRect(10, 20, 363, 113) << QList<QRect>{one} << QRect(10, 20, 363, 113);
    // A zero height is raised to the minimum height, while the width is kept.
    QTest::newRow("no height") << QRect(10, 20, 363, 0) << QList<QRect>{one}
                               << QRect(10, 20, 363, minimum.height());
    // Negative sizes are replaced by the minimum in both directions, and the position is kept.
    QTest::newRow("negative size") << QRect(10, 20, -5, -3) << QList<QRect>{one}
                                   << QRect(10, 20, minimum.width(), minimum.height());
    // With x -300 and width 363, 63 pixels stay on screen, and the window is left where it is.
    QTest::newRow("caption partly off the left edge, still reachable")
        << QRect(-300, 20, 363, 113) << QList<QRect>{one} << QRect(-300, 20, 363, 113);
    // With x -330, only 33 pixels would show, so the window is pulled back to x 0.
    QTest::newRow("caption off the left edge but a sliver")
        << QRect(-330, 20, 363, 113) << QList<QRect>{one} << QRect(0, 20, 363, 113);
    // A caption above the screen's top moves the window down to y 0.
    QTest::newRow("caption above the screen")
        << QRect(100, -20, 363, 113) << QList<QRect>{one} << QRect(100, 0, 363, 113);
    // A window below the screen is lifted so its bottom meets the screen's: 800 - 113 = 687.
    QTest::newRow("below the screen")
        << QRect(100, 2000, 363, 113) << QList<QRect>{one} << QRect(100, 800 - 113, 363, 113);
    // At x 2500 no screen holds it, so it moves to the right edge of the only screen, 1280 - 363 =
    // 917, and y stays 300.
    QTest::newRow("on a screen no longer attached")
        << QRect(2500, 300, 363, 113) << QList<QRect>{one} << QRect(1280 - 363, 300, 363, 113);
    // The second screen spans x 1280 to 3199, so the stored place is kept.
    QTest::newRow("on the second screen")
        << QRect(2500, 300, 363, 113) << two << QRect(2500, 300, 363, 113);
    // An oversized window is cut to the screen's size and moved to its corner.
    QTest::newRow("larger than the screen")
        << QRect(-50, -50, 3000, 2000) << QList<QRect>{one} << QRect(0, 0, 1280, 800);
    // With no screens, only the size rule applies; even a far-off position is kept.
    QTest::newRow("no screens: size only")
        << QRect(-5000, 20, 363, 0) << QList<QRect>{} << QRect(-5000, 20, 363, minimum.height());
}

void TestWindowRules::placementOnTheScreens() {
    QFETCH(QRect, stored);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, placed);
    // The caption height given is the frame width plus the tool caption height, and the placement
    // is judged by how much of that strip can be reached.
    QCOMPARE(placeOnScreens(stored, QSize(120, 45), kFrameWidth + kToolCaptionHeight, screens),
             placed);
}

void TestWindowRules::placementBesideTheCounter_data() {
    // A window that wants 1,000 × 700 (at least 800 × 400) opening beside the counter (363 ×
    // 113) on a screen's available area.
    QTest::addColumn<QRect>("counter");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("placed");
    QTest::addColumn<bool>("clear"); // the counter covers none of it
    const QRect wide(0, 0, 1920, 1080);
    const QRect small(0, 0, 1024, 768);
    // The window starts just past the counter's right edge at x 363 and gets its full 1000 × 700.
    QTest::newRow("room to the right")
        << QRect(0, 0, 363, 113) << wide << QRect(363, 0, 1000, 700) << true;
    // On a 1024-wide screen the band to the right is only 1024 - 363 = 661 wide, under the 800
    // minimum, so the window goes below at y 113 with height 768 - 113 = 655.
    QTest::newRow("small screen: below, shorter")
        << QRect(0, 0, 363, 113) << small << QRect(0, 113, 1000, 655) << true;
    // There is no room to the right, so the window goes below and ends at the screen's right edge:
    // 1920 - 1000 = 920.
    QTest::newRow("counter at the top right: below it, as near as the screen allows")
        << QRect(1557, 0, 363, 113) << wide << QRect(920, 113, 1000, 700) << true;
    // The counter fills the height, so only the left band of 880 pixels remains; that is at least
    // 800, so the width is cut to 880.
    QTest::newRow("counter at the right of a small screen: to its left, narrowed")
        << QRect(880, 0, 144, 768) << small << QRect(0, 0, 880, 700) << true;
    // Right of the counter there is no room, the left band of 600 is under 800 wide, and below
    // only 55 rows remain. The band above, 600 high, takes the window at the screen's 900 width.
    QTest::newRow("counter at the bottom: above it, narrowed to the screen")
        << QRect(600, 600, 363, 113) << QRect(0, 0, 900, 768) << QRect(0, 0, 900, 600) << true;
    // Right 331, left 330, above 300 and below 355 all fall short of the minimum, so the window
    // goes flush with the screen's right and bottom (24 + 1000 = 1024, 68 + 700 = 768) and
    // overlaps the counter.
    QTest::newRow("no band has room: on the screen all the same")
        << QRect(330, 300, 363, 113) << small << QRect(24, 68, 1000, 700) << false;
    // A counter outside this screen takes up none of it, so the window sits at the screen's top
    // left.
    QTest::newRow("counter on another screen: the screen's corner")
        << QRect(3000, 0, 363, 113) << wide << QRect(0, 0, 1000, 700) << true;
}

void TestWindowRules::placementBesideTheCounter() {
    QFETCH(QRect, counter);
    QFETCH(QRect, screen);
    QFETCH(QRect, placed);
    QFETCH(bool, clear);
    const QRect at = placeBeside(counter, QSize(1000, 700), QSize(800, 400), screen);
    QCOMPARE(at, placed);
    // Whatever band is chosen, the result must lie wholly on the screen's area.
    QVERIFY(screen.contains(at));
    QCOMPARE(!at.intersects(counter), clear);
}

// The rows show the pick order: a label (second field true) beats a spin box wherever they
// overlap, whatever their order in the list. Between two items of the same kind, the later one
// wins. Without a hit, the result is -1.
void TestWindowRules::hitTest_data() {
    QTest::addColumn<QList<LayoutItem>>("items");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("hit");
    const LayoutItem label{QRect(10, 10, 20, 10), true};
    const LayoutItem spin{QRect(0, 0, 35, 22), false};
    QTest::newRow("nothing there") << QList<LayoutItem>{label, spin} << QPoint(100, 100) << -1;
    QTest::newRow("one label") << QList<LayoutItem>{spin, label} << QPoint(10, 10) << 1;
    QTest::newRow("label over a later spin box")
        << QList<LayoutItem>{label, spin} << QPoint(15, 15) << 0;
    QTest::newRow("spin box where no label is")
        << QList<LayoutItem>{label, spin} << QPoint(2, 2) << 1;
    QTest::newRow("later label over earlier")
        << QList<LayoutItem>{label, {QRect(20, 12, 20, 10), true}} << QPoint(25, 15) << 1;
    QTest::newRow("later spin box over earlier")
        << QList<LayoutItem>{spin, {QRect(30, 0, 35, 22), false}} << QPoint(32, 5) << 1;
    // QRect(10, 10, 20, 10) has right() 29, so x 30 is already outside.
    QTest::newRow("right edge is outside") << QList<LayoutItem>{label} << QPoint(30, 15) << -1;
    // (29, 19) is the rectangle's last pixel, right() and bottom() alike.
    QTest::newRow("last pixel is inside") << QList<LayoutItem>{label} << QPoint(29, 19) << 0;
}

void TestWindowRules::hitTest() {
    QFETCH(QList<LayoutItem>, items);
    QFETCH(QPoint, point);
    QFETCH(int, hit);
    // Qualified because the slot's own name hides the free function.
    QCOMPARE(fumikazo::hitTest(items, point), hit);
}

// Handles sit on the four corners and the four edge midpoints. A point up to 2 pixels away from
// one hits it, while 3 pixels misses.
void TestWindowRules::handleAt_data() {
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("handle"); // -1 for none
    const QRect r(10, 20, 21, 21);   // corners (10,20) (30,40), midpoints x 20, y 30
    QTest::newRow("top left") << r << QPoint(10, 20) << int(Handle::TopLeft);
    QTest::newRow("top left, 2 px off") << r << QPoint(8, 22) << int(Handle::TopLeft);
    QTest::newRow("3 px off: none") << r << QPoint(7, 20) << -1;
    QTest::newRow("top") << r << QPoint(20, 20) << int(Handle::Top);
    QTest::newRow("top right") << r << QPoint(30, 20) << int(Handle::TopRight);
    // The right handle is found at x 31, one past right() 30, at the midpoint y 30.
    QTest::newRow("right") << r << QPoint(31, 30) << int(Handle::Right);
    QTest::newRow("bottom right") << r << QPoint(30, 40) << int(Handle::BottomRight);
    // y 42 is 2 pixels below the bottom row 40, still in range.
    QTest::newRow("bottom") << r << QPoint(20, 42) << int(Handle::Bottom);
    QTest::newRow("bottom left") << r << QPoint(10, 40) << int(Handle::BottomLeft);
    QTest::newRow("left") << r << QPoint(9, 30) << int(Handle::Left);
    QTest::newRow("inside, no handle") << r << QPoint(15, 26) << -1;
    // On a 1 × 1 control every handle lies on the same pixel, and bottom right is the one chosen.
    QTest::newRow("1 x 1 control: bottom right wins outside it")
        << QRect(50, 50, 1, 1) << QPoint(51, 51) << int(Handle::BottomRight);
    // (12, 26) lies within 2 pixels of both the left and the right handle of a 4-wide control, yet
    // being inside the control it hits none.
    QTest::newRow("small control: inside it, no handle")
        << QRect(10, 20, 4, 13) << QPoint(12, 26) << -1;
    // x 15 is 2 pixels past right() 13 at the midpoint y 26, so outside the control the right
    // handle is found.
    QTest::newRow("small control: its right handle outside it")
        << QRect(10, 20, 4, 13) << QPoint(15, 26) << int(Handle::Right);
}

void TestWindowRules::handleAt() {
    QFETCH(QRect, bounds);
    QFETCH(QPoint, point);
    QFETCH(int, handle);
    const std::optional<Handle> found = fumikazo::handleAt(bounds, point);
    // A missing handle is turned into -1 so it can be compared with the int column.
    QCOMPARE(found ? int(*found) : -1, handle);
}

// With 14 controls, Tab moves from the earliest selected index to the next one, and Shift+Tab to
// the one before; -1 means nothing is selected.
void TestWindowRules::tabTarget_data() {
    QTest::addColumn<int>("earliest");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<int>("target");
    // With nothing selected, both directions start at the first control.
    QTest::newRow("Tab, nothing selected") << -1 << false << 0;
    QTest::newRow("Shift+Tab, nothing selected") << -1 << true << 0;
    QTest::newRow("Tab after the first") << 0 << false << 1;
    // Index 13 is the last of 14, so Tab wraps to 0.
    QTest::newRow("Tab after the last wraps") << 13 << false << 0;
    QTest::newRow("Shift+Tab before the first wraps") << 0 << true << 13;
    QTest::newRow("Shift+Tab in the middle") << 7 << true << 6;
}

void TestWindowRules::tabTarget() {
    QFETCH(int, earliest);
    QFETCH(bool, backward);
    QFETCH(int, target);
    QCOMPARE(fumikazo::tabTarget(14, earliest, backward), target);
}

void TestWindowRules::confineMove_data() {
    QTest::addColumn<QList<QRect>>("bounds");
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QPoint>("offset");
    // The numbers in the rows come from this 100 × 50 client size, which confineMove receives
    // directly.
    const QSize client(100, 50); // corners may go to x 0..96, y 0..46
    Q_UNUSED(client);
    const QRect a(10, 10, 20, 10);
    const QRect b(60, 30, 20, 10);
    // A move that keeps the control in range passes unchanged.
    QTest::newRow("free") << QList<QRect>{a} << QPoint(5, -3) << QPoint(5, -3);
    // Control a at (10, 10) can go at most 10 pixels left and up.
    QTest::newRow("left and top walls") << QList<QRect>{a} << QPoint(-50, -50) << QPoint(-10, -10);
    // a's top left may reach (96, 46), so the largest offset is (86, 36).
    QTest::newRow("right and bottom keep 4 px")
        << QList<QRect>{a} << QPoint(500, 500) << QPoint(86, 36);
    // Each axis takes the smallest allowance in the group. In x, a allows 86 and b at 60 allows
    // 36; in y, a allows 36 and b at 30 allows 16, giving (36, 16).
    QTest::newRow("the group stops with its first control")
        << QList<QRect>{a, b} << QPoint(50, 50) << QPoint(36, 16);
    // The control at x 120, y -5 is already outside in both axes; a move further out on each is
    // cut to 0.
    QTest::newRow("outside already: not further out, back in freely")
        << QList<QRect>{QRect(120, -5, 10, 10)} << QPoint(5, -5) << QPoint(0, 0);
    // Moves that bring it back in are applied in full on both axes.
    QTest::newRow("outside already: moving back in")
        << QList<QRect>{QRect(120, -5, 10, 10)} << QPoint(-30, 8) << QPoint(-30, 8);
}

void TestWindowRules::confineMove() {
    QFETCH(QList<QRect>, bounds);
    QFETCH(QPoint, wanted);
    QFETCH(QPoint, offset);
    QCOMPARE(fumikazo::confineMove(bounds, wanted, QSize(100, 50)), offset);
}

// Each row moves the chosen edges by an offset inside a 100 × 50 client area. It expects the new
// rectangle, and the offset actually applied once clamped.
void TestWindowRules::resizedBy_data() {
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<Qt::Edges>("edges");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QRect>("resized");
    QTest::addColumn<QPoint>("confined");
    const QRect r(20, 10, 30, 20);
    // Client area 100 x 50.
    QTest::newRow("right wider") << r << Qt::Edges(Qt::RightEdge) << QPoint(5, 9)
                                 << QRect(20, 10, 35, 20) << QPoint(5, 0);
    // The width stops at 1, so the right edge moves only -29.
    QTest::newRow("right to one pixel") << r << Qt::Edges(Qt::RightEdge) << QPoint(-80, 0)
                                        << QRect(20, 10, 1, 20) << QPoint(-29, 0);
    // The right edge at 50 stops at the client's right, 100, for width 80 and an offset of 50.
    QTest::newRow("right stops at the client edge")
        << r << Qt::Edges(Qt::RightEdge) << QPoint(80, 0) << QRect(20, 10, 80, 20) << QPoint(50, 0);
    // The left edge stops one pixel before the right side: x 49, width 1, offset 29.
    QTest::newRow("left cannot pass the right side")
        << r << Qt::Edges(Qt::LeftEdge) << QPoint(80, 0) << QRect(49, 10, 1, 20) << QPoint(29, 0);
    // The left edge stops at x 0, so only -20 is applied.
    QTest::newRow("left stops at the client edge")
        << r << Qt::Edges(Qt::LeftEdge) << QPoint(-80, 0) << QRect(0, 10, 50, 20) << QPoint(-20, 0);
    // The top moves down at most 19, leaving height 1.
    QTest::newRow("top to one pixel")
        << r << Qt::Edges(Qt::TopEdge) << QPoint(0, 40) << QRect(20, 29, 30, 1) << QPoint(0, 19);
    // The bottom at 30 stops at the client's bottom, 50, for an offset of 20.
    QTest::newRow("bottom stops at the client edge")
        << r << Qt::Edges(Qt::BottomEdge) << QPoint(0, 40) << QRect(20, 10, 30, 40)
        << QPoint(0, 20);
    QTest::newRow("top left corner") << r << (Qt::TopEdge | Qt::LeftEdge) << QPoint(-5, -4)
                                     << QRect(15, 6, 35, 24) << QPoint(-5, -4);
    QTest::newRow("bottom left corner") << r << (Qt::BottomEdge | Qt::LeftEdge) << QPoint(3, 2)
                                        << QRect(23, 10, 27, 22) << QPoint(3, 2);
    // The rectangle already reaches 120; growing gives a zero offset, but the overhang is not cut
    // back.
    QTest::newRow("already past the right edge: not cut back")
        << QRect(90, 10, 30, 20) << Qt::Edges(Qt::RightEdge) << QPoint(5, 0)
        << QRect(90, 10, 30, 20) << QPoint(0, 0);
    // Shrinking is still allowed while it overhangs.
    QTest::newRow("already past the right edge: shrinks")
        << QRect(90, 10, 30, 20) << Qt::Edges(Qt::RightEdge) << QPoint(-15, 0)
        << QRect(90, 10, 15, 20) << QPoint(-15, 0);
    // The left edge may go no further than 96, leaving 4 pixels: 90 + 6.
    QTest::newRow("left side keeps 4 px of room")
        << QRect(90, 10, 10, 20) << Qt::Edges(Qt::LeftEdge) << QPoint(8, 0) << QRect(96, 10, 4, 20)
        << QPoint(6, 0);
}

// In every row, resized equals bounds with the confined offset applied to the chosen edges, so the
// two functions are checked against each other.
void TestWindowRules::resizedBy() {
    QFETCH(QRect, bounds);
    QFETCH(Qt::Edges, edges);
    QFETCH(QPoint, offset);
    QFETCH(QRect, resized);
    QFETCH(QPoint, confined);
    const QSize client(100, 50);
    QCOMPARE(fumikazo::resizedBy(bounds, edges, offset, client), resized);
    QCOMPARE(fumikazo::confineResize(bounds, edges, offset, client), confined);
}

// Arrow keys change the width or the height by 1 while the top left stays fixed; the size never
// drops below 1, and any other key leaves the rectangle unchanged.
void TestWindowRules::keyResized_data() {
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<int>("key");
    QTest::addColumn<QRect>("resized");
    const QRect r(5, 6, 10, 8);
    QTest::newRow("narrower") << r << int(Qt::Key_Left) << QRect(5, 6, 9, 8);
    QTest::newRow("wider") << r << int(Qt::Key_Right) << QRect(5, 6, 11, 8);
    QTest::newRow("shorter") << r << int(Qt::Key_Up) << QRect(5, 6, 10, 7);
    QTest::newRow("taller") << r << int(Qt::Key_Down) << QRect(5, 6, 10, 9);
    QTest::newRow("width 1 stays 1") << QRect(5, 6, 1, 8) << int(Qt::Key_Left) << QRect(5, 6, 1, 8);
    QTest::newRow("height 1 stays 1")
        << QRect(5, 6, 10, 1) << int(Qt::Key_Up) << QRect(5, 6, 10, 1);
    QTest::newRow("other key") << r << int(Qt::Key_A) << r;
}

void TestWindowRules::keyResized() {
    QFETCH(QRect, bounds);
    QFETCH(int, key);
    QFETCH(QRect, resized);
    QCOMPARE(fumikazo::keyResized(bounds, key), resized);
}

// The control is moved, not resized, so that its top left falls within x 0 to 96 and y 0 to 46. In
// the second row, the 50-wide control still hangs past the right edge.
void TestWindowRules::keptInside_data() {
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QRect>("kept");
    QTest::newRow("inside") << QRect(10, 10, 50, 20) << QRect(10, 10, 50, 20);
    QTest::newRow("past the right and bottom") << QRect(300, 200, 50, 20) << QRect(96, 46, 50, 20);
    QTest::newRow("above and left") << QRect(-20, -3, 5, 5) << QRect(0, 0, 5, 5);
}

void TestWindowRules::keptInside() {
    QFETCH(QRect, bounds);
    QFETCH(QRect, kept);
    QCOMPARE(fumikazo::keptInside(bounds, QSize(100, 50)), kept);
}

// Only a core application is created, so every rule here is tested without any window or display.
QTEST_GUILESS_MAIN(TestWindowRules)
#include "tst_windowrules.moc"
