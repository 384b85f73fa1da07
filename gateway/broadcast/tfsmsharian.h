#pragma once

#include "gateway/broadcast/broadcastwindow.h"

#include <QDate>

class QRadioButton;

namespace lorvani {

// The parents' message about one attendance row of the day; empty when the row says nothing clear
// (not present and not exactly one of sick, permitted, absent).
QString attendanceText(const QString& name, const QDate& day, int m, int s, int i, int a);

// "SMS Absensi Harian": today's attendance of one class to the parents, those present or those not.
class Tfsmsharian : public BroadcastWindow {
    Q_OBJECT
public:
    Tfsmsharian(db::Database& database, OutboxSender* sender, QWidget* parent = nullptr);

    LookupBox* classBox;
    QRadioButton* presentChoice;
    QRadioButton* absentChoice;
    QSqlQueryModel attendance;

    void reload() override;
    void send() override;

private:
    QDate m_day; // the day last listed
};

} // namespace lorvani
