#!/usr/bin/env bash
# varnok-plot's command line without a display: usage, columns by name, the candidates of
# an unknown or ambiguous one, a broken workbook, an unwritable file, and the CSV read
# back with Python's csv module against the whole run's CSV.
source "$(dirname "$0")/lib.sh"
cd "$WORK"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset DISPLAY WAYLAND_DISPLAY
P="$BUILD/varnok-plot"
"$BUILD/varnok-generate" a.xlsx 30 > /dev/null && "$BUILD/varnok-generate" b.xlsx 20 > /dev/null || fail "generator"

"$P" --help > help.txt 2>&1 || fail "--help ended with $?"
for word in --x --y --log-x --log-y --size --format --out --list-columns; do
  grep -q -- "$word" help.txt || fail "--help does not mention $word"
done

# Bad usage: status 2, a line saying what is wrong, nothing written.
bad_usage() { bad_usage_of "$P" "$@"; }
bad_usage "no workbook given" --y "Melt MgO"
bad_usage "--y names no column" a.xlsx
bad_usage "names several columns:" --y mgo a.xlsx
grep -qx "  Recharge Melt MgO" err.txt && grep -qx "  WR Melt MgO" err.txt || fail "the candidates are not listed: $(cat err.txt)"
bad_usage 'no column is named "Olivine mass"' --y "Olivine mass" a.xlsx
bad_usage 'X may also be "step" or "magma temperature"' --x nothing --y "Melt MgO" a.xlsx
bad_usage 'holds text' --y "Melts Run Mode" a.xlsx
bad_usage "--size 50x50" --size 50x50 --y "Melt MgO" a.xlsx
bad_usage "jpg" --format jpg --y "Melt MgO" a.xlsx
ls ./*_explore.* > /dev/null 2>&1 && fail "bad usage wrote something"

# The columns of a workbook, one a line, text columns marked.
"$P" --list-columns a.xlsx > columns.txt || fail "--list-columns ended with $?"
head -3 columns.txt | tr '\t' '|' | tr '\n' ';' | grep -qx "ID;Melts Run Mode|(text);Event|(text);" ||
  fail "--list-columns printed: $(head -3 columns.txt)"
grep -qx "WR Melt K2O" columns.txt || fail "--list-columns lacks a column"

# A broken workbook: status 1 with the viewer's reason; an unwritable file: status 1.
echo "not a zip" > broken.xlsx
"$P" --y "Melt MgO" a.xlsx broken.xlsx > out.txt 2> err.txt; status=$?
[ "$status" -eq 1 ] && grep -q "broken.xlsx not loaded" err.txt || fail "broken workbook: $status $(cat err.txt)"
"$P" --y "Melt MgO" --out /proc/no/such.png a.xlsx > out.txt 2> err.txt; status=$?
[ "$status" -eq 1 ] && grep -q "not written" err.txt || fail "unwritable file: $status $(cat err.txt)"

# Workbooks may follow any option; the default name comes from the first workbook.
"$P" --y "Melt MgO" --log-y a.xlsx --y "fluid mass" b.xlsx 2> err.txt || fail "picture: $(cat err.txt)"
[ "$(identify -format '%w x %h' a_explore.png)" = "1000 x 700" ] || fail "a_explore.png is not 1000 x 700"
"$P" --size 640x400 --x "melt sio2" --y "Melt MgO,Melt FeO" --out fig.png a.xlsx b.xlsx 2> err.txt || fail "$(cat err.txt)"
[ "$(identify -format '%w x %h' fig.png)" = "640 x 400" ] || fail "fig.png is not 640 x 400"

# The same plot as SVG and PDF: its axis titles and legend as text, the same picture.
"$P" --size 640x400 --x "melt sio2" --y "Melt MgO,Melt FeO" --out fig.svg a.xlsx b.xlsx 2> err.txt || fail "$(cat err.txt)"
"$P" --size 640x400 --x "melt sio2" --y "Melt MgO,Melt FeO" --format pdf --out fig.pdf a.xlsx b.xlsx 2> err.txt ||
  fail "$(cat err.txt)"
for text in ">Melt SiO2 (wt%)</text>" ">value (wt%)</text>" ">a: Melt MgO</text>" ">b: Melt FeO</text>"; do
  grep -qF "$text" fig.svg || fail "no $text in the SVG"
done
pdftotext fig.pdf - | grep -q "b: Melt FeO" || fail "no legend text in the PDF"
rsvg-convert fig.svg -o fig_svg.png || fail "the SVG does not read back"
error=$(compare -metric RMSE fig.png fig_svg.png null: 2>&1 | sed 's/.*(\(.*\))/\1/')
[ "$(echo "$error < 0.06" | bc)" -eq 1 ] || fail "the SVG differs from the PNG by $error"

# Millimetres honoured: the PDF's page and the SVG's size are those asked, the PNG states
# its dpi; "-" writes the one file to standard output.
"$P" --size 160x100mm --y "Melt MgO" --out mm.pdf a.xlsx 2> err.txt || fail "$(cat err.txt)"
[ "$(pdfinfo mm.pdf | awk '/^Page size/ {printf "%.1fx%.1f", $3 * 25.4 / 72, $5 * 25.4 / 72}')" = "160.0x100.0" ] \
  || fail "the PDF page is $(pdfinfo mm.pdf | grep 'Page size')"
"$P" --size 84x60mm --dpi 600 --y "Melt MgO" --out mm.svg a.xlsx 2> err.txt || fail "$(cat err.txt)"
grep -q '<svg [^>]*width="84mm" height="60mm" viewBox="0 0 1984 1417"' mm.svg || fail "the SVG's size: $(head -c 300 mm.svg)"
"$P" --size 160x100mm --y "Melt MgO" --out - a.xlsx > stdout.png 2> err.txt || fail "$(cat err.txt)"
[ "$(identify -format '%w %h %x' -units PixelsPerInch stdout.png)" = "1890 1181 300" ] \
  || fail "the PNG on standard output: $(identify -format '%w %h %x' -units PixelsPerInch stdout.png)"
[ ! -e ./- ] || fail "a file named - was written"

# The TAS diagram: well-formed SVG with its fields' names (the short one where the full
# one has no room), axis titles and the runs as text; short names on asking; a diagram
# it does not know is bad usage.
"$P" --diagram tas --out tas.svg a.xlsx b.xlsx 2> err.txt || fail "$(cat err.txt)"
xmllint --noout tas.svg || fail "the TAS SVG is not XML"
for text in ">basalt</text>" ">andesite</text>" ">dacite</text>" ">rhyolite</text>" ">phonolite</text>" \
  ">a</text>" ">b</text>" ">Melt SiO2 (anhydrous)</text>" ">Melt Na2O+K2O (anhydrous)</text>"; do
  grep -qF "$text" tas.svg || fail "no $text in the TAS SVG"
done
"$P" --diagram tas --short-names --out tas_short.svg a.xlsx 2> err.txt || fail "$(cat err.txt)"
grep -qF ">O2</text>" tas_short.svg && ! grep -qF ">andesite</text>" tas_short.svg || fail "short names not used"
bad_usage "--diagram: spider not in" --diagram spider a.xlsx

# A Harker grid as one SVG: a panel per oxide asked for, titled by it, its axis titles as
# text; an oxide it does not know is bad usage.
"$P" --diagram harker --panels "MgO,FeOt,K2O,CaO" --columns 2 --out harker.svg a.xlsx b.xlsx 2> err.txt || fail "$(cat err.txt)"
xmllint --noout harker.svg || fail "the Harker SVG is not XML"
for oxide in MgO FeOt K2O CaO; do
  grep -qF ">$oxide</text>" harker.svg || fail "no panel titled $oxide"
  grep -qF ">Melt $oxide (anhydrous)</text>" harker.svg || fail "no Y title of $oxide"
done
[ "$(grep -cF ">Melt SiO2 (anhydrous)</text>" harker.svg)" -eq 4 ] || fail "not four X titles in the Harker SVG"
! grep -qF ">TiO2</text>" harker.svg || fail "a panel not asked for"
bad_usage "--panels: SO3 is none of" --diagram harker --panels MgO,SO3 a.xlsx

# A typed range is shown exactly: its ends are the first and last tick labels; the title
# and the axis titles are those given, or none.
"$P" --diagram tas --title "Liquid line of descent" --y-title "Na2O + K2O (wt%)" --x-range 40:70 --y-range 0:10 \
  --out typed.svg a.xlsx 2> err.txt || fail "$(cat err.txt)"
ticks() { grep -o '>[0-9.-]*</text>' "$1" | tr -d '<>/text' | sort -n | uniq | tr '\n' ' '; }
for text in ">Liquid line of descent</text>" ">Na2O + K2O (wt%)</text>" ">40</text>" ">70</text>" ">10</text>"; do
  grep -qF "$text" typed.svg || fail "no $text in the SVG of typed ranges (ticks: $(ticks typed.svg))"
done
for text in ">38</text>" ">72</text>" ">11</text>" ">TAS</text>"; do
  ! grep -qF "$text" typed.svg || fail "$text in the SVG of typed ranges (ticks: $(ticks typed.svg))"
done
"$P" --y "Melt MgO" --title "" --out untitled.svg a.xlsx 2> err.txt || fail "$(cat err.txt)"
! grep -qF ">Explore</text>" untitled.svg || fail "a title though none was asked for"
bad_usage "--x-range 5:1: expected A:B" --y "Melt MgO" --x-range 5:1 a.xlsx

# A recipe saved from a figure's options draws that figure again pixel for pixel, a look
# of each kind set; several recipes make one PDF, a page each of its own size.
"$P" --diagram harker --panels MgO,K2O,CaO --columns 2 --legend below --x-tick 2.5 --text-pt 7 --size 120x90mm \
  --dpi 150 --title "Harker, two runs" --out options.png --save-recipe harker.json a.xlsx b.xlsx 2> err.txt || fail "$(cat err.txt)"
"$P" --recipe harker.json --out recipe.png a.xlsx b.xlsx 2> err.txt || fail "$(cat err.txt)"
same options.png recipe.png || fail "the recipe's picture differs from the options' ($(compare -metric AE options.png recipe.png null: 2>&1) pixels)"
"$P" --diagram afm --legend upper-left --size 160x160mm --out afm.svg --save-recipe afm.json a.xlsx b.xlsx 2> err.txt || fail "$(cat err.txt)"
for text in ">F (FeOt)</text>" ">A (Na2O+K2O)</text>" ">M (MgO)</text>" ">Tholeiitic</text>" ">Calc-alkaline</text>"; do
  grep -qF "$text" afm.svg || fail "no $text in the AFM SVG"
done
"$P" --recipe harker.json --recipe afm.json --out both.pdf a.xlsx 2> err.txt || fail "$(cat err.txt)"
pdfinfo both.pdf | grep -q "^Pages: *2$" || fail "not two pages: $(pdfinfo both.pdf)"
pdfinfo -f 1 -l 2 both.pdf | grep -q "Page    2 size: *453.543 x 453.543 pts" || fail "the AFM page not 160 mm square: $(pdfinfo -f 1 -l 2 both.pdf)"
bad_usage "several --recipe make one PDF" --recipe harker.json --recipe afm.json --format png a.xlsx
# A recipe naming a column the runs lack says which and draws the rest.
python3 - <<'PY'
import json
r = json.load(open("harker.json"))
r.update(diagram="free", x="magma temperature", y=["Melt MgO", "Melt Unobtainium"])
json.dump(r, open("lacking.json", "w"))
PY
"$P" --recipe lacking.json --format svg --out lacking.svg a.xlsx 2> err.txt || fail "$(cat err.txt)"
grep -q 'left out: no column is named "Melt Unobtainium"' err.txt || fail "the missing column not said: $(cat err.txt)"
grep -qF ">Melt MgO (wt%)</text>" lacking.svg || fail "the rest not drawn"
echo '{"diagram": "tas"}' > notarecipe.json
"$P" --recipe notarecipe.json a.xlsx 2> err.txt && fail "a file that is no recipe was drawn"
grep -qF "notarecipe.json: not a recipe: it is no plot recipe" err.txt || fail "no reason: $(cat err.txt)"

# The plot's CSV holds the stored values of both runs, as the whole run's CSV has them.
"$P" --x "magma temperature" --y "Melt MgO,Fluid Mass" --log-y --out plot.csv a.xlsx b.xlsx 2> err.txt || fail "$(cat err.txt)"
"$BUILD/varnok-dump" --csv a.xlsx > a.csv && "$BUILD/varnok-dump" --csv b.xlsx > b.csv || fail "dump --csv"
python3 - <<'PY' || fail "the plot's CSV disagrees with the runs' CSV"
import csv
plot = list(csv.DictReader(open("plot.csv", newline="")))
assert list(plot[0].keys()) == ["run", "step", "magma temperature", "Melt MgO", "Fluid Mass (g)"], list(plot[0].keys())
for name, steps in (("a", 30), ("b", 20)):
    rows = [r for r in plot if r["run"] == name]
    whole = list(csv.DictReader(open(name + ".csv", newline="")))
    assert len(rows) == len(whole) == steps, (name, len(rows), len(whole))
    for r, w in zip(rows, whole):
        assert r["step"] == w["step"]
        assert r["Melt MgO"] == w["Melt MgO"] and r["Fluid Mass (g)"] == w["Fluid Mass (g)"], (r, w)
        assert float(r["magma temperature"]) == float(w["Magma T (C)"])
# Zeros are kept in the CSV though the log axis leaves them out.
assert any(r["Fluid Mass (g)"] == "0" for r in plot)
PY
echo "ok"
