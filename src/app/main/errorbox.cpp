// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Error and message boxes.

#include "app/main/errorbox.h"

#include <QMessageBox>

#include <memory>

namespace fumikazo {

// Builds the program's error and plain message boxes as plain-text QMessageBoxes and shows them in
// one of two ways. The show functions wait in exec() and delete the box through a unique_ptr when
// it returns. The open functions return at once and let the box delete itself on closing. The
// background variant neither takes focus nor blocks the window. RepeatedErrorGate keeps the last
// failure's file and message, so the same failure is admitted once until succeeded() clears them.
QString errorBoxText(const QString& message) {
    // Codes at or below '.' end it: "Failed!" ('!' is 33, '.' is 46) stays as it is, while
    // "Failed:" (':' is 58) gets "." added. A message ending in CR LF ends in '\n' (10), so it
    // gets no period either.
    if (message.isEmpty() || message.back() <= QChar(u'.'))
        return message;
    return message + u'.';
}

QString messageBoxText(const QString& message) {
    QString text = message;
    // Example: "a\r\nb" becomes "a\nb"; a CR standing alone is left in place.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

namespace {

QMessageBox* makeErrorBox(QWidget* parent, const QString& message) {
    auto* box = new QMessageBox(QMessageBox::Critical, kApplicationTitle,
                                messageBoxText(errorBoxText(message)), QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("ErrorBox"));
    // A message holding "<" or "&" shows literally rather than as rich text.
    box->setTextFormat(Qt::PlainText);
    return box;
}

QMessageBox* makeMessageBox(QWidget* parent, const QString& message) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, kApplicationTitle, messageBoxText(message),
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("MessageBox"));
    box->setTextFormat(Qt::PlainText);
    return box;
}

void openModeless(QMessageBox* box) {
    // Nothing owns the box once the caller returns, so it must free itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

} // namespace

void showErrorBox(QWidget* parent, const QString& message) {
    // The box is deleted when exec() returns, parent or not.
    const std::unique_ptr<QMessageBox> box(makeErrorBox(parent, message));
    box->exec();
}

void showMessageBox(QWidget* parent, const QString& message) {
    const std::unique_ptr<QMessageBox> box(makeMessageBox(parent, message));
    box->exec();
}

void openErrorBox(QWidget* parent, const QString& message) {
    openModeless(makeErrorBox(parent, message));
}

void openMessageBox(QWidget* parent, const QString& message) {
    openModeless(makeMessageBox(parent, message));
}

void openMessageBoxInBackground(QWidget* parent, const QString& message) {
    QMessageBox* box = makeMessageBox(parent, message);
    // Not modal: a modal box takes the keyboard as it opens, whichever program has it. It tells
    // news and asks nothing, so the window goes on beside it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

bool RepeatedErrorGate::admit(const QString& fileName, const QString& message) {
    // The null check lets the first failure after construction or succeeded() through, even when
    // both the message and the file name are empty.
    if (!shown_.isNull() && message == shown_ && fileName == shownFile_)
        return false;
    shownFile_ = fileName;
    shown_ = message;
    return true;
}

} // namespace fumikazo
