// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// What the writer set survives the window: a pasted line break in the kinsoku editor, a window
// too small for its layout, one bad value at start-up, and the places the controls are created at.

#include "app/main/countercontrols.h"
#include "app/main/counterwindow.h"
#include "boxwatcher.h"
#include "files.h"
#include "store/settingkeys.h"
#include "windowtest.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace fumikazo;
using namespace fumikazo::test;

namespace {

// The "left" and "top" keys of every layout control, as "l3left" and so on.
QStringList placeKeys() {
    QStringList keys;
    // Walks the keys in the order the settings are saved and keeps only those whose target is a
    // control's left or top edge, so sizes, fonts and colours never enter the comparison.
    for (const SettingKey key : settingsSaveOrder()) {
        const SettingKeyInfo& info = settingKeyInfo(key);
        if (info.target == SettingTarget::ControlLeft || info.target == SettingTarget::ControlTop)
            keys.append(info.key.toString());
    }
    return keys;
}

// The file's lines; `except` names keys whose lines are left out.
QStringList iniLines(const QByteArray& ini, const QStringList& except = {}) {
    QStringList lines;
    for (const QString& line : QString::fromUtf8(ini).split(u'\n')) {
        // The key is the text before the first '='. A section header such as [compTLWH] has none,
        // so the whole line is its key and it is kept unless listed. For l12fontcolor="clTeal" the
        // key is l12fontcolor.
        const QString key = line.section(u'=', 0, 0);
        if (!except.contains(key))
            lines.append(line);
    }
    return lines;
}

// Labels whose bounds overlap, as "Label4/Label5".
QStringList overlappingLabels(const CounterWindow& form) {
    QStringList pairs;
    QList<QLabel*> labels;
    for (int i = 1; i <= 12; ++i)
        labels.append(form.findChild<QLabel*>(QStringLiteral("Label%1").arg(i)));
    for (int i = 0; i < labels.size(); ++i) {
        // Starting j past i tests each unordered pair once, 66 pairs for twelve labels, with the
        // lower-numbered label named first. Rectangles that only touch share no pixel and are not
        // reported.
        for (int j = i + 1; j < labels.size(); ++j) {
            if (labels[i]->geometry().intersects(labels[j]->geometry()))
                pairs.append(labels[i]->objectName() + u'/' + labels[j]->objectName());
        }
    }
    return pairs;
}

} // namespace

// Each slot builds CounterWindow on the settings file ini(), lets it run and close, and then reads
// that file back to check what the window wrote.
class TestKeptSettings : public WindowTest {
    Q_OBJECT

private slots:
    void pastedLineBreakNeverReachesTheKinsokuSet_data();
    void pastedLineBreakNeverReachesTheKinsokuSet();
    void smallWindowKeepsTheLayout_data();
    void smallWindowKeepsTheLayout();
    void badValueCostsOnlyItsKey_data();
    void badValueCostsOnlyItsKey();
    void creationPlacesLeaveTheCaptionsClear();
};

void TestKeptSettings::pastedLineBreakNeverReachesTheKinsokuSet_data() {
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("kmoji");
    // Each row pairs the clipboard text with the set expected in the message and in the file. Only
    // the text before the first CR or LF survives, as the lone CR in the third row shows, while a
    // tab counts as ordinary text.
    QTest::newRow("a copied line with its LF") << QStringLiteral("、」。』）\n") << "、」。』）";
    QTest::newRow("a copied line with its CR LF")
        << QStringLiteral("、」。』）\r\n") << "、」。』）";
    QTest::newRow("two lines: the first is kept") << QStringLiteral("、」\r。』") << "、」";
    QTest::newRow("a tab is kept") << QStringLiteral("、\t。") << "、\t。";
}

void TestKeptSettings::pastedLineBreakNeverReachesTheKinsokuSet() {
    QFETCH(QString, copied);
    QFETCH(QString, kmoji);
    {
        // The window lives in its own block so that it is closed and destroyed before the file is
        // read at the end.
        CounterWindow form(ini());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QApplication::clipboard()->setText(copied);
        BoxWatcher boxes;
        bool pasted = false;
        // While choose() runs, a 10 ms timer looks for a visible QInputDialog among the top-level
        // widgets and answers it. The flag checked after choose() shows that the dialog came up
        // and was answered before choose() returned.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QInputDialog*>(w);
                // The flag makes the paste happen once, even when the timer fires again before the
                // dialog has closed.
                if (!dialog || !dialog->isVisible() || pasted)
                    continue;
                pasted = true;
                auto* edit = dialog->findChild<QLineEdit*>();
                // The preset text opens selected: Ctrl+V replaces it, Enter confirms.
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                QTest::keyClick(edit, Qt::Key_Return);
            }
        });
        poll.start();
        choose(form, QStringLiteral("N2"));
        QVERIFY(pasted);
        // The confirmation box may come after choose() returns, so the count is polled until it
        // reaches one.
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, kmoji + QStringLiteral("\nに変更しました。"));
        form.close();
    }
    // After the window is gone, the [kinsoku] kmoji value must hold the same trimmed set between
    // double quotes.
    QCOMPARE(iniValue(readBytes(ini()), QStringLiteral("kinsoku"), QStringLiteral("kmoji")),
             u'"' + kmoji + u'"');
}

