/*
 * Withdrawal window that puts the student's savings password in front of every posting. A stacked
 * panel in the side area shows one of three pages. The change page appears while the student still
 * has the default password, the entry page is where the password is typed, and the verified page
 * follows a successful check. studentChanged picks the page on each load, and changePassword and
 * checkPassword move between pages. mayPost checks the typed password against the database again
 * before posting, whatever page is showing.
 */
#include "admin/savings/tfkredittabungan.h"
#include "admin/core/tfmodul.h"
#include "admin/savings/savingsledger.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/inputboxes.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {

QLineEdit* maskedBox(const QString& objectName, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(50);
    return box;
}

} // namespace

Tfkredittabungan::Tfkredittabungan(Tfmodul& modul, Session& session, QWidget* parent)
    : SavingsLedgerWindow(false, modul, session, parent), passwordPanel(new QStackedWidget(this)),
      changePage(new QWidget(passwordPanel)), entryPage(new QWidget(passwordPanel)),
      verifiedPage(new QWidget(passwordPanel)), oldPasswordBox(readOnlyBox(QStringLiteral("passlama"), changePage)),
      newPasswordBox(maskedBox(QStringLiteral("passbaru"), changePage)),
      updateButton(new QPushButton(QStringLiteral("Update"), changePage)),
      passwordBox(maskedBox(QStringLiteral("pass"), entryPage)),
      checkButton(new QPushButton(QStringLiteral("Check Password"), entryPage)) {
    passwordPanel->setObjectName(QStringLiteral("PageControl1"));
    changePage->setObjectName(QStringLiteral("TabSheet1"));
    entryPage->setObjectName(QStringLiteral("TabSheet2"));
    verifiedPage->setObjectName(QStringLiteral("TabSheet3"));
    updateButton->setObjectName(QStringLiteral("btnupdate"));
    checkButton->setObjectName(QStringLiteral("btncheck"));
    // Enter in the password boxes already runs the same slots through returnPressed. With
    // auto-default off, these buttons do not also become the default button that Enter would
    // press.
    updateButton->setAutoDefault(false);
    checkButton->setAutoDefault(false);

    auto* change = new FormRows(changePage);
    change->add(QStringLiteral("Password Lama :"), oldPasswordBox);
    change->add(QStringLiteral("Password Baru :"), newPasswordBox);
    change->add(QString(), QList<QWidget*>{updateButton});
    (new QVBoxLayout(changePage))->addWidget(change);
    auto* entry = new FormRows(entryPage);
    entry->add(QStringLiteral("Password :"), passwordBox);
    entry->add(QString(), QList<QWidget*>{checkButton});
    (new QVBoxLayout(entryPage))->addWidget(entry);
    auto* verified = new QVBoxLayout(verifiedPage);
    auto* title = new QLabel(QStringLiteral("Password Terverifikasi"), verifiedPage);
    QFont big = title->font();
    // The title is 1.4 times the inherited size, for example 10 pt becomes 14 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);
    title->setStyleSheet(QStringLiteral("color: #1b7a2e"));
    verified->addWidget(title, 0, Qt::AlignHCenter);
    verified->addWidget(new QLabel(QStringLiteral("Silahkan Melakukan Transaksi"), verifiedPage), 0, Qt::AlignHCenter);
    verified->addStretch();
    passwordPanel->addWidget(changePage);
    passwordPanel->addWidget(entryPage);
    passwordPanel->addWidget(verifiedPage);
    passwordPanel->setFrameShape(QFrame::StyledPanel);
    passwordPanel->setMinimumWidth(320);
    // The panel stays hidden until studentChanged finds a loaded student.
    passwordPanel->hide();
    sideArea()->addWidget(passwordPanel);

    connect(updateButton, &QPushButton::clicked, this, &Tfkredittabungan::changePassword);
    connect(newPasswordBox, &QLineEdit::returnPressed, this, &Tfkredittabungan::changePassword);
    connect(checkButton, &QPushButton::clicked, this, &Tfkredittabungan::checkPassword);
    connect(passwordBox, &QLineEdit::returnPressed, this, &Tfkredittabungan::checkPassword);
}

void Tfkredittabungan::studentChanged() {
    // Every load clears all three boxes, so a password checked for the previous student never
    // carries over into mayPost for this one.
    oldPasswordBox->clear();
    newPasswordBox->clear();
    passwordBox->clear();
    if (!hasStudent()) {
        passwordPanel->hide();
        return;
    }
    passwordPanel->show();
    const savings::Password password = savings::passwordOf(m_modul.Connection, kodesiswa());
    // A default password sends the student to the change page, with the default shown read-only.
    // Otherwise the student goes straight to the entry page.
    if (password.isDefault) {
        passwordPanel->setCurrentWidget(changePage);
        oldPasswordBox->setText(password.defaultText);
        newPasswordBox->setFocus();
    } else {
        showEntryPage();
    }
}

QWidget* Tfkredittabungan::firstInputForStudent() {
    // The change page needs the new password. The entry and verified pages both point at
    // passwordBox, and mayPost makes that box visible again before focusing it.
    return passwordPanel->currentWidget() == changePage ? newPasswordBox : passwordBox;
}

void Tfkredittabungan::showEntryPage() {
    passwordPanel->setCurrentWidget(entryPage);
    // Clearing here means every return to the entry page requires the password to be typed and
    // checked afresh.
    passwordBox->clear();
    passwordBox->setFocus();
}

void Tfkredittabungan::changePassword() {
    if (!hasStudent())
        return;
    guarded(this, [this] {
        const savings::Change change = savings::changePassword(m_modul.Connection, kodesiswa(), newPasswordBox->text());
        // Empty and SameAsDefault are refused with the ledger's own text, and the change page
        // stays.
        if (change == savings::Change::Empty || change == savings::Change::SameAsDefault) {
            Dialogs::instance().warning(this, savings::changeText(change));
            newPasswordBox->setFocus();
            return;
        }
        // Changed here, or already chosen at another station: either way the student now types it.
        newPasswordBox->clear();
        showEntryPage();
    });
}

void Tfkredittabungan::checkPassword() {
    if (!hasStudent())
        return;
    guarded(this, [this] {
        // A wrong password keeps the entry page and leaves the typed text in place so it can be
        // corrected.
        if (!savings::checkPassword(m_modul.Connection, kodesiswa(), passwordBox->text())) {
            Dialogs::instance().warning(
                this, QStringLiteral("Password Tidak Terdaftar,\nSilahkan Periksa Kembali Inputan Anda"));
            passwordBox->setFocus();
            return;
        }
        // Success leaves the checked text in passwordBox, which is the value mayPost checks again,
        // and moves focus to the amount.
        passwordPanel->setCurrentWidget(verifiedPage);
        amountBox->setFocus();
    });
}

bool Tfkredittabungan::mayPost() {
    // The password of the entry page is checked again whatever page shows: the pages only guide.
    if (savings::checkPassword(m_modul.Connection, kodesiswa(), passwordBox->text()))
        return true;
    Dialogs::instance().warning(this, QStringLiteral("Silahkan Isikan Password\nTerlebih Dahulu"));
    // From the verified page, a failed re-check returns to the entry page and clears the box, so
    // the focus lands on a visible box.
    if (passwordPanel->currentWidget() == verifiedPage)
        showEntryPage();
    firstInputForStudent()->setFocus();
    return false;
}
