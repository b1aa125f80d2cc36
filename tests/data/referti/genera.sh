#!/bin/sh
# Makes the sample reports of this folder again from their sources. Each
# producer writes text its own way; the PDFs are committed, so the tests
# need none of these programs. Debian packages used here:
#   python3-cairo, weasyprint, libreoffice-writer-nogui, groff, fonts-dejavu-core
# The truth beside each PDF (.tsv) is written by hand: check it after a change.
set -eu
cd "$(dirname "$0")"

# cairo: one glyph per text run, right-aligned numbers; leaders and prefixes.
/usr/bin/python3 cairo_referti.py cairo_valle_olona.pdf cairo_santa_chiara.pdf

# An HTML engine: a table with headings wrapped over three lines, repeated on
# each page; bold values, middle-aligned headings, a notes column; numbers set
# right under headings set in the middle, a page footer, prose with numbers;
# values in red and in colours that are not red.
for f in html_ospedale html_laboratorio html_policlinico html_colori html_puntini; do
  /usr/bin/python3 -m weasyprint "$f.html" "$f.pdf"
done

# A word processor: a table with bracketed references; a line printer's
# fixed-width page over two pages with the headings on the first only.
for f in writer_tabella writer_stampante writer_colori; do
  soffice --headless --infilter="HTML (StarWriter)" --convert-to pdf:writer_pdf_Export "$f.html" >/dev/null
done

# A typesetter: decimal-aligned numbers in a tbl table; leaders to tab stops.
for f in groff_tabella groff_puntini groff_colori; do
  groff -ms -t -Tpdf -k -Kutf8 "$f.ms" >"$f.pdf"
done
