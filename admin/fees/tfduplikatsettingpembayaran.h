#pragma once

#include <QDialog>

class LookupBox;
class QLineEdit;
class QPushButton;
class Tfmodul;

// "Duplikat Setting Pembayaran": copies the tariffs of an earlier academic year into the login year, once.
class Tfduplikatsettingpembayaran : public QDialog {
    Q_OBJECT
public:
    Tfduplikatsettingpembayaran(Tfmodul& modul, qint64 loginYear, QWidget* parent = nullptr);

    LookupBox* sourceYearBox;
    QLineEdit* targetYearBox; // the login year, which receives the copy
    QPushButton* copyButton;
    QPushButton* closeButton;

    void copy();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tfmodul& m_modul;
    qint64 m_year;
};
