#pragma once

#include "gateway/broadcast/broadcastwindow.h"

namespace lorvani {

// "SMS Info Wali Murid": a notice to the guardians of the login year's current members (of one class, or
// all of them), one message per guardian number however many children they have here.
class Tfinfowalimurid : public BroadcastWindow {
    Q_OBJECT
public:
    Tfinfowalimurid(db::Database& database, OutboxSender* sender, qint64 year, QWidget* parent = nullptr);

    LookupBox* classBox;
    QPlainTextEdit* infoBox;
    QSqlQueryModel guardians;

    void reload() override;
    void send() override;

private:
    qint64 m_year;
};

} // namespace lorvani
