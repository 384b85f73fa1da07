#pragma once

#include "common/mastereditor.h"

// "Master Thn Pelajaran": the academic years.
class Tfmthnpelajaran : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfmthnpelajaran(db::Database& database, QWidget* parent = nullptr);

    static editor::Catalogue catalogue();
};
