// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// One refresh of the live count: see refresh.h. The count of the last successful pass is kept in
// ManuscriptState::cache; when the bytes just read equal the bytes of that pass and the inputs
// that shape the count are the same, decoding, ruby removal and both counts are taken from it.
// What stays between refreshes is the file's bytes (for that comparison), its one decoded text
// (StringList1) and the counts: no second copy of the file and no string per line.

#include "session/refresh.h"

#include "text/linecounter.h"
#include "text/manuscript.h"

#include <QFile>
#include <QtGlobal>

namespace fumikazo {

namespace {

// Step 3 on state.GetStream into StringList1's text, unless `sameBytes` says that text already
// came from these bytes. False, with StringList1 as it was, when the bytes cannot be decoded.
bool decodeStream(ManuscriptState& state, bool sameBytes) {
    CountCache& cache = state.cache;
    if (sameBytes)
        return true;
    cache.decoded = cache.counted = false;
    if (!decodesCleanly(state.GetStream))
        return false;
    // The text of the previous bytes is not needed any more: decode into its storage.
    if (!decodeTextInto(state.GetStream, state.StringList1.text, &cache.encoding))
        qFatal("text decoding failed after its check");
    cache.decoded = true;
    return true;
}

// Steps 3 to 16 on state.GetStream. `sameBytes`: GetStream holds the bytes that StringList1's
// text came from.
RefreshOutcome countStream(ManuscriptState& state, bool sameBytes, const RefreshInputs& in) {
    CountCache& cache = state.cache;
    RefreshOutcome outcome;

    // 3. Decode.
    if (!decodeStream(state, sameBytes)) {
        outcome.kind = RefreshOutcome::Kind::Failed;
        outcome.failure = {Failure::Kind::Undecodable, kDecodeErrorMessage};
        return outcome;
    }

    // 4. Stopwatch start, once the file has been read and decoded.
    if (!in.stopwatchRunning) {
        state.t1 = in.now;
        outcome.startStopwatch = true;
    }

    // 5, 6 and 8: ruby left out, the character total and the manuscript lines, in one pass over
    // the text that keeps no line.
    state.StringList1.rubyLeftOut = in.leaveOutRuby;
    if (!(cache.counted && cache.leftOutRuby == in.leaveOutRuby &&
          cache.charsPerLine == in.charsPerLine && cache.kmoji == state.kmoji)) {
        cache.count =
            countText(state.StringList1.text, in.leaveOutRuby, in.charsPerLine, state.kmoji);
        cache.leftOutRuby = in.leaveOutRuby;
        cache.charsPerLine = in.charsPerLine;
        cache.kmoji = state.kmoji;
        cache.counted = true;
    }
    outcome.texts.label11 = characterTotalText(cache.count.characters, in.locale); // 7
    state.gyou = QString::number(cache.count.manuscriptLines);

    // 9. Pages.
    const PageCount now = pagesOf(cache.count.manuscriptLines, in.linesPerPage);
    state.page = now.pages;
    state.maisu = now.lines;
    outcome.texts.label1 = pagesText(now); // 10

    state.path = fileNamePart(state.FileName1);                        // 11
    outcome.texts.caption = captionText(state.path, in.stopwatchText); // 12
    const PageCount previous{state.wpage, state.wmaisu};
    outcome.texts.label4 = previousRunText(previous);   // 13
    outcome.texts.label12 = totalLinesText(state.gyou); // 14

    // 15. Today's figures, computed whether or not they can be shown.
    const PageCount today = progressSince(now, previous, in.linesPerPage);
    state.tpage = today.pages;
    state.tmaisu = today.lines;
    outcome.texts.label5 = todayText(state.nsokutei == 1, today); // 16

    outcome.kind = RefreshOutcome::Kind::Counted;
    outcome.characters = cache.count.characters;
    outcome.encoding = cache.encoding;
    return outcome;
}

// Steps 1 and 2 into GetStream; on success the result says whether the file held the very bytes
// that StringList1's text came from (they are then compared as they are read, not copied).
std::optional<bool> readIntoStream(ManuscriptState& state, const QByteArray& nativeName,
                                   RefreshOutcome& outcome) {
    CountCache& cache = state.cache;
    bool same = false;
    const FileRead read = readWatchedFile(nativeName, state.FileName1, state.GetStream,
                                          cache.decoded ? &same : nullptr, &cache.check);
    if (read.kind == FileRead::Kind::NoFile) {
        outcome.kind = RefreshOutcome::Kind::NoFile;
        return std::nullopt;
    }
    if (read.kind == FileRead::Kind::Failed) {
        state.GetStream.clear();
        cache.decoded = cache.counted = false;
        outcome.kind = RefreshOutcome::Kind::Failed;
        outcome.failure = read.failure;
        return std::nullopt;
    }
    return same;
}

} // namespace

RefreshOutcome refreshManuscript(ManuscriptState& state, const RefreshInputs& in) {
    return refreshManuscript(state, in, QFile::encodeName(state.FileName1));
}

RefreshOutcome refreshManuscript(ManuscriptState& state, const RefreshInputs& in,
                                 const QByteArray& nativeName) {
    RefreshOutcome outcome;
    const std::optional<bool> same = readIntoStream(state, nativeName, outcome);
    if (!same)
        return outcome;
    return countStream(state, *same, in);
}

RefreshOutcome loadWatchedFile(ManuscriptState& state) {
    RefreshOutcome outcome;
    const std::optional<bool> same =
        readIntoStream(state, QFile::encodeName(state.FileName1), outcome);
    if (!same)
        return outcome;
    if (!decodeStream(state, *same)) {
        outcome.kind = RefreshOutcome::Kind::Failed;
        outcome.failure = {Failure::Kind::Undecodable, kDecodeErrorMessage};
        return outcome;
    }
    state.StringList1.rubyLeftOut = false;
    outcome.kind = RefreshOutcome::Kind::Counted;
    outcome.encoding = state.cache.encoding;
    return outcome;
}

RefreshOutcome countManuscriptBytes(ManuscriptState& state, const QByteArray& bytes,
                                    const RefreshInputs& in) {
    const bool same = state.cache.decoded && bytes == state.GetStream;
    if (!same)
        state.GetStream = bytes;
    state.cache.check.valid = false; // these bytes have no file status to vouch for them
    return countStream(state, same, in);
}

} // namespace fumikazo
