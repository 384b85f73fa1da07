#pragma once

#include "common/mastereditor.h"

// "Master Point Pelanggaran": the violation types with their points; "Hapus" only flags a type, which
// stays in the incidents that use it and in the type picker.
class Tfmpointpelanggaran : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfmpointpelanggaran(db::Database& database, QWidget* parent = nullptr);
};

// "Setting Max Point Pelanggaran": the one stored maximum of points, edited in place.
class Tfsmaxpointpelanggaran : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfsmaxpointpelanggaran(db::Database& database, QWidget* parent = nullptr);
};
