#pragma once

#include "common/import/importpattern.h"

#include <QString>
#include <QVariantMap>

namespace db {
class Database;
}

// Teachers and staff (tguru) apart from the windows.
namespace staff {

// A mobile number entered as "No. HP" goes into notelp (shown by the staff windows) and nohp (read by the
// SMS gateway's notices), so the two never disagree.
void putPhone(QVariantMap& teacher, const QString& number);

enum class Refusal { None, BarcodeTaken, NipTaken };
QString refusalText(Refusal refusal);

struct Saved {
    Refusal refusal = Refusal::None;
    qint64 kode = 0;
};

// kode 0: a new, active teacher with this barcode. Otherwise the teacher's columns are written and the
// barcode stays as stored. Refused, with nothing written, when another teacher has the barcode (new ones)
// or the NIP, compared trimmed and in capitals.
Saved saveTeacher(db::Database& database, qint64 kode, const QString& barcode, QVariantMap values);

// The teacher import: "barcode=B", "nip=C", "nama=D", "alamat=E", "nohp=F" from row 4.
importing::Config importConfig();

} // namespace staff
