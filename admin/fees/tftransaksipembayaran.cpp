/*
 * Runs the payment desk: a barcode or the student picker finds the student and the visit on the
 * chosen date, and the grid lists that visit's payments from qrviewpembayaran. The student record
 * in m_student, together with dateBox and visitBox, defines the current visit. reloadPayments and
 * showReceiptNumber read those values, and entryContext hands the same values to the four fee
 * entry windows, which can reload this desk's list. Cancelling a payment, printing the receipt and
 * sending the parent notice all work on the listed rows.
 */
#include "admin/fees/tftransaksipembayaran.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/fees/enterkeys.h"
#include "admin/fees/paymentnotice.h"
#include "admin/fees/tftransaksiangsuran.h"
#include "admin/fees/tftransaksibulanan.h"
#include "admin/fees/tftransaksiperitem.h"
#include "admin/fees/tftransaksisukarela.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/pictureframe.h"
#include "common/report/reportbutton.h"
#include "common/scanrow.h"
#include "common/studentpicker.h"
#include "database/dberror.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

Tftransaksipembayaran::Tftransaksipembayaran(Tfmodul& modul, Session& session, QWidget* parent)
    : QDialog(parent), barcodeBox(new QLineEdit(this)), pickerButton(new QPushButton(this)),
      noindukBox(readOnlyBox(QStringLiteral("noinduk"), this)), nameBox(readOnlyBox(QStringLiteral("nama"), this)),
      classBox(readOnlyBox(QStringLiteral("skelas"), this)), schoolBox(readOnlyBox(QStringLiteral("sekolah"), this)),
      photo(new PictureFrame(PictureFrame::Mode::Fit, this)),
      yearBox(readOnlyBox(QStringLiteral("thnpelajaran"), this)), dateBox(new DateBox(this)),
      visitBox(new SpinBox(1, 999999, this)), receiptBox(readOnlyBox(QStringLiteral("nokwitansi"), this)),
      paymentGrid(new DataGrid(this)), m_modul(modul), m_session(session) {
    setObjectName(QStringLiteral("ftransaksipembayaran"));
    setWindowTitle(QStringLiteral("Transaksi Pembayaran"));
    // scanrow::setUp prepares the barcode box, the picker button and the photo frame together,
    // with the photo sized 120 by 150.
    scanrow::setUp(barcodeBox, pickerButton, photo, QSize(120, 150));
    dateBox->setObjectName(QStringLiteral("tgl"));
    visitBox->setObjectName(QStringLiteral("ke"));
    payments.setObjectName(QStringLiteral("adoview"));
    paymentGrid->setObjectName(QStringLiteral("cxGrid1"));
    paymentGrid->setColumns({GridColumn::date(QStringLiteral("Tanggal"), QStringLiteral("tgl"), 90),
                             GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("ket1"), 620),
                             GridColumn::money(QStringLiteral("Besar"), QStringLiteral("total"), 140).sum()});
    paymentGrid->setModel(&payments);

    auto* student = new FormRows(this);
    student->add(QStringLiteral("Barcode :"), QList<QWidget*>{barcodeBox, pickerButton});
    student->add(QStringLiteral("No. Induk :"), noindukBox);
    student->add(QStringLiteral("Nama :"), nameBox);
    student->add(QStringLiteral("Kelas :"), classBox);
    student->add(QStringLiteral("Instansi :"), schoolBox);
    auto* visit = new FormRows(this);
    visit->add(QStringLiteral("Thn Pelajaran :"), yearBox);
    visit->add(QStringLiteral("Tanggal :"), dateBox);
    visit->add(QStringLiteral("Ke :"), visitBox);
    visit->add(QStringLiteral("No. Kwitansi :"), receiptBox);

    auto* kinds = new ButtonPanel(this);
    monthlyButton = kinds->addButton(QStringLiteral("RzBitBtn3"), QStringLiteral("Transaksi Bulanan"));
    installmentButton = kinds->addButton(QStringLiteral("RzBitBtn4"), QStringLiteral("Transaksi Angsuran"));
    perItemButton = kinds->addButton(QStringLiteral("RzBitBtn5"), QStringLiteral("Transaksi Per Item"));
    voluntaryButton = kinds->addButton(QStringLiteral("RzBitBtn6"), QStringLiteral("Transaksi Sukarela"));

    auto* buttons = new ButtonPanel(this);
    newButton = buttons->addButton(QStringLiteral("btnsimpan"), QStringLiteral("Baru"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    printButton = buttons->addButton(QStringLiteral("RzBitBtn7"), QStringLiteral("Print"));
    smsButton = buttons->addButton(QStringLiteral("RzBitBtn9"), QStringLiteral("SMS Ke Ortu"));
    printSmsButton = buttons->addButton(QStringLiteral("RzBitBtn10"), QStringLiteral("Print + SMS"));
    buttons->addStretch();
    exitButton = buttons->addButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Keluar"));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 0);
    top->addWidget(student);
    top->addWidget(photo, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addWidget(visit);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Transaksi Pembayaran"),
                                       QStringLiteral("Digunakan Untuk Mencatat Transaksi Pembayaran Siswa"), this));
    layout->addLayout(top);
    layout->addWidget(kinds);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(6, 0, 6, 0);
    gridBox->addWidget(paymentGrid);
    layout->addLayout(gridBox, 1);
    layout->addWidget(buttons);
    resize(1000, 680);
    setWindowState(windowState() | Qt::WindowMaximized);

    // Tab from the barcode box goes straight to the monthly button, past the read-only student
    // boxes and the visit fields.
    setTabOrder(barcodeBox, monthlyButton);
    new EnterKeys(this, {});
    // The receipt is built by receipt() when the job runs, so it reflects the rows listed at that
    // moment; the check lambda tests that any payment is listed.
    auto* print =
        new report::ReportButton(printButton, report::PrintJob{{},
                                                               [this] { return payments.rowCount() > 0; },
                                                               QString(),
                                                               false,
                                                               [this] { return reports::buktiPembayaran(receipt()); }});
    Q_UNUSED(print);

    connect(barcodeBox, &QLineEdit::returnPressed, this, &Tftransaksipembayaran::lookUpStudent);
    connect(pickerButton, &QPushButton::clicked, this, &Tftransaksipembayaran::openPicker);
    connect(newButton, &QPushButton::clicked, this, &Tftransaksipembayaran::startOver);
    connect(monthlyButton, &QPushButton::clicked, this, &Tftransaksipembayaran::openMonthly);
    connect(installmentButton, &QPushButton::clicked, this, &Tftransaksipembayaran::openInstallment);
    connect(perItemButton, &QPushButton::clicked, this, &Tftransaksipembayaran::openPerItem);
    connect(voluntaryButton, &QPushButton::clicked, this, &Tftransaksipembayaran::openVoluntary);
    connect(cancelButton, &QPushButton::clicked, this, &Tftransaksipembayaran::cancelPayment);
    connect(smsButton, &QPushButton::clicked, this, [this] { paymentnotice::send(*this); });
    // The receipt is printed whatever became of the notice; with no payments neither happens.
    connect(printSmsButton, &QPushButton::clicked, this, [this] {
        if (payments.rowCount() == 0) {
            Dialogs::instance().warning(this, report::kNothingToPrint);
            return;
        }
        paymentnotice::send(*this);
        // Printing goes through printButton's click, so the report button prints with its own
        // setup.
        printButton->click();
    });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
    // Another date or visit number shows that visit: its payments and its receipt number.
    const auto visitChanged = [this] {
        try {
            // The payments are loaded first, so a failing receipt-number query still leaves the
            // new visit's list.
            reloadPayments();
            showReceiptNumber();
        } catch (const db::Error&) {
            // Typing a date or number goes through states nobody asked for; the list stays as it was.
        }
    };
    // startOver and findStudent set these boxes with signals blocked, so this reload happens only
    // for the user's own changes.
    connect(dateBox, &QDateEdit::dateChanged, this, visitChanged);
    connect(visitBox, &QSpinBox::valueChanged, this, visitChanged);
}

