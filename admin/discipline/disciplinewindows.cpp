/*
 * Registers each discipline window with the window registry under its class name as the string
 * key, each with a capture-free factory lambda that builds the window from a WindowContext. Most
 * windows need the data module, the session and the parent, and go through addDesk. The return
 * checks and the violation report are built from the module and the parent only. The two point
 * settings get only the module's Connection. A window can be created by name only after this
 * function has run on that registry.
 */
#include "admin/discipline/disciplinewindows.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/core/windowregistry.h"
#include "admin/discipline/tfchecksantrikembali.h"
#include "admin/discipline/tfdaftarsantri.h"
#include "admin/discipline/tfhukuman.h"
#include "admin/discipline/tfizinsatpam.h"
#include "admin/discipline/tfizinustadz.h"
#include "admin/discipline/tfizinzempa.h"
#include "admin/discipline/tflaporanpelanggaran.h"
#include "admin/discipline/tfpelanggaranustadz.h"
#include "admin/discipline/violationeditors.h"

namespace {
// Windows that take the data module and the session.
template <typename Window> void addDesk(WindowRegistry& registry, const char* name) {
    // The key is the literal passed in, so it must match the name the registry is later asked for;
    // each call below repeats the class name for that reason.
    registry.add(QLatin1String(name), [](const WindowContext& c) { return new Window(c.modul, c.session, c.parent); });
}
} // namespace

void registerDisciplineWindows(WindowRegistry& registry) {
    addDesk<Tfizinkeluarzempa>(registry, "Tfizinkeluarzempa");
    addDesk<Tfizinkeluarustadz>(registry, "Tfizinkeluarustadz");
    addDesk<Tfizinkeluarsatpam>(registry, "Tfizinkeluarsatpam");
    addDesk<Tfiziinpulangzempa>(registry, "Tfiziinpulangzempa");
    addDesk<Tfizinpulangustadz>(registry, "Tfizinpulangustadz");
    addDesk<Tfizinpulangsatpam>(registry, "Tfizinpulangsatpam");
    addDesk<Tfdaftarsantriizinkeluar>(registry, "Tfdaftarsantriizinkeluar");
    addDesk<Tfdaftarsantriizinpulang>(registry, "Tfdaftarsantriizinpulang");
    addDesk<Tfdaftarsantriterlambatizinkeluar>(registry, "Tfdaftarsantriterlambatizinkeluar");
    addDesk<Tfdaftarsantriterlambatizinpulang>(registry, "Tfdaftarsantriterlambatizinpulang");
    addDesk<Tfhukumanizinkeluar>(registry, "Tfhukumanizinkeluar");
    addDesk<Tfhukumanizinpulang>(registry, "Tfhukumanizinpulang");
    addDesk<Tfpelanggaranustadz>(registry, "Tfpelanggaranustadz");
    addDesk<Tflaporanpelanggaransiswa>(registry, "Tflaporanpelanggaransiswa");
    // These two windows take no session, so they are registered directly: addDesk would call a
    // three-argument constructor.
    registry.add(QStringLiteral("Tfchecksantrikembalikeluar"),
                 [](const WindowContext& c) { return new Tfchecksantrikembalikeluar(c.modul, c.parent); });
    registry.add(QStringLiteral("Tfchecksantrikembalipulang"),
                 [](const WindowContext& c) { return new Tfchecksantrikembalipulang(c.modul, c.parent); });
    registry.add(QStringLiteral("Tflaporanpelanggaran"),
                 [](const WindowContext& c) { return new Tflaporanpelanggaran(c.modul, c.parent); });
    // The point settings are built from the database connection alone, not from the whole module.
    registry.add(QStringLiteral("Tfmpointpelanggaran"),
                 [](const WindowContext& c) { return new Tfmpointpelanggaran(c.modul.Connection, c.parent); });
    registry.add(QStringLiteral("Tfsmaxpointpelanggaran"),
                 [](const WindowContext& c) { return new Tfsmaxpointpelanggaran(c.modul.Connection, c.parent); });
}
