// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Entry point of the live session's tests.

#include "tst_session.h"

#include <QTest>

QTEST_GUILESS_MAIN(fumikazo::TestSession)
