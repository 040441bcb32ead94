// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// ふみかぞえ。: the manuscript counter's window.

#include "app/main/commandline.h"
#include "app/main/counterwindow.h"
#include "app/main/errorbox.h"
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

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

void print(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Prints an answer on standard output: exit status 0, or 1 with the reason when it could not be
// written (a full disk, a closed pipe).
int answer(const QString& text) {
    print(stdout, text);
    if (!std::ferror(stdout))
        return 0;
    print(stderr, QStringLiteral("fumikazo: write error: %1\n").arg(qt_error_string(errno)));
    return 1;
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
    // The whole command line is read before the window system is contacted: help, version, the
    // history and usage errors are answered without a display. Qt gets its own options only.
    const fumikazo::SplitCommandLine split = fumikazo::splitQtOptions(rawArguments(argc, argv));
    const WindowCommandLine command =
        fumikazo::parseWindowCommandLine(split.own, QDir::currentPath());
    switch (command.action) {
    case WindowCommandLine::Action::Help:
        return answer(fumikazo::windowHelpText());
    case WindowCommandLine::Action::Version:
        return answer(fumikazo::versionText(QStringLiteral("fumikazo")));
    case WindowCommandLine::Action::UsageError:
        print(stderr, QStringLiteral("fumikazo: %1\nTry 'fumikazo --help'.\n").arg(command.error));
        return 2;
    case WindowCommandLine::Action::History: {
        // No window: the database is read and the table printed.
        QCoreApplication core(argc, argv);
        const fumikazo::HistoryOutput output = fumikazo::runHistoryCommand(
            command.history, fumikazo::settingsLocation(), QDateTime::currentDateTime());
        const int printed = answer(output.out);
        print(stderr, output.err.isEmpty() ? QString() : QStringLiteral("fumikazo: ") + output.err);
        return output.exitCode != 0 ? output.exitCode : printed;
    }
    case WindowCommandLine::Action::Run:
        break;
    }

    fumikazo::chooseX11WhenBothAvailable();
    std::vector<char*> qtArguments;
    for (const qsizetype index : split.qtIndexes)
        qtArguments.push_back(argv[index]);
    qtArguments.push_back(nullptr);
    int qtArgumentCount = int(qtArguments.size()) - 1;
    QApplication app(qtArgumentCount, qtArguments.data());
    QApplication::setApplicationName(fumikazo::kApplicationTitle);
    QApplication::setApplicationVersion(QStringLiteral(FUMIKAZO_VERSION));
    // The installed desktop entry's name, so the desktop matches the window with its entry.
    QApplication::setDesktopFileName(fumikazo::kApplicationId);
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
    fumikazo::CounterWindow form(location);
    if (!command.file.isEmpty())
        form.takeDroppedFiles({QUrl::fromLocalFile(command.file)});
    QObject::connect(&instance, &fumikazo::SingleInstance::requested, &form,
                     &fumikazo::CounterWindow::handOver);
    form.show();
    return app.exec();
}
