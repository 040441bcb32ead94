// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The settings load and save over the 78 keys: defaults, orders, kinds, golden files, bad input
// and failed saves.

#include "store/settings.h"
#include "tst_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

// Registers the list type with Qt's meta-type system, which QTest::addColumn and QFETCH need for
// the contest profile column.
Q_DECLARE_METATYPE(QList<fumikazo::ContestProfile>)

namespace fumikazo {

namespace {

// Joins section and key as spelled in the key table, for example "rule/tate", so orders can be
// compared as text and failures can name a key.
QString keyName(SettingKey key) {
    const SettingKeyInfo& info = settingKeyInfo(key);
    return info.section.toString() + QLatin1Char('/') + info.key.toString();
}

// The values a window would hand back after applying everything the load gave it.
SettingsValues valuesFromLoad(const SettingsLoad& load) {
    // Reads every key in load order, so a missing key brings its default and an empty value its
    // empty text, as a window would hand them over.
    SettingsValues values;
    for (SettingKey key : settingsLoadOrder())
        values.set(key, load.read(key).value);
    return values;
}

// A file holding `text` in a fresh folder; returns its path.
QString settingsFileWith(const QTemporaryDir& dir, const QByteArray& text) {
    // The name is fixed, so each temporary folder holds one settings file, which later writes
    // replace.
    const QString path = dir.filePath(QStringLiteral("fmkz.ini"));
    writeBytes(path, text);
    return path;
}

} // namespace

// Checks the table entry by entry. Each id equals its index, names are unique ignoring case, and
// the per-section counts add up. Each layout key is named after its control plus one of seven
// endings that fix its target and kind.
void TestStore::keyTable() {
    QSet<QString> names;
    QMap<QString, int> perSection;
    for (int i = 0; i < kSettingKeyCount; ++i) {
        const SettingKeyInfo& info = settingKeyInfo(SettingKey(i));
        QCOMPARE(int(info.id), i);
        // Names are compared in lower case because reading ignores case, so two keys differing
        // only in case would read the same line.
        const QString name = keyName(info.id).toLower();
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
        ++perSection[info.section.toString()];

        // A layout key names its control and says which of its properties it holds.
        if (info.section == u"compTLWH" || !info.control.isEmpty()) {
            const QString key = info.key.toString();
            // Forward check: "sp" becomes "SpinEdit" and a leading "l" becomes "Label", so sp2left
            // gives "SpinEdit2left", which must start with the key's control name.
            QString control = key;
            control.replace(QLatin1String("sp"), QLatin1String("SpinEdit"));
            if (control.startsWith(QLatin1Char('l')))
                control.replace(0, 1, QLatin1String("Label"));
            QVERIFY2(control.startsWith(info.control.toString()), qPrintable(key));
            const struct {
                const char* ending;
                SettingTarget target;
                ValueKind kind;
            } endings[] = {
                {"top", SettingTarget::ControlTop, ValueKind::Integer},
                {"left", SettingTarget::ControlLeft, ValueKind::Integer},
                {"width", SettingTarget::ControlWidth, ValueKind::Integer},
                {"height", SettingTarget::ControlHeight, ValueKind::Integer},
                {"fontsize", SettingTarget::FontSize, ValueKind::Integer},
                {"fonttype", SettingTarget::FontType, ValueKind::Text},
                {"fontcolor", SettingTarget::FontColour, ValueKind::Colour},
            };
            bool matched = false;
            for (const auto& e : endings) {
                // Backward check: the control name in lower case, with "label" shortened to "l"
                // and "spinedit" to "sp", plus an ending must give the key exactly; a control
                // Label4 with the ending fontcolor gives l4fontcolor.
                if (key == info.control.toString()
                                   .toLower()
                                   .replace(QLatin1String("label"), QLatin1String("l"))
                                   .replace(QLatin1String("spinedit"), QLatin1String("sp")) +
                               QLatin1String(e.ending)) {
                    QCOMPARE(info.target, e.target);
                    QCOMPARE(info.kind, e.kind);
                    matched = true;
                }
            }
            // Each layout key has to end in one of the seven endings, so a new key naming any
            // other property fails here.
            QVERIFY2(matched, qPrintable(key));
        } else {
            QVERIFY(info.control.isEmpty());
        }
    }
    // The counts add up to 96, so the map matches only when kSettingKeyCount is 96.
    const QMap<QString, int> expected{
        {QStringLiteral("YFileName"), 1}, {QStringLiteral("rule"), 2},
        {QStringLiteral("kinsoku"), 1},   {QStringLiteral("wcolor"), 1},
        {QStringLiteral("fmTLWH"), 5},    {QStringLiteral("compTLWH"), 63},
        {QStringLiteral("wlog"), 2},      {QStringLiteral("alllog"), 1},
        {QStringLiteral("fmontop"), 1},   {QStringLiteral("ruby"), 1},
        {QStringLiteral("target"), 9},    {QStringLiteral("today"), 2},
        {QStringLiteral("history"), 1},   {QStringLiteral("count"), 6},
    };
    QCOMPARE(perSection, expected);
    // These keys outside the layout map to targets whose names differ from their keys, so each is
    // pinned one by one.
    QCOMPARE(settingKeyInfo(SettingKey::FmOnTop).target, SettingTarget::StayOnTop);
    QCOMPARE(settingKeyInfo(SettingKey::AllLogChk).target, SettingTarget::WriteLog);
    QCOMPARE(settingKeyInfo(SettingKey::RubyOnOff).target, SettingTarget::LeaveOutRuby);
    QCOMPARE(settingKeyInfo(SettingKey::AlphaBlend).target, SettingTarget::Translucent);
    QCOMPARE(settingKeyInfo(SettingKey::WPage).target, SettingTarget::PreviousPage);
    QCOMPARE(settingKeyInfo(SettingKey::WMaisu).target, SettingTarget::PreviousLines);
}

// The load order is not grouped by section. 78 keys come up to fmTLWH/alphablend, with compTLWH
// split by the wlog, fmontop, alllog and ruby keys. The 18 target, today, history and count keys
// come last, 96 in all.
void TestStore::loadOrder() {
    QStringList expected{"YFileName/FileName1", "rule/tate",      "rule/yoko",
                         "kinsoku/kmoji",       "wcolor/fmcolor", "fmTLWH/top",
                         "fmTLWH/left",         "fmTLWH/width",   "fmTLWH/height"};
    // Appends compTLWH keys made of a label prefix and each ending; "l2" with two gives l2top and
    // l2left.
    const auto layout = [&](const char* prefix, std::initializer_list<const char*> endings) {
        for (const char* ending : endings)
            expected << QStringLiteral("compTLWH/%1%2")
                            .arg(QLatin1String(prefix), QLatin1String(ending));
    };
    const auto seven = {"top", "left", "width", "height", "fontsize", "fonttype", "fontcolor"};
    const auto four = {"top", "left", "width", "height"};
    const auto font = {"fontsize", "fonttype", "fontcolor"};
    const auto two = {"top", "left"};
    layout("l1", seven);
    layout("l4", seven);
    layout("l5", seven);
    // Label11 and Label12 appear twice: their font keys here, their place keys after the wlog to
    // ruby keys.
    layout("l11", font);
    layout("l12", font);
    layout("l2", two);
    layout("l3", two);
    layout("sp1", two);
    layout("sp2", two);
    expected << "wlog/wpage"
             << "wlog/wmaisu"
             << "fmontop/onoff"
             << "alllog/chk"
             << "ruby/onoff";
    for (const char* label : {"l6", "l7", "l8", "l9", "l10", "l11", "l12"})
        layout(label, four);
    expected << "fmTLWH/alphablend";
    expected << "target/unit"
             << "target/min"
             << "target/max"
             << "target/deadline"
             << "target/daily"
             << "target/l13top"
             << "target/l13left"
             << "target/l13width"
             << "target/l13height"
             << "today/byday"
             << "today/daystart"
             << "history/record"
             << "count/notation"
             << "count/show400"
             << "count/l14top"
             << "count/l14left"
             << "count/l14width"
             << "count/l14height";

    QStringList actual;
    for (SettingKey key : settingsLoadOrder())
        actual << keyName(key);
    QCOMPARE(actual, expected);

    QStringList afterFileName;
    for (SettingKey key : settingsLoadOrderAfterFileName())
        afterFileName << keyName(key);
    // The second order is the first without its opening FileName1 entry.
    QCOMPARE(afterFileName, expected.mid(1));
}

// Without a file, fileName1 is empty and each of the 95 keys after it loads as its default with no
// failure.
void TestStore::loadWithoutFileGivesDefaults() {
    QTemporaryDir dir;
    const SettingsLoad load(dir.filePath(QStringLiteral("fmkz.ini")));
    QCOMPARE(load.fileName1(), QString());
    const QList<LoadedValue> values = load.readAllAfterFileName();
    QCOMPARE(values.size(), kSettingKeyCount - 1);
    for (const LoadedValue& v : values) {
        QVERIFY2(v.ok(), qPrintable(keyName(v.key)));
        QCOMPARE(v.value, settingDefault(v.key));
    }
    // The first-run window: 363 × 113 at (0, 0), pale green, 42 × 34, stay on top, logging on,
    // ruby left out, opaque, previous count 0, Label1 in 20-point "ＭＳ 明朝".
    QCOMPARE(load.read(SettingKey::Tate).value.integer, 42);
    QCOMPARE(load.read(SettingKey::Yoko).value.integer, 34);
    QCOMPARE(load.read(SettingKey::Kmoji).value.text, QStringLiteral("、」。"));
    QCOMPARE(load.read(SettingKey::FmColor).value.colour, 0x00D7FBEBu);
    QCOMPARE(load.read(SettingKey::FormTop).value.integer, 0);
    QCOMPARE(load.read(SettingKey::FormWidth).value.integer, 363);
    QCOMPARE(load.read(SettingKey::FormHeight).value.integer, 113);
    QCOMPARE(load.read(SettingKey::FmOnTop).value.flag, true);
    QCOMPARE(load.read(SettingKey::AllLogChk).value.flag, true);
    QCOMPARE(load.read(SettingKey::RubyOnOff).value.flag, true);
    QCOMPARE(load.read(SettingKey::AlphaBlend).value.flag, false);
    QCOMPARE(load.read(SettingKey::WPage).value.integer, 0);
    QCOMPARE(load.read(SettingKey::L1FontSize).value.integer, 20);
    QCOMPARE(load.read(SettingKey::L1FontType).value.text, QStringLiteral("ＭＳ 明朝"));
    QCOMPARE(load.read(SettingKey::L4FontColor).value.colour, 0x00000000u);
    QCOMPARE(load.read(SettingKey::L12Top).value.integer, 40);
    QCOMPARE(load.read(SettingKey::Sp2Left).value.integer, 109);
}

void TestStore::firstSaveGolden() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fmkz.ini"));
    // A SettingsValues with no key set is saved, and the result must match first-save.ini byte for
    // byte.
    const Failure result = saveSettings(path, SettingsValues());
    QVERIFY2(!result.failed(), qPrintable(result.message));
    const QByteArray golden = readBytes(storeFixture(QStringLiteral("first-save.ini")));
    // The fixture must have content, so an empty save cannot pass by matching an empty read.
    QVERIFY(!golden.isEmpty());
    QCOMPARE(readBytes(path), golden);

