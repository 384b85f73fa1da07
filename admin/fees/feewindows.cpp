/*
 * Registers one factory per window name with the WindowRegistry. Each lambda builds its window
 * from the WindowContext and passes on the whole module, only its database connection, or the
 * session as well, as that window's constructor requires. The parent given in the context becomes
 * each window's parent.
 */
#include "admin/fees/feewindows.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/core/windowregistry.h"
#include "admin/fees/tfduplikatsettingpembayaran.h"
#include "admin/fees/tfkoreksipembayaransiswa.h"
#include "admin/fees/tfmjenispembayaran.h"
#include "admin/fees/tfmuraianpembayaran.h"
#include "admin/fees/tfspembayaran.h"
#include "admin/fees/tfspembayaranpersiswa.h"
#include "admin/fees/tftransaksipembayaran.h"

void registerFeeWindows(WindowRegistry& registry) {
    registry.add(QStringLiteral("Tfmjenispembayaran"),
                 [](const WindowContext& c) { return new Tfmjenispembayaran(c.modul, c.parent); });
    registry.add(QStringLiteral("Tfmuraianpembayaran"),
                 [](const WindowContext& c) { return new Tfmuraianpembayaran(c.modul.Connection, c.parent); });
    // Tariff setting and tariff copying both start from the session's kodethnpelajaranlogin.
    registry.add(QStringLiteral("Tfspembayaran"), [](const WindowContext& c) {
        return new Tfspembayaran(c.modul, c.session.kodethnpelajaranlogin, c.parent);
    });
    registry.add(QStringLiteral("Tfspembayaranpersiswa"),
                 [](const WindowContext& c) { return new Tfspembayaranpersiswa(c.modul.Connection, c.parent); });
    registry.add(QStringLiteral("Tfduplikatsettingpembayaran"), [](const WindowContext& c) {
        return new Tfduplikatsettingpembayaran(c.modul, c.session.kodethnpelajaranlogin, c.parent);
    });
    // The payment desk and the correction window receive the whole session, besides the module.
    registry.add(QStringLiteral("Tftransaksipembayaran"),
                 [](const WindowContext& c) { return new Tftransaksipembayaran(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfkoreksipembayaransiswa"),
                 [](const WindowContext& c) { return new Tfkoreksipembayaransiswa(c.modul, c.session, c.parent); });
}
