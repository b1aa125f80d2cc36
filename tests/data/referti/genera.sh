#!/bin/sh
# Makes the sample reports of this folder again from their sources. Each
# producer writes text its own way; the PDFs are committed, so the tests
# need none of these programs. Debian packages used here:
#   python3-cairo, weasyprint, libreoffice-writer-nogui, groff, fonts-dejavu-core,
#   enscript, ghostscript
# The truth beside each PDF (.tsv) is written by hand: check it after a change.
set -eu
cd "$(dirname "$0")"

# cairo: one glyph per text run, right-aligned numbers; leaders and prefixes.
/usr/bin/python3 cairo_referti.py cairo_valle_olona.pdf cairo_santa_chiara.pdf

# An HTML engine: a table with headings wrapped over three lines, repeated on
# each page; bold values, middle-aligned headings, a notes column; numbers set
# right under headings set in the middle, a page footer, prose with numbers;
# values in red and in colours that are not red.
# Every cell ruled, references for men and women on two lines of one cell.
for f in html_ospedale html_laboratorio html_policlinico html_colori html_puntini html_griglia; do
  /usr/bin/python3 -m weasyprint "$f.html" "$f.pdf"
done

# A word processor: a table with bracketed references; a line printer's
# fixed-width page over two pages with the headings on the first only; a
# hospital's flag column without heading just left of the unit.
for f in writer_tabella writer_stampante writer_colori writer_reparto; do
  soffice --headless --infilter="HTML (StarWriter)" --convert-to pdf:writer_pdf_Export "$f.html" >/dev/null
done

# A typesetter: decimal-aligned numbers in a tbl table; leaders to tab stops;
# the name on two labels, Cognome and Nome.
for f in groff_tabella groff_puntini groff_colori groff_cognome; do
  groff -ms -t -Tpdf -k -Kutf8 "$f.ms" >"$f.pdf"
done

# A legacy system's printout: fixed-width capitals in Courier through
# PostScript, decimal points, two-digit years, bracketed references, an
# earlier result's column with its date under the heading.
enscript -B -q -X latin1 -f Courier9 --margins=40:30:30:30 -M A4 -p stampante_legacy.ps stampante_legacy.txt
ps2pdf -sPAPERSIZE=a4 stampante_legacy.ps stampante_legacy.pdf
rm -f stampante_legacy.ps
