#!/usr/bin/python3
# Laboratory reports drawn from one truth through many producers and layouts,
# and pictures of them as a scanner or a phone would take them. The truth of
# each report is known by construction and written beside its PDF (.json).
#
#   genera.py CARTELLA [--seme N] [--numero N] [--produttori a,b] [--tipi testo,scansione,foto]
#
# Producers (Debian packages, installed by scripts/dipendenze.sh):
#   cairo     python3-cairo: text drawn at positions, one line per row
#   griglia   python3-cairo: every cell ruled, two-line cells
#   html      weasyprint: an HTML table
#   writer    libreoffice-writer-nogui: the same HTML through a word processor
#   groff     groff: a tbl table
#   stampante enscript + ghostscript: a fixed-width printout through PostScript
# Pictures (python3-pil, python3-numpy, poppler-utils): a text PDF drawn at
# 150-300 dpi, then skewed, blurred, noised, JPEG-compressed, sometimes upside
# down ("scansione"); or photographed on a desk with perspective and uneven
# light ("foto"). Each report has its own random generator seeded from the
# seed and its number, so one report can be made again alone.
import argparse
import datetime
import html
import io
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import textwrap

PRODUTTORI = ["cairo", "griglia", "html", "writer", "groff", "stampante"]
TIPI = ["testo", "scansione", "foto"]

# ---------------------------------------------------------------- the truth

COGNOMI = ["ROSSI", "FERRARI", "ESPOSITO", "BIANCHI", "ROMANO", "COLOMBO", "RICCI", "MARINO", "GRECO",
           "BRUNO", "GALLO", "CONTI", "DE LUCA", "MANCINI", "COSTA", "GIORDANO", "RIZZO", "LOMBARDI",
           "MORETTI", "BARBIERI", "FONTANA", "SANTORO", "MARIANI", "RINALDI", "CARUSO", "FERRARA",
           "DELL'ORTO", "LO BIANCO", "FABBRI", "VILLA"]
NOMI_M = ["MARCO", "GIUSEPPE", "LUCA", "ANDREA", "FRANCESCO", "PAOLO", "GIOVANNI", "STEFANO", "ROBERTO",
          "ALESSANDRO", "GIAN LUCA", "PIETRO", "ENRICO"]
NOMI_F = ["MARIA", "ANNA", "GIULIA", "FRANCESCA", "LAURA", "PAOLA", "CHIARA", "SARA", "ELENA",
          "ANNA MARIA", "LUCIA", "SILVIA", "ROBERTA"]
COMUNI = ["F205", "H501", "L219", "A662", "G273", "D612", "C351", "L736", "F839", "B157"]
MEDICI = [("Dott.", "Andrea", "Villa"), ("Dott.ssa", "Paola", "Rinaldi"), ("Dott.", "Marco", "Bianchi"),
          ("Dott.ssa", "Chiara", "Lombardi"), ("Dott.", "Enrico", "Sartori"), ("Dott.", "Luca", "Ferri"),
          ("Dott.ssa", "Elena", "Marchetti"), ("Dott.", "Giorgio", "Marini")]
LABORATORI = [("Laboratorio Analisi Cliniche San Marco", "Via Roma 12 - 20121 Milano - Tel. 02 1234567"),
              ("Centro Diagnostico Valle del Serio", "Piazza Libertà 3 - 24021 Albino (BG)"),
              ("ASST Ospedale Civile", "Servizio di Medicina di Laboratorio - Viale Europa 1, Lodi"),
              ("Poliambulatorio Santa Rita", "Laboratorio di analisi - Aut. reg. n. 221/2011"),
              ("Laboratorio di Patologia Clinica", "Presidio Ospedaliero di Vigevano"),
              ("Istituto Analisi Mediche Adriatico", "Corso Garibaldi 88 - 61121 Pesaro")]

# Exams by section: name, long name (wrapped in narrow columns), unit,
# reference (kind, ...), decimals.
SEZIONI = {
    "EMOCROMO": [
        ("Globuli rossi", None, "10^6/uL", ("sesso", (4.50, 5.90), (3.80, 5.20)), 2),
        ("Emoglobina", None, "g/dL", ("sesso", (13.5, 17.5), (12.0, 16.0)), 1),
        ("Ematocrito", None, "%", ("sesso", (40.0, 52.0), (36.0, 46.0)), 1),
        ("MCV", "Volume corpuscolare medio (MCV)", "fL", ("int", 80, 100), 1),
        ("Globuli bianchi", None, "10^3/uL", ("int", 4.0, 10.0), 2),
        ("Piastrine", None, "10^3/uL", ("int", 150, 400), 0),
        ("Neutrofili", "Granulociti neutrofili percentuale", "%", ("int", 40.0, 75.0), 1),
        ("Linfociti", None, "%", ("int", 20.0, 45.0), 1),
    ],
    "CHIMICA CLINICA": [
        ("Glucosio", "Glucosio a digiuno (glicemia)", "mg/dL", ("int", 70, 100), 0),
        ("Creatinina", None, "mg/dL", ("sesso", (0.70, 1.20), (0.50, 0.90)), 2),
        ("Azotemia", None, "mg/dL", ("int", 15, 50), 0),
        ("Acido urico", None, "mg/dL", ("int", 3.5, 7.2), 1),
        ("AST", "Aspartato aminotransferasi (AST/GOT)", "U/L", ("<", 40), 0),
        ("ALT", "Alanina aminotransferasi (ALT/GPT)", "U/L", ("<", 41), 0),
        ("Gamma GT", None, "U/L", ("sesso", (10, 71), (6, 42)), 0),
        ("Bilirubina totale", None, "mg/dL", ("int", 0.3, 1.2), 2),
        ("Ferritina", None, "ng/mL", ("sesso", (30, 400), (13, 150)), 0),
    ],
    "ELETTROLITI": [
        ("Sodio", None, "mmol/L", ("int", 136, 145), 0),
        ("Potassio", None, "mmol/L", ("int", 3.5, 5.1), 1),
        ("Cloro", None, "mmol/L", ("int", 98, 107), 0),
        ("Calcio", "Calcio totale sierico", "mg/dL", ("int", 8.6, 10.2), 1),
    ],
    "LIPIDI": [
        ("Colesterolo totale", None, "mg/dL", ("<", 200), 0),
        ("Colesterolo HDL", None, "mg/dL", (">", 40), 0),
        ("Trigliceridi", None, "mg/dL", ("<", 150), 0),
        ("Colesterolo LDL", "Colesterolo LDL (calcolato, formula di Friedewald)", "mg/dL", ("<", 115), 0),
    ],
    "TIROIDE": [
        ("TSH", "TSH (ormone tireostimolante)", "uUI/mL", ("int", 0.27, 4.20), 2),
        ("FT4", "Tiroxina libera (FT4)", "pg/mL", ("int", 9.3, 17.0), 1),
        ("FT3", None, "pg/mL", ("int", 2.0, 4.4), 1),
    ],
    "COAGULAZIONE": [
        ("PT INR", None, "", ("int", 0.80, 1.20), 2),
        ("aPTT ratio", None, "", ("int", 0.80, 1.20), 2),
        ("Fibrinogeno", None, "mg/dL", ("int", 200, 400), 0),
    ],
    "SIEROLOGIA": [
        ("HBsAg", "Antigene di superficie del virus B (HBsAg)", "", ("qual", "Negativo", "Positivo"), 0),
        ("Anti-HCV", None, "", ("qual", "Negativo", "Positivo"), 0),
        ("PCR", "Proteina C reattiva", "mg/L", ("<", 5.0), 1),
    ],
}
METODI = ["Fotometria", "Impedenza", "ECLIA", "Enzimatico", "ISE indiretto", "Turbidimetria", "Citometria"]
NOTE = ["", "", "", "emolisi lieve", "ripetuto", "campione lipemico", ""]


