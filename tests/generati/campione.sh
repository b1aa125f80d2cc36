#!/bin/sh
# Makes the small fixed sample of generated reports the tests read
# (tests/data/generati): two text reports a producer, two scans and a photo.
# The PDFs are committed, so the tests need none of the producers.
set -eu
cd "$(dirname "$0")"
bash ../../scripts/dipendenze.sh --produttori
cartella=../data/generati
rm -rf "$cartella"
./genera.py "$cartella" --seme 7 --numero 12 --tipi testo --quote 1 >/dev/null
./genera.py "$cartella" --seme 8 --numero 2 --tipi scansione --quote 1 --produttori groff,stampante >/dev/null
./genera.py "$cartella" --seme 9 --numero 1 --tipi foto --quote 1 --produttori griglia >/dev/null
