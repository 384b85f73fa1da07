/*
 * Runs the login dialog over the data module's connection. Each time it is shown, it reloads the
 * academic years, preselects the current one and empties both text boxes. login checks that year,
 * user and password are filled, in that order, then calls findLoginUser inside guarded. A match
 * stores the user and year keys, sets found and accepts the dialog. A miss shows kWrongLogin and
 * leaves the dialog open for another try.
 */
#include "admin/core/tflogin.h"
#include "admin/core/tfmodul.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/lookupbox.h"
#include "database/queries.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tflogin::Tflogin(Tfmodul& modul, QWidget* parent)
    : QDialog(parent), yearBox(new LookupBox(this)), userBox(new QLineEdit(this)), passwordBox(new QLineEdit(this)),
      m_modul(modul) {
    setObjectName(QStringLiteral("flogin"));
    setWindowTitle(QStringLiteral("Login"));
    yearBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    userBox->setObjectName(QStringLiteral("cxTextEdit1"));
    passwordBox->setObjectName(QStringLiteral("cxTextEdit2"));
    passwordBox->setEchoMode(QLineEdit::Password);
    // The year box is bound to m_modul.adothnpelajaran, so the requery in showEvent refreshes what
    // the box offers.
    yearBox->bind(&m_modul.adothnpelajaran, QStringLiteral("kode"), QStringLiteral("thnpelajaran"));

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("Thn Pelajaran :"), yearBox);
    rows->add(QStringLiteral("Pengguna :"), userBox);
    rows->add(QStringLiteral("Password :"), passwordBox);
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    loginButton = buttons->addButton(QStringLiteral("btnsimpan"), QStringLiteral("Login"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new HeadingPanel(QStringLiteral("Login"), QStringLiteral("Digunakan Untuk Login Ke Menu Program"), this));
    layout->addWidget(rows);
    layout->addWidget(buttons);
    setFixedSize(420, 260);

    connect(loginButton, &QPushButton::clicked, this, &Tflogin::login);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Pressing Enter in either text box runs the same checks as the Login button.
    connect(userBox, &QLineEdit::returnPressed, this, &Tflogin::login);
    connect(passwordBox, &QLineEdit::returnPressed, this, &Tflogin::login);
}

void Tflogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guarded(this, [this] {
        m_modul.adothnpelajaran.requery(m_modul.Connection,
                                        QStringLiteral("select * from tmthnpelajaran order by kode"));
        // The configured current year is offered first, so that a login at the desk needs no extra step.
        yearBox->setKey(db::currentYear(m_modul.Connection));
    });
    // Both boxes are cleared each time the dialog is shown, so no earlier name or password carries
    // over to the next login.
    userBox->clear();
    passwordBox->clear();
    userBox->setFocus();
}

void Tflogin::login() {
    // Each check trims first, so a field of only spaces counts as empty. Focus goes to the first
    // empty field.
    if (yearBox->text().trimmed().isEmpty()) {
        Dialogs::instance().warning(this, QStringLiteral("Silahkan Pilih Thn Pelajaran"));
        yearBox->setFocus();
        return;
    }
    if (userBox->text().trimmed().isEmpty()) {
        Dialogs::instance().warning(this, kMissingUser);
        userBox->setFocus();
        return;
    }
    if (passwordBox->text().trimmed().isEmpty()) {
        Dialogs::instance().warning(this, kMissingPassword);
        passwordBox->setFocus();
        return;
    }
    const bool ok = guarded(this, [this] {
        // The texts go to findLoginUser untrimmed; only the emptiness checks trim them.
        const std::optional<qint64> user = findLoginUser(m_modul.Connection, userBox->text(), passwordBox->text());
        found = user.has_value();
        if (found) {
            userKey = *user;
            // yearKey is set only on a match, from the year preselected or chosen in yearBox.
            yearKey = yearBox->key().toLongLong();
        }
    });
    if (!ok)
        return; // a database error keeps the dialog open
    if (found) {
        accept();
        return;
    }
    // One text whichever of the two was wrong, so the message tells nobody which user names exist. The
    // dialog stays for another try.
    Dialogs::instance().warning(this, kWrongLogin);
    passwordBox->clear();
    passwordBox->setFocus();
}
