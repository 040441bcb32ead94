// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// What fumikazo-count does with its command line: each FILE is read, decoded and counted by the
// same library code as the window's refresh and printed as the window's texts, as one JSON object
// per line or through a template; --total adds the count of the whole manuscript, and --watch
// keeps printing as the files change.

#include "cli/arguments.h"

namespace fumikazo {

// Does what `arguments` ask (count, watch, help, version or a usage error on standard error) and
// gives the exit status: 0 when every file was counted, 1 when a file could not be counted or
// the output could not be written, 2 for bad usage and for a --pdf OUT that is one of the
// inputs or exists without being a PDF (refused before anything is counted or written). --watch
// returns only when its output is closed. `standardInputWasClosed`: the process started with
// descriptor 0 closed, so "-" cannot be read.
[[nodiscard]] int runCount(const ParsedArguments& arguments, bool standardInputWasClosed = false);

} // namespace fumikazo
