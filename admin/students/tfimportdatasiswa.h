#pragma once

#include "common/import/importwindow.h"

class Tfmodul;
struct Session;

// "Import Data Siswa": students from a sheet, each with an enrolment in the login year.
class Tfimportdatasiswa : public importing::ImportWindow {
    Q_OBJECT
public:
    Tfimportdatasiswa(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    // The import itself (mapping, checks and the writer of one student), for the window and tests.
    static importing::Config config(qint64 yearKey);
};
