#pragma once

#include "common/mastereditor.h"

class Tfmodul;

// "Setting Pembayaran": the tariffs of the login academic year, one amount per class, major, fee type and
// fee item.
class Tfspembayaran : public MasterEditor {
    Q_OBJECT
public:
    Tfspembayaran(Tfmodul& modul, qint64 loginYear, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool checkBeforeSave() override;

private:
    Tfmodul& m_modul;
    qint64 m_year;
};
