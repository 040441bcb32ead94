// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The page range of a contest: sheets of a count, the three states and their texts, the bounds a
// writer may give, and the range written on a command line; the units and their texts, the
// deadline's days and pace.

#include "text/targetrange.h"

#include <QTest>

namespace fumikazo {

// QtTest runs every private slot as a test; a slot with a _data partner runs once per row that
// partner adds and reads the row's columns by name with QFETCH, so each _data slot's column names
// and types must match the QFETCH calls of its pair.
class TestTargetRange : public QObject {
    Q_OBJECT

private slots:
    void sheets_data();
    void sheets();
    void position_data();
    void position();
    void makeRange_data();
    void makeRange();
    void storedRange_data();
    void storedRange();
    void parseRange_data();
    void parseRange();
    void units();
    void amountOfEachUnit();
    void textWithDeadline_data();
    void textWithDeadline();
};

void TestTargetRange::sheets_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lines");
    QTest::addColumn<qint64>("sheets");
    QTest::newRow("empty manuscript") << 0 << 0 << qint64(0);
    QTest::newRow("one line") << 0 << 1 << qint64(1);
    QTest::newRow("whole pages only") << 80 << 0 << qint64(80);
    // The sheet count is the whole pages plus one for any lines left over: 79 pages and 20 lines
    // make 80 sheets, and 130 pages and one line make 131.
    QTest::newRow("partial last page") << 79 << 20 << qint64(80);
    QTest::newRow("one line over 130") << 130 << 1 << qint64(131);
    // The result is a qint64, so the largest int of pages plus one partial page gives 2147483648
    // without overflow.
    QTest::newRow("largest count") << 2147483647 << 1 << qint64(2147483648);
}

void TestTargetRange::sheets() {
    QFETCH(int, pages);
    QFETCH(int, lines);
    QFETCH(qint64, sheets);
    QCOMPARE(sheetsOf(PageCount{pages, lines}), sheets);
}

void TestTargetRange::position_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QVariant>("toMin"); // invalid: no lowest bound
    QTest::addColumn<QVariant>("toMax"); // invalid: no highest bound
    QTest::addColumn<QString>("text");
    const QVariant none;
    // Each distance is wrapped as a qint64 QVariant, so a valid value stays apart from the
    // default-constructed none, which stands for an absent bound rather than a distance of zero.
    const auto n = [](qint64 v) { return QVariant(v); };

    // Under the lowest bound, toMin is the number of sheets missing and toMax the room left below
    // the highest: 68 sheets against 80 to 130 give 12 and 62.
    QTest::newRow("12 sheets missing")
        << 80 << 130 << 68 << 0 << "under" << n(12) << n(62) << "規定まであと12枚";
    QTest::newRow("partial page meets the lowest bound")
        << 80 << 130 << 79 << 20 << "within" << n(0) << n(50) << "規定内（残り50枚）";
    // Once the lowest bound is met, toMin stays at 0 rather than going negative.
    QTest::newRow("exactly at the lowest bound")
        << 80 << 130 << 80 << 0 << "within" << n(0) << n(50) << "規定内（残り50枚）";
    QTest::newRow("one line short of a sheet")
        << 80 << 130 << 79 << 0 << "under" << n(1) << n(51) << "規定まであと1枚";
    // 81 pages and 5 lines round up to 82 sheets, which leaves 130 minus 82, or 48, before the
    // highest bound.
    QTest::newRow("48 left") << 80 << 130 << 81 << 5 << "within" << n(0) << n(48)
                             << "規定内（残り48枚）";
    QTest::newRow("exactly at the highest bound")
        << 80 << 130 << 130 << 0 << "within" << n(0) << n(0) << "規定内（残り0枚）";
    // Past the highest bound toMax turns negative and the text gives its size: one line past 130
    // pages makes 131 sheets, so -1 and one sheet over.
    QTest::newRow("one line over the highest bound")
        << 80 << 130 << 130 << 1 << "over" << n(0) << n(-1) << "規定を1枚超過";
    QTest::newRow("3 over") << 80 << 130 << 132 << 30 << "over" << n(0) << n(-3) << "規定を3枚超過";
    // A highest bound of 0 means none: toMax is left empty and the within text drops the sheets
    // left.
    QTest::newRow("no highest bound, under")
        << 80 << 0 << 10 << 3 << "under" << n(69) << none << "規定まであと69枚";
    QTest::newRow("no highest bound, met")
        << 80 << 0 << 500 << 0 << "within" << n(0) << none << "規定内";
    // A lowest bound of 0 likewise leaves toMin empty, so an empty file is already within.
    QTest::newRow("no lowest bound, empty file")
        << 0 << 130 << 0 << 0 << "within" << none << n(130) << "規定内（残り130枚）";
    QTest::newRow("no lowest bound, over")
        << 0 << 130 << 140 << 0 << "over" << none << n(-10) << "規定を10枚超過";
    QTest::newRow("single allowed count")
        << 100 << 100 << 99 << 1 << "within" << n(0) << n(0) << "規定内（残り0枚）";
    // A lowest bound of 1 with no highest bound still puts an empty file under, one sheet short.
    QTest::newRow("empty file under a lowest bound")
        << 1 << 0 << 0 << 0 << "under" << n(1) << none << "規定まであと1枚";
}