void Tftransaksipembayaran::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The year box is empty only until the first show, so the session year and a fresh start are
    // set once.
    if (!yearBox->text().isEmpty())
        return;
    yearBox->setText(m_session.yearName());
    startOver();
}

void Tftransaksipembayaran::keyPressEvent(QKeyEvent* event) {
    // Enter that no box or button took does not close or press anything.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// Clears the scan and sets today's date with the date signal blocked. findStudent(false) then
// looks up whatever the cleared box holds, without a warning, and sets the student, the visit
// number and the list from the result.
void Tftransaksipembayaran::startOver() {
    barcodeBox->clear();
    barcodeBox->setFocus();
    {
        const QSignalBlocker blockDate(dateBox);
        dateBox->setValue(QDate::currentDate());
    }
    guarded(this, [this] { findStudent(false); });
    // Cleared after the lookup, so a fresh start shows no receipt number even where findStudent
    // set one.
    receiptBox->clear();
}

void Tftransaksipembayaran::lookUpStudent() {
    // findStudent(true) is the search, so a scan that finds nobody gets a warning; hasStudent and
    // the monthly button go to scanrow::lookUp with it.
    scanrow::lookUp(
        this, barcodeBox, [this] { findStudent(true); }, [this] { return hasStudent(); },
        [this] { return monthlyButton; });
}

void Tftransaksipembayaran::findStudent(bool reportMissing) {
    // The barcode is looked up in the login year on the chosen date; found.number and
    // found.receipt are used only when a student is found.
    const journal::DeskVisit found =
        journal::findAtDesk(m_modul.Connection, barcodeBox->text(), m_session.kodethnpelajaranlogin, dateBox->value());
    showStudent(found.student);
    if (found.student.isEmpty() && reportMissing)
        Dialogs::instance().warning(this, scanrow::kNotFound);
    {
        // Blocked so the visit lambda does not reload midway; reloadPayments runs once below.
        const QSignalBlocker blockVisit(visitBox);
        // With no student the number comes from nextVisitNumber for period(), which is 0 here
        // because m_student was just set from the empty record.
        visitBox->setValue(found.student.isEmpty()
                               ? int(journal::nextVisitNumber(m_modul.Connection, period(), dateBox->value()))
                               : int(found.number));
    }
    reloadPayments();
    // A found visit keeps its stored receipt number; otherwise showReceiptNumber works the number
    // out.
    if (found.student.isEmpty())
        showReceiptNumber();
    else
        receiptBox->setText(found.receipt);
}

void Tftransaksipembayaran::showStudent(const QSqlRecord& student) {
    m_student = student;
    // A field missing from the record gives an empty string.
    const auto text = [&](const char* field) { return student.value(QLatin1String(field)).toString(); };
    noindukBox->setText(text("noinduk"));
    nameBox->setText(text("nama"));
    classBox->setText(text("skelas"));
    schoolBox->setText(text("sekolah"));
    QPixmap picture;
    const QByteArray bytes = student.value(QStringLiteral("photo")).toByteArray();
    // No photo bytes, or bytes that do not load as an image, both give an empty picture.
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        picture = QPixmap();
    photo->setPicture(picture);
}

bool Tftransaksipembayaran::hasStudent() {
    // An empty record has no kodeperiode, and toLongLong of the missing value gives 0, so only a
    // record with a nonzero period counts as a student.
    return period() != 0;
}

qint64 Tftransaksipembayaran::period() const {
    return m_student.value(QStringLiteral("kodeperiode")).toLongLong();
}

QString Tftransaksipembayaran::studentName() const {
    return m_student.value(QStringLiteral("nama")).toString();
}

// A snapshot taken on each call, so an entry window sees the date, number and receipt as they are
// at that moment.
journal::Visit Tftransaksipembayaran::visit() const {
    journal::Visit v;
    v.period = period();
    v.date = dateBox->value();
    v.number = visitBox->value();
    v.receipt = receiptBox->text();
    v.year = m_session.kodethnpelajaranlogin;
    // The login user by default; entryContext replaces it when a header user is given.
    v.user = m_session.kodeuserlogin;
    return v;
}

void Tftransaksipembayaran::reloadPayments() {
    // The four parameters pick exactly one visit, listed in kodedtransaksi order.
    db::RunQuery(payments, m_modul.Connection,
                 QStringLiteral("select * from qrviewpembayaran where kodethnpelajaran=:y and kodeperiode=:p "
                                "and ke=:ke and tgl=:tgl1 order by kodedtransaksi"),
                 {{QStringLiteral("y"), m_session.kodethnpelajaranlogin},
                  {QStringLiteral("p"), period()},
                  {QStringLiteral("ke"), visitBox->value()},
                  {QStringLiteral("tgl1"), dateBox->value()}});
}

void Tftransaksipembayaran::showReceiptNumber() {
    receiptBox->setText(journal::visitReceipt(m_modul.Connection, m_session.kodethnpelajaranlogin, period(),
                                              visitBox->value(), dateBox->value(),
                                              m_student.value(QStringLiteral("noinduk")).toString()));
}

namespace {
// Shown both for a correction row and for the OtherKind outcome of cancelAction.
const QString kCorrectionNotHere = QStringLiteral("Koreksi Tidak Bisa Dibatalkan Di Transaksi Pembayaran.\n"
                                                  "Batalkan Di Koreksi Pembayaran Siswa");
}

void Tftransaksipembayaran::cancelPayment() {
    const int row = paymentGrid->currentRow();
    // With nothing listed or no current row there is nothing to cancel.
    if (payments.rowCount() == 0 || row < 0)
        return;
    // A correction visit typed into "Ke :" is listed, but its corrections are taken back elsewhere.
    if (paymentGrid->value(row, QStringLiteral("iskoreksi")).toBool()) {
        Dialogs::instance().warning(this, kCorrectionNotHere);
        return;
    }
    if (!Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Membatalkan?")))
        return;
    // The row's header code and cancellation key go to journal::cancelAction, whose outcome
    // chooses the message.
    const qint64 header = paymentGrid->value(row, QStringLiteral("kodemtransaksi")).toLongLong();
    const qint64 key = paymentGrid->value(row, QStringLiteral("kodepembatalan")).toLongLong();
    guarded(this, [&] {
        switch (journal::cancelAction(m_modul.Connection, header, key)) {
        case journal::CancelOutcome::Posted:
            Dialogs::instance().warning(this,
                                        QStringLiteral("Pembayaran Ini Sudah Diposting Ke Buku Kas, "
                                                       "Tidak Bisa Dibatalkan.\nGunakan Koreksi Pembayaran Siswa"));
            break;
        case journal::CancelOutcome::OtherKind:
            Dialogs::instance().warning(this, kCorrectionNotHere);
            break;
        // Cancelled and Gone need no message; the reload below shows the current rows either way.
        case journal::CancelOutcome::Cancelled:
        case journal::CancelOutcome::Gone:
            break;
        }
        // Runs after every outcome, but inside guarded, so an error thrown by cancelAction skips
        // it.
        reloadPayments();
    });
}

reports::Receipt Tftransaksipembayaran::receipt() {
    reports::Receipt r;
    r.school = reports::schoolIdentity(m_modul.Connection);
    // The receipt is of the listed payments: their visit's stored number and date.
    if (payments.rowCount() > 0) {
        const QSqlRecord first = payments.record(0);
        r.number = first.value(QStringLiteral("nokwitansi")).toString();
        r.date = first.value(QStringLiteral("tgl")).toDate();
    }
    r.noinduk = m_student.value(QStringLiteral("noinduk")).toString();
    r.nama = studentName();
    r.kelas = m_student.value(QStringLiteral("skelas")).toString();
    // One receipt line per listed payment, carrying its ket1 text and total amount.
    for (int row = 0; row < payments.rowCount(); ++row) {
        const QSqlRecord line = payments.record(row);
        r.lines.append({line.value(QStringLiteral("ket1")).toString(), line.value(QStringLiteral("total")).toDouble()});
    }
    r.cashier = m_session.userName();
    return r;
}

// Shared by the four fee buttons. Without a student it warns and returns focus to the barcode box;
// otherwise it opens Window modally over this desk, reloads the list whatever the window returned,
// and selects the barcode text so the next scan replaces it.
template <typename Window> void Tftransaksipembayaran::openPayment() {
    if (!hasStudent()) {
        Dialogs::instance().warning(this, scanrow::kMissingCode);
        barcodeBox->setFocus();
        return;
    }
    Window window(*this, this);
    openModal(window);
    guarded(this, [this] { reloadPayments(); });
    barcodeBox->setFocus();
    barcodeBox->selectAll();
}

void Tftransaksipembayaran::openMonthly() {
    openPayment<Tftransaksibulanan>();
}

void Tftransaksipembayaran::openInstallment() {
    openPayment<Tftransaksiangsuran>();
}

void Tftransaksipembayaran::openPerItem() {
    openPayment<Tftransaksiperitem>();
}

void Tftransaksipembayaran::openVoluntary() {
    openPayment<Tftransaksisukarela>();
}

// Period and name are fixed when this is called, while the visit lambda takes a fresh snapshot on
// each call and swaps in headerUser when one is given. Both lambdas capture this, so the context
// must not outlive the desk.
EntryContext Tftransaksipembayaran::entryContext(std::optional<qint64> headerUser) {
    return EntryContext{m_modul, period(), studentName(),
                        [this, headerUser] {
                            journal::Visit v = visit();
                            if (headerUser)
                                v.user = *headerUser;
                            return v;
                        },
                        [this] { reloadPayments(); }};
}

void Tftransaksipembayaran::openPicker() {
    // The picker fills barcodeBox and runs a silent findStudent, and unique_ptr deletes it after
    // the modal run.
    std::unique_ptr<StudentPicker> picker(
        makeStudentPicker(PickerKind::Transaksi, m_modul.Connection, m_session.kodethnpelajaranlogin,
                          StudentPicker::intoBox(barcodeBox, [this] { findStudent(false); }), this));
    openModal(*picker);
    // Focus moves to the monthly button only when the pick produced a student.
    if (hasStudent())
        monthlyButton->setFocus();
}
