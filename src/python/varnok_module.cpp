// The Python module `varnok`: the project's workbook reader and headless renderer for
// Python, where most users analyse their runs. A run's table is handed to pandas as whole
// columns; figures are drawn by the renderer varnok-render uses, without a display.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch_render.h"
#include "event_log.h"
#include "explore_plot.h"
#include "headless_context.h"
#include "png_writer.h"
#include "run.h"
#include "run_json.h"
#include "run_loader.h"
#include "run_names.h"
#include "settings_store.h"
#include "vector_writer.h"

namespace py = pybind11;

namespace {

// A loaded run with the colours its phases were given; shared by the Python objects
// made from it (a figure keeps its run).
struct LoadedRun {
    Run run;
    PhaseColors colors;
    std::vector<LogMessage> messages;
};
using RunHandle = std::shared_ptr<const LoadedRun>;

// varnok.LoadError; kept for the interpreter's life (never released at exit, when the
// interpreter is gone).
PyObject* g_load_error = nullptr;

// A type outside these cases gives an empty string, so the events list keeps one entry per step.
const char* EventName(int type) {
    switch (type) {
    case EventFC: return "FC";
    case EventAFC: return "AFC";
    case EventRFC: return "RFC";
    case EventWRThermo: return "WR THERMO";
    case EventLiquidus: return "LIQUIDUS";
    default: return "";
    }
}

// The phase colours varnok-render and the viewer use: the user's choices in the settings.
std::map<std::string, std::array<float, 3>> ChosenColours() {
    ViewSettings viewer;
    // Whatever LoadSettings reports about the settings is dropped here and does not reach the
    // Python caller.
    std::vector<LogMessage> ignored;
    LoadSettings(SettingsPath(), viewer, ignored);
    return viewer.phase_colours;
}

// Returns a complete run or throws; a failed load hands nothing half read to Python. Messages of a
// successful load stay in the run, and those of Warning or above are also issued as Python
// warnings.
RunHandle Load(const std::string& path) {
    auto loaded = std::make_shared<LoadedRun>();
    bool ok = false;
    {
        // Other Python threads may run while the workbook is read. Nothing in this block may touch
        // a Python object, which is why errors and warnings are raised only after it closes and
        // the interpreter lock is held again.
        py::gil_scoped_release release;
        // The user's choices are put in place before LoadRun, which is given the same colours
        // object.
        loaded->colors.Choose(ChosenColours());
        ok = LoadRun(path, loaded->run, loaded->colors, loaded->messages);
    }
    if (!ok) {
        std::string why = MessagesText(loaded->messages, Warning);
        if (why.empty()) why = "the workbook could not be loaded";
        // The loader's text starts with a line break meant for the log.
        why.erase(0, why.find_first_not_of('\n'));
        // The order matters: error_already_set picks up the Python error that is pending when it
        // is constructed, so the error has to be set first.
        PyErr_SetString(g_load_error, why.c_str());
        throw py::error_already_set();
    }
    // If the caller's warning filter turns warnings into errors, the warn call below throws, and
    // the load then fails with that exception although the workbook was read.
    py::module_ warnings = py::module_::import("warnings");
    for (const LogMessage& m : loaded->messages)
        if (m.severity >= Warning) {
            std::string text = m.text;
            text.erase(0, text.find_first_not_of('\n'));
            warnings.attr("warn")(path + ": " + text);
        }
    return loaded;
}

// Every column of the run under its header, numbers as float64 and text as objects,
// indexed by step; a "run" column first when `run_name` is given.
py::object Table(const LoadedRun& loaded, const std::string& run_name = "") {
    // The DataFrame is built anew on each call, so changing it does not change the run, and code
    // that reads run.table in a loop pays for the whole build each time.
    const Run& run = loaded.run;
    const RunColumns& columns = run.columns;
    const int steps = run.StepCount();
    py::module_ pandas = py::module_::import("pandas");
    py::list names;
    // Keyed by number during the build, because a dict keyed by header would lose a column whose
    // header repeats. The real headers go on at the end, by position, so names must be appended in
    // the same order as data is filled.
    py::dict data;
    if (!run_name.empty()) {
        py::list repeated;
        for (int s = 0; s < steps; ++s) repeated.append(py::str(run_name));
        // The column places below start at 0, so -1 cannot collide with one of them. Being
        // inserted first is what puts the column first.
        data[py::int_(-1)] = pandas.attr("array")(repeated, py::arg("dtype") = "object");
        names.append(py::str("run"));
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const RunColumn& column = columns.columns[i];
        py::object values;
        if (column.text) {
            py::list texts;
            // Steps count from 1 in the run and from 0 in the arrays, hence the s - 1 wherever an
            // array is written here.
            for (int s = 1; s <= steps; ++s) texts.append(py::str(columns.Text(static_cast<int>(i), s)));
            // The dtype is stated so that pandas does not choose a string type of its own for the
            // text.
            values = pandas.attr("array")(texts, py::arg("dtype") = "object");
        } else {
            py::array_t<double> numbers(steps);
            double* out = numbers.mutable_data();
            for (int s = 1; s <= steps; ++s) out[s - 1] = columns.Number(static_cast<int>(i), s);
            values = numbers;
        }
        // Keys by place: headers may repeat.
        data[py::int_(i)] = values;
        names.append(py::str(column.name));
    }
    py::array_t<long long> index(steps);
    for (int s = 1; s <= steps; ++s) index.mutable_data()[s - 1] = s;
    // Whole columns, gathered into one block a type.
    py::object frame = pandas.attr("DataFrame")(data, py::arg("index") = pandas.attr("Index")(index, py::arg("name") = "step"));
    // Replaces the number keys with the headers, repeated ones included.
    frame.attr("columns") = names;
    return frame;
}

py::array_t<double> ColumnValues(const LoadedRun& loaded, const std::string& name) {
    const Run& run = loaded.run;
    std::vector<std::string> candidates;
    // Find gives the column's place, -2 when the name fits several columns, in which case the
    // candidates are listed in the error, or another negative value when it fits none.
    const int found = run.columns.Find(name, &candidates);
    if (found == -2) {
        std::string why = "\"" + name + "\" names several columns:";
        for (const std::string& c : candidates) why += "\n  " + c;
        throw py::key_error(why);
    }
    if (found < 0) throw py::key_error("no column is named \"" + name + "\"");
    const RunColumn& column = run.columns.columns[static_cast<std::size_t>(found)];
    // A text column is refused because the result is a float64 array; its texts can be had from
    // the table.
    if (column.text) throw py::key_error("the column \"" + column.name + "\" holds text, not numbers");
    const int steps = run.StepCount();
    // A new array is filled for each call, so the caller may change it without touching the run.
    py::array_t<double> values(steps);
    for (int s = 1; s <= steps; ++s) values.mutable_data()[s - 1] = run.columns.Number(found, s);
    return values;
}

py::object State(const LoadedRun& loaded, int step) {
    const VarnokState* state = loaded.run.State(step);
    if (!state)
        throw py::index_error("step " + std::to_string(step) + " is not in the run (1 to " +
                              std::to_string(loaded.run.StepCount()) + ")");
    // The dict is made by parsing the JSON text, so its keys and nesting are those of StateToJson,
    // and a change there changes what Python code sees.
    return py::module_::import("json").attr("loads")(StateToJson(*state));
}

// A drawn figure: its pixels, and what it was drawn from (for SVG and PDF; a comparison
// has no run of its own and saves as PNG).
struct PythonFigure {
    // Empty for a comparison; Save tests this before it draws shapes.
    RunHandle run;
    int step = 1;
    // Kept because SVG and PDF are drawn again when saved, and need the same size, mode and
    // colours as the pixels.
    RenderOptions options;
    // Drawn once; PNG output and the array are both made from these pixels, three bytes each.
    Screenshot shot;
};

// Checks the caller's arguments and turns them into the renderer's options. Bad ones raise
// ValueError here, before a GL context is made.
RenderOptions FigureOptions(py::tuple size, const std::string& mode, bool labels, bool key, bool caption,
                            py::object background) {
    RenderOptions options;
    if (size.size() != 2) throw py::value_error("size: expected (width, height) in pixels");
    const int width = size[0].cast<int>(), height = size[1].cast<int>();
    // The lower limits differ: 16 for the width, kFigureMin for the height. Both share the upper
    // limit kFigureMax.
    if (width < 16 || height < kFigureMin || width > kFigureMax || height > kFigureMax)
        throw py::value_error("size (" + std::to_string(width) + ", " + std::to_string(height) + "): expected from (16, " +
                              std::to_string(kFigureMin) + ") to (" + std::to_string(kFigureMax) + ", " +
                              std::to_string(kFigureMax) + ") pixels");
    if (mode != "block" && mode != "pixel") throw py::value_error("mode \"" + mode + "\": expected \"block\" or \"pixel\"");
    options.picture.width = width;
    options.picture.height = height;
    options.settings.block_mode = mode == "block";
    options.settings.show_labels_and_axes = labels;
    options.picture.key = key;
    options.picture.caption = caption;
    // With None the background stays as the default settings have it.
    if (!background.is_none()) {
        const auto rgb = background.cast<std::vector<int>>();
        if (rgb.size() != 3 || std::any_of(rgb.begin(), rgb.end(), [](int v) { return v < 0 || v > 255; }))
            throw py::value_error("background: expected (R, G, B) with each from 0 to 255");
        // Bytes are scaled to 0..1: 255 becomes 1.0 and 51 becomes 0.2.
        for (int i = 0; i < 3; ++i) options.settings.background[i] = static_cast<float>(rgb[static_cast<std::size_t>(i)]) / 255.0f;
    }
    // The settings are read again for each figure, separately from the colours the run was given
    // at load.
    options.settings.phase_colours = ChosenColours();
    return options;
}

// Runs `job` with a renderer of its own in a headless GL context, the interpreter free
// meanwhile; false with why.
bool WithRenderer(std::string& why, const std::function<bool(BatchRenderer&)>& job) {
    // Held to the end of the function, so the job runs without the interpreter lock. It must work
    // on C++ data alone and report failure through its result and `why`; callers throw once this
    // has returned.
    py::gil_scoped_release release;
    HeadlessContext context;
    if (!context.Create(why)) return false;
    // Declared after the context so that it is destroyed first, while the context still exists.
    BatchRenderer batch;
    return job(batch);
}

PythonFigure Draw(const RunHandle& run, int step, const RenderOptions& options) {
    // Checked before drawing, so a wrong step is an IndexError and costs no GL context.
    if (!run->run.State(step))
        throw py::index_error("step " + std::to_string(step) + " is not in the run (1 to " +
                              std::to_string(run->run.StepCount()) + ")");
    // Filled by position, so this list must follow the order of PythonFigure's members.
    PythonFigure figure{run, step, options, {}};
    std::string why;
    const bool ok = WithRenderer(
        why, [&](BatchRenderer& batch) { return batch.Picture(run->run, run->colors, step, options, figure.shot, why); });
    // The lock is held again by now, so raising a Python exception is allowed.
    if (!ok) throw py::value_error("step " + std::to_string(step) + " not drawn: " + why);
    return figure;
}

void Save(const PythonFigure& figure, const std::string& path) {
    // The last four characters, dot included. A shorter path gives an empty extension and ends in
    // the error that lists the accepted endings.
    std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    // Lower case makes \"Chamber.PNG\" work as well. The unsigned char matters because tolower is
    // undefined for negative values, which bytes of non-ASCII names can be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string why;
    bool ok = false;
    // Must come before the next branch, which reads figure.run.
    if ((extension == ".svg" || extension == ".pdf") && !figure.run) {
        why = "a comparison saves as PNG";
    } else if (extension == ".svg" || extension == ".pdf") {
        // Pixels cannot be turned back into shapes, so the step is drawn again from the run, in a
        // new context. The file is written only when that drawing succeeded, as && stops at the
        // first failure.
        ok = WithRenderer(why, [&](BatchRenderer& batch) {
            Figure shapes;
            return batch.VectorPicture(figure.run->run, figure.run->colors, figure.step, figure.options, shapes, why) &&
                   WriteFigure(path, shapes, extension == ".svg" ? VectorFormat::Svg : VectorFormat::Pdf, &why);
        });
    } else if (extension == ".png") {
        // The pixels are already there, so no renderer is needed, just the write with the lock
        // released.
        py::gil_scoped_release release;
        ok = WritePng(path, figure.shot, &why);
    } else {
        why = "expected a file name ending in .png, .svg or .pdf";
    }
    if (!ok) throw py::value_error(path + " not written: " + why);
}

py::array_t<std::uint8_t> ToArray(const PythonFigure& figure) {
    const Screenshot& shot = figure.shot;
    // NumPy's order for images is rows first, so height comes before width.
    py::array_t<std::uint8_t> pixels({shot.height, shot.width, 4});
    std::uint8_t* out = pixels.mutable_data();
    // Widened before multiplying, so the product is not computed in int.
    const std::size_t count = static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height);
    for (std::size_t i = 0; i < count; ++i) {
        // Three bytes in, four out: pixel 5 is read from bytes 15 to 17 and written to 20 to 22,
        // with its alpha at 23.
        out[4 * i] = shot.rgb[3 * i];
        out[4 * i + 1] = shot.rgb[3 * i + 1];
        out[4 * i + 2] = shot.rgb[3 * i + 2];
        // The picture has no alpha of its own, so each pixel is made opaque.
        out[4 * i + 3] = 255;
    }
    return pixels;
}

