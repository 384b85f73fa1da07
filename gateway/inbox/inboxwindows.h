#pragma once

#include "common/mastereditor.h"

namespace lorvani {

// "Kunci SMS": the three keywords the auto-reply answers (monthly, installment, per item). Only the
// stored rows are edited; a keyword is one word, kept upper-cased and used once.
class Tfkuncisms : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfkuncisms(db::Database& database, QWidget* parent = nullptr);

protected:
    bool validateInputs() override;
    bool checkBeforeSave() override;
    QVariantMap rowValues() const override;
};

} // namespace lorvani
