#include "common/report/reportpreview.h"
#include "common/dialogs.h"
#include "common/report/render.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace report {

// One page on a grey desk, drawn once per page and zoom and kept as a picture while scrolling.
class PageView : public QWidget {
public:
    static constexpr int kMargin = 12;

    explicit PageView(QWidget* parent) : QWidget(parent) {}

    void setPage(const Document* document, int page, double pixelsPerMm) {
        m_document = document;
        m_page = page;
        m_pixelsPerMm = pixelsPerMm;
        m_cache = QPixmap();
        const QSize size = pageSize();
        setFixedSize(size.width() + 2 * kMargin, size.height() + 2 * kMargin);
        update();
    }

    std::function<void(int)> painted;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!m_document || m_page < 0 || m_page >= m_document->pageCount())
            return;
        const bool fresh = m_cache.isNull();
        if (fresh) {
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
        if (fresh && painted)
            painted(m_page);
    }

private:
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
};

namespace previewdetail {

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

PrintServices* g_printServices = nullptr;

struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

const int kPercents[] = {50, 75, 100, 125, 150, 200};

} // namespace previewdetail

} // namespace report

PrintServices& PrintServices::instance() {
    static report::previewdetail::DialogPrintServices dialogs;
    return report::previewdetail::g_printServices ? *report::previewdetail::g_printServices : dialogs;
}

void PrintServices::install(PrintServices* services) {
    report::previewdetail::g_printServices = services;
}

ReportPreview::ReportPreview(report::Report report, QWidget* parent) : QDialog(parent), m_report(std::move(report)) {
    setWindowTitle(m_report.title.isEmpty() ? QStringLiteral("Preview")
                                            : QStringLiteral("Preview - ") + m_report.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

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

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new report::PageView(m_scroll);
    m_view->painted = [this](int page) { emit pagePainted(page); };
    m_scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    const auto key = [this](const QKeySequence& sequence, void (ReportPreview::*slot)()) {
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::Key_PageDown), &ReportPreview::nextPage);
    key(QKeySequence(Qt::Key_PageUp), &ReportPreview::previousPage);
    key(QKeySequence(Qt::Key_Home), &ReportPreview::firstPage);
    key(QKeySequence(Qt::Key_End), &ReportPreview::lastPage);
    key(QKeySequence::Print, &ReportPreview::print);

    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::max(640, available.width() * 4 / 5), std::max(480, available.height() * 9 / 10));

    relayout();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::relayout() {
    report::previewdetail::WaitCursor wait;
    m_document = report::layout(m_report);
    m_page = std::clamp(m_page, 0, std::max(0, pageCount() - 1));
    updateView();
}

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
    m_percent = std::clamp(percent, 10, 800);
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

void ReportPreview::zoomChosen(int index) {
    if (index == 0)
        setZoom(Zoom::FitWidth);
    else if (index == 1)
        setZoom(Zoom::FitPage);
    else
        setZoom(Zoom::Percent, report::previewdetail::kPercents[index - 2]);
}

void ReportPreview::updateView() {
    const int count = pageCount();
    m_pageLabel->setText(QStringLiteral("Halaman %1 dari %2").arg(count ? m_page + 1 : 0).arg(count));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < count - 1);
    m_last->setEnabled(m_page < count - 1);

    const QSizeF mm = count ? m_document.pages.at(m_page).size : m_report.page.size;
    // The room for the page does not depend on whether a scroll bar shows, so fitting is stable.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const double roomWidth = m_scroll->width() - 2 * m_scroll->frameWidth() - bar - 2 * report::PageView::kMargin;
    const double roomHeight = m_scroll->height() - 2 * m_scroll->frameWidth() - 2 * report::PageView::kMargin;
    const double fitWidth = std::max(0.5, roomWidth / mm.width());
    switch (m_zoom) {
    case Zoom::FitWidth:
        m_pixelsPerMm = fitWidth;
        break;
    case Zoom::FitPage:
        m_pixelsPerMm = std::max(0.5, std::min(fitWidth, roomHeight / mm.height()));
        break;
    case Zoom::Percent:
        m_pixelsPerMm = m_percent / 100.0 * logicalDpiX() / 25.4;
        break;
    }
    m_view->setPage(&m_document, m_page, m_pixelsPerMm);
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_zoom != Zoom::Percent)
        updateView();
}

void ReportPreview::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report.title.isEmpty() ? QStringLiteral("Laporan") : m_report.title);
    printer.setPageLayout(m_report.page.pageLayout());
    printer.setFromTo(1, std::max(1, pageCount()));
    if (!PrintServices::instance().choosePrinter(this, printer))
        return;
    QString error;
    bool printed = false;
    {
        report::previewdetail::WaitCursor wait;
        printed = report::printDocument(m_document, printer, &error);
    }
    if (!printed)
        Dialogs::instance().error(this, error);
}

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

int previewReport(report::Report report, QWidget* parent) {
    ReportPreview preview(std::move(report), parent);
    return openModal(preview);
}
