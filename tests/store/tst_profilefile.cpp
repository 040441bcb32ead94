// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The private-profile rules: reading, writing in place, decoding, and the atomic save.

#include "store/profilefile.h"
#include "tst_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace fumikazo {

// These rows pin the reading rules. Section and key names match in any case. Key and value are
// trimmed of spaces and tabs, then one pair of matching quotes is removed. The first matching
// section and the first matching key win. Lines with no equals sign, comment lines and keys before
// any section are never matches.
void TestStore::profileRead_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << "[rule]\ntate=40\n"
                           << "rule"
                           << "tate" << true << "40";
    QTest::newRow("section and key in any case") << "[RuLe]\nTATE=40\n"
                                                 << "rule"
                                                 << "tate" << true << "40";
    // Spaces and tabs go from both sides of the key and of the value, so " \t tate \t" matches
    // tate and " \t 40 \t " gives 40.
    QTest::newRow("spaces and tabs trimmed at both ends") << "[rule]\n \t tate \t= \t 40 \t \n"
                                                          << "rule"
                                                          << "tate" << true << "40";
    QTest::newRow("double quotes removed") << "[k]\nkmoji=\" 、」。 \"\n"
                                           << "k"
                                           << "kmoji" << true << QStringLiteral(" 、」。 ");
    // Single quotes are removed just as double ones are.
    QTest::newRow("single quotes removed") << "[k]\nv='abc'\n"
                                           << "k"
                                           << "v" << true << "abc";
    // Trimming comes first: afterwards the value has its quotes at both ends, so the pair goes and
    // the inner space stays, giving a b.
    QTest::newRow("quotes removed after trimming") << "[k]\nv=  \"a b\"  \n"
                                                   << "k"
                                                   << "v" << true << "a b";
    // Only the outermost pair is removed, so ""x"" gives "x" with its own quotes.
    QTest::newRow("only one pair removed") << "[k]\nv=\"\"x\"\"\n"
                                           << "k"
                                           << "v" << true << "\"x\"";
    // A CR before the LF is not part of the line's text, so "[j]\r" still opens section j.
    QTest::newRow("CR LF lines in a file of LF lines") << "[k]\nv=40\r\n[j]\r\nw=1\n"
                                                       << "j"
                                                       << "w" << true << "1";
    // The CR is taken off before the quotes are checked, so the closing quote is the last
    // character and the pair is removed.
    QTest::newRow("value of a CR LF line in a file of LF lines") << "[k]\nv=\"a\"\r\n"
                                                                 << "k"
                                                                 << "v" << true << "a";
    // A pair is removed only when both ends hold the same quote. A double quote ending in a single
    // one, an unmatched quote or a value of one character keeps its quotes.
    QTest::newRow("mixed quotes kept") << "[k]\nv=\"abc'\n"
                                       << "k"
                                       << "v" << true << "\"abc'";
    QTest::newRow("unbalanced quote kept") << "[k]\nv=\"abc\n"
                                           << "k"
                                           << "v" << true << "\"abc";
    QTest::newRow("a lone quote kept") << "[k]\nv=\"\n"
                                       << "k"
                                       << "v" << true << "\"";
    QTest::newRow("two quotes give the empty text") << "[k]\nv=\"\"\n"
                                                    << "k"
                                                    << "v" << true << "";
    // An empty value is found, unlike a missing key, so readText gives the empty text and not the
    // fallback.
    QTest::newRow("empty value is found and empty") << "[k]\nv=\n"
                                                    << "k"
                                                    << "v" << true << "";
    // Only the first equals sign splits key from value.
    QTest::newRow("equals sign inside the value") << "[k]\nv=a=b\n"
                                                  << "k"
                                                  << "v" << true << "a=b";
    QTest::newRow("missing key") << "[k]\nw=1\n"
                                 << "k"
                                 << "v" << false << "";
    QTest::newRow("missing section") << "[j]\nv=1\n"
                                     << "k"
                                     << "v" << false << "";
    QTest::newRow("key of another section") << "[j]\nv=1\n[k]\nw=2\n"
                                            << "k"
                                            << "v" << false << "";
    // Lookup searches only the first [k], so the v in the second [k] is not found.
    QTest::newRow("first of duplicate sections") << "[k]\nw=1\n[k]\nv=2\n"
                                                 << "k"
                                                 << "v" << false << "";
    // Of two equal keys in one section, the first wins.
    QTest::newRow("first of duplicate keys") << "[k]\nv=1\nv=2\n"
                                             << "k"
                                             << "v" << true << "1";
    QTest::newRow("key before any section is not in one") << "v=1\n[k]\n"
                                                          << "k"
                                                          << "v" << false << "";
    QTest::newRow("indented section line") << "  [k]  \nv=1\n"
                                           << "k"
                                           << "v" << true << "1";
    // A line needs its closing bracket to open a section; "[k" opens none, so no section k exists.
    QTest::newRow("section line without its bracket is no section") << "[k\nv=1\n"
                                                                    << "k"
                                                                    << "v" << false << "";
    // A line without an equals sign is passed over, not read as the key with an empty value, so
    // the search goes on to v=3.
    QTest::newRow("line without equals sign is no key") << "[k]\nv\nv=3\n"
                                                        << "k"
                                                        << "v" << true << "3";
    QTest::newRow("crlf line ends") << "[k]\r\nv=1\r\n"
                                    << "k"
                                    << "v" << true << "1";
    QTest::newRow("no final line end") << "[k]\nv=1"
                                       << "k"
                                       << "v" << true << "1";
    // A line starting with a semicolon is a comment even though the rest looks like v=1.
    QTest::newRow("comment line is not the key") << "[k]\n;v=1\nv=2\n"
                                                 << "k"
                                                 << "v" << true << "2";
}

