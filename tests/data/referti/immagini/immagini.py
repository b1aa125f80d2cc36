#!/usr/bin/python3
# The sample reports read as pictures, made from their sources here: a PDF
# whose fonts lost their Unicode maps (glyph soup), a scan and a phone photo
# of printed pages. The PDFs are committed; run this only to change them.
# Needs weasyprint, groff, poppler-utils, python3-pil, python3-numpy.
import os
import random
import subprocess
import sys
import tempfile

qui = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(qui, "..", "..", "..", "generati"))
import genera  # noqa: E402  the generator's picture degrader and image-only PDF writer
from PIL import Image  # noqa: E402

os.chdir(qui)
tmp = tempfile.mkdtemp(prefix="immagini-")

# Glyph soup: the fonts' /ToUnicode renamed (same length, the offsets hold),
# so a reader has nothing but glyph numbers.
subprocess.run([sys.executable, "-m", "weasyprint", "zuppa.html", os.path.join(tmp, "zuppa.pdf")], check=True)
with open(os.path.join(tmp, "zuppa.pdf"), "rb") as f:
    dati = f.read().replace(b"/ToUnicode", b"/XoUnicode")
with open("zuppa.pdf", "wb") as f:
    f.write(dati)

# A flatbed scan: 200 dpi, grey, turned one degree clockwise, JPEG.
with open(os.path.join(tmp, "scansione.pdf"), "wb") as f:
    subprocess.run(["groff", "-ms", "-t", "-Tpdf", "-k", "-Kutf8", "scansione.ms"], stdout=f, check=True)
subprocess.run(["pdftoppm", "-r", "200", "-gray", "-png", "-singlefile", os.path.join(tmp, "scansione.pdf"),
                os.path.join(tmp, "scansione")], check=True)
im = Image.open(os.path.join(tmp, "scansione.png")).convert("L")
im = im.rotate(-1.0, resample=Image.BICUBIC, expand=False, fillcolor=255)
im.save(os.path.join(tmp, "scansione.jpg"), "JPEG", quality=80)
with open(os.path.join(tmp, "scansione.jpg"), "rb") as f:
    genera.pdf_da_jpeg([((f.read(), "L"), im.width, im.height, 200)], "scansione.pdf")

# A phone's photo: the generator's degrader, from a fixed seed.
subprocess.run([sys.executable, "-m", "weasyprint", "foto.html", os.path.join(tmp, "foto.pdf")], check=True)
print("foto:", genera.degrada(os.path.join(tmp, "foto.pdf"), "foto.pdf", "foto", random.Random(2407)))
subprocess.run(["rm", "-rf", tmp], check=True)
