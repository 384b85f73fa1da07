#include "gateway/inbox/inbox.h"
#include "database/keys.h"
#include "database/queries.h"
#include "gateway/inbox/autoreply.h"
#include "gateway/outbox/outbox.h"

#include <QDate>
#include <QSqlRecord>

namespace inbox {

Received receive(db::Database& database, const QString& number, const QString& text) {
    Received out;
    db::Transaction transaction(database);
    out.inboxKey = db::insertRow(database, QStringLiteral("tsmsmasuk"),
                                 {{QStringLiteral("nohp"), number},
                                  {QStringLiteral("isipesan"), text},
                                  {QStringLiteral("tgl"), QDate::currentDate()}});
    const QString key = autoreply::keyword(text);
    // A keyword is one word, a blank and the student's noinduk: the student is found by the index on
    // noinduk, the whole keyword still decides.
    const QString noinduk = key.section(QLatin1Char(' '), 1, -1);
    bool keywordFound = false;
    if (!key.isEmpty()) {
        // The monthly, installment and per-item keywords' payments (kodekunci 1, 2, 3) in one read, all
        // rows at once: nothing else can slip into this reply. The first kind with a reply answers.
        QList<autoreply::PaymentRow> byKind[3];
        for (const QSqlRecord& r :
             db::queryRows(database,
                           QStringLiteral("select kodekunci, nama, ket1, nohpwali from public.smslaporanpembayaran "
                                          "where upper(noinduk)=:noinduk and upper(kuncisms)=:key "
                                          "order by kodekunci, tgl, ke, kodedtransaksi"),
                           {{QStringLiteral("noinduk"), noinduk}, {QStringLiteral("key"), key}})) {
            const int kind = r.value(0).toInt();
            if (kind >= 1 && kind <= 3)
                byKind[kind - 1].append({r.value(1).toString(), r.value(2).toString(), r.value(3).toString()});
        }
        for (const auto& rows : byKind) {
            keywordFound = keywordFound || !rows.isEmpty();
            out.reply = autoreply::reply(number, rows);
            if (!out.reply.isEmpty())
                break;
        }
    }
    if (!out.reply.isEmpty()) {
        out.outboxKey = outbox::queue(database, outbox::kAutoReply, number, out.reply, out.inboxKey);
    } else if (keywordFound) {
        // Answering would cost credit and tell a stranger about the payments; staff can call the parent.
        out.notGuardian = true;
        db::RunCommand(database, QStringLiteral("update public.tsmsmasuk set keterangan=:k where kode=:kode"),
                       {{QStringLiteral("k"), kNotGuardian}, {QStringLiteral("kode"), out.inboxKey}});
    }
    transaction.commit();
    return out;
}

} // namespace inbox
