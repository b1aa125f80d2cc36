#include "app/Schermate.h"

#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/Guida.h"
#include "app/Info.h"
#include "app/Password.h"
#include "app/Splash.h"
#include "attachments/AllegaCartella.h"
#include "checks/CodFisc.h"
#include "checks/PartitaIVA.h"
#include "frequent/ImportaPresc.h"
#include "frequent/ListaPresc.h"
#include "lists/Allarmanti.h"
#include "lists/TrovaAnalisi.h"
#include "output/ExpAnalisi.h"
#include "output/StampaAnalisi.h"
#include "record/AnalisiCliniche.h"
#include "record/Calendario.h"
#include "summary/MenuRiepLavoro.h"
#include "summary/RiepLavoro.h"

namespace Schermate {
namespace {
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
TIstanze g;

template <typename T>
void Elimina(T*& p) {
  delete p;
  p = nullptr;
}
}  // namespace

void Crea() {
  g.password = new TfrmPassword;
  g.avvio = new TfrmAvvio;
  g.cambiaPassword = new TfrmCambiaPassword;
  g.guida = new TfrmGuida;
  g.info = new TfrmInfo;
  g.splash = new TfrmSplash;
  g.analisiCliniche = new TfrmAnalisiCliniche;
  SchedaAperta::Imposta(g.analisiCliniche);
  g.codFisc = new TfrmCodFisc;
  g.partitaIva = new TfrmPartitaIva;
  g.allegaCartella = new TfrmAllegaCartella;
  g.calendario = new TfrmCalendario;
  g.listaPresc = new TfrmListaPresc;
  g.importaPresc = new TfrmImportaPresc;
  g.trovaAnalisi = new TfrmTrovaAnalisi;
  g.stampaAnalisi = new TfrmStampaAnalisi;
  g.expAnalisi = new TfrmExpAnalisi;
  g.allarmanti = new TfrmAllarmanti;
  g.menuRiepLavoro = new TfrmMenuRiepLavoro;
  g.riepLavoro = new TfrmRiepLavoro;
}

void Distruggi() {
  // Reverse order of creation.
  Elimina(g.riepLavoro);
  Elimina(g.menuRiepLavoro);
  Elimina(g.allarmanti);
  Elimina(g.expAnalisi);
  Elimina(g.stampaAnalisi);
  Elimina(g.trovaAnalisi);
  Elimina(g.importaPresc);
  Elimina(g.listaPresc);
  Elimina(g.calendario);
  Elimina(g.allegaCartella);
  Elimina(g.partitaIva);
  Elimina(g.codFisc);
  SchedaAperta::Imposta(nullptr);
  Elimina(g.analisiCliniche);
  Elimina(g.splash);
  Elimina(g.info);
  Elimina(g.guida);
  Elimina(g.cambiaPassword);
  Elimina(g.avvio);
  Elimina(g.password);
}

TfrmPassword* Password() { return g.password; }
TfrmAvvio* Avvio() { return g.avvio; }
TfrmCambiaPassword* CambiaPassword() { return g.cambiaPassword; }
TfrmGuida* Guida() { return g.guida; }
TfrmInfo* Info() { return g.info; }
TfrmSplash* Splash() { return g.splash; }
TfrmAnalisiCliniche* AnalisiCliniche() { return g.analisiCliniche; }
TfrmCodFisc* CodFisc() { return g.codFisc; }
TfrmPartitaIva* PartitaIva() { return g.partitaIva; }
TfrmAllegaCartella* AllegaCartella() { return g.allegaCartella; }
TfrmCalendario* Calendario() { return g.calendario; }
TfrmListaPresc* ListaPresc() { return g.listaPresc; }
TfrmImportaPresc* ImportaPresc() { return g.importaPresc; }
TfrmStampaAnalisi* StampaAnalisi() { return g.stampaAnalisi; }
TfrmExpAnalisi* ExpAnalisi() { return g.expAnalisi; }
TfrmTrovaAnalisi* TrovaAnalisi() { return g.trovaAnalisi; }
TfrmAllarmanti* Allarmanti() { return g.allarmanti; }
TfrmMenuRiepLavoro* MenuRiepLavoro() { return g.menuRiepLavoro; }
TfrmRiepLavoro* RiepLavoro() { return g.riepLavoro; }

}  // namespace Schermate
