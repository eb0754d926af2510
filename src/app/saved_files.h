#pragma once
// Saved files: where a picture, vector figure or table of the shown run goes (one rule:
// "<workbook name>_<suffix>.<extension>" in the output folder), writing it, and telling
// the user where it went (or why not) in the log and beside the control that asked.

#include <string>

#include "event_log.h"
#include "figure.h"
#include "frame_target.h"
#include "views.h"

// The path of a file saved of the run shown as `run_name` (Run::name).
std::string OutputPath(const std::string& folder, const std::string& run_name, const std::string& suffix,
                       const std::string& extension);

class SavedFiles {
public:
    // Notes go to `log` and, for a few seconds, to `note` (shown where the save was asked).
    SavedFiles(Elog& log, SaveNote& note) : log(log), note(note) {}

    // Where the files go and whose they are; `now` in seconds, as the views' clock.
    struct Place {
        std::string folder, run_name;
        double now = 0;
    };
    // The picture resolved in `picture` as a PNG (stating `dpi` when not 0).
    bool WritePicture(const Place& place, const FrameTarget& picture, const std::string& suffix,
                      const std::string& what, SavedFrom from, int dpi = 0);
    // A figure as SVG or PDF (`file` a FigureFile).
    bool WriteVector(const Place& place, const Figure& figure, int file, const std::string& suffix,
                     const std::string& what, SavedFrom from);
    // A table as CSV.
    bool WriteText(const Place& place, const std::string& text, const std::string& suffix, const std::string& what,
                   SavedFrom from);

    // Logs that `what` was saved as `path` (or why not) and notes it where it was asked.
    void Told(const Place& place, SavedFrom from, const std::string& what, const std::string& path,
              const std::string& failure);

    static constexpr double kNoteSeconds = 4;

private:
    Elog& log;
    SaveNote& note;
};