    // Saving the same values again changes nothing.
    QVERIFY(!saveSettings(path, SettingsValues()).failed());
    QCOMPARE(readBytes(path), golden);

    const SettingsLoad load(path);
    for (SettingKey key : settingsLoadOrder())
        QCOMPARE(load.read(key), (LoadedValue{key, settingDefault(key), {}}));
}

// Loads a hand-edited fixture and checks values of every kind, then changes six keys and saves;
// the whole file must then equal hand-edited.saved.ini.
void TestStore::handEditedSaveGolden() {
    QTemporaryDir dir;
    const QString path =
        settingsFileWith(dir, readBytes(storeFixture(QStringLiteral("hand-edited.ini"))));
    const SettingsLoad load(path);
    QCOMPARE(load.fileName1(), QStringLiteral("/home/writer/原稿/第一章.txt"));
    QCOMPARE(load.read(SettingKey::Tate).value.integer, 40);
    QCOMPARE(load.read(SettingKey::Yoko).value.integer, 30);
    QCOMPARE(load.read(SettingKey::Kmoji).value.text, QStringLiteral("、」。）"));
    QCOMPARE(load.read(SettingKey::FmColor).value.colour, 0x00F0CAA6u);
    QCOMPARE(load.read(SettingKey::FormTop).value.integer, 120);
    QCOMPARE(load.read(SettingKey::L1FontType).value.text, QStringLiteral("ＭＳ ゴシック"));
    QCOMPARE(load.read(SettingKey::L1FontColor).value.colour, 0x000000FFu);
    QCOMPARE(load.read(SettingKey::L4Top).value.integer, 3);
    QCOMPARE(load.read(SettingKey::L4FontColor).value.colour, 0xFF000008u);
    // An empty font name in the file loads as empty text, not as the default font.
    QCOMPARE(load.read(SettingKey::L5FontType).value.text, QString());
    QCOMPARE(load.read(SettingKey::L11FontColor).value.colour, 0x00336699u);
    QCOMPARE(load.read(SettingKey::AllLogChk).value.flag, false);
    QCOMPARE(load.read(SettingKey::FmOnTop).value.flag, true);
    QCOMPARE(load.read(SettingKey::AlphaBlend).value.flag, true);
    // Nothing in this file stops the load, so all 95 values after FileName1 come back.
    QCOMPARE(load.readAllAfterFileName().size(), kSettingKeyCount - 1);

    // Copying every loaded value before changing six of them is what a window that saves its whole
    // state hands over.
    SettingsValues values = valuesFromLoad(load);
    values.setText(SettingKey::FileName1, QStringLiteral("/home/writer/原稿/第二章.txt"));
    values.setInteger(SettingKey::Tate, 42);
    values.setColour(SettingKey::FmColor, 0x000000FF);
    values.setBoolean(SettingKey::AlphaBlend, false);
    values.setInteger(SettingKey::WPage, 14);
    values.setInteger(SettingKey::WMaisu, 20);
    const Failure result = saveSettings(path, values);
    QVERIFY2(!result.failed(), qPrintable(result.message));
    // Compared as text rather than bytes, so a mismatch prints readable lines.
    QCOMPARE(QString::fromUtf8(readBytes(path)),
             QString::fromUtf8(readBytes(storeFixture(QStringLiteral("hand-edited.saved.ini")))));
}

// Integers are read without a range check. Both 0x and $ mark hexadecimal, and text that is not a
// number, the empty value included, gives the default 42.
void TestStore::loadIntegerKey_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("tate");

    QTest::newRow("0 is read as 0 (the spin edit shows 1)") << QByteArray("tate=0") << 0;
    QTest::newRow("5000 is read as 5000 (the spin edit shows 1000)")
        << QByteArray("tate=5000") << 5000;
    QTest::newRow("0x2A gives 42") << QByteArray("tate=0x2A") << 42;
    QTest::newRow("$2A gives 42") << QByteArray("tate=$2A") << 42;
    QTest::newRow("abc gives the default 42") << QByteArray("tate=abc") << 42;
    QTest::newRow("empty gives the default 42") << QByteArray("tate=") << 42;
    // Trimming happens before the quotes are removed, so spaces inside quotes stay: leading ones
    // before the number are accepted, trailing ones are not.
    QTest::newRow("quoted number") << QByteArray("tate=\"40\"") << 40;
    QTest::newRow("spaces around") << QByteArray("tate =  40  ") << 40;
    QTest::newRow("spaces inside quotes before the number") << QByteArray("tate=\"  40\"") << 40;
    QTest::newRow("spaces inside quotes after the number gives the default")
        << QByteArray("tate=\"40  \"") << 42;
    QTest::newRow("negative") << QByteArray("tate=-5") << -5;
    // The file holds only yoko, so tate is missing and loads as its default.
    QTest::newRow("missing key gives the default") << QByteArray("yoko=5") << 42;
}

