/*
 * Walks one folder level, subfolders' names included, and keeps names that contain the extension;
 * opening and stepping report through an error code, so a listing that fails partway returns what
 * it had found.
 */
#include "folder_scan.h"

#include <filesystem>
#include <system_error>

std::vector<std::string> ScanWorkbookFolder(const std::string& folder, bool skip_owner_files) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.find(".~lock") != std::string::npos) continue;
        if (skip_owner_files && name.find("~$") != std::string::npos) continue;
        if (name.find(".XLSX") != std::string::npos || name.find(".xlsx") != std::string::npos)
            names.push_back(name);
    }
    return names;
}
