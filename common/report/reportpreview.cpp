/*
 * Shows a laid-out report page by page in a modal dialog, with printing, page setup, export, zoom,
 * search and a group outline. ReportPreview keeps the Report and lays it out into m_document in
 * relayout, which runs again after page setup. Every view change passes through updateView, which
 * works out pixels per millimetre from the zoom mode and gives the page, the hits and the scale to
 * one PageView. PageView renders a page once into a cached pixmap and draws the search marks over
 * it on every paint. Printer and page-setup dialogs go through PrintServices, which install can
 * replace.
 */
#include "common/report/reportpreview.h"
#include "common/dialogs.h"
#include "common/report/render.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace report {

// One page on a grey desk, drawn once per page and zoom and kept as a picture while scrolling.
class PageView : public QWidget {
public:
    // Grey border around the sheet in widget pixels on each side; the fixed size, toView, the
    // shadow and the room worked out in updateView all count it.
    static constexpr int kMargin = 12;

    explicit PageView(QWidget* parent) : QWidget(parent) {}

    // Dropping the cache makes the next paint render again at the new page or scale. The fixed
    // size lets the scroll area size itself to the page plus margins.
    void setPage(const Document* document, int page, double pixelsPerMm) {
        m_document = document;
        m_page = page;
        m_pixelsPerMm = pixelsPerMm;
        m_cache = QPixmap();
        const QSize size = pageSize();
        setFixedSize(size.width() + 2 * kMargin, size.height() + 2 * kMargin);
        update();
    }

    // The search hits to mark on the page; `current` is marked more strongly.
    void setHits(const std::vector<Hit>* hits, int current) {
        m_hits = hits;
        m_current = current;
        update();
    }
    // A point on the page, in millimetres, as a point of this widget.
    QPoint toView(const QPointF& mm) const {
        return QPoint(kMargin + qRound(mm.x() * m_pixelsPerMm), kMargin + qRound(mm.y() * m_pixelsPerMm));
    }

    // Called with the page index only after a paint that rebuilt the cache, not for repaints from
    // the cached pixmap.
    std::function<void(int)> painted;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!m_document || m_page < 0 || m_page >= m_document->pageCount())
            return;
        // A null cache means setPage ran since the last paint; only then is the page rendered
        // again.
        const bool fresh = m_cache.isNull();
        if (fresh) {
            // The pixmap is made in device pixels and tagged with the ratio, so it stays sharp on
            // high-DPI screens while drawn at logical size. For example, a 600x850 page at ratio 2
            // is a 1200x1700 pixmap.
            const qreal ratio = devicePixelRatioF();
            const QSize size = pageSize();
            m_cache = QPixmap(size * ratio);
            m_cache.setDevicePixelRatio(ratio);
            QPainter page(&m_cache);
            paintPage(page, *m_document, m_page, QRectF(0, 0, size.width(), size.height()));
        }
        // A shadow under the sheet.
        painter.fillRect(QRect(kMargin + 3, kMargin + 3, pageSize().width(), pageSize().height()), QColor(0, 0, 0, 90));
        painter.drawPixmap(kMargin, kMargin, m_cache);
        // Marks are drawn over the cached picture on each paint, so changing hits needs only
        // update, not a new render.
        paintHits(painter);
        if (fresh && painted)
            painted(m_page);
    }

