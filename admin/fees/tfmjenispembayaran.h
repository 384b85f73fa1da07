#pragma once

#include "common/mastereditor.h"

class QButtonGroup;
class QRadioButton;
class Tfmodul;

// "Master Jenis Pembayaran": the fee types, each with the account its payments are booked to and one of
// the four kinds (or none: such a type is offered by no payment window).
class Tfmjenispembayaran : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfmjenispembayaran(Tfmodul& modul, QWidget* parent = nullptr);

    // The four kinds, at most one chosen.
    QRadioButton* monthlyChoice;
    QRadioButton* installmentChoice;
    QRadioButton* perItemChoice;
    QRadioButton* voluntaryChoice;

protected:
    void showEvent(QShowEvent* event) override;
    void clearInputs() override;
    void loadRecord(const QSqlRecord& row) override;
    QVariantMap rowValues() const override;
    void deleteRecord(qint64 key) override;

private:
    void chooseKind(QRadioButton* choice);

    Tfmodul& m_modul;
    QButtonGroup* m_kinds;
};
