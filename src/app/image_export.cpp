/*
 * Turns a sequence of drawn steps into numbered PNG files or one movie, without holding up the
 * drawing more than it must. The constructor opens the output. Each Capture then queues a
 * read-back of one step's pixels, and TakeRead passes those that have arrived to the image writer
 * or the movie writer. Finish comes last: it empties the read-back queue, closes the writer and
 * fills the summary that DescribeExport words for the log. A failed write or a cancel is only a
 * flag, which the next calls act on.
 */
#include "image_export.h"

#include <filesystem>

#include "event_log.h"
#include "export_names.h"

std::string ExportOutput(const std::string& working_directory, const std::string& name, ExportKind kind) {
    if (kind == ExportKind::Png) return ExportFolder(working_directory, name);
    const MovieFormat format = kind == ExportKind::Gif ? MovieFormat::Gif : MovieFormat::Mp4;
    // The extension is appended as text, so a dot in the name survives: "a.b" gives "a.b.mp4",
    // where replacing the extension would lose ".b".
    return (std::filesystem::path(working_directory) / (name + "." + MovieExtension(format))).string();
}

bool ExportWouldReplace(const std::string& working_directory, const std::string& name, ExportKind kind) {
    const std::string output = ExportOutput(working_directory, name, kind);
    std::error_code ec;
    // Only files are replaced: what cannot be written over (a folder) fails the export and says so.
    if (kind != ExportKind::Png) return std::filesystem::is_regular_file(output, ec);
    // An images' folder is written into: only pictures there already would be replaced.
    for (std::filesystem::directory_iterator it(output, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(name + "_", 0) == 0 && it->path().extension() == ".png" &&
            it->is_regular_file(ec))
            return true;
    return false;
}

ImageExport::ImageExport(const std::string& working_directory, const std::string& base, std::vector<int> step_list,
                         int run_step_count, ExportKind k, int width, int height, int fps)
    : name(base), folder(ExportFolder(working_directory, base)), kind(k), steps(std::move(step_list)),
      run_steps(run_step_count), writer(k == ExportKind::Png ? 0 : 1) {
    // Step() indexes size() - 1, which would wrap around on an empty list.
    if (steps.empty()) steps.push_back(1);
    if (kind != ExportKind::Png) {
        const MovieFormat format = kind == ExportKind::Gif ? MovieFormat::Gif : MovieFormat::Mp4;
        // For a movie, folder holds the path of the file itself, and the messages and the summary
        // show it as such.
        folder = ExportOutput(working_directory, base, kind);
        movie = std::make_unique<MovieWriter>();
        ok = movie->Open(folder, format, width, height, fps);
        if (!ok) folder_error = "\nMovie not saved: the file\n " + folder + "\ncould not be written (" + movie->Error() + ").";
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    ok = !ec && std::filesystem::is_directory(folder);
    if (!ok)
        folder_error = "\nImages not saved: the folder\n " + folder + "\ncould not be created" +
                       (ec ? " (" + ec.message() + ")." : ".");
}

double ImageExport::ElapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Returns whether a read was taken, not whether it was written. After a stop the frame is dropped
// but still counts as taken, so the loops in Capture go on until the queue is empty.
bool ImageExport::TakeRead(bool wait) {
    SharedFrame frame;
    int step = 0;
    if (!reads.Take(frame, step, wait)) return false;
    if (failed || cancelled) return true;
    std::string title;
    if (const auto found = titles.find(step); found != titles.end()) {
        title = std::move(found->second);
        titles.erase(found);
    }
    const bool pushed = movie ? movie->Push(std::move(frame))
                              : writer.Push(ExportFileName(folder, name, step, run_steps), std::move(frame), 0, std::move(title));
    if (!pushed) failed = true;
    return true;
}

bool ImageExport::Capture(unsigned int framebuffer, int width, int height, const std::string& title) {
    if (!ok || cancelled || failed) return false;
    if (next < steps.size()) {
        // Waiting for one read to come back frees the place that Start needs.
        if (reads.Full()) TakeRead(true);
        // The picture arrives in a later call, so its title waits under its step number until
        // TakeRead claims it.
        if (!title.empty() && !movie) titles[steps[next]] = title;
        reads.Start(framebuffer, width, height, steps[next]);
        ++next;
    }
    while (TakeRead(false)) {
    }
    // With three steps, the first two calls return true unless a write fails; the third waits for
    // all reads and returns false.
    if (next < steps.size()) return !failed;
    while (TakeRead(true)) {
    }
    return false;
}

ImageExport::Summary ImageExport::Finish() {
    if (cancelled || failed) writer.Discard();
    // Reads still in flight are not written after a stop.
    SharedFrame frame;
    int step = 0;
    while (reads.Take(frame, step, true)) {
    }
    Summary s;
    s.kind = kind;
    if (movie) {
        const bool complete = movie->Finish(cancelled || failed);
        s.written = movie->Written();
        s.total = Total();
        // A failure outranks a cancel, so the summary never reports both.
        s.cancelled = cancelled && !failed;
        s.folder = folder;
        if (!complete && !s.cancelled) {
            s.failed_path = folder;
            s.reason = movie->Error();
        }
        return s;
    }
    const ImageWriter::Outcome outcome = writer.Finish();
    s.written = outcome.written;
    s.total = Total();
    s.cancelled = cancelled && outcome.failed_path.empty();
    s.folder = folder;
    s.failed_path = outcome.failed_path;
    s.reason = outcome.reason;
    return s;
}

// The failed path is tested before the cancel, and only a summary with neither is worded as saved.
ExportMessage DescribeExport(const ImageExport::Summary& s) {
    if (s.kind != ExportKind::Png) {
        const std::string count = std::to_string(s.written) + " of " + std::to_string(s.total) + " frames";
        if (!s.failed_path.empty())
            return {"\nMovie not saved: the file\n " + s.failed_path + "\ncould not be written (" + s.reason +
                        ").\nThe export stopped after " + count + ".",
                    CriticalError};
        if (s.cancelled) return {"\nExport cancelled after " + count + ": the movie\n " + s.folder + "\nwas not kept.", Warning};
        return {"\nMovie saved: " + std::to_string(s.written) + " frames in\n " + s.folder, Info};
    }
    const std::string count = std::to_string(s.written) + " of " + std::to_string(s.total) + " images";
    if (!s.failed_path.empty())
        return {"\nImages not saved: the file\n " + s.failed_path + "\ncould not be written (" + s.reason +
                    ").\nThe export stopped after " + count + ".",
                CriticalError};
    if (s.cancelled) return {"\nExport cancelled: " + count + " written to\n " + s.folder, Warning};
    return {"\nImages saved: " + std::to_string(s.written) + " images in\n " + s.folder, Info};
}
