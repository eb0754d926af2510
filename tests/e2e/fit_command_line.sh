#!/usr/bin/env bash
# varnok-fit without a display: samples made from a run's melt at known steps fit back to
# them, the table goes to standard output or a file, and bad usage, unreadable samples and
# workbooks end with their statuses and reasons.
source "$(dirname "$0")/lib.sh"
cd "$WORK"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset DISPLAY WAYLAND_DISPLAY
F="$BUILD/varnok-fit"
"$BUILD/varnok-generate" run.xlsx 120 > /dev/null || fail "generator"
"$BUILD/varnok-dump" --csv run.xlsx > run.csv || fail "dump"
# Tab-separated samples of steps 30 and 90, FeO and Fe2O3 apart, one with a group.
python3 - <<'PY' || fail "samples"
import csv
rows = list(csv.DictReader(open("run.csv")))
oxides = ["SiO2", "TiO2", "Al2O3", "FeO", "Fe2O3", "MnO", "MgO", "CaO", "Na2O", "K2O", "P2O5"]
with open("rocks.tsv", "w") as out:
    out.write("ID\tGroup\t" + "\t".join(o + " (wt%)" for o in oxides) + "\n")
    for step in (30, 90):
        row = rows[step - 1]
        out.write("s%d\tlavas\t" % step + "\t".join(row["Melt " + o] for o in oxides) + "\n")
PY

"$F" rocks.tsv run.xlsx > fit.csv 2> err.txt || fail "varnok-fit ended with $?: $(cat err.txt)"
[ -s err.txt ] && fail "varnok-fit said: $(cat err.txt)"
head -1 fit.csv | grep -qx "sample,group,samples file,best run,step,magma T (C),melt mass (g),melt fraction,misfit,oxides compared,samples within misfit 1" ||
  fail "header: $(head -1 fit.csv)"
grep -q "^s30,lavas,rocks.tsv,run.xlsx,30,[0-9.]*,[0-9.]*,[0-9.]*,0.0[0-9]*,10,$" fit.csv || fail "s30: $(cat fit.csv)"
grep -q "^s90,lavas,rocks.tsv,run.xlsx,90,.*,10,$" fit.csv || fail "s90: $(cat fit.csv)"
grep -q "^(median of 2 samples),,,run.xlsx,,,,,0.0[0-9]*,,2$" fit.csv || fail "summary: $(cat fit.csv)"
# --out writes the same table; --oxides compares only those.
"$F" rocks.tsv run.xlsx --out table.csv || fail "--out ended with $?"
cmp -s fit.csv table.csv || fail "--out wrote another table"
"$F" --oxides SiO2,MgO --as-given rocks.tsv run.xlsx | grep -q "^s30,.*,2,$" || fail "--oxides SiO2,MgO"

# Bad usage: status 2, one line.
bad_usage() { bad_usage_of "$F" "$@"; }
bad_usage "workbooks is required" rocks.tsv
bad_usage "--oxides SiO2,Quartz: \"Quartz\" is not an oxide the runs know" --oxides SiO2,Quartz rocks.tsv run.xlsx
# Unreadable samples or workbooks: status 1 with the reason.
printf 'Sample,Colour\nA,red\n' > colours.csv
"$F" colours.csv run.xlsx > out.txt 2> err.txt
[ $? -eq 1 ] || fail "samples without oxides: not status 1"
grep -qx 'varnok-fit: colours.csv: not read: no column holds an oxide the runs know (SiO2 ... CO2); its columns: "Sample", "Colour"' err.txt ||
  fail "samples without oxides said: $(cat err.txt)"
printf 'not a zip' > broken.xlsx
"$F" rocks.tsv broken.xlsx > out.txt 2> err.txt
[ $? -eq 1 ] && grep -q "^varnok-fit: broken.xlsx: not read: " err.txt || fail "a broken workbook: $(cat err.txt)"
[ -s out.txt ] && fail "a table was written for a broken workbook"
echo "ok"
