#pragma once

#include "admin/dashboard/dashboardfigures.h"

#include <QGroupBox>
#include <QImage>
#include <QList>

class QChart;
class QChartView;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

// One tile of "Ringkasan Sekolah": a chart with its figures beside it, a note while it is read or when
// it could not be, and a button that saves the chart as PNG.
class DashboardTile : public QGroupBox {
    Q_OBJECT
public:
    DashboardTile(dashboard::Tile tile, QWidget* parent = nullptr);

    dashboard::Tile tile() const { return m_tile; }
    void showLoading();
    // Draws the figures (or says why there are none).
    void showResult(const dashboard::TileResult& result);
    const dashboard::TileResult& result() const { return m_result; }
    bool hasResult() const { return m_hasResult; }

    // The chart as a picture of this size (the note instead of a chart when it could not be read).
    QImage picture(const QSize& size) const;

    QChartView* chartView;
    QLabel* figures;
    QLabel* note;            // "Memuat data ..." or why the data could not be read
    QListWidget* classList;  // arrears tile only: the classes, largest first (Enter opens one)
    QPushButton* saveButton; // "Simpan PNG"

Q_SIGNALS:
    // The arrears tile: a class chosen by a click on its bar or Enter in the list.
    void classChosen(const dashboard::ClassArrears& arrears);

private:
    QChart* buildChart(const dashboard::TileResult& result);

    dashboard::Tile m_tile;
    dashboard::TileResult m_result;
    bool m_hasResult = false;
    QList<dashboard::ClassArrears> m_classes; // the arrears bars, in the order of their bar index
};
