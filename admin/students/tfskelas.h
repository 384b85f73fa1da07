#pragma once

#include "common/mastereditor.h"

class Tfmodul;

// "Setting Kelas": the concrete classes students are enrolled in, each a class level with a major and a
// room chosen from the data module's look-ups. The list shows the classes by their display text.
class Tfskelas : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfskelas(Tfmodul& modul, QWidget* parent = nullptr);
};
