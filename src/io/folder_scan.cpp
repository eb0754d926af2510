/*
 * Lists folders and classifies file names for choosing workbooks, tables and recipes.
 * ScanWorkbookFolder returns bare names by substring match, while ListFolder applies the suffix
 * tests and returns sorted entries with their times. File system errors come back through error
 * codes rather than exceptions, and nothing is kept between calls.
 */
#include "folder_scan.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

std::vector<std::string> ScanWorkbookFolder(const std::string& folder, bool skip_owner_files) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    // A failed open or increment sets ec and ends the loop, so names gathered before a failure are
    // still returned.
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.find(".~lock") != std::string::npos) continue;
        if (skip_owner_files && name.find("~$") != std::string::npos) continue;
        if (name.find(".XLSX") != std::string::npos || name.find(".xlsx") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

bool IsWorkbookName(const std::string& name) {
    if (name.size() < 5) return false;
    std::string suffix = name.substr(name.size() - 5);
    // Taken as unsigned char because tolower is undefined for negative values, which bytes of
    // non-ASCII names can be.
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == ".xlsx";
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // Normalizing works on the text alone and does not resolve links.
    return ec ? path : absolute.lexically_normal().string();
}

bool IsTableName(const std::string& name) {
    // Five characters demand at least one before the four-character suffix: "a.csv" passes, ".csv"
    // does not.
    if (name.size() < 5) return false;
    std::string suffix = name.substr(name.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == ".csv" || suffix == ".tsv" || suffix == ".txt";
}

bool IsRecipeName(const std::string& name) {
    if (name.size() < 6) return false;
    std::string suffix = name.substr(name.size() - 5);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == ".json";
}

std::vector<FolderEntry> ListFolder(const std::string& folder, std::string& error, bool tables, bool recipes) {
    std::vector<FolderEntry> entries;
    error.clear();
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    if (ec) {
        error = ec.message();
        return entries;
    }
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Here "~$" counts only at the start of the name, unlike the scan above, which looks for
        // it anywhere.
        if (name.empty() || name[0] == '.' || name.find(".~lock") != std::string::npos || name.rfind("~$", 0) == 0)
            continue;
        std::error_code e2;
        const bool is_folder = it->is_directory(e2);
        // Folders always pass. With recipes set, the tables flag has no effect.
        if (!is_folder && (recipes ? !IsRecipeName(name) : !IsWorkbookName(name) && !(tables && IsTableName(name))))
            continue;
        FolderEntry entry;
        entry.name = name;
        entry.folder = is_folder;
        const auto time = it->last_write_time(e2);
        // If the time cannot be read, the entry is still listed, with modified left at 0.
        if (!e2)
            entry.modified = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
        entries.push_back(std::move(entry));
    }
    if (ec) error = ec.message();
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        // Names compare by character code, so "B" sorts before "a".
        return a.folder != b.folder ? a.folder : a.name < b.name;
    });
    return entries;
}

void RememberRecent(std::vector<std::string>& recent, const std::string& path, std::size_t most) {
    // Erasing first turns a repeat into a move: opening c in the list a, b, c gives c, a, b. The
    // oldest entries drop off the end once the list exceeds its limit.
    recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
    recent.insert(recent.begin(), path);
    if (recent.size() > most) recent.resize(most);
}
