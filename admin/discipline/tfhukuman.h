#pragma once

#include "admin/discipline/permits.h"

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class DateBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SpinBox;
class StudentPanel;
class Tfmodul;
struct Session;

// "Hukuman": the late returns; a double-click (or Enter) on one opens the punishment entry for its student.
// A late return stays listed after its punishment: a student may be punished more than once.
class LateReturns : public QDialog {
    Q_OBJECT
public:
    LateReturns(Tfmodul& modul, Session& session, const permits::Family& family, QWidget* parent);

    DataGrid* grid;
    QSqlQueryModel late;
    QPushButton* exitButton;

    void reload();
    void punish(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tfmodul& m_modul;
    Session& m_session;
    const permits::Family& m_family;
    bool m_started = false;
};

// The punishment of one late student, stored as a violation of the day under the number "Ke".
class PunishmentEntry : public QDialog {
    Q_OBJECT
public:
    PunishmentEntry(Tfmodul& modul, Session& session, const permits::Family& family, qint64 period, QWidget* parent);

    StudentPanel* student;
    DateBox* dateBox;
    SpinBox* numberBox; // "Ke"
    QComboBox* typeBox;
    QLineEdit* pointBox;
    QPlainTextEdit* incidentBox; // "Peristiwa"
    QPlainTextEdit* adviceBox;   // "Saran"
    QPlainTextEdit* punishmentBox;
    QSqlQueryModel types;
    QPushButton* cancelButton;
    QPushButton* postButton;

    void post();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPoints();

    Tfmodul& m_modul;
    Session& m_session;
    qint64 m_period;
    bool m_started = false;
    // The number proposed for a new incident; 0 once the user typed one or it is taken.
    qint64 m_proposed = 0;
};

class Tfhukumanizinkeluar : public LateReturns {
    Q_OBJECT
public:
    Tfhukumanizinkeluar(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};

class Tfhukumanizinpulang : public LateReturns {
    Q_OBJECT
public:
    Tfhukumanizinpulang(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};

class Tfinputhukumanizinkeluar : public PunishmentEntry {
    Q_OBJECT
public:
    Tfinputhukumanizinkeluar(Tfmodul& modul, Session& session, qint64 period, QWidget* parent = nullptr);
};

class Tfinputhukumanizinpulang : public PunishmentEntry {
    Q_OBJECT
public:
    Tfinputhukumanizinpulang(Tfmodul& modul, Session& session, qint64 period, QWidget* parent = nullptr);
};
