#include "admin/fees/feewindows.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/core/windowregistry.h"
#include "admin/fees/tftransaksipembayaran.h"

void registerFeeWindows(WindowRegistry& registry) {
    registry.add(QStringLiteral("Tftransaksipembayaran"),
                 [](const WindowContext& c) { return new Tftransaksipembayaran(c.modul, c.session, c.parent); });
}
