// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The window "章の一覧": the chapters of a manuscript kept in several files, one row each with its
// pages and lines at the window's format, its characters and its growth today, and the whole
// manuscript at the foot. It follows every count of the counter; a double click on a chapter
// opens it in the editor. A chapter that cannot be counted says why in its row, and the foot then
// shows no total.

#include "session/session.h"

#include <QWidget>

#include <functional>

class QLabel;
class QTableWidget;

namespace fumikazo {

inline const QString kChapterListTitle = QStringLiteral("章の一覧");
// The foot's first cell, and the text of the list while no chapters are watched.
inline const QString kChapterTotalText = QStringLiteral("合計");
inline const QString kNoChaptersText = QStringLiteral(
    "章に分けた原稿を数えていません。いくつものファイルか、フォルダーをドロップしてください。");

// A growth in characters as the list shows it: "+1,204字", "−56字", "0字".
[[nodiscard]] QString growthText(qint64 characters, const QLocale& locale);

class ChapterListWindow : public QWidget {
    Q_OBJECT
public:
    using OpenChapter = std::function<void(const QString& file)>;
    ChapterListWindow(OpenChapter open, QWidget* parent = nullptr);

    // The chapters as the last tick left them (none: one file is watched).
    void follow(const SessionResult& result);

    [[nodiscard]] QTableWidget* table() const { return table_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showRows(const SessionResult& result);

    OpenChapter open_;
    QTableWidget* table_ = nullptr;
    QLabel* noChapters_ = nullptr;
    // What the rows show now, so that a tick that changed nothing changes nothing.
    std::vector<ChapterCount> shownChapters_;
    std::vector<qint64> shownGrowth_;
    SessionResult::Read shownRead_ = SessionResult::Read::NoFile;
    PageCount shownPages_;
    qint32 shownLinesPerPage_ = 0;
    bool shown_ = false;
};

} // namespace fumikazo