void TestStore::loadIntegerKey() {
    QFETCH(QByteArray, line);
    QFETCH(int, tate);
    QTemporaryDir dir;
    const SettingsLoad load(settingsFileWith(dir, "[rule]\n" + line + "\n"));
    const LoadedValue value = load.read(SettingKey::Tate);
    // In these rows a bad integer never fails the load: each value is ok and holds either the
    // number or the default.
    QVERIFY(value.ok());
    QCOMPARE(value.value, SettingValue::ofInteger(tate));
}

// A boolean is true for a nonzero number and false for 0. A value that is not a number gives the
// key's default: true for onoff, false for alphablend.
void TestStore::loadBooleanKey_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("value");

    const int onTop = int(SettingKey::FmOnTop), alpha = int(SettingKey::AlphaBlend),
              ruby = int(SettingKey::RubyOnOff);
    QTest::newRow("onoff 2 sets the mark") << QByteArray("[fmontop]\nonoff=2\n") << onTop << true;
    QTest::newRow("onoff yes gives the default, set")
        << QByteArray("[fmontop]\nonoff=yes\n") << onTop << true;
    QTest::newRow("onoff 0 clears the mark")
        << QByteArray("[fmontop]\nonoff=0\n") << onTop << false;
    QTest::newRow("alphablend yes gives the default, clear")
        << QByteArray("[fmTLWH]\nalphablend=yes\n") << alpha << false;
    QTest::newRow("alphablend 1 sets the mark")
        << QByteArray("[fmTLWH]\nalphablend=1\n") << alpha << true;
    // Keys are found by section as well as name, so onoff=0 in [fmontop] leaves [ruby] onoff at
    // its default, true.
    QTest::newRow("ruby onoff of the other section is not read")
        << QByteArray("[fmontop]\nonoff=0\n") << ruby << true;
    QTest::newRow("ruby onoff 0") << QByteArray("[ruby]\nonoff=0\n[fmontop]\nonoff=1\n") << ruby
                                  << false;
}

void TestStore::loadBooleanKey() {
    QFETCH(QByteArray, file);
    QFETCH(int, key);
    QFETCH(bool, value);
    QTemporaryDir dir;
    const SettingsLoad load(settingsFileWith(dir, file));
    QCOMPARE(load.read(SettingKey(key)).value, SettingValue::ofBoolean(value));
}

// A colour can be a name with the cl prefix in any case, quoted or not, a decimal number or a $
// hexadecimal number; a missing key gives the default.
void TestStore::loadColourKey_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<uint>("colour");

    QTest::newRow("clred") << QByteArray("fmcolor=clred") << 0x000000FFu;
    QTest::newRow("\"CLRED\"") << QByteArray("fmcolor=\"CLRED\"") << 0x000000FFu;
    QTest::newRow("255") << QByteArray("fmcolor=255") << 0x000000FFu;
    QTest::newRow("$000000FF") << QByteArray("fmcolor=\"$000000FF\"") << 0x000000FFu;
    QTest::newRow("system colour name") << QByteArray("fmcolor=\"clBtnFace\"") << 0xFF00000Fu;
    QTest::newRow("missing key gives the pale green") << QByteArray("other=1") << 0x00D7FBEBu;
}

void TestStore::loadColourKey() {
    QFETCH(QByteArray, line);
    QFETCH(uint, colour);
    QTemporaryDir dir;
    const SettingsLoad load(settingsFileWith(dir, "[wcolor]\n" + line + "\n"));
    const LoadedValue value = load.read(SettingKey::FmColor);
    // The failure message is printed if the value fails, since colours, unlike integers, can stop
    // the load.
    QVERIFY2(value.ok(), qPrintable(value.failure.message));
    QCOMPARE(value.value, SettingValue::ofColour(colour));
}

// A colour that is neither a number nor a known name fails, and readAllAfterFileName stops there.
// It returns the values read so far followed by the failing one: tate, yoko, kmoji and fmcolor
// make four.
void TestStore::badColourStopsTheLoad() {
    QTemporaryDir dir;
    const QString path =
        settingsFileWith(dir, "[rule]\ntate=50\n[wcolor]\nfmcolor=red\n[wlog]\nwpage=9\n"
                              "[compTLWH]\nl12fontcolor=\"\"\n");
    const SettingsLoad load(path);
    QList<LoadedValue> values = load.readAllAfterFileName();
    QCOMPARE(values.size(), 4);
    QCOMPARE(values[0], (LoadedValue{SettingKey::Tate, SettingValue::ofInteger(50), {}}));
    QCOMPARE(values.last().key, SettingKey::FmColor);
    // The message gives the settings file as an absolute path with native separators, then the
    // section and key in brackets.
    const QString shownPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QCOMPARE(values.last().failure.message,
             QStringLiteral("'red' は整数ではありません（%1 の [wcolor] fmcolor）").arg(shownPath));
    QVERIFY(!values.last().ok());

    // Once the window colour is mended, the load stops at the empty font colour of Label12,
    // which comes early in the load order.
    writeBytes(path, "[rule]\ntate=50\n[wlog]\nwpage=9\n[compTLWH]\nl12fontcolor=\"\"\n");
    values = SettingsLoad(path).readAllAfterFileName();
    QCOMPARE(values.last().key, SettingKey::L12FontColor);
    QCOMPARE(
        values.last().failure.message,
        QStringLiteral("'' は整数ではありません（%1 の [compTLWH] l12fontcolor）").arg(shownPath));
    // 8 keys run through the form's height, then 21 for Label1, Label4 and Label5, 3 for Label11's
    // font and Label12's size and type: 34 good values plus the failing colour.
    QCOMPARE(values.size(), 35); // tate … l12fonttype, then the failing l12fontcolor
    // wpage comes after the compTLWH keys in the load order, so the stopped load never reaches it.
    for (const LoadedValue& v : values)
        QVERIFY(v.key != SettingKey::WPage);
}

// Text values must come back exactly: outer spaces and tabs, quotes, equals signs, semicolons,
// brackets, empty text and characters outside the BMP.
void TestStore::textKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");

    const int kmoji = int(SettingKey::Kmoji), file = int(SettingKey::FileName1),
              font = int(SettingKey::L4FontType);
    QTest::newRow("kinsoku set with spaces at both ends") << kmoji << QStringLiteral(" 、」。 ");
    QTest::newRow("kinsoku set with tabs at both ends") << kmoji << QStringLiteral("\t、\t");
    QTest::newRow("empty kinsoku set") << kmoji << QString();
    QTest::newRow("kinsoku set of quotes") << kmoji << QStringLiteral("\"'」");
    QTest::newRow("file name with quotes, equals and semicolon")
        << file << QStringLiteral("/home/w/\"a\"=b;c.txt");
    QTest::newRow("file name with brackets") << file << QStringLiteral("/home/w/[下書き]/原稿.txt");
    QTest::newRow("empty file name") << file << QString();
    QTest::newRow("empty font name") << font << QString();
    QTest::newRow("font name outside the BMP") << font << QStringLiteral("𠮷野明朝");
}

void TestStore::textKeys() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fmkz.ini"));
    SettingsValues values;
    // Only this one key is set before the save.
    values.setText(SettingKey(key), text);
    QVERIFY(!saveSettings(path, values).failed());
    QCOMPARE(SettingsLoad(path).read(SettingKey(key)).value, SettingValue::ofText(text));
    // A second save of the same values leaves the file as it is.
    const QByteArray first = readBytes(path);
    QVERIFY(!saveSettings(path, values).failed());
    QCOMPARE(readBytes(path), first);

    // Present and empty is the empty text, not the default.
    const SettingKeyInfo& info = settingKeyInfo(SettingKey(key));
    // The file is rewritten with the key present and empty; for each of the three keys the load
    // must give the empty text, not the default.
    writeBytes(path, QStringLiteral("[%1]\n%2=\n").arg(info.section, info.key).toUtf8());
    QCOMPARE(SettingsLoad(path).read(SettingKey(key)).value.text, QString());
}

