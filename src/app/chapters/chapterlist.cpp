// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The window of the chapters: see chapterlist.h.

#include "app/chapters/chapterlist.h"

#include "app/main/ownedwindow.h"

#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fumikazo {

namespace {

// The order of the texts fillRow takes and of the header labels. ColumnCount comes last, so it is
// the number of columns and bounds every column loop.
enum Column { NameColumn, PagesColumn, CharactersColumn, TodayColumn, ColumnCount };

// The item is enabled and selectable but never editable. The table owns it once setItem places it.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Fills row `row` with its four texts; the first holds the chapter's file for a double click.
void fillRow(QTableWidget* table, int row, const QStringList& texts, const QString& file) {
    // texts.value gives an empty text past the list's end. A row given fewer than four texts
    // therefore leaves the rest blank, as an uncounted chapter's two-text row does.
    for (int column = 0; column < ColumnCount; ++column) {
        const Qt::Alignment alignment = column == NameColumn ? Qt::AlignLeft : Qt::AlignRight;
        QTableWidgetItem* item = cell(texts.value(column), alignment);
        if (column == NameColumn) {
            // The double-click handler reads the file back from this role. The total row gets an
            // empty file, so double-clicking it opens nothing.
            item->setData(Qt::UserRole, file);
            item->setToolTip(file);
        }
        table->setItem(row, column, item);
    }
}

} // namespace

// Writes the sign, then the size in the locale's digits and grouping, then 字. For example, 1234 in
// a US English locale gives "+1,234字", −5 gives "−5字" with U+2212 as the minus, and zero gives
// "0字" with no sign.
QString growthText(qint64 characters, const QLocale& locale) {
    const QString number = locale.toString(characters < 0 ? -characters : characters);
    if (characters > 0)
        return u'+' + number + u'字';
    if (characters < 0)
        return u'−' + number + u'字';
    return number + u'字';
}

// The table starts hidden and the no-chapters label shown; showRows later decides which of the two
// is visible. The name column takes the spare width and the others fit their contents. Rows are
// chosen whole, one at a time, and are never edited.
ChapterListWindow::ChapterListWindow(OpenChapter open, QWidget* parent)
    : QWidget(parent, Qt::Window), open_(std::move(open)) {
    setObjectName(QStringLiteral("ChapterListWindow"));
    setWindowTitle(kChapterListTitle);
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("chapterTable"));
    table_->setAccessibleName(kChapterListTitle);
    table_->setHorizontalHeaderLabels({QStringLiteral("章"), QStringLiteral("枚数"),
                                       QStringLiteral("字数"), QStringLiteral("今日")});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    for (int column = PagesColumn; column < ColumnCount; ++column)
        table_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    noChapters_ = new QLabel(kNoChaptersText, this);
    noChapters_->setObjectName(QStringLiteral("noChaptersLabel"));
    noChapters_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(noChapters_);
    layout->addWidget(table_, 1);
    // Whichever cell of a row is double-clicked, the file comes from that row's name item. Without
    // a file or a callback, nothing happens.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const QTableWidgetItem* item = table_->item(row, NameColumn);
        const QString file = item ? item->data(Qt::UserRole).toString() : QString();
        if (!file.isEmpty() && open_)
            open_(file);
    });
    resize(460, 360);
    table_->hide();
}

void ChapterListWindow::changeEvent(QEvent* event) {
    keepAboveCounterWhileMaximised(this, event);
    QWidget::changeEvent(event);
}

// Rebuilds the rows only when one of the five remembered fields differs from the last shown
// result. A result that changes none of them leaves the table, and its selection, as it is.
void ChapterListWindow::follow(const SessionResult& result) {
    if (shown_ && result.chapters == shownChapters_ && result.chapterGrowth == shownGrowth_ &&
        result.read == shownRead_ && result.pages == shownPages_ &&
        result.format.linesPerPage == shownLinesPerPage_)
        return;
    shown_ = true;
    shownChapters_ = result.chapters;
    shownGrowth_ = result.chapterGrowth;
    shownRead_ = result.read;
    shownPages_ = result.pages;
    shownLinesPerPage_ = result.format.linesPerPage;
    showRows(result);
}

// With chapters, the table has one row per chapter plus a total row. With none, it has no rows and
// only the label shows.
void ChapterListWindow::showRows(const SessionResult& result) {
    const bool none = result.chapters.empty();
    noChapters_->setVisible(none);
    table_->setVisible(!none);
    const QLocale locale;
    const int rows = int(result.chapters.size());
    table_->setRowCount(none ? 0 : rows + 1);
    qint64 growth = 0;
    for (int row = 0; row < rows; ++row) {
        const ChapterCount& chapter = result.chapters[std::size_t(row)];
        const QString name = QFileInfo(chapter.file).fileName();
        // A chapter that could not be counted shows its problem text, in red, in the pages column.
        // Its other two columns stay blank, and its growth is left out of the total.
        if (!chapter.counted) {
            fillRow(table_, row, {name, chapter.problem}, chapter.file);
            table_->item(row, PagesColumn)->setForeground(Qt::red);
            continue;
        }
        // chapterGrowth is read by row, alongside chapters. Only counted chapters add to the
        // total, so chapters of +120 and −20 characters give "+100字".
        const qint64 grown = result.chapterGrowth.at(std::size_t(row));
        growth += grown;
        fillRow(table_, row,
                {name,
                 pagesText(pagesOf(chapter.count.manuscriptLines, result.format.linesPerPage)),
                 locale.toString(chapter.count.characters) + u'字', growthText(grown, locale)},
                chapter.file);
    }
    if (none)
        return;
    // The total row. When the session's read is Uncountable, it holds only the result's pages
    // text. Otherwise it holds the total pages, the total characters and the summed growth.
    const QStringList foot = result.read == SessionResult::Read::Uncountable
                                 ? QStringList{kChapterTotalText, result.texts.pages}
                                 : QStringList{kChapterTotalText, pagesText(result.pages),
                                               locale.toString(result.count.characters) + u'字',
                                               growthText(growth, locale)};
    fillRow(table_, rows, foot, QString());
    QFont bold = table_->font();
    bold.setBold(true);
    for (int column = 0; column < ColumnCount; ++column)
        table_->item(rows, column)->setFont(bold);
}

} // namespace fumikazo
