// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The contest profiles of the settings file: see contestprofiles.h.

#include "store/contestprofiles.h"

#include "store/valuetext.h"

#include <QRegularExpression>

#include <algorithm>

namespace fumikazo {

namespace {

const QString kSectionPrefix = QStringLiteral("contest");

// The number of a section "contest" + number (any letter case), or none.
std::optional<int> contestNumber(QStringView section) {
    if (!section.startsWith(kSectionPrefix, Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView digits = section.mid(kSectionPrefix.size());
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    int number = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

// A missing bound, or one that does not parse, reads as 0.
qint32 boundOf(const ProfileFile& file, QStringView section, QStringView key) {
    const std::optional<QString> text = file.read(section, key);
    return text ? parseProfileInteger(*text).value_or(0) : 0;
}

} // namespace

// Index 0 gives "contest1", the spelling that writing uses.
QString contestSection(qsizetype index) {
    return kSectionPrefix + QString::number(index + 1);
}

// Format{40, 30} becomes "40x30", which formatFromText reads back.
QString formatText(Format format) {
    return QStringLiteral("%1x%2").arg(format.charsPerLine).arg(format.linesPerPage);
}

std::optional<Format> formatFromText(QStringView text) {
    // Allows spaces around the numbers and x, X or × between them: " 20 × 20 " gives {20, 20}.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([0-9]{1,4})\\s*[xX×]\\s*([0-9]{1,4})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const int chars = match.captured(1).toInt();
    const int lines = match.captured(2).toInt();
    // Both numbers must lie in 1 to 1000: "0x20" and "2000x20" give none.
    if (chars < 1 || chars > 1000 || lines < 1 || lines > 1000)
        return std::nullopt;
    return Format{chars, lines};
}

QList<ContestProfile> readContestProfiles(const ProfileFile& file) {
    QList<std::pair<int, QString>> sections;
    for (const QString& name : file.sectionNames()) {
        const std::optional<int> number = contestNumber(name);
        // A section name seen before in another letter case is skipped, and the first spelling is
        // kept; "contest01" and "contest1" differ as names, so both stay.
        const bool seen = std::any_of(sections.cbegin(), sections.cend(), [&](const auto& s) {
            return s.second.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (number && !seen)
            sections.append({*number, name});
    }
    // The sort is stable, so sections with the same number keep the order they have in the file.
    std::stable_sort(sections.begin(), sections.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<ContestProfile> profiles;
    for (const auto& [number, section] : sections) {
        ContestProfile profile;
        profile.name = file.read(section, u"name").value_or(QString());
        // A profile with no name takes the section's name, such as "contest3".
        if (profile.name.isEmpty())
            profile.name = section;
        // A format that does not parse becomes the default Format.
        profile.format =
            formatFromText(file.read(section, u"format").value_or(QString())).value_or(Format{});
        const RangeUnit unit = rangeUnitFromName(file.read(section, u"unit").value_or(QString()))
                                   .value_or(RangeUnit::Pages);
        profile.range =
            storedTargetRange(boundOf(file, section, u"min"), boundOf(file, section, u"max"), unit);
        profile.notation = notationFromName(file.read(section, u"notation").value_or(QString()))
                               .value_or(Notation::Aozora);
        const QDate deadline =
            QDate::fromString(file.read(section, u"deadline").value_or(QString()), Qt::ISODate);
        // Only a valid ISO date sets a deadline; anything else leaves the profile without one.
        if (deadline.isValid())
            profile.deadline = deadline;
        profiles.append(profile);
    }
    return profiles;
}

bool writeContestProfiles(ProfileFile& file, const QList<ContestProfile>& profiles) {
    for (const ContestProfile& profile : profiles) {
        // A name holding a line break rejects the whole list before the file is changed.
        if (ProfileFile::holdsLineBreak(profile.name))
            return false;
    }
    // Sections of other numbers first (a hand edit's [contest7], a profile deleted).
    for (const QString& name : file.sectionNames()) {
        const std::optional<int> number = contestNumber(name);
        // Removes contest sections numbered outside 1 to the profile count, and those not spelled
        // like the canonical name apart from letter case: "contest01" goes, "CONTEST1" stays.
        if (number && (*number < 1 || *number > profiles.size() ||
                       name.compare(contestSection(*number - 1), Qt::CaseInsensitive) != 0))
            file.removeSection(name);
    }
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        const ContestProfile& p = profiles[i];
        const QString section = contestSection(i);
        // Writes a key only when the value read differs, so lines that already match keep their
        // original spacing and form.
        const auto put = [&](const QString& key, const QString& value) {
            // A line that already reads as the value stays as the writer wrote it.
            if (file.read(section, key, -1) != value)
                (void)file.write(section, key, value);
        };
        const std::optional<QString> name = file.read(section, u"name", -1);
        // The name is written between double quotes, and only when the value read differs from it.
        if (name != p.name)
            (void)file.write(section, QStringLiteral("name"), u'"' + p.name + u'"');
        put(QStringLiteral("format"), formatText(p.format));
        put(QStringLiteral("min"), QString::number(p.range.min));
        put(QStringLiteral("max"), QString::number(p.range.max));
        put(QStringLiteral("unit"), rangeUnitName(p.range.unit));
        put(QStringLiteral("notation"), notationName(p.notation));
        // With no deadline the key is removed, so a deleted deadline does not come back on the
        // next read.
        if (p.deadline)
            put(QStringLiteral("deadline"), p.deadline->toString(Qt::ISODate));
        else
            file.remove(section, u"deadline");
    }
    return true;
}

} // namespace fumikazo
