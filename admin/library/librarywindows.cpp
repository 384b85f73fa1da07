/*
 * Registers each library window under its name with a factory that builds a new window from the
 * context, parented to c.parent.
 */
#include "admin/library/librarywindows.h"
#include "admin/core/tfmodul.h"
#include "admin/core/windowregistry.h"
#include "admin/library/booklists.h"
#include "admin/library/bookmasters.h"
#include "admin/library/loanlists.h"
#include "admin/library/tfimportbuku.h"
#include "admin/library/tftransaksipeminjamanbuku.h"
#include "admin/library/tftransaksipengembalianbuku.h"

void registerLibraryWindows(WindowRegistry& registry) {
    // The three master windows take only the database connection.
    registry.add(QStringLiteral("Tfklasifikasibuku"),
                 [](const WindowContext& c) { return new Tfklasifikasibuku(c.modul.Connection, c.parent); });
    registry.add(QStringLiteral("Tfrakbuku"),
                 [](const WindowContext& c) { return new Tfrakbuku(c.modul.Connection, c.parent); });
    registry.add(QStringLiteral("Tfsumberbuku"),
                 [](const WindowContext& c) { return new Tfsumberbuku(c.modul.Connection, c.parent); });
    registry.add(QStringLiteral("Tfinputbuku"),
                 [](const WindowContext& c) { return new Tfinputbuku(c.modul, c.parent); });
    registry.add(QStringLiteral("Tfdaftarbuku"),
                 [](const WindowContext& c) { return new Tfdaftarbuku(c.modul, c.parent); });
    // The import window and both desks also get the session; the import passes the login user and
    // the workstation on to ImportWindow.
    registry.add(QStringLiteral("Tfimportbuku"),
                 [](const WindowContext& c) { return new Tfimportbuku(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tftransaksipeminjamanbuku"),
                 [](const WindowContext& c) { return new Tftransaksipeminjamanbuku(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tftransaksipengembalianbuku"),
                 [](const WindowContext& c) { return new Tftransaksipengembalianbuku(c.modul, c.session, c.parent); });
    // Both loan lists are one LoanList class, created through two subclasses so that each has its
    // own name here.
    registry.add(QStringLiteral("Tftunggakanbuku"),
                 [](const WindowContext& c) { return new Tftunggakanbuku(c.modul, c.parent); });
    registry.add(QStringLiteral("Tflaporanpeminjamanbuku"),
                 [](const WindowContext& c) { return new Tflaporanpeminjamanbuku(c.modul, c.parent); });
}
