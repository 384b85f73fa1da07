#pragma once

#include "common/report/document.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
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

// The one preview of every report: pages, zoom, paging, search, the outline of a grouped report,
// print, page set-up and the exports. Nothing is printed or written unless the user asks for it here.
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

    // "Cari": every place the text stands in the report, marked on the pages. The first hit on or
    // after the page shown becomes the current one and is shown; false when the text is nowhere.
    bool find(const QString& text);
    void nextHit();     // after the last hit comes the first again
    void previousHit(); // and before the first the last
    const std::vector<report::Hit>& hits() const { return m_hits; }
    int currentHit() const { return m_hit; } // -1: none
    void openFindBar();
    void closeFindBar();

    // The outline beside the pages lists the groups of a grouped report; choosing one opens the page
    // the group starts on.
    void showGroup(int index);

signals:
    // A page has been drawn on screen (first paint after a change of page, zoom or layout).
    void pagePainted(int page);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void updateView();
    void zoomChosen(int index);
    void searchOrNext();
    void showHit(int index);
    int firstHitFrom(int page) const;
    void updateFindResult();
    void fillOutline();
    void followOutline();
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

    QString m_searched;
    std::vector<report::Hit> m_hits;
    int m_hit = -1;
    QWidget* m_findBar = nullptr;
    QLineEdit* m_findBox = nullptr;
    QLabel* m_findResult = nullptr;

    QListWidget* m_outline = nullptr;
    QToolButton* m_outlineButton = nullptr;
};

// Lays the report out and shows it in the preview, modally (through openModal).
int previewReport(report::Report report, QWidget* parent = nullptr);
