#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Sorbatel, when missing.
set -euo pipefail
pacchetti=(build-essential cmake qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-charts-dev libqt6opengl6-dev
           qt6-translations-l10n
           qt6-qpa-plugins libgl-dev libgtest-dev fonts-dejavu-core poppler-utils
           libreoffice-calc-nogui libbenchmark-dev time libarchive-dev libssl-dev desktop-file-utils
           libpoppler-cpp-dev libtesseract-dev libleptonica-dev tesseract-ocr-ita tesseract-ocr-osd pkg-config
           libpugixml-dev ccache ninja-build lld clang-tidy
           clang libclang-rt-14-dev)  # the fuzz targets: clang and its libFuzzer runtime
# With --produttori, also the producers of the sample and generated reports
# (tests/data/referti/genera.sh, tests/generati/genera.py) and the pictures
# made of them: the tests read the committed samples and need none of them.
if [ "${1:-}" = "--produttori" ]; then
  pacchetti+=(python3-cairo weasyprint libreoffice-writer-nogui groff enscript ghostscript python3-pil python3-numpy)
fi
mancanti=()
for p in "${pacchetti[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || mancanti+=("$p")
done
if [ ${#mancanti[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${mancanti[@]}"
fi
