// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The commands of the popup menu that belong to the count and the tool itself: the six format
// presets, the contest-rule look-ups and the home page (opened through the desktop, never run as
// a command line), the kinsoku editor, the settings tip and the about
// box. Each acts on the window at once; nothing is saved before exit.

#include <QObject>
#include <QString>

namespace fumikazo {

class CommandWindow;
class PopupMenu;

class MenuCommands : public QObject {
    Q_OBJECT
public:
    // The commands act on `window`; `menu` owns them.
    MenuCommands(CommandWindow& window, PopupMenu* menu);

    // Sets the characters per line, then the lines per page: only a number that actually changes
    // is a change of the format.
    void applyPreset(int charsPerLine, int linesPerPage);
    // Opens the first-hit search for `query` in the writer's browser.
    static void lookUp(const QString& query);

    // The kinsoku editor: the current set preselected, at most 255 characters; Cancel or an
    // unchanged text changes nothing and shows nothing.
    void editKinsokuSet();
    void showSettingsTip();
    void showAbout();
    void openHomePage();

private:
    CommandWindow& window_;
};

} // namespace fumikazo
