#pragma once

// Students, guardians and payments for the auto-reply tests: the current year 2026/2027 (and last year's),
// a monthly fee "SPP", an installment fee "Uang Gedung" and a per-item fee "Seragam".

#include "database/keys.h"
#include "database/queries.h"

#include <QDate>

namespace smstest {

struct School {
    db::Database& d;
    qint64 year = 0;
    qint64 lastYear = 0;
    qint64 spp = 0, gedung = 0, seragam = 0;

    explicit School(db::Database& database) : d(database) {
        year = insert("tmthnpelajaran", {{"thnpelajaran", "2026/2027"}});
        lastYear = insert("tmthnpelajaran", {{"thnpelajaran", "2025/2026"}});
        db::RunCommand(d,
                       QStringLiteral("insert into tsthnpelajaran (kode, kodethnpelajaran) values (1, :y) "
                                      "on conflict (kode) do update set kodethnpelajaran=excluded.kodethnpelajaran"),
                       {{QStringLiteral("y"), year}});
        spp = insert("tmjenispembayaran", {{"jenispembayaran", "SPP"}, {"isbulanan", true}});
        gedung = insert("tmjenispembayaran", {{"jenispembayaran", "Uang Gedung"}, {"isangsuran", true}});
        seragam = insert("tmjenispembayaran", {{"jenispembayaran", "Seragam"}, {"isperitem", true}});
    }

    qint64 insert(const char* table, const QVariantMap& values) {
        return db::insertRow(d, QString::fromLatin1(table), values);
    }

    // A student and the enrolment of the given year (the current one by default); returns the enrolment.
    qint64 student(const QString& noinduk, const QString& name, const QString& guardian, qint64 inYear = 0) {
        const qint64 s = insert("tsiswa", {{"noinduk", noinduk}, {"nama", name}, {"nohpwali", guardian}});
        return insert("tperiode", {{"kodethnpelajaran", inYear ? inYear : year}, {"kodesiswa", s}, {"isaktif", true}});
    }

    // One payment action: a visit header and its lines (each line's debet), under one cancellation key;
    // a correction is marked as one (it has a cancellation key of its own too).
    void pay(qint64 period, const QDate& date, int visit, qint64 feeType, const QString& ket1,
             const QList<double>& debets, bool correction = false) {
        const qint64 header = insert("tmtransaksi", {{"tgl", date}, {"kodeperiode", period}, {"ke", visit}});
        for (const double debet : debets)
            insert("tdtransaksi", {{"kodemtransaksi", header},
                                   {"kodejenispembayaran", feeType},
                                   {"ket1", ket1},
                                   {"debet", debet},
                                   {"ispembayaran", true},
                                   {"iskoreksi", correction},
                                   {"kodepembatalan", 1}});
    }
};

} // namespace smstest
