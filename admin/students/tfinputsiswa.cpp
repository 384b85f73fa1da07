/*
 * Builds and runs the student registration form. The kFields table drives the four tab pages, and
 * each box that maps to a column is kept in m_inputs under that column's name; clearForm,
 * loadStudent and studentValues all walk this map. FormShow must run before the dialog opens: it
 * requeries the class, room, gender and school look-ups, then either clears the form or loads the
 * stored student and enrolment rows. save checks the required boxes and the barcode, then hands
 * studentValues and the chosen class and room to studentregister, which either writes them or
 * returns a refusal that the form shows.
 */
#include "admin/students/tfinputsiswa.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/students/studentlist.h"
#include "admin/students/studentregister.h"
#include "admin/students/tfopenfotosiswa.h"
#include "common/barcode128.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "common/pictureframe.h"
#include "database/dberror.h"
#include "database/queries.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSqlField>
#include <QTabWidget>
#include <QVBoxLayout>

namespace inputsiswa {

// Text and Date fields get a new box each. Class, Room and Gender reuse the dialog's three look-up
// boxes, so their fields have no column and never enter m_inputs.
enum class Kind { Text, Date, Class, Room, Gender };

struct FieldDef {
    // An index into kTabs. buildTabs chains tab order only between consecutive fields that share
    // the same tab value.
    int tab;
    const char* label;
    const char* column; // the student's column; none for the lists
    Kind kind = Kind::Text;
};

// buildTabs makes one page per caption in this order, so a FieldDef's tab 0 to 3 selects the page
// of the same index.
const char* const kTabs[] = {"Data Siswa", "Data Pribadi", "Data Ortu", "Wali"};

// The form's boxes, tab by tab in the order they are shown.
const FieldDef kFields[] = {
    {0, "No. Induk :", "noinduk"},
    {0, "NISN :", "nisn"},
    {0, "Nama :", "nama"},
    {0, "Tmp Lahir :", "tmp_lhr"},
    {0, "Tgl Lahir :", "tgl_lhr", Kind::Date},
    {0, "Alamat :", "alamat"},
    {0, "Kelas :", nullptr, Kind::Class},
    {0, "Sekolah Asal :", "sekolah_dari"},
    {0, "Kamar :", nullptr, Kind::Room},
    {1, "Anak Ke :", "anak_ke"},
    {1, "Jml Sdr :", "jml_sdr"},
    {1, "Jenis Kelamin :", nullptr, Kind::Gender},
    {1, "Asal Daerah :", "asal_daerah"},
    {1, "Konsulat :", "konsulat"},
    {1, "Tinggi Badan :", "tinggi"},
    {1, "Berat Badan :", "berat"},
    {1, "No. Ijazah :", "noijazah"},
    {1, "Tgl Ijazah :", "tgl_ijazah", Kind::Date},
    {1, "No. SKHU :", "noskhu"},
    {1, "Tgl SKHU :", "tg_skhu", Kind::Date},
    {2, "Nama Ayah :", "ayah_nama"},
    {2, "Tmp Lahir :", "ayah_tmp_lhr"},
    {2, "Tgl Lahir :", "ayah_tgl_lhr", Kind::Date},
    {2, "Pendidikan Ayah :", "ayah_pendidikan"},
    {2, "Pekerjaan Ayah :", "ayah_pekerjaan"},
    {2, "Nama Ibu :", "ibu_nama"},
    {2, "Tmp Lahir :", "ibu_tmp_lhr"},
    {2, "Tgl Lahir :", "ibu_tgl_lhr", Kind::Date},
    {2, "Pendidikan Ibu :", "ibu_pendidikan"},
    {2, "Pekerjaan Ibu :", "ibu_pekerjaan"},
    {2, "Alamat Ortu :", "alamat_ortu"},
    {3, "Nama Wali :", "wali"},
    {3, "Tmp Lahir :", "wali_tmp_lhr"},
    {3, "Tgl Lahir :", "wali_tgl_lhr", Kind::Date},
    {3, "No. HP Wali :", "wali_notelp"},
    {3, "Pendidikan Wali :", "wali_pendidikan"},
    {3, "Pekerjaan Wali :", "wali_pekerjaan"},
    {3, "Alamat Wali :", "wali_alamat"},
    {3, "Status Hub. Keluarga :", "status_hub"},
};

// The guardian's number goes to both columns: nohpwali is where every SMS notice is sent.
const QString kPhone = QStringLiteral("wali_notelp");
// loadStudent reads this column only as a fallback, when wali_notelp is blank.
const QString kSmsPhone = QStringLiteral("nohpwali");

// FormShow throws this when either the student row or its enrolment row is missing, so guarded
// reports it.
const QString kGone = QStringLiteral("Data siswa tidak ditemukan lagi; mungkin sudah dihapus dari komputer lain.");

// The gender column keeps one letter: the first of the list's entry ("Laki-laki" -> "L").
QString genderLetter(const QString& entry) {
    // A blank or whitespace-only entry gives an empty string, and loadStudent then does not search
    // the gender list.
    const QString trimmed = entry.trimmed();
    return trimmed.isEmpty() ? QString() : trimmed.left(1).toUpper();
}

} // namespace inputsiswa

