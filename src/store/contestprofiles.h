// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The writer's contest profiles (応募先): each a name and the rules it sets at once (the format,
// the range with its unit, the notation, the deadline), kept in the settings file as
// [contest1]…[contestN] with the keys name, format ("42x34"), min, max, unit, notation and
// deadline. No contest's rules are built in: every profile is the writer's own.
//
// It keeps true: a file without profiles gets no section; the sections are numbered from 1 in
// the order of the list, each written in place (a key the program does not own stays), and a
// section of a profile deleted goes.

#include "store/profilefile.h"
#include "text/notation.h"
#include "text/pages.h"
#include "text/targetrange.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace fumikazo {

// The section of the profile at `index` (0: "contest1").
[[nodiscard]] QString contestSection(qsizetype index);

struct ContestProfile {
    QString name = {};
    Format format = {};
    TargetRange range = {};
    Notation notation = Notation::Aozora;
    std::optional<QDate> deadline = {};
    bool operator==(const ContestProfile&) const = default;
};

// "42x34": a format as a profile keeps it.
[[nodiscard]] QString formatText(Format format);
// A format written "COLSxROWS" ("x", "X" or "×"), each 1 to 1000; no value otherwise.
[[nodiscard]] std::optional<Format> formatFromText(QStringView text);

// The profiles of the file: every section "contest" followed by a number, in the order of the
// numbers. A value that cannot be read gives that field's default (42x34, no bound, sheets of the
// format, 青空文庫, no deadline); a profile without a name is named after its section.
[[nodiscard]] QList<ContestProfile> readContestProfiles(const ProfileFile& file);

// Writes `profiles` into the file as [contest1]…[contestN] and takes out every other section
// "contest" + number. A name that holds a line break is refused: false, the file unchanged.
[[nodiscard]] bool writeContestProfiles(ProfileFile& file, const QList<ContestProfile>& profiles);

} // namespace fumikazo