// Text values are cut to their first 2047 characters on load, whether written bare or in quotes.
void TestStore::longValueReadsAs2047Characters() {
    QTemporaryDir dir;
    QString longText;
    // 10000 characters cycle through 80 consecutive code points from あ, each a single QChar, so
    // left(2047) is 2047 characters.
    for (int i = 0; i < 10000; ++i)
        longText += QChar(u'あ' + i % 80);
    const QString path =
        settingsFileWith(dir, QStringLiteral("[kinsoku]\nkmoji=%1\n[compTLWH]\nl1fonttype=\"%1\"\n")
                                  .arg(longText)
                                  .toUtf8());
    const SettingsLoad load(path);
    QCOMPARE(load.read(SettingKey::Kmoji).value.text, longText.left(2047));
    QCOMPARE(load.read(SettingKey::L1FontType).value.text, longText.left(2047));

    // Saving what was loaded gives the same values at the next load.
    QVERIFY(!saveSettings(path, valuesFromLoad(load)).failed());
    QCOMPARE(SettingsLoad(path).read(SettingKey::Kmoji).value.text, longText.left(2047));
}

// Sets every key to a value of its kind and saves once, then expects each key to load back ok and
// equal to what was set.
void TestStore::everyValueSurvivesSaveAndLoad() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fmkz.ini"));
    SettingsValues values;
    const quint32 colours[] = {0x000000FF, 0xFF000008, 0x00123456, 0x1FFFFFFF,
                               0x20000000, 0xFF000019, 0x00FFFFFF, 0x00F0CAA6};
    for (int i = 0; i < kSettingKeyCount; ++i) {
        const SettingKey key = SettingKey(i);
        switch (settingKeyInfo(key).kind) {
        case ValueKind::Text:
            // Text with outer spaces and inner quotes tests the quoting of saved text, and the
            // index keeps each key's value distinct.
            values.setText(key, QStringLiteral(" 値%1 \"x\" ").arg(i));
            break;
        case ValueKind::Integer:
            // Every third index gets a negative number: index 3 gives -3007, index 4 gives 149.
            values.setInteger(key, i % 3 == 0 ? -i * 1000 - 7 : i * 37 + 1);
            break;
        case ValueKind::Boolean:
            // Each boolean is the opposite of its default, so a key that fell back to its default
            // would show.
            values.setBoolean(key, !settingDefault(key).flag);
            break;
        case ValueKind::Colour:
            // Colours cycle through eight values by index, including ones with the high byte set.
            values.setColour(key, colours[i % 8]);
            break;
        case ValueKind::Word:
            // Word keys all get narou, a notation name used in the notation rows too.
            values.set(key, SettingValue::ofWord(QStringLiteral("narou")));
            break;
        }
    }
    // The lowest int is written as -2147483647 - 1 because 2147483648 alone does not fit in an
    // int; together with the highest int this tests both ends of the range.
    values.setInteger(SettingKey::FormTop, -2147483647 - 1);
    values.setInteger(SettingKey::FormLeft, 2147483647);
    // No key is left unset, so every line in the file comes from a set value.
    QVERIFY(values.unsetKeys().isEmpty());
    QVERIFY(!saveSettings(path, values).failed());
    const SettingsLoad load(path);
    for (int i = 0; i < kSettingKeyCount; ++i) {
        const SettingKey key = SettingKey(i);
        const LoadedValue loaded = load.read(key);
        QVERIFY2(loaded.ok(), qPrintable(loaded.failure.message));
        QCOMPARE(loaded.value, values.value(key));
    }
    // keys, section lines, blank lines between sections
    QCOMPARE(readBytes(path).count('\n'), kSettingKeyCount + 14 + 13);
}

// The target range and its Label13 place are added only once the range holds something or the file
// already has it; once written, the keys stay, cleared to 0.
void TestStore::addedKeysAreSavedOnceTheyMatter_data() {
    QTest::addColumn<QByteArray>("before"); // the file before the save; empty: none
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QByteArray>("after"); // the file after the save, or how it starts
    const QByteArray golden = readBytes(storeFixture(QStringLiteral("first-save.ini")));
    // The page-range label's place under 今日, written with the section.
    const QByteArray label13("l13top=56\nl13left=176\nl13width=0\nl13height=0\n");
    // With both bounds 0 and no file, the save is the golden file with no [target] section.
    QTest::newRow("no range: the base file alone") << QByteArray() << 0 << 0 << golden;
    QTest::newRow("range set: a section of its own")
        << QByteArray() << 80 << 130 << golden + "\n[target]\nmin=80\nmax=130\n" + label13;
    // A nonzero upper bound alone is enough to write the whole section.
    QTest::newRow("highest only: the whole section")
        << QByteArray() << 0 << 130 << golden + "\n[target]\nmin=0\nmax=130\n" + label13;
    QTest::newRow("range cleared: the keys stay, emptied")
        << golden + "\n[target]\nmin=80\nmax=130\n"
        << 0 << 0 << golden + "\n[target]\nmin=0\nmax=0\n" + label13;
    // The file's min=0x50 equals the 80 being saved, so its line stays as written and max joins
    // it.
    QTest::newRow("hand-written lowest bound: the highest joins it")
        << QByteArray("[target]\nmin=0x50\n") << 80 << 0
        << QByteArray("[target]\nmin=0x50\nmax=0\n");
}

void TestStore::addedKeysAreSavedOnceTheyMatter() {
    QFETCH(QByteArray, before);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fmkz.ini"));
    if (!before.isEmpty())
        writeBytes(path, before);
    SettingsValues values;
    values.setInteger(SettingKey::TargetMin, min);
    values.setInteger(SettingKey::TargetMax, max);
    QVERIFY(!saveSettings(path, values).failed());
    const QByteArray saved = readBytes(path);
    // A file that starts like the golden one is compared whole. The hand-written one is compared
    // only at its start, since the missing base keys follow it.
    if (before.startsWith("[YFileName]") || before.isEmpty())
        QCOMPARE(saved, after);
    else
        QCOMPARE(saved.left(after.size()), after);

    // The next start reads the range back, and the base keys as saved.
    const SettingsLoad load(path);
    QCOMPARE(load.read(SettingKey::TargetMin).value.integer, min);
    QCOMPARE(load.read(SettingKey::TargetMax).value.integer, max);
    // Tate was never set in values, so the saved file must hold its default 42.
    QCOMPARE(load.read(SettingKey::Tate).value.integer, 42);
}

// The notation key is written only once it differs from aozora or is already in the file, and it
// stays once written.
void TestStore::notationIsSavedOnceChanged_data() {
    QTest::addColumn<QByteArray>("before"); // the file before the save
    QTest::addColumn<QString>("notation");  // the notation chosen in the window
    QTest::addColumn<QByteArray>("after");  // the file after the save
    const QByteArray golden = readBytes(storeFixture(QStringLiteral("first-save.ini")));
    const QByteArray edited = readBytes(storeFixture(QStringLiteral("hand-edited.saved.ini")));
    QTest::newRow("base keys, default kept: unchanged")
        << golden << QStringLiteral("aozora") << golden;
    QTest::newRow("hand-edited base keys, default kept: unchanged")
        << edited << QStringLiteral("aozora") << edited;
    QTest::newRow("changed: a section of its own")
        << golden << QStringLiteral("kakuyomu") << golden + "\n[count]\nnotation=kakuyomu\n";
    QTest::newRow("changed back to the default: the key stays")
        << golden + "\n[count]\nnotation=pixiv\n"
        << QStringLiteral("aozora") << golden + "\n[count]\nnotation=aozora\n";
    // An existing line with the same value keeps its CR LF and its place ahead of the base keys.
    QTest::newRow("the same name: the line stays as written")
        << QByteArray("[count]\r\nnotation=narou\r\n") + golden << QStringLiteral("narou")
        << QByteArray("[count]\r\nnotation=narou\r\n") + golden;
}