void TestTargetRange::position() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, pages);
    QFETCH(int, lines);
    QFETCH(QString, state);
    QFETCH(QVariant, toMin);
    QFETCH(QVariant, toMax);
    QFETCH(QString, text);
    // Built from two values, the range takes the page unit, which the check on p.unit below relies
    // on.
    const TargetRange range{min, max};
    // rangePosition is given a sheet count already rounded, while rangeText is given the PageCount
    // itself; the rows expect both to round the same way.
    const RangePosition p = rangePosition(range, sheetsOf(PageCount{pages, lines}));
    QCOMPARE(p.unit, RangeUnit::Pages);
    QCOMPARE(rangeStateName(p.state), state);
    // has_value is compared before the value is read, so an unexpected absence fails as a mismatch
    // and an empty optional is never dereferenced.
    QCOMPARE(p.toMin.has_value(), toMin.isValid());
    if (p.toMin)
        QCOMPARE(*p.toMin, toMin.toLongLong());
    QCOMPARE(p.toMax.has_value(), toMax.isValid());
    if (p.toMax)
        QCOMPARE(*p.toMax, toMax.toLongLong());
    QCOMPARE(rangeText(range, PageCount{pages, lines}), text);
}

void TestTargetRange::makeRange_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("set");
    // Zero in either place means no bound, so both at zero is accepted but not set, and a highest
    // of 0 lets any lowest bound stand, as in 80 to 0.
    QTest::newRow("no bounds") << 0 << 0 << true << false;
    QTest::newRow("80 to 130") << 80 << 130 << true << true;
    QTest::newRow("equal bounds") << 100 << 100 << true << true;
    QTest::newRow("lowest only") << 80 << 0 << true << true;
    QTest::newRow("highest only") << 0 << 130 << true << true;
    QTest::newRow("highest at the limit") << 0 << 9999 << true << true;
    // A refused input gives no range at all: a lowest above a nonzero highest, a negative bound,
    // or a bound past 9999.
    QTest::newRow("min above max refused") << 131 << 130 << false << false;
    QTest::newRow("negative lowest refused") << -1 << 130 << false << false;
    QTest::newRow("highest above the limit refused") << 0 << 10000 << false << false;
}

void TestTargetRange::makeRange() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(bool, accepted);
    QFETCH(bool, set);
    const std::optional<TargetRange> range = makeTargetRange(min, max);
    QCOMPARE(range.has_value(), accepted);
    if (range) {
        QCOMPARE(*range, (TargetRange{min, max}));
        QCOMPARE(range->isSet(), set);
    }
}

