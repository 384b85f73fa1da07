/*
 * Drives the report-card print window end to end against a seeded School database. It picks a
 * class and a semester, shows the class members in the grid, then prints through the print helper
 * and matches the page texts with regular expressions. grade() writes one semester-1 tnilai row
 * per student and subject. matches() is the pattern check used throughout. A second case checks
 * that a class without members ends in a message and opens no preview.
 */
#include "admin/academics/tfcetakraport.h"
#include "common/datagrid.h"
#include "common/lookupbox.h"
#include "tests/academics/school.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QPushButton>
#include <QRegularExpression>

using namespace testsupport;
using namespace academicstest;

namespace reportcardstest {

// True when the pattern occurs anywhere in the text. The expression is compiled afresh on each
// call, and an invalid pattern never matches.
bool matches(const QString& text, const QString& pattern) {
    return QRegularExpression(pattern).match(text).hasMatch();
}

// Grades of one student in semester 1: nr and practice result per subject.
void grade(School& s, qint64 periode, qint64 subject, int nr, int practice, int attitude) {
    // The semester is fixed at 1, the same one the print below selects, so every grade written
    // here appears on the printed cards.
    s.add("tnilai", {{"kodeperiode", periode},
                     {"kodesemester", 1},
                     {"kodepelajaran", subject},
                     {"nr", nr},
                     {"prtkd_hasil", practice},
                     {"artkd_hasil", attitude}});
}

} // namespace reportcardstest

using namespace reportcardstest;

class ReportCardsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reportCardsOfAClassOfThree() {
        FakeDialogs dialogs;
        School s;
        // Card order by noraport, not by name or key.
        const qint64 mtk = s.subject("Matematika", 1, 2);
        // The first number puts Bahasa Arab alone in section B. The second number orders the
        // cards, so Bahasa Indonesia (1) prints before Matematika (2) even though it was created
        // later.
        const qint64 bin = s.subject("Bahasa Indonesia", 1, 1);
        const qint64 arab = s.subject("Bahasa Arab", 2, 1);
        for (qint64 p : {s.ahmad, s.budi, s.citra}) {
            // Every member gets the same grades, so each card has the same sums: nr 81 + 100 + 11
            // = 192 and practice 90 + 75 + 0 = 165.
            grade(s, p, mtk, 81, 90, 88);
            grade(s, p, bin, 100, 75, 70);
            grade(s, p, arab, 11, 0, 0);
        }
        // Attendance and personality values go to the first member only, which is why only the
        // first page is checked for them.
        s.add("tnilaikehadiran", {{"kodeperiode", s.ahmad}, {"kodesemester", 1}, {"kodekehadiran", 1}, {"nilai", "2"}});
        s.add("tnilaikepribadian",
              {{"kodeperiode", s.ahmad}, {"kodesemester", 1}, {"kodekepribadian", 1}, {"nilai", "A"}});

