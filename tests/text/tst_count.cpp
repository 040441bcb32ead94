// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Entry point of the count library's tests.

#include "tst_count.h"

#include <QTest>

QTEST_GUILESS_MAIN(fumikazo::TestCount)
