// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// fumikazo-count: the live count's rules from a terminal, an editor, a status bar or a script.

#include "cli/arguments.h"
#include "cli/counting.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return fumikazo::runCount(fumikazo::parseArguments(fumikazo::argumentBytes(argc, argv)));
}
