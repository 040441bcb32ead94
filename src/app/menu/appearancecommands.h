// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The appearance commands of the popup menu: the window colour with a colour dialog that keeps
// its own current colour for the run (black at first, then the last colour confirmed) and two
// custom colours, and the fonts of the five figure labels with one font dialog shared by all
// five (scalable fonts only, no colour choice; it starts at Tahoma 8 points and holds the last
// font chosen). Stay-on-top and translucency are the window's own (CounterWindow::toggleStayOnTop,
// toggleTranslucent).

#include <QColor>
#include <QFont>
#include <QObject>

namespace fumikazo {

class CommandWindow;
class DisplayLabel;

// The five labels whose fonts the commands set.
struct FigureLabels {
    DisplayLabel* pages;           // Label1
    DisplayLabel* previous;        // Label4
    DisplayLabel* today;           // Label5
    DisplayLabel* characters;      // Label11
    DisplayLabel* manuscriptLines; // Label12
};

// The colour dialog's custom colours: slot A 240, 240, 240; slot B the window's default colour.
inline const QColor kCustomColourA(240, 240, 240);
inline const QColor kCustomColourB(235, 251, 215);

class AppearanceCommands : public QObject {
    Q_OBJECT
public:
    AppearanceCommands(CommandWindow& window, const FigureLabels& labels);

    void chooseWindowColour();
    void choosePagesFont();       // Label1: pages and lines
    void chooseTodayFont();       // Label5: today
    void choosePreviousRunFont(); // Label4: the previous run
    void chooseCharactersFont();  // Label11: characters
    void chooseTotalLinesFont();  // Label12: manuscript lines

private:
    void chooseFont(DisplayLabel* label);

    CommandWindow& window_;
    FigureLabels labels_;
    QColor colour_ = Qt::black;
    QFont font_;
};

} // namespace fumikazo
