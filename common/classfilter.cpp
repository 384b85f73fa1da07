/*
 * Keeps one configuration per class filter kind and builds the dialog that offers a class from a
 * shared class list. classFilterConfig indexes the list that makeConfigs builds once by the enum's
 * value, so the two must stay in the same order. The dialog binds a lookup box to the shared query
 * and requeries that query on each showing when its configuration asks. After Ok it answers with
 * the class name or the key.
 */
#include "common/classfilter.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/lookupbox.h"
#include "database/sharedquery.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace classfilter {

// The sixth entry keeps the caller's class list as loaded, and the last two read the key instead
// of the shown name.
QList<ClassFilterConfig> makeConfigs() {
    const auto text = ClassChoice::Text;
    const auto key = ClassChoice::Key;
    // In the order of ClassFilterKind.
    return {
        {QStringLiteral("Tffilterdatasiswa"), true, text},
        {QStringLiteral("Tffilterlaporanpembayaran"), true, text},
        {QStringLiteral("Tffiltertunggakanbulanan"), true, text},
        {QStringLiteral("Tffiltertunggakanangsuran"), true, text},
        {QStringLiteral("Tffiltertunggakanperitem"), true, text},
        {QStringLiteral("Tffiltertunggakansukarela"), false, text},
        {QStringLiteral("Tffilterrekaptabungan"), true, key},
        {QStringLiteral("Tffiltersaldotabungan"), true, key},
    };
}

} // namespace classfilter

const QList<ClassFilterConfig>& classFilterConfigs() {
    // A function-local static, built on the first call and shared by every later one.
    static const QList<ClassFilterConfig> configs = classfilter::makeConfigs();
    return configs;
}

const ClassFilterConfig& classFilterConfig(ClassFilterKind kind) {
    // Indexed by enum value, so a kind added to the enum needs its entry at the same position in
    // makeConfigs.
    return classFilterConfigs().at(static_cast<int>(kind));
}

ClassFilterDialog::ClassFilterDialog(db::Database& database, db::SharedQuery& adoskelas,
                                     const ClassFilterConfig& config, QWidget* parent)
    : QDialog(parent), classBox(new LookupBox(this)), m_db(database), m_classes(adoskelas), m_config(config) {
    setObjectName(m_config.className);
    setWindowTitle(QString());
    classBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    classBox->setMinimumContentsLength(24);
    // The box lists skelas and keeps kode as the key of the chosen row.
    classBox->bind(&m_classes, QStringLiteral("kode"), QStringLiteral("skelas"));

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("Kelas :"), classBox);
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    okButton = buttons->addButton(QStringLiteral("btnok"), QStringLiteral("Ok"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    // Enter in the class box answers "Ok".
    okButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(rows);
    layout->addStretch(1);
    layout->addWidget(buttons);
    setFixedSize(360, 110);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString ClassFilterDialog::text() const {
    return classBox->text();
}

QVariant ClassFilterDialog::key() const {
    return classBox->key();
}

QVariant ClassFilterDialog::choice() const {
    // The text is wrapped in a QVariant so both configurations return the same type.
    return m_config.reads == ClassChoice::Key ? key() : QVariant(text());
}

void ClassFilterDialog::showEvent(QShowEvent* event) {
    // Runs after the base show handling, so each showing reloads the list when requeryOnShow is
    // set.
    QDialog::showEvent(event);
    loadClasses();
}

void ClassFilterDialog::loadClasses() {
    // The requery runs inside guarded with the dialog as its widget. Focus goes to the class box
    // either way.
    if (m_config.requeryOnShow)
        guarded(this, [this] { m_classes.requery(m_db, QStringLiteral("select * from qrkelas order by kode")); });
    classBox->setFocus();
}

ClassFilterDialog* makeClassFilter(ClassFilterKind kind, db::Database& database, db::SharedQuery& adoskelas,
                                   QWidget* parent) {
    return new ClassFilterDialog(database, adoskelas, classFilterConfig(kind), parent);
}