def numero(v, dec, sep):
    s = f"{v:.{dec}f}"
    return s.replace(".", sep)


def codice_fiscale(cognome, nome, sesso, nascita, comune):
    def consonanti(s):
        return [c for c in s if c.isalpha() and c not in "AEIOU"]

    def vocali(s):
        return [c for c in s if c in "AEIOU"]

    cg = (consonanti(cognome) + vocali(cognome) + ["X"] * 3)[:3]
    cn = consonanti(nome)
    cn = [cn[0], cn[2], cn[3]] if len(cn) >= 4 else (cn + vocali(nome) + ["X"] * 3)[:3]
    giorno = nascita.day + (40 if sesso == "F" else 0)
    s = "".join(cg + cn) + f"{nascita.year % 100:02d}" + "ABCDEHLMPRST"[nascita.month - 1] + f"{giorno:02d}" + comune
    dispari = [1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23]
    tot = 0
    for i, c in enumerate(s):
        k = int(c) if c.isdigit() else ord(c) - 65
        tot += dispari[k] if i % 2 == 0 else k
    return s + chr(65 + tot % 26)


def data_it(d, anno2=False):
    return d.strftime("%d/%m/%y" if anno2 else "%d/%m/%Y")


def verita(rng):
    sesso = rng.choice("MF")
    cognome = rng.choice(COGNOMI)
    nome = rng.choice(NOMI_M if sesso == "M" else NOMI_F)
    nascita = datetime.date(rng.randint(1935, 2004), rng.randint(1, 12), rng.randint(1, 28))
    prelievo = datetime.date(2024, 1, 1) + datetime.timedelta(days=rng.randint(0, 700))
    referto = prelievo + datetime.timedelta(days=rng.choice([0, 1, 1, 2, 3]))
    medico = rng.choice(MEDICI)
    num = rng.choice([lambda: str(rng.randint(10000, 999999)),
                      lambda: f"{prelievo.year % 100:02d}-{rng.randint(1000, 999999)}",
                      lambda: f"{prelievo.year}/{rng.randint(1, 9999):04d}",
                      lambda: f"{rng.choice(['MR', 'AC', 'LB'])}-{prelievo.year % 100:02d}-{rng.randint(0, 99999):05d}"])()
    sezioni = []
    for titolo in rng.sample(sorted(SEZIONI), rng.randint(2, 4)):
        esami = SEZIONI[titolo]
        scelti = sorted(rng.sample(range(len(esami)), rng.randint(min(3, len(esami)), len(esami))))
        righe = []
        for k in scelti:
            nomeb, lungo, um, rif, dec = esami[k]
            r = {"esame": nomeb, "lungo": lungo, "um": um, "rif": rif, "dec": dec}
            fuori = rng.random() < 0.3
            if rif[0] == "qual":
                r["valore"] = rif[2] if fuori else rif[1]
                r["segno"] = "*" if fuori else ""
            else:
                if rif[0] == "sesso":
                    lo, hi = rif[1] if sesso == "M" else rif[2]
                elif rif[0] == "int":
                    lo, hi = rif[1], rif[2]
                elif rif[0] == "<":
                    lo, hi = rif[1] * 0.3, rif[1]
                else:
                    lo, hi = rif[1], rif[1] * 2
                w = hi - lo
                if fuori and rng.random() < 0.5 and rif[0] != ">":
                    v, segno = hi + w * rng.uniform(0.05, 0.6), "H"
                elif fuori and rif[0] != "<":
                    v, segno = max(lo - w * rng.uniform(0.05, 0.4), lo * 0.3), "L"
                else:
                    v, segno = lo + w * rng.uniform(0.08, 0.92), ""
                r["valore"] = round(v, dec)
                r["segno"] = segno
                r["precedente"] = round(v * rng.uniform(0.85, 1.15), dec)
            righe.append(r)
        sezioni.append((titolo, righe))
    return {
        "sesso": sesso, "cognome": cognome, "nome": nome, "nascita": nascita, "prelievo": prelievo,
        "referto": referto, "numero": num, "medico": medico, "sezioni": sezioni,
        "laboratorio": rng.choice(LABORATORI),
        "dataPrecedente": prelievo - datetime.timedelta(days=rng.randint(60, 400)),
    }


# ---------------------------------------------------------------- the layout

