// ふみかぞえ。: the manuscript counter's window.

#include "app/appearance.h"
#include "app/errorbox.h"
#include "app/form1.h"
#include "app/platformchoice.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    fumikazo::chooseX11WhenBothAvailable();
    QApplication app(argc, argv);
    QApplication::setApplicationName(fumikazo::kApplicationTitle);
    fumikazo::installFontSubstitutions();
    fumikazo::Form1 form;
    form.show();
    return app.exec();
}
