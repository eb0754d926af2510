#include "saved_files.h"

#include <filesystem>

#include "pending_file.h"
#include "run_names.h"
#include "png_writer.h"
#include "read_back.h"
#include "vector_writer.h"

std::string OutputPath(const std::string& folder, const std::string& run_name, const std::string& suffix,
                       const std::string& extension) {
    return (std::filesystem::path(folder) / (OutputStem(run_name) + "_" + suffix + "." + extension)).string();
}

bool SavedFiles::WritePicture(const Place& place, const FrameTarget& picture, const std::string& suffix,
                              const std::string& what, SavedFrom from, int dpi) {
    const std::string path = OutputPath(place.folder, place.run_name, suffix, "png");
    Screenshot shot = ReadBackFramebuffer(picture.ResolvedFramebuffer(), picture.Width(), picture.Height());
    shot.dpi = dpi;
    std::string why;
    const bool written = WritePng(path, shot, &why);
    Told(place, from, what, path, written ? std::string() : why);
    return written;
}

bool SavedFiles::WriteVector(const Place& place, const Figure& figure, int file, const std::string& suffix,
                             const std::string& what, SavedFrom from) {
    const VectorFormat format = file == kFigureSvg ? VectorFormat::Svg : VectorFormat::Pdf;
    const std::string path = OutputPath(place.folder, place.run_name, suffix, VectorExtension(format));
    std::string why;
    const bool written = WriteFigure(path, figure, format, &why);
    Told(place, from, what, path, written ? std::string() : why);
    return written;
}

bool SavedFiles::WriteText(const Place& place, const std::string& text, const std::string& suffix,
                           const std::string& what, SavedFrom from) {
    const std::string path = OutputPath(place.folder, place.run_name, suffix, "csv");
    std::string why, placed;
    const bool written = WriteWhole(path, text.data(), text.size(), false, placed, why);
    Told(place, from, what, placed.empty() ? path : placed, why);
    return written;
}

void SavedFiles::Told(const Place& place, SavedFrom from, const std::string& what, const std::string& path,
                      const std::string& failure) {
    if (failure.empty())
        log.AddLog("\n" + what + " saved as\n " + path, Info);
    else
        log.AddLog("\n" + what + " not saved: the file\n " + path + "\ncould not be written (" + failure + ").",
                   CriticalError);
    // Also where it was asked for, for a few seconds.
    note = {from, path, failure, place.now + kNoteSeconds};
}
