#pragma once

#include "common/mastereditor.h"

// "Master Uraian Pembayaran": the fee items with their account numbers.
class Tfmuraianpembayaran : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfmuraianpembayaran(db::Database& database, QWidget* parent = nullptr);

protected:
    void deleteRecord(qint64 key) override;
};