using inputsiswa::Kind;

// The list row is read only when editing. kodesiswa and kodeperiode choose the rows FormShow
// loads, and a non-empty barcode from the list takes precedence over the student's own barcode
// column in loadStudent.
TfInputsiswa::TfInputsiswa(Tfmodul& modul, Session& session, bool isnew, const QSqlRecord& listRow, QWidget* parent)
    : QDialog(parent), barcodeBox(new QLineEdit(this)), barcodePicture(new QLabel(this)),
      photoFrame(new PictureFrame(PictureFrame::Mode::Fit, this)),
      photoButton(new QPushButton(ButtonPanel::iconFor(QStringLiteral("Open")), QStringLiteral("Photo"), this)),
      tabs(new QTabWidget(this)), classBox(new LookupBox(this)), roomBox(new LookupBox(this)),
      genderBox(new LookupBox(this)), m_modul(modul), m_session(session), m_isnew(isnew) {
    setObjectName(QStringLiteral("fInputsiswa"));
    setWindowTitle(QStringLiteral("Input Data Siswa"));
    if (!isnew) {
        m_kodesiswa = listRow.value(QStringLiteral("kodesiswa")).toLongLong();
        m_kodeperiode = listRow.value(QStringLiteral("kodeperiode")).toLongLong();
        m_listBarcode = listRow.value(QStringLiteral("barcode")).toString();
    }

    barcodeBox->setObjectName(QStringLiteral("cxTextEdit1"));
    barcodeBox->setMaxLength(50);
    // The barcode is given once, at registration: desks and printed labels rely on it.
    barcodeBox->setReadOnly(!isnew);
    // The grey background marks the locked barcode of an existing student as not editable.
    barcodeBox->setStyleSheet(QStringLiteral("QLineEdit:read-only { background: #ececec; color: #333333; }"));
    barcodePicture->setObjectName(QStringLiteral("barcodePicture"));
    barcodePicture->setFixedSize(180, 56);
    barcodePicture->setAlignment(Qt::AlignCenter);
    barcodePicture->setStyleSheet(QStringLiteral("QLabel#barcodePicture { background: white; }"));
    photoFrame->setObjectName(QStringLiteral("cxImage1"));
    photoFrame->setFixedSize(180, 220);
    photoFrame->setBackground(Qt::white);
    photoButton->setObjectName(QStringLiteral("btnphoto"));
    photoButton->setAutoDefault(false);
    tabs->setObjectName(QStringLiteral("cxPageControl1"));
    classBox->setObjectName(QStringLiteral("kelas"));
    // The three look-ups show the module's shared models, which FormShow requeries before the form
    // opens.
    classBox->bind(&m_modul.adoskelas, QStringLiteral("kode"), QStringLiteral("skelas"));
    roomBox->setObjectName(QStringLiteral("kamar"));
    roomBox->bind(&m_modul.adokamar, QStringLiteral("kode"), QStringLiteral("kamar"));
    genderBox->setObjectName(QStringLiteral("jeniskel"));
    genderBox->bind(&m_modul.adojeniskel, QStringLiteral("kode"), QStringLiteral("jeniskel"));
    // Must run after barcodeBox and the three look-ups exist, because it starts the tab chain at
    // barcodeBox and places classBox, roomBox and genderBox on the pages.
    buildTabs();

    auto* side = new QVBoxLayout;
    side->setContentsMargins(8, 8, 4, 8);
    side->addWidget(barcodePicture);
    side->addWidget(new QLabel(QStringLiteral("Barcode :"), this));
    side->addWidget(barcodeBox);
    side->addSpacing(6);
    side->addWidget(photoFrame);
    side->addWidget(photoButton);
    side->addStretch(1);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 8, 8);
    body->addLayout(side);
    body->addWidget(tabs, 1);

    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    saveButton = buttons->addButton(QStringLiteral("btnsimpan"), QStringLiteral("Simpan"));
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Input Data Siswa"),
                                       QStringLiteral("Digunakan Untuk Memasukkan Data Siswa"), this));
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    resize(780, 540);

    // Also fires when clearForm or loadStudent sets the text, so the picture always matches the
    // box.
    connect(barcodeBox, &QLineEdit::textChanged, this, &TfInputsiswa::showBarcode);
    connect(photoButton, &QPushButton::clicked, this, &TfInputsiswa::choosePhoto);
    connect(saveButton, &QPushButton::clicked, this, &TfInputsiswa::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // A scanner ends the code with Enter, and typists go from box to box the same way.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
}