// Both entry points are checked. read gives an optional that is empty only when the key is
// missing, and readText gives the fallback in that case alone.
void TestStore::profileRead() {
    QFETCH(QString, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, value);
    const ProfileFile file = ProfileFile::fromText(text);
    const std::optional<QString> read = file.read(section, key);
    QCOMPARE(read.has_value(), found);
    if (found)
        QCOMPARE(*read, value);
    QCOMPARE(file.readText(section, key, QStringLiteral("fallback")),
             found ? value : QStringLiteral("fallback"));
}

// These rows pin in-place writing. An existing line keeps its key spelling and the spacing before
// the value. A new key goes after the last non-blank line of its section. A new section goes at
// the end after one blank line. Line ends follow the file's own.
void TestStore::profileWrite_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("after");

    QTest::newRow("new file") << ""
                              << "rule"
                              << "tate"
                              << "42"
                              << "[rule]\ntate=42\n";
    // Only the value of the matching line changes; every other line keeps its place.
    QTest::newRow("value replaced where it stands") << "[rule]\ntate=40\nyoko=30\n"
                                                    << "rule"
                                                    << "tate"
                                                    << "42"
                                                    << "[rule]\ntate=42\nyoko=30\n";
    // Key spelling, section spelling and the spaces around the equals sign stay, but the spaces
    // after the old value go: "  TATE =  40  " becomes "  TATE =  42".
    QTest::newRow("spelling of the key and spacing kept") << "[Rule]\n  TATE =  40  \n"
                                                          << "rule"
                                                          << "tate"
                                                          << "42"
                                                          << "[Rule]\n  TATE =  42\n";
    // The new key goes after the section's last non-blank line, so the blank line before [kinsoku]
    // still separates the sections.
    QTest::newRow("new key at the end of its section, before the blank line")
        << "[rule]\ntate=40\n\n[kinsoku]\nkmoji=x\n"
        << "rule"
        << "yoko"
        << "34"
        << "[rule]\ntate=40\nyoko=34\n\n[kinsoku]\nkmoji=x\n";
    // A comment at the end of a section counts as part of it, so the new key follows the comment.
    QTest::newRow("new key after a comment ending the section")
        << "[rule]\ntate=40\n; note\n[k]\n"
        << "rule"
        << "yoko"
        << "34"
        << "[rule]\ntate=40\n; note\nyoko=34\n[k]\n";
    QTest::newRow("new key in an empty last section") << "[a]\nx=1\n[rule]\n"
                                                      << "rule"
                                                      << "tate"
                                                      << "1"
                                                      << "[a]\nx=1\n[rule]\ntate=1\n";
    // A blank line goes before the new section unless the file already ends in one, as in the next
    // row, or is empty, as in the first row.
    QTest::newRow("new section at the end after a blank line") << "[a]\nx=1\n"
                                                               << "rule"
                                                               << "tate"
                                                               << "42"
                                                               << "[a]\nx=1\n\n[rule]\ntate=42\n";
    QTest::newRow("new section after a file ending in a blank line")
        << "[a]\nx=1\n\n"
        << "rule"
        << "tate"
        << "42"
        << "[a]\nx=1\n\n[rule]\ntate=42\n";
    // Writing follows the same first-match rule as reading, so the second [k] keeps v=2.
    QTest::newRow("only the first duplicate section changes") << "[k]\nv=1\n[k]\nv=2\n"
                                                              << "k"
                                                              << "v"
                                                              << "3"
                                                              << "[k]\nv=3\n[k]\nv=2\n";
    QTest::newRow("same key name in another section untouched")
        << "[notes]\ntate=999\n[rule]\ntate=40\n"
        << "rule"
        << "tate"
        << "42"
        << "[notes]\ntate=999\n[rule]\ntate=42\n";
    // With no LF in the file, the last of the three CRs is read as the line end and written back
    // as LF. The two CRs before it stay in the line, and the new lines use LF.
    QTest::newRow("no line feed, first line ending in CRs") << "x\r\r\r"
                                                            << "k"
                                                            << "v"
                                                            << "1"
                                                            << "x\r\r\n\n[k]\nv=1\n";
    // The first line keeps its CR LF, while the added key gets LF like the file's other lines.
    QTest::newRow("a CR LF line among LF lines keeps the file's LF") << "x\r\n[k]\nv=1\n"
                                                                     << "k"
                                                                     << "w"
                                                                     << "2"
                                                                     << "x\r\n[k]\nv=1\nw=2\n";
    QTest::newRow("crlf kept") << "[rule]\r\ntate=40\r\n"
                               << "rule"
                               << "yoko"
                               << "34"
                               << "[rule]\r\ntate=40\r\nyoko=34\r\n";
    // Lines ending in CR in a file of LF line ends keep their CR, save after save.
    QTest::newRow("CRs of other lines kept") << "[k]\nv=1\nx\r\r\n; note\r\n"
                                             << "k"
                                             << "v"
                                             << "2"
                                             << "[k]\nv=2\nx\r\r\n; note\r\n";
    // The rewritten line drops its own CR and takes the file's LF.
    QTest::newRow("rewritten line takes the file's line end") << "[k]\nv=1\r\n"
                                                              << "k"
                                                              << "v"
                                                              << "2"
                                                              << "[k]\nv=2\n";
    // In a CR LF file, the CR LF of "x\r\r\n" is its line end and the CR before it stays in the
    // line.
    QTest::newRow("CR LF file keeps one CR of a line") << "[k]\r\nv=1\r\nx\r\r\n"
                                                       << "k"
                                                       << "v"
                                                       << "2"
                                                       << "[k]\r\nv=2\r\nx\r\r\n";
    // When the file ends without a line end, the last line gets the file's line end.
    QTest::newRow("missing final line end added") << "[rule]\ntate=40"
                                                  << "rule"
                                                  << "tate"
                                                  << "1"
                                                  << "[rule]\ntate=1\n";
    // Lines that are not sections, keys or comments stay where they are, both before the section
    // and inside it.
    QTest::newRow("junk lines kept") << "junk\n[rule]\n???\ntate=1\n"
                                     << "rule"
                                     << "tate"
                                     << "2"
                                     << "junk\n[rule]\n???\ntate=2\n";
    // write stores the value exactly as given, adding and removing no quotes; a value with outer
    // spaces must be quoted by the caller to survive the trimming on read.
    QTest::newRow("value written as given, quotes included") << "[k]\nv=1\n"
                                                             << "k"
                                                             << "v"
                                                             << "\" a \""
                                                             << "[k]\nv=\" a \"\n";
    QTest::newRow("empty value") << "[k]\nv=1\n"
                                 << "k"
                                 << "v"
                                 << ""
                                 << "[k]\nv=\n";
}

