// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// A start of the program as far as one window per settings file goes:
//     fumikazo-instance-helper SETTINGS [FILE]
// prints "first" and then "got:FILE" for every later start it hears of (for LIFETIME_MS, default
// 10000, then it ends normally), or "handed" when a running one took FILE (status 0), or
// "noanswer" (status 1).

#include "desktop/singleinstance.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    auto say = [](const QString& text) {
        std::fputs((text + u'\n').toUtf8().constData(), stdout);
        std::fflush(stdout);
    };
    fumikazo::SingleInstance instance(arguments.at(1));
    // The names to hand over: the arguments after the settings file (an empty one: none).
    QStringList files = arguments.mid(2);
    files.removeAll(QString());
    switch (instance.start(files)) {
    case fumikazo::SingleInstance::Start::HandedOver:
        say(QStringLiteral("handed"));
        return 0;
    case fumikazo::SingleInstance::Start::NoAnswer:
        say(QStringLiteral("noanswer"));
        return 1;
    case fumikazo::SingleInstance::Start::First:
        break;
    }
    say(QStringLiteral("first"));
    QObject::connect(
        &instance, &fumikazo::SingleInstance::requested,
        [&](const QStringList& files) { say(QStringLiteral("got:") + files.join(u'|')); });
    const int lifetime = qEnvironmentVariableIsSet("LIFETIME_MS")
                             ? qEnvironmentVariableIntValue("LIFETIME_MS")
                             : 10000;
    QTimer::singleShot(lifetime, &app, &QCoreApplication::quit);
    return app.exec();
}
