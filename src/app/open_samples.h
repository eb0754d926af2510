#pragma once
// The samples files open beside the runs: each read, reloaded and closed on request and
// followed on disk as runs are, and the fit of all of them against the open runs,
// computed by a worker so that the window keeps answering.

#include <future>
#include <string>
#include <vector>

#include "file_watch.h"
#include "fit.h"
#include "samples.h"

struct Run;

class OpenSamples {
public:
    ~OpenSamples();
    // Reads a samples file (again, in its place, when it is open already). False with the
    // reason in `message`; what was open stays. `message` also carries the file's notes.
    bool Open(const std::string& path, std::string& message);
    bool Reload(std::size_t index, std::string& message);
    void Close(std::size_t index);
    // Reads again each file changed on disk and still for a moment (`now` in seconds);
    // what happened, for the log.
    std::vector<std::string> Follow(double now);

    const std::vector<SampleTable>& Tables() const { return tables; }
    std::vector<const SampleTable*> Pointers() const;

    // Starts fitting every sample against `runs` (a fit already running is left to end
    // and its result dropped) unless the last fit was of the same runs, samples and options.
    // `runs_key` says what the runs are (their paths and reloads).
    void Fit(const std::vector<const Run*>& runs, const FitOptions& options, const std::string& runs_key);
    // Takes a finished fit; true when the result changed.
    bool Poll();
    bool Fitting() const { return running.valid(); }
    // The last finished fit (empty before any), and whether it is of what is open now.
    const FitResult& Result() const { return result; }
    bool Current() const { return result_key == wanted_key && !running.valid(); }

private:
    std::vector<SampleTable> tables;
    std::vector<FileWatch> watches;
    unsigned long long generation = 0;  // changes with every open, reload or close
    std::future<FitResult> running;
    std::string running_key, wanted_key, result_key;
    FitResult result;
};