// Makes one FormRows page per caption, then walks kFields in order: it creates or reuses each
// field's box, registers boxes that have a column in m_inputs, and adds the box under its label on
// its page.
void TfInputsiswa::buildTabs() {
    QList<FormRows*> pages;
    for (const char* caption : inputsiswa::kTabs) {
        auto* page = new QWidget(tabs);
        auto* pageLayout = new QVBoxLayout(page);
        pages << new FormRows(page);
        pageLayout->addWidget(pages.last());
        pageLayout->addStretch(1);
        tabs->addTab(page, QLatin1String(caption));
    }
    // With the connection closed the record is empty, so every field length is not positive and no
    // text box gets a limit.
    const QSqlRecord columns =
        m_modul.Connection.isOpen() ? m_modul.Connection.handle().record(QStringLiteral("tsiswa")) : QSqlRecord();
    // Tab and Enter go through a page's boxes in the order shown; the barcode leads into the first page.
    QWidget* previous = barcodeBox;
    // When the tab changes, the first box of the new page is not linked from the last box of the
    // previous page. For example, Kamar on tab 0 does not lead to Anak Ke on tab 1.
    int previousTab = 0;
    for (const inputsiswa::FieldDef& f : inputsiswa::kFields) {
        QWidget* input = nullptr;
        switch (f.kind) {
        case Kind::Text: {
            auto* edit = new QLineEdit(pages[f.tab]);
            edit->setMinimumWidth(320);
            // No more than the column holds, so a long entry stops while typing rather than at the server.
            const int length = columns.field(QLatin1String(f.column)).length();
            // A column whose size the driver does not report leaves the box unlimited.
            if (length > 0)
                edit->setMaxLength(length);
            input = edit;
            break;
        }
        case Kind::Date: {
            auto* date = new DateBox(pages[f.tab]);
            // Date boxes start empty, and clearForm returns them to this state.
            date->setNull();
            input = date;
            break;
        }
        case Kind::Class:
            input = classBox;
            break;
        case Kind::Room:
            input = roomBox;
            break;
        case Kind::Gender:
            input = genderBox;
            break;
        }
        // Look-up fields have a null column, so they get no object name here; they are read and
        // set directly through classBox, roomBox and genderBox.
        if (f.column) {
            input->setObjectName(QLatin1String(f.column));
            m_inputs.insert(QLatin1String(f.column), input);
        }
        if (auto* lookup = qobject_cast<LookupBox*>(input))
            lookup->setMinimumWidth(240);
        pages[f.tab]->add(QLatin1String(f.label), input);
        if (f.tab == previousTab)
            setTabOrder(previous, input);
        previous = input;
        previousTab = f.tab;
    }
}