// toBytes must be exactly the UTF-8 of the text, with no byte order mark. The last check parses
// the expected text again, so a second save cannot change the file.
void TestStore::profileWrite() {
    QFETCH(QString, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, after);
    ProfileFile file = ProfileFile::fromText(before);
    QVERIFY(file.write(section, key, value));
    QCOMPARE(file.toText(), after);
    QCOMPARE(file.toBytes(), after.toUtf8());
    // What was written reads back as the same lines with the same line ends: a second save
    // changes nothing.
    QCOMPARE(ProfileFile::fromText(after).toText(), after);
}

// Any CR or LF in a value makes write return false, while a tab is accepted.
void TestStore::profileWriteRefusesLineBreaks_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("written");
    QTest::newRow("CR") << QStringLiteral("\"、」。\r\"") << false;
    QTest::newRow("LF") << QStringLiteral("\"、」。\n\"") << false;
    QTest::newRow("CR LF") << QStringLiteral("\"、」。\r\n\"") << false;
    QTest::newRow("LF alone") << QStringLiteral("\n") << false;
    QTest::newRow("tab kept") << QStringLiteral("\"、\t。\"") << true;
}

void TestStore::profileWriteRefusesLineBreaks() {
    QFETCH(QString, value);
    QFETCH(bool, written);
    const QString before = QStringLiteral("[kinsoku]\nkmoji=\"、」。\"\n");
    // Both an existing section and a new one are tried, so a refused value adds neither a key nor
    // a section line.
    for (const QString& section : {QStringLiteral("kinsoku"), QStringLiteral("new")}) {
        ProfileFile file = ProfileFile::fromText(before);
        QCOMPARE(file.write(section, QStringLiteral("kmoji"), value), written);
        if (!written) {
            // A refused write leaves the text exactly as it was.
            QCOMPARE(file.toText(), before);
            continue;
        }
        // The tab row's value was written with its quotes, so reading removes them and gives back
        // the tab inside.
        QCOMPARE(ProfileFile::fromText(file.toText()).read(section, u"kmoji"),
                 std::optional<QString>(QStringLiteral("、\t。")));
    }
}

