// varnok-plot: draws the Explore plot of workbooks (any column against any other, all
// workbooks overlaid) to a picture or writes its values as CSV, without a display.
// Exit status 0 when written, 1 when a workbook could not be loaded or the file not
// written, 2 on bad usage (an unknown or ambiguous column among them).

#include <CLI/CLI.hpp>
#include <imgui.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "huge_pages.h"
#include "canvas.h"
#include "command_line.h"
#include "explore_plot.h"
#include "explore_view.h"
#include "export_names.h"
#include "frame_target.h"
#include "headless_context.h"
#include "library_versions.h"
#include "offscreen_gui.h"
#include "pending_file.h"
#include "plot_recipe.h"
#include "phase_colors.h"
#include "plot_widget.h"
#include "png_writer.h"
#include "read_back.h"
#include "run_loader.h"
#include "vector_writer.h"
#include "samples.h"
#include "view_settings.h"

namespace {

// The scale of the picture's GUI: its text in points at the picture's resolution (96
// dpi for a size in pixels) when the look asks, else as the viewer's pictures grow theirs
// with the dpi.
float TextScale(const PlotLook& look, bool in_mm, int dpi) {
    // The viewer's own rules, so that a recipe's text is the size the viewer saves it at.
    Plot::PictureChoice choice;
    choice.in_mm = in_mm;
    choice.dpi = dpi;
    if (look.text_pt > 0) return Plot::PictureTextScale(choice, look.text_pt, 1);
    // Only `font_scale` is used of the answer, so the three ones merely fill the other arguments.
    // `choice` carries what matters here: whether the size is in millimetres, and the dpi.
    return static_cast<float>(Plot::PictureSizeOf(choice, 1, 1, 1).font_scale);
}

// The picture of the plot as the viewer saves it from the plot tab: the same GUI, plot
// widget, size and background. A vector figure is recorded into `figure`; a PNG is read
// into `shot`.
// `size` in pixels, and in millimetres when asked so at `dpi` (the PNG then says its dpi,
// the vector files are of that size, and the text grows with the dpi as the viewer's does).
bool DrawPicture(const std::vector<const Run*>& runs, const std::vector<const SampleTable*>& samples,
                 const ExploreChoice& choice, const PictureSizeAsked& size, int dpi, bool vector, Figure& figure,
                 Screenshot& shot, std::string& why) {
    const int width = size.width, height = size.height;
    // Created before the frame target and the GUI, which draw with it, and declared before them so
    // that it is destroyed after them.
    HeadlessContext context;
    if (!context.Create(why)) return false;
    // On white, as the viewer saves its plots' pictures by default.
    const float white[3] = {1, 1, 1};
    // A vector file records the drawing's shapes and text: the pixels are not read, so a
    // token target keeps a 4096 x 4096 figure from taking pixels' memory.
    const int target_width = vector ? std::min(width, 64) : width, target_height = vector ? std::min(height, 64) : height;
    FrameTarget target;
    target.Compose(target_width, target_height, white, kNoChamberPart, false);
    // A framebuffer of 0 means that the target could not be made. The message gives the size asked
    // for, which for a vector figure is not the token size that was tried.
    if (target.ResolvedFramebuffer() == 0) {
        why = "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels cannot be drawn here";
        return false;
    }
    // The figure keeps the full size even when the target is only 64 x 64, since the vector file
    // takes its page from here. Its millimetres are above zero only for a size asked in
    // millimetres.
    figure.width = width;
    figure.height = height;
    figure.width_mm = size.width_mm;
    figure.height_mm = size.height_mm;
    FigureCanvas canvas(figure);
    {
        // The inner block destroys the GUI before the framebuffer is read back. The GUI gets the
        // full picture size, not the target's, so that the layout of a vector figure is the same
        // as that of a PNG of that size.
        OffscreenGui gui(TextScale(choice.look, size.width_mm > 0, dpi));
        gui.Begin(static_cast<float>(width), static_cast<float>(height), white);
        ImGui::SetCursorScreenPos(ImVec2(0, 0));
        // The canvas, the view and the legend's place are set ahead of DrawExplorePlot, the call
        // that draws the plot they are meant for. Without the canvas a vector figure would stay
        // empty.
        if (vector) Plot::SetNextCanvas(&canvas);
        Plot::SetNextView(Plot::View());
        // One entry a run, each beginning at step 1, so that the runs are drawn from their first
        // step.
        std::vector<int> first_steps(runs.size(), 1);
        ExplorePlot plot = DefineExplore(runs, first_steps, choice);
        // The samples join the plot before the legend is worked out from it, so that ExploreLegend
        // sees the plot as it will be drawn.
        AddSamples(plot, samples, choice);
        Plot::SetNextLegendOutside(ExploreLegend(plot));
        DrawExplorePlot(plot, choice,
                        ImVec2(static_cast<float>(width), static_cast<float>(height)),
                        ExploreGeneration(choice, runs, 0), 0, false);
        gui.End();
    }
    if (vector) return true;
    // Reading width x height is right only for a PNG, whose target has the full size. A vector
    // figure has left above with `shot` untouched.
    shot = ReadBackFramebuffer(target.ResolvedFramebuffer(), width, height);
    shot.dpi = dpi;
    return true;
}

bool WritePicture(const std::vector<const Run*>& runs, const std::vector<const SampleTable*>& samples,
                  const ExploreChoice& choice, const PictureSizeAsked& size, int dpi, const std::string& format,
                  const std::string& path, std::string& why) {
    // Whatever is neither svg nor pdf is written as a PNG. Csv does not come this far, as main's
    // `write` handles it first.
    const bool vector = format == "svg" || format == "pdf";
    Figure figure;
    Screenshot shot;
    if (!DrawPicture(runs, samples, choice, size, dpi, vector, figure, shot, why)) return false;
    if (vector) return WriteFigure(path, figure, format == "svg" ? VectorFormat::Svg : VectorFormat::Pdf, &why);
    return WritePng(path, shot, &why);
}

// Standard output as the file: written whole to a temporary file first (a failure then
// leaves nothing half written on the pipe), then copied.
bool ToStandardOutput(const std::function<bool(const std::string& path, std::string& why)>& write, std::string& why) {
    const char* folder = std::getenv("TMPDIR");
    // An unset or empty TMPDIR gives /tmp. mkstemp writes the name it chose over the six X's, so
    // `name` has to be a writable string and holds the real path afterwards.
    std::string name = std::string(folder && *folder ? folder : "/tmp") + "/varnok-plot-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // The writer opens the file by its path, so the descriptor is not needed; the empty file stays
    // and keeps the name taken.
    close(fd);
    bool ok = write(name, why);
    if (ok) {
        std::ifstream in(name, std::ios::binary);
        // The extra parentheses round the first iterator keep this from being parsed as a function
        // declaration. The whole file is held in memory while it is copied.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // fwrite may only fill the stream's buffer, so a full disk or a closed pipe can first show
        // at the flush; both have to succeed.
        ok = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
        if (!ok) why = std::strerror(errno);
    }
    // Reached whether the writing and the copying succeeded or not, so the temporary file does not
    // stay behind.
    std::remove(name.c_str());
    return ok;
}

std::string Extension(const std::string& path) {
    // Lower case and without the dot: "Fig.SVG" gives "svg", while "fig" and "-" give an empty
    // string. The cast to unsigned char is needed because tolower is undefined for negative values
    // other than EOF.
    std::string e = std::filesystem::path(path).extension().string();
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e.empty() ? e : e.substr(1);
}

}  // namespace

