// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The manuscript-paper window: see paperpreview.h.

#include "app/preview/paperpreview.h"

#include "app/main/errorbox.h"
#include "app/main/ownedwindow.h"
#include "app/preview/sheetview.h"
#include "paper/glyphs.h"
#include "paper/pdf.h"
#include "text/manuscript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace fumikazo {

namespace {

constexpr int kZoomStep = 25; // percent
constexpr int kZoomMin = 50;  // percent of the whole sheet in the window
constexpr int kZoomMax = 400;
constexpr int kGlyphNoticeNames = 8; // characters named in the notice; the rest are counted
const QString kGlyphNoticeMore = QStringLiteral("ほか%1字");

// Whether the two lay their text out by the same rules: ruby, format and kinsoku set.
bool sameRules(const PreviewSource& a, const PreviewSource& b) {
    return a.leaveOutRuby == b.leaveOutRuby && a.notation == b.notation &&
           a.chapterBreak == b.chapterBreak && a.charsPerLine == b.charsPerLine &&
           a.linesPerPage == b.linesPerPage && a.kinsoku == b.kinsoku;
}

// Copies `from` into `to` in storage of its own, kept from one save to the next: the texts the
// counting window reads stay its own, so that it reads the next save into the same buffers
// instead of new ones (a novel's text is hundreds of kilobytes, mapped afresh each time).
void copyTexts(QStringList& to, const QStringList& from) {
    to.resize(from.size());
    for (qsizetype i = 0; i < from.size(); ++i) {
        QString& mine = to[i];
        const QString& theirs = from.at(i);
        if (mine.isDetached() && mine.capacity() >= theirs.size()) {
            mine.resize(theirs.size());
            std::copy(theirs.cbegin(), theirs.cend(), mine.begin());
        } else {
            // Room for the text to grow as the writer writes on.
            mine = QString();
            mine.reserve(theirs.size() + theirs.size() / 8 + 1024);
            mine.append(theirs.constData(), theirs.size());
        }
    }
}

} // namespace

QString paperPreviewTitle(const QString& fileName) {
    if (fileName.isEmpty())
        return kPaperPreviewTitle;
    return kPaperPreviewTitle + QStringLiteral("　") + QFileInfo(fileName).fileName();
}

QString sheetHeading(const ManuscriptLayout& layout, qint32 sheet) {
    QString heading = QString::number(sheet + 1) + QStringLiteral("枚目");
    if (!layout.lines.isEmpty() && sheet == layout.sheetCount() - 1) {
        const qint32 line = qint32(layout.lines.size()) - layout.firstLineOfSheet(sheet);
        heading += QStringLiteral("　本文の終わり：%1行目").arg(line);
    }
    return heading;
}