private:
    // Marked like a highlighter pen: the paper takes the colour, the letters stay black.
    void paintHits(QPainter& painter) {
        if (!m_hits)
            return;
        const auto toPixels = [this](const QRectF& mm) {
            return QRectF(kMargin + mm.x() * m_pixelsPerMm, kMargin + mm.y() * m_pixelsPerMm,
                          mm.width() * m_pixelsPerMm, mm.height() * m_pixelsPerMm);
        };
        painter.save();
        // Multiply keeps text dark, since black times any colour stays black, while white paper
        // takes the fill colour.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        for (size_t i = 0; i < m_hits->size(); ++i) {
            const Hit& hit = (*m_hits)[i];
            if (hit.page != m_page)
                continue;
            const bool current = int(i) == m_current;
            for (const QRectF& area : hit.areas)
                painter.fillRect(toPixels(area), current ? kCurrentHit : kOtherHit);
        }
        painter.restore();
        // The current hit also gets an outline, but only when its index is in range and it lies on
        // this page.
        if (m_current >= 0 && size_t(m_current) < m_hits->size() && (*m_hits)[m_current].page == m_page) {
            painter.setPen(QPen(kCurrentHit.darker(160), 1));
            for (const QRectF& area : (*m_hits)[m_current].areas)
                painter.drawRect(toPixels(area).adjusted(-1, -1, 0, 0));
        }
    }

    static inline const QColor kCurrentHit{255, 160, 40};
    static inline const QColor kOtherHit{255, 236, 110};

    // Zero for no document or an out-of-range page, which also makes paintEvent draw nothing. For
    // example, a 210 mm wide page at 3 px/mm is 630 px.
    QSize pageSize() const {
        if (!m_document || m_page < 0 || m_page >= m_document->pageCount())
            return QSize(0, 0);
        const QSizeF mm = m_document->pages.at(m_page).size;
        return QSize(qRound(mm.width() * m_pixelsPerMm), qRound(mm.height() * m_pixelsPerMm));
    }

    const Document* m_document = nullptr;
    int m_page = -1;
    double m_pixelsPerMm = 1;
    QPixmap m_cache;
    // Points at the vector given to setHits (here the preview's m_hits), or null while no marks
    // should show; it is not owned.
    const std::vector<Hit>* m_hits = nullptr;
    // Index into *m_hits of the strongly marked hit, or -1 for none.
    int m_current = -1;
};

