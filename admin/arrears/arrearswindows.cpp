/*
 * Registers each arrears, billing, payment-report, recapitulation, journal and ledger window with
 * the window registry under a name string, so the registry can build it on request. The helper add
 * turns each window type into a factory that passes the context's module, session and parent to
 * that type's constructor.
 */
#include "admin/arrears/arrearswindows.h"
#include "admin/arrears/tfbukubesarpembayaran.h"
#include "admin/arrears/tfbukujurnalpembayaran.h"
#include "admin/arrears/tflaporanpembayaran.h"
#include "admin/arrears/tfrekapitulasi.h"
#include "admin/arrears/tftagihanpembayaranpersiswa.h"
#include "admin/arrears/tftunggakan.h"
#include "admin/core/windowregistry.h"

namespace {

// The lambda captures nothing, because the window type comes from the template argument. One
// helper therefore serves every window, and each registration is a single line naming the type and
// its string.
template <typename W> void add(WindowRegistry& registry, const char* name) {
    registry.add(QLatin1String(name), [](const WindowContext& c) { return new W(c.modul, c.session, c.parent); });
}

} // namespace

void registerArrearsWindows(WindowRegistry& registry) {
    add<Tftunggakanbulanan>(registry, "Tftunggakanbulanan");
    add<Tftunggakanangsuran>(registry, "Tftunggakanangsuran");
    add<Tftunggakanperitem>(registry, "Tftunggakanperitem");
    add<Tftunggakansukarela>(registry, "Tftunggakansukarela");
    add<Tftagihanpembayaranpersiswa>(registry, "Tftagihanpembayaranpersiswa");
    add<Tflaporanpembayaran>(registry, "Tflaporanpembayaran");
    add<Tfrekapitulasibulanan>(registry, "Tfrekapitulasibulanan");
    add<Tfrekapitulasiangsuran>(registry, "Tfrekapitulasiangsuran");
    add<Tfrekapitulasiperitem>(registry, "Tfrekapitulasiperitem");
    add<Tfrekapitulasisukarela>(registry, "Tfrekapitulasisukarela");
    add<Tfbukujurnalpembayaran>(registry, "Tfbukujurnalpembayaran");
    add<Tfbukubesarpembayaran>(registry, "Tfbukubesarpembayaran");
}
