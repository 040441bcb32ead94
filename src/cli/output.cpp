// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The command-line counter's results and their printed forms: see output.h.

#include "cli/output.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace fumikazo {

namespace {

// Everything derived from the two line counts. For example, 70 manuscript lines at 34 per page
// give pagesOf {2, 2}. The 400 sheets use count400's own lines. The range amount is whichever of
// pages, 400 sheets or characters without spaces its unit picks.
CountResult withPages(CountResult result, const ResultFormat& format) {
    result.pages = pagesOf(result.manuscriptLines, format.linesPerPage);
    result.sheets400 = pagesOf(result.count400.manuscriptLines, kSheet400.linesPerPage);
    if (format.previous)
        result.today = progressSince(result.pages, *format.previous, format.linesPerPage);
    if (format.range)
        result.range = rangePosition(
            *format.range, rangeAmount(format.range->unit, {result.pages, result.sheets400,
                                                            result.charactersWithoutSpaces}));
    return result;
}

} // namespace

// Characters without spaces are the count's characters less `spaces`: 1,000 characters of which 30
// are spaces give 970. Name, JSON name and encoding stay empty here.
CountResult resultOf(const TextCount& count, const TextCount& count400, qint64 spaces,
                     const ResultFormat& format) {
    CountResult result;
    result.count400 = count400;
    result.characters = count.characters;
    result.charactersWithoutSpaces = count.characters - spaces;
    result.manuscriptLines = count.manuscriptLines;
    result.beforeNewSheet = count.beforeNewSheet;
    return withPages(result, format);
}

// Characters are simply added up. Manuscript lines are carried through linesAfter, part by part in
// the given order, with each part's beforeNewSheet, the page length and chapterBreak. The 20×20
// lines go the same way, with the part's whole count400. Encoding stays empty; today and range
// come from the summed lines.
CountResult totalOf(const std::vector<CountResult>& parts, const ResultFormat& format) {
    CountResult result;
    result.isTotal = true;
    result.shownName = kTotalName;
    for (const CountResult& part : parts) {
        result.characters += part.characters;
        result.charactersWithoutSpaces += part.charactersWithoutSpaces;
        result.manuscriptLines =
            linesAfter(result.manuscriptLines, {0, part.manuscriptLines, part.beforeNewSheet},
                       format.linesPerPage, format.chapterBreak);
        result.count400.manuscriptLines = linesAfter(result.count400.manuscriptLines, part.count400,
                                                     kSheet400.linesPerPage, format.chapterBreak);
    }
    return withPages(result, format);
}

// This order is the order in which the unknown-field message lists the fields.
const QStringList& OutputTemplate::fieldNames() {
    static const QStringList names{
        QStringLiteral("file"),        QStringLiteral("pages"),
        QStringLiteral("remaining"),   QStringLiteral("lines"),
        QStringLiteral("characters"),  QStringLiteral("characters_without_spaces"),
        QStringLiteral("pages400"),    QStringLiteral("remaining400"),
        QStringLiteral("today_pages"), QStringLiteral("today_lines"),
        QStringLiteral("encoding"),    QStringLiteral("range_state"),
        QStringLiteral("to_min"),      QStringLiteral("to_max"),
    };
    return names;
}

