// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The window's popup menu, built from the menu's data: one QAction per item (objectName = the
// item's name), separators and submenus in order, check marks as created. Choosing an item
// emits commandChosen with its name; the window then sets the check marks from the switches they
// show. No item shows an access key.

#include <QHash>
#include <QMenu>

namespace fumikazo {

class PopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent);

    // The item of that name (a submenu's item included), or nullptr.
    [[nodiscard]] QAction* item(const QString& name) const { return items_.value(name); }

    // Opens the menu with its top-left corner at the pointer.
    void popupAtPointer();

    // The writer's contest profiles at the top of the 応募先 submenu, by name, one radio item
    // each ("NContest_1" …), the one at `chosen` checked (-1: none), a separator after them;
    // 応募先を削除… is offered only while there is one.
    void setContestItems(const QStringList& names, qsizetype chosen);

signals:
    void commandChosen(const QString& name);

private:
    QHash<QString, QAction*> items_;
    QList<QAction*> contestItems_; // the profiles' items and their separator
};

} // namespace fumikazo
