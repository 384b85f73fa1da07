/*
 * The deposit and withdrawal desk window they share. A card code typed or scanned into the barcode
 * box, or chosen with the picker, goes to savings::findAtDesk, and showStudent keeps the record in
 * m_student and fills the boxes, the offered group number and the balance. Post and "Batal" go
 * through savings::post and savings::cancel, and each ends with refresh, which re-reads the grid
 * for student, date and group, and the balance. m_groupTaken tells an offered group number from
 * one already written to or typed by the cashier. The virtual hooks studentChanged, mayPost and
 * firstInputForStudent let the withdrawal window add its password panel and checks.
 */
#include "admin/savings/savingsledgerwindow.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "admin/savings/savingsledger.h"
#include "admin/savings/savingswindowparts.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/format.h"
#include "common/formrows.h"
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
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

using scanrow::kNotFound;

SavingsLedgerWindow::SavingsLedgerWindow(bool deposit, Tfmodul& modul, Session& session, QWidget* parent)
    : QDialog(parent), barcodeBox(new QLineEdit(this)), pickerButton(new QPushButton(this)),
      photo(new PictureFrame(PictureFrame::Mode::Fit, this)), noindukBox(readOnlyBox(QStringLiteral("noinduk"), this)),
      nameBox(readOnlyBox(QStringLiteral("nama"), this)), classBox(readOnlyBox(QStringLiteral("skelas"), this)),
      schoolBox(readOnlyBox(QStringLiteral("sekolah"), this)), dateBox(new DateBox(this)),
      groupBox(new SpinBox(1, 999999, this)), amountBox(new MoneyBox(this)),
      balanceBox(readOnlyBox(QStringLiteral("saldo"), this)), lineGrid(new DataGrid(this)), m_modul(modul),
      m_session(session), m_deposit(deposit), m_side(new QVBoxLayout) {
    const QString caption = deposit ? QStringLiteral("Debet Tabungan") : QStringLiteral("Kredit Tabungan");
    setObjectName(deposit ? QStringLiteral("fdebettabungan") : QStringLiteral("fkredittabungan"));
    setWindowTitle(caption);
    scanrow::setUp(barcodeBox, pickerButton, photo, QSize(120, 150));
    pickerButton->setToolTip(QStringLiteral("Daftar Siswa"));
    dateBox->setObjectName(QStringLiteral("tgl"));
    groupBox->setObjectName(QStringLiteral("ke"));
    amountBox->setObjectName(deposit ? QStringLiteral("debet") : QStringLiteral("kredit"));
    balanceBox->setAlignment(Qt::AlignRight);
    lines.setObjectName(QStringLiteral("adoview"));
    lineGrid->setObjectName(QStringLiteral("cxGrid1"));
    const QString amountField = deposit ? QStringLiteral("debet") : QStringLiteral("kredit");
    lineGrid->setColumns(
        {GridColumn::date(QStringLiteral("Tanggal"), QStringLiteral("tgl"), 90),
         GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("ket"), 360),
         GridColumn::text(QStringLiteral("Petugas"), QStringLiteral("petugas"), 200),
         GridColumn::money(deposit ? QStringLiteral("Debet") : QStringLiteral("Kredit"), amountField, 140).sum()});
    lineGrid->setModel(&lines);

    auto* student = new FormRows(this);
    student->add(QStringLiteral("Barcode :"), QList<QWidget*>{barcodeBox, pickerButton});
    student->add(QStringLiteral("No. Induk :"), noindukBox);
    student->add(QStringLiteral("Nama :"), nameBox);
    student->add(QStringLiteral("Kelas :"), classBox);
    student->add(QStringLiteral("Instansi  :"), schoolBox);
    auto* entry = new FormRows(this);
    entry->add(QStringLiteral("Tanggal :"), dateBox);
    entry->add(QStringLiteral("Ke :"), groupBox);
    entry->add(deposit ? QStringLiteral("Besar Debet :") : QStringLiteral("Besar Kredit :"), amountBox);
    entry->add(QStringLiteral("Saldo :"), balanceBox);
    m_side->addWidget(entry);

    auto* buttons = new ButtonPanel(this);
    newButton = buttons->addButton(QStringLiteral("btnbaru"), QStringLiteral("Baru"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    postButton = buttons->addButton(QStringLiteral("btnsimpan"), QStringLiteral("Post"));
    buttons->addStretch();
    exitButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    // In a QDialog push buttons are auto-default, so Enter in a box would click one of them;
    // turned off so Enter belongs to the barcode and amount boxes, with keyPressEvent catching
    // what is left.
    for (QPushButton* b : {newButton, cancelButton, printButton, postButton, exitButton})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 0);
    top->addWidget(student, 0, Qt::AlignTop);
    top->addWidget(photo, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(m_side);
    top->addStretch(1);
    savingsui::layOut(this, caption,
                      deposit ? QStringLiteral("Digunakan Untuk Mencatat Debet Tabungan Siswa")
                              : QStringLiteral("Digunakan Untuk Mencatat Kredit Tabungan Siswa"),
                      top, lineGrid, buttons);
    resize(1000, 640);

    // The first callback offers the print only while the grid holds at least one line; the last
    // builds the receipt from receipt() at the moment of printing, so it prints the rows the grid
    // shows then.
    new report::ReportButton(printButton, report::PrintJob{{},
                                                           [this] { return lines.rowCount() > 0; },
                                                           QString(),
                                                           false,
                                                           [this] { return reports::buktiTabungan(receipt()); }});

    connect(barcodeBox, &QLineEdit::returnPressed, this, &SavingsLedgerWindow::lookUpStudent);
    // Enter after the amount posts it, the same path as the "Post" button.
    connect(amountBox, &QLineEdit::returnPressed, this, &SavingsLedgerWindow::post);
    connect(pickerButton, &QPushButton::clicked, this, &SavingsLedgerWindow::openPicker);
    connect(newButton, &QPushButton::clicked, this, &SavingsLedgerWindow::startOver);
    connect(cancelButton, &QPushButton::clicked, this, &SavingsLedgerWindow::cancelLine);
    connect(postButton, &QPushButton::clicked, this, &SavingsLedgerWindow::post);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
    // Another date or number shows that receipt group; a half-typed date may fail, the grid then stays.
    const auto groupChanged = [this] {
        try {
            refresh();
        } catch (const db::Error&) {
        }
    };
    connect(dateBox, &QDateEdit::dateChanged, this, groupChanged);
    // Both handlers also fire on changes made in code, which is why startOver, showStudent and
    // post set the date or number under a QSignalBlocker: otherwise an offered number would count
    // as taken and the grid would be re-read for the wrong student.
    connect(groupBox, &QSpinBox::valueChanged, this, groupChanged);
    // A number typed into "Ke :" is a receipt the cashier chose to add to.
    connect(groupBox, &QSpinBox::valueChanged, this, [this] { m_groupTaken = true; });
}

void SavingsLedgerWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show starts a fresh desk; a window shown again keeps its student and receipt.
    if (m_started)
        return;
    m_started = true;
    startOver();
}

