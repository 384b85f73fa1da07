#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Connect DB": asks for the name of the database to open.
class Tfconnection : public QDialog {
    Q_OBJECT
public:
    explicit Tfconnection(QWidget* parent = nullptr);

    QLineEdit* databaseBox;
    QPushButton* connectButton;
    QPushButton* closeButton;

protected:
    void showEvent(QShowEvent* event) override;
};
