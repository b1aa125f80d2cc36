#!/usr/bin/python3
# Two sample reports drawn with cairo: one glyph per text run and right-aligned
# numbers in the first, dotted leaders and prefixed references in the second.
import sys
import cairo

A4 = (595.28, 841.89)


class Pagina:
    def __init__(self, ctx, glifi=False):
        self.ctx = ctx
        self.glifi = glifi  # every glyph its own text run

    def testo(self, x, y, s, corpo=9.5, grassetto=False, destra=False):
        c = self.ctx
        c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL,
                           cairo.FONT_WEIGHT_BOLD if grassetto else cairo.FONT_WEIGHT_NORMAL)
        c.set_font_size(corpo)
        if destra:
            x -= c.text_extents(s).x_advance
        if not self.glifi:
            c.move_to(x, y)
            c.show_text(s)
            return
        for ch in s:
            c.move_to(x, y)
            c.show_text(ch)
            x += c.text_extents(ch).x_advance

    def guida(self, x0, x1, y, ch="."):
        # Leader characters from x0 to x1, as a word processor fills a tab.
        c = self.ctx
        c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
        c.set_font_size(9.5)
        passo = c.text_extents(ch + ch).x_advance / 2
        n = int((x1 - x0) / passo)
        c.move_to(x0, y)
        c.show_text(ch * n)


def valle_olona(nome):
    s = cairo.PDFSurface(nome, *A4)
    c = cairo.Context(s)
    p = Pagina(c, glifi=True)

    def testata():
        p.testo(50, 50, "Laboratorio Analisi Cliniche Valle Olona", 14, True)
        p.testo(50, 66, "Via Garibaldi 21 - 21052 Busto Arsizio (VA) - Tel. 0331 123456", 8)
        p.testo(50, 92, "Paziente: FERRI MARCO")
        p.testo(320, 92, "Codice fiscale: FRRMRC72C15F205R")
        p.testo(50, 106, "Data prelievo: 04/11/2024")
        p.testo(320, 106, "Data referto: 05/11/2024")
        p.testo(50, 120, "N. referto: 24-118734")

    testata()
    y = 150
    p.testo(50, y, "Esame", grassetto=True)
    p.testo(290, y, "Risultato", grassetto=True, destra=True)
    p.testo(305, y, "Flag", grassetto=True)
    p.testo(345, y, "U.M.", grassetto=True)
    p.testo(420, y, "Valori di riferimento", grassetto=True)
    c.set_line_width(0.5)
    c.move_to(50, y + 4)
    c.line_to(545, y + 4)
    c.stroke()

    def righe(y, elenco):
        for r in elenco:
            if len(r) == 1:
                p.testo(50, y, r[0], grassetto=True)
            elif r[0] == "":
                p.testo(62, y, r[1], 8)
            else:
                esame, val, flag, um, rif = r
                p.testo(50, y, esame)
                p.testo(290, y, val, destra=True)
                if flag:
                    p.testo(308, y, flag, grassetto=True)
                p.testo(345, y, um)
                p.testo(420, y, rif)
            y += 15
        return y

    y = righe(y + 20, [
        ("EMOCROMO",),
        ("Globuli rossi", "4,62", "", "10^6/\u00b5L", "4,50 - 5,90"),
        ("Emoglobina", "13,1", "L", "g/dL", "13,5 - 17,5"),
        ("Ematocrito", "40,2", "", "%", "40,0 - 52,0"),
        ("MCV", "87,0", "", "fL", "80 - 100"),
        ("Globuli bianchi", "11,8", "H", "10^3/\u00b5L", "4,0 - 10,0"),
        ("Piastrine", "232", "", "10^3/\u00b5L", "150 - 400"),
        ("CHIMICA CLINICA",),
        ("Glucosio", "104", "H", "mg/dL", "70 - 100"),
        ("Creatinina", "1,02", "", "mg/dL", "0,70 - 1,20"),
        ("Potassio", "6,8", "HH", "mmol/L", "3,5 - 5,1"),
        ("", "Valore critico comunicato al medico curante alle ore 11:20."),
        ("Sodio", "139", "", "mmol/L", "136 - 145"),
    ])
    p.testo(270, 800, "Pagina 1 di 2", 8)
    c.show_page()

    # The second page repeats the letterhead and goes on without headings.
    testata()
    y = righe(160, [
        ("LIPIDI",),
        ("Colesterolo totale", "212", "H", "mg/dL", "< 200"),
        ("Colesterolo HDL", "38", "L", "mg/dL", "> 40"),
        ("Trigliceridi", "145", "", "mg/dL", "< 150"),
        ("ALT", "28", "", "U/L", "10 - 50"),
        ("", "Metodo: IFCC senza piridossal fosfato"),
        ("Ferritina", "9", "LL", "ng/mL", "30 - 400"),
    ])
    p.testo(50, y + 30, "Documento firmato digitalmente da Dott. Andrea Villa ai sensi del D.Lgs. 82/2005", 8)
    p.testo(270, 800, "Pagina 2 di 2", 8)
    c.show_page()
    s.finish()


