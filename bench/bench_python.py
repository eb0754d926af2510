#!/usr/bin/env python3
"""bench-python: a run's table through varnok against pandas.read_excel of its RunSummary
sheet, in one process, at 2000 and at 20,000 steps (generated runs).

Usage: /usr/bin/python3 bench/bench_python.py BUILD_DIR"""

import os
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
sys.path.insert(0, os.path.join(build, "python"))
import pandas  # noqa: E402
import varnok  # noqa: E402


def best_ms(job, times):
    best = float("inf")
    for _ in range(times):
        start = time.perf_counter()
        job()
        best = min(best, (time.perf_counter() - start) * 1000)
    return best


with tempfile.TemporaryDirectory() as folder:
    for steps in (2000, 20000):
        path = os.path.join(folder, f"run_{steps}.xlsx")
        subprocess.run([os.path.join(build, "varnok-generate"), path, str(steps)], check=True, capture_output=True)
        varnok_ms = best_ms(lambda: varnok.load(path).table, 3)
        pandas_ms = best_ms(lambda: pandas.read_excel(path, sheet_name="RunSummary"), 1)
        print(f"bench-python steps={steps} varnok_ms={varnok_ms:.1f} pandas_ms={pandas_ms:.1f} "
              f"ratio={pandas_ms / varnok_ms:.1f} (target >= 20)", flush=True)
