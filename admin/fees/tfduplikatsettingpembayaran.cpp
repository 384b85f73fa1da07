/*
 * Copies the tariff settings of a chosen academic year into the login year through
 * fees::copyTariffs. The constructor binds the source lookup to m_modul.adothnpelajaran and adds a
 * read-only box for the target year. showEvent refills that year list and the target box each time
 * the dialog appears, so the lookup has years to offer before copy reads its key. copy checks the
 * choice and the connection, then runs the copy inside guarded and reports either a refusal or
 * completion.
 */
#include "admin/fees/tfduplikatsettingpembayaran.h"
#include "admin/core/tfmodul.h"
#include "admin/fees/feecatalogue.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/lookupbox.h"
#include "database/queries.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfduplikatsettingpembayaran::Tfduplikatsettingpembayaran(Tfmodul& modul, qint64 loginYear, QWidget* parent)
    : QDialog(parent), m_modul(modul), m_year(loginYear) {
    setObjectName(QStringLiteral("fduplikatsettingpembayaran"));
    setWindowTitle(QStringLiteral("Duplikat Setting Pembayaran"));
    auto* rows = new FormRows(this);
    sourceYearBox = rows->add(QStringLiteral("Sama Dengan Thn Pelajaran :"), new LookupBox(this));
    sourceYearBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    sourceYearBox->setMinimumWidth(180);
    // The lookup shows the thnpelajaran text but its key() is the kode column, which copy passes
    // to copyTariffs as the source year.
    sourceYearBox->bind(&m_modul.adothnpelajaran, QStringLiteral("kode"), QStringLiteral("thnpelajaran"));
    // Shown so that nobody copies into a year other than the one they meant.
    targetYearBox = rows->add(QStringLiteral("Ke Thn Pelajaran :"), new QLineEdit(this));
    targetYearBox->setObjectName(QStringLiteral("thnpelajaranlogin"));
    // Only a label for m_year: copy uses m_year as the target, never this text, so the box is kept
    // out of editing and focus.
    targetYearBox->setReadOnly(true);
    targetYearBox->setFocusPolicy(Qt::NoFocus);
    targetYearBox->setMaximumWidth(180);
    auto* buttons = new ButtonPanel(this);
    copyButton = buttons->addButton(QStringLiteral("btnduplikat"), QStringLiteral("Duplikat"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Duplikat Setting Pembayaran"),
                                       QStringLiteral("Digunakan Untuk Menduplikat Setting Pembayaran"), this));
    layout->addWidget(rows);
    layout->addStretch();
    layout->addWidget(buttons);
    resize(480, 220);
    connect(copyButton, &QPushButton::clicked, this, &Tfduplikatsettingpembayaran::copy);
    // Keluar only rejects the dialog; nothing is written by closing it.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfduplikatsettingpembayaran::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // With no connection the year list is not refreshed and the target box keeps its old text; the
    // warning is the only result.
    if (!m_modul.Connection.isConnected()) {
        Dialogs::instance().warning(this, QStringLiteral("Koneksi ke server Terputus!"));
        return;
    }
    guarded(this, [this] {
        m_modul.adothnpelajaran.requery(m_modul.Connection,
                                        QStringLiteral("select * from tmthnpelajaran order by kode"));
        // The login year's key m_year is turned into its display name; the value is converted with
        // toString before it is shown.
        targetYearBox->setText(db::queryValue(m_modul.Connection,
                                              QStringLiteral("select thnpelajaran from tmthnpelajaran where kode=:y"),
                                              {{QStringLiteral("y"), m_year}})
                                   .toString());
    });
    // Focus moves to the source lookup even if the queries inside guarded failed.
    sourceYearBox->setFocus();
}

void Tfduplikatsettingpembayaran::copy() {
    // An empty display text means no year was picked, so the key is never read in that case.
    if (sourceYearBox->text().trimmed().isEmpty()) {
        Dialogs::instance().warning(this, QStringLiteral("Pilih Dahulu Thn Pelajaran"));
        sourceYearBox->setFocus();
        return;
    }
    if (!m_modul.Connection.isConnected()) {
        Dialogs::instance().warning(this, QStringLiteral("Koneksi ke server Terputus!"));
        return;
    }
    fees::CopyOutcome outcome;
    // If guarded reports failure, copy returns before either outcome message, so outcome is only
    // read after a successful run.
    if (!guarded(this,
                 [&] { outcome = fees::copyTariffs(m_modul.Connection, sourceYearBox->key().toLongLong(), m_year); }))
        return;
    // refused means copyTariffs declined the copy; the warning says the settings were already
    // duplicated, matching the once-only rule of this dialog.
    if (outcome.refused)
        Dialogs::instance().warning(this, QStringLiteral("Setting Pembayaran Sudah Di Duplikat"));
    else
        Dialogs::instance().information(this, QStringLiteral("Proses Create Selesai"));
}