void TestStore::notationIsSavedOnceChanged() {
    QFETCH(QByteArray, before);
    QFETCH(QString, notation);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = settingsFileWith(dir, before);
    SettingsValues values = valuesFromLoad(SettingsLoad(path));
    values.set(SettingKey::Notation, SettingValue::ofWord(notation));
    QVERIFY(!saveSettings(path, values).failed());
    QCOMPARE(QString::fromUtf8(readBytes(path)), QString::fromUtf8(after));
    // read gives the notation back as its name in text.
    QCOMPARE(SettingsLoad(path).read(SettingKey::Notation).value.text, notation);
}

// The 400 switch and Label14's place are written together once the switch is on. A notation alone
// writes only notation, and turning the switch off keeps both lines, with show400=0.
void TestStore::show400IsSavedOnceUsed_data() {
    QTest::addColumn<QByteArray>("before"); // the file before the save
    QTest::addColumn<QString>("notation");  // the notation chosen in the window
    QTest::addColumn<bool>("show400");      // the 400字詰め switch
    QTest::addColumn<QByteArray>("after");  // the file after the save
    const QByteArray golden = readBytes(storeFixture(QStringLiteral("first-save.ini")));
    const QByteArray label = "l14top=66\nl14left=8\nl14width=0\nl14height=0\n";
    QTest::newRow("never used: unchanged") << golden << "aozora" << false << golden;
    QTest::newRow("on: the switch and its label's place")
        << golden << "aozora" << true << golden + "\n[count]\nshow400=1\n" + label;
    QTest::newRow("a notation alone does not bring it")
        << golden << "narou" << false << golden + "\n[count]\nnotation=narou\n";
    QTest::newRow("turned off again: the keys stay")
        << golden + "\n[count]\nshow400=1\n" + label << "aozora" << false
        << golden + "\n[count]\nshow400=0\n" + label;
}

void TestStore::show400IsSavedOnceUsed() {
    QFETCH(QByteArray, before);
    QFETCH(QString, notation);
    QFETCH(bool, show400);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = settingsFileWith(dir, before);
    SettingsValues values = valuesFromLoad(SettingsLoad(path));
    values.set(SettingKey::Notation, SettingValue::ofWord(notation));
    values.set(SettingKey::Show400, SettingValue::ofBoolean(show400));
    QVERIFY(!saveSettings(path, values).failed());
    QCOMPARE(QString::fromUtf8(readBytes(path)), QString::fromUtf8(after));
    QCOMPARE(SettingsLoad(path).read(SettingKey::Show400).value.flag, show400);
}

// The unit is written once it differs from pages or is already present, and then stays. The
// deadline is written only while one is set, and its line goes when it is emptied.
void TestStore::rangeUnitAndDeadlineAreSavedOnceChosen_data() {
    QTest::addColumn<QByteArray>("before"); // the file before the save
    QTest::addColumn<QString>("unit");      // the range's unit chosen in the window
    QTest::addColumn<QString>("deadline");  // the deadline chosen, empty: none
    QTest::addColumn<QByteArray>("after");  // the file after the save
    const QByteArray golden = readBytes(storeFixture(QStringLiteral("first-save.ini")));
    QTest::newRow("never chosen: unchanged") << golden << "pages"
                                             << "" << golden;
    QTest::newRow("a unit other than before: the unit alone")
        << golden << "characters"
        << "" << golden + "\n[target]\nunit=characters\n";
    QTest::newRow("back to sheets of the format: the key stays")
        << golden + "\n[target]\nunit=sheets400\n"
        << "pages"
        << "" << golden + "\n[target]\nunit=pages\n";
    QTest::newRow("a deadline: the deadline alone")
        << golden << "pages"
        << "2027-03-31" << golden + "\n[target]\ndeadline=2027-03-31\n";
    // Emptying the deadline removes its line while the unit line stays.
    QTest::newRow("no deadline any more: its key goes")
        << golden + "\n[target]\nunit=sheets400\ndeadline=2027-03-31\n"
        << "sheets400"
        << "" << golden + "\n[target]\nunit=sheets400\n";
}

void TestStore::rangeUnitAndDeadlineAreSavedOnceChosen() {
    QFETCH(QByteArray, before);
    QFETCH(QString, unit);
    QFETCH(QString, deadline);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = settingsFileWith(dir, before);
    SettingsValues values = valuesFromLoad(SettingsLoad(path));
    values.set(SettingKey::TargetUnit, SettingValue::ofWord(unit));
    values.set(SettingKey::TargetDeadline, SettingValue::ofWord(deadline));
    QVERIFY(!saveSettings(path, values).failed());
    QCOMPARE(QString::fromUtf8(readBytes(path)), QString::fromUtf8(after));
    const SettingsLoad load(path);
    QCOMPARE(load.read(SettingKey::TargetUnit).value.text, unit);
    QCOMPARE(load.read(SettingKey::TargetDeadline).value.text, deadline);
}

// The daily goal is written while it is nonzero, beside any other target keys, and its line is
// removed when it goes back to 0.
void TestStore::dailyGoalIsSavedOnceSet_data() {
    QTest::addColumn<QByteArray>("before"); // the file before the save
    QTest::addColumn<int>("daily");         // the daily goal set in the window, 0: none
    QTest::addColumn<QByteArray>("after");  // the file after the save
    const QByteArray golden = readBytes(storeFixture(QStringLiteral("first-save.ini")));
    QTest::newRow("never set: unchanged") << golden << 0 << golden;
    QTest::newRow("a goal: the goal alone") << golden << 3 << golden + "\n[target]\ndaily=3\n";
    QTest::newRow("beside the range")
        << golden + "\n[target]\nunit=characters\n"
        << 2000 << golden + "\n[target]\nunit=characters\ndaily=2000\n";
    QTest::newRow("no goal any more: its key goes")
        << golden + "\n[target]\nunit=sheets400\ndaily=5\n"
        << 0 << golden + "\n[target]\nunit=sheets400\n";
}

void TestStore::dailyGoalIsSavedOnceSet() {
    QFETCH(QByteArray, before);
    QFETCH(int, daily);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = settingsFileWith(dir, before);
    SettingsValues values = valuesFromLoad(SettingsLoad(path));
    values.setInteger(SettingKey::TargetDaily, daily);
    QVERIFY(!saveSettings(path, values).failed());
    QCOMPARE(QString::fromUtf8(readBytes(path)), QString::fromUtf8(after));
    QCOMPARE(SettingsLoad(path).read(SettingKey::TargetDaily).value.integer, daily);
}

