#include "admin/students/tfskelas.h"
#include "admin/core/tfmodul.h"
#include "common/dialogs.h"

namespace {

editor::Config skelasConfig(Tfmodul& modul) {
    using editor::Field;
    editor::Config c;
    c.objectName = QStringLiteral("fskelas");
    c.caption = QStringLiteral("Seting Kelas");
    c.heading = QStringLiteral("Seting Kelas");
    c.line = QStringLiteral("Digunakan Untuk Meseting Kelas");
    c.table = QStringLiteral("public.tskelas");
    c.listSql = QStringLiteral("select * from public.qrkelas where  kode<>0 order by kode");
    c.columns = {GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 320)};
    c.fields = {
        Field::lookupBox(QStringLiteral("Kelas :"), QStringLiteral("kodekelas"), &modul.adokelas,
                         QStringLiteral("kelas"), QStringLiteral("Isikan Dahulu Kelas"))
            .named(QStringLiteral("lkkelas")),
        Field::lookupBox(QStringLiteral("Jurusan :"), QStringLiteral("kodejurusan"), &modul.adojurusan,
                         QStringLiteral("jurusan"), QStringLiteral("Isikan Dahulu Jurusan"))
            .named(QStringLiteral("lkjurusan")),
        Field::lookupBox(QStringLiteral("Ruang :"), QStringLiteral("koderuang"), &modul.adoruang,
                         QStringLiteral("ruang"), QStringLiteral("Isikan Dahulu Ruang"))
            .named(QStringLiteral("lkruang")),
    };
    c.newRowDefaults = {{QStringLiteral("isdelete"), false}};
    c.deleteQuestion = QStringLiteral("Anda Ingin Hapus Data Kelas?");
    c.size = QSize(560, 460);
    return c;
}

} // namespace

Tfskelas::Tfskelas(Tfmodul& modul, QWidget* parent)
    : MasterEditor(modul.Connection, skelasConfig(modul), parent), m_modul(modul) {}

void Tfskelas::showEvent(QShowEvent* event) {
    // The look-ups are read afresh each time: levels, majors and rooms may have changed in their editors.
    // Graduates' levels are not offered; majors and rooms are offered whole.
    if (!m_lookupsRead && m_modul.Connection.isConnected())
        m_lookupsRead = guarded(this, [this] {
            m_modul.adokelas.requery(
                m_modul.Connection,
                QStringLiteral("select * from public.tmkelas where kode=0 or isaktif order by kode"));
            m_modul.adojurusan.requery(m_modul.Connection,
                                       QStringLiteral("select * from public.tmjurusan order by kode"));
            m_modul.adoruang.requery(m_modul.Connection, QStringLiteral("select * from public.tmruang order by kode"));
        });
    MasterEditor::showEvent(event);
}
