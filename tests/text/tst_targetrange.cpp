// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The page range of a contest: sheets of a count, the three states and their texts, the bounds a
// writer may give, and the range written on a command line.

#include "text/targetrange.h"

#include <QTest>

namespace fumikazo {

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
};

void TestTargetRange::sheets_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lines");
    QTest::addColumn<qint64>("sheets");
    QTest::newRow("empty manuscript") << 0 << 0 << qint64(0);
    QTest::newRow("one line") << 0 << 1 << qint64(1);
    QTest::newRow("whole pages only") << 80 << 0 << qint64(80);
    QTest::newRow("partial last page") << 79 << 20 << qint64(80);
    QTest::newRow("one line over 130") << 130 << 1 << qint64(131);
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
    const auto n = [](qint64 v) { return QVariant(v); };

    QTest::newRow("12 sheets missing")
        << 80 << 130 << 68 << 0 << "under" << n(12) << n(62) << "規定まであと12枚";
    QTest::newRow("partial page meets the lowest bound")
        << 80 << 130 << 79 << 20 << "within" << n(0) << n(50) << "規定内（残り50枚）";
    QTest::newRow("exactly at the lowest bound")
        << 80 << 130 << 80 << 0 << "within" << n(0) << n(50) << "規定内（残り50枚）";
    QTest::newRow("one line short of a sheet")
        << 80 << 130 << 79 << 0 << "under" << n(1) << n(51) << "規定まであと1枚";
    QTest::newRow("48 left") << 80 << 130 << 81 << 5 << "within" << n(0) << n(48)
                             << "規定内（残り48枚）";
    QTest::newRow("exactly at the highest bound")
        << 80 << 130 << 130 << 0 << "within" << n(0) << n(0) << "規定内（残り0枚）";
    QTest::newRow("one line over the highest bound")
        << 80 << 130 << 130 << 1 << "over" << n(0) << n(-1) << "規定を1枚超過";
    QTest::newRow("3 over") << 80 << 130 << 132 << 30 << "over" << n(0) << n(-3) << "規定を3枚超過";
    QTest::newRow("no highest bound, under")
        << 80 << 0 << 10 << 3 << "under" << n(69) << none << "規定まであと69枚";
    QTest::newRow("no highest bound, met")
        << 80 << 0 << 500 << 0 << "within" << n(0) << none << "規定内";
    QTest::newRow("no lowest bound, empty file")
        << 0 << 130 << 0 << 0 << "within" << none << n(130) << "規定内（残り130枚）";
    QTest::newRow("no lowest bound, over")
        << 0 << 130 << 140 << 0 << "over" << none << n(-10) << "規定を10枚超過";
    QTest::newRow("single allowed count")
        << 100 << 100 << 99 << 1 << "within" << n(0) << n(0) << "規定内（残り0枚）";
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
    const TargetRange range{min, max};
    const RangePosition p = rangePosition(range, sheetsOf(PageCount{pages, lines}));
    QCOMPARE(rangeStateName(p.state), state);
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
    QTest::newRow("no bounds") << 0 << 0 << true << false;
    QTest::newRow("80 to 130") << 80 << 130 << true << true;
    QTest::newRow("equal bounds") << 100 << 100 << true << true;
    QTest::newRow("lowest only") << 80 << 0 << true << true;
    QTest::newRow("highest only") << 0 << 130 << true << true;
    QTest::newRow("highest at the limit") << 0 << 9999 << true << true;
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
    QTest::newRow("negative number") << "-80-130" << false << 0 << 0;
    QTest::newRow("min above max") << "130-80" << false << 0 << 0;
    QTest::newRow("above the limit") << "80-10000" << false << 0 << 0;
    QTest::newRow("letters") << "a-b" << false << 0 << 0;
    QTest::newRow("spaces") << "80 - 130" << false << 0 << 0;
    QTest::newRow("plus sign") << "+80-130" << false << 0 << 0;
    QTest::newRow("full-width digits") << "８０-１３０" << false << 0 << 0;
}

void TestTargetRange::parseRange() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, min);
    QFETCH(int, max);
    const std::optional<TargetRange> range = parseTargetRange(text);
    QCOMPARE(range.has_value(), accepted);
    if (range)
        QCOMPARE(*range, (TargetRange{min, max}));
}

} // namespace fumikazo

QTEST_GUILESS_MAIN(fumikazo::TestTargetRange)
#include "tst_targetrange.moc"
