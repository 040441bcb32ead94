// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// A label of the window that sizes itself to its text and font whenever either changes, and
// keeps the colour value its font colour was set from (the settings file stores that value,
// so a system colour stays a system colour).

#include <QLabel>

namespace fumikazo {

// The colour value of the window text system colour, a label's font colour at creation.
inline constexpr quint32 kWindowTextColour = 0xFF000008;

class DisplayLabel : public QLabel {
    Q_OBJECT
public:
    DisplayLabel(const QString& name, const QString& text, QWidget* parent);

    // Shows `text`; showing the text already shown does nothing (no resize, no repaint).
    void showText(const QString& text);
    // Shows `text` on one line in at most `width` pixels: drawn smaller when the label's font
    // would make it wider (the font itself, which the settings keep, stays as it is).
    void showTextWithin(const QString& text, int width);

    [[nodiscard]] quint32 fontColour() const { return fontColour_; }
    // Sets the font colour from its colour value and the colour it stands for here.
    void setFontColour(quint32 value, const QColor& shown);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    quint32 fontColour_ = kWindowTextColour;
    double scale_ = 1.0; // below 1 while showTextWithin() draws the text smaller
    int fitWidth_ = 0;
};

} // namespace fumikazo
