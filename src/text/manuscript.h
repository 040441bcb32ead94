// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The steps of a count that need no file: decoding a manuscript's bytes into text lines, leaving
// ruby out, the character total, the page arithmetic and the display texts.

#include "text/pages.h"
#include "text/textcodec.h"

#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace fumikazo {

// The error of a manuscript whose bytes cannot be decoded in the encoding its mark names.
inline const QString kDecodeErrorMessage = QStringLiteral(
    "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません");

struct DecodedManuscript {
    Encoding encoding = Encoding::Utf8;
    QStringList lines;
    bool operator==(const DecodedManuscript&) const = default;
};

// Splits a text into text lines at CR LF, lone CR and lone LF. A break at the very end starts no
// further line; an empty text has no lines. U+0000 ends the text: it and the rest are dropped.
// With `leaveOutRuby`, each line comes out as removeRuby() gives it, in the same pass.
[[nodiscard]] QStringList splitTextLines(QStringView text, bool leaveOutRuby = false);

// The same, and `joined` receives all the lines without their breaks.
[[nodiscard]] QStringList splitTextLines(QStringView text, bool leaveOutRuby, QString& joined);

// The lines of splitTextLines() put into `lines` over the lines it holds: a line equal to the
// one at its place keeps that string, and the list its storage (a long manuscript's list of lines
// is not made anew at every save). Returns how many lines at the head were already there.
qsizetype replaceTextLines(QStringList& lines, QStringView text, bool leaveOutRuby);

// Puts lines one by one over the lines of a list, as replaceTextLines() does: a line equal to the
// one in its place is left as it is, others replace it or are added, and finish() drops what is
// left over and returns how many lines at the head were already there.
class LineReplacer {
public:
    explicit LineReplacer(QStringList& lines) : lines_(lines) {}
    void put(QStringView line);
    qsizetype finish();

private:
    QStringList& lines_;
    qsizetype index_ = 0;
    qsizetype same_ = -1; // the first line that was not there
};

// The number of text lines splitTextLines() gives, without making them.
[[nodiscard]] qsizetype countTextLines(QStringView text);

// The two counts of a text.
struct TextCount {
    qint64 characters = 0;      // the character total of its lines
    qint32 manuscriptLines = 0; // StringToLines of its lines
    // The manuscript lines before the first new sheet (a page break of the notation), or -1 when
    // none starts: a text counted after another one starts its first new sheet where that text's
    // lines and these end, not where they would end alone.
    qint32 beforeNewSheet = -1;
    bool operator==(const TextCount&) const = default;
};

// The character total and the manuscript lines of the text lines of `text` (ruby left out when
// asked) at `LineCount` characters per line with the kinsoku set `kinsokuSet`, in one pass that
// stores no line.
[[nodiscard]] TextCount countText(QStringView text, bool leaveOutRuby, qint32 LineCount,
                                  QStringView kinsokuSet);
// countText() at two line widths, `first` and `second` characters per line, in one pass.
[[nodiscard]] std::pair<TextCount, TextCount> countTextTwice(QStringView text, bool leaveOutRuby,
                                                             qint32 first, qint32 second,
                                                             QStringView kinsokuSet);

// The same counts taken the straightforward way: the text split and ruby left out one unit at a
// time, each text line put together and handed to manuscriptLinesOf(). Slow; countText() must
// always agree with it.
[[nodiscard]] TextCount countTextLineByLine(QStringView text, bool leaveOutRuby, qint32 LineCount,
                                            QStringView kinsokuSet);

// The text lines of a read (textLines), kept as the one decoded text they are made of, line
// breaks included: the lines, with ruby left out when `rubyLeftOut`, are made only when asked
// for, so that a long manuscript costs one text and no string per line.
struct TextLines {
    QString text;
    bool rubyLeftOut = false;

    [[nodiscard]] QStringList lines() const;
    [[nodiscard]] qsizetype size() const; // the number of text lines
    [[nodiscard]] QString joined() const; // every line without its break (StringList2's text)
    void clear() {
        text.clear();
        rubyLeftOut = false;
    }
    bool operator==(const TextLines&) const = default;
};

// Decodes a manuscript's bytes by their mark (see decodeText) and splits them into text lines.
// No value when the decoding fails.
[[nodiscard]] std::optional<DecodedManuscript> decodeManuscript(QByteArrayView bytes);

// Leaves ruby out of one text line (a text without line breaks): each "《" with a "》" at least two
// characters further on is removed together with everything up to the nearest such "》"; every
// other "｜" (U+FF5C) is removed; everything else stays.
[[nodiscard]] QString removeRuby(const QString& line);
[[nodiscard]] QStringList removeRuby(const QStringList& lines);

// The character total: the sum of the lines' lengths in UTF-16 code units.
[[nodiscard]] qint64 countCharacters(const QStringList& lines);

// The integer written with the pattern "#,##0": the locale's group separator between every
// three digits.
[[nodiscard]] QString groupedNumber(qint64 value, const QLocale& locale);

// The display texts.
[[nodiscard]] QString characterTotalText(qint64 characters, const QLocale& locale); // 全45,678字
[[nodiscard]] QString pagesText(PageCount count);                                   // 36枚 4行
[[nodiscard]] QString sheets400Text(PageCount count); // 400字詰め 312枚 5行
[[nodiscard]] QString captionText(const QString& path, const QString& stopwatch); // …のカウント　…
[[nodiscard]] QString previousRunText(PageCount previous);               // 前回:30枚 10行
[[nodiscard]] QString totalLinesText(const QString& lineDigits);         // 総1228行
[[nodiscard]] QString todayText(bool notMeasurable, PageCount progress); // 今日:5枚 28行 / 測定不可

// The file-name part of a full path: the text after its last "/".
[[nodiscard]] QString fileNamePart(const QString& fullPath);

} // namespace fumikazo