// The rows cover the byte order marks of UTF-8 and of both UTF-16 orders, and files without a
// mark. In those, a line that is not valid UTF-8 is read as CP932 on its own while the other lines
// stay UTF-8.
void TestStore::profileDecoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("kmoji");

    const QString kinsoku = QStringLiteral("、」。");
    QTest::newRow("utf-8 without mark")
        << QByteArray("[k]\nkmoji=\xE3\x80\x81\xE3\x80\x8D\xE3\x80\x82\n") << kinsoku;
    QTest::newRow("utf-8 with mark")
        << QByteArray("\xEF\xBB\xBF[k]\nkmoji=\xE3\x80\x81\xE3\x80\x8D\xE3\x80\x82\n") << kinsoku;
    // 2 * 16 is the byte size of the literal's 16 UTF-16 units, leaving out its terminating zero.
    QTest::newRow("utf-16le with mark")
        << (QByteArray("\xFF\xFE", 2) +
            QByteArray(reinterpret_cast<const char*>(u"[k]\r\nkmoji=、」。\r\n"), 2 * 16))
        << kinsoku;
    // The length 28 is given because the bytes hold zeros; they end with no line end.
    QTest::newRow("utf-16be with mark")
        << QByteArray("\xFE\xFF\0[\0k\0]\0\n\0k\0m\0o\0j\0i\0=\x30\x01\x30\x0D\x30\x02", 28)
        << kinsoku;
    // A whole CP932 file with no mark must give the same kinsoku text as the UTF-8 rows.
    QTest::newRow("cp932 without mark")
        << QByteArray("[k]\r\nkmoji=\x81\x41\x81\x76\x81\x42\r\n") << kinsoku;
    // With a UTF-8 mark, a broken sequence becomes U+FFFD in place instead of sending the line to
    // CP932.
    QTest::newRow("utf-8 mark with a broken sequence is still read")
        << QByteArray("\xEF\xBB\xBF[k]\nkmoji=a\xFF"
                      "b\n")
        << QStringLiteral("a\uFFFDb");
    // A UTF-16 mark followed by a single byte leaves no whole unit, so nothing is found and
    // readText gives its empty fallback.
    QTest::newRow("utf-16 mark and one byte read as empty") << QByteArray("\xFF\xFE[") << "";
    // A hand edit in Latin-1 garbles its own line only.
    QTest::newRow("latin-1 byte in a comment of a utf-8 file")
        << QByteArray("; caf\xE9\n[k]\nkmoji=\xE3\x80\x81\xE3\x80\x8D\xE3\x80\x82\n") << kinsoku;
    // A Latin-1 byte in another key's value spoils only that line, and kmoji on the next line is
    // still read as UTF-8.
    QTest::newRow("latin-1 byte in another value")
        << QByteArray("[k]\nx=caf\xE9\r\nkmoji=\xE3\x80\x81\xE3\x80\x8D\xE3\x80\x82\r\n")
        << kinsoku;
    // The line that is not valid UTF-8 is decoded as CP932, where its lone last byte becomes
    // U+FFFD, while the next line is still read as UTF-8.
    QTest::newRow("the line with the byte is read as cp932")
        << QByteArray("[k]\nkmoji=\x81\x41\xE9\nx=\xE3\x80\x81\n") << QStringLiteral("、\uFFFD");
}

