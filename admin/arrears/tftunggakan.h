#pragma once

#include "admin/arrears/feelistwindow.h"
#include "admin/core/monthlyarrears.h"
#include "common/classfilter.h"

#include <QSqlQueryModel>
#include <optional>

class LookupBox;
class QCheckBox;
namespace report {
class ReportButton;
}

// The four arrears lists: the students of the login year who still owe a monthly fee for a month, an
// installment fee, an item of a per-item fee, or who have paid nothing yet for a voluntary item.
// "Tampilkan" lists the whole year, "Filter" one class; "Print" prints the list.
class Tftunggakan : public FeeListWindow {
    Q_OBJECT
public:
    enum class Kind { Monthly, Installment, PerItem, Voluntary };

    Tftunggakan(Kind kind, Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    LookupBox* typeBox;
    LookupBox* monthBox = nullptr; // monthly only
    LookupBox* itemBox = nullptr;  // per item and voluntary
    // Lists those who left or graduated and still owe, instead of current members (not voluntary).
    QCheckBox* leaversBox = nullptr;
    QSqlQueryModel items; // the item list of the chosen fee type
    QPushButton* showButton;
    QPushButton* filterButton;
    QPushButton* printButton;
    report::ReportButton* print;

    // "Tampilkan": the whole year; does nothing but focus the empty box while a choice is missing.
    void showList();
    // "Filter": the class filter, then the list of the chosen class.
    void filterByClass();
    // The list of one class (its `skelas`), or of the whole year for an empty name.
    void showClass(const QString& skelas);
    Kind kind() const { return m_kind; }

protected:
    void FormShow() override;

private:
    void typeChosen();
    // The box still to be chosen, or nullptr when every choice is made.
    QWidget* missingChoice() const;
    QString subtitle() const;

    Kind m_kind;
};

class Tftunggakanbulanan : public Tftunggakan, public MonthlyArrearsOpener {
    Q_OBJECT
public:
    Tftunggakanbulanan(Tfmodul& modul, Session& session, QWidget* parent = nullptr)
        : Tftunggakan(Kind::Monthly, modul, session, parent) {}

    void openAt(qint64 feeType, qint64 month, const QString& skelas) override;

protected:
    void FormShow() override;

private:
    struct Preset {
        qint64 feeType;
        qint64 month;
        QString skelas;
    };
    std::optional<Preset> m_preset;
};

class Tftunggakanangsuran : public Tftunggakan {
    Q_OBJECT
public:
    Tftunggakanangsuran(Tfmodul& modul, Session& session, QWidget* parent = nullptr)
        : Tftunggakan(Kind::Installment, modul, session, parent) {}
};

class Tftunggakanperitem : public Tftunggakan {
    Q_OBJECT
public:
    Tftunggakanperitem(Tfmodul& modul, Session& session, QWidget* parent = nullptr)
        : Tftunggakan(Kind::PerItem, modul, session, parent) {}
};

class Tftunggakansukarela : public Tftunggakan {
    Q_OBJECT
public:
    Tftunggakansukarela(Tfmodul& modul, Session& session, QWidget* parent = nullptr)
        : Tftunggakan(Kind::Voluntary, modul, session, parent) {}
};
