// The SMS gateway at school scale, on the benchmark school made by bench/generate_school.sh: medians (and
// the 90th percentile and worst) of
//   - a received message handled as the gateway handles it (stored, the keyword looked up in the monthly,
//     installment and per-item payment views for the sender's child, the reply queued, one transaction):
//     a monthly keyword (answered from the first view), a per-item keyword (all three views read) and a
//     text that is no keyword (stored only);
//   - a broadcast of 3,000 messages queued in the outbox (one batch, one transaction);
// then, once, the 3,000 sent through the outbox to a simulated modem, and the plans the server used for
// the look-ups (auto_explain, analyzed).
//   build/bin/bench_sms [dbname] [rounds]        (default kalvoro_bench, 200)
// Connection as for the generator: PGHOST, PGPORT, PGUSER, PGPASSWORD, else the demo server.
// Everything it stores in the inbox and the outbox is removed again at the end.
#include "bench/benchtools.h"
#include "gateway/inbox/inbox.h"
#include "gateway/modem/simulatedmodem.h"
#include "gateway/outbox/outbox.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QSqlRecord>

using bench::timed;
using bench::Times;

namespace {

struct Guardian {
    QString noinduk;
    QString number;
};

} // namespace

int main(int argc, char* argv[]) {
    bench::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    const auto [dbname, rounds] = bench::arguments(argc, argv, 200);
    bench::CountingDialogs dialogs;
    Dialogs::install(&dialogs);

    db::Database database;
    if (!bench::connect(database, dbname))
        return 2;

    // Students of the current year who paid something of each kind, with their guardians' numbers.
    const auto payers = [&](const char* view) {
        std::vector<Guardian> out;
        for (const QSqlRecord& r :
             db::queryRows(database, QStringLiteral("select distinct noinduk, nohpwali from public.%1 "
                                                    "where coalesce(nohpwali, '')<>'' order by noinduk")
                                         .arg(QLatin1String(view))))
            out.push_back({r.value(0).toString(), r.value(1).toString()});
        return out;
    };
    const std::vector<Guardian> monthly = payers("smslaporanbulanan");
    const std::vector<Guardian> perItem = payers("smslaporanperitem");
    if (monthly.empty() || perItem.empty()) {
        std::fprintf(stderr, "No benchmark school in %s (run bench/generate_school.sh)\n", qPrintable(dbname));
        return 2;
    }
    const qint64 lastInbox =
        db::queryValue(database, QStringLiteral("select coalesce(max(kode), 0) from public.tsmsmasuk")).toLongLong();
    const qint64 lastOutbox =
        db::queryValue(database, QStringLiteral("select coalesce(max(kode), 0) from public.tsmskeluar")).toLongLong();
    std::printf("database %s: %lld journal lines, %zu students with monthly and %zu with per-item payments this "
                "year\n\n",
                qPrintable(dbname),
                db::queryValue(database, QStringLiteral("select count(*) from tdtransaksi")).toLongLong(),
                monthly.size(), perItem.size());

    QRandomGenerator random(2026);
    const auto pick = [&](const std::vector<Guardian>& from) { return from[random.bounded(int(from.size()))]; };
    int unanswered = 0;
    const auto receive = [&](const QString& number, const QString& text, bool answered) {
        if (inbox::receive(database, number, text).reply.isEmpty() == answered)
            ++unanswered;
    };

    Times roundTrips{"one round trip to the server (select 1)", {}};
    Times monthlyKey{"received: monthly keyword (answered)", {}};
    Times itemKey{"received: per-item keyword (three views)", {}};
    Times noKey{"received: no keyword (three views, stored only)", {}};
    Times queued{"broadcast: 3,000 messages queued", {}};

    for (int i = 0; i < rounds; ++i)
        roundTrips.ms.push_back(timed([&] { db::queryValue(database, QStringLiteral("select 1")); }));
    for (int i = 0; i < rounds; ++i) {
        const Guardian m = pick(monthly);
        monthlyKey.ms.push_back(timed([&] { receive(m.number, QStringLiteral("SPP ") + m.noinduk, true); }));
        const Guardian p = pick(perItem);
        itemKey.ms.push_back(timed([&] { receive(p.number, QStringLiteral("item ") + p.noinduk, true); }));
        noKey.ms.push_back(timed([&] { receive(m.number, QStringLiteral("Assalamualaikum, kapan libur?"), false); }));
    }

    // A notice to every guardian number, as a broadcast window queues it.
    QList<outbox::Message> notice;
    for (const QSqlRecord& r : db::queryRows(database, QStringLiteral("select nohpwali from public.tsiswa "
                                                                      "where kode<>0 order by kode limit 3000")))
        notice.append({r.value(0).toString(),
                       QStringLiteral("Diberitahukan kepada wali santri, libur semester dimulai 19 Desember 2026.")});
    while (notice.size() < 3000)
        notice.append(notice.at(notice.size() % std::max<qsizetype>(1, notice.size())));
    const int batches = std::max(5, rounds / 20);
    for (int i = 0; i < batches; ++i) {
        qint64 batch = 0;
        queued.ms.push_back(timed([&] { batch = outbox::queueBatch(database, outbox::kBroadcast, notice); }));
        if (i + 1 < batches)
            db::RunCommand(database, QStringLiteral("delete from public.tsmskeluar where kodebatch=:b"),
                           {{QStringLiteral("b"), batch}});
    }

    // The last batch (and the replies) sent through the outbox once, to a modem that takes everything.
    SimulatedModem modem;
    modem.Connect();
    OutboxSender sender(database, [&] { return &modem; });
    int tried = 0;
    const double sending = timed([&] { tried = sender.work(); });

    roundTrips.report();
    monthlyKey.report();
    itemKey.report();
    noKey.report();
    queued.report();
    std::printf("%-44s %8.0f ms for %d messages (%.2f ms each)\n", "outbox: sent to the simulated modem", sending,
                tried, tried ? sending / tried : 0.0);
    if (unanswered)
        std::printf("%d messages were not handled as expected\n", unanswered);

    const Guardian p = pick(perItem);
    const QString plans =
        bench::plansOf(database, [&] { inbox::receive(database, p.number, QStringLiteral("ITEM ") + p.noinduk); });
    std::printf("\nPlans of a per-item keyword (auto_explain, analyzed):\n%s\n", qPrintable(plans));

    // Leave the school as it was.
    db::RunCommand(database, QStringLiteral("delete from public.tsmskeluar where kode>:k"),
                   {{QStringLiteral("k"), lastOutbox}});
    db::RunCommand(database, QStringLiteral("delete from public.tsmsmasuk where kode>:k"),
                   {{QStringLiteral("k"), lastInbox}});
    return dialogs.shown == 0 && unanswered == 0 ? 0 : 1;
}
