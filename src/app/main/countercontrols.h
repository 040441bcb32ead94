// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The window's controls as created: twelve self-sizing labels, the two format spin boxes and the
// two 100 ms timers, each with its designed name as objectName, text, font and position. The
// window holds them privately (as Designer forms hold their Ui struct); who reads and writes them
// is the window's business, and everyone else finds them by objectName.

#include "app/main/displaylabel.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QSpinBox;
class QTimer;

namespace fumikazo {

inline const QString kDropInvitation = QStringLiteral("ここにドラッグ＆ドロップ");

struct CounterControls {
    DisplayLabel* pagesLabel =
        nullptr; // pages and remaining lines ("2枚 32行"); the drop invitation
    DisplayLabel* charsPerLineCaption = nullptr; // "縦", the caption of SpinEdit1
    DisplayLabel* linesPerPageCaption = nullptr; // "横", the caption of SpinEdit2
    DisplayLabel* previousRunLabel = nullptr;    // the previous run's count ("前回:2枚 32行")
    DisplayLabel* todayLabel = nullptr; // today's progress ("今日:2枚 32行", "測定不可")
    DisplayLabel* stopwatchHoursLabel = nullptr;   // stopwatch hours
    DisplayLabel* stopwatchMinutesLabel = nullptr; // stopwatch minutes
    DisplayLabel* stopwatchSecondsLabel = nullptr; // stopwatch seconds
    DisplayLabel* firstColonLabel = nullptr;       // ":" between hours and minutes
    DisplayLabel* secondColonLabel = nullptr;      // ":" between minutes and seconds
    DisplayLabel* charactersLabel = nullptr;       // characters ("全1,000字")
    DisplayLabel* totalLinesLabel = nullptr;       // manuscript lines ("総100行")
    DisplayLabel* rangeLabel = nullptr; // the count against the page range ("規定内（残り48枚）")
    DisplayLabel* sheets400Label = nullptr; // the count on 400字詰め paper ("400字詰め 312枚 5行")
    QSpinBox* charsPerLineBox = nullptr; // characters per line
    QSpinBox* linesPerPageBox = nullptr; // lines per page
    QTimer* refreshTimer = nullptr;      // the refresh, every 100 ms
    QTimer* stopwatchTimer = nullptr;    // the stopwatch, every 100 ms once started

    // Creates the labels and spin boxes in `client` and the timers owned by `owner`.
    void setupControls(QWidget* client, QObject* owner);
    // Label6 ":" Label7 ":" Label8, the stopwatch as it stands.
    [[nodiscard]] QString stopwatchText() const;
};

// A font face with a size given as a character height in pixels at 96 pixels per inch.
[[nodiscard]] QFont faceOfHeight(const QString& face, int pixels);

// The number a spin box shows: its text read as an integer, or 1 when the text is not one (the
// box may be left empty or hold an unfinished number while the writer types), kept within the
// box's range: a 0 being typed counts as 1, never as 0.
[[nodiscard]] int shownValue(const QSpinBox* spin);

// Calls `changed` whenever the text a spin box shows changes: typing (an empty box or a 0
// included), the arrows, a value set by the program; Return over an unchanged number is no
// change. The box's change event.
void onShownTextChange(QSpinBox* spin, QObject* context, std::function<void()> changed);

// Lets the wheel turn a spin box only while the box has the focus: the wheel over the box of an
// inactive window (the writer is in the editor beside it) changes nothing.
class WheelNeedsFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The place of the first-run layout of a control that is created there too: its "left" and "top"
// keys' defaults. Creation and first run share it, so that a start-up whose load stops early
// shows the wide spin boxes clear of their captions and of the previous count.
[[nodiscard]] QPoint firstRunPlace(QStringView control);

} // namespace fumikazo