void SavingsLedgerWindow::keyPressEvent(QKeyEvent* event) {
    // Enter that no box took does not close the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

qint64 SavingsLedgerWindow::kodeperiode() const {
    // With no student loaded m_student has no fields, the value converts to 0, and hasStudent() is
    // false.
    return m_student.value(QStringLiteral("kodeperiode")).toLongLong();
}

qint64 SavingsLedgerWindow::kodesiswa() const {
    return m_student.value(QStringLiteral("kodesiswa")).toLongLong();
}

// The amount box by default; the withdrawal window may return another input here.
QWidget* SavingsLedgerWindow::firstInputForStudent() {
    return amountBox;
}

void SavingsLedgerWindow::startOver() {
    barcodeBox->clear();
    {
        const QSignalBlocker blockDate(dateBox);
        // Blocked so the date change does not re-read the grid for the previous student before
        // loadStudent replaces it.
        dateBox->setValue(QDate::currentDate());
    }
    if (m_deposit)
        amountBox->clear();
    // reportMissing false: emptying the desk must not warn that nobody was found.
    guarded(this, [this] { loadStudent(false); });
    barcodeBox->setFocus();
}

void SavingsLedgerWindow::lookUpStudent() {
    scanrow::lookUp(
        this, barcodeBox, [this] { loadStudent(true); }, [this] { return hasStudent(); },
        [this] { return firstInputForStudent(); });
}

void SavingsLedgerWindow::openPicker() {
    // The picker kind follows deposit or withdrawal; the chosen code is written into the barcode
    // box and loaded without a warning, and unique_ptr deletes the picker once the modal run ends.
    std::unique_ptr<StudentPicker> picker(makeStudentPicker(
        m_deposit ? PickerKind::DebetTabungan : PickerKind::KreditTabungan, m_modul.Connection,
        m_session.kodethnpelajaranlogin, StudentPicker::intoBox(barcodeBox, [this] { loadStudent(false); }), this));
    openModal(*picker);
    // Focus moves to the entry only when the choice found a student.
    if (hasStudent())
        firstInputForStudent()->setFocus();
}

// studentChanged runs on both the failing and the normal path, so the withdrawal window's page
// always follows m_student; the error is rethrown for the caller to report.
void SavingsLedgerWindow::loadStudent(bool reportMissing) {
    savings::DeskStudent found;
    try {
        found = savings::findAtDesk(m_modul.Connection, barcodeBox->text(), m_session.kodethnpelajaranlogin,
                                    dateBox->value(), m_deposit);
    } catch (const db::Error&) {
        // Nobody rather than the last student beside a code that was not found.
        showStudent(savings::DeskStudent());
        studentChanged();
        throw;
    }
    showStudent(found);
    if (found.student.isEmpty() && reportMissing)
        Dialogs::instance().warning(this, kNotFound);
    studentChanged();
}

void SavingsLedgerWindow::showStudent(const savings::DeskStudent& found) {
    m_student = found.student;
    const auto text = [&](const char* field) { return m_student.value(QLatin1String(field)).toString(); };
    noindukBox->setText(text("noinduk"));
    nameBox->setText(text("nama"));
    // A student who left or graduated keeps the savings; the class box says which.
    const QString state = text("status");
    // An empty status or "Aktif" shows the class alone; any other, for example class 7A with
    // status Keluar, shows "7A (Keluar)".
    classBox->setText(state.isEmpty() || state == QLatin1String("Aktif")
                          ? text("skelas")
                          : text("skelas") + QStringLiteral(" (") + state + QLatin1Char(')'));
    schoolBox->setText(text("sekolah"));
    savingsui::showPhoto(photo, m_student);
    {
        // Only offered: the number is taken at the first "Post", under the student's lock.
        const QSignalBlocker blockGroup(groupBox);
        // The spin box accepts 1 to 999999; m_groupTaken is reset so the first post lets the
        // ledger number the group.
        groupBox->setValue(int(found.nextGroup));
        m_groupTaken = false;
    }
    // The next group number is a receipt nobody has written to yet: its list is empty without asking.
    lines.clear();
    showBalance(found.balance);
}

void SavingsLedgerWindow::showBalance(qint64 balance) {
    m_balance = balance;
    balanceBox->setText(fmt::number(double(m_balance)));
}

// Both codes pass through db::codeKey, so a difference that key ignores does not count as another
// card.
bool SavingsLedgerWindow::boxHoldsStudent() const {
    return hasStudent() &&
           db::codeKey(barcodeBox->text()) == db::codeKey(m_student.value(QStringLiteral("barcode")).toString());
}

void SavingsLedgerWindow::refresh() {
    // Lines of this student in this enrolment period, group and date, ordered by kode; with no
    // student both keys are 0.
    db::RunQueryDate(
        lines, m_modul.Connection,
        QStringLiteral("select * from ") +
            (m_deposit ? QStringLiteral("qrviewdebettabungan") : QStringLiteral("qrviewkredittabungan")) +
            QStringLiteral(" where kodesiswa=:s and kodeperiode=:p and ke=:ke and tgl=:tgl1 order by kode"),
        dateBox->value(),
        {{QStringLiteral("s"), kodesiswa()},
         {QStringLiteral("p"), kodeperiode()},
         {QStringLiteral("ke"), groupBox->value()}});
    // The balance is read from the server on each refresh, so it includes lines posted at other
    // stations meanwhile.
    showBalance(hasStudent() ? savings::balance(m_modul.Connection, kodesiswa()) : 0);
}

void SavingsLedgerWindow::post() {
    // No code at all: back to the card box without a message.
    if (barcodeBox->text().trimmed().isEmpty()) {
        barcodeBox->setFocus();
        return;
    }
    // What is booked is what the box shows, read again now: text that is not whole rupiah is refused.
    const std::optional<qint64> typed = amountBox->bookedAmount(this);
    if (!typed)
        return;
    const qint64 amount = *typed;
    // Zero or negative amounts are not booked; the cashier is sent back to the amount.
    if (amount <= 0) {
        amountBox->setFocus();
        return;
    }
    // The box may hold a code typed after the last look-up, or one nobody has: nothing is booked on a guess.
    if (!boxHoldsStudent()) {
        Dialogs::instance().warning(this, kNotFound);
        barcodeBox->setFocus();
        barcodeBox->selectAll();
        return;
    }
    guarded(this, [&] {
        // The withdrawal window's password check runs here; a false return has already told the
        // cashier why.
        if (!mayPost())
            return;
        savings::Line line;
        line.kodeperiode = kodeperiode();
        line.kodesiswa = kodesiswa();
        line.date = dateBox->value();
        // 0 leaves the numbering to savings::post under the student's lock: offered 3, if another
        // station opens group 3 first, this post writes to group 4 and the box then shows 4.
        line.group = m_groupTaken ? groupBox->value() : 0;
        line.amount = amount;
        line.deposit = m_deposit;
        line.user = m_session.kodeuserlogin;
        qint64 group = 0;
        const savings::Outcome outcome = savings::post(m_modul.Connection, line, &group);
        // After a success later posts add to the same receipt, because the group is now marked
        // taken.
        if (outcome == savings::Outcome::Done) {
            // The receipt this desk now writes to, shown as it was taken.
            const QSignalBlocker blockGroup(groupBox);
            groupBox->setValue(int(group));
            m_groupTaken = true;
        }
        // A refusal re-reads grid and balance so the cashier sees the ledger state that caused it.
        if (outcome != savings::Outcome::Done) {
            refresh();
            Dialogs::instance().warning(this, savings::outcomeText(outcome));
            amountBox->setFocus();
            return;
        }
        if (m_deposit)
            amountBox->clear();
        else
            amountBox->setValue(0);
        refresh();
        amountBox->setFocus();
    });
}

void SavingsLedgerWindow::cancelLine() {
    // row below 0 means no line is selected in the grid.
    const int row = lineGrid->currentRow();
    if (lines.rowCount() == 0 || row < 0)
        return;
    if (!Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Membatalkan?")))
        return;
    // The key is read before the dialog call and the refresh that replaces the grid rows.
    const qint64 kode = lineGrid->value(row, QStringLiteral("kode")).toLongLong();
    guarded(this, [&] {
        const savings::Outcome outcome = savings::cancel(m_modul.Connection, kode);
        // Refreshed whatever the outcome, so a line another station already removed (Gone) also
        // leaves the grid.
        refresh();
        if (outcome != savings::Outcome::Done)
            Dialogs::instance().warning(this, savings::outcomeText(outcome));
    });
}

reports::SavingsReceipt SavingsLedgerWindow::receipt() {
    reports::SavingsReceipt r;
    r.school = reports::schoolIdentity(m_modul.Connection);
    r.deposit = m_deposit;
    r.noinduk = m_student.value(QStringLiteral("noinduk")).toString();
    r.nama = m_student.value(QStringLiteral("nama")).toString();
    r.kelas = m_student.value(QStringLiteral("skelas")).toString();
    const QString amountField = m_deposit ? QStringLiteral("debet") : QStringLiteral("kredit");
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QSqlRecord line = lines.record(row);
        // The receipt date is that of the first grid row; all rows share the date box's date by
        // the query in refresh.
        if (row == 0)
            r.date = line.value(QStringLiteral("tgl")).toDate();
        r.lines.append(
            {line.value(QStringLiteral("ket")).toString(), std::llround(line.value(amountField).toDouble())});
    }
    r.cashier = m_session.userName();
    // The balance is read again at print time, after every line of this receipt.
    r.balance = hasStudent() ? savings::balance(m_modul.Connection, kodesiswa()) : 0;
    return r;
}
