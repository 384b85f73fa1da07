/*
 * Defines the "Kunci SMS" editor on MasterEditor over public.tkuncisms: keywordConfig fixes the
 * table, list query, grid column and single "kunci" field, and Tfkuncisms adds checks on the typed
 * keyword. Each check and the stored value read the input through autoreply::keyword, so a keyword
 * is judged and saved in the trimmed, upper-cased form an incoming SMS is reduced to.
 * validateInputs requires one word, checkBeforeSave refuses a keyword another row already holds,
 * and rowValues writes the normalised form.
 */
#include "gateway/inbox/inboxwindows.h"
#include "common/dialogs.h"
#include "database/queries.h"
#include "gateway/inbox/autoreply.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace lorvani {

namespace {

editor::Config keywordConfig() {
    editor::Config c;
    c.objectName = QStringLiteral("fkuncisms");
    c.caption = QStringLiteral("Kunci SMS");
    c.heading = QStringLiteral("Kunci SMS");
    c.line = QStringLiteral("Digunakan Untuk Mengisi Kunci SMS");
    c.table = QStringLiteral("public.tkuncisms");
    c.listSql = QStringLiteral("select * from public.tkuncisms order by kode");
    // The keywords are fixed in number: each names one kind of payment.
    c.tambah = editor::ButtonUse::ShownOnly;
    c.hapus = editor::ButtonUse::ShownOnly;
    c.columns = {GridColumn::text(QStringLiteral("Kunci SMS"), QStringLiteral("kunci"), 200)};
    c.fields = {editor::Field::text(QStringLiteral("Kunci SMS :"), QStringLiteral("kunci"),
                                    QStringLiteral("Isikan Dahulu Kunci SMS"))};
    c.size = QSize(480, 360);
    return c;
}

// For example "  spp " typed in the field becomes "SPP".
QString typedKeyword(const MasterEditor& w) {
    return autoreply::keyword(static_cast<QLineEdit*>(w.input(QStringLiteral("kunci")))->text());
}

} // namespace

Tfkuncisms::Tfkuncisms(db::Database& database, QWidget* parent) : MasterEditor(database, keywordConfig(), parent) {}

bool Tfkuncisms::validateInputs() {
    if (!MasterEditor::validateInputs())
        return false;
    // The message is the keyword, a blank and the student's number: a keyword with a blank never matches.
    static const QRegularExpression oneWord(QStringLiteral("^\\S+$"));
    if (!oneWord.match(typedKeyword(*this)).hasMatch()) {
        Dialogs::instance().warning(this, QStringLiteral("Kunci SMS harus satu kata"));
        return false;
    }
    return true;
}

// Comparing upper(kunci) with the upper-cased typed word makes "spp" clash with a stored "SPP";
// kode<>editedKey leaves the row being edited out, so saving it unchanged passes.
bool Tfkuncisms::checkBeforeSave() {
    const bool used =
        db::queryValue(database(),
                       QStringLiteral("select count(*) from public.tkuncisms where upper(kunci)=:k "
                                      "and kode<>:kode"),
                       {{QStringLiteral("k"), typedKeyword(*this)}, {QStringLiteral("kode"), editedKey()}})
            .toInt() > 0;
    if (used)
        Dialogs::instance().warning(this, QStringLiteral("Kunci SMS sudah dipakai"));
    return !used;
}

// The typed text is replaced by its keyword form, so the stored value matches what an incoming
// message compares against.
QVariantMap Tfkuncisms::rowValues() const {
    QVariantMap values = MasterEditor::rowValues();
    values.insert(QStringLiteral("kunci"), typedKeyword(*this));
    return values;
}

} // namespace lorvani