PaperPreview::PaperPreview(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("PaperPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kPaperPreviewTitle);
    build();
    resize(960, 720);
    follow(source_);
}

PaperPreview::~PaperPreview() = default;

void PaperPreview::build() {
    auto* column = new QVBoxLayout(this);
    column->addLayout(buildToolBar());
    buildSheetArea();
    column->addWidget(headingLabel_);
    column->addWidget(glyphNoticeLabel_);
    column->addWidget(scrollArea_, 1);
    column->addWidget(statusBar_);
    connectControls();
    addPagingKeys();
}

QBoxLayout* PaperPreview::buildToolBar() {
    auto* bar = new QVBoxLayout;
    previousButton_ = new QPushButton(QStringLiteral("前のページ"), this);
    previousButton_->setObjectName(QStringLiteral("previousButton"));
    nextButton_ = new QPushButton(QStringLiteral("次のページ"), this);
    nextButton_->setObjectName(QStringLiteral("nextButton"));
    pageBox_ = new QSpinBox(this);
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    pageBox_->setSuffix(QStringLiteral("枚目"));
    pageBox_->setRange(1, 1);
    pageBox_->setKeyboardTracking(false);
    sheetsLabel_ = new QLabel(this);
    sheetsLabel_->setObjectName(QStringLiteral("sheetsLabel"));
    horizontalBox_ = new QCheckBox(QStringLiteral("横書き"), this);
    horizontalBox_->setObjectName(QStringLiteral("horizontalBox"));
    gridBox_ = new QCheckBox(QStringLiteral("マス目"), this);
    gridBox_->setObjectName(QStringLiteral("gridBox"));
    gridBox_->setChecked(true);
    uprightBox_ = new QCheckBox(QStringLiteral("英数字を立てる"), this);
    uprightBox_->setObjectName(QStringLiteral("uprightBox"));
    zoomBox_ = new QSpinBox(this);
    zoomBox_->setObjectName(QStringLiteral("zoomBox"));
    zoomBox_->setRange(kZoomMin, kZoomMax);
    zoomBox_->setSingleStep(kZoomStep);
    zoomBox_->setValue(100);
    zoomBox_->setSuffix(QStringLiteral("%"));
    zoomBox_->setToolTip(
        QStringLiteral("100%で1枚がウィンドウに収まります（Ctrl+ホイールでも変わります）"));
    fontBox_ = new QFontComboBox(this);
    fontBox_->setObjectName(QStringLiteral("fontBox"));
    fontBox_->setWritingSystem(QFontDatabase::Japanese);
    // As narrow as a dozen characters of a face's name; it grows with the window.
    fontBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fontBox_->setMinimumContentsLength(12);
    paperBox_ = new QComboBox(this);
    paperBox_->setObjectName(QStringLiteral("paperBox"));
    paperBox_->addItem(QStringLiteral("A4"), int(Paper::A4));
    paperBox_->addItem(QStringLiteral("B5"), int(Paper::B5));
    pdfButton_ = new QPushButton(kPdfExportCaption, this);
    pdfButton_->setObjectName(QStringLiteral("pdfButton"));

    // Two rows, so that the window can be made narrow (800 pixels): the paging and the way the
    // sheet is drawn, then the size, the face, the paper and the export.
    auto* paging = new QHBoxLayout;
    paging->addWidget(previousButton_);
    paging->addWidget(pageBox_);
    paging->addWidget(sheetsLabel_);
    paging->addWidget(nextButton_);
    paging->addSpacing(12);
    paging->addWidget(horizontalBox_);
    paging->addWidget(gridBox_);
    paging->addWidget(uprightBox_);
    paging->addStretch();
    auto* output = new QHBoxLayout;
    output->addWidget(new QLabel(QStringLiteral("拡大"), this));
    output->addWidget(zoomBox_);
    output->addWidget(new QLabel(QStringLiteral("書体"), this));
    output->addWidget(fontBox_, 1);
    output->addWidget(new QLabel(QStringLiteral("用紙"), this));
    output->addWidget(paperBox_);
    output->addStretch();
    output->addWidget(pdfButton_);
    bar->addLayout(paging);
    bar->addLayout(output);
    return bar;
}

void PaperPreview::buildSheetArea() {
    headingLabel_ = new QLabel(this);
    headingLabel_->setObjectName(QStringLiteral("headingLabel"));
    QFont headingFont = headingLabel_->font();
    headingFont.setBold(true);
    headingLabel_->setFont(headingFont);

    glyphNoticeLabel_ = new QLabel(this);
    glyphNoticeLabel_->setObjectName(QStringLiteral("glyphNoticeLabel"));
    glyphNoticeLabel_->setWordWrap(true);
    glyphNoticeLabel_->hide();

    view_ = new SheetView;
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName(QStringLiteral("sheetArea"));
    scrollArea_->setAlignment(Qt::AlignCenter);
    scrollArea_->setWidget(view_);
    scrollArea_->setWidgetResizable(false);
    // The desk under the paper: a neutral grey that reads under a light theme and a dark one.
    scrollArea_->setBackgroundRole(QPalette::Dark);
    scrollArea_->viewport()->installEventFilter(this);
    scrollArea_->setFocusPolicy(Qt::StrongFocus);

    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("countLabel"));
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("statusBar"));
    statusBar_->setSizeGripEnabled(false);
    statusBar_->addPermanentWidget(countLabel_);
}

void PaperPreview::connectControls() {
    connect(previousButton_, &QPushButton::clicked, this, [this] { step(-1); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { step(1); });
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int value) { showSheet(value - 1); });
    for (QCheckBox* box : {horizontalBox_, gridBox_, uprightBox_})
        connect(box, &QCheckBox::toggled, this, [this] { redraw(); });
    connect(zoomBox_, &QSpinBox::valueChanged, this, [this] { fitView(); });
    connect(paperBox_, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    connect(fontBox_, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        chosenFont_ = font.family();
        redraw();
    });
    connect(pdfButton_, &QPushButton::clicked, this, &PaperPreview::exportPdf);
}

