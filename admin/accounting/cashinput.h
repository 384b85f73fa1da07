#pragma once

#include "admin/accounting/cashbook.h"

#include <QDate>
#include <QDialog>
#include <QSqlQueryModel>
#include <functional>

class DateBox;
class LookupBox;
class MoneyBox;
class QPlainTextEdit;
class QPushButton;
class Tfmodul;
struct Session;

// One cash receipt or disbursement, new or edited: date, account, bookkeeping item, description and
// amount. "Simpan" stores header and line together and closes the window; when something is missing or
// the database refuses, the window says so and stays open with what was typed.
class CashInput : public QDialog {
    Q_OBJECT
public:
    // header 0: a new entry.
    CashInput(Tfmodul& modul, Session& session, cash::Kind kind, qint64 header, QWidget* parent = nullptr);

    DateBox* dateBox;
    LookupBox* accountBox;
    LookupBox* itemBox;
    QPlainTextEdit* descriptionBox;
    MoneyBox* amountBox;
    QPushButton* saveButton;
    QPushButton* cancelButton;
    QSqlQueryModel items; // the bookkeeping items offered for the chosen account

    // Today's date for a new entry; tests set another day.
    std::function<QDate()> clock = [] { return QDate::currentDate(); };

    // The entry as the boxes show it.
    cash::Entry entry() const;
    void save();
    // The key of the header stored by the last save (0 before).
    qint64 savedHeader() const { return m_saved; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open();
    // Reads the items of the account (those of no account first) and chooses the given one, else the first.
    void readItems(const QVariant& account, qint64 feeType = 0, qint64 item = 0);

    Tfmodul& m_modul;
    Session& m_session;
    cash::Kind m_kind;
    qint64 m_header;
    qint64 m_saved = 0;
    bool m_opened = false;
    bool m_loading = false; // the stored entry is being shown
};

class Tfinputkasmasuk : public CashInput {
    Q_OBJECT
public:
    Tfinputkasmasuk(Tfmodul& modul, Session& session, qint64 header, QWidget* parent = nullptr)
        : CashInput(modul, session, cash::Kind::Receipt, header, parent) {}
};

class Tfinputkaskeluar : public CashInput {
    Q_OBJECT
public:
    Tfinputkaskeluar(Tfmodul& modul, Session& session, qint64 header, QWidget* parent = nullptr)
        : CashInput(modul, session, cash::Kind::Disbursement, header, parent) {}
};
