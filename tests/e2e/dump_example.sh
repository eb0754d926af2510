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
"$BUILD/varnok-dump" "$WORK/missing.xlsx" > "$WORK/missing.json"; status=$?
[ "$status" -eq 1 ] || fail "missing file: exit status $status"
python3 -c "import json,sys; d=json.load(open(sys.argv[1])); assert d['initialized'] is False and d['steps'] == [] and d['log'][0]['severity'] == 'CriticalError'" "$WORK/missing.json" || fail "bad failure JSON"
"$BUILD/varnok-dump" > /dev/null 2>&1; status=$?
[ "$status" -eq 2 ] || fail "usage: exit status $status"
echo "ok"
