// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Qt's own dialogs speak the writer's language: run under LANG=ja_JP.UTF-8, the colour and font
// dialogs and the standard buttons are Japanese once Qt's translations are installed.

#include "desktop/qttranslations.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QtTest>

using namespace fumikazo;

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void japaneseLocaleGivesJapaneseDialogs();
};

void TestTranslations::japaneseLocaleGivesJapaneseDialogs() {
    if (QLocale::system().language() != QLocale::Japanese)
        QSKIP("runs under LANG=ja_JP.UTF-8 (ctest sets it)");
    QVERIFY(installQtTranslations());
    QColorDialog colour;
    QCOMPARE(colour.windowTitle(), QStringLiteral("色を選択"));
    QFontDialog font;
    QCOMPARE(font.windowTitle(), QStringLiteral("フォントの選択"));
    auto* buttons = colour.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    // Once only: a second call changes nothing.
    QVERIFY(installQtTranslations());
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
