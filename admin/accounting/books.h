#pragma once

#include "admin/accounting/booklist.h"

class LookupBox;

// "Buku Kas": the posted lines of a period, debet and kredit.
class Tfbukukas : public BookList {
    Q_OBJECT
public:
    Tfbukukas(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};

// "Buku Jurnal": the posted lines of a period with their account, for all accounts or the one chosen
// under "Akuntansi :" (accounts of equal name are shown together).
class Tfbukujurnal : public BookList {
    Q_OBJECT
public:
    Tfbukujurnal(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    LookupBox* accountBox;

protected:
    void runList() override;
    JournalPages::Filter pageFilter() const override;
    QString printScope() const override;

private:
    QList<qint64> m_accounts; // the chosen name's account keys
    bool m_allAccounts = true;
};

// "Buku Besar": one total line per account over all posted lines.
class Tfbukubesar : public BookList {
    Q_OBJECT
public:
    Tfbukubesar(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};