// Profiles are written as sections contest1, contest2 and so on, in list order. A deadline line
// appears only when one is set, sections beyond the list are removed, and lines whose values are
// unchanged stay as written.
void TestStore::contestProfilesAreWrittenOnceOneExists_data() {
    QTest::addColumn<QByteArray>("before");              // the file before the save
    QTest::addColumn<QList<ContestProfile>>("profiles"); // the profiles kept in the window
    QTest::addColumn<QByteArray>("after");               // the file after the save
    const QByteArray golden = readBytes(storeFixture(QStringLiteral("first-save.ini")));
    const ContestProfile longNovel{QStringLiteral("長編（80〜130枚）"), Format{42, 34},
                                   TargetRange{80, 130, RangeUnit::Pages}, Notation::Aozora,
                                   QDate(2027, 3, 31)};
    const ContestProfile web{QStringLiteral("Web（10万〜15万字）"), Format{40, 34},
                             TargetRange{100000, 150000, RangeUnit::Characters}, Notation::Kakuyomu,
                             std::nullopt};
    const QByteArray longNovelLines = "[contest1]\nname=\"長編（80〜130枚）\"\nformat=42x34\n"
                                      "min=80\nmax=130\nunit=pages\nnotation=aozora\n"
                                      "deadline=2027-03-31\n";
    QTest::newRow("no profile: no section") << golden << QList<ContestProfile>{} << golden;
    QTest::newRow("the first profile")
        << golden << QList<ContestProfile>{longNovel} << golden + "\n" + longNovelLines;
    QTest::newRow("two profiles, numbered in order")
        << golden << QList<ContestProfile>{longNovel, web}
        << golden + "\n" + longNovelLines +
               "\n[contest2]\nname=\"Web（10万〜15万字）\"\nformat=40x34\nmin=100000\n"
               "max=150000\nunit=characters\nnotation=kakuyomu\n";
    // With one profile left, contest1 takes that profile's values and the old contest2 section
    // goes.
    QTest::newRow("the first deleted: the second takes its section")
        << golden + "\n" + longNovelLines + "\n[contest2]\nname=Web\n"
        << QList<ContestProfile>{web}
        << golden + "\n[contest1]\nname=\"Web（10万〜15万字）\"\nformat=40x34\nmin=100000\n"
                    "max=150000\nunit=characters\nnotation=kakuyomu\n";
    QTest::newRow("every profile deleted: no section left")
        << golden + "\n" + longNovelLines << QList<ContestProfile>{} << golden;
    // The pasted section has a comment and spaces around name's equals sign, but its values equal
    // the profile, so every line stays.
    QTest::newRow("lines pasted by hand stay as written")
        << golden + "\n[contest1]\n; 例\nname = 長編（80〜130枚）\nformat=42x34\nmin=80\n"
                    "max=130\nunit=pages\nnotation=aozora\ndeadline=2027-03-31\n"
        << QList<ContestProfile>{longNovel}
        << golden + "\n[contest1]\n; 例\nname = 長編（80〜130枚）\nformat=42x34\nmin=80\n"
                    "max=130\nunit=pages\nnotation=aozora\ndeadline=2027-03-31\n";
}

// First saves without handing over profiles, which must leave every contest section as it was;
// then saves the row's profiles and reads them back.
void TestStore::contestProfilesAreWrittenOnceOneExists() {
    QFETCH(QByteArray, before);
    QFETCH(QList<ContestProfile>, profiles);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = settingsFileWith(dir, before);
    SettingsValues values = valuesFromLoad(SettingsLoad(path));
    // Never handed the profiles: the file's sections stay whatever they hold.
    QVERIFY(!saveSettings(path, values).failed());
    QCOMPARE(QString::fromUtf8(readBytes(path)), QString::fromUtf8(before));
    values.setContestProfiles(profiles);
    QVERIFY(!saveSettings(path, values).failed());
    QCOMPARE(QString::fromUtf8(readBytes(path)), QString::fromUtf8(after));
    QCOMPARE(SettingsLoad(path).contestProfiles(), profiles);
    // A name with a line break is refused before the file is touched.
    values.setContestProfiles({ContestProfile{QStringLiteral("a\nb")}});
    const Failure refused = saveSettings(path, values);
    QVERIFY(refused.failed());
    QVERIFY2(refused.message.contains(QStringLiteral("[contest1] name")),
             qPrintable(refused.message));
    QCOMPARE(QString::fromUtf8(readBytes(path)), QString::fromUtf8(after));
}

// Sections match contest plus a number in any case and are ordered by number: 1, 2, 3, 10;
// contestx is ignored. Unreadable values take defaults, a missing name takes the section name, and
// bounds are brought into the unit's limits: -5 to 0 and 99999 to 9999 for sheets400.
void TestStore::contestProfilesPastedByHandAreRead() {
    QTemporaryDir dir;
    const QString path = settingsFileWith(
        dir, "[contest10]\nname=十番目\n"
             "[Contest2]\nname=\"二番目\"\nformat=30×40\nmin=115\nmax=185\n"
             "[contest3]\nformat=wide\nmin=-5\nmax=99999\nunit=sheets400\nnotation=klingon\n"
             "deadline=soon\n"
             "[contestx]\nname=ignored\n[contest1]\nname=一番目\nformat=20X20\n"
             "min=250\nmax=370\nunit=sheets400\ndeadline=2027-01-10\n");
    const QList<ContestProfile> profiles = SettingsLoad(path).contestProfiles();
    // Format accepts ×, x and X between its two numbers, and a profile with no unit gets pages.
    const QList<ContestProfile> expected{
        {QStringLiteral("一番目"), Format{20, 20}, TargetRange{250, 370, RangeUnit::Sheets400},
         Notation::Aozora, QDate(2027, 1, 10)},
        {QStringLiteral("二番目"), Format{30, 40}, TargetRange{115, 185, RangeUnit::Pages},
         Notation::Aozora, std::nullopt},
        // Nothing readable but the section: its name and the defaults, the bounds brought into
        // the unit's limits.
        {QStringLiteral("contest3"), Format{42, 34}, TargetRange{0, 9999, RangeUnit::Sheets400},
         Notation::Aozora, std::nullopt},
        {QStringLiteral("十番目"), Format{42, 34}, TargetRange{}, Notation::Aozora, std::nullopt},
    };
    QCOMPARE(profiles, expected);
}

// The junk fixture loads every key after FileName1 without stopping, and its save keeps the junk
// lines, matching junk.saved.ini.
void TestStore::junkFileLoadsAndKeepsItsLines() {
    QTemporaryDir dir;
    const QString path = settingsFileWith(dir, readBytes(storeFixture(QStringLiteral("junk.ini"))));
    const SettingsLoad load(path);
    QCOMPARE(load.fileName1(), QStringLiteral("it's"));
    QCOMPARE(load.read(SettingKey::Tate).value.integer, 42); // "Tate = 0x2A" of the first [RULE]
    QCOMPARE(load.read(SettingKey::Yoko).value.integer, 34); // unbalanced quote: the default
    QCOMPARE(load.read(SettingKey::Kmoji).value.text, QStringLiteral(" 、」 "));
    QCOMPARE(load.read(SettingKey::FmColor).value.colour, 0x000000FFu);
    QCOMPARE(load.read(SettingKey::FmOnTop).value.flag, true);
    QCOMPARE(load.read(SettingKey::RubyOnOff).value.flag, true);
    QCOMPARE(load.read(SettingKey::AllLogChk).value.flag, false);
    QCOMPARE(load.read(SettingKey::FormWidth).value.integer, 363);
    QCOMPARE(load.readAllAfterFileName().size(), kSettingKeyCount - 1);

    QVERIFY(!saveSettings(path, valuesFromLoad(load)).failed());
    QCOMPARE(QString::fromUtf8(readBytes(path)),
             QString::fromUtf8(readBytes(storeFixture(QStringLiteral("junk.saved.ini")))));
}

// Two Windows fixtures, UTF-16 with a mark and CP932 without, must give the same values.
void TestStore::windowsFilesAreReadAndRewrittenAsUtf8_data() {
    QTest::addColumn<QString>("fixture");
    QTest::newRow("utf-16 with mark") << "utf16-windows.ini";
    QTest::newRow("cp932 without mark") << "cp932-windows.ini";
}

