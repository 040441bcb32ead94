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

#include "store/storeresult.h"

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

class ProfileFile {
public:
    ProfileFile() = default;

    // The text of a file: a UTF-16 or UTF-8 byte-order mark is followed; without one, valid UTF-8
    // is read as UTF-8 and anything else as CP932 (a file carried over from Windows). Never
    // fails: broken sequences after a UTF-8 mark and a UTF-8 file whose last character is cut
    // short give U+FFFD, a UTF-16 mark followed by one byte gives the empty text.
    [[nodiscard]] static QString decode(const QByteArray& bytes);
    [[nodiscard]] static ProfileFile fromText(QStringView text);
    [[nodiscard]] static ProfileFile fromBytes(const QByteArray& bytes);

    // The key's value under the reading rules, nullopt when the section or the key is missing.
    [[nodiscard]] std::optional<QString> read(QStringView section, QStringView key) const;
    // The key's value, or `fallback` when the section or the key is missing.
    [[nodiscard]] QString readText(QStringView section, QStringView key,
                                   const QString& fallback) const;

    // Sets the key's value text exactly as given (the caller adds quotes for texts).
    void write(const QString& section, const QString& key, const QString& value);

    // What a read gives for a line's text after its "=": trimmed of spaces and tabs, one pair of
    // matching double or single quotes removed, at most 2047 characters.
    [[nodiscard]] static QString valueAsRead(QStringView raw);

    // The whole file: its lines, each ended by the file's line end ("\n" for a new file, "\r\n"
    // when the file read used it). Written as UTF-8 without a mark.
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

// Writes the file atomically (a temporary file beside it, then a rename): on failure the previous
// file stays whole and the result holds "<full path> に書き込めません".
[[nodiscard]] StoreResult saveProfileFile(const QString& path, const ProfileFile& file);

} // namespace fumikazo
