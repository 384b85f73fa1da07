#pragma once

#include "admin/arrears/arrearsreports.h"
#include "admin/arrears/feelistwindow.h"

#include <QSqlQueryModel>
#include <memory>

class LookupBox;
namespace report {
class ReportButton;
}

// The four recapitulations: per class, the students against the months (monthly fees) or against their
// payments (installment, per-item and voluntary fees), printed with the amounts ("Print 1") or the
// dates ("Print 2"). They have no grid; what they read is printed.
class Tfrekapitulasi : public FeeListWindow {
    Q_OBJECT
public:
    enum class Kind { Monthly, Installment, PerItem, Voluntary };

    Tfrekapitulasi(Kind kind, Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    LookupBox* typeBox;
    LookupBox* itemBox = nullptr; // per item and voluntary
    LookupBox* classBox;
    QSqlQueryModel items;
    QPushButton* amountsButton;
    QPushButton* datesButton;
    report::ReportButton* printAmounts;
    report::ReportButton* printDates;
    Kind kind() const { return m_kind; }

protected:
    void FormShow() override;

private:
    // Reads the recapitulation; false when a choice is missing (its box gets the focus).
    bool read();
    report::Report build(arrearsreports::RecapCells cells);

    Kind m_kind;
    std::shared_ptr<report::SchoolHeader> m_school; // read by each print
};

class Tfrekapitulasibulanan : public Tfrekapitulasi {
    Q_OBJECT
public:
    Tfrekapitulasibulanan(Tfmodul& modul, Session& session, QWidget* parent = nullptr)
        : Tfrekapitulasi(Kind::Monthly, modul, session, parent) {}
};

class Tfrekapitulasiangsuran : public Tfrekapitulasi {
    Q_OBJECT
public:
    Tfrekapitulasiangsuran(Tfmodul& modul, Session& session, QWidget* parent = nullptr)
        : Tfrekapitulasi(Kind::Installment, modul, session, parent) {}
};

class Tfrekapitulasiperitem : public Tfrekapitulasi {
    Q_OBJECT
public:
    Tfrekapitulasiperitem(Tfmodul& modul, Session& session, QWidget* parent = nullptr)
        : Tfrekapitulasi(Kind::PerItem, modul, session, parent) {}
};

class Tfrekapitulasisukarela : public Tfrekapitulasi {
    Q_OBJECT
public:
    Tfrekapitulasisukarela(Tfmodul& modul, Session& session, QWidget* parent = nullptr)
        : Tfrekapitulasi(Kind::Voluntary, modul, session, parent) {}
};