// A save after loading rewrites the file as UTF-8 with no mark. The old lines come first,
// unchanged and with their CR LF, and the next load gives the same value for every key.
void TestStore::windowsFilesAreReadAndRewrittenAsUtf8() {
    QFETCH(QString, fixture);
    QTemporaryDir dir;
    const QString path = settingsFileWith(dir, readBytes(storeFixture(fixture)));
    const SettingsLoad load(path);
    QCOMPARE(load.fileName1(), QStringLiteral("C:\\Users\\作家\\原稿.txt"));
    QCOMPARE(load.read(SettingKey::Tate).value.integer, 40);
    QCOMPARE(load.read(SettingKey::Yoko).value.integer, 30);
    QCOMPARE(load.read(SettingKey::Kmoji).value.text, QStringLiteral("、」。…"));
    QCOMPARE(load.read(SettingKey::FmColor).value.colour, 0x00F0FBFFu);
    QCOMPARE(load.read(SettingKey::AlphaBlend).value.flag, true);

    QVERIFY(!saveSettings(path, valuesFromLoad(load)).failed());
    const QByteArray saved = readBytes(path);
    QVERIFY(!saved.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(saved);
    // fromUtf8 replaces broken sequences, so encoding again gives the same bytes only when the
    // file was valid UTF-8.
    QCOMPARE(text.toUtf8(), saved); // valid UTF-8
    // The lines of the Windows file come first, unchanged and with their CR LF; the missing keys
    // follow in their sections.
    QVERIFY(text.startsWith(QStringLiteral(
        "; Windows で保存した設定\r\n[YFileName]\r\nFileName1=\"C:\\Users\\作家\\原稿.txt\"\r\n"
        "[rule]\r\ntate=40\r\nyoko=30\r\n[kinsoku]\r\nkmoji=\"、」。…\"\r\n"
        "[wcolor]\r\nfmcolor=\"clCream\"\r\n[fmTLWH]\r\nalphablend=1\r\ntop=0\r\n")));
    // Equal counts mean every LF follows a CR, those of the added keys included, so the file's CR
    // LF is kept throughout.
    QCOMPARE(text.count(QStringLiteral("\r\n")), text.count(QLatin1Char('\n')));
    const SettingsLoad again(path);
    for (SettingKey key : settingsLoadOrder())
        QCOMPARE(again.read(key), load.read(key));
}

// A surrogate half with no partner becomes U+FFFD. In the two-high-halves row the second high half
// pairs with the low half, so that pair is kept.
void TestStore::loneSurrogateSavedAsReplacement_data() {
    QTest::addColumn<QString>("kmoji");
    QTest::addColumn<QString>("saved");
    const QString high{QChar(0xD842)};
    const QString low{QChar(0xDFB7)};
    const QString fffd{QChar(QChar::ReplacementCharacter)};
    const QString ten = QStringLiteral("、");
    const QString maru = QStringLiteral("。");
    QTest::newRow("high half at the end") << ten + high << ten + fffd;
    QTest::newRow("low half alone") << ten + low + maru << ten + fffd + maru;
    QTest::newRow("two high halves") << high + high + low << fffd + high + low;
    QTest::newRow("whole pair kept") << QStringLiteral("𠮷。") << QStringLiteral("𠮷。");
}

void TestStore::loneSurrogateSavedAsReplacement() {
    // A UTF-16 file from Windows can hold half a surrogate pair, which UTF-8 cannot: it is saved as
    // U+FFFD, never as "?", which would load as an ordinary kinsoku character next time.
    QFETCH(QString, kmoji);
    QFETCH(QString, saved);
    QTemporaryDir dir;
    const QString text = QStringLiteral("[YFileName]\r\nFileName1=\"/原稿/%1.txt\"\r\n"
                                        "[kinsoku]\r\nkmoji=\"%1\"\r\n")
                             .arg(kmoji);
    // The text is encoded by hand as UTF-16 LE after an FF FE mark, one unit at a time, so lone
    // halves reach the file as they are.
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    const QString path = settingsFileWith(dir, bytes);
    const SettingsLoad load(path);
    QCOMPARE(load.read(SettingKey::Kmoji).value.text, kmoji);

    QVERIFY(!saveSettings(path, valuesFromLoad(load)).failed());
    const QByteArray written = readBytes(path);
    // No '?' byte may appear anywhere, in the kinsoku set or in the file name.
    QVERIFY(!written.contains('?'));
    const SettingsLoad again(path);
    QCOMPARE(again.read(SettingKey::Kmoji).value.text, saved);
    // The watched file name gets the same replacement.
    QCOMPARE(again.fileName1(), QStringLiteral("/原稿/%1.txt").arg(saved));
}

// In a file cut inside a character, the key before the cut loads as saved and the cut key gets
// what is left. The keys after it take their defaults, and a save fills the file in.
void TestStore::truncatedFileIsCompletedBySave() {
    QTemporaryDir dir;
    const QByteArray whole = readBytes(storeFixture(QStringLiteral("first-save.ini")));
    // Cut inside the second byte of "Ｍ" of l5fonttype: the file no longer ends in whole UTF-8.
    const qsizetype cut = whole.indexOf("l5fonttype=\"") + 12 + 1;
    const QString path = settingsFileWith(dir, whole.left(cut));
    const SettingsLoad load(path);
    QCOMPARE(load.read(SettingKey::L4FontType).value.text, QStringLiteral("ＭＳ 明朝"));
    // The lone byte becomes U+FFFD and the opening quote stays, since it has no closing partner.
    QCOMPARE(load.read(SettingKey::L5FontType).value.text, QStringLiteral("\"\uFFFD"));
    QCOMPARE(load.read(SettingKey::L5FontColor).value, settingDefault(SettingKey::L5FontColor));

    SettingsValues values = valuesFromLoad(load);
    // Only this key is mended; every other loaded value is already its default, so after the save
    // every key loads as its default.
    values.setText(SettingKey::L5FontType, QStringLiteral("ＭＳ 明朝"));
    QVERIFY(!saveSettings(path, values).failed());
    const SettingsLoad again(path);
    for (SettingKey key : settingsLoadOrder())
        QCOMPARE(again.read(key).value, settingDefault(key));
}

// 65536 random bytes from a fixed seed, the same on each run. Loading every key and saving must
// succeed. The file's lines as parsed before must come first and unchanged, followed by added
// lines.
void TestStore::binaryFileNeverBreaksLoadOrSave() {
    QTemporaryDir dir;
    QRandomGenerator random(20161218);
    QByteArray bytes(1 << 16, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    const QString path = settingsFileWith(dir, bytes);
    const SettingsLoad load(path);
    // The results are dropped; this only checks that reading each key returns.
    for (SettingKey key : settingsLoadOrder())
        (void)load.read(key);

    QVERIFY(!saveSettings(path, valuesFromLoad(load)).failed());
    const QStringList before = ProfileFile::fromBytes(bytes).lines();
    const QStringList after = ProfileFile::fromBytes(readBytes(path)).lines();
    QVERIFY(after.size() > before.size());
    QCOMPARE(after.mid(0, before.size()), before);
}

// Reason 0 marks failures with no system text. A folder in the file's place and an unreadable file
// are refused before anything is written, so the existing entry is not overwritten.
void TestStore::saveFailures_data() {
    QTest::addColumn<test::SaveFailure>("failure");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<int>("reason"); // the system's error code the message gives; 0: none
    QTest::newRow("program folder missing") << test::SaveFailure::MissingFolder << false << ENOENT;
    QTest::newRow("settings name is a folder: unreadable, not overwritten")
        << test::SaveFailure::NameIsAFolder << false << 0;
    QTest::newRow("program folder write-protected")
        << test::SaveFailure::ReadOnlyFolder << false << EACCES;
    QTest::newRow("settings file write-protected")
        << test::SaveFailure::ReadOnlyFile << false << EACCES;
    QTest::newRow("settings file unreadable is not overwritten")
        << test::SaveFailure::UnreadableFile << false << 0;
    QTest::newRow("relative path reported in full")
        << test::SaveFailure::MissingFolder << true << ENOENT;
}

// The save runs in an AsUnprivilegedUser scope. With relative set it gets a path relative to the
// current folder, yet the message must give the full path made by makeSaveFail.
void TestStore::saveFailures() {
    QFETCH(test::SaveFailure, failure);
    QFETCH(bool, relative);
    QFETCH(int, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray previous("; mine\n[rule]\ntate=40\n");
    QString path = test::makeSaveFail(dir.path(), QStringLiteral("fmkz.ini"), failure, previous);
    const QString reported = path;
    const QString oldCurrent = QDir::currentPath();
    if (relative) {
        // The current folder is changed so the relative path names the same file, and it is set
        // back after the save.
        QVERIFY(QDir::setCurrent(dir.path()));
        path = QDir(dir.path()).relativeFilePath(path);
    }

    SettingsValues values;
    values.setInteger(SettingKey::Tate, 42);
    Failure result;
    {
        AsUnprivilegedUser unprivileged;
        if (test::dependsOnPermissions(failure) && !AsUnprivilegedUser::permissionsApply())
            QSKIP("file permissions do not apply to this user");
        result = saveSettings(path, values);
    }
    // The current folder and permissions are restored before comparing, since a failing QCOMPARE
    // returns at once; 0x6666 lets readBytes read even the unreadable file.
    QDir::setCurrent(oldCurrent);
    test::openPermissions(dir.path());
    QFile::setPermissions(reported, QFileDevice::Permissions(0x6666));
    QCOMPARE(result,
             Failure::unwritable(reason == 0 ? QStringLiteral("%1 に書き込めません").arg(reported)
                                             : QStringLiteral("%1 に書き込めません（%2）")
                                                   .arg(reported, qt_error_string(reason))));
    // As in the profile file test, the old bytes are checked only where permissions caused the
    // failure.
    if (test::dependsOnPermissions(failure))
        QCOMPARE(readBytes(reported), previous);
}

// unsetKeys starts with all 96 keys, FileName1 first, and drops each key once it is set. It is
// empty once every key in the save order is set, and FileName1's default is the empty text.
void TestStore::unsetKeysAreReported() {
    SettingsValues values;
    QCOMPARE(values.unsetKeys().size(), kSettingKeyCount);
    QCOMPARE(values.unsetKeys().first(), SettingKey::FileName1);
    values.setText(SettingKey::FileName1, QStringLiteral("/a.txt"));
    QCOMPARE(values.unsetKeys().size(), kSettingKeyCount - 1);
    QCOMPARE(values.unsetKeys().first(), SettingKey::Tate);
    for (SettingKey key : settingsSaveOrder())
        values.set(key, settingDefault(key));
    QVERIFY(values.unsetKeys().isEmpty());
    QCOMPARE(values.value(SettingKey::FileName1), SettingValue::ofText(QString()));
}

} // namespace fumikazo

namespace fumikazo {

// Any CR or LF in a text value refuses the whole save, while a tab is saved.
void TestStore::saveRefusesLineBreakInText_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("saved");
    // A copied line pasted with its line break: the next start would load a set holding '"'
    // and keep a stray line in the file.
    QTest::newRow("LF in kmoji") << int(SettingKey::Kmoji) << QStringLiteral("、」。』）\n")
                                 << false;
    QTest::newRow("CR in kmoji") << int(SettingKey::Kmoji) << QStringLiteral("、」\r。") << false;
    QTest::newRow("CR LF in kmoji")
        << int(SettingKey::Kmoji) << QStringLiteral("、」。\r\n") << false;
    QTest::newRow("LF in a font name")
        << int(SettingKey::L12FontType) << QStringLiteral("IPA明朝\n") << false;
    QTest::newRow("LF in the watched name")
        << int(SettingKey::FileName1) << QStringLiteral("/tmp/a\nb.txt") << false;
    QTest::newRow("tab kept") << int(SettingKey::Kmoji) << QStringLiteral("、\t。") << true;
}

void TestStore::saveRefusesLineBreakInText() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QByteArray previous = readBytes(storeFixture(QStringLiteral("hand-edited.ini")));
    const QString path = settingsFileWith(dir, previous);
    SettingsValues values = valuesFromLoad(SettingsLoad(path));
    values.setText(SettingKey(key), text);
    const Failure result = saveSettings(path, values);
    if (!saved) {
        const SettingKeyInfo& info = settingKeyInfo(SettingKey(key));
        // The message gives the path, then the section and key of the value holding the line
        // break, and the file keeps its bytes.
        QCOMPARE(result,
                 Failure::unwritable(
                     QStringLiteral("%1 に書き込めません（[%2] %3 の値に改行が含まれています）")
                         .arg(path, info.section, info.key)));
        QCOMPARE(readBytes(path), previous);
        return;
    }
    QVERIFY(!result.failed());
    QCOMPARE(SettingsLoad(path).read(SettingKey(key)).value.text, text);
}

// Files with a stray byte or in another encoding must load the same three values as the plain
// UTF-8 text.
void TestStore::strayByteGarblesOnlyItsLine_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray utf8 = QStringLiteral("[YFileName]\nFileName1=\"/home/作家/原稿.txt\"\n"
                                           "[kinsoku]\nkmoji=\"、」。』\"\n"
                                           "[compTLWH]\nl1fonttype=\"ＭＳ 明朝\"\n")
                                .toUtf8();
    QTest::newRow("latin-1 byte in a comment")
        << QByteArray(utf8).replace("[compTLWH]\n", "[compTLWH]\n; caf\xE9\n");
    QTest::newRow("latin-1 byte in a value")
        << QByteArray(utf8).replace("[compTLWH]\n", "[compTLWH]\nl4fonttype=\"Caf\xE9\"\n");
    // A whole Shift_JIS file with no mark, given as hex bytes.
    QTest::newRow("whole shift_jis file") << QByteArray::fromHex(
        "5b5946696c654e616d655d0d0a46696c654e616d65313d222f686f6d652f8dec89c6"
        "2f8cb48d652e747874220d0a5b6b696e736f6b755d0d0a6b6d6f6a693d2281418176"
        "81428178220d0a5b636f6d70544c57485d0d0a6c31666f6e74747970653d22826c82"
        "722096be92a9220d0a");
}

