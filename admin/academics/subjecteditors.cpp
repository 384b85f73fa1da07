/*
 * Builds the configurations for the subject, per-class subject setting, KKM and weight editors,
 * and the MasterEditor windows made from them. Each config names its table, the query that fills
 * the grid, the grid columns and the input fields; readLookups requeries the models that the
 * lookup boxes are bound to. Tfmpelajaran refuses to delete a subject that a setting or a grade
 * row still uses, and Tfspelajaran refuses a second setting for the same class, major and subject.
 * SingleRowSetting keeps KKM and weights to the one row with kode 1.
 */
#include "admin/academics/subjecteditors.h"
#include "admin/academics/texts.h"

#include "admin/core/tfmodul.h"
#include "common/dialogs.h"
#include "database/queries.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using academics::s;

editor::Config subjectConfig(Tfmodul& modul) {
    editor::Config c;
    c.objectName = s("fmpelajaran");
    c.caption = s("Master Pelajaran");
    c.heading = c.caption;
    c.line = s("Digunakan Untuk Mengisi Master Pelajaran");
    c.table = s("public.tmpelajaran");
    // Kode 0 is left out of the list, and the left join with coalesce keeps a subject whose
    // category row is missing, which shows an empty category.
    c.listSql = s("select p.*, coalesce(k.kategori, '') as kategori from public.tmpelajaran p "
                  "left join public.tmkategori k on k.kode = p.kodekategori where  p.kode<>0 order by p.kode");
    // The lambda captures modul by reference, so the Tfmodul must outlive the editor; it refills
    // adokategori, which is the model the Kategori box below is bound to.
    c.readLookups = [&modul] {
        modul.adokategori.requery(modul.Connection, s("select * from tmkategori order by kode"));
    };
    c.columns = {GridColumn::text(s("Pelajaran"), s("pelajaran"), 300),
                 GridColumn::text(s("Kategori"), s("kategori"), 180)};
    c.fields = {editor::Field::text(s("Pelajaran :"), s("pelajaran"), s("Isikan Dahulu Pelajaran")),
                editor::Field::lookupBox(s("Kategori :"), s("kodekategori"), &modul.adokategori, s("kategori"),
                                         s("Pilih Dahulu Kategori"))};
    return c;
}

editor::Config settingConfig(Tfmodul& modul, QSqlQueryModel* teachers) {
    editor::Config c;
    c.objectName = s("fspelajaran");
    c.caption = s("Setting Pelajaran");
    c.heading = c.caption;
    c.line = s("Digunakan Untuk Mensetting Pelajaran Per Kelas");
    c.table = s("public.tspelajaran");
    // Every join is a left join and every name is coalesced, so a setting whose class, major,
    // subject or teacher is missing still lists, with an empty name. The teacher join also skips
    // kodeguru 0, which therefore lists as no teacher. Sorting by noraport within class and major
    // lists the subjects in report-card order.
    c.listSql = s("select s.*, coalesce(k.kelas, '') as kelas, coalesce(j.jurusan, '') as jurusan, "
                  "coalesce(p.pelajaran, '') as pelajaran, coalesce(g.nama, '') as guru "
                  "from public.tspelajaran s left join public.tmkelas k on k.kode = s.kodekelas "
                  "left join public.tmjurusan j on j.kode = s.kodejurusan "
                  "left join public.tmpelajaran p on p.kode = s.kodepelajaran "
                  "left join public.tguru g on g.kode = s.kodeguru and s.kodeguru <> 0 "
                  "where  s.kode<>0 order by k.kelas, j.jurusan, s.noraport, p.pelajaran, s.kode");
    // teachers is captured by pointer because it is the model that the Nama Guru box binds to; it
    // is refilled here along with the other lookups.
    c.readLookups = [&modul, teachers] {
        // Kode 0 is kept alongside the active, undeleted classes, and the majors query likewise
        // keeps 0 beside the undeleted ones.
        modul.adokelas.requery(modul.Connection,
                               s("select * from tmkelas where kode=0 or (isaktif and not isdelete) order by kode"));
        modul.adojurusan.requery(modul.Connection,
                                 s("select * from tmjurusan where kode=0 or not isdelete order by kode"));
        modul.adopelajaran.requery(modul.Connection, s("select * from tmpelajaran order by pelajaran"));
        // In PostgreSQL false sorts before true, so order by kode<>0 puts the kode 0 row first and
        // then lists the teachers by name.
        db::RunQuery(
            *teachers, modul.Connection,
            s("select kode, nama from tguru where kode=0 or (isaktif and not ismutasi) order by kode<>0, nama"));
    };
    c.columns = {GridColumn::text(s("Kelas"), s("kelas"), 80), GridColumn::text(s("Jurusan"), s("jurusan"), 110),
                 GridColumn::text(s("Pelajaran"), s("pelajaran"), 200), GridColumn::text(s("Guru"), s("guru"), 200),
                 GridColumn::number(s("No. Raport"), s("noraport"), 70)};
    c.fields = {
        editor::Field::lookupBox(s("Kelas :"), s("kodekelas"), &modul.adokelas, s("kelas"), s("Pilih Dahulu Kelas")),
        editor::Field::lookupBox(s("Jurusan :"), s("kodejurusan"), &modul.adojurusan, s("jurusan"),
                                 s("Pilih Dahulu Jurusan")),
        editor::Field::lookupBox(s("Pelajaran :"), s("kodepelajaran"), &modul.adopelajaran, s("pelajaran"),
                                 s("Pilih Dahulu Pelajaran")),
        editor::Field::lookupBox(s("Nama Guru :"), s("kodeguru"), teachers, s("nama")),
        editor::Field::number(s("No. Raport :"), s("noraport"), 0, 999)
            .whenInvalid(s("No. Raport Harus Antara 0 Dan 999"))};
    // A new setting starts with teacher 0, the no-teacher row, and report position 0.
    c.newRowDefaults = {{s("kodeguru"), 0}, {s("noraport"), 0}};
    c.focusColumn = s("kodekelas");
    c.size = QSize(760, 520);
    return c;
}