// Returns null for a column that is not in the map, or whose box is a DateBox, because the
// qobject_cast fails.
QLineEdit* TfInputsiswa::box(const QString& column) const {
    return qobject_cast<QLineEdit*>(m_inputs.value(column));
}

DateBox* TfInputsiswa::dateBox(const QString& column) const {
    return qobject_cast<DateBox*>(m_inputs.value(column));
}

// Returns false when no student connection can be had or when guarded reports a failure. The
// look-ups are requeried on every call, so entries added elsewhere appear.
bool TfInputsiswa::FormShow() {
    if (!studentConnection(m_modul, this))
        return false;
    return guarded(this, [this] {
        db::Database& d = m_modul.Connection;
        m_modul.adoskelas.requery(d, QStringLiteral("select * from qrkelas order by kode"));
        m_modul.adokamar.requery(d, QStringLiteral("select * from tmkamar order by kode"));
        m_modul.adojeniskel.requery(d, QStringLiteral("select * from tmjeniskel order by kode"));
        m_modul.adosekolah.requery(d, QStringLiteral("select * from tsekolah order by kode"));
        if (m_isnew) {
            clearForm();
            return;
        }
        // kode<>0 means an m_kodesiswa of 0 never matches. The enrolment must also carry this
        // kodesiswa, so a period row that belongs to another student counts as gone too.
        const auto student = db::queryRows(d, QStringLiteral("select * from tsiswa where kode=:k and kode<>0"),
                                           {{QStringLiteral("k"), m_kodesiswa}});
        const auto enrolment =
            db::queryRows(d, QStringLiteral("select * from tperiode where kode=:p and kodesiswa=:k"),
                          {{QStringLiteral("p"), m_kodeperiode}, {QStringLiteral("k"), m_kodesiswa}});
        if (student.isEmpty() || enrolment.isEmpty())
            throw db::Error(inputsiswa::kGone);
        loadStudent(student.first(), enrolment.first());
    });
}

// Empties every column box, sets each look-up to its first entry, clears the barcode and the
// photo, and puts the cursor on the barcode, which is the first thing typed for a new student.
void TfInputsiswa::clearForm() {
    for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it) {
        if (auto* edit = qobject_cast<QLineEdit*>(*it))
            edit->clear();
        else if (auto* date = qobject_cast<DateBox*>(*it))
            date->setNull();
    }
    for (LookupBox* list : {classBox, roomBox, genderBox})
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    barcodeBox->clear();
    m_photo.clear();
    m_photoChanged = false;
    showPhoto();
    tabs->setCurrentIndex(0);
    barcodeBox->setFocus();
}

