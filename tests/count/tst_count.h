// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The tests of the count library: text decoding, manuscript decoding and line splitting, ruby
// removal, the line counter, page arithmetic and display texts, and the refresh with its
// failure semantics. One test class; its slots are defined by topic in the tst_*.cpp files.

#include <QFileInfo>
#include <QObject>
#include <QString>

namespace fumikazo {

// A real manuscript that the tests carry (tests/manuscripts).
inline QString manuscriptFile(const QString& name) {
    return QStringLiteral(FUMIKAZO_MANUSCRIPTS "/") + name;
}

// A novel of the corpus beside the checkout (../shared/corpus), or an empty text when it is
// absent; the checks that need one skip then (see skipWithoutCorpus).
inline QString corpusFile(const QString& name) {
    const QString path = QStringLiteral(FUMIKAZO_CORPUS "/") + name;
    return QFileInfo(path).isFile() ? path : QString();
}

inline QString corpusMissingText(const QString& name) {
    return QStringLiteral("%1 not found: ../shared/corpus is not beside this checkout, corpus "
                          "check skipped")
        .arg(name);
}

// The default kinsoku set "、」。", spelled out so that the tests do not lean on the library.
inline QString kDefault() {
    return QStringLiteral("、」。");
}

class TestCount : public QObject {
    Q_OBJECT

private slots:
    // textcodec
    void decodeText_data();
    void decodeText();
    void utf8Validity_data();
    void utf8Validity();
    void utf8RandomTextsRoundTrip();
    void cp932TableMatchesIcu_data();
    void cp932TableMatchesIcu();
    void cp932RandomBytesMatchIcu();

    // line counter
    void checkString_data();
    void checkString();
    void halfWidth_data();
    void halfWidth();
    void halfWidthMatchesWindowsTable();
    void checkSymbole_data();
    void checkSymbole();
    void stringToLines_data();
    void stringToLines();
    void stringToLinesLeavesSourceAlone();

    // manuscript steps
    void splitTextLines_data();
    void splitTextLines();
    void decodeFixture_data();
    void decodeFixture();
    void removeRuby_data();
    void removeRuby();
    void removeRubyKeepsLines();
    void removeRubyMatchesThePattern();
    void splitWithRubyMatchesLineByLine_data();
    void splitWithRubyMatchesLineByLine();
    void countTextMatchesTheLines_data();
    void countTextMatchesTheLines();
    void windowMasksAgree();
    void fullWidthRangesAreFullWidth();
    void countTextMatchesLineByLine_data();
    void countTextMatchesLineByLine();
    void pages_data();
    void pages();
    void groupedNumber_data();
    void groupedNumber();
    void displayTexts();
    void fileNamePart_data();
    void fileNamePart();

    // refresh
    void refreshTexts_data();
    void refreshTexts();
    void refreshWithoutFile();
    void refreshNonRegularFile();
    void refreshDecodeFailureChangesNothing_data();
    void refreshDecodeFailureChangesNothing();
    void refreshReadFailureChangesNothing();
    void refreshUnopenableFile();
    void refreshTooLargeFile();
    void refreshAsksHugePagesForLongManuscripts();
    void refreshFollowsLinks();
    void refreshStartsStopwatchOnce();
    void refreshUnchangedFileGivesSameResult();
    void refreshNoticesChanges();
    void refreshReadsOnlyWhenStatusChanged_data();
    void refreshReadsOnlyWhenStatusChanged();
    void refreshAfterFormatChange();
    void refreshGuardsLinesPerPage();
    void refreshFileNamePart();
    void startupRead();
    void countCorpus_data();
    void countCorpus();
};

} // namespace fumikazo
