#include "admin/core/tflogin.h"
#include "admin/core/password.h"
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

std::optional<qint64> findLoginUser(db::Database& database, const QString& user, const QString& typedPassword) {
    const auto rows = db::queryRows(
        database,
        QStringLiteral("select kode, pwd from tuser where upper(usr)=:u and kode<>0 and not isdelete order by kode"),
        {{QStringLiteral("u"), user.trimmed().toUpper()}});
    for (const QSqlRecord& row : rows) {
        bool rehash = false;
        if (!password::verify(row.value(1).toString(), typedPassword, &rehash))
            continue;
        const qint64 key = row.value(0).toLongLong();
        if (rehash)
            db::RunCommand(database, QStringLiteral("update tuser set pwd=:p where kode=:k"),
                           {{QStringLiteral("p"), password::hash(typedPassword)}, {QStringLiteral("k"), key}});
        return key;
    }
    return std::nullopt;
}

Tflogin::Tflogin(Tfmodul& modul, QWidget* parent)
    : QDialog(parent), cxLookupComboBox1(new LookupBox(this)), cxTextEdit1(new QLineEdit(this)),
      cxTextEdit2(new QLineEdit(this)), m_modul(modul) {
    setObjectName(QStringLiteral("flogin"));
    setWindowTitle(QStringLiteral("Login"));
    cxLookupComboBox1->setObjectName(QStringLiteral("cxLookupComboBox1"));
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit2->setObjectName(QStringLiteral("cxTextEdit2"));
    cxTextEdit2->setEchoMode(QLineEdit::Password);
    cxLookupComboBox1->bind(&m_modul.adothnpelajaran, QStringLiteral("kode"), QStringLiteral("thnpelajaran"));

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("Thn Pelajaran :"), cxLookupComboBox1);
    rows->add(QStringLiteral("Pengguna :"), cxTextEdit1);
    rows->add(QStringLiteral("Password :"), cxTextEdit2);
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    btnsimpan = buttons->addButton(QStringLiteral("btnsimpan"), QStringLiteral("Login"));
    btnbatal = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new HeadingPanel(QStringLiteral("Login"), QStringLiteral("Digunakan Untuk Login Ke Menu Program"), this));
    layout->addWidget(rows);
    layout->addWidget(buttons);
    setFixedSize(420, 260);

    connect(btnsimpan, &QPushButton::clicked, this, &Tflogin::btnsimpanClick);
    connect(btnbatal, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, &Tflogin::btnsimpanClick);
    connect(cxTextEdit2, &QLineEdit::returnPressed, this, &Tflogin::btnsimpanClick);
}

void Tflogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guarded(this, [this] {
        m_modul.adothnpelajaran.requery(m_modul.Connection,
                                        QStringLiteral("select * from tmthnpelajaran order by kode"));
        // The configured current year is offered first, so that a login at the desk needs no extra step.
        cxLookupComboBox1->setKey(
            db::queryValue(m_modul.Connection, QStringLiteral("select kodethnpelajaran from tsthnpelajaran "
                                                              "where kode=1 and kodethnpelajaran<>0")));
    });
    cxTextEdit1->clear();
    cxTextEdit2->clear();
    cxTextEdit1->setFocus();
}

void Tflogin::btnsimpanClick() {
    if (cxLookupComboBox1->text().trimmed().isEmpty()) {
        Dialogs::instance().warning(this, QStringLiteral("Silahkan Pilih Thn Pelajaran"));
        cxLookupComboBox1->setFocus();
        return;
    }
    if (cxTextEdit1->text().trimmed().isEmpty()) {
        cxTextEdit1->setFocus();
        return;
    }
    if (cxTextEdit2->text().trimmed().isEmpty()) {
        cxTextEdit2->setFocus();
        return;
    }
    const bool ok = guarded(this, [this] {
        const std::optional<qint64> user = findLoginUser(m_modul.Connection, cxTextEdit1->text(), cxTextEdit2->text());
        found = user.has_value();
        if (found) {
            userKey = *user;
            yearKey = cxLookupComboBox1->key().toLongLong();
        }
    });
    if (!ok)
        return; // a database error keeps the dialog open
    if (found)
        accept();
    else
        reject();
}
