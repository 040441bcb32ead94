// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// A failure as it crosses from the core to whoever reports it: its kind decides what happens next,
// its message is what the writer reads. Nothing compares messages.

#include <QString>

namespace fumikazo {

struct Failure {
    enum class Kind {
        None,        // nothing failed
        Unreadable,  // a file that exists could not be read; the message names it and the reason
        TooLarge,    // a file over the size that is read
        Undecodable, // bytes that cannot be decoded in the encoding their mark names
        Unwritable,  // a file could not be written
        Invalid,     // a stored value that cannot be read as its kind
        Busy,        // another program holds the file
        Full,        // the disk (or the file's size limit) is full
        Damaged,     // the file is damaged; it may have been moved aside and a new one started
        NoFont,      // no installed font can draw the text
    };
    Kind kind = Kind::None;
    QString message;

    [[nodiscard]] bool failed() const { return kind != Kind::None; }
    [[nodiscard]] static Failure unwritable(const QString& why) { return {Kind::Unwritable, why}; }
    [[nodiscard]] static Failure invalid(const QString& why) { return {Kind::Invalid, why}; }
    bool operator==(const Failure&) const = default;
};

} // namespace fumikazo
