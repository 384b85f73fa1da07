#pragma once

#include "common/searchlist.h"

// "Daftar Siswa Alumni": the graduates of every year.
class Tfdaftarsiswaalumni : public SearchList {
    Q_OBJECT
public:
    explicit Tfdaftarsiswaalumni(db::Database& database, QWidget* parent = nullptr);
    QPushButton* closeButton;
};
