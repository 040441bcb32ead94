// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Entry point and shared helpers of the store library's tests.

#include "tst_store.h"

#include <QTest>

namespace fumikazo {

QString storeFixture(const QString& name) {
    return QStringLiteral(FUMIKAZO_STORE_FIXTURES "/") + name;
}

} // namespace fumikazo

QTEST_GUILESS_MAIN(fumikazo::TestStore)
