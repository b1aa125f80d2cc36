#!/usr/bin/env python3
"""Writes referto_fse.pdf: a laboratory report as a regional health record
delivers it, a page for the eye with the structured document
ematologia_chimica.xml embedded in it (an associated file, as PDF/A-3 has).

The page lays each exam out as a card (name, then value, then unit and
reference on lines of their own), which a reading by rows cannot follow:
the embedded document is what gives the values. Run it from any folder;
it writes beside itself.
"""
import os

QUI = os.path.dirname(os.path.abspath(__file__))

SCHEDE = [
    ("Leucociti (WBC)", "6,40", "10^3/\u00b5L", "4,00 - 10,00"),
    ("Emoglobina", "11,2 \u2193", "g/dL", "U 13,0-17,0 / D 12,0-16,0"),
    ("Piastrine", "480 \u2191", "10^3/\u00b5L", "150 - 450"),
    ("MCV", "88,0", "fL", "80 - 99"),
    ("Glicemia", "112 \u2191", "mg/dL", "70 - 100"),
    ("TSH reflex", "2,100", "\u00b5UI/mL", "0,27 - 4,20"),
    ("Colesterolo HDL", "55", "mg/dL", "> 40"),
    ("Trigliceridi", "180 \u2191", "mg/dL", "< 150"),
    ("Potassio", "6,8 !!", "mmol/L", "3,5 - 5,1"),
    ("Sodio", "118 !!", "mmol/L", "136 - 145"),
    ("Vitamina B12", "0,045", "\u00b5g/dL", "adulti 0,019 - 0,090"),
]


def testo_pdf(s):
    # WinAnsi bytes, with the arrows (which it lacks) as plain signs.
    s = s.replace("\u2191", "+").replace("\u2193", "-")
    b = s.encode("cp1252")
    return b.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)")


def scritta(x, y, font, corpo, s):
    return b"BT /%s %d Tf %d %d Td (%s) Tj ET\n" % (font.encode(), corpo, x, y, testo_pdf(s))


def pagina():
    c = b""
    c += scritta(40, 800, "F2", 16, "AZIENDA SANITARIA DI PROVA - Laboratorio Analisi")
    c += scritta(40, 780, "F1", 10, "Fascicolo Sanitario Elettronico - copia per il cittadino")
    c += scritta(40, 760, "F1", 10, "Assistito: ROSSI MARIO LUIGI   nato il 01/01/1980")
    c += scritta(40, 746, "F1", 10, "Prelievo 04/03/2025 - Refertazione 06/03/2025")
    larghezza, altezza = 170, 86
    for i, (nome, valore, unita, rif) in enumerate(SCHEDE):
        colonna, riga = i % 3, i // 3
        x = 40 + colonna * (larghezza + 12)
        y = 640 - riga * (altezza + 14)
        c += b"0.85 0.9 0.97 rg %d %d %d %d re f 0 0 0 rg\n" % (x, y, larghezza, altezza)
        c += scritta(x + 8, y + altezza - 16, "F2", 10, nome.upper())
        c += scritta(x + 8, y + 34, "F2", 22, valore)
        c += scritta(x + 8, y + 20, "F1", 8, unita)
        c += scritta(x + 8, y + 8, "F1", 8, "rif. " + rif)
    c += scritta(40, 60, "F1", 8, "Documento firmato digitalmente. I dati strutturati sono allegati al file.")
    return c


def main():
    cda = open(os.path.join(QUI, "ematologia_chimica.xml"), "rb").read()
    contenuto = pagina()
    oggetti = [
        b"<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(referto_cda.xml) 7 0 R] >> >>"
        b" /AF [7 0 R] >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
        b" /Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n" % len(contenuto) + contenuto + b"endstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        b"<< /Type /Filespec /F (referto_cda.xml) /UF (referto_cda.xml) /Desc (Referto CDA)"
        b" /AFRelationship /Alternative /EF << /F 8 0 R /UF 8 0 R >> >>",
        b"<< /Type /EmbeddedFile /Subtype /text#2Fxml /Length %d /Params << /Size %d >> >>\nstream\n"
        % (len(cda), len(cda)) + cda + b"\nendstream",
    ]
    pdf = b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n"
    posizioni = []
    for n, o in enumerate(oggetti, 1):
        posizioni.append(len(pdf))
        pdf += b"%d 0 obj\n" % n + o + b"\nendobj\n"
    xref = len(pdf)
    pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(oggetti) + 1)
    for p in posizioni:
        pdf += b"%010d 00000 n \n" % p
    pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(oggetti) + 1, xref)
    open(os.path.join(QUI, "referto_fse.pdf"), "wb").write(pdf)


if __name__ == "__main__":
    main()