// One pass. Literal text is gathered and flushed as a single part just before each field, so two
// literals never stand side by side. For example, "{{x}} {pages}" parses to the literal "{x} "
// followed by the field pages.
std::optional<OutputTemplate> OutputTemplate::parse(const QString& text, QString* error,
                                                    MessageLanguage language) {
    OutputTemplate parsed;
    QString literal;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only the next character is looked at. In "}}}" the first two make one brace and the
        // third is single, which is an error.
        const bool doubled = i + 1 < text.size() && text.at(i + 1) == c;
        if (c == u'}') {
            if (!doubled) {
                *error =
                    inLanguage(language, "a single '}' in the template; write '}}' for a brace",
                               "テンプレートに '}' が1つだけあります; 括弧は '}}' と書きます");
                return std::nullopt;
            }
            literal += c;
            ++i;
        } else if (c == u'{') {
            if (doubled) {
                literal += c;
                ++i;
                continue;
            }
            // The nearest "}" closes the field, and the name between the braces is taken verbatim,
            // without trimming. So "{ pages }" and "{a{b}" are unknown fields.
            const qsizetype close = text.indexOf(u'}', i + 1);
            if (close < 0) {
                *error = inLanguage(language,
                                    "a '{' without its '}' in the template; write '{{' for a brace",
                                    "テンプレートの '{' に対応する '}' がありません; 括弧は '{{' と"
                                    "書きます");
                return std::nullopt;
            }
            const QString name = text.mid(i + 1, close - i - 1);
            if (!fieldNames().contains(name)) {
                *error =
                    inLanguage(language, "unknown field {%1} in the template; the fields are {%2}",
                               "テンプレートの欄 {%1} はありません; 欄は {%2} です")
                        .arg(name, fieldNames().join(QStringLiteral("}, {")));
                return std::nullopt;
            }
            if (!literal.isEmpty())
                parsed.parts_.emplace_back(std::exchange(literal, QString()));
            parsed.parts_.emplace_back(Field{name});
            i = close;
        } else {
            literal += c;
        }
    }
    if (!literal.isEmpty())
        parsed.parts_.emplace_back(literal);
    return parsed;
}

// A field named twice is listed twice.
QStringList OutputTemplate::fields() const {
    QStringList names;
    for (const auto& part : parts_) {
        if (const auto* field = std::get_if<Field>(&part))
            names.append(field->name);
    }
    return names;
}

namespace {

// An unknown value prints as nothing, not as 0, so a template can tell "no figure" from zero.
QString numberOr(bool known, qint64 value) {
    return known ? QString::number(value) : QString();
}

// The figures a template's fields stand for, of a counted result ({file} is always known).
using FieldValue = QString (*)(const CountResult&);
// Covers every name in fieldNames except "file", which fieldValue answers before looking here. The
// fields backed by an optional (today, encoding, range) print empty when it is absent.
const std::pair<QStringView, FieldValue> kFieldValues[] = {
    {u"pages", [](const CountResult& r) { return QString::number(r.pages.pages); }},
    {u"remaining", [](const CountResult& r) { return QString::number(r.pages.lines); }},
    {u"lines", [](const CountResult& r) { return QString::number(r.manuscriptLines); }},
    {u"characters", [](const CountResult& r) { return QString::number(r.characters); }},
    {u"pages400", [](const CountResult& r) { return QString::number(r.sheets400.pages); }},
    {u"remaining400", [](const CountResult& r) { return QString::number(r.sheets400.lines); }},
    {u"characters_without_spaces",
     [](const CountResult& r) { return QString::number(r.charactersWithoutSpaces); }},
    {u"today_pages",
     [](const CountResult& r) {
         return numberOr(r.today.has_value(), r.today ? r.today->pages : 0);
     }},
    {u"today_lines",
     [](const CountResult& r) {
         return numberOr(r.today.has_value(), r.today ? r.today->lines : 0);
     }},
    {u"encoding",
     [](const CountResult& r) { return r.encoding ? encodingName(*r.encoding) : QString(); }},
    {u"range_state",
     [](const CountResult& r) { return r.range ? rangeStateName(r.range->state) : QString(); }},
    {u"to_min",
     [](const CountResult& r) {
         // Empty both without a range and with a range that has no amount to its minimum.
         return numberOr(r.range && r.range->toMin,
                         r.range && r.range->toMin ? *r.range->toMin : 0);
     }},
    {u"to_max",
     [](const CountResult& r) {
         return numberOr(r.range && r.range->toMax,
                         r.range && r.range->toMax ? *r.range->toMax : 0);
     }},
};

// "file" is answered even for an uncounted total. Every other field is empty then. Because parse
// accepts only fieldNames, each name that reaches the table is found in it.
QString fieldValue(const QString& name, const CountResult& result) {
    if (name == u"file")
        return result.shownName;
    if (!result.counted)
        return {}; // an uncounted total has no figures
    for (const auto& [field, value] : kFieldValues) {
        if (name == field)
            return value(result);
    }
    return {};
}

} // namespace

