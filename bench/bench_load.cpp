// bench-load: the cost of loading a run against the cost of merely inflating its sheet.
// Writes generated workbooks (2000 and 20000 steps), then measures side by side in one
// run: (i) inflating the sheet part with libzip alone, (ii) the whole load, (iii) the load
// that keeps only the chamber's fields (no column store); and the peak resident memory of
// a process that does nothing but the load, with and without the column store.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_common.h"
#include "run_generator.h"
#include "phase_colors.h"
#include "run_loader.h"

namespace {

// Inflates the sheet part alone; returns its size in bytes.
std::size_t Inflate(const std::string& path) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) std::exit(1);
    zip_stat_t st;
    zip_stat(archive, "xl/worksheets/sheet1.xml", 0, &st);
    std::unique_ptr<char[]> buffer(new char[st.size]);
    zip_file_t* file = zip_fopen(archive, "xl/worksheets/sheet1.xml", 0);
    zip_int64_t n = zip_fread(file, buffer.get(), st.size);
    zip_fclose(file);
    zip_discard(archive);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs `work` in a child process and returns the child's peak resident memory in MiB.
template <typename F>
double PeakRssOfChild(F work) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        work();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        long kib = usage.ru_maxrss;
        if (write(fds[1], &kib, sizeof kib) != sizeof kib) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    long kib = -1;
    if (read(fds[0], &kib, sizeof kib) != sizeof kib) kib = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return kib / 1024.0;
}

struct Figures {
    double sheet_mib, inflate_ms, load_ms, ratio, peak_mib;
    double chamber_only_ms, chamber_only_peak_mib;  // the load without the column store
};

Figures Measure(int steps, int repeats) {
    std::string path = "/tmp/bench-load-" + std::to_string(getpid()) + "-" + std::to_string(steps) + ".xlsx";
    // The generator runs in a child so that its memory does not count.
    PeakRssOfChild([&] {
        if (!gen::WriteRun(path, steps)) _exit(1);
    });
    std::vector<double> inflate, load, chamber_only;
    std::size_t bytes = 0;
    Run run;
    PhaseColors colors;
    auto load_once = [&](LoadOptions options) {
        std::vector<LogMessage> messages;
        run = Run();
        if (!LoadRun(path, run, colors, messages, options)) {
            std::fprintf(stderr, "load failed\n");
            std::exit(1);
        }
    };
    for (int i = 0; i < repeats; ++i) {
        double t0 = Now();
        bytes = Inflate(path);
        double t1 = Now();
        load_once(LoadOptions{false});
        double t2 = Now();
        load_once(LoadOptions{true});
        double t3 = Now();
        inflate.push_back(t1 - t0);
        chamber_only.push_back(t2 - t1);
        load.push_back(t3 - t2);
    }
    Figures f{};
    f.sheet_mib = bytes / 1048576.0;
    f.inflate_ms = Median(inflate);
    f.load_ms = Median(load);
    f.ratio = f.load_ms / f.inflate_ms;
    f.chamber_only_ms = Median(chamber_only);
    // A fresh process that only loads the run (this program with --peak).
    f.peak_mib = RunFresh("bench-load", "--peak", path).peak_mib;
    f.chamber_only_peak_mib = RunFresh("bench-load", "--peak-chamber-only", path).peak_mib;
    std::printf("steps=%d sheet_xml=%.1f MiB inflate=%.1f ms load=%.1f ms ratio=%.2f peak_rss=%.1f MiB "
                "(%.2f x sheet) steps_loaded=%zu columns=%zu\n",
                steps, f.sheet_mib, f.inflate_ms, f.load_ms, f.ratio, f.peak_mib, f.peak_mib / f.sheet_mib,
                run.steps.size(), run.columns.size());
    std::printf("steps=%d columns kept against the chamber's fields alone: load %.1f / %.1f ms (x%.2f), "
                "peak %.1f / %.1f MiB (x%.2f)\n",
                steps, f.load_ms, f.chamber_only_ms, f.load_ms / f.chamber_only_ms, f.peak_mib,
                f.chamber_only_peak_mib, f.peak_mib / f.chamber_only_peak_mib);
    std::fflush(stdout);
    std::remove(path.c_str());
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && (std::string(argv[1]) == "--peak" || std::string(argv[1]) == "--peak-chamber-only")) {
        Run run;
        PhaseColors colors;
        std::vector<LogMessage> messages;
        if (!LoadRun(argv[2], run, colors, messages, LoadOptions{std::string(argv[1]) == "--peak"})) return 1;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%ld\n", usage.ru_maxrss);
        return 0;
    }
    Figures small = Measure(2000, 15);
    Figures large = Measure(20000, 3);
    std::printf("growth 2000 -> 20000 steps: sheet x%.1f, load time x%.1f\n", large.sheet_mib / small.sheet_mib,
                large.load_ms / small.load_ms);
    std::printf("bench-load steps=2000 sheet_xml_mib=%.2f inflate_ms=%.2f load_ms=%.2f ratio=%.2f peak_rss_mib=%.1f "
                "ratio_20000=%.2f columns_time_20000=%.2f columns_peak_20000=%.2f\n",
                small.sheet_mib, small.inflate_ms, small.load_ms, small.ratio, small.peak_mib, large.ratio,
                large.load_ms / large.chamber_only_ms, large.peak_mib / large.chamber_only_peak_mib);
    return 0;
}
