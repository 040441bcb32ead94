// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// A private-profile text file held as its lines ("[section]" lines and "key=value" lines), with
// the reading and writing rules of the settings file: section and key names match without regard
// to letter case, the first matching section and the first matching key in it count, a read value
// is trimmed of spaces and tabs and loses one pair of matching double or single quotes and at
// most 2047 characters are returned; a written value replaces the old one where it stands, a new
// key goes at the end of its section and a new section at the end of the file.
//
// It keeps true: every line it does not write (comments, blank lines, junk, other sections and
// keys) stays exactly as it was read.

#include "text/failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace fumikazo {

// The longest value a read returns, in UTF-16 code units.
inline constexpr qsizetype kProfileValueMax = 2047;

// The message of a settings file that cannot be written; %1 is its full path.
inline const QString kCannotWriteText = QStringLiteral("%1 に書き込めません");
// The same with the system's reason (%2: "No space left on device", in the locale's language).
inline const QString kCannotWriteBecauseText = QStringLiteral("%1 に書き込めません（%2）");

class ProfileFile {
public:
    ProfileFile() = default;

    // The text of a file: a UTF-16 or UTF-8 byte-order mark is followed; without one, valid UTF-8
    // is read as UTF-8, and a file that is not is decoded line by line: a line that is valid
    // UTF-8 is UTF-8, any other line CP932 (a file carried over from Windows), so that one stray
    // byte of a hand edit garbles only its own line. Never fails: broken sequences after a UTF-8
    // mark and a UTF-8 file whose last character is cut short give U+FFFD, a UTF-16 mark
    // followed by one byte gives the empty text.
    [[nodiscard]] static QString decode(const QByteArray& bytes);
    [[nodiscard]] static ProfileFile fromText(QStringView text);
    [[nodiscard]] static ProfileFile fromBytes(const QByteArray& bytes);

    // The key's value under the reading rules, nullopt when the section or the key is missing.
    // `limit`: the most UTF-16 code units returned (a watched path is taken whole, with no limit).
    [[nodiscard]] std::optional<QString> read(QStringView section, QStringView key,
                                              qsizetype limit = kProfileValueMax) const;
    // The key's value, or `fallback` when the section or the key is missing.
    [[nodiscard]] QString readText(QStringView section, QStringView key,
                                   const QString& fallback) const;

    // Sets the key's value text exactly as given (the caller adds quotes for texts). A value
    // holding a line break (CR or LF) would split its line: it is refused, the file stays as it
    // was and the result is false.
    [[nodiscard]] bool write(const QString& section, const QString& key, const QString& value);

    // Takes every line of the key out of the section (a section left empty stays).
    void remove(QStringView section, QStringView key);
    // Takes the first section of that name out, its "[name]" line and every line up to the next
    // section, with the blank line that parted it from the section before.
    void removeSection(QStringView section);
    // The names of the sections, in the order of the file (as spelt there).
    [[nodiscard]] QStringList sectionNames() const;

    // Whether a text holds a CR or an LF, which no value of the file can hold.
    [[nodiscard]] static bool holdsLineBreak(QStringView text);

    // What a read gives for a line's text after its "=": trimmed of spaces and tabs, one pair of
    // matching double or single quotes removed, at most `limit` characters.
    [[nodiscard]] static QString valueAsRead(QStringView raw, qsizetype limit = kProfileValueMax);

    // The whole file: its lines, each ended by the file's line end ("\n" for a new file, "\r\n"
    // when every line break of the file read was a CR LF). Written as UTF-8 without a mark.
    [[nodiscard]] QString toText() const;
    [[nodiscard]] QByteArray toBytes() const;
    [[nodiscard]] const QStringList& lines() const { return lines_; }

private:
    QStringList lines_;
    QString lineEnd_ = QStringLiteral("\n");
};

// Reading a profile file from disk. A missing or unreadable file reads as an empty one.
struct ProfileLoad {
    ProfileFile file;
    bool exists = false;   // a file (or something else) of that name exists
    bool readable = false; // it was read whole
};
[[nodiscard]] ProfileLoad loadProfileFile(const QString& path);

// Writes the file atomically: a temporary file beside it, written and flushed to the disk with
// every step checked, then renamed over the old one (whose permissions it keeps). On any failure
// (a full disk, a quota, a file size limit, no write permission) the previous file stays whole,
// no temporary file is left and the result holds "<full path> に書き込めません（<the system's
// reason>）" (without the reason when the system gave none).
[[nodiscard]] Failure saveProfileFile(const QString& path, const ProfileFile& file);

} // namespace fumikazo
