// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The one-line text box.

#include "app/menu/onelineedit.h"

#include <QLineEdit>

#include <algorithm>

namespace fumikazo {

QString keptOnOneLine(const QString& before, const QString& after, int* cursor) {
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const QString inserted = after.mid(head, after.size() - head - tail);
    qsizetype lineBreak = -1;
    for (qsizetype i = 0; i < inserted.size() && lineBreak < 0; ++i) {
        if (inserted[i] == u'\r' || inserted[i] == u'\n')
            lineBreak = i;
    }
    // The common end may itself begin with a line break that was inserted before it.
    const QString kept = lineBreak < 0 ? inserted : inserted.left(lineBreak);
    QString result = after.left(head) + kept + after.right(tail);
    if (cursor)
        *cursor = int(head + kept.size());
    if (lineBreak < 0 && (result.contains(u'\r') || result.contains(u'\n'))) {
        // A line break that was not inserted now (a text set before): cut the whole at it.
        const qsizetype cr = result.indexOf(u'\r');
        const qsizetype lf = result.indexOf(u'\n');
        const qsizetype first = cr < 0 ? lf : (lf < 0 ? cr : std::min(cr, lf));
        result.truncate(first);
        if (cursor)
            *cursor = std::min(*cursor, int(first));
    }
    return result;
}

namespace {

// The box's text before each edit, to tell what an edit inserted; a child of the box.
class TextBefore : public QObject {
public:
    explicit TextBefore(QLineEdit* edit) : QObject(edit), text(edit->text()) {}
    QString text;
};

} // namespace

void makeOneLine(QLineEdit* edit) {
    auto* before = new TextBefore(edit);
    QObject::connect(edit, &QLineEdit::textChanged, before, [edit, before](const QString& now) {
        if (!now.contains(u'\r') && !now.contains(u'\n')) {
            before->text = now;
            return;
        }
        int cursor = 0;
        const QString kept = keptOnOneLine(before->text, now, &cursor);
        before->text = kept;
        edit->setText(kept); // changes the text again, now without a line break
        edit->setCursorPosition(cursor);
    });
}

} // namespace fumikazo