def disposizione(rng, produttore):
    """The random choices of one report's layout: what a producer's template decides."""
    d = {}
    d["maiuscole"] = produttore == "stampante" or rng.random() < 0.1
    d["separatore"] = "." if produttore == "stampante" or rng.random() < 0.15 else ","
    d["anno2"] = produttore == "stampante" or rng.random() < 0.1
    d["intestazione"] = rng.choice(["paziente", "cognome_e_nome", "cognome_nome", "nominativo"])
    if produttore == "stampante":
        d["intestazione"] = rng.choice(["cognome_e_nome", "cognome_nome"])
    # Columns after the exam's name, in their order.
    colonne = rng.choice([["risultato", "um", "riferimento"], ["risultato", "riferimento", "um"],
                          ["risultato", "um", "riferimento"], ["um", "risultato", "riferimento"]])
    d["segni"] = rng.choice(["colonna", "colonna", "accanto_um", "attaccato", "spazio", "rosso", "grassetto",
                             "rosso_lettera"])
    if produttore == "stampante" and d["segni"] in ("rosso", "grassetto", "rosso_lettera"):
        d["segni"] = rng.choice(["colonna", "accanto_um", "attaccato", "spazio"])
    if d["segni"] == "colonna":
        colonne.insert(colonne.index("risultato") + 1, "segno")
    elif d["segni"] in ("accanto_um", "rosso_lettera"):
        colonne.insert(colonne.index("um"), "segno")
    d["intestazioneSegno"] = rng.random() < 0.5
    d["stella"] = rng.random() < 0.3  # "*" instead of H and L
    extra = []
    if rng.random() < 0.4 or produttore == "stampante":
        extra.append("precedente")
    if rng.random() < 0.2 and produttore != "stampante":
        extra.append("metodo")
    if rng.random() < 0.15 and produttore != "stampante":
        extra.append("note")
    for e in extra:
        colonne.insert(rng.randint(len(colonne) - 1, len(colonne)), e)
    d["colonne"] = ["esame"] + colonne
    # What each producer can draw: tbl has no stripes, a printout no rules nor fonts.
    d["righe"] = rng.choice(["nessuna", "orizzontali", "griglia", "alterne"])
    d["carattere"] = rng.choice(["DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Nimbus Sans", "Nimbus Roman"])
    if produttore == "griglia":
        d["righe"] = "griglia"
    elif produttore == "groff":
        d["righe"] = rng.choice(["nessuna", "orizzontali", "griglia"])
        d["carattere"] = rng.choice(["DejaVu Sans", "DejaVu Sans Mono", "Nimbus Roman"])
    elif produttore == "stampante":
        d["righe"] = "nessuna"
        d["carattere"] = "Courier"
    d["corpo"] = rng.choice([8, 8.5, 9, 9.5, 10])
    d["nomiLunghi"] = rng.random() < 0.35 or produttore == "griglia"
    d["riferimentiDueRighe"] = rng.random() < 0.4 or produttore == "griglia"
    d["parentesi"] = produttore == "stampante" or rng.random() < 0.1
    d["risultatiADestra"] = rng.random() < 0.5
    d["salto"] = rng.random() < 0.4
    d["ripeteIntestazione"] = rng.random() < 0.5
    return d


def titoli(d, rng):
    nomi = {
        "esame": rng.choice(["Esame", "Analisi", "Descrizione", "Test"]),
        "risultato": rng.choice(["Risultato", "Esito", "Valore"]),
        "um": rng.choice(["U.M.", "Unità", "Unità di misura"]),
        "riferimento": rng.choice(["Valori di riferimento", "Intervallo di riferimento", "Rif.", "Valori normali"]),
        "segno": "Flag" if d["intestazioneSegno"] else "",
        "precedente": rng.choice(["Precedente", "Prec."]),
        "metodo": "Metodo",
        "note": "Note",
    }
    if d["maiuscole"]:
        nomi = {k: v.upper() for k, v in nomi.items()}
    return nomi


def righe_tabella(t, d, rng):
    """The table as cells of text (lists of lines), with the truth of each row."""
    sep = d["separatore"]
    corpo = []
    attese = []
    for titolo, righe in t["sezioni"]:
        corpo.append(("sezione", titolo))
        for r in righe:
            nome = r["lungo"] if d["nomiLunghi"] and r["lungo"] else r["esame"]
            if d["maiuscole"]:
                nome = nome.upper()
            rif = r["rif"]
            if rif[0] == "qual":
                rif_righe = [rif[1].upper() if d["maiuscole"] else rif[1]]
                valore = r["valore"].upper() if d["maiuscole"] else r["valore"]
            else:
                valore = numero(r["valore"], r["dec"], sep)
                f = lambda x: numero(x, r["dec"], sep)
                if rif[0] == "int":
                    rif_righe = [f"{f(rif[1])} - {f(rif[2])}"]
                elif rif[0] in "<>":
                    rif_righe = [f"{rif[0]} {f(rif[1])}"]
                else:
                    m = f"M: {f(rif[1][0])} - {f(rif[1][1])}"
                    fm = f"F: {f(rif[2][0])} - {f(rif[2][1])}"
                    rif_righe = [m, fm] if d["riferimentiDueRighe"] else [f"{m} {fm}"]
            stampati = [("[ " + x + " ]") if d["parentesi"] and d["separatore"] == "." else
                        ("[" + x + "]") if d["parentesi"] else x for x in rif_righe]
            if len(rif_righe) == 2 and d["parentesi"]:
                stampati = ["[ " + rif_righe[0], "  " + rif_righe[1] + " ]"]
            segno = r["segno"]
            if segno and d["stella"]:
                segno = "*"
            stile = d["segni"]
            cella_segno = ""
            valore_stampato = valore
            rosso = grassetto = False
            atteso_segno = segno
            if segno:
                if stile in ("colonna", "accanto_um"):
                    cella_segno = segno
                elif stile == "rosso_lettera":
                    cella_segno = segno
                    rosso = True
                elif stile == "attaccato":
                    valore_stampato = valore + segno
                elif stile == "spazio":
                    valore_stampato = valore + " " + segno
                elif stile == "rosso":
                    rosso, atteso_segno = True, "*"
                elif stile == "grassetto":
                    grassetto, atteso_segno = True, "*"
            um = r["um"]  # units keep their case, as printouts do
            prec = ""
            if "precedente" in r:
                prec = numero(r["precedente"], r["dec"], sep)
            celle = {
                "esame": [nome], "risultato": [valore_stampato], "segno": [cella_segno], "um": [um],
                "riferimento": stampati, "precedente": [prec], "metodo": [rng.choice(METODI)],
                "note": [rng.choice(NOTE)],
            }
            corpo.append(("riga", celle, {"rosso": rosso, "grassetto": grassetto}))
            attese.append({"esame": " ".join(nome.split()), "risultato": valore, "um": um,
                           "riferimento": " ".join(rif_righe), "segnoLab": atteso_segno,
                           "segnoColore": stile in ("rosso", "grassetto") and bool(segno)})
    return corpo, attese


