#pragma once

#include "common/mastereditor.h"

#include <QSqlQueryModel>

class Tfmodul;

// "Master Pelajaran": the subjects with their category. A subject still set for a class or holding
// grades is not deleted, so no report card loses its lines.
class Tfmpelajaran : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfmpelajaran(Tfmodul& modul, QWidget* parent = nullptr);

protected:
    void deleteRecord(qint64 key) override;
};

// "Setting Pelajaran": which subjects a class level and major takes, taught by which teacher, at which
// position on the report card. One setting per level, major and subject.
class Tfspelajaran : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfspelajaran(Tfmodul& modul, QWidget* parent = nullptr);

    // The active teachers, "no teacher" first.
    QSqlQueryModel* teachers;

protected:
    bool checkBeforeSave() override;

private:
    // The editor binds its boxes while it is built: the teacher list must exist before it.
    Tfspelajaran(Tfmodul& modul, QSqlQueryModel* teacherList, QWidget* parent);
};

// The single-row settings KKM and weights: row 1 is edited; "Tambah" only makes row 1 when it is
// missing, and there is no "Hapus", since every grade needs the row.
class SingleRowSetting : public MasterEditor {
    Q_OBJECT
public:
    SingleRowSetting(db::Database& database, editor::Config config, QWidget* parent = nullptr);

protected:
    qint64 insertRecord(const QVariantMap& values) override;
    void stateChanged(State state) override;
};

// "Setting KKM": the minimum passing score, 0 to 100.
class Tfskkm : public SingleRowSetting {
    Q_OBJECT
public:
    explicit Tfskkm(Tfmodul& modul, QWidget* parent = nullptr);
};

// "Setting Bobot": the weights of the competency result and of the exam average.
class Tfsbobot : public SingleRowSetting {
    Q_OBJECT
public:
    explicit Tfsbobot(Tfmodul& modul, QWidget* parent = nullptr);

protected:
    bool validateInputs() override;
};
