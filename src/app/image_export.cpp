#include "image_export.h"

#include <filesystem>

#include "event_log.h"
#include "export_names.h"

ImageExport::ImageExport(const std::string& working_directory, const std::string& base, int count)
    : name(base), folder(ExportFolder(working_directory, base)), steps(count) {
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

bool ImageExport::TakeRead(bool wait) {
    Screenshot shot;
    int step = 0;
    if (!reads.Take(shot, step, wait)) return false;
    if (!failed && !cancelled && !writer.Push(ExportFileName(folder, name, step), std::move(shot))) failed = true;
    return true;
}

bool ImageExport::Capture(unsigned int framebuffer, int width, int height) {
    if (!ok || cancelled || failed) return false;
    if (next_step <= steps) {
        if (reads.Full()) TakeRead(true);
        reads.Start(framebuffer, width, height, next_step);
        ++next_step;
    }
    while (TakeRead(false)) {
    }
    if (next_step <= steps) return !failed;
    while (TakeRead(true)) {
    }
    return false;
}

ImageExport::Summary ImageExport::Finish() {
    if (cancelled || failed) writer.Discard();
    // Reads still in flight are not written after a stop.
    Screenshot shot;
    int step = 0;
    while (reads.Take(shot, step, true)) {
    }
    const ImageWriter::Outcome outcome = writer.Finish();
    Summary s;
    s.written = outcome.written;
    s.total = steps;
    s.cancelled = cancelled && outcome.failed_path.empty();
    s.folder = folder;
    s.failed_path = outcome.failed_path;
    s.reason = outcome.reason;
    return s;
}

ExportMessage DescribeExport(const ImageExport::Summary& s) {
    const std::string count = std::to_string(s.written) + " of " + std::to_string(s.total) + " images";
    if (!s.failed_path.empty())
        return {"\nImages not saved: the file\n " + s.failed_path + "\ncould not be written (" + s.reason +
                    ").\nThe export stopped after " + count + ".",
                CriticalError};
    if (s.cancelled) return {"\nExport cancelled: " + count + " written to\n " + s.folder, Warning};
    return {"\nImages saved: " + std::to_string(s.written) + " images in\n " + s.folder, Info};
}
