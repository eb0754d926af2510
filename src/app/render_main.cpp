// varnok-render: draws the chamber of workbooks' steps to PNG files and movies without a
// display. Exit status 0 when every workbook was rendered, 1 when any failed, 2 on bad usage.

#include <CLI/CLI.hpp>
#include <imgui.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "huge_pages.h"
#include "batch_render.h"
#include "duration_text.h"
#include "command_line.h"
#include "headless_context.h"
#include "library_versions.h"
#include "settings_store.h"

namespace {
// The signal that asked the job to stop (SIGINT, SIGTERM), 0 while none did.
volatile sig_atomic_t stop_signal = 0;
// Only stores the number, because little else may be done inside a signal handler. The rendering
// code learns of it through batch.stop, and main reads it again to choose the exit status.
extern "C" void OnStopSignal(int signal_number) { stop_signal = signal_number; }

// Progress on a terminal: one line redrawn, with a bar, the rate and the time left.
struct ProgressBar {
    std::string name;
    // The clock starts when the bar is constructed. Copying the bar into a Progress callback
    // copies this time too, so the rate covers the whole job.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // `done` must lie between 0 and `total`, because the lengths of both parts of the bar are
    // computed from it.
    void operator()(int done, int total) const {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double rate = elapsed > 0 ? done / elapsed : 0;
        // The bar has 30 cells and integer division rounds down: 45 of 120 steps fill 11. A total
        // of 0 shows a full bar instead of dividing by zero.
        const int filled = total > 0 ? 30 * done / total : 30;
        // The carriage return goes back to the start of the line so that the next call overwrites
        // it. No newline is printed here; the caller adds one when the job ends.
        std::fprintf(stderr, "\r%s [%s%s] %d/%d steps  %.1f steps/s  %s left ", name.c_str(),
                     std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(30 - filled), ' ').c_str(), done, total, rate,
                     rate > 0 ? DurationText((total - done) / rate).c_str() : "?");
        std::fflush(stderr);
    }
};
}  // namespace

