// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The popup menu built from its data.

#include "app/menu/popupmenu.h"

#include "app/menu/menudata.h"

#include <QActionGroup>
#include <QCursor>

namespace fumikazo {

namespace {

// Desktops that add access keys to menus on their own (KDE's accelerator manager) leave a
// widget with this property alone: the captions show exactly their text.
constexpr const char* kNoAutomaticAccessKeys = "_kde_no_accelerators";

} // namespace

PopupMenu::PopupMenu(QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("PopupMenu1"));
    setProperty(kNoAutomaticAccessKeys, true);
    const auto fill = [this](QMenu* menu, const QList<MenuItemData>& entries, bool exclusive,
                             auto& self) -> void {
        QActionGroup* choice = exclusive ? new QActionGroup(menu) : nullptr;
        for (const MenuItemData& entry : entries) {
            QAction* action = nullptr;
            if (entry.isSubmenu()) {
                QMenu* sub = menu->addMenu(entry.caption);
                sub->setObjectName(entry.name + QStringLiteral("Menu"));
                sub->setProperty(kNoAutomaticAccessKeys, true);
                action = sub->menuAction();
                self(sub, entry.children, entry.exclusive, self);
            } else if (entry.isSeparator()) {
                action = menu->addSeparator();
            } else {
                action = menu->addAction(entry.caption);
                action->setCheckable(entry.mark != MenuItemData::Mark::None);
                action->setChecked(entry.mark == MenuItemData::Mark::Ticked);
                if (choice && action->isCheckable())
                    choice->addAction(action); // exclusive: one of them is checked
                const QString name = entry.name;
                // A check mark shows a switch of the window: the command flips the switch and
                // the window sets the mark from it.
                connect(action, &QAction::triggered, this,
                        [this, name] { emit commandChosen(name); });
            }
            action->setObjectName(entry.name);
            items_.insert(entry.name, action);
        }
    };
    fill(this, popupMenuTree(), false, fill);
}

void PopupMenu::setContestItems(const QStringList& names, qsizetype chosen) {
    QAction* save = item(QString::fromUtf16(kContestSaveItem));
    QAction* remove = item(QString::fromUtf16(kContestDeleteItem));
    auto* menu = qobject_cast<QMenu*>(save->parent());
    for (QAction* action : std::as_const(contestItems_)) {
        items_.remove(action->objectName());
        menu->removeAction(action);
        action->deleteLater();
    }
    contestItems_.clear();
    for (qsizetype i = 0; i < names.size(); ++i) {
        // A writer's "&" is a character of the name, not the mark of an access key.
        auto* action = new QAction(QString(names[i]).replace(u'&', QStringLiteral("&&")), menu);
        const QString name = contestItem(i);
        action->setObjectName(name);
        action->setCheckable(true);
        action->setChecked(i == chosen);
        connect(action, &QAction::triggered, this, [this, name] { emit commandChosen(name); });
        menu->insertAction(save, action);
        items_.insert(name, action);
        contestItems_.append(action);
    }
    if (!names.isEmpty()) {
        QAction* separator = menu->insertSeparator(save);
        separator->setObjectName(QString::fromUtf16(kContestMenu) + QStringLiteral("_end"));
        contestItems_.append(separator);
    }
    remove->setEnabled(!names.isEmpty());
}

void PopupMenu::popupAtPointer() {
    popup(QCursor::pos());
}

} // namespace fumikazo
