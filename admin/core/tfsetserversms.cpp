/*
 * Configures a MasterEditor on the single tsethardware row with kode 1, which holds the host and
 * port of the SMS relay server. Both fields must be filled, and the port is a number from 1 to
 * 65535. With tambah and hapus set to Absent, the window only edits that row and offers no way to
 * add or delete one.
 */
#include "admin/core/tfsetserversms.h"

namespace setserversms {

editor::Config config() {
    using editor::Field;
    editor::Config c;
    c.objectName = QStringLiteral("fsetserversms");
    c.caption = QStringLiteral("Setting Port Server SMS");
    c.heading = QStringLiteral("Setting Port Server SMS");
    c.line = QStringLiteral("Digunakan Untuk Menseting Port Setting SMS");
    c.table = QStringLiteral("public.tsethardware");
    c.listSql = QStringLiteral("select * from public.tsethardware where kode=1");
    // The port is shown as typed, without thousands separators.
    c.columns = {GridColumn::text(QStringLiteral("Host"), QStringLiteral("ipserversms"), 220),
                 GridColumn::text(QStringLiteral("Port Server SMS"), QStringLiteral("portserversms"), 120)};
    c.fields = {Field::text(QStringLiteral("Host :"), QStringLiteral("ipserversms"),
                            QStringLiteral("Isikan Dahulu Host Server SMS")),
                Field::number(QStringLiteral("Port Server SMS:"), QStringLiteral("portserversms"), 1, 65535,
                              QStringLiteral("Isikan Dahulu Port Server SMS"))};
    c.tambah = editor::ButtonUse::Absent;
    c.hapus = editor::ButtonUse::Absent;
    c.size = QSize(520, 360);
    return c;
}

} // namespace setserversms

Tfsetserversms::Tfsetserversms(db::Database& database, QWidget* parent)
    : MasterEditor(database, setserversms::config(), parent) {}
