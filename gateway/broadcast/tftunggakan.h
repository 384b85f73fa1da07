#pragma once

#include "gateway/broadcast/broadcastwindow.h"
#include "gateway/broadcast/remindertext.h"

#include <QSqlQueryModel>

class LookupBox;
class QCheckBox;

namespace lorvani {

// The arrears reminders to guardians: the current members of the login year who still owe a monthly fee
// for a month, an installment fee, an item of a per-item fee, or have paid nothing yet for a voluntary
// item; for the fees that are owed, ticked, only those who left or graduated and still owe instead.
// "Tampilkan" lists them, "Kirim SMS" lists them afresh and queues one reminder per listed student.
class ReminderWindow : public BroadcastWindow {
    Q_OBJECT
public:
    using Kind = reminder::Kind;

    ReminderWindow(Kind kind, db::Database& database, OutboxSender* sender, qint64 year, QWidget* parent = nullptr);

    LookupBox* typeBox;
    LookupBox* monthBox = nullptr;   // monthly only
    LookupBox* itemBox = nullptr;    // per item and voluntary
    LookupBox* classBox = nullptr;   // all but voluntary
    QCheckBox* leaversBox = nullptr; // all but voluntary (never owed, so never chased)
    QSqlQueryModel types, months, items;
    QSqlQueryModel arrears; // the listed students

    // "Tampilkan": false, with a message and the focus in the box, while a choice is missing.
    bool showList();
    void reload() override { showList(); }
    void send() override;
    Kind kind() const { return m_kind; }

private:
    void loadChoices();
    void typeChosen();
    QWidget* missingChoice(QString& message) const;

    Kind m_kind;
    qint64 m_year;
    QString m_yearName;
};

class Tftunggakanbulanan : public ReminderWindow {
    Q_OBJECT
public:
    Tftunggakanbulanan(db::Database& database, OutboxSender* sender, qint64 year, QWidget* parent = nullptr)
        : ReminderWindow(Kind::Monthly, database, sender, year, parent) {}
};

class Tftunggakanangsuran : public ReminderWindow {
    Q_OBJECT
public:
    Tftunggakanangsuran(db::Database& database, OutboxSender* sender, qint64 year, QWidget* parent = nullptr)
        : ReminderWindow(Kind::Installment, database, sender, year, parent) {}
};

class Tftunggakanperitem : public ReminderWindow {
    Q_OBJECT
public:
    Tftunggakanperitem(db::Database& database, OutboxSender* sender, qint64 year, QWidget* parent = nullptr)
        : ReminderWindow(Kind::PerItem, database, sender, year, parent) {}
};

class Tftunggakansukarela : public ReminderWindow {
    Q_OBJECT
public:
    Tftunggakansukarela(db::Database& database, OutboxSender* sender, qint64 year, QWidget* parent = nullptr)
        : ReminderWindow(Kind::Voluntary, database, sender, year, parent) {}
};

} // namespace lorvani
