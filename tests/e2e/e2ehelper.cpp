// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// A small X11 client used by the end-to-end tests, with two commands:
//   drag X Y FILE...  shows a source window at X,Y; a left-button drag that starts on it carries
//   the
//                     files as a real XDND drag (text/uri-list). Prints "ready" once the window is
//                     mapped and the drop's result ("dropped" or "refused") when the drag ends.
//   shot OUT.png [X Y W H]
//                     saves a screenshot of the whole screen (or of the rectangle given).

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

class DragSource : public QLabel {
public:
    explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
        setText(QStringLiteral("drag source"));
        setAlignment(Qt::AlignCenter);
        setWindowTitle(QStringLiteral("e2e drag source"));
        resize(200, 80);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls(urls_);
        drag->setMimeData(mime);
        const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::LinkAction);
        std::printf("%s\n", result == Qt::IgnoreAction ? "refused" : "dropped");
        std::fflush(stdout);
        // The target fetches the data after the drop: stay until it had time to.
        QTimer::singleShot(3000, qApp, &QApplication::quit);
    }
    void showEvent(QShowEvent*) override {
        QTimer::singleShot(300, [] {
            std::printf("ready\n");
            std::fflush(stdout);
        });
    }

private:
    QList<QUrl> urls_;
};

int usage() {
    std::fprintf(stderr, "usage: fumikazo-e2e-helper drag X Y FILE... | shot OUT.png [X Y W H]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() >= 4 && args[0] == QLatin1String("drag")) {
        QList<QUrl> urls;
        for (const QString& file : args.mid(3))
            urls << QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
        DragSource source(urls);
        source.move(args[1].toInt(), args[2].toInt());
        source.show();
        return app.exec();
    }
    if ((args.size() == 2 || args.size() == 6) && args[0] == QLatin1String("shot")) {
        QScreen* screen = QGuiApplication::primaryScreen();
        QPixmap shot = screen->grabWindow(0);
        if (args.size() == 6)
            shot = shot.copy(args[2].toInt(), args[3].toInt(), args[4].toInt(), args[5].toInt());
        return shot.save(args[1], "PNG") ? 0 : 1;
    }
    return usage();
}
