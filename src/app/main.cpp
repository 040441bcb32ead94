// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// ふみかぞえ。: the manuscript counter's window.

#include "app/main/commandline.h"
#include "app/main/errorbox.h"
#include "app/main/form1.h"
#include "app/menu/appearance.h"
#include "desktop/platformchoice.h"
#include "desktop/qttranslations.h"
#include "desktop/singleinstance.h"
#include "desktop/terminationsignals.h"
#include "store/location.h"
#include "version.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

namespace {

void print(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QStringList rawArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char* argv[]) {
    using fumikazo::WindowCommandLine;
    // A file-size limit makes a write that exceeds it fail (EFBIG) and take the write's own error
    // path, instead of ending the program in the middle of saving.
    std::signal(SIGXFSZ, SIG_IGN);
    // Help and version are answered before the window system is contacted.
    const WindowCommandLine early =
        fumikazo::parseWindowCommandLine(rawArguments(argc, argv), QDir::currentPath());
    if (early.action == WindowCommandLine::Action::Help) {
        print(stdout, fumikazo::windowHelpText());
        return 0;
    }
    if (early.action == WindowCommandLine::Action::Version) {
        print(stdout, fumikazo::versionText(QStringLiteral("fumikazo")));
        return 0;
    }
    if (early.action == WindowCommandLine::Action::History) {
        // No window: the database is read and the table printed.
        QCoreApplication core(argc, argv);
        const fumikazo::HistoryOutput output = fumikazo::runHistoryCommand(
            early.history, fumikazo::settingsLocation(), QDateTime::currentDateTime());
        print(stdout, output.out);
        print(stderr, output.err.isEmpty() ? QString() : QStringLiteral("fumikazo: ") + output.err);
        return output.exitCode;
    }

    fumikazo::chooseX11WhenBothAvailable();
    QApplication app(argc, argv);
    QApplication::setApplicationName(fumikazo::kApplicationTitle);
    QApplication::setApplicationVersion(QStringLiteral(FUMIKAZO_VERSION));
    // The installed desktop entry's name, so the desktop matches the window with its entry.
    QApplication::setDesktopFileName(fumikazo::kApplicationId);
    // Qt's own options are gone now; whatever is left is ours.
    const WindowCommandLine command =
        fumikazo::parseWindowCommandLine(QApplication::arguments(), QDir::currentPath());
    if (command.action == WindowCommandLine::Action::UsageError) {
        print(stderr, QStringLiteral("fumikazo: %1\nTry 'fumikazo --help'.\n").arg(command.error));
        return 2;
    }
    if (!command.file.isEmpty() && !QFileInfo(command.file).isFile())
        print(stderr, QStringLiteral("fumikazo: %1 is not a file (yet); it is counted once it is "
                                     "one\n")
                          .arg(command.file));

    // One window per settings file: a later start hands its FILE to the running window, which
    // takes it as a drop and comes forward, and ends here.
    const fumikazo::StoreLocation location = fumikazo::settingsLocation();
    fumikazo::SingleInstance instance(location.settingsFile);
    switch (instance.start(command.file)) {
    case fumikazo::SingleInstance::Start::HandedOver:
        return 0;
    case fumikazo::SingleInstance::Start::NoAnswer:
        print(stderr, QStringLiteral("fumikazo: %1\n").arg(instance.errorString()));
        return 1;
    case fumikazo::SingleInstance::Start::First:
        if (!instance.errorString().isEmpty())
            print(stderr, QStringLiteral("fumikazo: %1; a later start opens a window of its own\n")
                              .arg(instance.errorString()));
        break;
    }

    // Qt's own dialogs and menus in the writer's language.
    fumikazo::installQtTranslations();
    fumikazo::installFontSubstitutions();
    // A logout, a shutdown or a `kill` ends the run as closing the window does (the settings
    // saved, the log record appended), without a box: the event loops end, and the window's
    // shutdown runs as it goes. Caught until the very end, so a second signal cannot cut that
    // shutdown short.
    fumikazo::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &fumikazo::TerminationSignals::received, &app,
                     [] { QApplication::exit(0); });
    fumikazo::Form1 form(location);
    if (!command.file.isEmpty())
        form.FilesDropped({QUrl::fromLocalFile(command.file)});
    QObject::connect(&instance, &fumikazo::SingleInstance::requested, &form,
                     &fumikazo::Form1::handOver);
    form.show();
    return app.exec();
}