// Works in stages, each ending the program on failure: the options are parsed and checked, the
// workbooks and samples loaded, the figures to draw gathered as pages, the recipe saved if asked,
// and last the output written. The checks that need no workbook come first, so a mistyped option
// is told before any time goes into loading. Column names can only be checked once the runs are
// there.
int main(int argc, char** argv) {
    UseHugePages(argv);
    CLI::App cli{"varnok-plot: draws the Explore plot of Varnok simulator runs (any column against any other, the "
                 "workbooks overlaid) to a PNG picture, or writes its values as CSV, without a display.",
                 "varnok-plot"};
    std::vector<std::string> workbooks, y_names, samples_paths;
    // An empty `format` or `out` means that the option was not given; both are worked out further
    // down.
    std::string x_name = kExploreStep, size = "1000x700", format, out, list_columns, style = "both";
    ExploreChoice choice;
    bool no_events = false;
    cli.add_option("workbooks", workbooks, "Workbooks (.xlsx), overlaid and named in the legend");
    cli.add_option("--x", x_name,
                   "The X axis: \"step\" (default), \"magma temperature\", or a column named by its header text or "
                   "a unique part of it");
    // One value each time (a list comma-separated, or the option repeated), so that
    // workbooks may follow it.
    cli.add_option("--y", y_names, "Columns for the Y axis, comma-separated or the option repeated")
        ->delimiter(',')
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cli.add_flag("--log-x", choice.log_x, "Logarithmic X axis (values at or below zero are left out, and counted)");
    cli.add_flag("--log-y", choice.log_y, "Logarithmic Y axis (values at or below zero are left out, and counted)");
    cli.add_option("--samples", samples_paths,
                   "Analysed samples (CSV or .xlsx, a sample a row, oxides in wt% under their names) drawn as "
                   "points where X and Y are melt compositions; repeatable")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    std::string diagram = "free";
    cli.add_option("--diagram", diagram,
                   "free (the columns of --x and --y, the default) or tas: the melt's Na2O+K2O against its SiO2, "
                   "both anhydrous, over the rock fields of Le Bas et al. (1986), with the alkaline divide of Irvine & "
                   "Baragar (1971) and a mark every --mark-every degrees; or harker: a panel per oxide of the melt "
                   "against its SiO2 (anhydrous unless --as-given), those of --panels, --columns to a row; or afm: the "
                   "melt's Na2O+K2O, FeOt and MgO in a ternary with the tholeiitic/calc-alkaline boundary of Irvine & "
                   "Baragar (1971)")
        ->check(CLI::IsMember({"free", "tas", "harker", "afm"}));
    std::vector<std::string> panels;
    cli.add_option("--panels", panels,
                   "With --diagram harker: the oxides, comma-separated (default TiO2,Al2O3,FeOt,MgO,CaO,Na2O,K2O,P2O5)")
        ->delimiter(',')
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cli.add_option("--columns", choice.harker_columns, "With --diagram harker: panels a row, 2 to 4 (default 4)")
        ->check(CLI::Range(2, 4));
    // The flag turns off something that is on by default, so a callback clears the field; binding
    // the bool itself would set it to true.
    cli.add_flag("--as-given", [&choice](std::int64_t) { choice.harker_anhydrous = false; },
                 "With --diagram harker: the oxides as the runs give them, not anhydrous");
    cli.add_option("--mark-every", choice.tas_mark_every,
                   "With --diagram tas: a mark on each run's path every so many degrees C (default 50; 0: none)")
        ->check(CLI::Range(0, 1000));
    cli.add_flag("--short-names", choice.tas_short_names, "With --diagram tas: the fields' short names (O1, S2, ...)");
    cli.add_flag("--no-divide", [&choice](std::int64_t) { choice.tas_divide = false; },
                 "With --diagram tas: no alkaline/subalkaline divide");
    std::string title, x_range, y_range;
    bool has_title = false;
    // `has_title` tells an empty title from none given: --title "" hides the title, while leaving
    // the option out keeps the look's default.
    cli.add_option_function<std::string>("--title", [&](const std::string& text) { has_title = true; title = text; },
                                         "The plot's title (default: Explore, or the diagram's name); \"\" for none");
    cli.add_option("--x-title", choice.look.x_title, "The X axis's title (default: the column's name and unit)");
    cli.add_option("--y-title", choice.look.y_title, "The Y axis's title (default: the column's name and unit)");
    cli.add_option("--x-range", x_range, "The X axis from A to B, as A:B (default: fitted to the data)");
    cli.add_option("--y-range", y_range, "The Y axis from A to B, as A:B (default: fitted to the data)");
    std::string legend;
    cli.add_option("--legend", legend,
                   "Where the legend goes: right (of the plot, the default), inside (upper right), upper-left, "
                   "lower-left, lower-right, below or none")
        ->check(CLI::IsMember({"auto", "right", "inside", "upper-left", "lower-left", "lower-right", "below", "none"}));
    cli.add_option("--x-tick", choice.look.x_tick, "The distance between the X axis's ticks (default: chosen to fit)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--y-tick", choice.look.y_tick, "The distance between the Y axis's ticks (default: chosen to fit)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--text-pt", choice.look.text_pt,
                   "The text's size in points, 4 to 36 (default: as the resolution gives; 96 dpi for a size in pixels)")
        ->check(CLI::Range(4.0, 36.0));
    std::vector<std::string> recipes;
    cli.add_option("--recipe", recipes,
                   "Draw the figure of a recipe file saved by the viewer (its diagram, columns, choices, look, size, "
                   "dpi and format; --out, --format, --size and --dpi given here take precedence); repeatable with "
                   "--format pdf, one page a recipe")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    std::string save_recipe;
    cli.add_option("--save-recipe", save_recipe,
                   "Also write the figure's recipe (what the options chose) to this file, for the viewer's \"Apply "
                   "recipe...\" and --recipe");
    cli.add_option("--style", style, "both, lines or points (default both)")
        ->check(CLI::IsMember({"both", "lines", "points"}));
    cli.add_flag("--no-events", no_events, "Leave out the ticks at the first workbook's recharge and AFC steps");
    // Zero stands for "not given". The range check below keeps a user from typing it, so the two
    // cannot be confused.
    int dpi = 0;
    cli.add_option("--size", size,
                   "Picture size WxH in pixels (default 1000x700), or WxHmm in millimetres printed at --dpi");
    cli.add_option("--dpi", dpi, "Dots per inch the PNG states and millimetres are drawn at, 72 to 1200 (default "
                                 "300 with a size in mm)")
        ->check(CLI::Range(72, 1200));
    cli.add_option("--format", format, "png, svg, pdf or csv (default: from --out's extension, else png)")
        ->check(CLI::IsMember({"png", "svg", "pdf", "csv"}));
    cli.add_option("--out", out,
                   "The file to write (default: <first workbook name>_explore.<format> here); - for standard output");
    cli.add_option("--list-columns", list_columns, "Print the column names of this workbook, one a line, and exit");
    cli.set_version_flag("--version", [] {
        return std::string("varnok-plot (Varnok Visualizer) " VARNOK_VERSION "\nLibraries: Dear ImGui " IMGUI_VERSION ", ") +
               LibraryVersions();
    });
    cli.footer("Exit status: 0 when the file was written, 1 when a workbook could not be loaded or the file not "
               "written, 2 on bad usage (an unknown or ambiguous column among them).");

    auto usage_error = [&](const std::string& what) { return UsageError(cli, what); };
    // A negative status means go on; zero or more is the program's exit status.
    if (const int status = ParseCommandLine(cli, argc, argv); status >= 0) return status;

    // The colours LoadRun needs live only for the call, as the picture does not take them from
    // here. The messages are printed only when loading fails, all joined into one line.
    auto load = [](const std::string& path, Run& run) {
        PhaseColors colors;
        std::vector<LogMessage> messages;
        if (LoadRun(path, run, colors, messages)) return true;
        std::string why;
        for (const LogMessage& m : messages) why += m.text;
        std::fprintf(stderr, "varnok-plot: %s not loaded:%s\n", path.c_str(), why.c_str());
        return false;
    };
    // Comes before the check for workbooks, so that --list-columns works with its own workbook
    // alone.
    if (!list_columns.empty()) {
        Run run;
        if (!load(list_columns, run)) return 1;
        for (const RunColumn& column : run.columns.columns) {
            // One line a column: a line break inside a header shows as the return sign.
            std::string name;
            // The three bytes are the UTF-8 return sign. A carriage return is dropped, so that
            // "\r\n" shows as one sign and not two.
            for (char c : column.name) name += c == '\n' ? std::string("\xE2\x8F\x8E") : c == '\r' ? std::string() : std::string(1, c);
            std::printf("%s%s\n", name.c_str(), column.text ? "\t(text)" : "");
        }
        return 0;
    }
    if (workbooks.empty()) return usage_error("no workbook given");
    // IsMember has already refused other words, so what is left for the last case is "free".
    choice.diagram = diagram == "tas"      ? kDiagramTas
                     : diagram == "harker" ? kDiagramHarker
                     : diagram == "afm"    ? kDiagramAfm
                                           : kDiagramFree;
    if (!legend.empty()) choice.look.legend = LegendPlaceNamed(legend);
    if (!panels.empty()) {
        // The default oxides are cleared first, so that --panels replaces them instead of adding
        // to them. Each oxide then sets the bit of its index: index 3 sets 8, and indices 0 and 3
        // together give 9. Naming an oxide twice changes nothing, and letter case is ignored, so
        // "tio2" finds TiO2.
        choice.harker_oxides = 0;
        for (const std::string& name : panels) {
            int found = -1;
            for (int oxide : HarkerOxides())
                if (LowerCase(name) == LowerCase(kComparedNames[oxide])) found = oxide;
            if (found < 0) {
                std::string known;
                for (int oxide : HarkerOxides()) known += std::string(known.empty() ? "" : ", ") + kComparedNames[oxide];
                return usage_error("--panels: " + name + " is none of " + known);
            }
            choice.harker_oxides |= 1 << found;
        }
    }
    if (has_title) {
        choice.look.show_title = !title.empty();
        choice.look.title = title;
    }
    // The assignment inside the condition is meant: `x_typed` records that a range was given, and
    // the same value decides the error. Without --x-range the parser is not called and the axis
    // stays fitted to the data.
    if (!x_range.empty() && !(choice.look.x_typed = ParseRange(x_range, choice.look.x_from, choice.look.x_to)))
        return usage_error("--x-range " + x_range + ": expected A:B, two numbers with A below B");
    if (!y_range.empty() && !(choice.look.y_typed = ParseRange(y_range, choice.look.y_from, choice.look.y_to)))
        return usage_error("--y-range " + y_range + ": expected A:B, two numbers with A below B");
    // A recipe brings its own columns, and the diagrams other than free have theirs, so --y is
    // required only when neither applies.
    if (!recipes.empty()) {
        if (recipes.size() > 1 && !format.empty() && format != "pdf")
            return usage_error("several --recipe make one PDF, a page each (--format pdf)");
    } else if (y_names.empty() && choice.diagram == kDiagramFree)
        return usage_error("--y names no column (varnok-plot --list-columns WORKBOOK lists them)");
    // Has to come before the defaults below fill in `format` and `dpi`, after which a given value
    // could not be told from a default. --out counts as giving the format, because its extension
    // settles it; a recipe's own format is then not used.
    const bool format_given = !format.empty() || !out.empty(), size_given = cli.count("--size") > 0,
               dpi_given = dpi > 0;
    if (format.empty()) {
        const std::string e = Extension(out);
        // Only svg, pdf and csv are taken from the extension: "fig.svg" gives svg, while "fig.jpg"
        // and "fig" give png.
        format = e == "svg" || e == "pdf" || e == "csv" ? e : out.empty() && recipes.size() > 1 ? "pdf" : "png";
    }
    // Checked again because the format may have come from --out: two recipes with --out a.png pass
    // the first check and stop here. With --out - the format has to be given, as there is no
    // extension to read.
    if (recipes.size() > 1 && format != "pdf") return usage_error("several --recipe make one PDF, a page each (--format pdf)");
    PictureSizeAsked asked;
    const bool mm = size.size() > 2 && size.compare(size.size() - 2, 2, "mm") == 0;
    // Millimetres become pixels only through a dpi, so one is chosen before the size is parsed:
    // 180 mm at 300 dpi is about 2126 pixels. A size in pixels keeps dpi 0.
    if (mm && dpi == 0) dpi = 300;
    // The limits are on pixels, so a size in millimetres can be refused for its dpi alone; the
    // message then adds the pixels it came to. The size is checked with recipes too, where the
    // default passes.
    if (!ParsePictureSize(size, dpi, asked) || asked.width < 120 || asked.height < 100 || asked.width > kFigureMax ||
        asked.height > kFigureMax)
        return usage_error("--size " + size + ": expected WxH, from 120x100 to " + std::to_string(kFigureMax) + "x" +
                           std::to_string(kFigureMax) + " pixels, or WxHmm" +
                           (asked.width_mm > 0 ? " (here " + std::to_string(asked.width) + "x" +
                                                     std::to_string(asked.height) + " pixels at " + std::to_string(dpi) +
                                                     " dpi)"
                                               : std::string()));

    // Sized once and not grown afterwards: `runs` points into this vector, and a reallocation
    // would leave those pointers dangling.
    std::vector<Run> loaded(workbooks.size());
    std::vector<const Run*> runs;
    for (std::size_t i = 0; i < workbooks.size(); ++i) {
        // One workbook that fails ends the program; the others are not drawn without it.
        if (!load(workbooks[i], loaded[i])) return 1;
        runs.push_back(&loaded[i]);
    }
    // A name that is no column, or several: the candidates, not the whole help.
    std::string why;
    // Reads `why` by reference, so it has to be called right after the ResolveExploreName that
    // failed, before anything else writes to it.
    auto column_error = [&](const char* option) {
        std::fprintf(stderr, "varnok-plot: %s %s\n(varnok-plot --list-columns WORKBOOK lists the columns)\n", option,
                     why.c_str());
        return 2;
    };
    // Sized up front for the same reason as the runs: `sample_pointers` points into it.
    std::vector<SampleTable> sample_tables(samples_paths.size());
    std::vector<const SampleTable*> sample_pointers;
    for (std::size_t i = 0; i < samples_paths.size(); ++i) {
        if (!ReadSamples(samples_paths[i], sample_tables[i], why)) {
            std::fprintf(stderr, "varnok-plot: %s: not read: %s\n", samples_paths[i].c_str(), why.c_str());
            return 1;
        }
        // Notes go to standard error, like the other messages, so that they cannot end up inside a
        // picture or CSV sent to standard output.
        for (const std::string& note : sample_tables[i].notes)
            std::fprintf(stderr, "varnok-plot: %s: %s\n", samples_paths[i].c_str(), note.c_str());
        sample_pointers.push_back(&sample_tables[i]);
    }
    // The figures to draw: the options' one, or a recipe's each.
    struct Page {
        ExploreChoice choice;
        PictureSizeAsked size;
        int dpi = 0;
        std::string format, source;
    };
    std::vector<Page> pages;
    if (recipes.empty()) {
        // X is resolved whatever the diagram, so an unknown --x is a usage error even with
        // --diagram tas.
        choice.x = ResolveExploreName(runs, x_name, true, why);
        if (choice.x.empty()) return column_error("--x:");
        if (choice.diagram != kDiagramFree) y_names.clear();  // the diagram's own columns
        for (const std::string& typed : y_names) {
            const std::string name = ResolveExploreName(runs, typed, false, why);
            if (name.empty()) return column_error("--y:");
            choice.y.push_back(name);
        }
        // The style is kept as a number: 0 for both, 1 for lines and 2 for points.
        choice.style = style == "lines" ? 1 : style == "points" ? 2 : 0;
        choice.events = !no_events;
        pages.push_back({choice, asked, dpi, format, ""});
    }
    for (const std::string& file : recipes) {
        PlotRecipe recipe;
        if (!LoadRecipe(file, recipe, why)) {
            std::fprintf(stderr, "varnok-plot: %s: not a recipe: %s\n", file.c_str(), why.c_str());
            return 1;
        }
        // The page starts from the recipe's choice and not from the one the options filled in, so
        // --x, --y, --title and the like have no effect on a recipe's figure.
        Page page{recipe.choice, asked, dpi, format, file};
        if (!format_given) page.format = recipe.format;
        if (!dpi_given) page.dpi = recipe.in_mm ? recipe.dpi : 0;
        if (!size_given) {
            // The recipe's size is put into the form --size takes, so that one parser serves both.
            // A size in millimetres is converted at the page's dpi: 180 mm wide is about 2126
            // pixels at 300 dpi, but about 1063 when --dpi 150 is given.
            const std::string text = recipe.in_mm ? std::to_string(recipe.width_mm) + "x" + std::to_string(recipe.height_mm) + "mm"
                                                  : std::to_string(recipe.width_px) + "x" + std::to_string(recipe.height_px);
            PictureSizeAsked from_recipe;
            if (!ParsePictureSize(text, page.dpi > 0 ? page.dpi : 300, from_recipe) || from_recipe.width > kFigureMax ||
                from_recipe.height > kFigureMax) {
                std::fprintf(stderr, "varnok-plot: %s: its picture of %s is larger than %d x %d pixels\n", file.c_str(),
                             text.c_str(), kFigureMax, kFigureMax);
                return 1;
            }
            page.size = from_recipe;
            // A size in millimetres without a dpi was converted at 300 just above, so the page has
            // to state the same 300 for the print to come out at its size.
            if (from_recipe.width_mm > 0 && page.dpi == 0) page.dpi = 300;
        }
        // Columns the runs lack are said and left out; the rest is drawn.
        ExploreChoice& c = page.choice;
        // The other diagrams name no columns of their own choosing, so there is nothing to resolve
        // for them. `c` refers into `page`, so the names found here are the ones drawn.
        if (c.diagram == kDiagramFree) {
            const std::string x = ResolveExploreName(runs, c.x, true, why);
            // A figure cannot do without its X axis, so this ends the program, while a missing Y
            // column is only left out unless none remains. These end with status 1, not 2: the
            // fault lies between recipe and runs, not in the options.
            if (x.empty()) {
                std::fprintf(stderr, "varnok-plot: %s: its X axis cannot be drawn: %s\n", file.c_str(), why.c_str());
                return 1;
            }
            c.x = x;
            std::vector<std::string> ys;
            for (const std::string& typed : c.y) {
                const std::string name = ResolveExploreName(runs, typed, false, why);
                if (name.empty()) std::fprintf(stderr, "varnok-plot: %s: left out: %s\n", file.c_str(), why.c_str());
                else ys.push_back(name);
            }
            if (ys.empty()) {
                std::fprintf(stderr, "varnok-plot: %s: none of its Y columns is in these runs\n", file.c_str());
                return 1;
            }
            c.y = ys;
        }
        std::vector<int> first_steps(runs.size(), 1);
        // The plot is defined here only to learn which columns single runs lack; DrawPicture
        // defines it again for drawing. The temporary plot lives until the loop ends, because the
        // loop's reference is bound to its member.
        for (const std::string& missing : DefineExplore(runs, first_steps, c).missing)
            std::fprintf(stderr, "varnok-plot: %s: left out: %s (not in that run)\n", file.c_str(), missing.c_str());
        pages.push_back(page);
    }
    if (out.empty())
        out = std::filesystem::path(workbooks[0]).stem().string() +
              (pages.size() > 1 || !recipes.empty() ? "_recipe."
               : choice.diagram == kDiagramTas      ? "_tas."
               : choice.diagram == kDiagramHarker   ? "_harker."
               : choice.diagram == kDiagramAfm      ? "_afm."
                                                    : "_explore.") +
              pages.front().format;
    // Only the first page is saved. This happens before the figure is written: a recipe that
    // cannot be written stops the program without a figure, while a figure that fails leaves the
    // recipe in place.
    if (!save_recipe.empty()) {
        PlotRecipe recipe;
        recipe.choice = pages.front().choice;
        recipe.in_mm = pages.front().size.width_mm > 0;
        recipe.width_mm = pages.front().size.width_mm;
        recipe.height_mm = pages.front().size.height_mm;
        recipe.width_px = pages.front().size.width;
        recipe.height_px = pages.front().size.height;
        // A page with a size in pixels may have dpi 0, which is saved as 300.
        recipe.dpi = pages.front().dpi > 0 ? pages.front().dpi : 300;
        // A recipe describes a picture, so a figure asked for as CSV is saved with png as its
        // format.
        recipe.format = pages.front().format == "csv" ? "png" : pages.front().format;
        const std::string text = RecipeText(recipe);
        std::string placed;
        if (!WriteWhole(save_recipe, text.data(), text.size(), true, placed, why)) {
            std::fprintf(stderr, "varnok-plot: %s not written: %s\n", save_recipe.c_str(), why.c_str());
            return 1;
        }
    }

    // Takes the path as an argument so that the same code serves both a named file and the
    // temporary file behind standard output. It reports through `failure` and prints nothing
    // itself.
    auto write = [&](const std::string& path, std::string& failure) {
        const Page& first = pages.front();
        // CSV holds the values of the first page only.
        if (first.format == "csv") {
            const std::string csv = ExploreCsv(runs, first.choice);
            std::string placed;
            return WriteWhole(path, csv.data(), csv.size(), true, placed, failure);
        }
        if (pages.size() == 1)
            return WritePicture(runs, sample_pointers, first.choice, first.size, first.dpi, first.format, path, failure);
        // Sized up front, as `pointers` keeps the addresses of its elements. Every page is drawn
        // before the file is begun, so one that fails leaves no PDF of the pages before it.
        std::vector<Figure> figures(pages.size());
        std::vector<const Figure*> pointers;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            Screenshot unused;
            // Drawn as a vector figure whatever format the page names, since several pages can
            // only go into a PDF; `unused` is there because the call wants a picture to fill.
            if (!DrawPicture(runs, sample_pointers, pages[i].choice, pages[i].size, pages[i].dpi, true, figures[i], unused,
                             failure))
                return false;
            pointers.push_back(&figures[i]);
        }
        return WritePdfPages(path, pointers, &failure);
    };
    // Only a lone "-" means standard output; "./-" writes a file of that name.
    const bool to_stdout = out == "-";
    const bool written = to_stdout ? ToStandardOutput(write, why) : write(out, why);
    const std::string named = to_stdout ? "standard output" : out;
    if (!written) {
        std::fprintf(stderr, "varnok-plot: %s not written: %s\n", named.c_str(), why.c_str());
        return 1;
    }
    if (!to_stdout) std::fprintf(stderr, "varnok-plot: wrote %s\n", out.c_str());
    return 0;
}