void TestStore::strayByteGarblesOnlyItsLine() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = settingsFileWith(dir, bytes);
    // The first run reads the bytes as given, the second the UTF-8 the first save wrote; both must
    // give the same values.
    for (int run = 0; run < 2; ++run) {
        const SettingsLoad load(path);
        QCOMPARE(load.fileName1(), QStringLiteral("/home/作家/原稿.txt"));
        QCOMPARE(load.read(SettingKey::Kmoji).value.text, QStringLiteral("、」。』"));
        QCOMPARE(load.read(SettingKey::L1FontType).value.text, QStringLiteral("ＭＳ 明朝"));
        // The exit writes UTF-8; the next start reads the same values.
        QVERIFY(!saveSettings(path, valuesFromLoad(load)).failed());
    }
}

// The watched file name is not cut at 2047 characters: a 3018-character path loads whole and saves
// again byte for byte.
void TestStore::longWatchedPathComesBack() {
    QTemporaryDir dir;
    QString longPath = QStringLiteral("/home/作家");
    // The path starts at 8 characters and each folder adds 13. 231 folders bring it to 3011, and
    // /原稿.txt adds 7 for 3018.
    while (longPath.size() < 3000)
        longPath += QStringLiteral("/とても長いフォルダの名前");
    longPath += QStringLiteral("/原稿.txt");
    const QString path = dir.filePath(QStringLiteral("fmkz.ini"));
    SettingsValues values;
    values.setText(SettingKey::FileName1, longPath);
    QVERIFY(!saveSettings(path, values).failed());
    const QByteArray first = readBytes(path);
    const SettingsLoad load(path);
    QCOMPARE(load.fileName1(), longPath);
    QVERIFY(!saveSettings(path, valuesFromLoad(load)).failed());
    QCOMPARE(readBytes(path), first);
}

// Odd inputs that the first save rewrites in its own form; a second save of the same values must
// then write the same bytes.
void TestStore::secondSaveIsByteIdentical_data() {
    QTest::addColumn<QByteArray>("bytes");
    // A UTF-16 file whose watched name has no closing quote and holds half a surrogate pair.
    const QString text = QStringLiteral("[YFileName]\r\nFileName1=\"C:\\Users\\") + QChar(0xD800) +
                         QStringLiteral("x\r\n[rule]\r\ntate=40\r\n");
    QByteArray utf16("\xFF\xFE");
    for (QChar c : text) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    QTest::newRow("utf-16, lone surrogate in an unclosed watched name") << utf16;
    QTest::newRow("no line feed, first line ending in CRs") << QByteArray("garbage\r\r\r\r");
    QTest::newRow("one line ending in CR LF, no other") << QByteArray("; note\r\n");
}

void TestStore::secondSaveIsByteIdentical() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = settingsFileWith(dir, bytes);
    const SettingsValues values = valuesFromLoad(SettingsLoad(path));
    QVERIFY(!saveSettings(path, values).failed());
    const QByteArray first = readBytes(path);
    QVERIFY(!saveSettings(path, values).failed());
    QCOMPARE(readBytes(path), first);
}

} // namespace fumikazo
