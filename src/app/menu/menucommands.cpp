// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The popup menu's count and tool commands.

#include "app/menu/menucommands.h"

#include "app/main/titlefit.h"
#include "app/menu/commandwindow.h"
#include "app/menu/menudata.h"
#include "app/menu/onelineedit.h"
#include "app/menu/popupmenu.h"

#include <QAction>
#include <QDesktopServices>
#include <QInputDialog>
#include <QLineEdit>
#include <QSpinBox>

namespace fumikazo {

MenuCommands::MenuCommands(CommandWindow& window, PopupMenu* menu)
    : QObject(menu), window_(window) {}

void MenuCommands::applyPreset(int charsPerLine, int linesPerPage) {
    window_.setFormat(charsPerLine, linesPerPage);
}

void MenuCommands::lookUp(const QString& query) {
    QDesktopServices::openUrl(ruleLookupUrl(query));
}

void MenuCommands::editKinsokuSet() {
    QInputDialog dialog(window_.dialogParent());
    dialog.setObjectName(QStringLiteral("KinsokuEditor"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(kKinsokuEditorTitle);
    dialog.setLabelText(kKinsokuEditorPrompt);
    dialog.setTextValue(window_.kinsokuSet());
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        edit->setMaxLength(kKinsokuMaxLength);
        makeOneLine(edit);       // a pasted line never brings its line break along
        fitTitle(&dialog, edit); // "禁則処理を行う文字列を編集" whole in the caption
        edit->selectAll();
    }
    // The refresh goes on while the box is open: the display keeps following the file.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = dialog.textValue();
    if (text == window_.kinsokuSet())
        return;
    window_.setKinsokuSet(text);
    window_.showMessage(kinsokuChangedMessage(text));
}

void MenuCommands::showSettingsTip() {
    window_.showMessage(settingsTip(window_.storeLocation()));
}

void MenuCommands::showAbout() {
    window_.showMessage(aboutMessage());
}

void MenuCommands::openHomePage() {
    QDesktopServices::openUrl(QUrl(kHomePage));
}

} // namespace fumikazo