void TfInputsiswa::loadStudent(const QSqlRecord& student, const QSqlRecord& enrolment) {
    // Kept so that studentValues can tell a stored NULL from a stored empty string.
    m_loaded = student;
    for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it) {
        // A column missing from the record gives an invalid QVariant here.
        const QVariant value = student.value(it.key());
        if (auto* edit = qobject_cast<QLineEdit*>(*it))
            edit->setText(value.toString());
        else if (auto* date = qobject_cast<DateBox*>(*it))
            date->setValue(value.toDate());
    }
    // Imported students have the number only in nohpwali.
    QString phone = student.value(inputsiswa::kPhone).toString().trimmed();
    // The loop above has already set wali_notelp; this step only adds the fallback. Example:
    // wali_notelp is empty and nohpwali is 0812, so the box shows 0812 and m_phoneShown is 0812.
    // If the user leaves it alone, neither column is written, and wali_notelp stays empty.
    if (phone.isEmpty())
        phone = student.value(inputsiswa::kSmsPhone).toString().trimmed();
    box(inputsiswa::kPhone)->setText(phone);
    m_phoneShown = phone;

    barcodeBox->setText(m_listBarcode.isEmpty() ? student.value(QStringLiteral("barcode")).toString() : m_listBarcode);
    classBox->setKey(enrolment.value(QStringLiteral("kodeskelas")));
    roomBox->setKey(enrolment.value(QStringLiteral("kodekamar")));
    // Cleared first so that a stored letter matching no entry leaves the gender box empty.
    genderBox->clearChoice();
    const QString letter = inputsiswa::genderLetter(student.value(QStringLiteral("jeniskel")).toString());
    // The match is on first letters only. A stored "l" becomes "L", which equals the letter of an
    // entry such as "Laki-laki".
    for (int row = 0; !letter.isEmpty() && row < m_modul.adojeniskel.rowCount(); ++row) {
        const QSqlRecord entry = m_modul.adojeniskel.record(row);
        if (inputsiswa::genderLetter(entry.value(QStringLiteral("jeniskel")).toString()) == letter) {
            genderBox->setKey(entry.value(QStringLiteral("kode")));
            break;
        }
    }
    // Remembered so that studentValues rewrites jeniskel only when the user picks a different
    // entry.
    m_genderShown = genderBox->key();
    m_photo = student.value(QStringLiteral("photo")).toByteArray();
    // The loaded bytes count as unchanged, so saving without touching the photo does not write it
    // back.
    m_photoChanged = false;
    showPhoto();
    tabs->setCurrentIndex(0);
    box(QStringLiteral("noinduk"))->setFocus();
}

// Builds the column-to-value map for the register. Each text box gives its trimmed text and each
// date box gives a date or a typed NULL, followed by the phone, gender, photo and barcode rules
// below.
QVariantMap TfInputsiswa::studentValues() const {
    QVariantMap values;
    for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it) {
        if (auto* edit = qobject_cast<QLineEdit*>(*it)) {
            const QString text = edit->text().trimmed();
            // A column the stored row left empty stays NULL while its box stays empty.
            if (!m_isnew && text.isEmpty() && m_loaded.value(it.key()).isNull())
                continue;
            values.insert(it.key(), text);
        } else if (auto* date = qobject_cast<DateBox*>(*it)) {
            const QDate day = date->value();
            // An empty date box is sent as a NULL QDate, so a cleared date is written as NULL
            // rather than skipped.
            values.insert(it.key(), day.isValid() ? QVariant(day) : QVariant(QMetaType::fromType<QDate>()));
        }
    }
    // The guardian's number is written to both of its columns once typed; left alone while editing,
    // neither column is touched (imported students may hold different numbers in them).
    const QString phone = box(inputsiswa::kPhone)->text().trimmed();
    // Removed first, because the loop added the box's text; the rule below decides whether it
    // comes back.
    values.remove(inputsiswa::kPhone);
    if (m_isnew || phone != m_phoneShown) {
        values.insert(inputsiswa::kPhone, phone);
        values.insert(inputsiswa::kSmsPhone, phone);
    }
    // The stored letter is kept as it is ("l" stays "l") unless another entry is chosen.
    const bool genderChanged = m_isnew || genderBox->key() != m_genderShown;
    // A new student with no gender chosen gets no jeniskel value at all.
    if (genderChanged && !genderBox->text().trimmed().isEmpty())
        values.insert(QStringLiteral("jeniskel"), inputsiswa::genderLetter(genderBox->text()));
    if (m_isnew || m_photoChanged)
        values.insert(QStringLiteral("photo"),
                      m_photo.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(m_photo));
    // Only a new student's barcode is sent. When editing, the box is read-only and the barcode
    // column is left alone.
    if (m_isnew)
        values.insert(QStringLiteral("barcode"), barcodeBox->text().trimmed());
    return values;
}