void TestKeptSettings::smallWindowKeepsTheLayout_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("shrinkTo"); // outer height the writer drags the window to; 0: none
    QTest::newRow("damaged height=0") << "width=380\nheight=0\n" << 0;
    QTest::newRow("damaged width=0 and height=0") << "width=0\nheight=0\n" << 0;
    QTest::newRow("shrunk to a 65-px strip") << "width=380\nheight=140\n" << 65;
}

void TestKeptSettings::smallWindowKeepsTheLayout() {
    QFETCH(QString, window);
    QFETCH(int, shrinkTo);
    // A writer's own layout, a little wider and taller than the first-run one.
    const QByteArray layout = "l1top=70\nl1left=12\nl4top=4\nl4left=190\nl5top=28\nl5left=190\n"
                              "l11top=44\nl11left=290\nl12top=58\nl12left=290\nl2top=4\nl2left=10\n"
                              "l3top=4\nl3left=96\nsp1top=1\nsp1left=30\nsp2top=1\nsp2left=114\n"
                              "l6top=4\nl6left=290\nl7top=4\nl7left=312\nl8top=4\nl8left=334\n"
                              "l9top=4\nl9left=305\nl10top=4\nl10left=327\n";
    // The file holds a position, this row's size lines and the layout under [compTLWH]. Its left
    // and top values are what every later check compares with.
    writeBytes(ini(), "[fmTLWH]\ntop=20\nleft=20\n" + window.toUtf8() + "[compTLWH]\n" + layout);
    const QByteArray stored = readBytes(ini());
    // Compares every left and top key in the file as it is now with the same key in the file as
    // first written. A place moved only because the window was small shows up as a changed value.
    const auto placesAsStored = [&] {
        const QByteArray now = readBytes(ini());
        for (const QString& key : placeKeys()) {
            QCOMPARE(iniValue(now, QStringLiteral("compTLWH"), key),
                     iniValue(stored, QStringLiteral("compTLWH"), key));
        }
    };
    {
        CounterWindow form(ini());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (shrinkTo > 0)
            form.resize(form.width(), shrinkTo);
        // Label12's top edge must still lie above the window's bottom, even in the damaged or
        // shrunk window.
        QVERIFY(form.findChild<QLabel*>(QStringLiteral("Label12"))->y() < form.height());
        form.close();
    }
    placesAsStored();
    {
        // The next start in the small window, then enlarged: the layout comes back.
        CounterWindow form(ini());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // 400 by 160 leaves room for every stored place, so Label12 and SpinEdit2 must come back
        // to (290, 58) and (114, 1), their stored left and top values. QTRY lets the positions
        // settle after the resize.
        form.resize(400, 160);
        QTRY_COMPARE(form.findChild<QLabel*>(QStringLiteral("Label12"))->pos(), QPoint(290, 58));
        QCOMPARE(form.findChild<QSpinBox*>(QStringLiteral("SpinEdit2"))->pos(), QPoint(114, 1));
        // The restored places must leave no two labels overlapping. On failure the message lists
        // the overlapping pairs.
        const QStringList overlapping = overlappingLabels(form);
        QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(u' ')));
        form.close();
    }
    placesAsStored();
}

void TestKeptSettings::badValueCostsOnlyItsKey_data() {
    QTest::addColumn<QString>("badKey"); // the key made bad, or empty: the watched file
    QTest::addColumn<QString>("badValue");
    QTest::addColumn<QString>("message");
    // %1 stands for the path that the window shows. For a bad key it is the settings file's
    // absolute native path, and for the oversized row it is the manuscript path.
    QTest::newRow("window colour that is not a number")
        << "fmcolor"
        << "abc" << QStringLiteral("'abc' は整数ではありません（%1 の [wcolor] fmcolor）.");
    QTest::newRow("font colour of the last label")
        << "l12fontcolor"
        << "\"red\""
        << QStringLiteral("'red' は整数ではありません（%1 の [compTLWH] l12fontcolor）.");
    QTest::newRow("watched file over 64 MiB") << ""
                                              << "" << QStringLiteral("ファイル %1 は開けません。");
}

