#include "admin/students/studentlist.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool studentConnection(Tfmodul& modul, QWidget* parent) {
    if (modul.IsConnected())
        return true;
    Dialogs::instance().warning(parent, QStringLiteral("Koneksi ke server Terputus!"));
    return false;
}

namespace {
const QString kYear = QStringLiteral("select * from qrsiswa2 where kodethnpelajaran=:y and kodesiswa<>0");
const QString kOrder = QStringLiteral(" order by skelas,noinduk");
} // namespace

StudentList::StudentList(Tfmodul& modul, Session& session, const StudentListConfig& config, QWidget* parent)
    : QDialog(parent), edtcari(new QLineEdit(this)), btncari(new QPushButton(QStringLiteral("Cari"), this)),
      cxGrid1(new DataGrid(this)), buttons(new ButtonPanel(this)), m_modul(modul), m_session(session) {
    setObjectName(config.objectName);
    setWindowTitle(config.heading);
    edtcari->setObjectName(QStringLiteral("edtcari"));
    edtcari->setMinimumWidth(300);
    btncari->setObjectName(QStringLiteral("btncari"));
    btncari->setIcon(ButtonPanel::iconFor(QStringLiteral("Cari")));
    btncari->setAutoDefault(false);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(config.columns);
    cxGrid1->setModel(&adoview);

    auto* rows = new FormRows(this);
    rows->add(config.searchLabel, QList<QWidget*>{edtcari, btncari});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new HeadingPanel(config.heading, config.line, this));
    layout->addWidget(rows);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(6, 0, 6, 6);
    gridBox->addWidget(cxGrid1);
    layout->addLayout(gridBox, 1);
    layout->addWidget(buttons);
    resize(config.size);

    cxGrid1->enterFrom(edtcari);
    connect(btncari, &QPushButton::clicked, this, &StudentList::btncariClick);
    connect(edtcari, &QLineEdit::returnPressed, this, &StudentList::btncariClick);
}

void StudentList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    edtcari->setFocus();
    btncariClick();
}

void StudentList::btncariClick() {
    const QString typed = edtcari->text().trimmed();
    if (typed.isEmpty()) {
        load(kYear + kOrder, {});
        return;
    }
    load(kYear +
             QStringLiteral(" and (upper(noinduk) like :p or upper(nama) like :p or upper(alamat) like :p"
                            " or upper(asal_daerah) like :p or upper(konsulat) like :p or upper(wali) like :p)") +
             kOrder,
         {{QStringLiteral("p"), db::searchPattern(typed)}});
}

void StudentList::showClass(const QString& skelas) {
    load(kYear + QStringLiteral(" and skelas=:k") + kOrder, {{QStringLiteral("k"), skelas.trimmed()}});
}

void StudentList::load(const QString& sql, const db::Params& params) {
    if (!studentConnection(m_modul, this))
        return;
    db::Params all{{QStringLiteral("y"), m_session.kodethnpelajaranlogin}};
    all.append(params);
    guarded(this, [&] { db::RunQuery(adoview, m_modul.Connection, sql, all); });
    if (cxGrid1->rowCount() > 0 && cxGrid1->currentRow() < 0)
        cxGrid1->setCurrentRow(0);
    listChanged();
}

bool StudentList::selectStudent(qint64 kodesiswa) {
    for (int row = 0; row < cxGrid1->rowCount(); ++row)
        if (cxGrid1->value(row, QStringLiteral("kodesiswa")).toLongLong() == kodesiswa) {
            cxGrid1->setCurrentRow(row);
            return true;
        }
    return false;
}

QSqlRecord StudentList::currentStudent() const {
    return cxGrid1->currentRow() < 0 ? QSqlRecord() : cxGrid1->currentRecord();
}

QList<QSqlRecord> StudentList::students() const {
    QList<QSqlRecord> rows;
    for (int row = 0; row < adoview.rowCount(); ++row)
        rows.append(adoview.record(row));
    return rows;
}
