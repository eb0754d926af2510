"""The Python module against the project's own tools and against pandas: the same numbers,
the same states, the same pictures, and clear errors."""

import json
import os
import subprocess
import warnings

import numpy as np
import pandas as pd
import pytest

import varnok

BUILD = os.environ["VARNOK_BUILD"]
EXAMPLE = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "example_run.xlsx")


def tool(name, *args, **kwargs):
    return subprocess.run([os.path.join(BUILD, name), *args], check=True, capture_output=True, **kwargs)


@pytest.fixture(autouse=True)
def own_home(tmp_path, monkeypatch):
    # Settings of the user's own never reach the pictures.
    monkeypatch.setenv("HOME", str(tmp_path / "home"))
    monkeypatch.delenv("XDG_CONFIG_HOME", raising=False)


@pytest.fixture(scope="module")
def workbooks(tmp_path_factory):
    folder = tmp_path_factory.mktemp("runs")
    paths = [EXAMPLE]
    for name, args in (("plain", ["300"]), ("many", ["400", "--phases", "40", "--windows", "--seed", "5"])):
        path = str(folder / (name + ".xlsx"))
        tool("varnok-generate", path, *args)
        paths.append(path)
    return paths


def test_every_numeric_column_is_what_pandas_reads(workbooks):
    for path in workbooks:
        run = varnok.load(path)
        table = run.table
        # The sheet's header is row 1, its data start at row 4.
        sheet = pd.read_excel(path, sheet_name="RunSummary", header=0, skiprows=[1, 2])
        assert len(table) == len(run)
        assert list(table.index) == list(range(1, len(run) + 1))
        # Each step from its own row of the sheet (rows that are no step, as an initial
        # wallrock's, are not in the table).
        rows = [run.state(k)["row"] - 4 for k in run.steps]
        sheet = sheet.iloc[rows]
        compared = 0
        for k in range(sheet.shape[1]):
            ours, theirs = table.iloc[:, k], sheet.iloc[:, k]
            if ours.dtype != np.float64 or not pd.api.types.is_numeric_dtype(theirs):
                continue
            assert np.array_equal(ours.to_numpy(), theirs.to_numpy(dtype=np.float64), equal_nan=True), (path, k, table.columns[k])
            compared += 1
        assert compared > 40, (path, compared)
        # The derived columns follow the sheet's.
        assert "Melt FeOt" in table.columns[sheet.shape[1]:]


def test_columns_by_name_and_their_errors(workbooks):
    run = varnok.load(workbooks[0])
    assert np.array_equal(run.column("Melt SiO2"), run.table["Melt SiO2"].to_numpy(), equal_nan=True)
    with pytest.raises(KeyError, match="no column is named"):
        run.column("Unobtainium")
    with pytest.raises(KeyError, match="names several columns"):
        run.column("Melt")


def test_states_are_what_varnok_dump_writes(workbooks):
    for path in workbooks[:2]:
        run = varnok.load(path)
        dumped = json.loads(tool("varnok-dump", path).stdout)
        for k in (1, len(run) // 2, len(run)):
            assert run.state(k) == dumped["steps"][k - 1]
        assert run.events == [{0: "FC", 1: "AFC", 2: "RFC", 3: "WR THERMO", 4: "LIQUIDUS"}[s["event_type"]]
                              for s in dumped["steps"]]
        assert run.phases == [name for name, _, _ in dumped["steps"][-1]["cumulate_phases"]]
    with pytest.raises(IndexError, match="is not in the run"):
        run.state(len(run) + 1)


def test_a_broken_workbook_raises_the_loaders_message(tmp_path):
    broken = tmp_path / "broken.xlsx"
    broken.write_bytes(b"PK\x03\x04 not really a workbook")
    dumped = subprocess.run([os.path.join(BUILD, "varnok-dump"), str(broken)], capture_output=True, text=True).stdout
    # The loader's words, on one line.
    said = [" ".join(m["message"].split()) for m in json.loads(dumped)["log"] if m["severity"] == "CriticalError"]
    with pytest.raises(varnok.LoadError) as raised:
        varnok.load(str(broken))
    assert isinstance(raised.value, ValueError)
    assert str(raised.value) == " ".join(said) and str(broken) in str(raised.value), (str(raised.value), said)
    with pytest.raises(varnok.LoadError, match="missing.xlsx"):
        varnok.load(str(tmp_path / "missing.xlsx"))


def test_a_figure_is_varnok_renders_picture(workbooks, tmp_path):
    path = workbooks[2]
    run = varnok.load(path)
    step = len(run) - 7
    for mode in ("block", "pixel"):
        out = tmp_path / mode
        tool("varnok-render", path, "--labels", "--key", "--mode", mode, "--steps", f"{step}:{step}", "--size",
             "1000x640", "--out", str(out))
        rendered = out / f"many_{step:03d}.png"
        figure = run.figure(step, size=(1000, 640), mode=mode)
        ours = tmp_path / f"ours_{mode}.png"
        figure.save(str(ours))
        differ = subprocess.run(["compare", "-metric", "AE", str(rendered), str(ours), "null:"], capture_output=True,
                                text=True).stderr.strip()
        assert differ == "0", (mode, differ)
    pixels = figure.to_array()
    assert pixels.shape == (640, 1000, 4) and pixels.dtype == np.uint8 and (pixels[:, :, 3] == 255).all()
    assert figure._repr_png_()[:8] == b"\x89PNG\r\n\x1a\n"
    figure.save(str(tmp_path / "figure.svg"))
    assert b"<svg" in (tmp_path / "figure.svg").read_bytes()[:400]
    with pytest.raises(ValueError, match="expected from"):
        run.figure(1, size=(100000, 10))
    with pytest.raises(ValueError, match="block"):
        run.figure(1, mode="sideways")
    with pytest.raises(ValueError, match="not written"):
        figure.save(str(tmp_path / "figure.tiff"))


def test_load_many_names_each_run(workbooks):
    table = varnok.load_many(workbooks)
    names = ["example_run", "plain", "many"]
    assert list(table["run"].unique()) == names
    assert table.columns[0] == "run"
    for name, path in zip(names, workbooks):
        assert (table["run"] == name).sum() == len(varnok.load(path))
    # Melt SiO2 of each run, for groupby as a plotting library wants it.
    means = table.groupby("run")["Melt SiO2"].mean()
    assert means["plain"] == pytest.approx(np.nanmean(varnok.load(workbooks[1]).column("Melt SiO2")))


def test_a_comparison_is_varnok_renders(workbooks, tmp_path):
    runs = [varnok.load(p) for p in workbooks[1:]]
    out = tmp_path / "compare"
    tool("varnok-render", "--compare", *workbooks[1:], "--labels", "--key", "--steps", "250:250", "--size", "1400x700",
         "--out", str(out))
    figure = varnok.compare_figure(runs, step=250, size=(1400, 700))
    figure.save(str(tmp_path / "ours.png"))
    differ = subprocess.run(["compare", "-metric", "AE", str(out / "compare_250.png"), str(tmp_path / "ours.png"),
                             "null:"], capture_output=True, text=True).stderr.strip()
    assert differ == "0", differ
    with pytest.raises(ValueError, match="two to four runs"):
        varnok.compare_figure(runs[:1])
    with pytest.raises(ValueError, match="saves as PNG"):
        figure.save(str(tmp_path / "ours.svg"))
