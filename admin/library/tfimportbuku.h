#pragma once

#include "common/import/importwindow.h"

class Tfmodul;
struct Session;

// "Import Data Buku": books from a sheet into the catalogue, masters matched by name.
class Tfimportbuku : public importing::ImportWindow {
    Q_OBJECT
public:
    Tfimportbuku(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    // The import itself (mapping, checks and the writer of one book), for the window and tests.
    static importing::Config config();
};