def testata(t, d):
    """The header block as lines of (label+value) pieces: one or two pieces a line."""
    a2 = d["anno2"]
    paz = f"{t['cognome']} {t['nome']}"
    cf = t["cf"]
    pr, rf = data_it(t["prelievo"], a2), data_it(t["referto"], a2)
    nascita = data_it(t["nascita"], a2)
    n = t["numero"]
    s = d["intestazione"]
    if s == "paziente":
        righe = [[f"Paziente: {paz}", f"Codice fiscale: {cf}"], [f"Data prelievo: {pr}", f"Data referto: {rf}"],
                 [f"N. referto: {n}"]]
    elif s == "cognome_e_nome":
        righe = [[f"Cognome e Nome : {paz}", f"Nato il : {nascita}"], [f"Codice Fiscale : {cf}"],
                 [f"Data Prelievo : {pr}", f"Data Referto : {rf}"], [f"Referto N. : {n}"]]
    elif s == "cognome_nome":
        righe = [[f"Cognome: {t['cognome']}", f"Nome: {t['nome']}"], [f"Nato il {nascita}", f"C.F. {cf}"],
                 [f"Data Accett. {pr}", f"Data Referto {rf}"], [f"N. Accett. {n}"]]
    else:
        righe = [[f"Nominativo: {paz}", f"C.F. {cf}"], [f"Prelevato il {pr}", f"Refertato il {rf}"],
                 [f"Referto n. {n}"]]
    if d["maiuscole"]:
        righe = [[p.upper() for p in r] for r in righe]
    return righe


def firma(t):
    tit, nome, cogn = t["medico"]
    return ["Il Direttore del Laboratorio", f"{tit} {nome} {cogn}"]


def verita_json(t, d, attese, produttore, tipo):
    return {
        "produttore": produttore,
        "tipo": tipo,
        "paziente": f"{t['cognome']} {t['nome']}",
        "codFisc": t["cf"],
        "dataPrelievo": data_it(t["prelievo"]),
        "dataReferto": data_it(t["referto"]),
        "numero": t["numero"],
        "firmatario": " ".join(t["medico"]),
        "tratti": tratti(d),
        "disposizione": d,
        "righe": attese,
    }


def tratti(d):
    """The layout's features a table of results can be split by."""
    v = ["intestazione " + d["intestazione"], "segni " + d["segni"], "righe " + d["righe"]]
    if d["carattere"].endswith("Mono") or d["carattere"] == "Courier":
        v.append("carattere monospaziato")
    if d["nomiLunghi"]:
        v.append("nomi su più righe")
    if d["riferimentiDueRighe"]:
        v.append("riferimenti su due righe")
    if d["anno2"]:
        v.append("anni a due cifre")
    for e in ("precedente", "metodo", "note"):
        if e in d["colonne"]:
            v.append("colonna " + e)
    if d["colonne"][1] != "risultato":
        v.append("unità prima del risultato")
    if d["salto"]:
        v.append("salto pagina" + (" con intestazione" if d["ripeteIntestazione"] else " senza intestazione"))
    return v


# ---------------------------------------------------------------- producers

A4 = (595.28, 841.89)


