#pragma once

#include "common/mastereditor.h"

// The simple catalogue editors: one required name over one table each, configured in one table in
// catalogueeditors.cpp. (The academic years, the fifth of them, belong to the core.)

// "Master Kelas": class levels. Lists only ordinary levels; the graduates' levels are not shown here.
class Tfmkelas : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfmkelas(db::Database& database, QWidget* parent = nullptr);
};

// "Master Jurusan": majors.
class Tfmjurusan : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfmjurusan(db::Database& database, QWidget* parent = nullptr);
};

// "Master Ruang": rooms.
class Tfmruang : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfmruang(db::Database& database, QWidget* parent = nullptr);
};

// "Master Kamar": dormitory rooms (they have no deleted flag).
class Tfmkamar : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfmkamar(db::Database& database, QWidget* parent = nullptr);
};
