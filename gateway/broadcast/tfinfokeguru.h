#pragma once

#include "gateway/broadcast/broadcastwindow.h"

namespace lorvani {

// "Info Ke Guru": a notice to the active staff ticked "Kirim".
class Tfinfokeguru : public BroadcastWindow {
    Q_OBJECT
public:
    Tfinfokeguru(db::Database& database, OutboxSender* sender, QWidget* parent = nullptr);

    QPlainTextEdit* infoBox;
    QSqlQueryModel staff;

    void reload() override;
    void send() override;
};

} // namespace lorvani
