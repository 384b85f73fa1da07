/*
 * Holds the helpers the discipline windows share: window framing, a memo box, grid column lists
 * for pending, exit and return grids, and SQL fragments for exits and lateness. It also holds two
 * post routines that check the form, call the permits and violations stores, and report the
 * outcome in dialogs. The routines leave the database work to those stores and handle only focus,
 * messages and clearing the form.
 */
#include "admin/discipline/windowparts.h"
#include "admin/discipline/disciplinerules.h"
#include "admin/discipline/studentpanel.h"
#include "admin/discipline/violations.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace discipline {

QVBoxLayout* frameWindow(QDialog* window, const QString& objectName, const QString& caption, const QString& heading,
                         const QString& line) {
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    // The outer layout has no margins so the heading runs edge to edge. The inner body gets 8/4
    // margins and stretch 1, so it takes the spare height below the heading.
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(heading, line, window));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    layout->addLayout(body, 1);
    return body;
}

QPlainTextEdit* memoBox(const QString& objectName, QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(objectName);
    // Tab leaves the box instead of inserting a tab character, so the keyboard moves through the
    // form. The fixed height keeps each memo to a short strip.
    box->setTabChangesFocus(true);
    box->setFixedHeight(52);
    return box;
}

QList<GridColumn> pendingColumns(const permits::Family& family) {
    return {GridColumn::date(QStringLiteral("Tanggal"), QStringLiteral("tgl"), 85),
            GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 90),
            GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 200),
            GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 120),
            GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("ket"), 240),
            GridColumn::number(QStringLiteral("Lama (%1)").arg(family.unit), QStringLiteral("jam"), 80)};
}

QList<GridColumn> exitColumns(const permits::Family& family) {
    return {GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 80),
            GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 170),
            GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 100),
            GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("ket"), 180),
            GridColumn::text(family.startCaption, QStringLiteral("jammulai"), 135),
            GridColumn::text(family.endCaption, QStringLiteral("jamsampai"), 135)};
}

QList<GridColumn> returnColumns() {
    return {GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 80),
            GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 160),
            GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 100),
            GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("ket"), 150),
            GridColumn::text(QStringLiteral("Tanggal Jam Batas"), QStringLiteral("jamsampai"), 140),
            GridColumn::text(QStringLiteral("Tanggal Jam Kembali"), QStringLiteral("jamkembali"), 140),
            GridColumn::text(QStringLiteral("Keterangan Kerlambat"), QStringLiteral("ket_terlambat"), 120)};
}

QString exitSelect(const permits::Family& family, const QString& view) {
    // One format fills all three to_char calls through %1, and %2 is the view name, so every
    // moment in a row has the same shape.
    const QString format =
        family.homeLeave ? QStringLiteral("'DD/MM/YYYY'") : QStringLiteral("'DD/MM/YYYY HH24:MI:SS'");
    return QStringLiteral("select *, to_char(tgl_mulai, %1) as jammulai, to_char(tgl_sampai, %1) as jamsampai, "
                          "to_char(tgl_kembali, %1) as jamkembali from %2")
        .arg(format, view);
}

// The permit's two keys come from the row's kode and kodeperiode; a value that does not convert
// becomes 0.
permits::Listed listedAt(const DataGrid* grid, int row) {
    return {grid->value(row, QStringLiteral("kode")).toLongLong(),
            grid->value(row, QStringLiteral("kodeperiode")).toLongLong()};
}

bool postRequest(QWidget* window, db::Database& database, const permits::Family& family, const RequestForm& form,
                 qint64 user, bool special) {
    // The checks run in order (student, length, reason); the first one that fails gets the focus,
    // and the function returns false without saving.
    if (!form.student->hasStudent()) {
        form.student->barcodeBox->setFocus();
        return false;
    }
    if (form.length->value() <= 0) {
        form.length->setFocus();
        return false;
    }
    if (form.reason->toPlainText().trimmed().isEmpty()) {
        form.reason->setFocus();
        return false;
    }
    permits::Request r;
    r.period = form.student->period();
    r.date = form.date->value();
    r.length = form.length->value();
    r.reason = form.reason->toPlainText();
    r.user = user;
    r.special = special;
    // One moment read from the database serves both the permit and the day the form resets to, so
    // the two agree.
    const QDateTime moment = now(database);
    const permits::Refusal refusal = permits::addPermit(database, family, r, moment);
    // A refusal is only shown: the form is still cleared and true is returned.
    if (refusal != permits::Refusal::None)
        Dialogs::instance().warning(window, permits::refusalText(family, refusal, special));
    clearRequest(form, moment.date());
    return true;
}

void clearRequest(const RequestForm& form, const QDate& day) {
    // Blocking the date box's signals keeps the reset from firing its change handlers.
    const QSignalBlocker block(form.date);
    form.date->setValue(day);
    form.reason->clear();
    form.length->setValue(0);
}

bool recordViolation(QWidget* window, db::Database& database, violations::Violation& violation) {
    // The proposed number is kept because record may overwrite violation.number. If it moves from
    // 3 to 4, the user is told Ke 3 was used on another computer and the line went under Ke 4.
    const qint64 proposed = violation.number;
    if (violations::record(database, violation) == violations::Outcome::AlreadyIn) {
        Dialogs::instance().information(window, violations::alreadySaved);
        return false;
    }
    if (violation.number != proposed)
        Dialogs::instance().information(window, QStringLiteral("Nomor Ke %1 sudah dipakai di komputer lain, "
                                                               "pelanggaran dicatat dengan Ke %2")
                                                    .arg(proposed)
                                                    .arg(violation.number));
    return true;
}

QString lateReturnCondition() {
    // upper() makes the match ignore case, so any capitalisation of TERLAMBAT in ket_terlambat
    // counts.
    return QStringLiteral("upper(ket_terlambat)='TERLAMBAT'");
}

QString lateCondition(const permits::Family& family) {
    // The same moments as the return check: a home leave is late from its due day on, a leave-out once
    // its deadline has passed.
    const QString overdue = family.homeLeave ? QStringLiteral("tgl_sampai<=cast(cast(:now as timestamp) as date)")
                                             : QStringLiteral("tgl_sampai<cast(:now as timestamp)");
    // The parentheses let callers join the result to their own conditions with "and". For a
    // leave-out, a return marked late matches, as does a student not back whose tgl_sampai is
    // before :now. A home leave matches on its due day too, since :now is cut to a date and
    // compared with <=.
    return QStringLiteral("(") + lateReturnCondition() + QStringLiteral(" or (not iskembali and ") + overdue +
           QStringLiteral("))");
}

} // namespace discipline
