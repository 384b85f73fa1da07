/*
 * Keeps the outbox table public.tsmskeluar. Free functions queue rows and change their status, and
 * each update reports how many rows it touched through a `with ... returning 1` count.
 * OutboxSender::sendNext claims one due row in a single update, asks the modem given by the
 * ModemSource, then writes the outcome and emits `event` and `attempted`. work repeats sendNext
 * until nothing is due. stop, stopBatch, resend, holdOld and sendNext all rely on the same status
 * strings and on the claim column mulaikirim.
 */
#include "gateway/outbox/outbox.h"
#include "database/dberror.h"
#include "database/queries.h"
#include "gateway/modem/modem.h"

#include <QSqlRecord>

namespace outbox {

namespace {
// Waiting (or held) and not in the hands of a gateway that is sending it.
const QString kStoppable = QStringLiteral("status in ('MENUNGGU','DITAHAN') and (mulaikirim is null or "
                                          "mulaikirim < clock_timestamp() - make_interval(secs => %1))")
                               .arg(kStaleClaimSeconds);
} // namespace

// One digit anywhere is enough: "abc1" is usable, while "" and "+-" are not.
bool usableNumber(const QString& number) {
    for (const QChar c : number)
        if (c.isDigit())
            return true;
    return false;
}

qint64 queue(db::Database& database, const QString& source, const QString& number, const QString& text,
             const QVariant& inboxKey) {
    // A missing inbox key is bound as a null of integer type, so kodesmsmasuk is stored as SQL
    // null. The number is trimmed; the text is stored as given.
    return db::queryValue(
               database,
               QStringLiteral("insert into public.tsmskeluar (nohp, isipesan, sumber, kodesmsmasuk) "
                              "values (:nohp, :isi, :sumber, :masuk) returning kode"),
               {{QStringLiteral("nohp"), number.trimmed()},
                {QStringLiteral("isi"), text},
                {QStringLiteral("sumber"), source},
                {QStringLiteral("masuk"), inboxKey.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : inboxKey}})
        .toLongLong();
}

qint64 queueBatch(db::Database& database, const QString& source, const QList<Message>& messages) {
    // The batch number and every chunk are inserted under one transaction, which is committed only
    // after the last chunk. An empty list still uses up and returns a new batch number.
    db::Transaction transaction(database);
    const qint64 batch =
        db::queryValue(database, QStringLiteral("select nextval('public.tsmskeluar_batch_seq')")).toLongLong();
    // A few hundred rows per statement: keys follow the list's order.
    constexpr int chunk = 500;
    // Each statement holds at most 500 rows. For example, 1200 messages become statements of 500,
    // 500 and 200 rows, and the placeholders n0/t0 onward restart in each chunk.
    for (qsizetype from = 0; from < messages.size(); from += chunk) {
        QStringList rows;
        // sumber and batch are bound once per statement and shared by all its rows.
        db::Params params{{QStringLiteral("sumber"), source}, {QStringLiteral("batch"), batch}};
        for (qsizetype i = from; i < std::min(messages.size(), from + chunk); ++i) {
            const QString n = QString::number(i - from);
            rows << QStringLiteral("(:n%1, :t%1, :sumber, :batch)").arg(n);
            params.append({QStringLiteral("n") + n, messages[i].number.trimmed()});
            params.append({QStringLiteral("t") + n, messages[i].text});
        }
        db::RunCommand(database,
                       QStringLiteral("insert into public.tsmskeluar (nohp, isipesan, sumber, kodebatch) values ") +
                           rows.join(QLatin1Char(',')),
                       params);
    }
    transaction.commit();
    return batch;
}

// Only rows matching kStoppable change: waiting or held rows that are unclaimed, or whose claim is
// older than kStaleClaimSeconds (600 s). A row being sent right now keeps its status.
int stopBatch(db::Database& database, qint64 batch) {
    return db::queryValue(database,
                          QStringLiteral("with s as (update public.tsmskeluar set status='DIHENTIKAN' "
                                         "where kodebatch=:b and %1 returning 1) select count(*) from s")
                              .arg(kStoppable),
                          {{QStringLiteral("b"), batch}})
        .toInt();
}

bool stop(db::Database& database, qint64 key) {
    return db::queryValue(database,
                          QStringLiteral("with s as (update public.tsmskeluar set status='DIHENTIKAN' "
                                         "where kode=:k and %1 returning 1) select count(*) from s")
                              .arg(kStoppable),
                          {{QStringLiteral("k"), key}})
               .toInt() > 0;
}

// The attempt count, error, schedule and claim are all reset, so the row is due at once. A sent or
// still-waiting row matches no status and yields false.
bool resend(db::Database& database, qint64 key) {
    return db::queryValue(database,
                          QStringLiteral("with s as (update public.tsmskeluar set status='MENUNGGU', percobaan=0, "
                                         "galat=null, jadwal=localtimestamp, mulaikirim=null "
                                         "where kode=:k and status in ('GAGAL','DIHENTIKAN','GAGAL sebagian',"
                                         "'DITAHAN') returning 1) select count(*) from s"),
                          {{QStringLiteral("k"), key}})
               .toInt() > 0;
}

// Only waiting rows that no gateway has claimed are held. The error text records when each row was
// queued.
int holdOld(db::Database& database, int hours) {
    return db::queryValue(database,
                          QStringLiteral("with h as (update public.tsmskeluar set status='DITAHAN', "
                                         "galat='Menunggu sejak ' || to_char(waktu, 'DD/MM/YYYY HH24:MI') || "
                                         "'; dikirim setelah dilepas' where status='MENUNGGU' and mulaikirim is null "
                                         "and waktu < localtimestamp - make_interval(hours => :h) returning 1) "
                                         "select count(*) from h"),
                          {{QStringLiteral("h"), hours}})
        .toInt();
}

// "GAGAL sebagian" is counted as failed. Every status not matched by name, such as DIHENTIKAN or
// DITAHAN, is counted as stopped.
BatchCounts batchCounts(db::Database& database, qint64 batch) {
    BatchCounts counts;
    for (const QSqlRecord& r : db::queryRows(database,
                                             QStringLiteral("select status, count(*) as n from public.tsmskeluar "
                                                            "where kodebatch=:b group by status"),
                                             {{QStringLiteral("b"), batch}})) {
        const QString status = r.value(0).toString();
        const int n = r.value(1).toInt();
        (status == kSent      ? counts.sent
         : status == kFailed  ? counts.failed
         : status == kWaiting ? counts.waiting
         : status == kPartial ? counts.failed
                              : counts.stopped) += n;
    }
    return counts;
}

} // namespace outbox

