#pragma once
// The program's lasting screens: each made the first time it is asked for,
// between Crea and Distruggi (which ends them in the reverse order they were
// made in); Crea makes the login window, the first shown. A Crea within
// Crea shares the screens, and only the outermost Distruggi ends them.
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
