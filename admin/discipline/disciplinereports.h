#pragma once

#include "common/report/report.h"
#include "common/report/schoolheader.h"

#include <QDate>
#include <QList>
#include <QString>

class QAbstractItemModel;

namespace reports {

// Exits as the pass and the lists print them; the moments already as text ("31/01/2027 16:00:00").
struct ExitLine {
    qint64 period = 0;
    QString noinduk;
    QString nama;
    QString kelas;
    QDate date;
    QString reason;
    QString start;
    QString end;
};

// The exits of a query of the exit views (fields kodeperiode, noinduk, nama, skelas, tgl_mulai, ket,
// jammulai, jamsampai).
QList<ExitLine> exitLines(const QAbstractItemModel& model, int onlyRow = -1);

// "BUKTI IZIN KELUAR" / "BUKTI IZIN PULANG": the student, his exits and the guard who signs.
report::Report exitPass(const report::SchoolHeader& school, const QString& title, const QString& startCaption,
                        const QString& endCaption, const QList<ExitLine>& lines, const QString& officer);

// "DAFTAR SANTRI IZIN KELUAR" and its kin: per student the school, the title and his exits, "Petugas,".
report::Report exitList(const report::SchoolHeader& school, const QString& title, const QString& startCaption,
                        const QString& endCaption, const QList<ExitLine>& lines, const QString& officer);

// One violation line as the reports print it.
struct ViolationLine {
    QDate date;
    QString noinduk;
    QString nama;
    QString kelas;
    QString violation;
    qint64 points = 0;
    QString punishment;
    QString officer;
};

// Lines of a query of qrlaporanpelanggaran or qrviewpelanggaran.
QList<ViolationLine> violationLines(const QAbstractItemModel& model);

struct StudentLines {
    QString noinduk;
    QString nama;
    QString kelas;
};

// "Bukti Pelanggaran Siswa": the student, the first line's date, "Pelanggaran", "Point", "Hukuman".
report::Report buktiPelanggaran(const report::SchoolHeader& school, const StudentLines& student,
                                const QList<ViolationLine>& lines);
// "LAPORAN PELANGGARAN SISWA": every line of a period, page numbers at the foot.
report::Report laporanPelanggaran(const report::SchoolHeader& school, const QList<ViolationLine>& lines);
// "LAPORAN PELANGGARAN PER SISWA".
report::Report laporanPelanggaranSiswa(const report::SchoolHeader& school, const StudentLines& student,
                                       const QList<ViolationLine>& lines);

} // namespace reports
