#pragma once

#include "common/mastereditor.h"

#include <QSqlQueryModel>

class QLineEdit;

// "Otoritas User": the users and, per user, the rights rows that open ribbon pages and tool bars at login.
// A new user starts with every right; ticks in the rights grid are stored at once.
class Tfotoritasuser : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfotoritasuser(db::Database& database, QWidget* parent = nullptr);

    QLineEdit* userBox;     // "Pengguna :"
    QLineEdit* nameBox;     // "Nama  :"
    QLineEdit* passwordBox; // "Password  :"
    // The edited user's rights rows, in ribbon order.
    QSqlQueryModel rightsRows;
    DataGrid* rightsGrid;

    // A click into the "Status" cell of a rights row: toggles it, keeps page and tool bars consistent,
    // stores the changed rows together and returns to the clicked row.
    bool toggleRight(int row);

protected:
    bool validateInputs() override;
    bool checkBeforeSave() override;
    void clearInputs() override;
    void loadRecord(const QSqlRecord& row) override;
    QVariantMap rowValues() const override;
    qint64 insertRecord(const QVariantMap& values) override;
    void updateRecord(qint64 key, const QVariantMap& values) override;

private:
    void loadRights(qint64 userKey);

    qint64 m_rightsUser = -1;
};
