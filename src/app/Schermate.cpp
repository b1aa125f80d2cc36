/*
 * Keeps one instance of each lasting screen in the table `g`, each slot null until its getter
 * makes it and null again once it is ended. Prendi makes a screen only while the set is active and
 * records a closure that ends it. Distruggi runs those closures newest first. Two optional hooks
 * run right after making and just before deleting; the record screen uses them to register itself
 * with SchedaAperta and to clear that registration. Outside Crea and Distruggi every getter
 * returns null.
 */
#include "app/Schermate.h"

#include <functional>
#include <utility>
#include <vector>

#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/Info.h"
#include "app/Password.h"
#include "app/Splash.h"
#include "attachments/AllegaCartella.h"
#include "checks/CodFisc.h"
#include "checks/PartitaIVA.h"
#include "frequent/ImportaPresc.h"
#include "frequent/ListaPresc.h"
#include "guida/Guida.h"
#include "lists/Allarmanti.h"
#include "lists/TrovaAnalisi.h"
#include "output/ExpAnalisi.h"
#include "output/StampaAnalisi.h"
#include "platform/MenuAvvio.h"
#include "platform/SchedaAperta.h"
#include "record/AnalisiCliniche.h"
#include "record/Calendario.h"
#include "summary/MenuRiepLavoro.h"
#include "summary/RiepLavoro.h"

namespace Schermate {
namespace {
// One pointer per screen, filled by Prendi and reset to null by the closure Prendi records for it.
struct TIstanze {
  TfrmPassword* password = nullptr;
  TfrmAvvio* avvio = nullptr;
  TfrmCambiaPassword* cambiaPassword = nullptr;
  TfrmGuida* guida = nullptr;
  TfrmInfo* info = nullptr;
  TfrmSplash* splash = nullptr;
  TfrmAnalisiCliniche* analisiCliniche = nullptr;
  TfrmCodFisc* codFisc = nullptr;
  TfrmPartitaIva* partitaIva = nullptr;
  TfrmAllegaCartella* allegaCartella = nullptr;
  TfrmCalendario* calendario = nullptr;
  TfrmListaPresc* listaPresc = nullptr;
  TfrmImportaPresc* importaPresc = nullptr;
  TfrmTrovaAnalisi* trovaAnalisi = nullptr;
  TfrmStampaAnalisi* stampaAnalisi = nullptr;
  TfrmExpAnalisi* expAnalisi = nullptr;
  TfrmAllarmanti* allarmanti = nullptr;
  TfrmMenuRiepLavoro* menuRiepLavoro = nullptr;
  TfrmRiepLavoro* riepLavoro = nullptr;
};
// The closures hold references to these fields, so ending a screen clears the same slot its getter
// reads.
TIstanze g;
bool gAttive = false;  // between Crea and Distruggi
int gLivelli = 0;      // Crea called within Crea (tests nest their surroundings): the outermost ends them
// How to end each screen made, in the order they were made.
std::vector<std::function<void()>> gFine;

// A screen is made the first time it is asked for.
template <typename T>
T* Prendi(T*& p, void (*dopo)(T*) = nullptr, void (*prima)() = nullptr) {
  // When inactive, no screen is made, and the slot is returned as it stands, which is null.
  if (!p && gAttive) {
    p = new T;
    if (dopo) dopo(p);
    // `dopo` has already run on the new screen; `prima` runs before the delete, so anything
    // registered by `dopo` is undone while the screen still exists.
    gFine.push_back([&p, prima] {
      if (prima) prima();
      delete p;
      p = nullptr;
    });
  }
  return p;
}
}  // namespace

void Crea() {
  // Only the first call (count 0) does the work: after Crea, Crea the count is 2, and the first
  // Distruggi only brings it back to 1.
  if (gLivelli++ > 0) return;
  gAttive = true;
  // The start menu's action makes the start screen on demand; it is cleared at the end, when
  // Avvio() would yield null.
  MenuAvvio::Imposta([] { Avvio()->showMaximized(); });
  // Made first, so it is the first entry in gFine and the last one ended.
  Password();
}

void Distruggi() {
  // Without a matching Crea the count is 0 and nothing happens, so it never goes negative.
  if (gLivelli == 0 || --gLivelli > 0) return;
  // The reverse of the order they were made in.
  while (!gFine.empty()) {
    // The closure is moved out and popped before it runs: a getter called during teardown pushes a
    // new entry (gAttive is still true), which may reallocate the vector, and the loop then ends
    // that screen too.
    const std::function<void()> fine = std::move(gFine.back());
    gFine.pop_back();
    fine();
  }
  MenuAvvio::Imposta(nullptr);
  // Cleared only after the loop, so screens asked for while others are ending are still made and
  // recorded.
  gAttive = false;
}

TfrmPassword* Password() { return Prendi(g.password); }
TfrmAvvio* Avvio() { return Prendi(g.avvio); }
TfrmCambiaPassword* CambiaPassword() { return Prendi(g.cambiaPassword); }
TfrmGuida* Guida() { return Prendi(g.guida); }
TfrmInfo* Info() { return Prendi(g.info); }
TfrmSplash* Splash() { return Prendi(g.splash); }
// While it exists, the record screen is the one SchedaAperta points to.
TfrmAnalisiCliniche* AnalisiCliniche() {
  return Prendi<TfrmAnalisiCliniche>(
      g.analisiCliniche, [](TfrmAnalisiCliniche* f) { SchedaAperta::Imposta(f); },
      [] { SchedaAperta::Imposta(nullptr); });
}
TfrmCodFisc* CodFisc() { return Prendi(g.codFisc); }
TfrmPartitaIva* PartitaIva() { return Prendi(g.partitaIva); }
TfrmAllegaCartella* AllegaCartella() { return Prendi(g.allegaCartella); }
TfrmCalendario* Calendario() { return Prendi(g.calendario); }
TfrmListaPresc* ListaPresc() { return Prendi(g.listaPresc); }
TfrmImportaPresc* ImportaPresc() { return Prendi(g.importaPresc); }
TfrmStampaAnalisi* StampaAnalisi() { return Prendi(g.stampaAnalisi); }
TfrmExpAnalisi* ExpAnalisi() { return Prendi(g.expAnalisi); }
TfrmTrovaAnalisi* TrovaAnalisi() { return Prendi(g.trovaAnalisi); }
TfrmAllarmanti* Allarmanti() { return Prendi(g.allarmanti); }
TfrmMenuRiepLavoro* MenuRiepLavoro() { return Prendi(g.menuRiepLavoro); }
TfrmRiepLavoro* RiepLavoro() { return Prendi(g.riepLavoro); }

}  // namespace Schermate
