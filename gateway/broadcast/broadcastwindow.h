#pragma once

#include "database/queries.h"
#include "gateway/outbox/outbox.h"

#include <QDialog>
#include <QSqlQueryModel>
#include <functional>

class DataGrid;
class FormRows;
class LookupBox;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace lorvani {

class BatchSender;

// The frame every broadcast window shares: heading, the window's boxes, the recipients' grid and the row
// "progress, Hentikan, Tampilkan, Kirim SMS, Keluar". A window lists in reload() and queues in send().
class BroadcastWindow : public QDialog {
    Q_OBJECT
public:
    BroadcastWindow(db::Database& database, OutboxSender* sender, const QString& objectName, const QString& caption,
                    const QString& heading, QWidget* parent);

    FormRows* rows;
    DataGrid* grid;
    QPushButton* showButton;
    QPushButton* sendButton;
    QPushButton* closeButton;
    BatchSender* batch;

    virtual void reload() = 0;
    virtual void send() = 0;

protected:
    // "Kelas :" over the class settings, the empty placeholder first (no class).
    LookupBox* addClassBox();
    // "Info :", the notice's text.
    QPlainTextEdit* addInfoBox();
    // The trimmed text of the box; when it is empty the user is told and the box gets the focus.
    QString noticeText(QPlainTextEdit* box, const QString& emptyMessage);
    // A sub-select of the enrolments that are current members of the year (in the class chosen in the
    // box, when there is one and a class is chosen), giving `column` of tperiode p; its values are added
    // to params.
    static QString currentMembers(const QString& column, qint64 year, LookupBox* classBox, db::Params& params);
    // The tick of a list that chases money: unticked it lists current members, ticked only the students
    // who left or graduated and still owe.
    QCheckBox* addChaseChoice();
    // A sub-select of the year's enrolments (in the class chosen in the box, when one is) such a list
    // chases: current members, or with `leavers` only those who left or graduated; its values are added
    // to params.
    static QString chasedMembers(qint64 year, LookupBox* classBox, bool leavers, db::Params& params);
    // One message per listed row to the number in `numberField`; a row whose text is empty gets none.
    QList<outbox::Message> listedMessages(const QString& numberField,
                                          const std::function<QString(int row)>& text) const;
    // Stores the "send to" mark (iskirim) the user ticked in a listed row; `table` is tsiswa or tguru.
    bool saveMark(const QString& table, int row, bool value);
    // Asks for and queues the batch; with nothing to queue the user is told why instead.
    void queue(const QList<outbox::Message>& messages, const QString& noneMessage);

    db::Database& m_db;
    QSqlQueryModel m_classes;
};

// One message per phone number: later rows whose number is the same (written in another form or not)
// are dropped. Rows without a usable number are kept, so the outbox shows each of them as failed.
QList<outbox::Message> onePerNumber(const QList<outbox::Message>& messages);

} // namespace lorvani