namespace previewdetail {

// Runs the standard Qt print and page setup dialogs modally on the given printer and reports
// whether they were accepted.
class DialogPrintServices : public PrintServices {
public:
    bool choosePrinter(QWidget* parent, QPrinter& printer) override {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    bool pageSetup(QWidget* parent, QPrinter& printer) override {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

// Set by PrintServices::install; while non-null it is used instead of the dialogs.
PrintServices* g_printServices = nullptr;

// Shows the busy cursor for the object's lifetime and restores it on every exit from the scope,
// exceptions included.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The zoom box lists these after its two fit entries, so box index equals array index plus 2.
const int kPercents[] = {50, 75, 100, 125, 150, 200};

} // namespace previewdetail

} // namespace report

// The dialog implementation is a function-local static made on first call; an installed pointer
// takes precedence while set.
PrintServices& PrintServices::instance() {
    static report::previewdetail::DialogPrintServices dialogs;
    return report::previewdetail::g_printServices ? *report::previewdetail::g_printServices : dialogs;
}

// Ownership is not taken; passing null goes back to the dialogs.
void PrintServices::install(PrintServices* services) {
    report::previewdetail::g_printServices = services;
}

// Builds the toolbar, the hidden find bar, the outline and the scroll area, wires the keys and
// sizes the window to the screen. It then lays out once. relayout comes last because updateView
// reads the widgets created here.
ReportPreview::ReportPreview(report::Report report, QWidget* parent) : QDialog(parent), m_report(std::move(report)) {
    setWindowTitle(m_report.title.isEmpty() ? QStringLiteral("Preview")
                                            : QStringLiteral("Preview - ") + m_report.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    // Makes an auto-raised tool button with a standard style icon and connects its click to slot,
    // which may be a member pointer or a lambda.
    const auto tool = [this](const QString& text, QStyle::StandardPixmap icon, const QString& tip, auto slot) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    bar->addWidget(tool(QStringLiteral("Print"), QStyle::SP_FileDialogDetailedView, QStringLiteral("Cetak (Ctrl+P)"),
                        &ReportPreview::print));
    bar->addWidget(tool(QStringLiteral("Page Setup"), QStyle::SP_FileDialogInfoView, QStringLiteral("Atur halaman"),
                        &ReportPreview::pageSetup));
    bar->addSpacing(8);
    bar->addWidget(tool(QStringLiteral("PDF"), QStyle::SP_DialogSaveButton, QStringLiteral("Export ke PDF"),
                        &ReportPreview::exportPdf));
    bar->addWidget(tool(QStringLiteral("XLSX"), QStyle::SP_DialogSaveButton, QStringLiteral("Export ke Excel"),
                        &ReportPreview::exportXlsx));
    bar->addWidget(tool(QStringLiteral("RTF"), QStyle::SP_DialogSaveButton, QStringLiteral("Export ke RTF"),
                        &ReportPreview::exportRtf));
    bar->addSpacing(8);
    bar->addWidget(tool(QStringLiteral("Cari"), QStyle::SP_FileDialogContentsView,
                        QStringLiteral("Cari teks dalam laporan (Ctrl+F)"), &ReportPreview::openFindBar));
    // Toggling only reruns updateView, which shows or hides the outline list according to the
    // check state.
    m_outlineButton = tool(QStringLiteral("Outline"), QStyle::SP_FileDialogListView,
                           QStringLiteral("Daftar kelompok di samping halaman"), [this] { updateView(); });
    m_outlineButton->setCheckable(true);
    m_outlineButton->setChecked(true);
    bar->addWidget(m_outlineButton);
    bar->addSpacing(8);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->addItem(QStringLiteral("Lebar Halaman"));
    m_zoomBox->addItem(QStringLiteral("Satu Halaman"));
    for (const int p : report::previewdetail::kPercents)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(p));
    m_zoomBox->setToolTip(QStringLiteral("Zoom"));
    connect(m_zoomBox, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    bar->addWidget(m_zoomBox);
    bar->addSpacing(8);
    m_first = tool(QStringLiteral("Awal"), QStyle::SP_MediaSkipBackward, QStringLiteral("Halaman pertama (Home)"),
                   &ReportPreview::firstPage);
    m_previous = tool(QStringLiteral("Sebelumnya"), QStyle::SP_MediaSeekBackward,
                      QStringLiteral("Halaman sebelumnya (Page Up)"), &ReportPreview::previousPage);
    m_pageLabel = new QLabel(this);
    m_next = tool(QStringLiteral("Berikutnya"), QStyle::SP_MediaSeekForward,
                  QStringLiteral("Halaman berikutnya (Page Down)"), &ReportPreview::nextPage);
    m_last = tool(QStringLiteral("Akhir"), QStyle::SP_MediaSkipForward, QStringLiteral("Halaman terakhir (End)"),
                  &ReportPreview::lastPage);
    for (QToolButton* b : {m_first, m_previous, m_next, m_last})
        b->setToolButtonStyle(Qt::ToolButtonIconOnly); // the captions stay as their names
    bar->addWidget(m_first);
    bar->addWidget(m_previous);
    bar->addWidget(m_pageLabel);
    bar->addWidget(m_next);
    bar->addWidget(m_last);
    bar->addStretch();
    bar->addWidget(tool(QStringLiteral("Keluar"), QStyle::SP_DialogCloseButton, QStringLiteral("Tutup preview"),
                        &QDialog::reject));

    // The find bar: hidden until "Cari"; Enter finds the next hit, Shift+Enter the one before.
    m_findBar = new QWidget(this);
    m_findBar->setObjectName(QStringLiteral("findBar"));
    auto* find = new QHBoxLayout(m_findBar);
    find->setContentsMargins(0, 0, 0, 0);
    find->addWidget(new QLabel(QStringLiteral("Cari :"), m_findBar));
    m_findBox = new QLineEdit(m_findBar);
    m_findBox->setObjectName(QStringLiteral("findBox"));
    m_findBox->setPlaceholderText(QStringLiteral("Nama, nomor induk atau teks lain"));
    m_findBox->setClearButtonEnabled(true);
    m_findBox->setMinimumWidth(260);
    // The filter sees Enter in the box before the line edit or the dialog does.
    m_findBox->installEventFilter(this);
    find->addWidget(m_findBox);
    find->addWidget(tool(QStringLiteral("Hasil Sebelumnya"), QStyle::SP_ArrowUp,
                         QStringLiteral("Hasil sebelumnya (Shift+F3)"), &ReportPreview::previousHit));
    find->addWidget(tool(QStringLiteral("Hasil Berikutnya"), QStyle::SP_ArrowDown,
                         QStringLiteral("Hasil berikutnya (Enter, F3)"), &ReportPreview::searchOrNext));
    m_findResult = new QLabel(m_findBar);
    m_findResult->setObjectName(QStringLiteral("findResult"));
    m_findResult->setMinimumWidth(140);
    find->addWidget(m_findResult);
    find->addStretch();
    find->addWidget(tool(QStringLiteral("Tutup"), QStyle::SP_DialogCloseButton, QStringLiteral("Tutup pencarian (Esc)"),
                         &ReportPreview::closeFindBar));
    m_findBar->hide();

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new report::PageView(m_scroll);
    // Turns PageView's first paint of a page into the pagePainted signal.
    m_view->painted = [this](int page) { emit pagePainted(page); };
    m_view->setHits(&m_hits, -1);
    m_scroll->setWidget(m_view);

    m_outline = new QListWidget(this);
    m_outline->setObjectName(QStringLiteral("outline"));
    m_outline->setMinimumWidth(120);
    m_outline->setSpacing(2);
    // The arrow keys move through the groups; a click opens a group even when it is the current line.
    connect(m_outline, &QListWidget::currentRowChanged, this, &ReportPreview::showGroup);
    connect(m_outline, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showGroup(m_outline->row(item)); });
    auto* pages = new QSplitter(this);
    pages->addWidget(m_outline);
    pages->addWidget(m_scroll);
    pages->setStretchFactor(1, 1);
    pages->setSizes({200, 1000});
    // The page side cannot be collapsed; the outline starts narrow at 200 of 1200.
    pages->setCollapsible(1, false);
    // Resizes of the scroll area refit the page in the two fit modes; see eventFilter.
    m_scroll->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_findBar);
    layout->addWidget(pages, 1);

