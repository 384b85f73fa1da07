#pragma once

#include "common/report/document.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace report {
class PageView;
}

// How the preview asks for a printer and for the page set-up. Tests install their own, so nothing
// is ever sent to a printer from a test run.
class PrintServices {
public:
    virtual ~PrintServices() = default;
    // The print dialog; false when the user cancels.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
    // The page set-up dialog on the printer's page layout; false when cancelled.
    virtual bool pageSetup(QWidget* parent, QPrinter& printer) = 0;

    static PrintServices& instance();
    // nullptr restores the real dialogs.
    static void install(PrintServices* services);
};

// The one preview of every report: pages, zoom, paging, print, page set-up and the exports.
// Nothing is printed or written unless the user asks for it here.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class Zoom { FitWidth, FitPage, Percent };

    explicit ReportPreview(report::Report report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const report::Report& definition() const { return m_report; }
    const report::Document& document() const { return m_document; }
    int currentPage() const { return m_page; } // from 0
    int pageCount() const { return m_document.pageCount(); }
    // Screen pixels per millimetre of paper at the current zoom.
    double pixelsPerMm() const { return m_pixelsPerMm; }

    void showPage(int page);
    void firstPage() { showPage(0); }
    void previousPage() { showPage(m_page - 1); }
    void nextPage() { showPage(m_page + 1); }
    void lastPage() { showPage(pageCount() - 1); }
    void setZoom(Zoom mode, int percent = 100);

    void print();
    void pageSetup();
    void exportPdf();
    void exportXlsx();
    void exportRtf();

signals:
    // A page has been drawn on screen (first paint after a change of page, zoom or layout).
    void pagePainted(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void updateView();
    void zoomChosen(int index);
    void exportTo(const QString& caption, const QString& filter, const QString& suffix,
                  bool (*write)(const report::Document&, const QString&, QString*));

    report::Report m_report;
    report::Document m_document;
    int m_page = 0;
    Zoom m_zoom = Zoom::FitWidth;
    int m_percent = 100;
    double m_pixelsPerMm = 1;

    QScrollArea* m_scroll = nullptr;
    report::PageView* m_view = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
};

// Lays the report out and shows it in the preview, modally (through openModal).
int previewReport(report::Report report, QWidget* parent = nullptr);
