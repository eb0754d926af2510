/*
 * Builds an output path for a picture, figure or text, wraps the content in a writer callable, and
 * hands both to Save. Save writes at once through Put, or parks the write behind a question when a
 * regular file is already at the path; Answer later runs the parked callback. Put reports the
 * outcome through Told, to the log and to the shared note. A callable owns its content, because it
 * may run after the caller has returned. One question at most is open: its callback is in
 * `pending`, its text in `question`.
 */
#include "saved_files.h"

#include <sys/stat.h>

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
                              const std::string& what, SavedFrom from, int dpi, const std::string& title) {
    const std::string path = OutputPath(place.folder, place.run_name, suffix, "png");
    // Read now: the picture's target is drawn over before a question is answered.
    Screenshot shot = ReadBackFramebuffer(picture.ResolvedFramebuffer(), picture.Width(), picture.Height());
    shot.dpi = dpi;
    shot.title = title;
    // The pixels move into the callable, so a write that waits for an answer still has them.
    // `placed` is set before writing, so a failure names the same path.
    return Save(place, path, what, from, [shot = std::move(shot)](const std::string& to, std::string& placed, std::string& why) {
        placed = to;
        return WritePng(to, shot, &why);
    });
}

bool SavedFiles::WriteVector(const Place& place, const Figure& figure, int file, const std::string& suffix,
                             const std::string& what, SavedFrom from) {
    // Any value other than kFigureSvg gives a PDF.
    const VectorFormat format = file == kFigureSvg ? VectorFormat::Svg : VectorFormat::Pdf;
    const std::string path = OutputPath(place.folder, place.run_name, suffix, VectorExtension(format));
    return Save(place, path, what, from, [figure, format](const std::string& to, std::string& placed, std::string& why) {
        placed = to;
        return WriteFigure(to, figure, format, &why);
    });
}

bool SavedFiles::WriteText(const Place& place, const std::string& text, const std::string& suffix,
                           const std::string& what, SavedFrom from, const char* extension) {
    const std::string path = OutputPath(place.folder, place.run_name, suffix, extension);
    return Save(place, path, what, from, [text](const std::string& to, std::string& placed, std::string& why) {
        return WriteWhole(to, text.data(), text.size(), false, placed, why);
    });
}

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat looks at a link itself; stat would follow a dangling one and report nothing there. Any
    // failure counts as absent.
    return lstat(path.c_str(), &info) == 0;
}

bool WouldReplace(const std::string& path) {
    struct stat info {};
    // stat follows links here, so a link to a regular file asks first, while a folder or a
    // dangling link does not.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FreePath(const std::string& path) {
    // Counting starts at 2 because the file already there counts as the first: with (2) taken, the
    // result is (3).
    for (int n = 2;; ++n)
        if (!Exists(NumberedName(path, n))) return NumberedName(path, n);
}

bool SavedFiles::Save(const Place& place, const std::string& path, const std::string& what, SavedFrom from,
                      Writer write) {
    // Only a file is asked about: what cannot be written (a folder there) fails and says so.
    if (!WouldReplace(path)) return Put(place, path, what, from, write);
    // The free path shown in the question is worked out again when Keep both is chosen, since
    // another file may have taken that name meanwhile. Cancel matches neither branch and writes
    // nothing.
    Ask({what, path, FreePath(path)}, [this, place, path, what, from, write](SaveAnswer answer) {
        if (answer == SaveAnswer::Replace) Put(place, path, what, from, write);
        else if (answer == SaveAnswer::KeepBoth) Put(place, FreePath(path), what, from, write);
    });
    return true;
}

bool SavedFiles::Put(const Place& place, const std::string& path, const std::string& what, SavedFrom from,
                     const Writer& write) {
    std::string placed, why;
    const bool written = write(path, placed, why);
    // Told takes an empty failure text as success, so a writer that returns false must fill `why`.
    Told(place, from, what, placed.empty() ? path : placed, written ? std::string() : why);
    return written;
}

void SavedFiles::Ask(const SaveQuestion& asked, std::function<void(SaveAnswer)> answer) {
    // One question at a time: an earlier one still open is taken as cancelled.
    if (pending) Answer(SaveAnswer::Cancel);
    // Set after the earlier question is closed, because Answer empties `question`.
    question = asked;
    pending = std::move(answer);
}

void SavedFiles::Answer(SaveAnswer answer) {
    // None leaves the question open, and an answer with no question open does nothing.
    if (!pending || answer == SaveAnswer::None) return;
    const std::function<void(SaveAnswer)> take = std::move(pending);
    const SaveQuestion asked = question;
    // Cleared before the callback runs, so that a callback which asks a new question does not have
    // it wiped on return. `asked` keeps the old text for the log line.
    pending = nullptr;
    question = SaveQuestion();
    if (answer == SaveAnswer::Cancel) log.AddLog("\n" + asked.what + " not saved: " + asked.path + " is kept as it was.", Info);
    take(answer);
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
