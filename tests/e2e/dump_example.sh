#!/usr/bin/env bash
# varnok-dump prints a generated run as JSON and reports failures by exit status.
source "$(dirname "$0")/lib.sh"
"$BUILD/varnok-generate" "$WORK/run.xlsx" 60 || fail "generator failed"
"$BUILD/varnok-dump" "$WORK/run.xlsx" > "$WORK/run.json"; status=$?
[ "$status" -eq 0 ] || fail "dump exit status $status"
python3 - "$WORK/run.json" <<'PY' || fail "unexpected JSON"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["initialized"] is True
assert len(d["steps"]) == 60, len(d["steps"])
assert [s["step"] for s in d["steps"]] == list(range(1, 61))
assert d["steps"][0]["event_name"] == "M LIQUIDUS T"
assert d["initial_wallrock"]["event_name"] == "WR THERMO"
assert d["recharge_steps"] and d["wallrock_steps"][0] == 1
assert len(d["steps"][5]["melt_composition"]) == 16
assert d["log"] == []
keys = list(d["steps"][0].keys())
assert keys[:6] == ["step", "row", "id", "run_mode", "event_type", "event_name"], keys
assert keys[6] == "t_magma" and keys[27] == "f_h2o_wallrock", keys
PY
# The whole run as CSV, read back as Python reads CSV, agrees with the JSON model.
"$BUILD/varnok-dump" --csv "$WORK/run.xlsx" > "$WORK/run.csv"; status=$?
[ "$status" -eq 0 ] || fail "dump --csv exit status $status"
python3 - "$WORK/run.csv" "$WORK/run.json" <<'PY' || fail "CSV disagrees with the JSON"
import csv, json, sys
rows = list(csv.reader(open(sys.argv[1], newline="")))
d = json.load(open(sys.argv[2]))
header, body = rows[0], rows[1:]
assert header[:4] == ["step", "ID", "Melts Run Mode", "Event"], header[:4]
assert [h.lower() for h in header].count("event") == 1, "one event column"
assert "Comment" in header and "WR Melt K2O" in header and "Temperature Step Total olivine {1}" in header
assert len(set(header)) == len(header), "names repeat"
assert len(body) == len(d["steps"]) == 60
col = {name: i for i, name in enumerate(header)}
silica = d["steps"][0]["melt_composition"] and header.index("Melt SiO2")
for row, s in zip(body, d["steps"]):
    assert len(row) == len(header)
    assert int(row[0]) == s["step"] and row[col["Event"]] == s["event_name"]
    assert int(row[col["ID"]]) == s["id"] and row[col["Melts Run Mode"]] == s["run_mode"]
    for name, key in (("Magma T (C)", "t_magma"), ("Melt Mass (g)", "m_melt"), ("Magma Mass (g)", "m_magma")):
        if s[key] is not None:
            assert float(row[col[name]]) == s[key], (name, row[col[name]], s[key])
    if s["melt_composition"][0] is not None:
        assert float(row[silica]) == s["melt_composition"][0]
PY
"$BUILD/varnok-dump" --csv "$WORK/missing.xlsx" > "$WORK/missing.csv" 2> "$WORK/missing.err"; status=$?
[ "$status" -eq 1 ] && [ ! -s "$WORK/missing.csv" ] && grep -q "File not found" "$WORK/missing.err" || fail "--csv of a missing file: $status"
"$BUILD/varnok-dump" --csv --json "$WORK/run.xlsx" > /dev/null 2>&1; [ $? -eq 2 ] || fail "--csv with --json"
"$BUILD/varnok-dump" "$WORK/missing.xlsx" > "$WORK/missing.json"; status=$?
[ "$status" -eq 1 ] || fail "missing file: exit status $status"
python3 -c "import json,sys; d=json.load(open(sys.argv[1])); assert d['initialized'] is False and d['steps'] == [] and d['log'][0]['severity'] == 'CriticalError'" "$WORK/missing.json" || fail "bad failure JSON"
"$BUILD/varnok-dump" > /dev/null 2>&1; status=$?
[ "$status" -eq 2 ] || fail "usage: exit status $status"
echo "ok"