// The parts are put together in order, with no separator of its own.
QString OutputTemplate::apply(const CountResult& result) const {
    QString out;
    for (const auto& part : parts_) {
        if (const auto* literal = std::get_if<QString>(&part))
            out += *literal;
        else
            out += fieldValue(std::get<Field>(part).name, result);
    }
    return out;
}

// Four columns always, then one each for today and the range when they are present, so a line has
// four to six tab-separated columns.
QString plainLine(const CountResult& result, const QLocale& locale) {
    if (!result.counted)
        return kTotalName + QStringLiteral(": ") + kUncountedTotalText;
    QStringList fields{result.shownName, pagesText(result.pages),
                       totalLinesText(QString::number(result.manuscriptLines)),
                       characterTotalText(result.characters, locale)};
    if (result.today)
        fields.append(todayText(false, *result.today));
    if (result.range)
        fields.append(rangePositionText(*result.range, locale));
    return fields.join(u'\t');
}

// An uncounted total yields only the three keys file, total and error. Its "file" is the jsonName
// of the first file that could not be counted, not null.
QString jsonLine(const CountResult& result, const ResultFormat& format) {
    if (!result.counted) {
        const QJsonObject object{{QStringLiteral("file"), result.jsonName},
                                 {QStringLiteral("total"), true},
                                 {QStringLiteral("error"), kUncountedTotalText}};
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    const auto numberOrNull = [](const std::optional<qint64>& value) {
        return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
    };
    // A bound of zero or below stands for no bound and becomes null.
    const auto boundOrNull = [](qint32 bound) {
        return bound > 0 ? QJsonValue(bound) : QJsonValue(QJsonValue::Null);
    };
    QJsonObject object{
        {QStringLiteral("file"),
         result.isTotal ? QJsonValue(QJsonValue::Null) : QJsonValue(result.jsonName)},
        {QStringLiteral("characters"), result.characters},
        {QStringLiteral("characters_without_spaces"), result.charactersWithoutSpaces},
        {QStringLiteral("lines"), result.manuscriptLines},
        {QStringLiteral("pages"), result.pages.pages},
        {QStringLiteral("remaining"), result.pages.lines},
        {QStringLiteral("sheets400"),
         QJsonObject{{QStringLiteral("pages"), result.sheets400.pages},
                     {QStringLiteral("lines"), result.sheets400.lines}}},
        {QStringLiteral("chars_per_line"), format.charsPerLine},
        {QStringLiteral("lines_per_page"), format.linesPerPage},
        {QStringLiteral("notation"), notationName(format.notation)},
        {QStringLiteral("encoding"), result.encoding ? QJsonValue(encodingName(*result.encoding))
                                                     : QJsonValue(QJsonValue::Null)},
    };
    if (result.isTotal)
        object.insert(QStringLiteral("total"), true);
    if (result.today) {
        object.insert(QStringLiteral("today_pages"), result.today->pages);
        object.insert(QStringLiteral("today_lines"), result.today->lines);
    }
    // The range object needs both the format's range, for its bounds and unit, and the result's
    // position, for the state and the distances.
    if (format.range && result.range) {
        object.insert(QStringLiteral("range"),
                      QJsonObject{
                          {QStringLiteral("min"), boundOrNull(format.range->min)},
                          {QStringLiteral("max"), boundOrNull(format.range->max)},
                          {QStringLiteral("state"), rangeStateName(result.range->state)},
                          {QStringLiteral("unit"), rangeUnitName(format.range->unit)},
                          {QStringLiteral("to_min"), numberOrNull(result.range->toMin)},
                          {QStringLiteral("to_max"), numberOrNull(result.range->toMax)},
                      });
    }
    // Compact form keeps each object on one line, which is what one-object-per-line output relies
    // on.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace fumikazo