void TestKeptSettings::badValueCostsOnlyItsKey() {
    QFETCH(QString, badKey);
    QFETCH(QString, badValue);
    QFETCH(QString, message);
    // A one-line manuscript, so a run that counts it shows a fixed count on Label1 that run(true)
    // can wait for.
    writeBytes(file("原稿.txt"), QStringLiteral("吾輩は猫である。\n").toUtf8());
    // A writer's settings, nothing at its default.
    writeBytes(ini(), ("[YFileName]\nFileName1=\"" + file("原稿.txt") +
                       "\"\n[rule]\ntate=40\nyoko=30\n[kinsoku]\nkmoji=\"、」。』\"\n"
                       "[wcolor]\nfmcolor=\"$00E0F0FF\"\n"
                       "[fmTLWH]\ntop=30\nleft=40\nwidth=400\nheight=150\nalphablend=1\n"
                       "[compTLWH]\nl1top=40\nl1left=12\nl1fontsize=18\nl1fontcolor=\"clNavy\"\n"
                       "l4left=190\nl4fontcolor=\"clMaroon\"\nl5left=190\nl5top=18\n"
                       "l11top=44\nl11fontcolor=\"clGreen\"\nl12top=58\nl12fontsize=9\n"
                       "l12fontcolor=\"clTeal\"\nl2left=10\nl3left=96\nsp2left=114\nl6left=290\n"
                       "[wlog]\nwpage=0\nwmaisu=1\n[alllog]\nchk=0\n[fmontop]\nonoff=0\n"
                       "[ruby]\nonoff=0\n")
                          .toUtf8());
    // Opens the window on the settings and, when counted is true, waits for Label1 to show the
    // count of the one-line file. Then it closes the window, and the test reads the settings back
    // afterwards.
    const auto run = [&](bool counted) {
        CounterWindow form(ini());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (counted)
            QTRY_COMPARE(form.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                         QStringLiteral("0枚 1行"));
        form.close();
    };
    // A first good run rewrites the file the way the window writes it. That text becomes the
    // reference, so the final comparison sees only what the bad value changed.
    run(true);
    QByteArray before = readBytes(ini());
    // These keys' lines are left out of the final comparison. The bad key itself is expected to
    // differ.
    QStringList unchanged = {badKey};
    if (badKey.isEmpty()) {
        // Sparse: it costs no disk.
        QFile big(file("原稿.txt"));
        QVERIFY(big.resize(qint64(65) * 1024 * 1024));
        message = message.arg(file("原稿.txt"));
        // Labels size themselves to what they show, and without a count they show other texts.
        for (const char* label : {"l1", "l4", "l5", "l11", "l12"})
            unchanged << QString::fromLatin1(label) + QStringLiteral("width")
                      << QString::fromLatin1(label) + QStringLiteral("height");
    } else {
        const QString section =
            badKey == u"fmcolor" ? QStringLiteral("wcolor") : QStringLiteral("compTLWH");
        // The good value is read from the rewritten file, so the replace below matches the exact
        // text the window wrote, turning for example l12fontcolor=<good> into l12fontcolor="red".
        const QString good = iniValue(before, section, badKey);
        message = message.arg(QDir::toNativeSeparators(QFileInfo(ini()).absoluteFilePath()));
        before.replace((badKey + u'=' + good).toUtf8(), (badKey + u'=' + badValue).toUtf8());
        writeBytes(ini(), before);
    }
    {
        BoxWatcher boxes;
        // The oversized file cannot be opened, so Label1 never shows the count and that run is not
        // waited on.
        run(!badKey.isEmpty());
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes[0].text.startsWith(message), qPrintable(boxes.boxes[0].text));
    }
    // Apart from the excluded keys, every line must match the reference. A bad value costs only
    // its own key, and the oversized file costs only the label sizes.
    QCOMPARE(iniLines(readBytes(ini()), unchanged), iniLines(before, unchanged));
}

void TestKeptSettings::creationPlacesLeaveTheCaptionsClear() {
    // The controls as created, before any setting: the wide spin boxes keep clear of 縦, 横 and
    // the previous count, at the places of the first-run layout.
    QWidget client;
    CounterControls controls;
    // The controls are made on a bare QWidget with no settings applied, so their places and sizes
    // are the ones they are created with.
    controls.setupControls(&client, &client);
    const QRect spin1 = controls.charsPerLineBox->geometry();
    const QRect spin2 = controls.linesPerPageBox->geometry();
    // The text is set and the label resized before its bounds are compared, because adjustSize
    // makes the label's size follow its text.
    controls.previousRunLabel->setText(
        QStringLiteral("前回：10枚 20行")); // its widest kind of text
    controls.previousRunLabel->adjustSize();
    QVERIFY(!controls.charsPerLineCaption->geometry().intersects(spin1));
    QVERIFY(controls.linesPerPageCaption->x() >=
            spin1.right()); // 横 starts where the first box ends
    QVERIFY(!controls.linesPerPageCaption->geometry().intersects(spin2));
    QVERIFY(!controls.previousRunLabel->geometry().intersects(spin2));
    // Builds a point from the default numbers of a left key and a top key, which is a control's
    // place in the first-run layout.
    const auto place = [](SettingKey left, SettingKey top) {
        return QPoint(int(settingKeyInfo(left).defaultNumber),
                      int(settingKeyInfo(top).defaultNumber));
    };
    QCOMPARE(controls.linesPerPageCaption->pos(), place(SettingKey::L3Left, SettingKey::L3Top));
    QCOMPARE(spin2.topLeft(), place(SettingKey::Sp2Left, SettingKey::Sp2Top));
    QCOMPARE(controls.previousRunLabel->pos(), place(SettingKey::L4Left, SettingKey::L4Top));
}

QTEST_MAIN(TestKeptSettings)
#include "tst_keptsettings.moc"