// The modem source is called on every send and may return null.
OutboxSender::OutboxSender(db::Database& database, ModemSource modem, QObject* parent)
    : QObject(parent), m_db(database), m_modem(std::move(modem)) {}

// Passing only = 0 takes the oldest due row by kode. Any other key takes that row alone, and it
// must still be waiting and due.
bool OutboxSender::sendNext(qint64 only) {
    QSqlRecord row;
    // A row is due when jadwal has passed and it is unclaimed or its claim is stale. The claim
    // increments percobaan, so the count already includes this attempt.
    try {
        // The claim and its check are one statement: a row locked or claimed by another gateway is skipped.
        row = db::queryRows(
                  m_db,
                  QStringLiteral("update public.tsmskeluar set mulaikirim=clock_timestamp(), percobaan=percobaan+1 "
                                 "where kode=(select kode from public.tsmskeluar where status='MENUNGGU' "
                                 "and jadwal<=clock_timestamp() and (mulaikirim is null or "
                                 "mulaikirim < clock_timestamp() - make_interval(secs => :stale)) "
                                 "and (:only = 0 or kode = :only) order by kode limit 1 for update skip locked) "
                                 "returning kode, nohp, isipesan"),
                  {{QStringLiteral("stale"), outbox::kStaleClaimSeconds}, {QStringLiteral("only"), only}})
                  .value(0);
    } catch (const db::Error& e) {
        // A lost connection is said once by the one who reconnects.
        if (e.kind() != db::ErrorKind::ConnectionLost)
            Q_EMIT event(QStringLiteral("SMS keluar tidak dapat dibaca: ") + e.message());
        // Returning false here also ends the loop in work().
        return false;
    }
    if (row.isEmpty())
        return false;
    const qint64 key = row.value(0).toLongLong();
    const QString number = row.value(1).toString().trimmed();
    const QString text = row.value(2).toString();

    bool sent = false;
    bool partly = false;
    QString error;
    // An unusable number never reaches the modem. The final update gives back the attempt it
    // counted and fails the row at once. A missing modem, by contrast, counts as a tried attempt.
    bool tried = true;
    if (!outbox::usableNumber(number)) {
        error = QStringLiteral("Nomor HP kosong");
        tried = false;
    } else if (Modem* modem = m_modem()) {
        // A return of 1 or more means the modem took the message.
        sent = modem->SendSMS(number, text) >= 1;
        if (!sent)
            error = modem->lastError().isEmpty() ? QStringLiteral("Modem menolak pesan") : modem->lastError();
        // Sending it whole again would repeat the parts the parent already has.
        partly = !sent && (modem->lastPartsSent() > 0 || modem->lastOutcomeUnknown());
        // When the outcome is unknown, the modem's own error is kept. Otherwise part counts are
        // prefixed, for example "Bagian 2 dari 3".
        if (partly && !modem->lastOutcomeUnknown())
            error = QStringLiteral("Bagian %1 dari %2 terkirim, bagian berikutnya gagal: %3")
                        .arg(modem->lastPartsSent())
                        .arg(modem->lastParts())
                        .arg(error);
    } else {
        error = QStringLiteral("Modem Not Connect");
    }

    // For a failure, SET sees the old row, and percobaan already includes this claim. With retries
    // = 3, claims 1 and 2 stay MENUNGGU and are rescheduled retrySeconds ahead; claim 3 turns the
    // row GAGAL. A row stopped while the modem worked keeps its status.
    try {
        if (sent)
            // It went out: recorded even when the row was stopped while the modem worked.
            db::RunCommand(
                m_db,
                QStringLiteral("update public.tsmskeluar set status='TERKIRIM', waktukirim=localtimestamp(0), "
                               "galat=null, mulaikirim=null where kode=:k"),
                {{QStringLiteral("k"), key}});
        else if (partly)
            db::RunCommand(m_db,
                           QStringLiteral("update public.tsmskeluar set status='GAGAL sebagian', galat=:g, "
                                          "mulaikirim=null where kode=:k"),
                           {{QStringLiteral("g"), error}, {QStringLiteral("k"), key}});
        else
            db::RunCommand(m_db,
                           QStringLiteral("update public.tsmskeluar set galat=:g, mulaikirim=null, "
                                          "percobaan=percobaan - case when :tried then 0 else 1 end, "
                                          "status=case when status<>'MENUNGGU' then status "
                                          "when not :tried or percobaan>=:max then 'GAGAL' else status end, "
                                          "jadwal=clock_timestamp() + make_interval(secs => :delay) where kode=:k"),
                           {{QStringLiteral("g"), error},
                            {QStringLiteral("tried"), tried},
                            {QStringLiteral("max"), retries},
                            {QStringLiteral("delay"), retrySeconds},
                            {QStringLiteral("k"), key}});
    } catch (const db::Error& e) {
        // If the outcome cannot be written, mulaikirim stays set. The row is then not claimed
        // again until its claim is older than kStaleClaimSeconds.
        Q_EMIT event(QStringLiteral("Hasil SMS ke %1 tidak dapat dicatat: %2").arg(number, e.message()));
    }
    Q_EMIT event(sent ? QStringLiteral("SMS ke %1 terkirim ke modem").arg(number)
                      : QStringLiteral("SMS ke %1 gagal: %2").arg(number, error));
    Q_EMIT attempted(key, number, text, sent, error);
    // True even for a failed row, so work() goes on. A rescheduled row is not due again, so the
    // loop does not pick it up again at once.
    return true;
}

// m_working blocks nested calls made while the modem processes events. The count covers every
// claimed row, sent or not.
int OutboxSender::work() {
    if (m_working)
        return 0;
    m_working = true;
    int n = 0;
    while (sendNext())
        ++n;
    m_working = false;
    return n;
}