def disegna_cairo(t, d, corpo, tit, percorso, rng):
    import cairo
    s = cairo.PDFSurface(percorso, *A4)
    c = cairo.Context(s)
    font = d["carattere"]
    corpo_pt = d["corpo"]

    def faccia(grassetto=False):
        c.select_font_face(font, cairo.FONT_SLANT_NORMAL,
                           cairo.FONT_WEIGHT_BOLD if grassetto else cairo.FONT_WEIGHT_NORMAL)
        c.set_font_size(corpo_pt)

    def larghezza(s_, grassetto=False):
        faccia(grassetto)
        return c.text_extents(s_).x_advance

    def testo(x, y, s_, grassetto=False, rosso=False, destra=False, corpo_=None):
        faccia(grassetto)
        if corpo_:
            c.set_font_size(corpo_)
        if destra:
            x -= c.text_extents(s_).x_advance
        c.set_source_rgb(0.85, 0, 0) if rosso else c.set_source_rgb(0, 0, 0)
        c.move_to(x, y)
        c.show_text(s_)
        c.set_source_rgb(0, 0, 0)

    def spezza(s_, w):
        parole, righe, cur = s_.split(), [], ""
        for p in parole:
            prova = (cur + " " + p).strip()
            if cur and larghezza(prova) > w:
                righe.append(cur)
                cur = p
            else:
                cur = prova
        righe.append(cur)
        return righe

    # Column widths from their contents, the name's column narrow when names wrap.
    cols = d["colonne"]
    larghezze = {}
    for k in cols:
        testi = [tit[k]] + [x for e in corpo if e[0] == "riga" for x in e[1][k]]
        larghezze[k] = max(larghezza(x) for x in testi) + 10
    if d["nomiLunghi"]:
        larghezze["esame"] = min(larghezze["esame"], 120)
    margine = 45
    totale = sum(larghezze[k] for k in cols)
    scala = min(1.0, (A4[0] - 2 * margine) / totale)
    x = {}
    pos = margine
    for k in cols:
        x[k] = pos
        larghezze[k] *= scala
        pos += larghezze[k]
    destra_num = d["risultatiADestra"]
    passo = corpo_pt * 1.45
    griglia = d["righe"] == "griglia"

    lab, indirizzo = t["laboratorio"]

    def pagina_nuova(prima):
        testo(margine, 50, lab, True, corpo_=13)
        testo(margine, 64, indirizzo, corpo_=7.5)
        y = 90
        for r in testata(t, d):
            testo(margine, y, r[0])
            if len(r) > 1:
                testo(320, y, r[1])
            y += passo
        return y + 12

    def intestazione(y):
        altezza = passo + 4
        for k in cols:
            testo(x[k] + 3, y + corpo_pt, tit[k], True)
        if griglia:
            rettangoli(y, altezza)
        else:
            c.set_line_width(0.7)
            c.move_to(margine, y + altezza - 2)
            c.line_to(pos, y + altezza - 2)
            c.stroke()
        return y + altezza

    def rettangoli(y, h):
        c.set_line_width(0.5)
        for k in cols:
            c.rectangle(x[k], y - 2, larghezze[k], h)
        c.stroke()

    y = pagina_nuova(True)
    y = intestazione(y)
    salti = set()
    righe_corpo = [i for i, e in enumerate(corpo) if e[0] == "riga"]
    if d["salto"] and len(righe_corpo) > 4:
        salti.add(rng.choice(righe_corpo[2:-1]))
    pari = False
    for i, e in enumerate(corpo):
        if i in salti or y > A4[1] - 90:
            testo(A4[0] / 2 - 20, A4[1] - 30, "Pagina segue", corpo_=7)
            c.show_page()
            y = pagina_nuova(False)
            if d["ripeteIntestazione"]:
                y = intestazione(y)
            else:
                y += 6
        if e[0] == "sezione":
            testo(margine + 2, y + corpo_pt + 4, e[1], True)
            y += passo + 6
            continue
        celle, stile = e[1], e[2]
        linee = {k: (spezza(celle[k][0], larghezze[k] - 6) if k in ("esame", "note", "metodo") else celle[k])
                 for k in cols}
        n = max(len(v) for v in linee.values())
        h = n * passo + 3
        if d["righe"] == "alterne" and pari:
            c.set_source_rgb(0.9, 0.92, 0.95)
            c.rectangle(margine, y - 1, pos - margine, h)
            c.fill()
            c.set_source_rgb(0, 0, 0)
        pari = not pari
        for k in cols:
            for j, s_ in enumerate(linee[k]):
                yy = y + corpo_pt + j * passo
                if k == "risultato":
                    if destra_num:
                        testo(x[k] + larghezze[k] - 6, yy, s_, stile["grassetto"], stile["rosso"], destra=True)
                    else:
                        testo(x[k] + 3, yy, s_, stile["grassetto"], stile["rosso"])
                elif k == "segno":
                    testo(x[k] + 3, yy, s_, True, stile["rosso"])
                else:
                    testo(x[k] + 3, yy, s_)
        if griglia:
            rettangoli(y, h)
        elif d["righe"] == "orizzontali":
            c.set_line_width(0.3)
            c.move_to(margine, y + h - 1)
            c.line_to(pos, y + h - 1)
            c.stroke()
        y += h
    y += 20
    if y > A4[1] - 80:
        c.show_page()
        y = 80
    for j, r in enumerate(firma(t)):
        testo(340, y + j * passo, r)
    c.show_page()
    s.finish()


