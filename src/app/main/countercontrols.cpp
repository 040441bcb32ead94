// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The window's controls as created.

#include "app/main/countercontrols.h"

#include "app/main/accessibility.h"
#include "app/main/classicpalette.h"
#include "store/settingkeys.h"
#include "store/valuetext.h"

#include <QEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace fumikazo {

QFont faceOfHeight(const QString& face, int pixels) {
    QFont font(face);
    font.setPointSizeF(pixels * 72.0 / 96.0);
    return font;
}

int shownValue(const QSpinBox* spin) {
    return std::clamp(parseProfileInteger(spin->cleanText()).value_or(1), spin->minimum(),
                      spin->maximum());
}

void onShownTextChange(QSpinBox* spin, QObject* context, std::function<void()> changed) {
    // The box reports typing through its edit and set values through itself (the latter also
    // when nothing changed, as after Return), so both are compared with the text shown before.
    QLineEdit* edit = spin->findChild<QLineEdit*>();
    auto shown = std::make_shared<QString>(edit->text());
    const auto check = [edit, shown, changed = std::move(changed)] {
        if (edit->text() == *shown)
            return;
        *shown = edit->text();
        changed();
    };
    QObject::connect(spin, &QSpinBox::textChanged, context, check);
    QObject::connect(edit, &QLineEdit::textChanged, context, check);
}

bool WheelNeedsFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && watched->isWidgetType() &&
        !static_cast<QWidget*>(watched)->hasFocus()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// A spin box wide enough to show every number of its range whole in its font, with its arrows:
// never narrower than the 35 pixels it is designed with.
int spinEditWidth(const QSpinBox* spin) {
    return std::max(35, spin->sizeHint().width());
}

QSpinBox* makeSpinEdit(const QString& name, int value, QPoint place, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(1, 1000);
    spin->setValue(value);
    spin->setFrame(true);
    // The spin boxes keep a button-face background whatever the window's colour.
    spin->setAutoFillBackground(true);
    QPalette pal = classicPalette();
    const QColor face = classicSystemColour(kButtonFaceIndex);
    pal.setColor(QPalette::Base, face);
    pal.setColor(QPalette::Window, face);
    spin->setPalette(pal);
    // A file dropped on a spin box is a file drop on the window, never text for the box.
    spin->setAcceptDrops(false);
    for (QLineEdit* edit : spin->findChildren<QLineEdit*>())
        edit->setAcceptDrops(false);
    // The wheel turns a box only once the writer has clicked or tabbed into it.
    spin->setFocusPolicy(Qt::StrongFocus);
    spin->installEventFilter(new WheelNeedsFocus(spin));
    spin->setGeometry(place.x(), place.y(), spinEditWidth(spin), 22);
    return spin;
}

QTimer* makeTimer(const QString& name, QObject* owner) {
    auto* timer = new QTimer(owner);
    timer->setObjectName(name);
    timer->setInterval(100);
    return timer;
}

} // namespace

QPoint firstRunPlace(QStringView control) {
    QPoint place;
    for (const SettingKey key : settingsSaveOrder()) {
        const SettingKeyInfo& info = settingKeyInfo(key);
        if (info.control != control)
            continue;
        if (info.target == SettingTarget::ControlLeft)
            place.setX(int(info.defaultNumber));
        else if (info.target == SettingTarget::ControlTop)
            place.setY(int(info.defaultNumber));
    }
    return place;
}

void CounterControls::setupControls(QWidget* client, QObject* owner) {
    const auto makeLabel = [client](const QString& name, const QString& text, QPoint place) {
        auto* label = new DisplayLabel(name, text, client);
        label->move(place);
        return label;
    };
    const auto atFirstRunPlace = [&makeLabel](const QString& name, const QString& text) {
        return makeLabel(name, text, firstRunPlace(name));
    };
    pagesLabel = makeLabel(QStringLiteral("Label1"), kDropInvitation, {8, 28});
    pagesLabel->setFont(faceOfHeight(QStringLiteral("ＭＳ Ｐ明朝"), 13));
    charsPerLineCaption = atFirstRunPlace(QStringLiteral("Label2"), QStringLiteral("縦"));
    linesPerPageCaption = atFirstRunPlace(QStringLiteral("Label3"), QStringLiteral("横"));
    previousRunLabel = atFirstRunPlace(QStringLiteral("Label4"), QString());
    todayLabel = makeLabel(QStringLiteral("Label5"), QString(), {134, 39});
    todayLabel->setFont(faceOfHeight(QStringLiteral("游明朝"), 13));
    stopwatchHoursLabel = atFirstRunPlace(QStringLiteral("Label6"), QStringLiteral("00"));
    stopwatchMinutesLabel = atFirstRunPlace(QStringLiteral("Label7"), QStringLiteral("00"));
    stopwatchSecondsLabel = atFirstRunPlace(QStringLiteral("Label8"), QStringLiteral("00"));
    firstColonLabel = atFirstRunPlace(QStringLiteral("Label9"), QStringLiteral(":"));
    secondColonLabel = atFirstRunPlace(QStringLiteral("Label10"), QStringLiteral(":"));
    charactersLabel = makeLabel(QStringLiteral("Label11"), QString(), {16, 112});
    totalLinesLabel = makeLabel(QStringLiteral("Label12"), QString(), {40, 120});
    // Empty while no page range is set, and then it takes no room at all. Its first place lies
    // under 今日, below 全…字 and 総…行, clear of every label whatever range it shows; a text
    // with a deadline wraps to a second line there, still inside the window's first size.
    rangeLabel = makeLabel(QStringLiteral("Label13"), QString(), {176, 56});
    rangeLabel->setFont(faceOfHeight(QStringLiteral("ＭＳ 明朝"), 11));
    rangeLabel->resize(0, 0);
    // Empty and taking no room while it is not shown; its first place is under the large figure.
    sheets400Label = atFirstRunPlace(QStringLiteral("Label14"), QString());
    sheets400Label->setFont(faceOfHeight(QStringLiteral("ＭＳ 明朝"), 11));
    sheets400Label->resize(0, 0);

    charsPerLineBox =
        makeSpinEdit(QStringLiteral("SpinEdit1"), 42, firstRunPlace(u"SpinEdit1"), client);
    linesPerPageBox =
        makeSpinEdit(QStringLiteral("SpinEdit2"), 34, firstRunPlace(u"SpinEdit2"), client);
    QWidget::setTabOrder(charsPerLineBox, linesPerPageBox);
    // What a screen reader says of them: the boxes by name, the stopwatch as one text.
    nameSpinBox(charsPerLineBox, charsPerLineCaption, kCharsPerLineName);
    nameSpinBox(linesPerPageBox, linesPerPageCaption, kLinesPerPageName);
    makeStopwatchOneText(stopwatchHoursLabel, stopwatchMinutesLabel, stopwatchSecondsLabel,
                         firstColonLabel, secondColonLabel);

    refreshTimer = makeTimer(QStringLiteral("Timer1"), owner);
    stopwatchTimer = makeTimer(QStringLiteral("Timer2"), owner);
}

QString CounterControls::stopwatchText() const {
    return stopwatchHoursLabel->text() + u':' + stopwatchMinutesLabel->text() + u':' +
           stopwatchSecondsLabel->text();
}

} // namespace fumikazo
