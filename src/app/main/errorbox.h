// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The program's two kinds of message box (the error box with a stop icon, the plain message
// box without an icon; both titled "fumikazo", one OK button) and the rules around them.

#include <QString>

class QWidget;

namespace fumikazo {

inline const QString kApplicationTitle = QStringLiteral("fumikazo");

// The error box's text: the message, followed by "." unless it is empty or its last character
// is "." or has a lower code.
[[nodiscard]] QString errorBoxText(const QString& message);

// The text a message box shows for a message whose lines are joined by CR LF.
[[nodiscard]] QString messageBoxText(const QString& message);

// Show the box and wait until the writer closes it.
void showErrorBox(QWidget* parent, const QString& message);
void showMessageBox(QWidget* parent, const QString& message);

// Open the error box and return at once: it stays modal until the writer closes it, and deletes
// itself then. For handlers that must end before the box is answered (the refresh, which keeps
// following the file while the box is open, and a drop, whose source waits for the drop to finish).
void openErrorBox(QWidget* parent, const QString& message);
// The same for the plain message box.
void openMessageBox(QWidget* parent, const QString& message);
// The plain message box opened without taking the keyboard focus: for news that comes while the
// writer is typing in another program (the history cannot be written), whose keys must not go
// to the box. It is not modal (it asks nothing) and waits until the writer turns to it.
void openMessageBoxInBackground(QWidget* parent, const QString& message);

// A refresh failure that repeats at every tick is shown once: the same message about the same
// file again waits until a refresh has succeeded, the message has changed or another file is
// watched (the decoding message does not name the file, so the file is part of the failure).
class RepeatedErrorGate {
public:
    // Whether the failure `message` of the watched `fileName` is to be shown now; records it as
    // shown when so.
    [[nodiscard]] bool admit(const QString& fileName, const QString& message);
    // A refresh succeeded: the next failure is shown whatever its message.
    void succeeded() {
        shownFile_.clear();
        shown_.clear();
    }

private:
    QString shownFile_;
    QString shown_;
};

} // namespace fumikazo