def disegna_html(t, d, corpo, tit, percorso, rng, writer):
    cols = d["colonne"]
    font = d["carattere"]
    bordo = {"nessuna": "", "orizzontali": "td { border-bottom: 0.5pt solid #888; }",
             "griglia": "td, th { border: 0.6pt solid #000; }", "alterne": "tr.pari td { background: #e6ebf2; }"}
    css = f"""@page {{ size: A4; margin: 16mm 14mm 18mm 14mm; }}
body {{ font-family: "{font}"; font-size: {d['corpo']}pt; }}
table.esami {{ border-collapse: collapse; width: 100%; margin-top: 10pt; }}
th {{ text-align: left; border-bottom: 1pt solid #000; padding: 2pt 4pt; }}
td {{ padding: 1.5pt 4pt; vertical-align: top; }}
td.num {{ text-align: right; }}
td.esame {{ {'width: 110pt;' if d['nomiLunghi'] else ''} }}
tr.sezione td {{ font-weight: bold; padding-top: 7pt; }}
{bordo[d['righe']]}
.salto {{ page-break-before: always; }}
.firma {{ margin-top: 24pt; margin-left: 300pt; }}
"""
    lab, indirizzo = t["laboratorio"]
    h = [f"<!DOCTYPE html><html lang='it'><head><meta charset='utf-8'><title>Referto</title><style>{css}</style></head><body>"]
    h.append(f"<h2 style='margin:0'>{html.escape(lab)}</h2><div style='font-size:7.5pt'>{html.escape(indirizzo)}</div>")
    h.append("<table class='dati' style='margin-top:10pt'>")
    for r in testata(t, d):
        h.append("<tr>" + "".join(f"<td style='padding-right:30pt'>{html.escape(p)}</td>" for p in r) + "</tr>")
    h.append("</table>")
    griglia_attr = " border='1' cellspacing='0'" if writer and d["righe"] == "griglia" else ""
    intest = "<tr>" + "".join("<th>" + "<br>".join(html.escape(x) for x in tit[k].rsplit(" ", 1 if k == "precedente" else 0)) + "</th>"
                              for k in cols) + "</tr>"

    def apri():
        if d["ripeteIntestazione"]:
            return f"<table class='esami'{griglia_attr}><thead>{intest}</thead><tbody>"
        return f"<table class='esami'{griglia_attr}><tbody>{intest}"

    h.append(apri())
    righe_corpo = [i for i, e in enumerate(corpo) if e[0] == "riga"]
    salto = rng.choice(righe_corpo[2:-1]) if d["salto"] and len(righe_corpo) > 4 else -1
    pari = False
    for i, e in enumerate(corpo):
        cl = ""
        if i == salto:
            if d["ripeteIntestazione"]:
                cl = " style='page-break-before: always'"
            else:
                # A new table on the next page, without its headings.
                h.append("</tbody></table>")
                h.append(f"<table class='esami salto'{griglia_attr}><tbody>")
        if e[0] == "sezione":
            h.append(f"<tr class='sezione'{cl}><td colspan='{len(cols)}'>{html.escape(e[1])}</td></tr>")
            continue
        celle, stile = e[1], e[2]
        classe = "pari" if pari else ""
        pari = not pari
        tds = []
        for k in cols:
            testo_ = "<br>".join(html.escape(x) for x in celle[k])
            if k in ("risultato", "segno") and (stile["rosso"] or (k == "risultato" and stile["grassetto"])):
                if stile["grassetto"]:
                    testo_ = f"<b>{testo_}</b>"
                if stile["rosso"]:
                    testo_ = (f"<font color='#d00000'>{testo_}</font>" if writer
                              else f"<span style='color:#d00000'>{testo_}</span>")
            if k == "segno" and celle[k][0]:
                testo_ = f"<b>{testo_}</b>"
            cls = {"risultato": "num" if d["risultatiADestra"] else "", "esame": "esame"}.get(k, "")
            tds.append(f"<td class='{cls}'>{testo_}</td>")
        h.append(f"<tr class='{classe}'{cl}>" + "".join(tds) + "</tr>")
    h.append("</tbody></table>")
    h.append("<div class='firma'>" + "<br>".join(html.escape(x) for x in firma(t)) + "</div></body></html>")
    sorgente = percorso[:-4] + ".html"
    with open(sorgente, "w", encoding="utf-8") as f:
        f.write("\n".join(h))
    if writer:
        cartella = os.path.dirname(percorso) or "."
        profilo = tempfile.mkdtemp(prefix="writer-")
        subprocess.run(["soffice", f"-env:UserInstallation=file://{profilo}", "--headless",
                        "--infilter=HTML (StarWriter)", "--convert-to", "pdf:writer_pdf_Export",
                        "--outdir", cartella, sorgente], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        shutil.rmtree(profilo, ignore_errors=True)
    else:
        subprocess.run([sys.executable, "-m", "weasyprint", sorgente, percorso], check=True,
                       stderr=subprocess.DEVNULL)
    os.remove(sorgente)


def disegna_groff(t, d, corpo, tit, percorso, rng):
    cols = d["colonne"]
    fam = {"DejaVu Sans": "H", "Nimbus Sans": "H", "DejaVu Sans Mono": "C"}.get(d["carattere"], "T")
    ps = int(round(d["corpo"])) if len(d["colonne"]) <= 5 else 8
    g = [".nr PS %d" % ps, ".nr VS %d" % (ps + 3), ".nr LL 6.6i", ".nr PO 0.8i", ".nr HY 0", ".fam " + fam,
         ".ds CH", ".LP", ".hy 0"]
    lab, indirizzo = t["laboratorio"]
    g += [".ps 13", ".B \"%s\"" % lab, ".ps %d" % ps, ".br", indirizzo, ".sp 1", ".TS", "tab(@);", "l l."]
    for r in testata(t, d):
        g.append("@".join(r))
    g += [".TE", ".sp 1"]
    opzioni = {"nessuna": "", "orizzontali": "", "griglia": "allbox "}[d["righe"]]
    fmt = " ".join("r" if k == "risultato" and d["risultatiADestra"] else "l" for k in cols)
    if d["nomiLunghi"]:
        fmt = fmt.replace("l", "lw(1.3i)", 1)
    # Long headings in text blocks, so that a table of many columns keeps within the page.
    intest = "@".join(("T{\n.na\n.nh\n\\fB" + tit[k] + "\\fP\nT}") if len(tit[k]) > 10 else
                      ("\\fB" + tit[k] + "\\fP") for k in cols)

    def apri(con_titoli):
        v = [".TS" + (" H" if con_titoli and d["ripeteIntestazione"] else ""), opzioni + "tab(@);", fmt + "."]
        if con_titoli:
            v.append(intest)
            v.append("_")
            if d["ripeteIntestazione"]:
                v.append(".TH")
        return v

    g += apri(True)
    righe_corpo = [i for i, e in enumerate(corpo) if e[0] == "riga"]
    salto = rng.choice(righe_corpo[2:-1]) if d["salto"] and len(righe_corpo) > 4 else -1
    for i, e in enumerate(corpo):
        if i == salto:
            g += [".TE", ".bp"]
            g += apri(d["ripeteIntestazione"])
        if e[0] == "sezione":
            g.append("\\fB" + e[1] + "\\fP" + "@" * (len(cols) - 1))
            continue
        celle, stile = e[1], e[2]
        pezzi = []
        for k in cols:
            linee = celle[k]
            # Text blocks set ragged and unhyphenated: a wrapped name keeps its words.
            if k == "esame" and d["nomiLunghi"] and len(linee[0]) > 18:
                s_ = "T{\n.na\n.nh\n" + linee[0] + "\nT}"
            elif len(linee) > 1:
                s_ = "T{\n.na\n.nh\n" + "\n.br\n".join(linee) + "\nT}"
            else:
                s_ = linee[0]
                if k in ("risultato", "segno") and s_:
                    if stile["grassetto"] or k == "segno":
                        s_ = "\\fB" + s_ + "\\fP"
                    if stile["rosso"]:
                        s_ = "\\m[red]" + s_ + "\\m[]"
            pezzi.append(s_)
        g.append("@".join(pezzi))
        if d["righe"] == "orizzontali":
            g.append("_")
    g += [".TE", ".sp 2", ".in 4i"] + [x + "\n.br" for x in firma(t)]
    sorgente = percorso[:-4] + ".ms"
    with open(sorgente, "w", encoding="utf-8") as f:
        # groff sets "^" as a modifier letter; its own name for the ASCII one.
        f.write("\n".join(g).replace("^", "\\(ha") + "\n")
    with open(percorso, "wb") as out:
        subprocess.run(["groff", "-ms", "-t", "-Tpdf", "-k", "-Kutf8", sorgente], check=True, stdout=out,
                       stderr=subprocess.DEVNULL)
    os.remove(sorgente)


def disegna_stampante(t, d, corpo, tit, percorso, rng):
    """A legacy system's printout: fixed-width text set in Courier through PostScript."""
    cols = d["colonne"]
    largo = {"esame": 30, "risultato": 10, "segno": 4, "um": 10, "riferimento": 20, "precedente": 10,
             "metodo": 12, "note": 12}
    data_prec = data_it(t["dataPrecedente"], True)

    def riga(valori):
        s_ = ""
        for k in cols:
            v = valori.get(k, "")
            if k == "risultato" and v and valori.get("_num"):
                s_ += v.rjust(largo[k] - 2) + "  "
            else:
                s_ += v.ljust(largo[k])
        return s_.rstrip()

    lab, indirizzo = t["laboratorio"]
    testa = [lab.upper(), indirizzo.upper(), ""]
    for r in testata(t, d):
        testa.append(r[0].ljust(44) + (r[1] if len(r) > 1 else ""))
    testa.append("")
    titoli_ = {k: tit[k] for k in cols}
    titoli_["precedente"] = "PREC."
    intest = [riga(titoli_), riga({"precedente": data_prec}), "-" * 96]
    pagine, cur = [], testa + intest
    righe_corpo = [i for i, e in enumerate(corpo) if e[0] == "riga"]
    salto = rng.choice(righe_corpo[2:-1]) if d["salto"] and len(righe_corpo) > 4 else -1
    for i, e in enumerate(corpo):
        if i == salto or len(cur) > 62:
            pagine.append(cur)
            cur = testa[:4] + [""] + (intest if d["ripeteIntestazione"] else [])
        if e[0] == "sezione":
            cur += ["", "*** " + e[1] + " ***"]
            continue
        celle = dict(e[1])
        # Long names wrap within their field, as such printouts do.
        celle["esame"] = textwrap.wrap(celle["esame"][0], largo["esame"] - 2)
        n = max(len(celle[k]) for k in cols)
        for j in range(n):
            v = {k: (celle[k][j] if j < len(celle[k]) else "") for k in cols}
            v["_num"] = True
            cur.append(riga(v))
    cur += ["", "", " " * 50 + firma(t)[0].upper(), " " * 50 + firma(t)[1]]
    pagine.append(cur)
    testo_ = "\f".join("\n".join(p) + "\n" for p in pagine)
    sorgente = percorso[:-4] + ".txt"
    with open(sorgente, "w", encoding="latin-1") as f:
        f.write(testo_)
    ps = percorso[:-4] + ".ps"
    corpo_ = rng.choice(["Courier8", "Courier8.5", "Courier9"])
    subprocess.run(["enscript", "-B", "-q", "-X", "latin1", "-f", corpo_, "--margins=40:30:30:30",
                    "-M", "A4", "-p", ps, sorgente], check=True)
    subprocess.run(["ps2pdf", "-sPAPERSIZE=a4", ps, percorso], check=True)
    os.remove(sorgente)
    os.remove(ps)


# ---------------------------------------------------------------- pictures

def pdf_da_jpeg(pagine, percorso):
    """An image-only PDF: each page one JPEG at its resolution."""
    oggetti = []

    def aggiungi(b):
        oggetti.append(b)
        return len(oggetti)

    kids = []
    catalogo = aggiungi(b"")
    radice = aggiungi(b"")
    for jpeg, w, h, dpi in pagine:
        wpt, hpt = w * 72.0 / dpi, h * 72.0 / dpi
        img = aggiungi(b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /%s "
                       b"/BitsPerComponent 8 /Filter /DCTDecode /Length %d >>\nstream\n" %
                       (w, h, b"DeviceRGB" if jpeg[1] == "RGB" else b"DeviceGray", len(jpeg[0])) + jpeg[0] +
                       b"\nendstream")
        contenuto = b"q %.2f 0 0 %.2f 0 0 cm /Im0 Do Q" % (wpt, hpt)
        cont = aggiungi(b"<< /Length %d >>\nstream\n" % len(contenuto) + contenuto + b"\nendstream")
        pag = aggiungi(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %.2f %.2f] /Contents %d 0 R "
                       b"/Resources << /XObject << /Im0 %d 0 R >> >> >>" % (radice, wpt, hpt, cont, img))
        kids.append(pag)
    oggetti[catalogo - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % radice
    oggetti[radice - 1] = (b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % k for k in kids) +
                           b"] /Count %d >>" % len(kids))
    out = io.BytesIO()
    out.write(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    posizioni = []
    for i, o in enumerate(oggetti, 1):
        posizioni.append(out.tell())
        out.write(b"%d 0 obj\n" % i + o + b"\nendobj\n")
    xref = out.tell()
    out.write(b"xref\n0 %d\n0000000000 65535 f \n" % (len(oggetti) + 1))
    for p in posizioni:
        out.write(b"%010d 00000 n \n" % p)
    out.write(b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(oggetti) + 1, catalogo, xref))
    with open(percorso, "wb") as f:
        f.write(out.getvalue())