void TestTargetRange::storedRange_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("expectedMin");
    QTest::addColumn<int>("expectedMax");
    // storedTargetRange never refuses; it repairs instead: negatives become 0, values past the
    // limit come down to 9999, and a highest below the lowest is raised to it, though a highest of
    // 0 keeps meaning no bound.
    QTest::newRow("as stored") << 80 << 130 << 80 << 130;
    QTest::newRow("no range") << 0 << 0 << 0 << 0;
    QTest::newRow("negative bounds are none") << -5 << -1 << 0 << 0;
    QTest::newRow("above the limit") << 20000 << 30000 << 9999 << 9999;
    QTest::newRow("highest below lowest is raised") << 130 << 80 << 130 << 130;
    QTest::newRow("no highest bound stays none") << 130 << 0 << 130 << 0;
}

void TestTargetRange::storedRange() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, expectedMin);
    QFETCH(int, expectedMax);
    QCOMPARE(storedTargetRange(min, max), (TargetRange{expectedMin, expectedMax}));
}

void TestTargetRange::parseRange_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    // Either side of the single dash may be empty for no bound, but not both, and 0 counts as
    // empty, so 0-0 is refused like a lone dash.
    QTest::newRow("both bounds") << "80-130" << true << 80 << 130;
    QTest::newRow("lowest only") << "80-" << true << 80 << 0;
    QTest::newRow("highest only") << "-130" << true << 0 << 130;
    QTest::newRow("equal bounds") << "100-100" << true << 100 << 100;
    QTest::newRow("leading zeros") << "080-0130" << true << 80 << 130;
    QTest::newRow("zero means no bound") << "0-130" << true << 0 << 130;
    QTest::newRow("neither bound") << "-" << false << 0 << 0;
    QTest::newRow("zero bounds") << "0-0" << false << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << 0;
    QTest::newRow("no dash") << "80" << false << 0 << 0;
    QTest::newRow("two dashes") << "80-130-" << false << 0 << 0;
    // Only ASCII digits are read on each side: a leading minus, a plus, spaces or full-width
    // digits refuse the whole text, and the bounds then face the same checks as makeTargetRange.
    QTest::newRow("negative number") << "-80-130" << false << 0 << 0;
    QTest::newRow("min above max") << "130-80" << false << 0 << 0;
    QTest::newRow("above the limit") << "80-10000" << false << 0 << 0;
    QTest::newRow("letters") << "a-b" << false << 0 << 0;
    QTest::newRow("spaces") << "80 - 130" << false << 0 << 0;
    QTest::newRow("plus sign") << "+80-130" << false << 0 << 0;
    QTest::newRow("full-width digits") << "８０-１３０" << false << 0 << 0;
    // Characters go up to 9,999,999.
    QTest::newRow("characters") << "characters:100000-120000" << true << 100000 << 120000;
    QTest::newRow("characters at the limit") << "characters:-9999999" << true << 0 << 9999999;
    QTest::newRow("characters above the limit") << "characters:-10000000" << false << 0 << 0;
    // The limit follows the unit being parsed, so 10000 passes for characters but not for sheets
    // of 400.
    QTest::newRow("sheets400 keep the sheets' limit") << "sheets400:80-10000" << false << 0 << 0;
    QTest::newRow("many leading zeros") << "characters:000000000001-" << true << 1 << 0;
}

void TestTargetRange::parseRange() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, min);
    QFETCH(int, max);
    // "UNIT:" before the range names its unit (pages otherwise).
    RangeUnit unit = RangeUnit::Pages;
    if (const qsizetype colon = text.indexOf(u':'); colon >= 0) {
        // The unit is dereferenced without a check, so every prefix in the rows must be a name
        // that rangeUnitFromName accepts.
        unit = *rangeUnitFromName(QStringView(text).left(colon));
        text = text.mid(colon + 1);
    }
    const std::optional<TargetRange> range = parseTargetRange(text, unit);
    QCOMPARE(range.has_value(), accepted);
    if (range)
        QCOMPARE(*range, (TargetRange{min, max, unit}));
}

