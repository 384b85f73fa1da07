/*
 * A dialog shared by broadcast windows: a heading, form rows, a grid and a button row that also
 * holds the BatchSender's progress label and stop button. Its helpers add a class lookup, an info
 * box and a chase choice to the rows. They also build SQL selecting current or chased members
 * while appending the bound values, and turn grid rows into outbox messages. Further helpers save
 * a row's sent mark and hand messages to the batch. onePerNumber keeps one message per normalised
 * number.
 */
#include "gateway/broadcast/broadcastwindow.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/lookupbox.h"
#include "database/queries.h"
#include "database/studentstate.h"
#include "gateway/broadcast/batchsender.h"
#include "gateway/inbox/autoreply.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace lorvani {

BroadcastWindow::BroadcastWindow(db::Database& database, OutboxSender* sender, const QString& objectName,
                                 const QString& caption, const QString& heading, QWidget* parent)
    : QDialog(parent), rows(new FormRows(this)), grid(new DataGrid(this)),
      showButton(new QPushButton(QStringLiteral("Tampilkan"), this)),
      sendButton(new QPushButton(QStringLiteral("Kirim SMS"), this)),
      closeButton(new QPushButton(QStringLiteral("Keluar"), this)), batch(new BatchSender(database, sender, this)),
      m_db(database) {
    setObjectName(objectName);
    setWindowTitle(caption);
    showButton->setObjectName(QStringLiteral("btntampilkan"));
    sendButton->setObjectName(QStringLiteral("btnkirim"));
    closeButton->setObjectName(QStringLiteral("btnkeluar"));
    auto* buttons = new QHBoxLayout;
    // A stretch of 1 lets the progress label take the row's spare width.
    buttons->addWidget(batch->progressLabel, 1);
    buttons->addWidget(batch->stopButton);
    buttons->addWidget(showButton);
    buttons->addWidget(sendButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new HeadingPanel(caption, heading, this));
    layout->addWidget(rows);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    connect(showButton, &QPushButton::clicked, this, [this] { reload(); });
    connect(sendButton, &QPushButton::clicked, this, [this] { send(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 540);
}

LookupBox* BroadcastWindow::addClassBox() {
    auto* box = rows->add(QStringLiteral("Kelas :"), new LookupBox(this));
    box->setObjectName(QStringLiteral("kelas"));
    // The class list is read once, when the box is added. The box is bound to m_classes whatever
    // the query's outcome.
    guarded(this,
            [this] { db::RunQuery(m_classes, m_db, QStringLiteral("select * from public.qrkelas order by kode")); });
    // The box uses the kode column as its key and shows skelas.
    box->bind(&m_classes, QStringLiteral("kode"), QStringLiteral("skelas"));
    return box;
}

QPlainTextEdit* BroadcastWindow::addInfoBox() {
    auto* box = rows->add(QStringLiteral("Info :"), new QPlainTextEdit(this));
    box->setObjectName(QStringLiteral("info"));
    box->setMaximumHeight(90);
    return box;
}

// Returns the trimmed text. An empty result means the user has been told and focus is back in the
// box, so the caller should stop.
QString BroadcastWindow::noticeText(QPlainTextEdit* box, const QString& emptyMessage) {
    const QString text = box->toPlainText().trimmed();
    if (text.isEmpty()) {
        Dialogs::instance().information(this, emptyMessage);
        box->setFocus();
    }
    return text;
}

namespace {

// The year, and the class chosen in the box when there is one, as a condition on `alias`'s columns.
QString yearAndClass(const QString& alias, qint64 year, LookupBox* classBox, db::Params& params) {
    // The text starts with " and " so it can be appended after an existing where clause; the year
    // is always bound as :y.
    QString sql = QStringLiteral(" and ") + alias + QStringLiteral(".kodethnpelajaran=:y");
    params.append({QStringLiteral("y"), year});
    // No box, a null key or key 0 means every class, and no class condition is added.
    const qint64 kodeskelas = classBox ? classBox->key().toLongLong() : 0;
    if (kodeskelas != 0) {
        sql += QStringLiteral(" and ") + alias + QStringLiteral(".kodeskelas=:c");
        params.append({QStringLiteral("c"), kodeskelas});
    }
    return sql;
}

} // namespace

// For example, column "p.kode", year 5 and class 3 give "select p.kode from public.tperiode p
// where p.kode<>0 and p.isaktif and not p.isalumni and p.kodethnpelajaran=:y and p.kodeskelas=:c"
// with y=5 and c=3. The names y and c are fixed, so if one statement uses two such conditions, the
// last value bound under a name holds.
QString BroadcastWindow::currentMembers(const QString& column, qint64 year, LookupBox* classBox, db::Params& params) {
    return QStringLiteral("select ") + column +
           QStringLiteral(" from public.tperiode p where p.kode<>0 and p.isaktif and not p.isalumni") +
           yearAndClass(QStringLiteral("p"), year, classBox, params);
}

QCheckBox* BroadcastWindow::addChaseChoice() {
    auto* box = rows->add(QString(), new QCheckBox(studentstate::chaseChoiceCaption(), this));
    box->setObjectName(QStringLiteral("cbkeluar"));
    return box;
}

// Reads the account-holder view, where chaseCondition then keeps either active students only or
// only leavers and graduates.
QString BroadcastWindow::chasedMembers(qint64 year, LookupBox* classBox, bool leavers, db::Params& params) {
    return QStringLiteral("select a.kodeperiode from public.qrsiswaakun a where a.kodeperiode<>0") +
           yearAndClass(QStringLiteral("a"), year, classBox, params) + studentstate::chaseCondition(leavers);
}

QList<outbox::Message> BroadcastWindow::listedMessages(const QString& numberField,
                                                       const std::function<QString(int row)>& text) const {
    QList<outbox::Message> messages;
    // Rows whose text is empty are skipped, and the number is trimmed. Repeated numbers are kept
    // here; onePerNumber removes them.
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString message = text(row);
        if (!message.isEmpty())
            messages.append({grid->value(row, numberField).toString().trimmed(), message});
    }
    return messages;
}

bool BroadcastWindow::saveMark(const QString& table, int row, bool value) {
    // The table name goes into the SQL text itself, so it must be one of the program's own fixed
    // names.
    const QVariant key = grid->value(row, QStringLiteral("kode"));
    return guarded(this, [&] {
        db::RunCommand(m_db, QStringLiteral("update public.") + table + QStringLiteral(" set iskirim=:v where kode=:k"),
                       {{QStringLiteral("v"), value}, {QStringLiteral("k"), key}});
    });
}

void BroadcastWindow::queue(const QList<outbox::Message>& messages, const QString& noneMessage) {
    // An empty list only shows the message. Otherwise BatchSender asks for confirmation before
    // anything is queued.
    if (messages.isEmpty()) {
        Dialogs::instance().information(this, noneMessage);
        return;
    }
    batch->send(messages);
}

QList<outbox::Message> onePerNumber(const QList<outbox::Message>& messages) {
    QList<outbox::Message> out;
    QSet<QString> seen;
    for (const outbox::Message& m : messages) {
        // The normalised number is used only for comparison, and each message keeps its own
        // number. Of two numbers that normalise alike, the first message is kept; numbers that
        // normalise to empty are never merged.
        const QString number = autoreply::normaliseNumber(m.number);
        if (!number.isEmpty()) {
            if (seen.contains(number))
                continue;
            seen.insert(number);
        }
        out.append(m);
    }
    return out;
}

} // namespace lorvani