py::bytes Png(const PythonFigure& figure) {
    // Written through a file of its own: the PNG writer writes files whole.
    char name[] = "/tmp/varnok-figure-XXXXXX";
    // mkstemp creates the file and writes the chosen name over the X's, so name has to be a
    // writable array and not a string literal.
    const int fd = mkstemp(name);
    if (fd < 0) throw py::value_error("no temporary file for the picture");
    // The descriptor is not needed, since WritePng takes a path; the empty file stays and holds
    // the name.
    close(fd);
    std::string why;
    const bool ok = WritePng(name, figure.shot, &why);
    std::string bytes;
    if (ok) {
        FILE* in = std::fopen(name, "rb");
        char buffer[65536];
        // Read in blocks of 64 KiB; a short last block is appended with its true length n.
        for (std::size_t n; in && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, n);
        if (in) std::fclose(in);
    }
    // Removed before the error is thrown, so a failed write leaves no file behind.
    std::remove(name);
    if (!ok) throw py::value_error("the picture could not be written: " + why);
    return py::bytes(bytes);
}

}  // namespace

PYBIND11_MODULE(varnok, m) {
    m.doc() = "Varnok Visualizer for Python: read a Varnok simulator run (.xlsx) into a pandas DataFrame, one state "
              "per model step, and draw its magma chamber without a display.\n\n"
              "    import varnok\n"
              "    run = varnok.load(\"run.xlsx\")\n"
              "    run.table                      # a DataFrame indexed by step\n"
              "    run.column(\"Melt SiO2\")        # a NumPy array\n"
              "    run.figure(len(run))           # the last step's chamber (shows in a notebook)\n";
    const py::exception<std::runtime_error> load_error(m, "LoadError", PyExc_ValueError);
    // load_error gives up its reference when this function returns. The extra one taken here
    // belongs to g_load_error and keeps the class alive for Load.
    g_load_error = load_error.inc_ref().ptr();
    m.attr("LoadError").attr("__doc__") =
        "A workbook that could not be loaded; the message is the loader's (the file, the row or column, why).";

    py::class_<LoadedRun, std::shared_ptr<LoadedRun>>(m, "Run",
                                                      "A loaded run: one state per model step, every column of its "
                                                      "RunSummary sheet and the derived ones (FeOt, Mg#, anhydrous oxides, ...).")
        .def_property_readonly("name", [](const LoadedRun& r) { return NameWithoutExtension(r.run.name); },
                               "The run's name: its file name without the extension.")
        .def_property_readonly("path", [](const LoadedRun& r) { return r.run.path; }, "The workbook's path.")
        .def("__len__", [](const LoadedRun& r) { return r.run.StepCount(); }, "The number of model steps.")
        .def("__repr__",
             [](const LoadedRun& r) {
                 return "<varnok.Run " + NameWithoutExtension(r.run.name) + ": " + std::to_string(r.run.StepCount()) +
                        " steps>";
             })
        .def_property_readonly(
            "steps",
            [](const LoadedRun& r) {
                py::array_t<long long> steps(r.run.StepCount());
                for (int s = 1; s <= r.run.StepCount(); ++s) steps.mutable_data()[s - 1] = s;
                return steps;
            },
            "The step numbers, 1 to len(run).")
        .def_property_readonly(
            "events",
            [](const LoadedRun& r) {
                // Names only, in the order the run holds its steps.
                std::vector<std::string> events;
                for (const auto& [step, state] : r.run.steps) events.push_back(EventName(state.event_type));
                return events;
            },
            "Each step's event: \"FC\", \"AFC\", \"RFC\", \"WR THERMO\" or \"LIQUIDUS\".")
        .def_property_readonly(
            "phases",
            [](const LoadedRun& r) {
                std::vector<std::string> phases;
                // Taken from the last step's state alone, with the masses left out.
                for (const auto& [name, masses] : r.run.Last().cumulate_phases) phases.push_back(name);
                return phases;
            },
            "The cumulate phases, in the workbook's column order.")
        .def_property_readonly(
            "messages",
            [](const LoadedRun& r) {
                py::list out;
                for (const LogMessage& m : r.messages) {
                    std::string text = m.text;
                    // Leading line breaks are removed as in Load, so the text here matches the
                    // warning issued there.
                    text.erase(0, text.find_first_not_of('\n'));
                    out.append(py::make_tuple(SeverityName(m.severity), text));
                }
                return out;
            },
            "What the loader said, as (severity, text): \"Info\", \"Caution\", \"Warning\" or \"CriticalError\".")
        .def_property_readonly("table", [](const LoadedRun& r) { return Table(r); },
                               "A pandas DataFrame indexed by step: every column under its header (numbers as float64, "
                               "text as object), then the derived columns.")
        .def("column", &ColumnValues, py::arg("name"),
             "A column as a NumPy array (float64, NaN where absent), named by its header, or the one header starting "
             "with or holding `name`, as varnok-plot finds it. KeyError when none or several match.")
        .def("state", &State, py::arg("step"),
             "A step's chamber state (temperatures, masses, phases with their masses, compositions) as a dict, as "
             "varnok-dump writes it.")
        .def(
            "figure",
            [](const std::shared_ptr<LoadedRun>& run, int step, py::tuple size, const std::string& mode, bool labels,
               bool key, bool caption, py::object background) {
                // The options are worked out before Draw is entered, so with both a bad size and a
                // bad step the size is what gets reported.
                return Draw(run, step, FigureOptions(size, mode, labels, key, caption, background));
            },
            py::arg("step"), py::arg("size") = py::make_tuple(1366, 768), py::arg("mode") = "block",
            py::arg("labels") = true, py::arg("key") = true, py::arg("caption") = true,
            py::arg("background") = py::none(),
            "The chamber at `step` as varnok-render draws it (no display needed): `size` (width, height) in pixels, "
            "`mode` \"block\" or \"pixel\", labels and axes, the phases' key, the caption, and `background` (R, G, B) "
            "0-255.");

    py::class_<PythonFigure>(m, "Figure", "A chamber picture: shows in a notebook, saves as PNG, SVG or PDF.")
        .def_property_readonly("size", [](const PythonFigure& f) { return py::make_tuple(f.shot.width, f.shot.height); })
        .def("_repr_png_", &Png)
        .def("save", &Save, py::arg("path"), "Writes the figure as PNG, SVG or PDF, by the file name's extension.")
        .def("to_array", &ToArray, "The pixels as a NumPy array of height x width x 4 (RGBA), uint8.");

    m.def(
        "compare_figure",
        [](const std::vector<std::shared_ptr<LoadedRun>>& runs, py::object temperature, py::object step, py::tuple size,
           const std::string& mode, bool labels, bool key, bool caption, py::object background) {
            if (runs.size() < 2 || runs.size() > 4)
                throw py::value_error("compare_figure takes two to four runs, not " + std::to_string(runs.size()));
            if (!temperature.is_none() && !step.is_none()) throw py::value_error("give a temperature or a step, not both");
            // Its run stays empty, which is how Save knows a comparison and refuses SVG and PDF
            // for it.
            PythonFigure figure;
            figure.options = FigureOptions(size, mode, labels, key, caption, background);
            ComparisonOptions comparison;
            // Set only when a temperature was given; otherwise the comparison keeps its default
            // and goes by the step passed below.
            if (!temperature.is_none()) comparison.at_celsius = temperature.cast<double>();
            // Without a step, the first run's last one is used: 120 for a run of 120 steps. That
            // holds with a temperature too, as the drawing call takes a step either way.
            const int first = step.is_none() ? runs[0]->run.StepCount() : step.cast<int>();
            // Only a step the caller gave is checked, and only against the first run, which is the
            // one it belongs to.
            if (step.is_none() == false && !runs[0]->run.State(first))
                throw py::index_error("step " + std::to_string(first) + " is not in the first run (1 to " +
                                      std::to_string(runs[0]->run.StepCount()) + ")");
            // The drawing call takes the workbooks' paths and not the loaded runs.
            std::vector<std::string> paths;
            for (const auto& run : runs) paths.push_back(run->run.path);
            std::string why;
            const bool ok = WithRenderer(why, [&](BatchRenderer& batch) {
                return batch.ComparePicture(paths, figure.options, comparison, first, figure.shot, why);
            });
            if (!ok) throw py::value_error("comparison not drawn: " + why);
            return figure;
        },
        py::arg("runs"), py::arg("temperature") = py::none(), py::arg("step") = py::none(),
        py::arg("size") = py::make_tuple(1366, 768), py::arg("mode") = "block", py::arg("labels") = true,
        py::arg("key") = true, py::arg("caption") = true, py::arg("background") = py::none(),
        "Two to four runs side by side, as varnok-render --compare draws them: each at the magma `temperature` "
        "(degrees C), or at the step the first run's `step` (default: its last) links it to by temperature.");
    m.def("load", &Load, py::arg("path"),
          "Reads a simulator workbook's RunSummary sheet. Raises LoadError with the loader's message when it cannot; "
          "what it warns of is issued as a Python warning and kept in run.messages.");
    m.def(
        "load_many",
        [](const std::vector<std::string>& paths) {
            py::module_ pandas = py::module_::import("pandas");
            py::list frames;
            // Worked out from the whole list at once, since whether a name needs its folder
            // depends on the others. Entry i belongs to paths[i].
            const std::vector<std::string> names = NamesApart(paths);
            for (std::size_t i = 0; i < paths.size(); ++i) {
                // One workbook that fails to load raises LoadError and ends the whole call, with
                // no table for the others. The run is let go at the end of its turn, so just the
                // tables pile up in memory.
                const RunHandle run = Load(paths[i]);
                frames.append(Table(*run, NameWithoutExtension(names[i])));
            }
            // pandas refuses to concatenate an empty list, so no paths give an empty DataFrame
            // instead of an error.
            if (frames.empty()) return pandas.attr("DataFrame")();
            // Step numbers repeat in the joined index: runs of 3 and 2 steps give 1, 2, 3, 1, 2. A
            // row is told apart by its \"run\" value together with its step.
            return pandas.attr("concat")(frames);
        },
        py::arg("paths"),
        "Every run's table in one DataFrame, with a \"run\" column (the file name, with its folder where two share "
        "one), for groupby and plotting.");
}
