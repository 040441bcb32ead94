// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The tests of the text rules: text decoding, manuscript decoding and line splitting, ruby
// removal, the line counter, page arithmetic and display texts. One test class; its slots are
// defined by topic in the tst_*.cpp files.

#include "corpusfiles.h"

#include <QObject>
#include <QString>

namespace fumikazo {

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
    void replaceTextLines_data();
    void replaceTextLines();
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

    // tst_notation.cpp
    void notationCases_data();
    void notationCases();
    void notationCountMatchesLineByLine();
    void notationCountAsReadOnLongTexts();
    void notationRubyLinesAsRead();
    void notationTotals();
    void composeText_data();
    void composeText();
    void composeCheckFindsEveryUnitThatMayChange();
    void notationNames();
    void spacesLeftOut_data();
    void spacesLeftOut();
    void spacesMatchTheCountedLines();
};

} // namespace fumikazo
