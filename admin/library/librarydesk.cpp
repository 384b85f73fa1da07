/*
 * LibraryDesk is the shared base of the library desks: it builds the barcode row, read-only
 * student boxes, photo, date and book box, and leaves their layout to the derived desk through
 * studentRows(). On first show it starts over, and a scanned code or a pick in the student picker
 * leads to findStudent, which loads one enrolment, shows it, and then calls the derived desk's
 * studentChanged. The derived desk also chooses where the cursor goes after a student is found and
 * what else it clears when starting over.
 */
#include "admin/library/librarydesk.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/inputboxes.h"
#include "common/pictureframe.h"
#include "common/scanrow.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

LibraryDesk::LibraryDesk(Tfmodul& modul, Session& session, PickerKind picker, QWidget* parent)
    : QDialog(parent), barcodeBox(new QLineEdit(this)), pickerButton(new QPushButton(this)),
      noindukBox(readOnlyBox(QStringLiteral("noinduk"), this)), nameBox(readOnlyBox(QStringLiteral("nama"), this)),
      classBox(readOnlyBox(QStringLiteral("skelas"), this)), photo(new PictureFrame(PictureFrame::Mode::Fit, this)),
      dateBox(new DateBox(this)), bookBox(new QLineEdit(this)), m_modul(modul), m_session(session), m_picker(picker),
      m_rows(new FormRows(this)) {
    // The scan row gets the barcode box, picker button and a 110×140 photo frame.
    scanrow::setUp(barcodeBox, pickerButton, photo, QSize(110, 140));
    dateBox->setObjectName(QStringLiteral("tgl"));
    bookBox->setObjectName(QStringLiteral("edtbuku"));
    bookBox->setMaxLength(100);
    // Only the student rows go into m_rows; dateBox and bookBox are left for the derived desk to
    // place.
    m_rows->add(QStringLiteral("Barcode :"), QList<QWidget*>{barcodeBox, pickerButton});
    m_rows->add(QStringLiteral("No. Induk :"), noindukBox);
    m_rows->add(QStringLiteral("Nama :"), nameBox);
    m_rows->add(QStringLiteral("Kelas :"), classBox);
    connect(barcodeBox, &QLineEdit::returnPressed, this, &LibraryDesk::lookUpStudent);
    connect(pickerButton, &QPushButton::clicked, this, &LibraryDesk::openPicker);
}

void LibraryDesk::keyPressEvent(QKeyEvent* event) {
    // Enter that no box or button took does not close the desk.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    // Every other key, Escape included, keeps the dialog's usual handling.
    QDialog::keyPressEvent(event);
}

void LibraryDesk::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // Start over only on the first show, so hiding and showing the desk again keeps its student
    // and lists.
    m_shown = true;
    startOver();
}

void LibraryDesk::startOver() {
    // The box is cleared before findStudent, so the lookup sees no code, loads an empty record and
    // clears the student and the lists.
    barcodeBox->clear();
    bookBox->clear();
    guarded(this, [this] {
        dateBox->setValue(db::schoolToday(m_modul.Connection));
        findStudent(false);
        clearExtraLists();
    });
    barcodeBox->setFocus();
}

void LibraryDesk::lookUpStudent() {
    // scanrow::lookUp gets three callbacks: a reporting lookup, a test that a student was found (a
    // nonzero period), and the widget that takes the cursor afterwards.
    scanrow::lookUp(
        this, barcodeBox, [this] { findStudent(true); }, [this] { return period() != 0; },
        [this] { return afterStudent(); });
}

void LibraryDesk::findStudent(bool reportMissing) {
    // The code is normalised by db::codeKey; an empty key skips the query and leaves found empty,
    // so the student is cleared.
    const QString code = db::codeKey(barcodeBox->text());
    QSqlRecord found;
    if (!code.isEmpty()) {
        // Lending is for current members; a leaver or graduate still brings back what they hold.
        const QString view =
            pickerConfig(m_picker).accountHolders ? QStringLiteral("qrsiswaakun") : QStringLiteral("qrdaftarsiswa");
        // The login-year enrolment sorts first, then the highest kodeperiode; limit 1 keeps one.
        // Enrolled in periods 3 (login year) and 5, the student loads with period 3; with no
        // login-year row, with period 5.
        const auto rows =
            db::queryRows(m_modul.Connection,
                          QStringLiteral("select * from ") + view +
                              QStringLiteral(" where upper(barcode)=:code and kodesiswa<>0 "
                                             "order by (kodethnpelajaran=:y) desc, kodeperiode desc limit 1"),
                          {{QStringLiteral("code"), code}, {QStringLiteral("y"), m_session.kodethnpelajaranlogin}});
        if (!rows.isEmpty())
            found = rows.first();
    }
    // showStudent stores the record before studentChanged runs, so the derived desk reloads from
    // the new student.
    showStudent(found);
    studentChanged();
    // Only a lookup that asked to report warns, and it also warns when the box held no code at
    // all.
    if (found.isEmpty() && reportMissing)
        Dialogs::instance().warning(this, scanrow::kNotFound);
}

void LibraryDesk::showStudent(const QSqlRecord& student) {
    m_student = student;
    // Fields missing from an empty record read as empty strings, clearing the boxes.
    const auto text = [&](const char* field) { return student.value(QLatin1String(field)).toString(); };
    noindukBox->setText(text("noinduk"));
    nameBox->setText(text("nama"));
    classBox->setText(text("skelas"));
    QPixmap picture;
    const QByteArray bytes = student.value(QStringLiteral("photo")).toByteArray();
    // No bytes, or bytes that do not decode, leave a null pixmap, so the frame shows no picture.
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        picture = QPixmap();
    photo->setPicture(picture);
}

qint64 LibraryDesk::period() const {
    // Reads 0 when no student is loaded; the desk uses a zero period as the sign of no student.
    return m_student.value(QStringLiteral("kodeperiode")).toLongLong();
}

qint64 LibraryDesk::student() const {
    return m_student.value(QStringLiteral("kodesiswa")).toLongLong();
}

bool LibraryDesk::hasStudent() const {
    // Both codes go through db::codeKey; a code typed over after the lookup, with no Enter yet,
    // makes this false.
    return period() != 0 &&
           db::codeKey(barcodeBox->text()) == db::codeKey(m_student.value(QStringLiteral("barcode")).toString());
}

void LibraryDesk::openPicker() {
    // The picker writes the chosen code into the barcode box and then finds the student without
    // warnings; the unique_ptr deletes the picker once the modal run returns.
    std::unique_ptr<StudentPicker> picker(
        makeStudentPicker(m_picker, m_modul.Connection, m_session.kodethnpelajaranlogin,
                          StudentPicker::intoBox(barcodeBox, [this] { findStudent(false); }), this));
    openModal(*picker);
    // The cursor moves on only if a student was loaded; a cancelled pick leaves it where it was.
    if (period() != 0)
        afterStudent()->setFocus();
}
