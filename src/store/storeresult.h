// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The outcome of a step that writes a file (the settings save, the log append): empty `error` means
// it succeeded, otherwise `error` holds the message the error box shows. Errors are values here;
// nothing in the store throws.

#include <QString>

namespace fumikazo {

struct StoreResult {
    QString error; // empty: success

    [[nodiscard]] bool ok() const { return error.isEmpty(); }
    [[nodiscard]] static StoreResult failure(const QString& message) { return {message}; }
    bool operator==(const StoreResult&) const = default;
};

} // namespace fumikazo
