/*
 * Keeps the opened samples in two parallel vectors, so that entry i of `watches` follows the file
 * of entry i of `tables`; inserts, replacements and erasures touch both. Reload goes through Open,
 * and Follow goes through Reload when a watch finds a change due. Each successful change raises
 * `generation`, which is part of the key Fit compares. Fit starts at most one worker and returns;
 * Poll has to be called to take the result, and Fit again if something else was wanted meanwhile.
 */
#include "open_samples.h"

#include <algorithm>

#include "folder_scan.h"

OpenSamples::~OpenSamples() {
    if (running.valid()) running.wait();
}

namespace {
std::string Notes(const SampleTable& table) {
    std::string text;
    for (const std::string& note : table.notes) text += (text.empty() ? "" : "; ") + note;
    return text;
}
}  // namespace

bool OpenSamples::Open(const std::string& path, std::string& message) {
    SampleTable table;
    std::string why;
    // Stamped before the read: a file written to while it is being read then differs from the
    // stamp recorded here, and Follow can notice it.
    const FileStamp stamp = StampOf(path);
    if (!ReadSamples(path, table, why)) {
        message = "Samples " + path + " not opened: " + why + ".";
        return false;
    }
    table.path = AbsolutePath(path);
    std::size_t samples = table.size();
    message = "Samples " + path + ": " + std::to_string(samples) + (samples == 1 ? " sample" : " samples") +
              (table.notes.empty() ? "" : " (" + Notes(table) + ")") + ".";
    const auto same = std::find_if(tables.begin(), tables.end(), [&](const SampleTable& t) { return t.path == table.path; });
    FileWatch watch;
    watch.ReadAt(stamp);
    if (same != tables.end()) {
        const std::size_t at = static_cast<std::size_t>(same - tables.begin());
        tables[at] = std::move(table);
        watches[at] = watch;
    } else {
        tables.push_back(std::move(table));
        watches.push_back(watch);
    }
    ++generation;
    return true;
}

bool OpenSamples::Reload(std::size_t index, std::string& message) {
    if (index >= tables.size()) return false;
    // A copy, since Open replaces the table this path belongs to.
    const std::string path = tables[index].path;
    if (!Open(path, message)) {
        // Kept as it was; the watch waits for the next change.
        watches[index].ReadAt(StampOf(path));
        return false;
    }
    return true;
}

void OpenSamples::Close(std::size_t index) {
    if (index >= tables.size()) return;
    tables.erase(tables.begin() + static_cast<std::ptrdiff_t>(index));
    watches.erase(watches.begin() + static_cast<std::ptrdiff_t>(index));
    ++generation;
}

std::vector<std::string> OpenSamples::Follow(double now) {
    std::vector<std::string> said;
    // Indices hold during the loop, because Reload finds the same absolute path and replaces the
    // entry in place.
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const FileStamp stamp = StampOf(tables[i].path);
        if (watches[i].Due(stamp, now)) {
            std::string message;
            Reload(i, message);
            said.push_back(message);
        } else if (watches[i].Lost(stamp, now)) {
            said.push_back("Samples " + tables[i].path + " " + (stamp.why.empty() ? "is gone" : stamp.why) +
                           ": the samples read before are kept.");
        }
    }
    return said;
}

std::vector<const SampleTable*> OpenSamples::Pointers() const {
    std::vector<const SampleTable*> pointers;
    for (const SampleTable& table : tables) pointers.push_back(&table);
    return pointers;
}

void OpenSamples::Fit(const std::vector<const Run*>& runs, const FitOptions& options, const std::string& runs_key) {
    std::string key = runs_key + "|" + std::to_string(generation) + "|" + (options.anhydrous ? "dry" : "given");
    for (int o : options.oxides) key += "," + std::to_string(o);
    wanted_key = key;
    // While a worker runs, a new request only leaves its key in `wanted_key`, so Current() stays
    // false until a later Fit computes it.
    if (key == result_key || key == running_key || running.valid()) return;
    if (tables.empty() || runs.empty()) {
        result = FitResult();
        result_key = key;
        return;
    }
    // The worker fits copies: the runs and tables may change while it works.
    running_key = key;
    // PrepareFit runs here, on the calling thread, as the capture is made; only RunFit runs on the
    // worker.
    running = std::async(std::launch::async, [input = PrepareFit(runs, Pointers(), options)] { return RunFit(input); });
}

bool OpenSamples::Poll() {
    if (!running.valid() || running.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    result = running.get();
    result_key = running_key;
    running_key.clear();
    return true;
}
