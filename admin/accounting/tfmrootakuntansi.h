#pragma once

#include "common/mastereditor.h"

class LookupBox;
class QLineEdit;
class QStandardItemModel;
class QTreeView;
class Tfmodul;

// "Level Akuntansi": the level-3 accounts of the chart of accounts, listed under their main group and
// sub-group. Levels 1 and 2 are fixed data; an account is filed under a sub-group of the chosen main group.
//
// The account chosen in the list (clicked or reached with the arrow keys) is the one "Edit" and "Hapus"
// act on, and it stays chosen when the list is read again; until one is chosen both are disabled.
class Tfmrootakuntansi : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfmrootakuntansi(Tfmodul& modul, QWidget* parent = nullptr);

    QTreeView* accounts = nullptr; // the grouped list
    LookupBox* level1Box = nullptr;
    LookupBox* level2Box = nullptr;
    QLineEdit* accountBox = nullptr;

    // kode of the chosen account, -1 when none.
    qint64 chosenAccount() const { return currentKey(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void clearInputs() override;
    QVariantMap rowValues() const override;
    void deleteRecord(qint64 key) override;
    void stateChanged(State state) override;

private:
    void rebuildList();
    void accountPicked(const QModelIndex& index);
    void showChosen();
    void level1Changed(const QVariant& key);
    int listRowOf(qint64 key) const;

    Tfmodul& m_modul;
    QStandardItemModel* m_groups = nullptr;
    qint64 m_chosen = -1;
    bool m_reading = false;
};
