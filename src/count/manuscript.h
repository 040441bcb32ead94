#pragma once
// The steps of a count that need no file: decoding a manuscript's bytes into text lines, leaving
// ruby out, the character total, the page arithmetic and the display texts.

#include "textcodec.h"

#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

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

// The same, and `joined` receives all the lines without their breaks, in its own storage.
[[nodiscard]] QStringList splitTextLines(QStringView text, bool leaveOutRuby, QString& joined);

// A line count asked for while splitting: StringToLines of the lines at `LineCount` characters
// per line with the kinsoku set `kmoji` is left in `manuscriptLines`.
struct CountWhileSplitting {
    qint32 LineCount = 0;
    QStringView kmoji;
    qint32 manuscriptLines = 0;
};

// The same, and the lines are counted as they are made when `count` is given.
[[nodiscard]] QStringList splitTextLines(QStringView text, bool leaveOutRuby, QString& joined,
                                         CountWhileSplitting* count);

// The same into `lines`, which it replaces; its strings' storage is used again where it is
// large enough (for a reader that splits again and again).
void splitTextLinesInto(QStringView text, bool leaveOutRuby, QString& joined, QStringList& lines,
                        CountWhileSplitting* count = nullptr);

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

struct PageCount {
    qint32 pages = 0; // whole pages
    qint32 lines = 0; // lines on the last, partly filled page
    bool operator==(const PageCount&) const = default;
};

// Manuscript lines divided into pages of `linesPerPage` lines (truncating toward zero; a
// divisor below 1 counts as 1).
[[nodiscard]] PageCount pagesOf(qint32 manuscriptLines, qint32 linesPerPage);

// Today's progress: the difference of whole pages and of lines, with a single borrow of one page
// when the lines come out negative.
[[nodiscard]] PageCount progressSince(PageCount now, PageCount previous, qint32 linesPerPage);

// The integer written with the pattern "#,##0": the locale's group separator between every
// three digits.
[[nodiscard]] QString groupedNumber(qint64 value, const QLocale& locale);

// The display texts.
[[nodiscard]] QString characterTotalText(qint64 characters, const QLocale& locale); // 全45,678字
[[nodiscard]] QString pagesText(PageCount count);                                   // 36枚 4行
[[nodiscard]] QString captionText(const QString& path, const QString& stopwatch); // …のカウント　…
[[nodiscard]] QString previousRunText(PageCount previous);               // 前回:30枚 10行
[[nodiscard]] QString totalLinesText(const QString& gyou);               // 総1228行
[[nodiscard]] QString todayText(bool notMeasurable, PageCount progress); // 今日:5枚 28行 / 測定不可

// The file-name part of a full path: the text after its last "/".
[[nodiscard]] QString fileNamePart(const QString& fullPath);

} // namespace fumikazo
