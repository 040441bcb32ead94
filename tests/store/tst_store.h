// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The tests of the store library: the value texts (integers, booleans, colours), the profile-file
// rules, the settings load and save over the 78 keys with golden files, and the writing log.
// One test class; its slots are defined by topic in the tst_*.cpp files.

#include "files.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

namespace fumikazo {

using test::AsUnprivilegedUser;
using test::readBytes;
using test::writeBytes;

// QTest finds its tests through the meta-object that Q_OBJECT generates, so each test must be a
// private slot declared here, and it runs them in declaration order. A slot named X_data is not
// run as a test: it fills the data table for X, and X then runs once per row, reading that row's
// columns with QFETCH.
class TestStore : public QObject {
    Q_OBJECT

private slots:
    // value texts
    void integerSyntax_data();
    // The column names and types added in integerSyntax_data must match the QFETCH calls in
    // integerSyntax exactly; a mismatch fails only when the test runs, not when it compiles.
    void integerSyntax();
    void booleanReading_data();
    void booleanReading();
    void colourFromText_data();
    void colourFromText();
    void colourToText_data();
    void colourToText();
    void colourNameTable_data();
    void colourNameTable();
    void splitColour_data();
    void splitColour();

    // profile file
    void profileRead_data();
    // A failure in a data-driven slot is reported under the slot name plus the row name, so the
    // row names given in the _data slots are what identifies a failing case.
    void profileRead();
    void profileWrite_data();
    void profileWrite();
    void profileWriteRefusesLineBreaks_data();
    void profileWriteRefusesLineBreaks();
    void profileDecoding_data();
    void profileDecoding();
    void profileSaveFailureKeepsPreviousFile_data();
    void profileSaveFailureKeepsPreviousFile();

    // settings
    void keyTable();
    // Slots with no _data partner, such as this one, run a single time and are reported under
    // their own name only.
    void loadOrder();
    void loadWithoutFileGivesDefaults();
    void firstSaveGolden();
    void handEditedSaveGolden();
    void loadIntegerKey_data();
    void loadIntegerKey();
    void loadBooleanKey_data();
    void loadBooleanKey();
    void loadColourKey_data();
    void loadColourKey();
    void badColourStopsTheLoad();
    void textKeys_data();
    void textKeys();
    void longValueReadsAs2047Characters();
    void everyValueSurvivesSaveAndLoad();
    void addedKeysAreSavedOnceTheyMatter_data();
    void addedKeysAreSavedOnceTheyMatter();
    void notationIsSavedOnceChanged_data();
    void notationIsSavedOnceChanged();
    void show400IsSavedOnceUsed_data();
    void show400IsSavedOnceUsed();
    void rangeUnitAndDeadlineAreSavedOnceChosen_data();
    void rangeUnitAndDeadlineAreSavedOnceChosen();
    void dailyGoalIsSavedOnceSet_data();
    void dailyGoalIsSavedOnceSet();
    void contestProfilesAreWrittenOnceOneExists_data();
    void contestProfilesAreWrittenOnceOneExists();
    void contestProfilesPastedByHandAreRead();
    void junkFileLoadsAndKeepsItsLines();
    void windowsFilesAreReadAndRewrittenAsUtf8_data();
    void windowsFilesAreReadAndRewrittenAsUtf8();
    void loneSurrogateSavedAsReplacement_data();
    void loneSurrogateSavedAsReplacement();
    void truncatedFileIsCompletedBySave();
    void binaryFileNeverBreaksLoadOrSave();
    void saveFailures_data();
    void saveFailures();
    void unsetKeysAreReported();
    void saveRefusesLineBreakInText_data();
    void saveRefusesLineBreakInText();
    void strayByteGarblesOnlyItsLine_data();
    void strayByteGarblesOnlyItsLine();
    void longWatchedPathComesBack();
    void secondSaveIsByteIdentical_data();
    void secondSaveIsByteIdentical();

    // writing log
    void logDateTime_data();
    void logDateTime();
    void logRecord_data();
    void logRecord();
    void logAppendCreatesAndAppends();
    void logWithoutFileNameOnlyCreates();
    void logLoneSurrogateWrittenAsReplacement();
    void logResolvedAgainstCurrentDirectory();
    void logFailures_data();
    void logFailures();

    // saves and appends that cannot finish
    void saveThatCannotFinishKeepsOldFile_data();
    void saveThatCannotFinishKeepsOldFile();
    void saveKeepsPermissions_data();
    void saveKeepsPermissions();
    void saveThroughLinkKeepsLink();
    void killDuringSavesNeverLeavesHalfFile();
    void logAppendThatCannotFinishIsTakenBack_data();
    void logAppendThatCannotFinishIsTakenBack();

    // where the settings and the log live
    void storeLocationModes_data();
    // Slot names are also the test function names QTest accepts on its command line to run one
    // test alone, so renaming a slot changes that name.
    void storeLocationModes();
    void readOnlyFolderWithSettingsKeepsThemAndFailsToSave();
    void installedFoldersAreMadeWhenFirstWritten();
    void settingsTipNamesTheFolder_data();
    void settingsTipNamesTheFolder();
};

// The store's fixture files (tests/store/fixtures).
QString storeFixture(const QString& name);

} // namespace fumikazo
