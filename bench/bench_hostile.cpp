// bench-hostile: what reading hostile workbooks costs. Each file is small on disk and
// inflates or parses into far more; each is loaded by a fresh process (this program run
// with --load) so that its peak resident memory and time are the load's alone. A
// realistic 20,000-step run is measured alongside: it must still load.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_common.h"
#include "event_log.h"
#include "phase_colors.h"
#include "run_generator.h"
#include "run_loader.h"
#include "xlsx_writer.h"

namespace {

const char* const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

std::string Repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

std::string SheetOf(const std::string& rows) {
    return std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

// A workbook of the writer's parts with the sheet (and, when given, the shared strings)
// replaced.
bool WriteBook(const std::string& path, const std::string& sheet, const std::string& strings = {}) {
    auto parts = xlsxw::BuildParts({{1, {xlsxw::Str(1, "ID")}}});
    for (auto& part : parts) {
        if (part.name == "xl/worksheets/sheet1.xml") part.data = sheet;
        if (part.name == "xl/sharedStrings.xml" && !strings.empty()) part.data = strings;
    }
    return xlsxw::WriteZip(path, parts);
}

std::string InlineText(std::uint32_t column, std::uint32_t row, const std::string& text) {
    return "<c r=\"" + xlsxw::ColumnName(column) + std::to_string(row) + "\" t=\"inlineStr\"><is><t>" + text +
           "</t></is></c>";
}

// A header of `pairs` cumulate phases and rows of FC steps: every step holds every phase.
std::string PhaseColumnSheet(std::uint32_t pairs, std::uint32_t rows) {
    std::string xml = "<row r=\"1\">" + InlineText(1, 1, "ID") + InlineText(2, 1, "Melts Run Mode");
    for (std::uint32_t p = 0; p < pairs; ++p)
        for (std::uint32_t k = 0; k < 2; ++k)
            xml += InlineText(26 + 2 * p + k, 1, "Temperature Step phase" + std::to_string(p) + " {1}");
    xml += "</row>";
    for (std::uint32_t r = 4; r < 4 + rows; ++r)
        xml += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" + std::to_string(r) +
               "</v></c>" + InlineText(2, r, "isobaric") + InlineText(3, r, "FC") + "</row>";
    return SheetOf(xml);
}

struct Outcome {
    double ms = 0, peak_mib = 0;
    std::string message;
};

// Loads `path` in a fresh process; its first output line is the time, the rest the last
// log message.
Outcome LoadInFreshProcess(const std::string& path) {
    const FreshRun run = RunFresh("bench-hostile", "--load", path);
    Outcome out;
    out.peak_mib = run.peak_mib;
    out.ms = std::atof(run.output.c_str());
    const auto newline = run.output.find('\n');
    out.message = newline == std::string::npos ? "(no output, status " + std::to_string(run.status) + ")"
                                               : run.output.substr(newline + 1);
    for (char& c : out.message)
        if (c == '\n') c = ' ';
    if (!WIFEXITED(run.status)) out.message = "(killed by signal " + std::to_string(WTERMSIG(run.status)) + ")";
    return out;
}

int LoadOnly(const char* path) {
    Run run;
    PhaseColors colors;
    double t0 = Now();
    std::vector<LogMessage> messages;
    bool ok = LoadRun(path, run, colors, messages);
    double ms = Now() - t0;
    std::printf("%.1f\n%s", ms, ok ? ("loaded " + std::to_string(run.StepCount()) + " steps").c_str()
                                   : (messages.empty() ? "failed" : messages.back().text.c_str()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--load") return LoadOnly(argv[2]);

    const std::string dir = "/tmp/bench-hostile-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    struct Case {
        const char* name;
        std::string path;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, bool written) {
        if (!written) {
            std::fprintf(stderr, "cannot write the %s workbook\n", name);
            std::exit(1);
        }
        cases.push_back({name, dir + "/" + name + ".xlsx"});
    };
    auto path = [&](const char* name) { return dir + "/" + name + ".xlsx"; };

    // 5800 rows of 16384 empty cells: 380 MiB of sheet, 1.5 GiB as cells.
    {
        std::string row = Repeat("<c/>", 16384);
        std::string rows;
        rows.reserve(5800 * (row.size() + 11));
        for (int r = 0; r < 5800; ++r) rows += "<row>" + row + "</row>";
        add("empty_cells", WriteBook(path("empty_cells"), SheetOf(rows)));
    }
    // 70 million empty shared strings: 350 MiB of XML, a tree of several GiB.
    add("empty_shared_strings",
        WriteBook(path("empty_shared_strings"), SheetOf(""),
                  std::string("<sst xmlns=\"") + kMain + "\">" + Repeat("<si/>", 70000000) + "</sst>"));
    // Half a GiB of white space inside the sheet.
    add("whitespace", WriteBook(path("whitespace"), std::string("<worksheet xmlns=\"") + kMain + "\">" +
                                                        std::string(512u << 20, ' ') + "<sheetData/></worksheet>"));
    // 4000 phases over 4000 steps.
    add("phase_columns", WriteBook(path("phase_columns"), PhaseColumnSheet(4000, 4000)));
    // Rich text runs nested 200,000 deep.
    add("nested_rich_text",
        WriteBook(path("nested_rich_text"), SheetOf(""),
                  std::string("<sst xmlns=\"") + kMain + "\"><si>" + Repeat("<r>", 200000) + "<t>x</t>" +
                      Repeat("</r>", 200000) + "</si></sst>"));
    add("realistic_20000_steps", gen::WriteRun(path("realistic_20000_steps"), 20000));

    double worst_peak = 0, worst_ms = 0;
    for (const Case& c : cases) {
        struct stat st {};
        stat(c.path.c_str(), &st);
        Outcome o = LoadInFreshProcess(c.path);
        std::printf("case=%s file_kib=%.0f load_ms=%.0f peak_rss_mib=%.1f result=\"%s\"\n", c.name,
                    st.st_size / 1024.0, o.ms, o.peak_mib, o.message.c_str());
        std::fflush(stdout);
        worst_peak = std::max(worst_peak, o.peak_mib);
        worst_ms = std::max(worst_ms, o.ms);
        std::remove(c.path.c_str());
    }
    rmdir(dir.c_str());
    std::printf("bench-hostile cases=%zu worst_peak_rss_mib=%.1f worst_load_ms=%.0f\n", cases.size(), worst_peak,
                worst_ms);
    return 0;
}
