#include "image_export.h"

#include <filesystem>

#include "event_log.h"
#include "export_names.h"
#include "read_back.h"

ImageExport::ImageExport(const std::string& working_directory, const std::string& base, int count)
    : name(base), folder(ExportFolder(working_directory, base)), steps(count) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    ok = !ec && std::filesystem::is_directory(folder);
    if (!ok)
        Elog::Log()->AddLog("\nImages not saved: the folder\n " + folder + "\ncould not be created" +
                                (ec ? " (" + ec.message() + ")." : "."),
                            CriticalError);
}

bool ImageExport::Capture(int width, int height) {
    if (!ok || step > steps) return false;
    if (!writer.Push(ExportFileName(folder, name, step), ReadBackFramebuffer(width, height))) return false;
    return ++step <= steps;
}

void ImageExport::Finish() {
    const std::string failed = writer.Finish();
    if (!failed.empty())
        Elog::Log()->AddLog("\nImages not saved: the file\n " + failed + "\ncould not be written. The export stopped.",
                            CriticalError);
}