    const auto key = [this](const QKeySequence& sequence, void (ReportPreview::*slot)()) {
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::Key_PageDown), &ReportPreview::nextPage);
    key(QKeySequence(Qt::Key_PageUp), &ReportPreview::previousPage);
    key(QKeySequence(Qt::Key_Home), &ReportPreview::firstPage);
    key(QKeySequence(Qt::Key_End), &ReportPreview::lastPage);
    key(QKeySequence::Print, &ReportPreview::print);
    key(QKeySequence(Qt::CTRL | Qt::Key_F), &ReportPreview::openFindBar);
    key(QKeySequence(Qt::Key_F3), &ReportPreview::searchOrNext);
    key(QKeySequence(Qt::SHIFT | Qt::Key_F3), &ReportPreview::previousHit);

    // Takes four fifths of the available width and nine tenths of the height, at least 640x480.
    // With no screen, 1024x768 is assumed, which gives 819x691.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::max(640, available.width() * 4 / 5), std::max(480, available.height() * 9 / 10));

    relayout();
}

ReportPreview::~ReportPreview() = default;

// Lays the report out again and rebuilds what depends on it. The page is clamped into the new page
// count, the same text is searched again, the current hit becomes the first one on or after the
// page, and the outline is refilled.
void ReportPreview::relayout() {
    report::previewdetail::WaitCursor wait;
    m_document = report::layout(m_report);
    // For example, if page setup cuts 5 pages to 3 while index 4 is shown, the page becomes 2;
    // with no pages it is 0.
    m_page = std::clamp(m_page, 0, std::max(0, pageCount() - 1));
    // The pages are new: hits and groups are found in them again, nothing jumps.
    m_hits = report::find(m_document, m_searched);
    // -1 when the new pages hold no hit.
    m_hit = firstHitFrom(m_page);
    updateFindResult();
    fillOutline();
    updateView();
}

