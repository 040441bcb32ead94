// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The one table of notation cases: a text, the notation it is written in, the ruby switch and
// the format, and the count they give (characters, whole pages, lines on the last page). The
// count's, the layout's, the window's and the counter's tests all run it.

#include "text/notation.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTest>

namespace fumikazo {

// One row of the table. The text is counted under the notation, and leaveOutRuby chooses whether
// readings are left out, which the "ruby kept" rows turn off. The last five fields are the format
// and the expected count.
struct NotationCase {
    const char* name;
    QString text;
    Notation notation;
    bool leaveOutRuby;
    qint32 charsPerLine;
    qint32 linesPerPage;
    qint64 characters;
    qint32 pages;
    qint32 lines;
};

inline QList<NotationCase> notationCases() {
    using N = Notation;
    const QString decomposed = QStringView(u"か\u3099").toString().repeated(42);
    // Worked examples: "page break is text" counts 一二三, the seven characters of ［＃改ページ］ and 四五, 12
    // in all. The annotated notation drops the annotation and counts 5, with one whole page and 四
    // and 五 as two lines after it.
    return {
        // 青空文庫, the rule as it always was.
        {"aozora: emphasis is a reading", u"《《村の誰もが》》知っている"_qs, N::Aozora, true, 20,
         20, 6, 0, 1},
        {"aozora: half-width bar counts", u"|漢字《かんじ》を書く"_qs, N::Aozora, true, 20, 20, 6,
         0, 1},
        {"aozora: page break is text", u"一\n二\n三\n［＃改ページ］\n四\n五"_qs, N::Aozora, true,
         20, 20, 12, 0, 6},
        {"aozora: decomposed kana composed", decomposed, N::Aozora, true, 42, 34, 42, 0, 1},
        {"aozora: ruby kept", u"｜漢字《かんじ》"_qs, N::Aozora, false, 20, 20, 8, 0, 1},
        // 青空文庫（注記を数えない）
        {"annotated: page break", u"一\n二\n三\n［＃改ページ］\n四\n五"_qs, N::AozoraAnnotated,
         true, 20, 20, 5, 1, 2},
        {"annotated: 改丁 and 改見開き", u"一\n［＃改丁］\n二\n［＃改見開き］\n三"_qs,
         N::AozoraAnnotated, true, 20, 20, 3, 2, 1},
        {"annotated: page break at the end", u"一\n［＃改ページ］"_qs, N::AozoraAnnotated, true, 20,
         20, 1, 1, 0},
        {"annotated: emphasis annotation", u"吾輩は猫である［＃「猫である」に傍点］"_qs,
         N::AozoraAnnotated, true, 20, 20, 7, 0, 1},
        {"annotated: character by description", u"※［＃「てへん＋劣」、第3水準1-84-77］る"_qs,
         N::AozoraAnnotated, true, 20, 20, 2, 0, 1},
        {"annotated: indent of its line", u"［＃３字下げ］見出し"_qs, N::AozoraAnnotated, true, 5,
         5, 3, 0, 2},
        {"annotated: indented block",
         u"［＃ここから２字下げ］\nあいうえおか\n［＃ここで字下げ終わり］\nあいうえおか"_qs,
         N::AozoraAnnotated, true, 5, 5, 12, 0, 4},
        {"annotated: ruby", u"｜吾輩《わがはい》は猫"_qs, N::AozoraAnnotated, true, 20, 20, 4, 0,
         1},
        {"annotated: annotation within a reading", u"漢《か［＃「か」に傍点］な》と字"_qs,
         N::AozoraAnnotated, true, 20, 20, 3, 0, 1},
        {"annotated: ruby kept", u"｜吾輩《わがはい》は猫"_qs, N::AozoraAnnotated, false, 20, 20,
         11, 0, 1},
        {"annotated: decomposed kana composed", decomposed, N::AozoraAnnotated, true, 42, 34, 42, 0,
         1},
        // カクヨム
        {"kakuyomu: emphasis counts its text", u"《《村の誰もが》》知っている"_qs, N::Kakuyomu,
         true, 20, 20, 10, 0, 1},
        {"kakuyomu: emphasis with ruby kept", u"《《強調》》"_qs, N::Kakuyomu, false, 20, 20, 2, 0,
         1},
        {"kakuyomu: half-width bar", u"|漢字《かんじ》を書く"_qs, N::Kakuyomu, true, 20, 20, 5, 0,
         1},
        {"kakuyomu: escaped bracket", u"｜《ここは》書く"_qs, N::Kakuyomu, true, 20, 20, 7, 0, 1},
        {"kakuyomu: kanji ruby", u"漢字《かんじ》"_qs, N::Kakuyomu, true, 20, 20, 2, 0, 1},
        {"kakuyomu: brackets after kana", u"ひらがな《かんじ》"_qs, N::Kakuyomu, true, 20, 20, 9, 0,
         1},
        {"kakuyomu: ruby kept", u"｜漢字《かんじ》"_qs, N::Kakuyomu, false, 20, 20, 8, 0, 1},
        {"kakuyomu: decomposed kana composed", decomposed, N::Kakuyomu, true, 42, 34, 42, 0, 1},
        // 小説家になろう
        {"narou: parentheses", u"漢字（かんじ）と東京(とうきょう)"_qs, N::Narou, true, 20, 20, 5, 0,
         1},
        {"narou: parentheses not a reading", u"漢字（説明文です）"_qs, N::Narou, true, 20, 20, 9, 0,
         1},
        {"narou: reading over ten kana", u"漢字（あいうえおかきくけこさ）"_qs, N::Narou, true, 20,
         20, 15, 0, 1},
        {"narou: bar rubies", u"｜漢字（かんじ）|字《じ》"_qs, N::Narou, true, 20, 20, 3, 0, 1},
        {"narou: escapes", u"｜（かっこ）|(a)｜《二重》"_qs, N::Narou, true, 20, 20, 12, 0, 1},
        {"narou: ruby kept", u"漢字（かんじ）"_qs, N::Narou, false, 20, 20, 7, 0, 1},
        // pixiv
        {"pixiv: ruby", u"[[rb:漢字 > かんじ]]を書く"_qs, N::Pixiv, true, 20, 20, 5, 0, 1},
        {"pixiv: ruby kept", u"[[rb:漢字 > かんじ]]を書く"_qs, N::Pixiv, false, 20, 20, 8, 0, 1},
        {"pixiv: new page", u"一\n二\n三\n[newpage]\n四\n五"_qs, N::Pixiv, true, 20, 20, 5, 1, 2},
        {"pixiv: chapter on a line of its own", u"前[chapter:第一章]本文"_qs, N::Pixiv, true, 20,
         20, 6, 0, 3},
        {"pixiv: link text", u"[[jumpuri:リンク > https://example.com]]"_qs, N::Pixiv, true, 20, 20,
         3, 0, 1},
        {"pixiv: jump and image", u"前[jump:2]後\n[pixivimage:123-1]"_qs, N::Pixiv, true, 20, 20, 2,
         0, 1},
    };
}

// The table as QFETCH rows: text, notation, ruby, chars, lines (the format), characters, pages,
// remaining.
inline void addNotationCaseColumns() {
    // The notation is carried as an int and cast back in fetchNotationCase.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("notation");
    QTest::addColumn<bool>("ruby");
    QTest::addColumn<int>("charsPerLine");
    QTest::addColumn<int>("linesPerPage");
    QTest::addColumn<qint64>("characters");
    QTest::addColumn<int>("pages");
    // The "remaining" column holds NotationCase::lines, the lines on the last page.
    QTest::addColumn<int>("remaining");
    for (const NotationCase& c : notationCases())
        QTest::newRow(c.name) << c.text << int(c.notation) << c.leaveOutRuby << c.charsPerLine
                              << c.linesPerPage << c.characters << c.pages << c.lines;
}

// The case of the running row of a test whose data are addNotationCaseColumns().
inline NotationCase fetchNotationCase() {
    // QFETCH reads the current row, so this works only inside the test function whose data
    // function called addNotationCaseColumns.
    QFETCH(QString, text);
    QFETCH(int, notation);
    QFETCH(bool, ruby);
    QFETCH(int, charsPerLine);
    QFETCH(int, linesPerPage);
    QFETCH(qint64, characters);
    QFETCH(int, pages);
    QFETCH(int, remaining);
    // The name comes back as the row's data tag, the name newRow was given.
    return {QTest::currentDataTag(),
            text,
            Notation(notation),
            ruby,
            charsPerLine,
            linesPerPage,
            characters,
            pages,
            remaining};
}

// A random text of up to `most` pieces drawn from the characters and the markup of every
// notation, for the tests that hold two ways of counting or laying out to each other.
inline QString randomNotationText(QRandomGenerator& random, int most = 120) {
    // The pieces include whole annotations and lone halves of markup (an opening bracket without
    // its close), a NUL character and a lone combining mark, so the random texts reach malformed
    // input too.
    static const QStringList pieces{u"漢"_qs,
                                    u"あ"_qs,
                                    u"a"_qs,
                                    u"ｱ"_qs,
                                    u"、"_qs,
                                    u"。"_qs,
                                    u"𠮷"_qs,
                                    u"｜"_qs,
                                    u"|"_qs,
                                    u"《"_qs,
                                    u"》"_qs,
                                    u"《《"_qs,
                                    u"》》"_qs,
                                    u"（"_qs,
                                    u"）"_qs,
                                    u"("_qs,
                                    u")"_qs,
                                    u"\r\n"_qs,
                                    u"\n"_qs,
                                    u"\r"_qs,
                                    u"［＃"_qs,
                                    u"［"_qs,
                                    u"］"_qs,
                                    u"※"_qs,
                                    u"［＃改ページ］"_qs,
                                    u"［＃２字下げ］"_qs,
                                    u"［＃ここから３字下げ］"_qs,
                                    u"［＃ここで字下げ終わり］"_qs,
                                    u"［＃「漢」に傍点］"_qs,
                                    u"[newpage]"_qs,
                                    u"[chapter:"_qs,
                                    u"]"_qs,
                                    u"[[rb:"_qs,
                                    u" > "_qs,
                                    u"]]"_qs,
                                    u"[jump:1]"_qs,
                                    u"[pixivimage:1]"_qs,
                                    u"[[jumpuri:"_qs,
                                    u"　"_qs,
                                    u"\u3099"_qs,
                                    QString(QChar(0))};
    QString text;
    // bounded(0, most) excludes most, so a text has 0 to most - 1 pieces. An empty text is
    // possible.
    const int size = random.bounded(0, most);
    for (int i = 0; i < size; ++i)
        text += pieces.at(random.bounded(pieces.size()));
    return text;
}

} // namespace fumikazo
