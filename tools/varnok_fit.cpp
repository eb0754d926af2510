// varnok-fit SAMPLES RUN.xlsx [RUN2.xlsx ...]: for each analysed sample, the step of the
// runs whose melt is nearest it, as CSV. Exit status 0 when written, 1 when a file cannot
// be read or the table written, 2 on bad usage.

#include "command_line.h"

#include <cstdio>
#include <string>
#include <vector>

#include "event_log.h"
#include "fit.h"
#include "pending_file.h"
#include "phase_colors.h"
#include "run_loader.h"
#include "run_names.h"
#include "samples.h"

// Reads everything before it writes anything: options, then samples, then each run, and only then
// the fit. A failure at any of these steps returns before the output is opened, so no partial
// table appears. Diagnostics all go to standard error.
int main(int argc, char** argv) {
    CLI::App cli{"varnok-fit: finds, for each analysed rock sample, the step of Varnok simulator runs whose melt is "
                 "nearest it, and writes the table as CSV (standard output without --out).",
                 "varnok-fit"};
    std::string samples_path, oxides_text, out, sheet;
    std::vector<std::string> workbooks;
    bool as_given = false;
    cli.add_option("samples", samples_path,
                   "The samples: CSV (comma, semicolon or tab) or .xlsx, a sample a row, oxides in wt% under their "
                   "names (SiO2, FeOt or FeO and Fe2O3, ...), optionally Sample and Group columns and uncertainties "
                   "(\"SiO2 sd\", \"SiO2 2s\")")
        ->required();
    cli.add_option("workbooks", workbooks, "Runs (.xlsx) to fit the samples with")->required();
    cli.add_option("--oxides", oxides_text,
                   "Oxides compared, comma-separated (default: SiO2,TiO2,Al2O3,FeOt,MnO,MgO,CaO,Na2O,K2O,P2O5, as "
                   "far as a sample gives them)");
    cli.add_flag("--as-given", as_given,
                 "Compare the oxides as given (default: both sides anhydrous, normalised to 100 %)");
    cli.add_option("--sheet", sheet, "The sheet of a samples workbook to read (default: its first)");
    cli.add_option("--out", out, "The CSV file to write (default, or -: standard output)");
    cli.set_version_flag("--version", "varnok-fit (Varnok Visualizer) " VARNOK_VERSION);
    cli.footer("The misfit of a step is the root mean square over the oxides compared of (model - sample) / sigma, "
               "sigma the sample's 1 sigma where given (a 2 sigma column is halved), else SiO2 0.5, TiO2 0.05, "
               "Al2O3 0.3, FeOt 0.3, Cr2O3 0.03, MnO 0.03, MgO 0.2, NiO 0.03, CoO 0.03, CaO 0.2, Na2O 0.15, "
               "K2O 0.1, P2O5 0.05, H2O 0.3, CO2 0.1 wt%. A line per sample names its best run and step; a line per "
               "run gives its median misfit and how many samples it fits within misfit 1.\n"
               "Exit status: 0 when the table was written, 1 when a file could not be read or the table "
               "written, 2 on bad usage.");
    // A negative status means parsing succeeded and the program goes on; zero or more is the exit
    // status to return at once.
    if (const int status = ParseCommandLine(cli, argc, argv); status >= 0) return status;
    FitOptions options;
    // The flag is the inverse of the option: without --as-given, anhydrous is true.
    options.anhydrous = !as_given;
    // Without --oxides the list in options stays as FitOptions made it. A refusal that leaves why
    // empty is reported as "no oxide named", so the message never ends in a bare colon.
    if (!oxides_text.empty()) {
        std::string why;
        if (!ParseFitOxides(oxides_text, options.oxides, why))
            return UsageError(cli, "--oxides " + oxides_text + ": " + (why.empty() ? "no oxide named" : why));
    }
    SampleTable samples;
    std::string why;
    if (!ReadSamples(samples_path, samples, why, sheet)) {
        std::fprintf(stderr, "varnok-fit: %s: not read: %s\n", samples_path.c_str(), why.c_str());
        return 1;
    }
    // Notes do not stop the fit. They go to standard error because standard output may be carrying
    // the CSV.
    for (const std::string& note : samples.notes) std::fprintf(stderr, "varnok-fit: %s: %s\n", samples_path.c_str(), note.c_str());
    // Sized once, before loading: each run is filled in place, and the pointers taken below would
    // dangle if the vector grew afterwards.
    std::vector<Run> runs(workbooks.size());
    PhaseColors colors;
    const std::vector<std::string> names = NamesApart(workbooks);
    // One unreadable workbook ends the program, even when earlier ones loaded, so the table always
    // covers every run asked for.
    for (std::size_t i = 0; i < workbooks.size(); ++i) {
        std::vector<LogMessage> messages;
        // varnok-dump passes true here only when it prints every column; the fit does without
        // that.
        if (!LoadRun(workbooks[i], runs[i], colors, messages, LoadOptions{false})) {
            std::fprintf(stderr, "varnok-fit: %s: not read: %s\n", workbooks[i].c_str(),
                         MessagesText(messages, Warning).c_str());
            return 1;
        }
        // Set after the load, so that this name stands whatever the load left there. names runs
        // parallel to workbooks, hence the shared index.
        runs[i].name = names[i];
    }
    std::vector<const Run*> plain;
    for (const Run& run : runs) plain.push_back(&run);
    const std::string csv = FitCsv(plain, FitSamples(plain, {&samples}, options));
    if (out.empty() || out == "-") {
        std::fwrite(csv.data(), 1, csv.size(), stdout);
        // fwrite may only have filled the buffer, so an error such as a full disk can first show
        // at the flush; it then becomes exit status 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::string placed;
    if (!WriteWhole(out, csv.data(), csv.size(), true, placed, why)) {
        std::fprintf(stderr, "varnok-fit: %s could not be written (%s)\n", out.c_str(), why.c_str());
        return 1;
    }
    return 0;
}
