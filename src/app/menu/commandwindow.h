// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// What the popup menu's commands may ask of the window, and nothing more: a parent for their
// dialogs and boxes, the format the spin boxes show, the kinsoku set, the window's colour and
// where the settings live. The window implements it; the commands never see its members.

#include "store/location.h"

#include <QString>

class QWidget;

namespace fumikazo {

class CommandWindow {
public:
    virtual ~CommandWindow() = default;

    // The parent of the commands' dialogs and message boxes.
    [[nodiscard]] virtual QWidget* dialogParent() = 0;
    // An information box with OK, answered before the command goes on.
    virtual void showMessage(const QString& message) = 0;

    // Sets the characters per line, then the lines per page, as the spin boxes' values: only a
    // number that actually changes is a change of the format.
    virtual void setFormat(int charsPerLine, int linesPerPage) = 0;
    // The characters that may hang at the end of a full line.
    [[nodiscard]] virtual QString kinsokuSet() const = 0;
    virtual void setKinsokuSet(const QString& characters) = 0;
    // The background colour behind the labels, as a colour value of the settings file.
    virtual void setFormColour(quint32 value) = 0;
    // Where fmkz.ini and log.csv live for this window.
    [[nodiscard]] virtual const StoreLocation& storeLocation() const = 0;
};

} // namespace fumikazo
