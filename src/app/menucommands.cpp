// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The popup menu's count and tool commands.

#include "app/menucommands.h"

#include "app/form1.h"
#include "app/menudata.h"

#include <QAction>
#include <QDesktopServices>
#include <QInputDialog>
#include <QLineEdit>
#include <QSpinBox>

namespace fumikazo {

// Parented to the form, so it is destroyed with it; form_ is only a reference.
MenuCommands::MenuCommands(Form1& form) : QObject(&form), form_(form) {}

void MenuCommands::applyPreset(int charsPerLine, int linesPerPage) {
    // Only sets the two boxes; nothing else is changed here.
    form_.SpinEdit1->setValue(charsPerLine);
    form_.SpinEdit2->setValue(linesPerPage);
}

void MenuCommands::lookUp(const QString& query) {
    QDesktopServices::openUrl(ruleLookupUrl(query));
}

void MenuCommands::N12Click() {
    // Flips the check state of form_'s N12; N13Click does the same for N13.
    form_.N12->setChecked(!form_.N12->isChecked());
}

void MenuCommands::N13Click() {
    form_.N13->setChecked(!form_.N13->isChecked());
}

void MenuCommands::N2Click() {
    QInputDialog dialog(&form_);
    dialog.setObjectName(QStringLiteral("KinsokuEditor"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(kKinsokuEditorTitle);
    dialog.setLabelText(kKinsokuEditorPrompt);
    dialog.setTextValue(form_.state.kmoji);
    // The text input of QInputDialog is a QLineEdit; it is looked up so that the length limit can
    // be set, and skipped if none is found.
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        edit->setMaxLength(kKinsokuMaxLength);
        edit->selectAll();
    }
    // The refresh goes on while the box is open: the display keeps following the file.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = dialog.textValue();
    // Leaves the state untouched and shows no message when the text is unchanged.
    if (text == form_.state.kmoji)
        return;
    form_.state.kmoji = text;
    form_.showMessage(kinsokuChangedMessage(text));
}

void MenuCommands::N15Click() {
    form_.showMessage(settingsTip(form_.storeLocation()));
}

void MenuCommands::N21Click() {
    form_.showMessage(aboutMessage());
}

void MenuCommands::N33Click() {
    QDesktopServices::openUrl(QUrl(kHomePage));
}

} // namespace fumikazo
