#pragma once

#include "common/import/importwindow.h"
#include "common/searchlist.h"

class Tfmodul;
struct Session;
namespace report {
class ReportButton;
}

// "Daftar Guru": the active teachers and their printed list "DAFTAR GURU".
class Tfdaftarguru : public SearchList {
    Q_OBJECT
public:
    explicit Tfdaftarguru(db::Database& database, QWidget* parent = nullptr);
    QPushButton* printButton;
    QPushButton* closeButton;
    report::ReportButton* print;
};

// "Import Data Guru": teachers from a sheet; staged rows stay until imported, also across openings.
class Tfimportdataguru : public importing::ImportWindow {
    Q_OBJECT
public:
    Tfimportdataguru(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};
