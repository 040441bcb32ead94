// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#include "watch/chapters.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace fumikazo {

namespace {

// The value of a digit (half-width or full-width, or a kanji numeral digit), or nothing.
std::optional<int> digitValue(char16_t c) {
    // Full-width digits are matched by their own range, so '５' gives 5 just as '5' does.
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'０' && c <= u'９')
        return c - u'０';
    // A kanji digit's place in this string is its value: 〇 is at 0 and 九 at 9.
    static constexpr std::u16string_view kKanjiDigits = u"〇一二三四五六七八九";
    if (const size_t at = kKanjiDigits.find(c); at != std::u16string_view::npos)
        return int(at);
    // 零 is not in the table above, so it is matched on its own, and it also gives 0.
    if (c == u'零')
        return 0;
    return std::nullopt;
}

// The value of a kanji numeral unit (十百千万), or nothing.
std::optional<qint64> unitValue(char16_t c) {
    switch (c) {
    case u'十':
        return 10;
    case u'百':
        return 100;
    case u'千':
        return 1000;
    case u'万':
        return 10000;
    default:
        return std::nullopt;
    }
}

bool isArabicDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９');
}

bool isKanjiNumeral(char16_t c) {
    // Arabic digits are excluded even though digitValue accepts them. This way a kanji run stops
    // at an Arabic digit: 二3 reads as two numbers.
    return !isArabicDigit(c) && (digitValue(c) || unitValue(c));
}

struct Number {
    qint64 value = 0;
    qsizetype length = 0; // in UTF-16 units
};

// The number that starts at `at`, or nothing when no digit or numeral starts there. Arabic digits
// are read positionally; kanji numerals both ways: 二〇二六 (positional) and 二千二十六 (with
// units). Values stop growing at a limit far past any chapter number.
std::optional<Number> numberAt(QStringView name, qsizetype at) {
    // Every sum and product is clamped to 2^50. A clamped value times 10, plus 9, stays far inside
    // qint64, so no step can overflow.
    constexpr qint64 kLimit = qint64(1) << 50;
    const char16_t first = name[at].unicode();
    Number number;
    // Half-width and full-width digits mix within one run, read positionally: 1２ gives 12.
    if (isArabicDigit(first)) {
        while (at + number.length < name.size() &&
               isArabicDigit(name[at + number.length].unicode())) {
            number.value = std::min(kLimit, number.value * 10 +
                                                *digitValue(name[at + number.length].unicode()));
            ++number.length;
        }
        return number;
    }
    if (!isKanjiNumeral(first))
        return std::nullopt;
    qint64 total = 0;
    qint64 current = 0;
    bool hasDigit = false;
    // Trace for 二千二十六: 二 gives current 2. 千 gives total 2000. 二 gives current 2. 十 gives total
    // 2020. 六 gives current 6, for 2026. A unit with no digit before it counts once: 十五 gives 15.
    for (; at + number.length < name.size(); ++number.length) {
        const char16_t c = name[at + number.length].unicode();
        if (!isKanjiNumeral(c))
            break;
        if (const std::optional<qint64> unit = unitValue(c)) {
            total = std::min(kLimit, total + (hasDigit ? current : 1) * *unit);
            current = 0;
            hasDigit = false;
        } else {
            current = std::min(kLimit, current * 10 + *digitValue(c));
            hasDigit = true;
        }
    }
    number.value = std::min(kLimit, total + current);
    return number;
}

// Three-way natural comparison.
int naturalCompare(QStringView a, QStringView b) {
    // Each side keeps its own index, because the same value can span a different number of units
    // in each name.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const std::optional<Number> x = numberAt(a, i);
        const std::optional<Number> y = numberAt(b, j);
        // When both sides start a number, values decide: 第2章 against 第10章 compares 2 with 10 and
        // returns -1.
        if (x && y) {
            if (x->value != y->value)
                return x->value < y->value ? -1 : 1;
            i += x->length;
            j += y->length;
            continue;
        }
        // Otherwise single UTF-16 units are compared, including a digit set against a letter.
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // When one name is used up first, it is a prefix of the other and sorts first.
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}

} // namespace

bool naturalNameLess(const QString& a, const QString& b) {
    if (const int order = naturalCompare(a, b); order != 0)
        return order < 0;
    // Names of equal value, such as 01 and 1, still get a strict order here, which
    // std::stable_sort needs.
    return a < b; // 01 and 1, １ and 1: still one order
}

QStringList inChapterOrder(QStringList files) {
    // Files are ordered by name first, then by folder. Entries with equal paths keep the order
    // they were given in.
    std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const QFileInfo x(a);
        const QFileInfo y(b);
        if (x.fileName() != y.fileName())
            return naturalNameLess(x.fileName(), y.fileName());
        return naturalNameLess(x.absolutePath(), y.absolutePath());
    });
    return files;
}

QStringList chapterFilesOf(const QString& folder) {
    const QDir dir(folder);
    QStringList files;
    // NoSort is used because inChapterOrder sorts the list afterwards. Without
    // QDir::CaseSensitive, the pattern also matches .TXT.
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        // isFile follows links, so a link to a regular file is kept.
        if (entry.fileName().startsWith(u'.') || !entry.isFile())
            continue;
        files.append(entry.absoluteFilePath());
    }
    return inChapterOrder(files);
}

WatchedManuscript WatchedManuscript::ofFile(const QString& file) {
    WatchedManuscript watched;
    watched.files = QStringList{file};
    return watched;
}

WatchedManuscript WatchedManuscript::ofFiles(const QStringList& files) {
    // A single file becomes Kind::File, so isChapters() is false for it.
    if (files.size() == 1)
        return ofFile(files.front());
    WatchedManuscript watched;
    watched.kind = Kind::Files;
    watched.files = inChapterOrder(files);
    return watched;
}

WatchedManuscript WatchedManuscript::ofFolder(const QString& folder) {
    WatchedManuscript watched;
    // `files` stays empty for a folder; only its path is kept.
    watched.kind = Kind::Folder;
    watched.folder = folder;
    return watched;
}

} // namespace fumikazo
