#pragma once
// The screens created once at start-up, in their fixed order; the first is
// the main window. Screens reach each other's start-up instances from here.
class TfrmPassword;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmGuida;
class TfrmInfo;
class TfrmSplash;
class TfrmAnalisiCliniche;
class TfrmCodFisc;
class TfrmPartitaIva;
class TfrmAllegaCartella;
class TfrmCalendario;
class TfrmListaPresc;
class TfrmImportaPresc;
class TfrmStampaAnalisi;
class TfrmExpAnalisi;
class TfrmTrovaAnalisi;
class TfrmAllarmanti;
class TfrmMenuRiepLavoro;
class TfrmRiepLavoro;

namespace Schermate {

void Crea();
void Distruggi();

TfrmPassword* Password();
TfrmAvvio* Avvio();
TfrmCambiaPassword* CambiaPassword();
TfrmGuida* Guida();
TfrmInfo* Info();
TfrmSplash* Splash();
TfrmAnalisiCliniche* AnalisiCliniche();
TfrmCodFisc* CodFisc();
TfrmPartitaIva* PartitaIva();
TfrmAllegaCartella* AllegaCartella();
TfrmCalendario* Calendario();
TfrmListaPresc* ListaPresc();
TfrmImportaPresc* ImportaPresc();
TfrmStampaAnalisi* StampaAnalisi();
TfrmExpAnalisi* ExpAnalisi();
TfrmTrovaAnalisi* TrovaAnalisi();
TfrmAllarmanti* Allarmanti();
TfrmMenuRiepLavoro* MenuRiepLavoro();
TfrmRiepLavoro* RiepLavoro();

}  // namespace Schermate