editor::Config kkmConfig() {
    editor::Config c;
    c.objectName = s("fskkm");
    c.caption = s("Setting KKM");
    c.heading = c.caption;
    c.line = s("Digunakan Untuk Mensetting KKM");
    c.table = s("public.tkkm");
    // Only the row with kode 1 is listed, and SingleRowSetting::insertRecord creates exactly that
    // row.
    c.listSql = s("select * from public.tkkm where  kode=1");
    c.columns = {GridColumn::number(s("KKM"), s("kkm"), 100)};
    c.fields = {editor::Field::number(s("KKM :"), s("kkm"), 0, 100, s("Isikan Dahulu KKM"))
                    .whenInvalid(s("KKM Harus Antara 0 Dan 100"))};
    // With Hapus absent, the single row can only be edited, or added while it is missing.
    c.hapus = editor::ButtonUse::Absent;
    return c;
}

editor::Config weightConfig() {
    editor::Config c;
    c.objectName = s("fsbobot");
    c.caption = s("Setting Bobot");
    c.heading = c.caption;
    c.line = s("Digunakan Untuk Mensetting Bobot");
    c.table = s("public.tbobotnilai");
    c.listSql = s("select * from public.tbobotnilai where  kode=1");
    c.columns = {GridColumn::number(s("Bobot KD"), s("bobotkd"), 100),
                 GridColumn::number(s("Bobot NA"), s("bobotakhir"), 100)};
    // Both weight fields show this one message when their input falls outside 0 to 1000.
    const QString negative = s("Bobot Tidak Boleh Negatif");
    c.fields = {editor::Field::number(s("Bobot KD :"), s("bobotkd"), 0, 1000, s("Isikan Dahulu Bobot KD"))
                    .whenInvalid(negative),
                editor::Field::number(s("Bobot NA :"), s("bobotakhir"), 0, 1000, s("Isikan Dahulu Bobot NA"))
                    .whenInvalid(negative)};
    c.hapus = editor::ButtonUse::Absent;
    return c;
}

} // namespace

Tfmpelajaran::Tfmpelajaran(Tfmodul& modul, QWidget* parent)
    : MasterEditor(modul.Connection, subjectConfig(modul), parent) {}

void Tfmpelajaran::deleteRecord(qint64 key) {
    // The query returns a row only when the subject appears in tspelajaran or in tnilai, so a
    // valid value means the subject is in use. The :k name appears twice and is bound from one
    // parameter.
    const bool used = db::queryValue(database(),
                                     s("select 1 where exists (select 1 from tspelajaran where kodepelajaran=:k) "
                                       "or exists (select 1 from tnilai where kodepelajaran=:k)"),
                                     {{s("k"), key}})
                          .isValid();
    if (used) {
        Dialogs::instance().warning(this, s("Pelajaran Masih Digunakan"));
        return;
    }
    // Only a subject that nothing references reaches the base delete.
    MasterEditor::deleteRecord(key);
}

