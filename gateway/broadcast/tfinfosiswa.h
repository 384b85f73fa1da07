#pragma once

#include "gateway/broadcast/broadcastwindow.h"

class QCheckBox;

namespace lorvani {

// "SMS Info Siswa": a notice to the students' own numbers, those ticked "SMS" among the current members of
// the login year (of one class, or all of them).
class Tfinfosiswa : public BroadcastWindow {
    Q_OBJECT
public:
    Tfinfosiswa(db::Database& database, OutboxSender* sender, qint64 year, QWidget* parent = nullptr);

    LookupBox* classBox;
    QPlainTextEdit* infoBox;
    QCheckBox* allBox;
    QSqlQueryModel students;

    void reload() override;
    void send() override;
    // "Semua": ticks or clears "SMS" of every student in the register, then lists again.
    void markAll(bool value);

private:
    qint64 m_year;
};

} // namespace lorvani
