/*
 * Finds the running program's folder and builds from it an ordered list of font paths, of which
 * the first readable regular file is taken.
 */
#include "program_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

std::string ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::vector<std::string> FontCandidates(const std::string& program_folder) {
    const char* file = "LiberationSans-Regular.ttf";
    std::vector<std::string> paths = {std::string("/usr/share/fonts/truetype/liberation2/") + file,
                                      std::string("/usr/share/fonts/truetype/liberation/") + file};
    // With an empty folder these would become paths at the file system root, such as
    // /LiberationSans-Regular.ttf.
    if (!program_folder.empty()) {
        paths.push_back(program_folder + "/" + file);
        paths.push_back(program_folder + "/../share/varnok-visualizer/" + file);
    }
    return paths;
}

std::string FirstReadableFile(const std::vector<std::string>& candidates) {
    for (const std::string& path : candidates) {
        // stat follows symbolic links, so a link to a regular file is accepted and a dangling one
        // is skipped.
        struct stat info {};
        // A folder or a FIFO of that name is passed over (opening a FIFO would block).
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (access(path.c_str(), R_OK) == 0) return path;
    }
    return {};
}
