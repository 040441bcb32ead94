// Error and message boxes.

#include "app/errorbox.h"

#include <QMessageBox>

namespace fumikazo {

QString errorBoxText(const QString& message) {
    // An empty message is returned unchanged. So is a message whose last character sorts at or
    // below '.', such as '.', ',', '!', a space or a line break. Any other message gains a full
    // stop, so "cannot read" becomes "cannot read.".
    if (message.isEmpty() || message.back() <= QChar(u'.'))
        return message;
    return message + u'.';
}

QString messageBoxText(const QString& message) {
    QString text = message;
    // Only "\r\n" pairs become "\n"; a lone "\r" stays.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void showErrorBox(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, messageBoxText(errorBoxText(message)),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    // Plain text, so a message holding '<' or '&' (a file name, say) shows literally.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void showMessageBox(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, messageBoxText(message),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool RepeatedErrorGate::admit(const QString& message) {
    // A message equal to the last admitted one is refused. A different one in between lets it
    // through again.
    if (message == shown_)
        return false;
    shown_ = message;
    return true;
}

} // namespace fumikazo