        Tfcetakraport w(s.modul, s.session);
        w.show();
        w.classBox->setKey(s.vii);
        w.semesterBox->setKey(1);
        w.showButton->click();
        QCOMPARE(w.grid->rowCount(), 3); // current members only
        QTemporaryDir dir;
        // The window is printed through its "&Print" button into the temporary directory. The
        // result holds the preview count, the text of each page, the page sizes and the PDF.
        const Printed p = print(w, QStringLiteral("&Print"), dir);
        QCOMPARE(p.previews, 1);
        // One page per member, in the grid's order, as the name checks on pages 1 and 2 expect.
        QCOMPARE(p.pages.size(), 3);
        // 210 mm is 210 / 25.4 × 72 ≈ 595.28 pt and 330 mm is ≈ 935.43 pt. The half-point
        // tolerance absorbs rounding in the PDF.
        for (const QSizeF& size : p.sizes) // 210 x 330 mm
            QVERIFY2(qAbs(size.width() - 595.28) < 0.5 && qAbs(size.height() - 935.43) < 0.5,
                     qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        const QString first = p.pages.first();
        for (const char* line :
             {"PEMERINTAH KABUPATEN KEDIRI", "DINAS PENDIDIKAN", "Pondok Pesantren Al Hikmah",
              "Jl. Pesantren 1, Kediri", "Telp. 0354-123456", "LAPORAN HASIL BELAJAR", "Thn Pelajaran", "2026/2027",
              "Nilai Hasil Belajar", "Ketidakhadiran", "Kepribadian", "Mengetahui", "Wali Murid"})
            QVERIFY2(first.contains(QLatin1String(line)), line);
        QVERIFY2(matches(first, QStringLiteral(R"(No\. Induk\s*:\s*1001)")), qPrintable(first));
        QVERIFY(matches(first, QStringLiteral(R"(Kelas/Semester\s*:\s*VII Reguler A / Ganjil)")));
        // Both sections in card order with KKM, figures and words.
        QVERIFY2(
            matches(first, QStringLiteral(
                               R"(A\. Mata Pelajaran Umum\s+1\s+Bahasa Indonesia\s+75\s+100\s+Seratus\s+75\s+)"
                               R"(Tujuh Puluh Lima\s+Cukup\s+2\s+Matematika\s+75\s+81\s+Delapan Puluh Satu\s+)"
                               R"(90\s+Sembilan Puluh\s+Sangat Baik\s+B\. Mata Pelajaran Mulok\s+1\s+Bahasa Arab\s+)"
                               R"(75\s+11\s+Sebelas\s+0\s+Nol)")),
            qPrintable(first));
        // The sum row repeats 192 and 165 from the grades above.
        QVERIFY(matches(first, QStringLiteral(R"(Jumlah\s+192\s+165)")));
        // The averages divide those sums by the three subjects, 192 / 3 = 64,00 and 165 / 3 =
        // 55,00, printed with a decimal comma.
        QVERIFY(matches(first, QStringLiteral(R"(Rata-rata\s+64,00\s+55,00)")));
        QVERIFY(matches(first, QStringLiteral(R"(1\s+Sakit\s+2)")));
        QVERIFY(matches(first, QStringLiteral(R"(1\s+Kelakuan\s+A)")));
        QVERIFY(matches(first, QStringLiteral(R"(Wali Kelas[\s\S]*Ustadz Hasan Basri)")));
        QVERIFY(matches(first, QStringLiteral(R"(Kepala Sekolah[\s\S]*KH\. Ahmad Fauzi)")));
        // The place-and-date line is only checked for some day, a month word and a four-digit
        // year, since it carries the print date.
        QVERIFY(matches(first, QStringLiteral(R"(Kediri, \d+ \w+ \d{4})")));
        QVERIFY(p.pages.at(1).contains(QLatin1String("Budi Santoso")));
        QVERIFY(p.pages.at(2).contains(QLatin1String("Citra Lestari")));
        // No message box was raised during the whole run.
        QVERIFY(dialogs.texts().isEmpty());
        keepPdf(p.pdf, QStringLiteral("raport"));
    }

    // A class without members: told, nothing previewed.
    void emptyClassIsTold() {
        FakeDialogs dialogs;
        School s;
        // A new grade-VII class row with major and room 0 and no students assigned to it.
        const qint64 empty = s.add("tskelas", {{"kodekelas", s.kelasVii}, {"kodejurusan", 0}, {"koderuang", 0}});
        Tfcetakraport w(s.modul, s.session);
        w.show();
        w.classBox->setKey(empty);
        w.semesterBox->setKey(1);
        QTemporaryDir dir;
        // The show button is never pressed here. Printing alone must find the class empty, open no
        // preview and raise only the no-students message.
        QCOMPARE(print(w, QStringLiteral("&Print"), dir).previews, 0);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Tidak Ada Siswa Di Kelas Ini")});
    }
};

KALVORO_TEST_CLASS(ReportCardsTest)
#include "tst_reportcards.moc"
