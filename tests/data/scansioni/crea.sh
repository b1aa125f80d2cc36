#!/usr/bin/env bash
# Makes the scanned sample reports from their sources in fonti/: each source
# is written as a PDF with text (groff or LibreOffice), printed to a picture,
# turned, slanted and spoilt as a scanner and JPEG would, and wrapped back
# into a PDF that has no text at all. Needs groff, libreoffice-writer,
# poppler-utils, imagemagick and img2pdf. The PDFs are kept in the
# repository: run this only to change them.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for f in fonti/*.ms; do
  groff -k -t -ms -Tpdf "$f" > "fonti/$(basename "$f" .ms).pdf"
done
soffice --headless --infilter="HTML (StarWriter)" --convert-to pdf:writer_pdf_Export --outdir fonti \
  fonti/*.html > /dev/null

# scansione NAME SOURCE DPI COLOUR(gray|rgb) DEGREES_CLOCKWISE NOISE JPEG_QUALITY
scansione() {
  local nome=$1 fonte=$2 dpi=$3 colore=$4 gradi=$5 rumore=$6 qualita=$7
  local opzioni=(-r "$dpi" -png)
  [ "$colore" = gray ] && opzioni+=(-gray)
  pdftoppm "${opzioni[@]}" -singlefile "fonti/$fonte.pdf" "$tmp/$nome"
  local misura
  misura=$(identify -format '%wx%h' "$tmp/$nome.png")
  # Turned about the page's centre and cut back to the sheet, as a scanner's glass sees it.
  convert "$tmp/$nome.png" -background white -rotate "$gradi" -gravity center -extent "$misura" \
    -attenuate "$rumore" +noise Gaussian -blur 0x0.4 \
    $([ "$colore" = gray ] && echo -colorspace Gray) \
    -units PixelsPerInch -density "$dpi" -quality "$qualita" "$tmp/$nome.jpg"
  img2pdf --producer "" --creationdate "2025-01-01" --moddate "2025-01-01" -o "$nome.pdf" "$tmp/$nome.jpg"
}

scansione emocromo-300-grigio-sbieco emocromo 300 gray 1.5 0.35 75
scansione biochimica-150-colore-sbieco biochimica 150 rgb -2.5 0.3 60
scansione coagulazione-300-grigio-capovolto coagulazione 300 gray 180 0.3 70
scansione ormoni-300-colore-sbieco ormoni 300 rgb 3 0.5 50