def prospettiva(da, a):
    """The 8 coefficients PIL's perspective transform takes, mapping `a`'s corners back to `da`'s."""
    import numpy as np
    m = []
    for (x, y), (u, v) in zip(a, da):
        m.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        m.append([0, 0, 0, x, y, 1, -v * x, -v * y])
    b = [c for p in da for c in p]
    return list(np.linalg.solve(np.array(m, float), np.array(b, float)))


def degrada(pdf, percorso, tipo, rng):
    """A scanner's or a phone's picture of every page of `pdf`; returns what was done."""
    import numpy as np
    from PIL import Image, ImageFilter
    dpi = rng.choice([150, 200, 200, 300, 300]) if tipo == "scansione" else rng.choice([150, 200])
    colore = tipo == "foto" or rng.random() < 0.4
    angolo = rng.uniform(-4, 4) if tipo == "scansione" else rng.uniform(-2, 2)
    capovolta = tipo == "scansione" and rng.random() < 0.15
    sfocatura = rng.choice([0, 0, 0.5, 0.8, 1.1]) if tipo == "scansione" else rng.choice([0.6, 1.0, 1.4])
    rumore = rng.choice([0, 4, 8, 12])
    qualita = rng.randint(50, 90)
    fatto = {"dpi": dpi, "colore": colore, "angolo": round(angolo, 2), "capovolta": capovolta,
             "sfocatura": sfocatura, "rumore": rumore, "jpeg": qualita}
    tmp = tempfile.mkdtemp(prefix="degrada-")
    try:
        subprocess.run(["pdftoppm", "-r", str(dpi), "-png"] + ([] if colore else ["-gray"]) +
                       [pdf, os.path.join(tmp, "p")], check=True)
        pagine = []
        for nome in sorted(os.listdir(tmp)):
            im = Image.open(os.path.join(tmp, nome)).convert("RGB" if colore else "L")
            bianco = (255, 255, 255) if colore else 255
            if tipo == "foto":
                im, dettagli = foto(im, rng, dpi)
                fatto.update(dettagli)
            im = im.rotate(-angolo, resample=Image.BICUBIC, expand=False, fillcolor=bianco)
            if capovolta:
                im = im.rotate(180)
            if sfocatura:
                im = im.filter(ImageFilter.GaussianBlur(sfocatura))
            if rumore:
                a = np.asarray(im).astype(np.int16)
                a = a + np.random.default_rng(rng.randint(0, 2**31)).normal(0, rumore, a.shape).astype(np.int16)
                im = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8))
            b = io.BytesIO()
            im.save(b, "JPEG", quality=qualita)
            pagine.append(((b.getvalue(), "RGB" if colore else "L"), im.width, im.height, dpi))
        pdf_da_jpeg(pagine, percorso)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return fatto