// Clamps the request. Asking for the page already shown does nothing, so the scroll position
// stays; any other page starts scrolled to the top.
void ReportPreview::showPage(int page) {
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (page == m_page)
        return;
    m_page = page;
    updateView();
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(Zoom mode, int percent) {
    m_zoom = mode;
    // Kept within 10 to 800 percent whatever the caller passes.
    m_percent = std::clamp(percent, 10, 800);
    // A percent not in kPercents makes find return the end, index 8, which is past the box's 8
    // items (0 to 7), so the box keeps its old selection.
    const int index = mode == Zoom::FitWidth  ? 0
                      : mode == Zoom::FitPage ? 1
                                              : int(std::find(std::begin(report::previewdetail::kPercents),
                                                              std::end(report::previewdetail::kPercents), m_percent) -
                                                    std::begin(report::previewdetail::kPercents)) +
                                                    2;
    if (index < m_zoomBox->count())
        m_zoomBox->setCurrentIndex(index);
    updateView();
}

// Box indices 0 and 1 are the fit modes; index 4, for example, maps to kPercents[2], which is
// 100%.
void ReportPreview::zoomChosen(int index) {
    if (index == 0)
        setZoom(Zoom::FitWidth);
    else if (index == 1)
        setZoom(Zoom::FitPage);
    else
        setZoom(Zoom::Percent, report::previewdetail::kPercents[index - 2]);
}

// Refreshes the page label and the navigation buttons, computes the scale, then gives the page to
// PageView. With no pages the label reads 0 of 0 and all four buttons are disabled, because m_page
// < -1 is false.
void ReportPreview::updateView() {
    const int count = pageCount();
    m_pageLabel->setText(QStringLiteral("Halaman %1 dari %2").arg(count ? m_page + 1 : 0).arg(count));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < count - 1);
    m_last->setEnabled(m_page < count - 1);

    // With no pages the size from the report's page setup is used, so the scale is still defined.
    const QSizeF mm = count ? m_document.pages.at(m_page).size : m_report.page.size;
    // The room for the page does not depend on whether a scroll bar shows, so fitting is stable.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Example: a 1000 px wide scroll area with frame 1 and bar 16 leaves 1000-2-16-24 = 958 px, so
    // a 210 mm page fits at about 4.56 px/mm.
    const double roomWidth = m_scroll->width() - 2 * m_scroll->frameWidth() - bar - 2 * report::PageView::kMargin;
    const double roomHeight = m_scroll->height() - 2 * m_scroll->frameWidth() - 2 * report::PageView::kMargin;
    // At least 0.5 px/mm, so a tiny or collapsed area never gives a zero or negative scale.
    const double fitWidth = std::max(0.5, roomWidth / mm.width());
    switch (m_zoom) {
    case Zoom::FitWidth:
        m_pixelsPerMm = fitWidth;
        break;
    case Zoom::FitPage:
        m_pixelsPerMm = std::max(0.5, std::min(fitWidth, roomHeight / mm.height()));
        break;
    case Zoom::Percent:
        // Percent is relative to real size: at 96 dpi, 100% is 96/25.4, about 3.78 px/mm.
        m_pixelsPerMm = m_percent / 100.0 * logicalDpiX() / 25.4;
        break;
    }
    m_view->setPage(&m_document, m_page, m_pixelsPerMm);
    // Marks show only while the find bar is open.
    m_view->setHits(m_findBar->isHidden() ? nullptr : &m_hits, m_hit);
    m_outline->setVisible(!m_document.outline.empty() && m_outlineButton->isChecked());
    followOutline();
}

// The printer starts from the report's page layout and the full page range, which the chooser may
// change. If it is not accepted, nothing is printed.
void ReportPreview::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report.title.isEmpty() ? QStringLiteral("Laporan") : m_report.title);
    printer.setPageLayout(m_report.page.pageLayout());
    // At least 1, so an empty document still gives a valid range.
    printer.setFromTo(1, std::max(1, pageCount()));
    if (!PrintServices::instance().choosePrinter(this, printer))
        return;
    QString error;
    bool printed = false;
    {
        // Scoped so the normal cursor is back before the error box appears.
        report::previewdetail::WaitCursor wait;
        printed = report::printDocument(m_document, printer, &error);
    }
    if (!printed)
        Dialogs::instance().error(this, error);
}

// Only an accepted dialog changes the setup. The report is then laid out again, because page size
// and margins change the pages.
void ReportPreview::pageSetup() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_report.page.pageLayout());
    if (!PrintServices::instance().pageSetup(this, printer))
        return;
    m_report.page = report::PageSetup::fromPageLayout(printer.pageLayout());
    relayout();
}

