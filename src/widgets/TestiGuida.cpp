/*
 * Holds the guide's body text as seventeen Italian paragraphs in reading order, from what the
 * program is for through records, frequent exams, alarms, search, attachments, printing and
 * export, the summary area, network sharing, the password and backups, and joins them into one
 * text for the guide screen or its printout. Nothing is read from disk except the initial password
 * constant, which one paragraph quotes.
 */
#include "widgets/TestiGuida.h"

#include "Impostazioni.h"

namespace TestiGuida {

// Returns a fresh list on each call, built with fromUtf8 because the text holds accented letters.
// Each paragraph is split over several literals that the compiler joins, so a break in the source
// must keep its blank at the end of a piece or two words run together. The fifteenth paragraph
// fills %1 through arg with Impostazioni::kPasswordIniziale, so the guide always quotes the
// constant the program uses.
QStringList Paragrafi() {
  // The order here is the order the guide shows; the numbered comments name each paragraph's
  // topic.
  return {
      // 1. What the program is for.
      QString::fromUtf8(
          "Sorbatel è un software che consente di registrare i risultati delle analisi cliniche a cui ci si "
          "sottopone periodicamente per monitorare il proprio stato di salute. Raccogliere in un unico "
          "archivio "
          "gli esami del sangue, delle urine, delle feci e ogni altro accertamento di laboratorio permette "
          "di "
          "seguirne l'andamento nel tempo e di presentarsi dal proprio medico con un quadro completo e "
          "ordinato, "
          "utile per valutare insieme l'evoluzione dei valori e l'efficacia di eventuali terapie."),
      // 2. The record-keeping work area.
      QString::fromUtf8(
          "L'area di lavoro ANALISI CLINICHE, che si apre dal menu principale, serve a registrare gli esami "
          "uno per uno, ciascuno in una scheda. Il programma può gestire le analisi di più pazienti, ad "
          "esempio "
          "di tutti i componenti di una famiglia: per questo ogni scheda comincia con il nome del paziente e "
          "il "
          "suo codice fiscale, che identificano la persona a cui l'esame si riferisce. Il pulsante accanto "
          "al "
          "codice fiscale ne controlla la correttezza; se il campo contiene soltanto cifre, viene "
          "controllata "
          "una partita IVA."),
      // 3. The frequent-exams list.
      QString::fromUtf8(
          "Per compilare le schede più in fretta conviene preparare un elenco personale degli esami che si "
          "ripetono più spesso, ciascuno con la sua unità di misura e i suoi valori di riferimento. L'elenco "
          "si "
          "gestisce con il pulsante Esami frequenti, che permette di aggiungere, eliminare e stampare le "
          "voci. "
          "Durante la compilazione di una scheda, il pulsante a forma di freccia accanto al campo Esame apre "
          "l'elenco: con un doppio clic sulla voce desiderata, il nome dell'esame, l'unità di misura e i "
          "valori "
          "di riferimento vengono copiati nella scheda."),
      // 4. What a record holds.
      QString::fromUtf8(
          "Ogni scheda registra un singolo esame. Oltre al nome e al codice fiscale del paziente contiene il "
          "numero e la data del referto, la data del prelievo, il nome dell'esame, il risultato, l'unità di "
          "misura, i valori di riferimento, l'esito (NELLA NORMA, FUORI NORMA oppure un testo libero), un "
          "commento, il firmatario del referto e delle note. Le date si inseriscono dal calendario: basta "
          "fare "
          "clic sul campo della data e premere un tasto qualsiasi."),
      // 5. New and Save, the required fields.
      QString::fromUtf8(
          "Per registrare una nuova scheda si preme il pulsante Nuovo, si compilano i campi e si preme "
          "Salva. "
          "Per il salvataggio sono obbligatori il nome del paziente, il codice fiscale di 16 caratteri, il "
          "numero e la data del referto, la data del prelievo, l'esame, il risultato e l'esito: se uno di "
          "questi dati manca, il programma lo segnala e porta il cursore sul campo da completare. Con le "
          "frecce "
          "della barra dei comandi si scorrono le schede già in archivio; salvando una scheda richiamata "
          "dall'archivio, le modifiche sostituiscono i dati precedenti."),
      // 6. What New keeps, the two erasers.
      QString::fromUtf8(
          "Poiché un referto riporta di solito molti esami, il pulsante Nuovo conserva il nome e il codice "
          "fiscale del paziente, il numero e la data del referto, la data del prelievo e il firmatario, e "
          "svuota soltanto i campi dell'esame: si passa così subito all'esame successivo dello stesso "
          "referto. "
          "Le due gomme accanto ai campi servono a ripartire da capo: quella accanto al nome del paziente "
          "cancella il nome e il codice fiscale, quella accanto al numero del referto cancella tutti gli "
          "altri "
          "campi della scheda."),
      // 7. Duplicate.
      QString::fromUtf8(
          "Il pulsante Duplica prepara una nuova scheda a partire da quella visualizzata, che deve essere "
          "già "
          "presente in archivio: vengono ripresi tutti i dati tranne i file allegati. Dopo aver apportato le "
          "modifiche necessarie, ad esempio la data del prelievo e il risultato di un esame ripetuto, si "
          "preme "
          "Salva per inserire la nuova scheda in archivio; la scheda di partenza resta invariata."),
      // 8. The alarming-result box and its summary.
      QString::fromUtf8(
          "Se un esame ha dato un risultato che merita attenzione, basta spuntare la casella Risultato "
          "allarmante prima di salvare la scheda. Il pulsante con il triangolo di avvertimento apre il "
          "riepilogo di tutti gli esami segnati come allarmanti: l'elenco si può consultare, stampare e, con "
          "un "
          "doppio clic su una voce, riportare la scheda corrispondente nella schermata di lavoro."),
      // 9. Search.
      QString::fromUtf8(
          "Il pulsante Trova cerca le schede in archivio: si scrivono una o più parole consecutive in uno o "
          "più "
          "campi (paziente, codice fiscale, date, esame, risultato e altri) e si preme Cerca; vengono "
          "elencate "
          "le schede che soddisfano tutti i campi compilati. Nell'elenco si può cercare un testo, stampare i "
          "risultati oppure fare doppio clic su una voce per visualizzare la scheda e, se occorre, "
          "modificarla."),
      // 10. Attachments.
      QString::fromUtf8(
          "A ogni scheda si possono allegare fino a tre file, ad esempio la scansione del referto o della "
          "richiesta del medico, ciascuno con una breve descrizione. Il pulsante Allega file apre la "
          "schermata "
          "in cui si scelgono i file con Sfoglia... e li si apre con Apri; dopo aver premuto Applica e "
          "chiudi "
          "occorre salvare la scheda per conservare le modifiche. I file vengono copiati nella cartella "
          "Documenti_Allegati, all'interno della cartella del programma."),
      // 11. Printing a record, exporting the archive.
      QString::fromUtf8(
          "Il pulsante Stampa stampa su un foglio A4 la scheda visualizzata, con i dati presenti sullo "
          "schermo "
          "in quel momento. Il pulsante Esporta copia l'intero archivio in un foglio di calcolo, il file "
          "Analisi_Cliniche.xls nella cartella del programma, che si può aprire con LibreOffice Calc o con "
          "un "
          "altro programma per fogli di calcolo."),
      // 12. The summary work area.
      QString::fromUtf8(
          "L'area di lavoro RIEPILOGO RISULTATI raccoglie i risultati di un paziente in un periodo di tempo. "
          "Si "
          "indicano l'anno, il codice fiscale del paziente e, se interessa, il tipo di esame, poi il giorno "
          "e il "
          "mese di inizio e di fine dell'intervallo, e si preme Visualizza riepilogo. Lasciando in bianco il "
          "campo dell'esame si ottiene il riepilogo di tutti gli esami del paziente."),
      // 13. What the summary lists.
      QString::fromUtf8(
          "Il riepilogo elenca, nell'ordine in cui sono stati registrati, gli esami del paziente con la data "
          "del "
          "prelievo compresa nell'intervallo scelto; per ciascuno riporta il paziente, la data del prelievo, "
          "l'esame, il valore, l'unità di misura, i valori di riferimento e l'esito. Sotto l'elenco "
          "compaiono "
          "l'intervallo selezionato e il numero delle analisi trovate. Il riepilogo si può stampare, per "
          "esempio "
          "per portarlo al proprio medico."),
      // 14. Sharing the archives on a local network.
      QString::fromUtf8("Gli archivi sono semplici file che si trovano nella cartella del programma. Per "
                        "condividerli tra più "
                        "postazioni di una rete locale basta collocare la cartella del programma in una "
                        "cartella condivisa, "
                        "raggiungibile da ogni computer, e avviare il programma da lì: tutte le postazioni "
                        "lavoreranno sugli "
                        "stessi dati. Conviene che una sola persona alla volta modifichi le schede."),
      // 15. The access password.
      QString::fromUtf8(
          "L'accesso al programma è protetto da una password, richiesta a ogni avvio. Per il primo accesso "
          "la "
          "password è \"%1\": si consiglia di sostituirla subito con una password personale, premendo Cambia "
          "password nella schermata di accesso. La password si può cambiare in ogni momento allo stesso "
          "modo.")
          .arg(QString::fromUtf8(Impostazioni::kPasswordIniziale)),
      // 16. USB stick, backups.
      QString::fromUtf8(
          "Sorbatel tiene tutto ciò che gli serve nella propria cartella, accanto al programma: le schede, "
          "l'elenco degli esami frequenti, la password e i documenti allegati. Si può quindi copiare "
          "l'intera "
          "cartella su una chiavetta USB e avviare il programma da lì su un altro computer Linux con le "
          "librerie Qt 6. Per una copia di sicurezza di tutti gli archivi basta copiare periodicamente la "
          "cartella del programma su un altro supporto."),
      // 17. Closing.
      QString::fromUtf8(
          "Le schermate di lavoro hanno una propria guida, che si apre con il pulsante del punto "
          "interrogativo; la guida completa, da leggere o stampare, si apre con il collegamento Visualizza "
          "guida in formato PDF. Buon lavoro con Sorbatel!"),
  };
}

// Paragraphs are separated by an empty line in CRLF form: {"A", "B"} gives "A\r\n\r\nB". One
// paragraph comes back unchanged and an empty list gives an empty string.
QString Unisci(const QStringList& paragrafi) { return paragrafi.join("\r\n\r\n"); }

}  // namespace TestiGuida
