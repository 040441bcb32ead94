// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// One refresh of the live count: see refresh.h. The count of the last successful pass is kept in
// ManuscriptState::cache; when the bytes just read equal the bytes of that pass and the inputs
// that shape the count are the same, decoding, ruby removal and both counts are taken from it.
// What stays between refreshes is the file's bytes (for that comparison), its one decoded text
// (textLines) and the counts: no second copy of the file and no string per line.

#include "session/refresh.h"

#include "text/linecounter.h"
#include "text/manuscript.h"
#include "text/notation.h"

#include <QFile>
#include <QtGlobal>

namespace fumikazo {

namespace {

// Decodes state.bytes into the text of state.textLines, unless `sameBytes` says that text already
// came from these bytes. False, with the text as it was, when the bytes cannot be decoded.
bool decodeStream(ManuscriptState& state, bool sameBytes) {
    CountCache& cache = state.cache;
    if (sameBytes)
        return true;
    cache.decoded = cache.counted = cache.counted400 = cache.countedSpaces = false;
    if (!decodesCleanly(state.bytes))
        return false;
    // The text of the previous bytes is not needed any more: decode into its storage.
    if (!decodeTextInto(state.bytes, state.textLines.text, &cache.encoding))
        qFatal("text decoding failed after its check");
    // A character written decomposed is counted and laid out as the one character it is.
    composeText(state.textLines.text);
    cache.decoded = true;
    return true;
}

// The text of `state`, counted already at the format of `in`, counted on 400字詰め paper: the
// same count when that format is 20×20, else a second count under the same kinsoku set, ruby
// switch and notation, kept until the text or one of these changes.
TextCount count400(ManuscriptState& state, const RefreshInputs& in) {
    CountCache& cache = state.cache;
    if (in.charsPerLine == kSheet400.charsPerLine && in.linesPerPage == kSheet400.linesPerPage)
        return cache.count;
    if (!(cache.counted400 && cache.leftOutRuby400 == in.leaveOutRuby &&
          cache.notation400 == in.notation && cache.kinsokuSet400 == state.kinsokuSet)) {
        cache.count400 =
            countInNotation(state.textLines.text, in.notation, in.leaveOutRuby,
                            kSheet400.charsPerLine, kSheet400.linesPerPage, state.kinsokuSet);
        cache.leftOutRuby400 = in.leaveOutRuby;
        cache.notation400 = in.notation;
        cache.kinsokuSet400 = state.kinsokuSet;
        cache.counted400 = true;
    }
    return cache.count400;
}

// The spaces among the characters the count counts in the text of `state` (countSpaces()), kept
// until the text, the ruby switch or the notation changes.
qint64 spacesCounted(ManuscriptState& state, const RefreshInputs& in) {
    CountCache& cache = state.cache;
    if (!(cache.countedSpaces && cache.leftOutRubySpaces == in.leaveOutRuby &&
          cache.notationSpaces == in.notation)) {
        cache.spaces = countSpaces(state.textLines.text, in.notation, in.leaveOutRuby);
        cache.leftOutRubySpaces = in.leaveOutRuby;
        cache.notationSpaces = in.notation;
        cache.countedSpaces = true;
    }
    return cache.spaces;
}

// Decodes and counts state.bytes. `sameBytes`: they are the bytes the state's text came from.
RefreshOutcome countStream(ManuscriptState& state, bool sameBytes, const RefreshInputs& in) {
    CountCache& cache = state.cache;
    RefreshOutcome outcome;

    // Decode.
    if (!decodeStream(state, sameBytes)) {
        outcome.kind = RefreshOutcome::Kind::Failed;
        outcome.failure = {Failure::Kind::Undecodable, kDecodeErrorMessage};
        return outcome;
    }

    // The stopwatch starts once the file has been read and decoded.
    if (!in.stopwatchRunning) {
        state.stopwatchStart = in.now;
        outcome.startStopwatch = true;
    }

    // Ruby left out, the character total and the manuscript lines, in one pass over
    // the text that keeps no line.
    state.textLines.rubyLeftOut = in.leaveOutRuby;
    // The lines per page shape the count only where the notation starts new sheets.
    const bool pagesMatter = in.notation != Notation::Aozora;
    const bool countedAlready =
        cache.counted && cache.leftOutRuby == in.leaveOutRuby &&
        cache.charsPerLine == in.charsPerLine && cache.kinsokuSet == state.kinsokuSet &&
        cache.notation == in.notation && (!pagesMatter || cache.linesPerPage == in.linesPerPage);
    const bool at400 =
        in.charsPerLine == kSheet400.charsPerLine && in.linesPerPage == kSheet400.linesPerPage;
    if (!countedAlready && in.count400 && !at400) {
        // Both counts at once: one pass over the text, or the notation's text built once.
        std::tie(cache.count, cache.count400) =
            countInNotationTwice(state.textLines.text, in.notation, in.leaveOutRuby,
                                 {in.charsPerLine, in.linesPerPage}, kSheet400, state.kinsokuSet);
        cache.leftOutRuby400 = in.leaveOutRuby;
        cache.notation400 = in.notation;
        cache.kinsokuSet400 = state.kinsokuSet;
        cache.counted400 = true;
    } else if (!countedAlready) {
        cache.count = countInNotation(state.textLines.text, in.notation, in.leaveOutRuby,
                                      in.charsPerLine, in.linesPerPage, state.kinsokuSet);
    }
    if (!countedAlready) {
        cache.leftOutRuby = in.leaveOutRuby;
        cache.charsPerLine = in.charsPerLine;
        cache.linesPerPage = in.linesPerPage;
        cache.notation = in.notation;
        cache.kinsokuSet = state.kinsokuSet;
        cache.counted = true;
    }
    if (in.count400)
        outcome.count400 = count400(state, in);
    if (in.countSpaces)
        outcome.spaces = spacesCounted(state, in);
    outcome.kind = RefreshOutcome::Kind::Counted;
    outcome.count = cache.count;
    outcome.encoding = cache.encoding;
    return outcome;
}

// Steps 1 and 2 into bytes; on success the result says whether the file held the very bytes
// that textLines's text came from (they are then compared as they are read, not copied).
std::optional<bool> readIntoStream(ManuscriptState& state, const QByteArray& nativeName,
                                   RefreshOutcome& outcome) {
    CountCache& cache = state.cache;
    bool same = false;
    const FileRead read = readWatchedFile(nativeName, state.fileName, state.bytes,
                                          cache.decoded ? &same : nullptr, &cache.check);
    if (read.kind == FileRead::Kind::NoFile) {
        outcome.kind = RefreshOutcome::Kind::NoFile;
        return std::nullopt;
    }
    if (read.kind == FileRead::Kind::Failed) {
        state.bytes.clear();
        cache.decoded = cache.counted = cache.counted400 = cache.countedSpaces = false;
        outcome.kind = RefreshOutcome::Kind::Failed;
        outcome.failure = read.failure;
        return std::nullopt;
    }
    return same;
}

} // namespace

RefreshOutcome refreshManuscript(ManuscriptState& state, const RefreshInputs& in) {
    return refreshManuscript(state, in, QFile::encodeName(state.fileName));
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
        readIntoStream(state, QFile::encodeName(state.fileName), outcome);
    if (!same)
        return outcome;
    if (!decodeStream(state, *same)) {
        outcome.kind = RefreshOutcome::Kind::Failed;
        outcome.failure = {Failure::Kind::Undecodable, kDecodeErrorMessage};
        return outcome;
    }
    state.textLines.rubyLeftOut = false;
    outcome.kind = RefreshOutcome::Kind::Counted;
    outcome.encoding = state.cache.encoding;
    return outcome;
}

RefreshOutcome countManuscriptBytes(ManuscriptState& state, const QByteArray& bytes,
                                    const RefreshInputs& in) {
    const bool same = state.cache.decoded && bytes == state.bytes;
    if (!same)
        state.bytes = bytes;
    state.cache.check.valid = false; // these bytes have no file status to vouch for them
    return countStream(state, same, in);
}

} // namespace fumikazo
