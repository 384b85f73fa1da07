#pragma once

// A small boarding school for the discipline tests: one class, three students, the guard Pak Joko logged
// in, the school's letterhead, a violation type "Terlambat Kembali" (10 points), and every window opened
// through openModal handed to the handler registered for its class.

#include "admin/discipline/disciplinerules.h"
#include "admin/discipline/disciplinewindows.h"
#include "common/report/reportpreview.h"
#include "common/ribbon.h"
#include "common/studentpicker.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"

#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

namespace disciplinetest {

inline QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Pondok {
    testsupport::FakeDialogs dialogs;
    testsupport::Desk desk{registerDisciplineWindows};
    qint64 classSetting = 0;
    qint64 ahmad = 0, budi = 0, citra = 0; // enrolments
    qint64 lateType = 0;
    qint64 user = 0;
    QHash<QString, std::function<void(QDialog&)>> on; // by window class
    std::unique_ptr<testsupport::ModalScript> script;
    QTemporaryDir out;

    Pondok() {
        classSetting = insert("tskelas", {{"kodekelas", insert("tmkelas", {{"kelas", "VIII"}})},
                                          {"kodejurusan", insert("tmjurusan", {{"jurusan", "Reguler"}})}});
        ahmad = enrol("S001", "2026001", "Ahmad Fauzi");
        budi = enrol("S002", "2026002", "Budi Santoso");
        citra = enrol("S003", "2026003", "Citra Lestari");
        lateType = insert("tpointpelanggaran", {{"pelanggaran", "Terlambat Kembali"}, {"point", 10}});
        db::RunCommand(db(), QStringLiteral("update tidentitas set nama='Pondok Pesantren Darul Ilmi', "
                                            "alamat='Jl. Pesantren No. 12' where kode=1"));
        db::RunCommand(db(), QStringLiteral("update tsthnpelajaran set kodethnpelajaran=:y where kode=1"),
                       {{QStringLiteral("y"), desk.year}});
        user = useraccounts::createUser(db(), QStringLiteral("JOKO"), QStringLiteral("Pak Joko"), QStringLiteral("j"));
        desk.login(QStringLiteral("joko"), QStringLiteral("j"));
        script = std::make_unique<testsupport::ModalScript>([this](QDialog& d) {
            const auto handler = on.value(QString::fromLatin1(d.metaObject()->className()));
            if (handler)
                handler(d);
        });
    }
    ~Pondok() { discipline::fixClock(std::nullopt); }

    db::Database& db() { return desk.t.db(); }
    qint64 insert(const char* table, const QVariantMap& values) {
        return db::insertRow(db(), QString::fromLatin1(table), values);
    }
    qint64 enrol(const char* barcode, const char* noinduk, const char* name) {
        const qint64 student = insert("tsiswa", {{"barcode", barcode}, {"noinduk", noinduk}, {"nama", name}});
        return insert(
            "tperiode",
            {{"kodethnpelajaran", desk.year}, {"kodesiswa", student}, {"kodeskelas", classSetting}, {"isaktif", true}});
    }
    qint64 count(const QString& sql, const db::Params& params = {}) {
        return db::queryValue(db(), sql, params).toLongLong();
    }
    // Opens a window through its ribbon command; `drive` works it while it is shown.
    template <typename W> void open(const char* windowClass, const std::function<void(W&)>& drive) {
        on.insert(QString::fromLatin1(windowClass), [drive](QDialog& d) { drive(dynamic_cast<W&>(d)); });
        QAction* command = desk.w->ribbon->command(QLatin1String(windowClass));
        QVERIFY(command && command->isEnabled());
        command->trigger();
    }
    // The student picker chooses the student with this name.
    void pickStudent(const QString& name) {
        on.insert(QStringLiteral("StudentPicker"), [name](QDialog& d) {
            auto& p = dynamic_cast<StudentPicker&>(d);
            p.searchBox->setText(name);
            p.search();
            p.choose();
        });
    }
    // The next preview is written to a PDF whose text comes back in `text`.
    void readPreview(QString& text) {
        on.insert(QStringLiteral("ReportPreview"), [this, &text](QDialog& d) {
            const QString pdf = out.filePath(QStringLiteral("report.pdf"));
            testsupport::FakeFiles files;
            files.paths = {pdf};
            dynamic_cast<ReportPreview&>(d).exportPdf();
            text = pdfText(pdf);
        });
    }
};

} // namespace disciplinetest
