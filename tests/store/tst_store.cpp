// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Entry point and shared helpers of the store library's tests.

#include "tst_store.h"

#include <QTest>

#include <unistd.h>

namespace fumikazo {

QString storeFixture(const QString& name) {
    return QStringLiteral(FUMIKAZO_STORE_FIXTURES "/") + name;
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

AsUnprivilegedUser::AsUnprivilegedUser() {
    if (::geteuid() != 0)
        return;
    // The saved ids stay root's, so the destructor may switch back; the real ids change too,
    // since access() (and with it QFileInfo::isWritable) checks the real user.
    if (::setresgid(65534, 65534, 0) == 0 && ::setresuid(65534, 65534, 0) == 0)
        switched_ = true;
}

bool AsUnprivilegedUser::permissionsApply() {
    return ::geteuid() != 0;
}

AsUnprivilegedUser::~AsUnprivilegedUser() {
    if (!switched_)
        return;
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0)
        qFatal("cannot return to the original user");
}

} // namespace fumikazo

QTEST_GUILESS_MAIN(fumikazo::TestStore)
