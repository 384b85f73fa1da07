#pragma once

#include "common/mastereditor.h"

// "Setting Port Server SMS": where the SMS gateway's relay server listens (tsethardware, kode 1). The main
// window reads it each time its "SMS" box is ticked.
class Tfsetserversms : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfsetserversms(db::Database& database, QWidget* parent = nullptr);
};