void ReportPreview::exportTo(const QString& caption, const QString& filter, const QString& suffix,
                             bool (*write)(const report::Document&, const QString&, QString*)) {
    QString fileName = FileChooser::instance().saveFile(this, caption, filter);
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        fileName += QLatin1Char('.') + suffix;
    QString error;
    bool written = false;
    {
        report::previewdetail::WaitCursor wait;
        written = write(m_document, fileName, &error);
    }
    if (!written)
        Dialogs::instance().error(this, error);
}

void ReportPreview::exportPdf() {
    exportTo(QStringLiteral("Export PDF"), QStringLiteral("PDF (*.pdf)|*.pdf"), QStringLiteral("pdf"),
             &report::writePdf);
}

void ReportPreview::exportXlsx() {
    exportTo(QStringLiteral("Export Excel"), QStringLiteral("Excel (*.xlsx)|*.xlsx"), QStringLiteral("xlsx"),
             &report::writeXlsx);
}

void ReportPreview::exportRtf() {
    exportTo(QStringLiteral("Export RTF"), QStringLiteral("RTF (*.rtf)|*.rtf"), QStringLiteral("rtf"),
             &report::writeRtf);
}

// Puts the text into the box so the bar matches calls from code, and searches the whole document
// for the simplified text. It then jumps to the first hit on or after the current page, or to the
// first hit overall when none lie ahead. Returns whether anything was found.
bool ReportPreview::find(const QString& text) {
    if (m_findBox->text() != text)
        m_findBox->setText(text);
    m_findBar->show();
    m_searched = text.simplified();
    {
        report::previewdetail::WaitCursor wait;
        m_hits = report::find(m_document, m_searched);
    }
    // Reset first, so a failed search keeps no old index.
    m_hit = -1;
    if (m_hits.empty()) {
        updateFindResult();
        m_view->setHits(&m_hits, -1);
        return false;
    }
    showHit(std::max(0, firstHitFrom(m_page)));
    return true;
}

// Returns the first hit, in list order, whose page is at or after page. It returns 0 when no hit
// is, and -1 when there are no hits. For example, hits on pages 1, 3, 3 give index 1 for page 2
// and index 0 for page 5.
int ReportPreview::firstHitFrom(int page) const {
    if (m_hits.empty())
        return -1;
    const auto at = std::find_if(m_hits.begin(), m_hits.end(), [page](const report::Hit& h) { return h.page >= page; });
    return at == m_hits.end() ? 0 : int(at - m_hits.begin());
}

// Wraps from the last hit to the first; from -1 it goes to 0.
void ReportPreview::nextHit() {
    if (!m_hits.empty())
        showHit((m_hit + 1) % int(m_hits.size()));
}

// From the first hit, or from none, it wraps to the last.
void ReportPreview::previousHit() {
    if (!m_hits.empty())
        showHit(m_hit <= 0 ? int(m_hits.size()) - 1 : m_hit - 1);
}

// Enter and F3: a changed text is a new search, the same text goes on to its next hit.
void ReportPreview::searchOrNext() {
    // With the bar closed, Enter or F3 only opens it and does not search.
    if (!m_findBar->isVisible()) {
        openFindBar();
        return;
    }
    // Changed text, or the same text that had no hits, searches again.
    if (m_findBox->text().simplified() != m_searched || m_hits.empty())
        find(m_findBox->text());
    else
        nextHit();
}

// index must be a valid hit, since at() throws otherwise. A hit on another page goes through
// updateView, which also sets the marks. On the same page only the marks are redrawn. showPage is
// not used, so the scroll is not reset before ensureVisible.
void ReportPreview::showHit(int index) {
    m_hit = index;
    const report::Hit& hit = m_hits.at(index);
    if (hit.page != m_page) {
        m_page = hit.page;
        updateView();
    } else {
        m_view->setHits(&m_hits, m_hit);
    }
    updateFindResult();
    if (!hit.areas.empty()) {
        // Well inside the view, not at its very edge.
        const QPoint at = m_view->toView(hit.areas.front().center());
        // Keeps 60 px sideways and a third of the viewport height vertically around the centre of
        // the hit's first area.
        m_scroll->ensureVisible(at.x(), at.y(), 60, m_scroll->viewport()->height() / 3);
    }
}

