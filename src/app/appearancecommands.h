// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The appearance commands of the popup menu: the window colour with a colour dialog that keeps
// its own current colour for the run (black at first, then the last colour confirmed) and two
// custom colours, and the fonts of the five figure labels with one font dialog shared by all
// five (scalable fonts only, no colour choice; it starts at Tahoma 8 points and holds the last
// font chosen). Stay-on-top and translucency are the window's own (Form1::N1Click, N17Click).

#include <QColor>
#include <QFont>
#include <QObject>

namespace fumikazo {

class DisplayLabel;
class Form1;

// The colour dialog's custom colours: slot A 240, 240, 240; slot B the window's default colour.
inline const QColor kCustomColourA(240, 240, 240);
inline const QColor kCustomColourB(235, 251, 215);

class AppearanceCommands : public QObject {
    Q_OBJECT
public:
    explicit AppearanceCommands(Form1& form);

    void N3Click();
    void N5Click();  // Label1: pages and lines
    void N7Click();  // Label5: today
    void N6Click();  // Label4: the previous run
    void N19Click(); // Label11: characters
    void N20Click(); // Label12: manuscript lines

    // What the next dialog opens with.
    [[nodiscard]] QColor dialogColour() const { return colour_; }
    [[nodiscard]] QFont dialogFont() const { return font_; }

private:
    void chooseFont(DisplayLabel* label);

    Form1& form_;
    QColor colour_ = Qt::black;
    QFont font_;
};

} // namespace fumikazo
