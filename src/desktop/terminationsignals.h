// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The signals that end a program without its window being closed: SIGTERM (a logout, a
// shutdown, `kill`), SIGHUP (the terminal it was started from goes away) and SIGINT (Ctrl+C in
// that terminal). Each is turned into the Qt signal `received` on the event loop, so the program
// can end its run as a closed window does: the settings saved and the log record appended.

#include <QObject>

class QSocketNotifier;

namespace fumikazo {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Catches the three signals from now on (one object per program).
    explicit TerminationSignals(QObject* parent = nullptr);
    // Gives the signals back their default handling.
    ~TerminationSignals() override;

    // False when the signals could not be caught (they then end the program as before).
    [[nodiscard]] bool isActive() const { return notifier_ != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readSignals();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace fumikazo