// This constructor delegates to the private one, so the teacher model exists before MasterEditor
// is built from a config that binds a box to it.
Tfspelajaran::Tfspelajaran(Tfmodul& modul, QWidget* parent) : Tfspelajaran(modul, new QSqlQueryModel, parent) {}

Tfspelajaran::Tfspelajaran(Tfmodul& modul, QSqlQueryModel* teacherList, QWidget* parent)
    : MasterEditor(modul.Connection, settingConfig(modul, teacherList), parent), teachers(teacherList) {
    // Parenting the model to the dialog makes the dialog own and delete the model created in the
    // delegating constructor.
    teachers->setParent(this);
    teachers->setObjectName(QStringLiteral("adoguru"));
}

bool Tfspelajaran::checkBeforeSave() {
    // Looks for another setting with the same class, major and subject, and kode<>:self skips the
    // row being edited. A new row binds -1 in place of a key. Example: editing row 7 with class 2,
    // major 1 and subject 5 finds row 9 holding the same three values, and the save is refused.
    const bool exists = db::queryValue(database(),
                                       s("select 1 from tspelajaran where kode<>0 and kode<>:self and kodekelas=:kelas "
                                         "and kodejurusan=:jurusan and kodepelajaran=:pelajaran limit 1"),
                                       {{s("self"), isnew ? qint64(-1) : editedKey()},
                                        {s("kelas"), inputValue(s("kodekelas"))},
                                        {s("jurusan"), inputValue(s("kodejurusan"))},
                                        {s("pelajaran"), inputValue(s("kodepelajaran"))}})
                            .isValid();
    if (exists) {
        Dialogs::instance().warning(this, s("Pelajaran Sudah Ada Untuk Kelas Ini"));
        return false;
    }
    return true;
}

SingleRowSetting::SingleRowSetting(db::Database& database, editor::Config config, QWidget* parent)
    : MasterEditor(database, std::move(config), parent) {}

qint64 SingleRowSetting::insertRecord(const QVariantMap& values) {
    // Only row 1 is ever read: a new row is row 1.
    QVariantMap row = values;
    // kode is forced to 1 whatever the values hold, overwriting any kode passed in.
    row.insert(s("kode"), 1);
    QStringList columns;
    QStringList holders;
    db::Params params;
    // Each map key becomes both a column name and a named placeholder. QVariantMap iterates in key
    // order, so {kkm: 75} plus kode gives insert into public.tkkm (kkm, kode) values (:kkm,
    // :kode).
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        columns << it.key();
        holders << QLatin1Char(':') + it.key();
        params.append({it.key(), it.value()});
    }
    db::RunCommand(database(),
                   s("insert into ") + config().table + s(" (") + columns.join(s(", ")) + s(") values (") +
                       holders.join(s(", ")) + s(")"),
                   params);
    // Returns 1 as the new key, because kode was fixed to 1 above.
    return 1;
}

// While browsing, Tambah is enabled only when the list is empty, so it is offered only while row 1
// is missing.
void SingleRowSetting::stateChanged(State state) {
    if (state == State::Browsing && addButton)
        addButton->setEnabled(list.rowCount() == 0);
}

Tfskkm::Tfskkm(Tfmodul& modul, QWidget* parent) : SingleRowSetting(modul.Connection, kkmConfig(), parent) {}

Tfsbobot::Tfsbobot(Tfmodul& modul, QWidget* parent) : SingleRowSetting(modul.Connection, weightConfig(), parent) {}

// The base checks run first and keep each weight in 0 to 1000; then the sum must be positive. For
// example, 0 and 0 is refused, while 0 and 40 passes.
bool Tfsbobot::validateInputs() {
    if (!MasterEditor::validateInputs())
        return false;
    const qint64 sum = inputValue(s("bobotkd")).toLongLong() + inputValue(s("bobotakhir")).toLongLong();
    if (sum <= 0) {
        Dialogs::instance().warning(this, s("Jumlah Bobot Harus Lebih Dari 0"));
        input(s("bobotkd"))->setFocus();
        return false;
    }
    return true;
}