// Every option is checked before a workbook is loaded or a GL context is made, so a usage error
// costs no rendering time. After that come the viewer's colours, the context, the signal handlers,
// and then either one comparison or a loop over the workbooks.
int main(int argc, char** argv) {
    UseHugePages(argv);
    CLI::App cli{"varnok-render: draws the magma chamber of Varnok simulator runs to PNG pictures and movies, "
                 "without a display.",
                 "varnok-render"};
    std::vector<std::string> workbooks;
    RenderOptions options;
    // The size stays text until parsing is over, because a size in millimetres can be converted to
    // pixels only once --dpi is known.
    std::string steps, mode = "block", size = "1366x768", background;
    std::vector<std::string> formats;
    bool quiet = false;
    cli.add_option("workbooks", workbooks, "Workbooks (.xlsx) to render, one after the other")->required();
    cli.add_option("--out", options.out_dir, "Folder of the output (default: <workbook name>_render/ here)")
        ->check([](const std::string& folder) {
            // CLI11 takes a non-empty string from a check as the error message and an empty one as
            // acceptance.
            return folder == "-" ? std::string("varnok-render writes a folder of files; standard output takes one file")
                                 : std::string();
        });
    cli.add_option("--steps", steps, "Steps A:B[:K], from A to B every K (default: all; B may be left out)");
    cli.add_option("--mode", mode, "block or pixel")->check(CLI::IsMember({"block", "pixel"}));
    cli.add_option("--size", size,
                   "Picture size WxH in pixels, up to 4096x4096 (default 1366x768), or WxHmm in millimetres printed "
                   "at --dpi; a movie at the largest size needs some 2.5 GB of memory");
    cli.add_option("--dpi", options.dpi,
                   "Dots per inch the PNGs state and millimetres are drawn at, 72 to 1200 (default 300 with a size in "
                   "mm); the text grows with it")
        ->check(CLI::Range(72, 1200));
    cli.add_flag("--labels", options.settings.show_labels_and_axes, "Draw the labels and axes over the chamber");
    cli.add_flag("--key", options.picture.key, "Draw a colour key of the phases right of the chamber");
    bool caption = false, no_caption = false;
    cli.add_flag("--caption", caption, "Write the run, step and magma temperature top left (the default with --labels)");
    cli.add_flag("--no-caption", no_caption, "No caption, also with --labels");
    cli.add_flag("--grid", options.settings.grid, "Draw the pixel grid");
    cli.add_flag("--outline", options.settings.wallrock_outline, "Draw the initial wallrock's outline");
    cli.add_option("--background", background, "Background colour R,G,B (0-255 each; default 32,85,125)");
    // One value each time (a list comma-separated, or the option repeated), so that
    // workbooks may follow it.
    cli.add_option("--format", formats,
                   "png, mp4, gif, svg or pdf; a list comma-separated or the option repeated (default png)")
        ->check(CLI::IsMember({"png", "mp4", "gif", "svg", "pdf"}))
        ->delimiter(',')
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // The viewer's range: a movie made either way plays alike.
    cli.add_option("--fps", options.fps,
                   "Frames per second of movies, " + std::to_string(kFpsMin) + " to " + std::to_string(kFpsMax) +
                       ", GIF up to " + std::to_string(kGifFpsMax) + " (default 10)")
        ->check(CLI::Range(kFpsMin, kFpsMax));
    cli.add_flag("--quiet", quiet, "No progress on standard error");
    bool compare = false;
    std::string by = "temperature", temperatures_text;
    ComparisonOptions comparison;
    cli.add_flag("--compare", compare,
                 "Draw two to four workbooks side by side in one picture (compare_<k>.png, compare.mp4, compare.gif in "
                 "<first workbook name>_compare/), led by the first: --steps counts its steps");
    cli.add_option("--by", by, "With --compare: the others follow the first's magma temperature (default) or its step")
        ->check(CLI::IsMember({"temperature", "step"}));
    cli.add_option("--temperatures", temperatures_text,
                   "With --compare, instead of --steps: magma temperatures T0:T1:dT (C), each run at its step there");
    cli.add_flag("--own-scale", comparison.own_scale,
                 "With --compare: each run to its own mass scale (default: all to the largest)");
    // The callback runs only when --version is given, so ordinary runs make no probe context.
    // GlDescription() is called only if Create succeeded; otherwise the reason is printed in its
    // place.
    cli.set_version_flag("--version", [] {
        // The renderer is named when a context can be made: what the pictures would be drawn with.
        HeadlessContext probe;
        std::string error;
        const std::string gl = probe.Create(error) ? GlDescription() : "not available (" + error + ")";
        return std::string("varnok-render (Varnok Visualizer) " VARNOK_VERSION "\nLibraries: Dear ImGui " IMGUI_VERSION ", ") +
               LibraryVersions() + "\nOpenGL: " + gl;
    });
    cli.footer("Exit status: 0 when every workbook was rendered, 1 when any failed, 2 on bad usage (also a size with no room for a figure beside its key). Without --out, "
               "each run goes into <run>_render/ in the working directory: <run>_<step>.png (the step as many digits as "
               "the last step has: run_001.png ... run_120.png), <run>.mp4, <run>.gif, <run>_<step>.svg and .pdf. "
               "Workbooks of one file name from different folders are named by their folders too (r1_out, r2_out).");
    // Sets the starting value that --labels can turn on. It has to come before parsing; after it,
    // this line would erase the user's flag.
    options.settings.show_labels_and_axes = false;

    auto usage_error = [&](const std::string& what) { return UsageError(cli, what); };
    // A status of 0 or more ends the program with that status; a negative one means the run goes
    // on.
    if (const int status = ParseCommandLine(cli, argc, argv); status >= 0) return status;
    // Without --steps the range in `options` keeps its default and nothing is parsed.
    if (!steps.empty() && !ParseStepRange(steps, options.steps))
        return usage_error("--steps " + steps + ": expected A:B or A:B:K with 1 <= A <= B and K >= 1");
    std::vector<int> numbers;
    PictureSizeAsked asked;
    const bool mm = size.size() > 2 && size.compare(size.size() - 2, 2, "mm") == 0;
    // A dpi of 0 stands for none given, since the option itself accepts only 72 to 1200.
    // Millimetres need a real value before the size is parsed, while a size in pixels leaves the 0
    // in place.
    if (mm && options.dpi == 0) options.dpi = 300;
    // The limits apply to pixels after conversion, so the same paper size can pass at one dpi and
    // fail at another. For instance, 160x100mm at 300 dpi is about 1890x1181 pixels. That is why
    // the message adds the converted size when millimetres were asked for.
    if (!ParsePictureSize(size, options.dpi, asked) || asked.width < 16 || asked.height < kFigureMin ||
        asked.width > kFigureMax || asked.height > kFigureMax)
        return usage_error("--size " + size + ": expected WxH, from 16x" + std::to_string(kFigureMin) + " to " +
                           std::to_string(kFigureMax) + "x" + std::to_string(kFigureMax) + " pixels, or WxHmm" +
                           (asked.width_mm > 0 ? " (here " + std::to_string(asked.width) + "x" +
                                                     std::to_string(asked.height) + " pixels at " +
                                                     std::to_string(options.dpi) + " dpi)"
                                               : std::string()));
    options.picture.width = asked.width;
    options.picture.height = asked.height;
    options.width_mm = asked.width_mm;
    options.height_mm = asked.height_mm;
    // Text as large on paper as the screen's at 150 dpi a step, as the viewer's plot pictures.
    if (options.dpi > 0) options.text_scale = std::clamp(static_cast<int>(std::lround(options.dpi / 150.0)), 1, 4);
    if (!background.empty()) {
        if (!ParseNumbers(background, ',', 3, 0, 255, numbers))
            return usage_error("--background " + background + ": expected R,G,B with each from 0 to 255");
        // Channels go from 0-255 to 0-1, so 51 becomes 0.2. Without --background the colour in the
        // settings is left as it was.
        for (int i = 0; i < 3; ++i) options.settings.background[i] = static_cast<float>(numbers[static_cast<std::size_t>(i)]) / 255.0f;
    }
    if (caption && no_caption) return usage_error("--caption and --no-caption exclude each other");
    // --labels brings the caption with it unless --no-caption is given, while --caption works
    // without labels. This has to follow parsing, when all three flags are final.
    options.picture.caption = (caption || options.settings.show_labels_and_axes) && !no_caption;
    options.settings.block_mode = mode == "block";
    comparison.by_step = by == "step";
    std::vector<double> temperatures;
    if (compare && (workbooks.size() < 2 || workbooks.size() > 4))
        return usage_error("--compare takes two to four workbooks, not " + std::to_string(workbooks.size()));
    if (!compare && (!temperatures_text.empty() || comparison.own_scale || by != "temperature"))
        return usage_error("--by, --temperatures and --own-scale go with --compare");
    // The least size depends on the number of workbooks and on the text scale, so it is checked
    // only after both are known. At scale 2 the titles take 2 * 20 * 2 + 8 = 88 pixels.
    if (compare) {
        // Titles two lines of the small font (20 pixels at the text scale) and a margin.
        const PictureMinimum least = ComparisonMinimum(static_cast<int>(workbooks.size()),
                                                       2 * 20.0f * static_cast<float>(options.text_scale) + 8,
                                                       kComparedGap, kFigureMin);
        if (options.picture.width < least.width || options.picture.height < least.height)
            return usage_error("--size " + size + ": " + std::to_string(workbooks.size()) +
                               " chambers side by side need at least " + std::to_string(least.width) + "x" +
                               std::to_string(least.height) + " pixels");
    }
    if (!temperatures_text.empty()) {
        // Both options choose which steps are drawn, so giving the two together is refused rather
        // than letting one win silently.
        if (!steps.empty()) return usage_error("--temperatures and --steps exclude each other");
        if (!ParseTemperatures(temperatures_text, temperatures))
            return usage_error("--temperatures " + temperatures_text +
                               ": expected T0:T1:dT in degrees C with dT > 0 (at most 100000 temperatures)");
    }
    if (!formats.empty()) {
        // An explicit list replaces the default: `--format mp4` alone writes no PNGs. Without the
        // option, the flags keep the defaults in `options`.
        options.png = options.mp4 = options.gif = false;
        // The chain of conditionals picks the flag to set. Its last branch needs no test for "pdf"
        // because the option accepts only the five listed names; a new format needs its own branch
        // here.
        for (const std::string& f : formats)
            (f == "png" ? options.png : f == "mp4" ? options.mp4 : f == "gif" ? options.gif : f == "svg" ? options.svg : options.pdf) = true;
        if (compare && (options.svg || options.pdf)) return usage_error("--compare writes png, mp4 or gif, not svg or pdf");
    }
    // A GIF's frame delay is counted in hundredths of a second, and players slow down
    // delays under two: faster GIFs would play slower.
    if (options.gif && options.fps > kGifFpsMax)
        return usage_error("--fps " + std::to_string(options.fps) + ": GIF movies play at most 50 frames a second");

    {
        // The phase colours chosen in the viewer are the figures' colours too.
        ViewSettings viewer;
        std::vector<LogMessage> messages;
        LoadSettings(SettingsPath(), viewer, messages);
        for (const LogMessage& m : messages)
            std::fprintf(stderr, "varnok-render: %s\n", m.text.substr(m.text.find_first_not_of('\n')).c_str());
        // Only the phase colours are copied. The viewer's other settings are dropped, so the
        // picture otherwise follows the command line.
        options.settings.phase_colours = viewer.phase_colours;
    }
    // The first workbook loads while the GL context is made.
    std::future<BatchRenderer::LoadedRun> ahead;
    // std::async copies its arguments, so the loader works from `options` as they stand here, and
    // a change made further down would not reach it. A comparison skips this and hands all its
    // workbooks to RenderCompare.
    if (!compare && !workbooks.empty())
        ahead = std::async(std::launch::async, BatchRenderer::LoadAhead, workbooks.front(), options);
    HeadlessContext context;
    std::string error;
    // Returning here still waits for the loader, because the destructor of a future from
    // std::async blocks until its task has finished.
    if (!context.Create(error)) {
        std::fprintf(stderr, "varnok-render: %s\n", error.c_str());
        return 1;
    }
    // The redrawn line makes sense only on a terminal. With standard error sent to a file, the
    // notes, errors and summaries are still printed.
    const bool terminal = isatty(fileno(stderr)) != 0;
    // Declared after the context so that it is destroyed before it, while the GL context still
    // exists.
    BatchRenderer batch;
    // get() waits until the first workbook is loaded. In a comparison no task was started, so the
    // future is not valid and must not be read.
    if (ahead.valid()) batch.TakeLoaded(ahead.get());
    // Interrupted or terminated, the job stops at the next step and removes what it had not
    // finished; earlier files of the same names stay.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are resumed where possible instead of failing with
    // EINTR, so file work in progress is not cut off by the request to stop.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    batch.stop = [] { return stop_signal != 0; };
    if (compare) {
        ProgressBar bar{"compare"};
        BatchRenderer::Progress progress;
        // The callback stays empty when standard error is no terminal or --quiet is given.
        if (terminal && !quiet) progress = bar;
        const BatchRenderer::Result result = batch.RenderCompare(workbooks, options, comparison, temperatures, progress);
        // Ends the redrawn progress line so that the next message starts on a line of its own.
        if (terminal && !quiet && result.pictures > 0) std::fputc('\n', stderr);
        if (!result.note.empty()) std::fprintf(stderr, "compare: %s\n", result.note.c_str());
        // Tested before result.ok so that a stopped job is reported as interrupted or terminated,
        // not as a failed rendering.
        if (stop_signal) {
            std::fprintf(stderr, "varnok-render: %s: stopped; the unfinished files were removed\n",
                         stop_signal == SIGINT ? "interrupted" : "terminated");
            // Follows the shell's convention for a process ended by a signal: 130 for SIGINT (2)
            // and 143 for SIGTERM (15).
            return 128 + stop_signal;
        }
        if (!result.ok) {
            std::fprintf(stderr, "compare: not rendered: %s\n", result.message.c_str());
            return 1;
        }
        if (!quiet) std::fprintf(stderr, "compare: %d pictures into %s\n", result.pictures, result.out_dir.c_str());
        return 0;
    }
    int failures = 0, too_small = 0;
    // Indexed in step with `workbooks` below. The names are worked out from the whole list at
    // once, because whether a file name needs its folder depends on the others.
    const std::vector<std::string> names = WorkbookNames(workbooks);
    for (std::size_t w = 0; w < workbooks.size(); ++w) {
        const std::string& workbook = workbooks[w];
        // Catches a signal that arrived between two workbooks, before the next one is begun.
        if (stop_signal) break;
        const auto start = std::chrono::steady_clock::now();
        ProgressBar bar{workbook};
        BatchRenderer::Progress progress;
        if (terminal && !quiet) progress = bar;
        const BatchRenderer::Result result = batch.Render(workbook, options, progress, names[w]);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (terminal && !quiet && result.pictures > 0) std::fputc('\n', stderr);
        if (!result.note.empty()) std::fprintf(stderr, "%s: %s\n", workbook.c_str(), result.note.c_str());
        // Leaves the loop before the failure count, so the stopped workbook is not reported as
        // failed; the exit status is then set after the loop.
        if (result.stopped) break;
        if (!result.ok) {
            // Sizes that are too small are counted apart from other failures because they lead to
            // a different exit status. Either way the loop goes on with the next workbook.
            ++(result.too_small ? too_small : failures);
            std::fprintf(stderr, "%s: not rendered: %s\n", workbook.c_str(), result.message.c_str());
        } else if (!quiet) {
            std::fprintf(stderr, "%s: %d steps in %.1f s into %s\n", workbook.c_str(), result.pictures, seconds,
                         result.out_dir.c_str());
        }
    }
    if (stop_signal) {
        std::fprintf(stderr, "varnok-render: %s: stopped; the unfinished files were removed\n",
                     stop_signal == SIGINT ? "interrupted" : "terminated");
        return 128 + stop_signal;
    }
    // A size too small for a run's figure is the caller's to change, as other usage is.
    return failures > 0 ? 1 : too_small > 0 ? 2 : 0;
}