// readText with an empty fallback means a missing kmoji and an empty one compare alike.
void TestStore::profileDecoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kmoji);
    const ProfileFile file = ProfileFile::fromBytes(bytes);
    QCOMPARE(file.readText(u"k", u"kmoji", QString()), kmoji);
}

// Each row names a way to make the save fail and the system error code its message carries.
void TestStore::profileSaveFailureKeepsPreviousFile_data() {
    QTest::addColumn<test::SaveFailure>("failure");
    QTest::addColumn<int>("reason"); // the system's error code the message gives
    QTest::newRow("folder does not exist") << test::SaveFailure::MissingFolder << ENOENT;
    QTest::newRow("settings name is a folder") << test::SaveFailure::NameIsAFolder << EISDIR;
    QTest::newRow("folder without write permission") << test::SaveFailure::ReadOnlyFolder << EACCES;
    QTest::newRow("file without write permission") << test::SaveFailure::ReadOnlyFile << EACCES;
}

// makeSaveFail prepares a path where saving fails in the given way, keeping previous where a file
// is in place. The save then runs in an AsUnprivilegedUser scope.
void TestStore::profileSaveFailureKeepsPreviousFile() {
    QFETCH(test::SaveFailure, failure);
    QFETCH(int, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray previous("[rule]\ntate=40\n");
    const QString path =
        test::makeSaveFail(dir.path(), QStringLiteral("fmkz.ini"), failure, previous);

    // The profile being saved already differs from the bytes on disk, so a save that quietly
    // succeeded would show.
    ProfileFile file = ProfileFile::fromText(u"[rule]\ntate=40\n");
    QVERIFY(file.write(QStringLiteral("rule"), QStringLiteral("tate"), QStringLiteral("42")));
    Failure result;
    {
        AsUnprivilegedUser unprivileged;
        // Only failures made by permission bits are skipped when those bits would not apply; a
        // missing folder or a folder in the file's place fails for any user.
        if (test::dependsOnPermissions(failure) && !AsUnprivilegedUser::permissionsApply())
            QSKIP("file permissions do not apply to this user");
        result = saveProfileFile(path, file);
    }
    // The message is the path followed by the system's text for the row's error code in full-width
    // parentheses.
    QCOMPARE(result.message,
             QStringLiteral("%1 に書き込めません（%2）").arg(path, qt_error_string(reason)));
    QCOMPARE(result.kind, Failure::Kind::Unwritable);
    // The previous bytes are compared only for the permission failures, the cases where a readable
    // file stands at the path.
    if (test::dependsOnPermissions(failure))
        QCOMPARE(readBytes(path), previous);
    // openPermissions runs before the folder is listed, so it can be read and later removed.
    test::openPermissions(dir.path());
    // No temporary file is left behind.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : left)
        QVERIFY2(name == QLatin1String("fmkz.ini"), qPrintable(name));
}

} // namespace fumikazo
