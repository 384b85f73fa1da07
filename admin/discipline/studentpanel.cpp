/*
 * Shows one student in a reusable panel. The code box and the picker button feed lookups through
 * the permits queries, and show() copies the resulting record into the read-only boxes and the
 * photo frame while keeping it as m_student. loadFromBox, loadPeriod and clear all end in show(),
 * so period() and hasStudent() always match what is displayed. The optional loaded callback runs
 * after loads made by scan and by the picker.
 */
#include "admin/discipline/studentpanel.h"
#include "admin/discipline/permits.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/inputboxes.h"
#include "common/pictureframe.h"
#include "common/scanrow.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <memory>

StudentPanel::StudentPanel(db::Database& database, qint64 year, PickerKind picker, QWidget* parent)
    : QWidget(parent), barcodeBox(new QLineEdit(this)), pickerButton(new QPushButton(this)),
      noindukBox(readOnlyBox(QStringLiteral("noinduk"), this)), nameBox(readOnlyBox(QStringLiteral("nama"), this)),
      classBox(readOnlyBox(QStringLiteral("skelas"), this)), photo(new PictureFrame(PictureFrame::Mode::Fit, this)),
      rows(new FormRows(this)), m_db(database), m_year(year), m_picker(picker) {
    scanrow::setUp(barcodeBox, pickerButton, photo, QSize(110, 135));
    rows->add(QStringLiteral("Barcode :"), QList<QWidget*>{barcodeBox, pickerButton});
    rows->add(QStringLiteral("No. Induk :"), noindukBox);
    rows->add(QStringLiteral("Nama :"), nameBox);
    rows->add(QStringLiteral("Kelas :"), classBox);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rows, 1);
    layout->addWidget(photo, 0, Qt::AlignTop);
    connect(pickerButton, &QPushButton::clicked, this, &StudentPanel::openPicker);
    connect(barcodeBox, &QLineEdit::returnPressed, this, &StudentPanel::scan);
}

void StudentPanel::loadFromBox() {
    // The lookup is limited to m_year, the year given at construction.
    show(permits::studentByCode(m_db, barcodeBox->text(), m_year));
}

void StudentPanel::loadPeriod(qint64 period) {
    show(permits::studentOfPeriod(m_db, period));
}

void StudentPanel::clear() {
    barcodeBox->clear();
    // An empty record blanks every box and the photo, and makes period() return 0, so hasStudent()
    // becomes false.
    show(QSqlRecord());
}

qint64 StudentPanel::period() const {
    // A missing field gives an invalid value, which converts to 0; that 0 is the no-student marker
    // that hasStudent() tests.
    return m_student.value(QStringLiteral("kodeperiode")).toLongLong();
}

void StudentPanel::show(const QSqlRecord& student) {
    m_student = student;
    noindukBox->setText(student.value(QStringLiteral("noinduk")).toString());
    nameBox->setText(student.value(QStringLiteral("nama")).toString());
    classBox->setText(student.value(QStringLiteral("skelas")).toString());
    QPixmap picture;
    const QByteArray bytes = student.value(QStringLiteral("photo")).toByteArray();
    // Missing bytes and bytes that do not decode as an image both leave an empty picture, so the
    // previous student's photo does not stay on screen.
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        picture = QPixmap();
    photo->setPicture(picture);
}

void StudentPanel::scan() {
    if (barcodeBox->text().trimmed().isEmpty()) {
        Dialogs::instance().warning(window(), scanrow::kMissingCode);
        return;
    }
    // When guarded reports failure, the lookup is abandoned without the not-found warning and
    // without the loaded callback.
    if (!guarded(window(), [this] { loadFromBox(); }))
        return;
    if (!hasStudent()) {
        Dialogs::instance().warning(window(), scanrow::kNotFound);
        // Selecting the code lets the next scan or typed code replace it directly.
        barcodeBox->selectAll();
    }
    // The callback also runs when no student was found, so listeners see the cleared state too.
    if (loaded)
        guarded(window(), loaded);
}

void StudentPanel::openPicker() {
    // StudentPicker::intoBox is given barcodeBox and a callback that loads the box's code like a
    // scan, but without the empty-code and not-found warnings. The picker is destroyed when
    // openPicker returns.
    std::unique_ptr<StudentPicker> picker(makeStudentPicker(m_picker, m_db, m_year,
                                                            StudentPicker::intoBox(barcodeBox,
                                                                                   [this] {
                                                                                       guarded(window(), [this] {
                                                                                           loadFromBox();
                                                                                           if (loaded)
                                                                                               loaded();
                                                                                       });
                                                                                   }),
                                                            window()));
    openModal(*picker);
}