void PaperPreview::addPagingKeys() {
    // Paging from the keyboard, wherever the focus is in the window. Written vertically the
    // sheets follow each other to the left, as in a book; horizontally to the right.
    const auto key = [this](const QKeySequence& sequence, auto action) {
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::Key_PageDown), [this] { step(1); });
    key(QKeySequence(Qt::Key_PageUp), [this] { step(-1); });
    key(QKeySequence(Qt::Key_Home), [this] { showSheet(0); });
    key(QKeySequence(Qt::Key_End), [this] { showSheet(sheetCount() - 1); });
    key(QKeySequence(Qt::Key_Left), [this] { step(isVertical() ? 1 : -1); });
    key(QKeySequence(Qt::Key_Right), [this] { step(isVertical() ? -1 : 1); });
    key(QKeySequence::ZoomIn, [this] { zoomBy(1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoomBy(1); });
    key(QKeySequence::ZoomOut, [this] { zoomBy(-1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { zoomBox_->setValue(100); });
}

qint32 PaperPreview::sheetCount() const {
    return std::max(layout_.sheetCount(), 1);
}

bool PaperPreview::isVertical() const {
    return !horizontalBox_->isChecked();
}

SheetStyle PaperPreview::style() const {
    SheetStyle style;
    style.vertical = isVertical();
    style.grid = gridBox_->isChecked();
    style.uprightLatin = uprightBox_->isChecked();
    const QString face = chosenFont_.isEmpty() ? source_.fontFamily : chosenFont_;
    if (!face.isEmpty())
        style.fontFamily = face;
    return style;
}

PaperSize PaperPreview::paper() const {
    // Vertical writing on landscape paper, horizontal on portrait, as submissions are printed.
    return paperSize(Paper(paperBox_->currentData().toInt()), isVertical());
}

void PaperPreview::follow(const PreviewSource& source) {
    // The texts are compared once: a novel's text is long.
    const bool newText = !followed_ || source.texts != source_.texts;
    const auto withoutTexts = [](PreviewSource s) {
        s.texts.clear();
        return s;
    };
    if (!newText && withoutTexts(source) == withoutTexts(source_))
        return;
    const PreviewSource before = withoutTexts(source_);
    QStringList texts = std::move(source_.texts);
    source_ = withoutTexts(source);
    copyTexts(texts, source.texts);
    source_.texts = std::move(texts);
    const bool firstTime = !followed_;
    followed_ = true;
    setWindowTitle(paperPreviewTitle(source.name.isEmpty() ? source.fileName : source.name));
    if (chosenFont_.isEmpty() && !source.fontFamily.isEmpty()) {
        const QSignalBlocker blocker(fontBox_);
        fontBox_->setCurrentFont(QFont(source.fontFamily));
    }
    if (firstTime || newText || !sameRules(before, source))
        relayOut(before);
    redraw();
}

void PaperPreview::relayOut(const PreviewSource& before) {
    // Where the sheet in view starts, to find it again after a change of the rules.
    const qint32 first = layout_.firstLineOfSheet(sheet_);
    const bool hadLine = first < layout_.lines.size();
    const ManuscriptLine anchor = hadLine ? layout_.lines.at(first) : ManuscriptLine{};
    // The last sheet of a text in view: the end stays in view as the text grows or shrinks.
    const bool atEnd = hadLine && sheet_ == sheetCount() - 1;
    // After a save only the text changed: the lines before the first changed one are kept.
    qint32 kept = 0;
    if (sameRules(before, source_) && !layout_.lines.isEmpty())
        layout_ =
            layOutChaptersAgain(std::move(layout_), source_.texts, source_.notation,
                                source_.leaveOutRuby, source_.charsPerLine, source_.linesPerPage,
                                source_.kinsoku, source_.chapterBreak, &kept);
    else
        layout_ = layOutChapters(source_.texts, source_.notation, source_.leaveOutRuby,
                                 source_.charsPerLine, source_.linesPerPage, source_.kinsoku,
                                 source_.chapterBreak);
    noticedLines_ = std::min(noticedLines_, kept);
    // Another notation numbers the text lines anew: the sheet in view then stays as it is.
    if (atEnd) {
        sheet_ = sheetCount() - 1;
    } else if (!sameRules(before, source_) && hadLine && before.notation == source_.notation) {
        // Ruby left out or put back moves the characters within their text line, not the lines.
        const qint32 position = before.leaveOutRuby == source_.leaveOutRuby ? anchor.from : 0;
        sheet_ = layout_.sheetOf(anchor.textLine, position);
    }
    sheet_ = std::clamp(sheet_, 0, sheetCount() - 1);
    const QSignalBlocker blocker(pageBox_);
    pageBox_->setRange(1, sheetCount());
    sheetsLabel_->setText(QStringLiteral("／全%1枚").arg(sheetCount()));
    countLabel_->setText(QStringLiteral("%1字×%2行　%3")
                             .arg(source_.charsPerLine)
                             .arg(source_.linesPerPage)
                             .arg(pagesText(layout_.count())));
    noticedFont_.clear(); // the text changed: the notice is worked out again
}

void PaperPreview::updateGlyphNotice() {
    const QString face = style().fontFamily;
    if (face == noticedFont_ && !noticedFont_.isEmpty())
        return;
    noticedFont_ = face;
    const GlyphCoverage coverage = glyphCoverage_.coverage(layout_, face, noticedLines_);
    noticedLines_ = qint32(layout_.textLines.size());
    if (coverage.japaneseMissing)
        glyphNoticeLabel_->setText(kNoJapaneseFont);
    else if (!coverage.missing.isEmpty())
        glyphNoticeLabel_->setText(
            kCharactersWithoutGlyph + charactersNamed(coverage.missing.mid(0, kGlyphNoticeNames)) +
            (coverage.missing.size() > kGlyphNoticeNames
                 ? kGlyphNoticeMore.arg(coverage.missing.size() - kGlyphNoticeNames)
                 : QString()));
    glyphNoticeLabel_->setVisible(coverage.japaneseMissing || !coverage.missing.isEmpty());
}

void PaperPreview::showSheet(qint32 sheet) {
    const qint32 shown = std::clamp(sheet, 0, sheetCount() - 1);
    if (shown == sheet_ && pageBox_->value() == shown + 1)
        return;
    sheet_ = shown;
    redraw();
}

void PaperPreview::step(int sheets) {
    showSheet(sheet_ + sheets);
}

void PaperPreview::redraw() {
    {
        const QSignalBlocker blocker(pageBox_);
        pageBox_->setValue(sheet_ + 1);
    }
    previousButton_->setEnabled(sheet_ > 0);
    nextButton_->setEnabled(sheet_ < sheetCount() - 1);
    headingLabel_->setText(sheetHeading(layout_, sheet_));
    updateGlyphNotice();
    view_->showSheet(&layout_, sheet_, style(), paper());
    fitView();
}

void PaperPreview::fitView() {
    const QSize room = scrollArea_->viewport()->size() - QSize(24, 24);
    view_->resize(view_->sizeFor(room, zoomBox_->value() / 100.0));
}

void PaperPreview::zoomBy(int steps) {
    zoomBox_->setValue(zoomBox_->value() + steps * kZoomStep);
}

void PaperPreview::changeEvent(QEvent* event) {
    keepAboveCounterWhileMaximised(this, event);
    QWidget::changeEvent(event);
}

bool PaperPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scrollArea_->viewport()) {
        if (event->type() == QEvent::Resize) {
            fitView();
        } else if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                zoomBy(wheel->angleDelta().y() > 0 ? 1 : -1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

Failure PaperPreview::writePdf(const QString& path) const {
    PdfOptions options;
    options.paper = Paper(paperBox_->currentData().toInt());
    options.landscape = isVertical();
    options.style = style();
    options.title = source_.name.isEmpty() ? QFileInfo(source_.fileName).fileName() : source_.name;
    return writeManuscriptPdf(layout_, options, path);
}

void PaperPreview::exportPdf() {
    const QFileInfo watched(source_.fileName);
    const QString suggested =
        source_.fileName.isEmpty()
            ? QDir::home().filePath(QStringLiteral("原稿.pdf"))
            : watched.dir().filePath(watched.completeBaseName() + QStringLiteral(".pdf"));
    // The dialog adds ".pdf" to a name without it before asking whether to replace a file.
    QFileDialog dialog(this, QStringLiteral("PDFに書き出す"), QString(),
                       QStringLiteral("PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("pdfFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (const Failure failure = writePdf(path); failure.failed()) {
        statusBar_->clearMessage();
        showErrorBox(
            this, QStringLiteral("ファイル %1 に書き出せません。 %2").arg(path, failure.message));
        return;
    }
    statusBar_->showMessage(QStringLiteral("PDFに書き出しました：%1（%2ページ）")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(std::max(layout_.sheetCount(), 1)));
}

} // namespace fumikazo