def santa_chiara(nome):
    s = cairo.PDFSurface(nome, *A4)
    c = cairo.Context(s)
    p = Pagina(c)
    p.testo(50, 50, "Poliambulatorio Santa Chiara", 13, True)
    p.testo(50, 64, "Laboratorio di analisi - Autorizzazione regionale n. 114/2009", 8)
    p.testo(50, 92, "Nominativo: CONTI PAOLA")
    p.testo(330, 92, "C.F. CNTPLA68M52H501S")
    p.testo(50, 106, "Prelevato il 18/09/2024")
    p.testo(330, 106, "Refertato il 19/09/2024")
    p.testo(50, 120, "Referto n. 77120")
    y = 155
    righe = [
        ("ESAME CHIMICO FISICO DELLE URINE",),
        ("Colore", "giallo paglierino", "", "", "."),
        ("Aspetto", "limpido", "", "", "."),
        ("Peso specifico", "1.018", "", "v.n. 1.005 - 1.030", "."),
        ("pH", "6,0", "", "v.n. 5,0 - 8,0", "."),
        ("Glucosio", "assente", "", "v.n. assente", "."),
        ("Proteine", "30 \u2191", "mg/dL", "v.n. < 15", "."),
        ("Emoglobina", "tracce", "", "", "."),
        ("Leucociti", "1-2 per campo", "", "", "_"),
        ("Emazie", "rari", "", "", "_"),
        ("Batteri", "assenti", "", "", "_"),
        ("EMATOCHIMICA",),
        ("Azotemia", "48", "mg/dL", "vn: 15-50", "."),
        ("Acido urico", "7,9\u2191", "mg/dL", "rif. 3,5 - 7,2", "."),
        ("Calcio", "8,1\u2193", "mg/dL", "(8,5 - 10,5)", "."),
        ("TSH", "2,35", "\u00b5UI/mL", "[0,35 - 4,94]", "."),
    ]
    for r in righe:
        if len(r) == 1:
            p.testo(50, y, r[0], 10, True)
        else:
            esame, val, um, rif, ch = r
            p.testo(50, y, esame)
            c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
            c.set_font_size(9.5)
            fine = 50 + c.text_extents(esame).x_advance + 3
            p.guida(fine, 225, y, ch)
            p.testo(232, y, val)
            if um:
                p.testo(320, y, um)
            if rif:
                p.testo(400, y, rif)
        y += 15
    y += 15
    p.testo(50, y, "Si consiglia di ripetere l'esame delle urine su un campione del primo mattino, raccolto", 8.5)
    p.testo(50, y + 11, "dopo accurata igiene, e di consegnarlo entro due ore dalla raccolta.", 8.5)
    p.testo(380, y + 50, "Il Direttore Sanitario")
    p.testo(380, y + 64, "Dott.ssa Paola Rinaldi")
    c.show_page()
    s.finish()


if __name__ == "__main__":
    valle_olona(sys.argv[1] if len(sys.argv) > 1 else "cairo_valle_olona.pdf")
    santa_chiara(sys.argv[2] if len(sys.argv) > 2 else "cairo_santa_chiara.pdf")
