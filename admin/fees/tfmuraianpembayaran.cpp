/*
 * Edits the fee items, each an account number and a description, through MasterEditor with the
 * configuration from feeItemConfig. Only deletion is overridden, refusing an item still used by
 * settings or transactions before the base delete runs.
 */
#include "admin/fees/tfmuraianpembayaran.h"
#include "admin/fees/feecatalogue.h"
#include "common/dialogs.h"

namespace feeitemwindow {
editor::Config feeItemConfig() {
    editor::Config c;
    c.objectName = QStringLiteral("fmuraianpembayaran");
    c.caption = QStringLiteral("Master Uraian Pembayaran");
    c.heading = c.caption;
    c.line = QStringLiteral("Digunakan Untuk Mengisi Master Uraian Pembayaran");
    c.table = QStringLiteral("public.tmuraianpembayaran");
    // kode 0 is the placeholder row and deleted rows are hidden from the list.
    c.listSql = QStringLiteral("select * from public.tmuraianpembayaran where  kode<>0 and not isdelete order by kode");
    c.columns = {GridColumn::text(QStringLiteral("No. Rek"), QStringLiteral("norek"), 90),
                 GridColumn::text(QStringLiteral("Uraian Pembayaran"), QStringLiteral("uraianpembayaran"), 300)};
    c.fields = {editor::Field::text(QStringLiteral("No. Rekening :"), QStringLiteral("norek")),
                editor::Field::text(QStringLiteral("Uraian Pembayaran :"), QStringLiteral("uraianpembayaran"),
                                    QStringLiteral("Isikan Dahulu Uraian Pembayaran"))};
    // New items start with isdelete false, so the list query shows them once saved.
    c.newRowDefaults = {{QStringLiteral("isdelete"), false}};
    c.deleteQuestion = QStringLiteral("Anda Ingin Hapus Data Uraian Pembayaran?");
    c.size = QSize(560, 460);
    return c;
}
} // namespace feeitemwindow

using namespace feeitemwindow;

Tfmuraianpembayaran::Tfmuraianpembayaran(db::Database& database, QWidget* parent)
    : MasterEditor(database, feeItemConfig(), parent) {}

void Tfmuraianpembayaran::deleteRecord(qint64 key) {
    // An item in use stays; the warning is shown and the base delete is skipped.
    if (fees::feeItemInUse(database(), key)) {
        Dialogs::instance().warning(
            this, QStringLiteral("Uraian Pembayaran Masih Dipakai Setting Atau Transaksi, Tidak Dapat Dihapus"));
        return;
    }
    MasterEditor::deleteRecord(key);
}
