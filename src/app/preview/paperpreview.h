// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The manuscript on manuscript paper: a window that shows the watched text sheet by sheet in the
// layout the count counts (the same lines, cells and hanging characters), drawn by the same
// Pango-on-Cairo painter as the PDF it writes. Vertical writing by default, horizontal on
// request; zoom, paging by keys and buttons, a jump to any sheet, the sheet that holds the end
// of the text marked. The window that counts hands it the text after every count; it lays the
// text out again only when the text or a rule changed, and keeps the sheet in view.

#include "paper/glyphs.h"
#include "paper/sheet.h"
#include "text/failure.h"
#include "text/layout.h"

#include <QString>
#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStatusBar;

namespace fumikazo {

class SheetView;

inline const QString kPaperPreviewTitle = QStringLiteral("原稿用紙");
inline const QString kPdfExportCaption = QStringLiteral("PDFに書き出す…");

// What the preview shows: the watched text as last read and the rules it was counted with.
struct PreviewSource {
    QString fileName;          // full path of the watched file; empty while nothing is watched
    QString name;              // the name shown for it (the chapters' name); empty: its file name
    QStringList texts;         // its decoded text, ruby included; of each chapter, in order
    bool chapterBreak = false; // each chapter starts on a new sheet
    bool leaveOutRuby = true;  // ruby left out, as the count does when its switch is on
    Notation notation = Notation::Aozora; // the notation the count follows
    qint32 charsPerLine = 42;
    qint32 linesPerPage = 34;
    QString kinsoku;
    QString fontFamily; // the face of the page count's label, the default of the sheets
    bool operator==(const PreviewSource&) const = default;
};

class PaperPreview : public QWidget {
    Q_OBJECT
public:
    // A window of its own over `parent` (it goes when the parent goes).
    explicit PaperPreview(QWidget* parent);
    ~PaperPreview() override;

    // The text and rules as just counted. Lays the text out again only when something differs
    // from the last call; the sheet in view stays in view (the same sheet after a change of the
    // text, the sheet holding the same place after a change of the format or of the ruby rule),
    // except the last sheet: the end of the text stays in view.
    void follow(const PreviewSource& source);

    [[nodiscard]] const ManuscriptLayout& layout() const { return layout_; }
    // The sheets shown: those of the layout, and one blank sheet for an empty text.
    [[nodiscard]] qint32 sheetCount() const;
    [[nodiscard]] qint32 currentSheet() const { return sheet_; } // 0-based
    void showSheet(qint32 sheet);                                // clamped to the sheets
    [[nodiscard]] bool isVertical() const;

    // Writes the layout as shown (writing direction, grid, face, paper) to `path`. On failure
    // false with the reason in `error`.
    [[nodiscard]] Failure writePdf(const QString& path) const;

private:
    void build();
    // The bar of paging, view and paper controls above the sheet.
    QBoxLayout* buildToolBar();
    // The heading, the notice, the sheet in its scroll area and the status bar.
    void buildSheetArea();
    void connectControls();
    void addPagingKeys();
    void exportPdf();
    void relayOut(const PreviewSource& before);
    void redraw();
    void updateGlyphNotice();
    void fitView();
    void zoomBy(int steps);
    void step(int sheets);
    [[nodiscard]] SheetStyle style() const;
    [[nodiscard]] PaperSize paper() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

    PreviewSource source_;
    bool followed_ = false;
    ManuscriptLayout layout_;
    qint32 sheet_ = 0;
    QString chosenFont_; // the face the writer picked here; empty: the label's face

    QPushButton* previousButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* sheetsLabel_ = nullptr;
    QCheckBox* horizontalBox_ = nullptr;
    QCheckBox* gridBox_ = nullptr;
    QCheckBox* uprightBox_ = nullptr;
    QSpinBox* zoomBox_ = nullptr;
    QFontComboBox* fontBox_ = nullptr;
    QComboBox* paperBox_ = nullptr;
    QPushButton* pdfButton_ = nullptr;
    QLabel* headingLabel_ = nullptr;
    QLabel* glyphNoticeLabel_ = nullptr; // the characters no installed font can draw
    QString noticedFont_;                // the face the notice was worked out for
    GlyphCoverageTracker glyphCoverage_; // of the text as laid out, kept from save to save
    qint32 noticedLines_ = 0;            // the text lines unchanged since it was last asked
    QScrollArea* scrollArea_ = nullptr;
    SheetView* view_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
};

// The window's title: "原稿用紙", then the file's name when a file is watched.
[[nodiscard]] QString paperPreviewTitle(const QString& fileName);
// The heading over sheet `sheet` (0-based): "n枚目", and on the sheet that holds the end of the
// text where it ends ("本文の終わり：m行目").
[[nodiscard]] QString sheetHeading(const ManuscriptLayout& layout, qint32 sheet);

} // namespace fumikazo