def foto(im, rng, dpi):
    """The sheet on a darker desk, seen from a slant, lit unevenly."""
    import numpy as np
    from PIL import Image
    w, h = im.size
    bordo = int(0.08 * w)
    W, H = w + 2 * bordo, h + 2 * bordo
    scrivania = tuple(rng.randint(40, 110) for _ in range(3))
    tela = Image.new("RGB", (W, H), scrivania)
    tela.paste(im, (bordo, bordo))
    j = lambda: rng.uniform(-0.05, 0.05) * w
    angoli_foglio = [(bordo, bordo), (bordo + w, bordo), (bordo + w, bordo + h), (bordo, bordo + h)]
    angoli_foto = [(bordo + j(), bordo + j()), (bordo + w + j(), bordo + j()), (bordo + w + j(), bordo + h + j()),
                   (bordo + j(), bordo + h + j())]
    coeff = prospettiva(angoli_foglio, angoli_foto)
    tela = tela.transform((W, H), Image.PERSPECTIVE, coeff, Image.BICUBIC, fillcolor=scrivania)
    # Light falling off from one corner, a warm or cold cast.
    a = np.asarray(tela).astype(np.float32)
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    cx, cy = rng.uniform(0, W), rng.uniform(0, H)
    d = np.sqrt((xx - cx) ** 2 + (yy - cy) ** 2) / math.hypot(W, H)
    luce = 1.0 - rng.uniform(0.25, 0.5) * d
    tinta = np.array([rng.uniform(0.9, 1.0), rng.uniform(0.9, 1.0), rng.uniform(0.85, 1.0)], np.float32)
    a = a * luce[..., None] * tinta
    tela = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8))
    return tela, {"prospettiva": True, "luce": True}


# ---------------------------------------------------------------- the set

def un_referto(cartella, nome, produttore, tipo, rng):
    t = verita(rng)
    t["cf"] = codice_fiscale(t["cognome"].replace("'", "").replace(" ", ""),
                             t["nome"].replace(" ", ""), t["sesso"], t["nascita"], rng.choice(COMUNI))
    d = disposizione(rng, produttore)
    tit = titoli(d, rng)
    # The earlier results' heading carries their date.
    tit["precedente"] += " " + data_it(t["dataPrecedente"], d["anno2"])
    corpo, attese = righe_tabella(t, d, rng)
    pdf = os.path.join(cartella, nome + ".pdf")
    testo_pdf = pdf if tipo == "testo" else os.path.join(cartella, nome + ".testo.pdf")
    if produttore in ("cairo", "griglia"):
        disegna_cairo(t, d, corpo, tit, testo_pdf, rng)
    elif produttore in ("html", "writer"):
        disegna_html(t, d, corpo, tit, testo_pdf, rng, produttore == "writer")
    elif produttore == "groff":
        disegna_groff(t, d, corpo, tit, testo_pdf, rng)
    else:
        disegna_stampante(t, d, corpo, tit, testo_pdf, rng)
    v = verita_json(t, d, attese, produttore, tipo)
    if tipo != "testo":
        v["immagine"] = degrada(testo_pdf, pdf, tipo, rng)
        if not v["immagine"]["colore"]:
            for r in v["righe"]:
                if r["segnoColore"] and d["segni"] == "rosso":
                    r["segnoLab"] = ""
        os.remove(testo_pdf)
    with open(os.path.join(cartella, nome + ".json"), "w", encoding="utf-8") as f:
        json.dump(v, f, ensure_ascii=False, indent=1, default=str)


def main():
    a = argparse.ArgumentParser(description=__doc__)
    a.add_argument("cartella")
    a.add_argument("--seme", type=int, default=24)
    a.add_argument("--numero", type=int, default=300)
    a.add_argument("--produttori", default=",".join(PRODUTTORI))
    a.add_argument("--tipi", default="testo,scansione,foto")
    a.add_argument("--quote", default="6,3,1", help="how many of each kind in turn")
    a.add_argument("--solo", type=int, default=-1, help="make only the report with this number")
    o = a.parse_args()
    os.makedirs(o.cartella, exist_ok=True)
    produttori = o.produttori.split(",")
    tipi = o.tipi.split(",")
    quote = [int(x) for x in o.quote.split(",")][:len(tipi)]
    ciclo = [t for t, q in zip(tipi, quote) for _ in range(q)]
    for i in range(o.numero):
        if o.solo >= 0 and i != o.solo:
            continue
        produttore = produttori[i % len(produttori)]
        tipo = ciclo[(i // len(produttori)) % len(ciclo)]
        rng = random.Random(o.seme * 1000003 + i)
        nome = f"{i:04d}-{produttore}-{tipo}"
        try:
            un_referto(o.cartella, nome, produttore, tipo, rng)
        except subprocess.CalledProcessError as e:
            print(f"{nome}: {e}", file=sys.stderr)
            return 1
        print(nome, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
