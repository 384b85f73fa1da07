#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

class LookupBox;
class QPushButton;

namespace db {
class Database;
class SharedQuery;
} // namespace db

// What the caller of a class filter reads after "Ok": the class name shown (`skelas`) or its key.
enum class ClassChoice { Text, Key };

struct ClassFilterConfig {
    QString className;         // the window class this filter is, also its objectName
    bool requeryOnShow = true; // false: the class list as the caller last loaded it
    ClassChoice reads = ClassChoice::Text;
};

// The class filters the windows open, one per calling window.
enum class ClassFilterKind {
    DataSiswa,
    LaporanPembayaran,
    TunggakanBulanan,
    TunggakanAngsuran,
    TunggakanPerItem,
    TunggakanSukarela,
    RekapTabungan,
    SaldoTabungan,
};

const ClassFilterConfig& classFilterConfig(ClassFilterKind kind);
// Every filter in the order of ClassFilterKind.
const QList<ClassFilterConfig>& classFilterConfigs();

// One class box "Kelas :" over the data module's class list with "Ok" and "Batal". The caller shows it
// through openModal and, on Accepted, reads text() or key() (choice() gives what its configuration says).
class ClassFilterDialog : public QDialog {
    Q_OBJECT
public:
    ClassFilterDialog(db::Database& database, db::SharedQuery& adoskelas, const ClassFilterConfig& config,
                      QWidget* parent = nullptr);

    const ClassFilterConfig& config() const { return m_config; }

    // The chosen class's `skelas`; empty without a choice.
    QString text() const;
    // The chosen class's key (the class list's current row follows the choice); null without a choice.
    QVariant key() const;
    QVariant choice() const;

    LookupBox* classBox;
    QPushButton* okButton;
    QPushButton* cancelButton;

    void loadClasses();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Database& m_db;
    db::SharedQuery& m_classes;
    ClassFilterConfig m_config;
};

ClassFilterDialog* makeClassFilter(ClassFilterKind kind, db::Database& database, db::SharedQuery& adoskelas,
                                   QWidget* parent = nullptr);
