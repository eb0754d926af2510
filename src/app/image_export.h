#pragma once
// The export of every step as images or as a movie: a job that the main loop advances
// one step per frame while the window stays alive. Each frame draws the next step off
// screen; its pixels are read back while later frames are drawn, and worker threads
// encode and write them. The job can be cancelled at any time.

#include <algorithm>
#include <chrono>
#include <vector>
#include <map>
#include <string>

#include <memory>

#include "image_writer.h"
#include "movie_writer.h"
#include "read_back.h"

// What an export writes: one PNG file per step, or one movie of all steps.
enum class ExportKind { Png = 0, Mp4 = 1, Gif = 2 };

// What an export of base name `name` writes: its images' folder "<dir>/<name>_images/",
// or its movie "<dir>/<name>.mp4" (.gif).
std::string ExportOutput(const std::string& working_directory, const std::string& name, ExportKind kind);
// Whether that export would replace what is there: the movie, or pictures of that name
// in the images' folder.
bool ExportWouldReplace(const std::string& working_directory, const std::string& name, ExportKind kind);

class ImageExport {
public:
    // Images: creates the folder "<working directory>/<name>_images/". A movie:
    // "<working directory>/<name>.mp4" (or .gif) of frames `width` x `height`, `fps` steps
    // a second. Ok() says whether it could start (the reason is in FolderError()). It
    // goes through `steps` in turn (not empty) of a run of `run_steps` (the files' numbers
    // are as wide as its last).
    ImageExport(const std::string& working_directory, const std::string& name, std::vector<int> steps, int run_steps,
                ExportKind kind = ExportKind::Png, int width = 0, int height = 0, int fps = 10);

    bool Ok() const { return ok; }
    const std::string& FolderError() const { return folder_error; }
    const std::string& Folder() const { return folder; }
    // The step to draw in this frame.
    int Step() const { return steps[std::min(next, steps.size() - 1)]; }
    int Total() const { return static_cast<int>(steps.size()); }
    int Written() const { return movie ? movie->Written() : writer.Written(); }
    ExportKind Kind() const { return kind; }
    double ElapsedSeconds() const;

    // After the frame of Step() is drawn (and resolved into `framebuffer`): starts reading
    // it back and passes finished reads to the writers. False once the export is over:
    // every step read back, a write failed, or it was cancelled.
    bool Capture(unsigned int framebuffer, int width, int height, const std::string& title = "");
    void Cancel() { cancelled = true; }

    struct Summary {
        ExportKind kind = ExportKind::Png;
        int written = 0, total = 0;
        bool cancelled = false;
        std::string folder, failed_path, reason;
    };
    // Waits for the images still being written; call once the export is over.
    Summary Finish();

private:
    bool TakeRead(bool wait);

    std::string name, folder, folder_error;
    ExportKind kind;
    std::vector<int> steps;
    std::size_t next = 0;  // into steps
    int run_steps = 0;
    bool ok = false, cancelled = false, failed = false;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    AsyncReadBack reads;
    std::map<int, std::string> titles;  // of the pictures being read back, by step (their PNGs' title)
    ImageWriter writer;
    std::unique_ptr<MovieWriter> movie;  // a movie export's
};

// The log text and severity of an export's end.
struct ExportMessage {
    std::string text;
    int severity = 0;
};
ExportMessage DescribeExport(const ImageExport::Summary& summary);