void TestTargetRange::units() {
    QStringList names;
    QStringList captions;
    // Names and captions are gathered in the order of kRangeUnits, so the lists below also fix
    // that order, and each name must read back to its own unit.
    for (RangeUnit unit : kRangeUnits) {
        names.append(rangeUnitName(unit));
        captions.append(rangeUnitCaption(unit));
        QCOMPARE(rangeUnitFromName(rangeUnitName(unit)), unit);
    }
    QCOMPARE(names, (QStringList{"pages", "sheets400", "characters"}));
    QCOMPARE(captions, (QStringList{"枚（この書式）", "枚（400字詰め）", "字（空白を除く）"}));
    // Names match exactly: a capitalised name or an empty one gives no unit.
    QCOMPARE(rangeUnitFromName(u"Pages"), std::nullopt);
    QCOMPARE(rangeUnitFromName(u""), std::nullopt);
    QCOMPARE(targetBoundLimit(RangeUnit::Sheets400), 9999);
    QCOMPARE(targetBoundLimit(RangeUnit::Characters), 9999999);
    // A stored range is kept within its own unit's limit.
    QCOMPARE(storedTargetRange(20000, 150000, RangeUnit::Characters),
             (TargetRange{20000, 150000, RangeUnit::Characters}));
    // Clamping uses the unit's own limit: 20000 characters stand, 20000 sheets of 400 come down to
    // 9999, and the highest of 0 stays none.
    QCOMPARE(storedTargetRange(20000, 0, RangeUnit::Sheets400),
             (TargetRange{9999, 0, RangeUnit::Sheets400}));
    QCOMPARE(makeTargetRange(0, 10000, RangeUnit::Characters),
             (TargetRange{0, 10000, RangeUnit::Characters}));
    QCOMPARE(makeTargetRange(0, 10000, RangeUnit::Sheets400), std::nullopt);
}

void TestTargetRange::amountOfEachUnit() {
    // Each unit reads its own figure: pages round the first count, 2 pages and 32 lines, to 3
    // sheets; sheets of 400 round the second, 5 pages to 5; characters take the plain number.
    const RangeCounts counts{PageCount{2, 32}, PageCount{5, 0}, 987};
    QCOMPARE(rangeAmount(RangeUnit::Pages, counts), 3);
    QCOMPARE(rangeAmount(RangeUnit::Sheets400, counts), 5);
    QCOMPARE(rangeAmount(RangeUnit::Characters, counts), 987);
}