// Empty search text clears the label. Otherwise it shows the 1-based hit number and the total, or
// a red not-found message.
void ReportPreview::updateFindResult() {
    if (m_searched.isEmpty()) {
        m_findResult->clear();
        return;
    }
    const bool none = m_hits.empty();
    m_findResult->setText(none ? QStringLiteral("Tidak ditemukan")
                               : QStringLiteral("Hasil %1 dari %2").arg(m_hit + 1).arg(m_hits.size()));
    m_findResult->setStyleSheet(none ? QStringLiteral("color: #b00020; font-weight: bold") : QString());
}

void ReportPreview::openFindBar() {
    m_findBar->show();
    m_findBox->setFocus();
    m_findBox->selectAll();
    // Puts back the marks that closeFindBar removed, keeping the current hit.
    m_view->setHits(&m_hits, m_hit);
}

// The marks go with the bar; the text stays for the next "Cari".
void ReportPreview::closeFindBar() {
    m_findBar->hide();
    m_view->setHits(nullptr, -1);
    m_scroll->setFocus();
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    // Fitting follows the room the pages have, which also changes when the outline comes or goes.
    if (watched == m_scroll && event->type() == QEvent::Resize && m_zoom != Zoom::Percent)
        updateView();
    if (watched == m_findBox && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                previousHit();
            else
                searchOrNext();
            // Consuming the key keeps Enter from reaching the line edit or the dialog's own Enter
            // handling.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Esc in the find bar closes the bar, not the preview.
void ReportPreview::keyPressEvent(QKeyEvent* event) {
    // Esc anywhere else goes to QDialog, which closes the preview.
    if (event->key() == Qt::Key_Escape && m_findBar->isVisible() && m_findBar->isAncestorOf(focusWidget())) {
        closeFindBar();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Signals are blocked while the list is cleared and refilled, so showGroup is not called and the
// view does not jump. The tooltips give 1-based pages, and the Outline toggle is hidden when there
// are no groups.
void ReportPreview::fillOutline() {
    const QSignalBlocker quiet(m_outline);
    m_outline->clear();
    for (const report::OutlineEntry& entry : m_document.outline) {
        auto* item = new QListWidgetItem(entry.title, m_outline);
        item->setToolTip(QStringLiteral("Halaman %1").arg(entry.page + 1));
    }
    m_outlineButton->setVisible(!m_document.outline.empty());
}

void ReportPreview::showGroup(int index) {
    // Also ignores the -1 row of an empty list.
    if (index < 0 || size_t(index) >= m_document.outline.size())
        return;
    const report::OutlineEntry& entry = m_document.outline[index];
    showPage(entry.page);
    // A group at the top of its page shows the whole page from its top edge.
    const double below = entry.y - m_document.setup.margins.top();
    // entry.y is in millimetres from the page top. With a 20 mm top margin, a group at 20.5 mm is
    // within 1 mm and scrolls to 0. A group at 100 mm at 3 px/mm scrolls to 12+300 = 312.
    m_scroll->verticalScrollBar()->setValue(below > 1 ? m_view->toView(QPointF(0, entry.y)).y() : 0);
}

// The group of the page shown is the current line of the outline.
void ReportPreview::followOutline() {
    // Picks the last entry whose page is at or before the shown page, stopping at the first entry
    // past it; -1 when the first group starts later. For example, groups on pages 0, 2 and 5 with
    // page 3 shown give row 1.
    int row = -1;
    for (size_t i = 0; i < m_document.outline.size() && m_document.outline[i].page <= m_page; ++i)
        row = int(i);
    if (row == m_outline->currentRow())
        return;
    // Blocked, so setting the row does not call showGroup and move the view.
    const QSignalBlocker quiet(m_outline);
    m_outline->setCurrentRow(row);
}

// The preview lives on the stack for the modal run; openModal's result is passed on.
int previewReport(report::Report report, QWidget* parent) {
    ReportPreview preview(std::move(report), parent);
    return openModal(preview);
}
