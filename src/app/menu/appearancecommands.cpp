// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The colour and font commands.

#include "app/menu/appearancecommands.h"

#include "app/main/countercontrols.h"
#include "app/main/displaylabel.h"
#include "app/menu/commandwindow.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>

namespace fumikazo {

AppearanceCommands::AppearanceCommands(CommandWindow& window, const FigureLabels& labels)
    : QObject(window.dialogParent()), window_(window), labels_(labels),
      font_(faceOfHeight(QStringLiteral("Tahoma"), 11)) {
    QColorDialog::setCustomColor(0, kCustomColourA);
    QColorDialog::setCustomColor(1, kCustomColourB);
}

void AppearanceCommands::chooseWindowColour() {
    // Preset with the dialog's own colour, not the window's.
    QColorDialog dialog(colour_, window_.dialogParent());
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    // Qt's own dialog: a desktop's native one (as a GTK theme brings) leaves out the two custom
    // colours.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    colour_ = dialog.selectedColor();
    // A colour value of the settings file: $00BBGGRR.
    window_.setFormColour(quint32(colour_.red()) | quint32(colour_.green()) << 8 |
                          quint32(colour_.blue()) << 16);
}

void AppearanceCommands::choosePagesFont() {
    chooseFont(labels_.pages);
}

void AppearanceCommands::chooseTodayFont() {
    chooseFont(labels_.today);
}

void AppearanceCommands::choosePreviousRunFont() {
    chooseFont(labels_.previous);
}

void AppearanceCommands::chooseCharactersFont() {
    chooseFont(labels_.characters);
}

void AppearanceCommands::chooseTotalLinesFont() {
    chooseFont(labels_.manuscriptLines);
}

void AppearanceCommands::chooseFont(DisplayLabel* label) {
    // Preset with the last font chosen in any of the five commands, not the label's own.
    QFontDialog dialog(font_, window_.dialogParent());
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    // Qt's own dialog everywhere, so that it can offer no effects: face, style, size and
    // script, no underline or strikeout.
    dialog.setOptions(QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
    for (QCheckBox* effect : dialog.findChildren<QCheckBox*>())
        if (QWidget* group = effect->parentWidget(); group && group != &dialog)
            group->hide();
    if (dialog.exec() != QDialog::Accepted)
        return;
    font_ = dialog.selectedFont();
    // The whole font, and the window-text colour: the dialog offers no colour.
    label->setFont(font_);
    label->setFontColour(kWindowTextColour,
                         window_.dialogParent()->palette().color(QPalette::WindowText));
}

} // namespace fumikazo
