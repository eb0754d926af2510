#pragma once
// Saved files: where a picture, vector figure or table of the shown run goes (one rule:
// "<workbook name>_<suffix>.<extension>" in the output folder), writing it, and telling
// the user where it went (or why not) in the log and beside the control that asked.

#include <functional>
#include <string>

#include "event_log.h"
#include "figure.h"
#include "frame_target.h"
#include "views.h"

// The path of a file saved of the run shown as `run_name` (Run::name).
std::string OutputPath(const std::string& folder, const std::string& run_name, const std::string& suffix,
                       const std::string& extension);

// Whether anything (a file, a folder, a dangling link) is at `path`.
bool Exists(const std::string& path);
// Whether saving to `path` would replace a file (a regular file, or a link to one).
bool WouldReplace(const std::string& path);
// The first "<name> (n).<ext>" (n >= 2) beside `path` with nothing there.
std::string FreePath(const std::string& path);

// A file is never replaced unasked: a save onto one that is there asks `question` first
// (Replace, Keep both, Cancel), and writes once it is answered.
class SavedFiles {
public:
    // Notes go to `log` and, for a few seconds, to `note` (shown where the save was asked);
    // a save waiting for an answer asks in `question`.
    SavedFiles(Elog& log, SaveNote& note, SaveQuestion& question) : log(log), note(note), question(question) {}

    // Where the files go and whose they are; `now` in seconds, as the views' clock.
    struct Place {
        std::string folder, run_name;
        double now = 0;
    };
    // Each returns false when the file could not be written, true when it was or when it
    // waits for the question's answer.
    // The picture resolved in `picture` as a PNG (stating `dpi` when not 0, and `title`
    // when not empty).
    bool WritePicture(const Place& place, const FrameTarget& picture, const std::string& suffix,
                      const std::string& what, SavedFrom from, int dpi = 0, const std::string& title = "");
    // A figure as SVG or PDF (`file` a FigureFile).
    bool WriteVector(const Place& place, const Figure& figure, int file, const std::string& suffix,
                     const std::string& what, SavedFrom from);
    // A table as CSV (or a text of another kind, by its extension).
    bool WriteText(const Place& place, const std::string& text, const std::string& suffix, const std::string& what,
                   SavedFrom from, const char* extension = "csv");

    // Logs that `what` was saved as `path` (or why not) and notes it where it was asked.
    void Told(const Place& place, SavedFrom from, const std::string& what, const std::string& path,
              const std::string& failure);

    // Asks before a step that would replace `asked.path`; `answer` is called with the
    // answer (Cancel logged here). An earlier question still open is cancelled.
    void Ask(const SaveQuestion& asked, std::function<void(SaveAnswer)> answer);
    void Answer(SaveAnswer answer);
    bool Asking() const { return static_cast<bool>(pending); }

    static constexpr double kNoteSeconds = 4;

private:
    // Writes the file at the path given (`placed`: where it went, when elsewhere); false with why.
    using Writer = std::function<bool(const std::string& path, std::string& placed, std::string& why)>;
    bool Save(const Place& place, const std::string& path, const std::string& what, SavedFrom from, Writer write);
    bool Put(const Place& place, const std::string& path, const std::string& what, SavedFrom from, const Writer& write);

    Elog& log;
    SaveNote& note;
    SaveQuestion& question;
    std::function<void(SaveAnswer)> pending;
};
