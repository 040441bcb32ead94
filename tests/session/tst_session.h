// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The tests of the live session: the refresh of the watched file with its failure semantics, and
// the session that runs it tick by tick and publishes one result. One test class; its slots are
// defined by topic in the tst_*.cpp files.

#include "corpusfiles.h"

#include <QObject>
#include <QString>

namespace fumikazo {

class TestSession : public QObject {
    Q_OBJECT

private slots:
    // the session
    void tickShowsTheCount_data();
    void tickShowsTheCount();
    void tickFollowsTheNotation_data();
    void tickFollowsTheNotation();
    void tickCountsOn400Paper_data();
    void tickCountsOn400Paper();
    void sheets400FollowsTheSwitches();
    void tickKeepsTheLastCountWhenItCannot();
    void stopwatchRunsFromTheFirstCount();
    void todayByTheDay_data();
    void todayByTheDay();
    void historyHearsACountBeforeTodayIsWorkedOut();
    void rangeCountsInItsUnitWithItsDeadline();
    // a manuscript in chapters
    void chaptersCountAsOneManuscript_data();
    void chaptersCountAsOneManuscript();
    void chaptersNameTheManuscript();
    void chapterThatCannotBeCountedStopsTheTotal();
    void folderFollowsItsFiles();
    void chapterGrowsFromItsFirstCountOfTheDay();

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
