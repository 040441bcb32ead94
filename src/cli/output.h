// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// What the command-line counter prints for one count: the result of a file or of the whole
// manuscript (--total), and its three forms: the window's texts in tab-separated columns, one
// JSON object, or a template of the user's with named fields.

#include "text/manuscript.h"
#include "text/messagelanguage.h"
#include "text/notation.h"
#include "text/targetrange.h"
#include "text/textcodec.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace fumikazo {

// One count: a file's, or the sum over all files (`isTotal`).
struct CountResult {
    bool isTotal = false;
    QString shownName;                // the file as messages and the plain output show it
    QString jsonName;                 // the file as JSON holds it
    std::optional<Encoding> encoding; // none for the total
    qint64 characters = 0;
    qint64 charactersWithoutSpaces = 0; // the characters less every space (posting sites' count)
    qint32 manuscriptLines = 0;
    qint32 beforeNewSheet = -1; // the manuscript lines before its first new sheet (TextCount)
    PageCount pages;
    TextCount count400; // the same text counted on 400字詰め paper (20×20)
    PageCount sheets400;
    std::optional<PageCount> today;     // with --previous
    std::optional<RangePosition> range; // with --range: where its count stands against it
    // False for the total while a file cannot be counted: it has no figures then, and its
    // shownName and jsonName are those of the first file that could not be counted.
    bool counted = true;
    bool operator==(const CountResult&) const = default;
};

// What the total says instead of figures while a file cannot be counted.
inline const QString kUncountedTotalText = QStringLiteral("数えられないファイルがあります");

// The page format, the previous count and the page range that make a result out of the two
// counts.
struct ResultFormat {
    qint32 charsPerLine = 42;
    qint32 linesPerPage = 34;
    std::optional<PageCount> previous;
    std::optional<TargetRange> range;
    Notation notation = Notation::Aozora;
    bool chapterBreak = false; // in a total, each file starts on a new sheet
};

// The result of the counts `count` under `format` (pages, remaining lines, today's progress,
// the place in the page range), `count400` the same text's count at 20×20 and `spaces` of its
// characters being spaces.
[[nodiscard]] CountResult resultOf(const TextCount& count, const TextCount& count400, qint64 spaces,
                                   const ResultFormat& format);

// The result of the whole manuscript: characters and manuscript lines summed over the results of
// its files `parts`, in order, each part's last paragraph ending where its file ends; pages,
// today and the place in the page range from the sum.
[[nodiscard]] CountResult totalOf(const std::vector<CountResult>& parts,
                                  const ResultFormat& format);

// The first column of the total in the plain output, and its {file} in a template.
inline const QString kTotalName = QStringLiteral("合計");

// A parsed --template: literal texts and fields in order.
class OutputTemplate {
public:
    // The fields a template may name.
    static const QStringList& fieldNames();

    // Parses TEXT: "{name}" is a field, "{{" and "}}" are braces. No value, with `error` set,
    // for an unknown field, an unclosed "{" or a single "}", told in `language`.
    [[nodiscard]] static std::optional<OutputTemplate>
    parse(const QString& text, QString* error, MessageLanguage language = MessageLanguage::English);

    // The fields it names, in order of appearance.
    [[nodiscard]] QStringList fields() const;

    // The text for one result.
    [[nodiscard]] QString apply(const CountResult& result) const;

private:
    struct Field {
        QString name;
    };
    std::vector<std::variant<QString, Field>> parts_;
};

// The plain line: file (or 合計), pages, manuscript lines, characters and, with a previous
// count, today's progress, and with a page range, where the count stands ("規定まであと12枚"),
// tab-separated, as the window shows them. An uncounted total is the line
// "合計: 数えられないファイルがあります".
[[nodiscard]] QString plainLine(const CountResult& result, const QLocale& locale);

// The JSON line: one compact object; the total has "file": null and "total": true. With a page
// range, "range" holds its bounds (null for none), its unit, the state and the amount to each
// bound. An
// uncounted total has only "file" (the first file that could not be counted), "total": true and
// "error": "数えられないファイルがあります".
[[nodiscard]] QString jsonLine(const CountResult& result, const ResultFormat& format);

} // namespace fumikazo
