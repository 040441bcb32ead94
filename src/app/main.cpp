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

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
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

// Help, the version, a usage error and the history are answered without a window: the exit
// status, or nothing when the window is to run.
std::optional<int> answerWithoutWindow(const fumikazo::WindowCommandLine& command,
                                       fumikazo::MessageLanguage language, int argc, char* argv[]) {
    using Action = fumikazo::WindowCommandLine::Action;
    switch (command.action) {
    case Action::Help:
        return answer(fumikazo::windowHelpText(language));
    case Action::Version:
        return answer(fumikazo::versionText(QStringLiteral("fumikazo")));
    case Action::UsageError:
        print(stderr, fumikazo::usageErrorText(command.error, language));
        return 2;
    case Action::History: {
        // No window: the database is read and the table printed.
        QCoreApplication core(argc, argv);
        const fumikazo::HistoryOutput output = fumikazo::runHistoryCommand(
            command.history, fumikazo::settingsLocation(), QDateTime::currentDateTime());
        const int printed = answer(output.out);
        print(stderr, output.err.isEmpty() ? QString() : QStringLiteral("fumikazo: ") + output.err);
        return output.exitCode != 0 ? output.exitCode : printed;
    }
    case Action::Run:
        break;
    }
    return std::nullopt;
}

// One window per settings file: a later start hands its FILE to the running window, which takes
// it as a drop and comes forward, and ends. The exit status of such a start, or nothing for the
// first one, which is the window.
std::optional<int> handOverToARunningWindow(fumikazo::SingleInstance& instance,
                                            const QStringList& files) {
    switch (instance.start(files)) {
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
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[]) {
    // A file-size limit makes a write that exceeds it fail (EFBIG) and take the write's own error
    // path, instead of ending the program in the middle of saving.
    std::signal(SIGXFSZ, SIG_IGN);
#if defined(__GLIBC__)
    // glibc raises the size from which a block is mapped on its own to that of each large block
    // freed; a novel's bytes and text, read again at every save, are then carved out of the heap,
    // which keeps growing in the holes they leave over a long session. Mapped at a fixed size,
    // they go back to the system as soon as they are freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // The whole command line is read before the window system is contacted: help, version, the
    // history and usage errors are answered without a display. Qt gets its own options only.
    const fumikazo::SplitCommandLine split = fumikazo::splitQtOptions(rawArguments(argc, argv));
    // --help and usage errors in the language of the locale for messages.
    const fumikazo::MessageLanguage language = fumikazo::messageLanguageFromEnvironment();
    const fumikazo::WindowCommandLine command =
        fumikazo::parseWindowCommandLine(split.own, QDir::currentPath(), language);
    if (const std::optional<int> status = answerWithoutWindow(command, language, argc, argv))
        return *status;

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
    for (const QString& file : command.files) {
        if (const QFileInfo info(file); !info.isFile() && !info.isDir())
            print(stderr, QStringLiteral("fumikazo: %1 is not a file (yet); it is counted once it "
                                         "is one\n")
                              .arg(file));
    }

    const fumikazo::StoreLocation location = fumikazo::settingsLocation();
    fumikazo::SingleInstance instance(location.settingsFile);
    if (const std::optional<int> status = handOverToARunningWindow(instance, command.files))
        return *status;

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
    fumikazo::CounterWindow window(location);
    if (!command.files.isEmpty()) {
        QList<QUrl> urls;
        for (const QString& file : command.files)
            urls.append(QUrl::fromLocalFile(file));
        window.takeDroppedFiles(urls);
    }
    QObject::connect(&instance, &fumikazo::SingleInstance::requested, &window,
                     &fumikazo::CounterWindow::handOver);
    // A start while the window closes (its shutdown may wait on a box) waits for it to end and
    // becomes the window, instead of handing its file to a window that is going.
    QObject::connect(&window, &fumikazo::CounterWindow::closing, &instance,
                     &fumikazo::SingleInstance::stopListening);
    window.show();
    return app.exec();
}