// Returns true after telling the user, when the box is empty. Any input that is not a LookupBox is
// read as a QLineEdit, so callers pass only those two kinds.
bool TfInputsiswa::refuseEmpty(QWidget* input, const QString& message) {
    const QString text = qobject_cast<LookupBox*>(input) ? static_cast<LookupBox*>(input)->text()
                                                         : static_cast<QLineEdit*>(input)->text();
    if (!text.trimmed().isEmpty())
        return false;
    Dialogs::instance().information(this, message);
    // The barcode box sits outside every tab, so for it the current tab stays as it is.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(input))
            tabs->setCurrentIndex(i);
    input->setFocus();
    return true;
}

void TfInputsiswa::save() {
    // Checked in this order, and the first empty box stops the save. Room and gender may be left
    // empty.
    if (refuseEmpty(barcodeBox, QStringLiteral("Barcode Siswa Harus Diisi")) ||
        refuseEmpty(box(QStringLiteral("noinduk")), QStringLiteral("No. Induk Siswa Harus Diisi")) ||
        refuseEmpty(box(QStringLiteral("nama")), QStringLiteral("Nama Siswa Harus Diisi")) ||
        refuseEmpty(classBox, QStringLiteral("Kelas Harus Dipilih")))
        return;
    QString unprintable;
    // Labels print the code in Code 128 set A, and desks compare it in capitals.
    if (m_isnew && barcode::code128Values(barcodeBox->text().trimmed().toUpper(), &unprintable).isEmpty()) {
        Dialogs::instance().warning(this, unprintable);
        barcodeBox->setFocus();
        return;
    }
    if (!studentConnection(m_modul, this))
        return;
    // An empty room choice still goes along as roomBox's key.
    const studentregister::Placement placement{classBox->key(), roomBox->key()};
    studentregister::Saved saved;
    // studentValues is built inside guarded, so a failure while reading the boxes is reported like
    // a database error.
    const bool ok = guarded(this, [&] {
        saved = m_isnew ? studentregister::registerStudent(m_modul.Connection, studentValues(),
                                                           m_session.kodethnpelajaranlogin, placement)
                        : studentregister::updateStudent(m_modul.Connection, m_kodesiswa, studentValues(),
                                                         m_kodeperiode, placement);
    });
    if (!ok)
        return; // nothing was written; the form keeps what was typed
    // A barcode clash sends the user back to the barcode box; any other refusal sends them to No.
    // Induk on the first tab.
    if (saved.refusal != studentregister::Refusal::None) {
        Dialogs::instance().warning(this, studentregister::refusalText(saved.refusal));
        if (saved.refusal == studentregister::Refusal::BarcodeTaken) {
            barcodeBox->setFocus();
        } else {
            tabs->setCurrentIndex(0);
            box(QStringLiteral("noinduk"))->setFocus();
        }
        return;
    }
    // Set before accept so that the caller can read savedStudent once the dialog returns Accepted.
    m_saved = saved.kodesiswa;
    accept();
}

// The photo dialog opens with the current bytes, and only an accepted dialog replaces them.
void TfInputsiswa::choosePhoto() {
    Tfopenfotosiswa dialog(m_photo, this);
    if (openModal(dialog) == QDialog::Accepted)
        setPhoto(dialog.photo());
}

void TfInputsiswa::setPhoto(const QByteArray& photo) {
    // The photo dialog hands back the same bytes when its picture was not changed, so a Post
    // without edits does not mark the photo for saving.
    if (photo == m_photo)
        return;
    m_photo = photo;
    m_photoChanged = true;
    showPhoto();
}

// Uppercased so that the picture matches what save checks and stores.
void TfInputsiswa::showBarcode() {
    barcode::showCode128(barcodePicture, barcodeBox->text().trimmed().toUpper());
}

// With no photo a null pixmap is passed to the frame.
void TfInputsiswa::showPhoto() {
    QPixmap picture;
    if (!m_photo.isEmpty())
        picture.loadFromData(m_photo);
    photoFrame->setPicture(picture);
}