void TestTargetRange::textWithDeadline_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QVariant>("deadlineIn"); // days after today; invalid: no deadline
    QTest::addColumn<QString>("text");
    const QVariant none;
    // Days are wrapped so that an invalid QVariant can mean no deadline, which stays distinct from
    // a deadline of today, given as 0.
    const auto in = [](int days) { return QVariant(days); };

    // Each unit's three states, without a deadline.
    QTest::newRow("pages under") << "pages" << 80 << 130 << qint64(68) << none
                                 << "規定まであと12枚";
    QTest::newRow("sheets400 under")
        << "sheets400" << 80 << 130 << qint64(68) << none << "規定まであと12枚（400字詰め）";
    QTest::newRow("sheets400 within")
        << "sheets400" << 80 << 130 << qint64(82) << none << "規定内（残り48枚・400字詰め）";
    QTest::newRow("sheets400 within, no highest bound")
        << "sheets400" << 80 << 0 << qint64(82) << none << "規定内（400字詰め）";
    QTest::newRow("sheets400 over")
        << "sheets400" << 80 << 130 << qint64(133) << none << "規定を3枚超過（400字詰め）";
    // Character amounts are grouped by thousands, 1,200 and 12,000, and below a thousand, as in
    // 999, no separator appears.
    QTest::newRow("characters under")
        << "characters" << 100000 << 120000 << qint64(98800) << none << "規定まであと1,200字";
    QTest::newRow("characters within")
        << "characters" << 100000 << 120000 << qint64(108000) << none << "規定内（残り12,000字）";
    QTest::newRow("characters within, no highest bound")
        << "characters" << 100000 << 0 << qint64(108000) << none << "規定内";
    QTest::newRow("characters over")
        << "characters" << 100000 << 120000 << qint64(121200) << none << "規定を1,200字超過";
    QTest::newRow("characters under a thousand")
        << "characters" << 0 << 999 << qint64(0) << none << "規定内（残り999字）";
    // The deadline: days left with today and the deadline day both included, the pace rounded
    // up to a tenth of a sheet or a whole character.
    QTest::newRow("22 days ahead, under")
        << "pages" << 80 << 130 << qint64(6) << in(22) << "規定まであと74枚・残り23日（1日3.3枚）";
    // 74 sheets over 23 days is 3.22 a day, shown as 3.3 in the row above; 46 over 23 is exactly 2
    // and is still written with one decimal, 2.0.
    QTest::newRow("pace exactly a whole number")
        << "pages" << 80 << 130 << qint64(34) << in(22) << "規定まであと46枚・残り23日（1日2.0枚）";
    // Sheet counts are written without grouping, 1000枚, and 1000 over 3 days, 333.33, rounds up to
    // 333.4 rather than to the nearest tenth.
    QTest::newRow("pace just above a tenth") << "pages" << 1000 << 0 << qint64(0) << in(2)
                                             << "規定まであと1000枚・残り3日（1日333.4枚）";
    QTest::newRow("sheets400 pace") << "sheets400" << 80 << 130 << qint64(6) << in(22)
                                    << "規定まであと74枚（400字詰め）・残り23日（1日3.3枚）";
    // Characters round up to a whole one: 27,150 over 22 days is 1,234.09, written 1,235.
    QTest::newRow("characters pace") << "characters" << 100000 << 0 << qint64(72850) << in(21)
                                     << "規定まであと27,150字・残り22日（1日1,235字）";
    // A pace appears only while under the lowest bound; within or over, the text ends with the
    // days left.
    QTest::newRow("within, no pace")
        << "pages" << 80 << 130 << qint64(82) << in(22) << "規定内（残り48枚）・残り23日";
    QTest::newRow("within, no highest bound")
        << "characters" << 10 << 0 << qint64(82) << in(0) << "規定内・残り1日";
    QTest::newRow("over before the deadline")
        << "pages" << 80 << 130 << qint64(133) << in(5) << "規定を3枚超過・残り6日";
    // A deadline of today still counts as one day, so the whole shortfall becomes the pace, 74.0.
    QTest::newRow("on the deadline day")
        << "pages" << 80 << 130 << qint64(6) << in(0) << "規定まであと74枚・残り1日（1日74.0枚）";
    // Once the deadline has passed, the days left give way to how many days ago it was, and no
    // pace is shown.
    QTest::newRow("the day after")
        << "pages" << 80 << 130 << qint64(6) << in(-1) << "規定まであと74枚・締切を1日過ぎました";
    QTest::newRow("three days after")
        << "pages" << 80 << 130 << qint64(6) << in(-3) << "規定まであと74枚・締切を3日過ぎました";
    QTest::newRow("within after the deadline")
        << "sheets400" << 80 << 130 << qint64(82) << in(-3)
        << "規定内（残り48枚・400字詰め）・締切を3日過ぎました";
}

void TestTargetRange::textWithDeadline() {
    QFETCH(QString, unit);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(qint64, amount);
    QFETCH(QVariant, deadlineIn);
    QFETCH(QString, text);
    const TargetRange range{min, max, *rangeUnitFromName(unit)};
    // Today is fixed and passed in, so each row's deadline is an offset from it and the text never
    // depends on the clock.
    const QDate today(2027, 2, 26);
    const std::optional<QDate> deadline =
        deadlineIn.isValid() ? std::optional(today.addDays(deadlineIn.toInt())) : std::nullopt;
    // The Japanese locale decides the thousands separators in character amounts.
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    QCOMPARE(rangeText(rangePosition(range, amount), deadline, today, locale), text);
}

} // namespace fumikazo

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication with no GUI, and the moc output
// included after it supplies the metadata for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(fumikazo::TestTargetRange)
#include "tst_targetrange.moc"
