#pragma once

#include "common/mastereditor.h"

// The library's master lists, each a configured master-data editor. A master row that books still name
// may be deleted: the books keep its key and show the shelf, source or classification empty.

// "Klasifikasi Buku": classification code and name.
class Tfklasifikasibuku : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfklasifikasibuku(db::Database& database, QWidget* parent = nullptr);
};

// "Master Rak Buku": shelves.
class Tfrakbuku : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfrakbuku(db::Database& database, QWidget* parent = nullptr);
};

// "Master Sumber Buku": where books came from.
class Tfsumberbuku : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfsumberbuku(db::Database& database, QWidget* parent = nullptr);
};
