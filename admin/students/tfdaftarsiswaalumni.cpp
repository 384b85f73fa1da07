/*
 * Read-only list of graduates taken from the view qrdaftarsiswaalumni, built on SearchList. It has
 * two queries: one for the whole view and one filtered by registration number or name through :p.
 * Both skip kodesiswa 0 and sort by class, then by number.
 */
#include "admin/students/tfdaftarsiswaalumni.h"
#include "common/buttonpanel.h"

#include <QPushButton>

namespace {
SearchListConfig alumni() {
    SearchListConfig c;
    c.objectName = QStringLiteral("fdaftarsiswaalumni");
    c.heading = QStringLiteral("Daftar Siswa Alumni");
    c.line = QStringLiteral("Digunakan Untuk Melihat Daftar Siswa Alumni");
    c.searchLabel = QStringLiteral("No. Induk/ Nama Siswa :");
    c.columns = {GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 90),
                 GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 240),
                 GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 140)};
    c.allSql = QStringLiteral("select * from qrdaftarsiswaalumni where kodesiswa<>0 order by skelas,noinduk");
    c.matchSql = QStringLiteral("select * from qrdaftarsiswaalumni where kodesiswa<>0 and "
                                "(upper(noinduk) like :p or upper(nama) like :p) order by skelas,noinduk");
    c.size = QSize(620, 520);
    return c;
}
} // namespace

Tfdaftarsiswaalumni::Tfdaftarsiswaalumni(db::Database& database, QWidget* parent)
    : SearchList(database, alumni(), parent) {
    // The stretch pushes Keluar to the end of the button row.
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}
