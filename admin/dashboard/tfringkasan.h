#pragma once

#include "admin/dashboard/dashboardfigures.h"
#include "database/connectionsettings.h"

#include <QDialog>
#include <QList>
#include <QThreadPool>

class DashboardTile;
class QComboBox;
class QLabel;
class QPushButton;
class Tfmodul;
class WindowRegistry;
struct Session;

namespace report {
class ReportButton;
}

// "Ringkasan Sekolah": the school's year at a glance for the head and the treasurer. Each tile reads its
// figures with one statement on a connection of its own in the background, so the window paints at once
// and fills in; a tile that cannot be read says why and the others still show. Read only: the readers'
// connections refuse to write.
class Tfringkasan : public QDialog {
    Q_OBJECT
public:
    // `registry` opens the monthly arrears of a class from the arrears tile (none: no drill-down).
    Tfringkasan(Tfmodul& modul, Session& session, const WindowRegistry* registry, QWidget* parent = nullptr);
    ~Tfringkasan() override;

    QLabel* yearLabel;
    QComboBox* monthBox; // tmbulan, its kode as item data
    QPushButton* showButton;
    QPushButton* printButton;
    QPushButton* closeButton;
    report::ReportButton* print;

    DashboardTile* tile(dashboard::Tile tile) const;
    dashboard::Period period() const;
    // Every tile holds the figures (or the error) of the period shown.
    bool isFilled() const;

    // "Tampilkan", and a change of month: every tile read again.
    void refresh();
    // The arrears tile's class: its "Tunggakan Pembayaran Bulanan" on the class, fee type and month.
    void openClassArrears(const dashboard::ClassArrears& arrears);
    // "Simpan PNG" of a tile.
    void savePicture(dashboard::Tile tile);

Q_SIGNALS:
    void filled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void received(const dashboard::TileResult& result, int generation);
    void loadMonths();
    db::ConnectionSettings readerSettings() const;

    Tfmodul& m_modul;
    Session& m_session;
    const WindowRegistry* m_registry;
    QList<DashboardTile*> m_tiles; // in the order of dashboard::allTiles()
    QDate m_yearStart;
    bool m_shown = false;
    bool m_arrearsAllowed = false;
    int m_generation = 0;
    QThreadPool m_readers;
};
