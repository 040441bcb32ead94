// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The command line of fumikazo-count, read as the bytes the shell passed: a FILE keeps exactly
// those bytes (its name need not be UTF-8) and is shown escaped; option values are read as UTF-8.
// QCommandLineParser is not used because it takes the arguments as texts, which loses the bytes
// of a name that is not UTF-8.

#include "cli/output.h"
#include "paper/sheet.h"
#include "session/state.h"
#include "text/manuscript.h"
#include "text/messagelanguage.h"
#include "text/notation.h"
#include "text/targetrange.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace fumikazo {

// A FILE argument: the bytes the shell passed (they open the file) and the name shown.
struct FileArgument {
    QByteArray native;
    QString shown;
    bool operator==(const FileArgument&) const = default;
};

// --pdf: the manuscript written out on manuscript paper. The paper is landscape for vertical
// writing and portrait for horizontal writing unless --landscape or --portrait says otherwise.
struct PdfRequest {
    QByteArray path; // as the shell passed it
    bool vertical = true;
    Paper paper = Paper::A4;
    std::optional<bool> landscape;
    bool grid = true;
    [[nodiscard]] bool isLandscape() const { return landscape.value_or(vertical); }
    bool operator==(const PdfRequest&) const = default;
};

// What the options ask for; the defaults are the window's.
struct CountOptions {
    int charsPerLine = 42;
    int linesPerPage = 34;
    QString kinsoku = kDefaultKinsoku;
    bool leaveOutRuby = true;
    Notation notation = Notation::Aozora;
    std::optional<PageCount> previous;
    std::optional<TargetRange> range;
    bool json = false;
    std::optional<OutputTemplate> outputTemplate;
    bool total = false;
    bool chapterBreak = false; // in the total, each file starts on a new sheet
    bool watch = false;
    std::optional<PdfRequest> pdf;
    std::vector<FileArgument> files;

    [[nodiscard]] ResultFormat format() const {
        return {charsPerLine, linesPerPage, previous, range, notation, chapterBreak};
    }
};

// The command line read: what to do and, for a count, with which options.
struct ParsedArguments {
    enum class Action {
        Count,       // count `options.files`
        ShowHelp,    // -h, --help
        ShowVersion, // --version
        UsageError,  // `error` says what is wrong; the exit status is 2
    };
    Action action = Action::Count;
    CountOptions options;
    QString error;
    MessageLanguage language = MessageLanguage::English; // of the error, the help and its hint
};

// The arguments after the program's name, as the bytes the shell passed.
[[nodiscard]] QList<QByteArray> argumentBytes(int argc, char** argv);

// Reads `arguments` (without the program's name) in order; the first help, version or error met
// decides, as a command-line tool does. "--name=value" and "--name value" are the same; "--" ends
// the options; "-" is standard input. Usage errors are told in `language` (the program passes the
// one its locale asks for).
[[nodiscard]] ParsedArguments parseArguments(const QList<QByteArray>& arguments,
                                             MessageLanguage language = MessageLanguage::English);

// The text of --help (in `language`) and of --version, each ending in a line break.
[[nodiscard]] QString countHelpText(MessageLanguage language = MessageLanguage::English);
[[nodiscard]] QString countVersionText();

} // namespace fumikazo
