#pragma once
// Lists the workbooks of a folder as the Load tab offers them.

#include <string>
#include <vector>

// File names (last path component) of the entries of `folder` whose names contain
// ".xlsx" or ".XLSX", in listing order, without office lock files (".~lock") and,
// when `skip_owner_files` is set, without owner files ("~$"). A folder that cannot be
// listed gives an empty list.
std::vector<std::string> ScanWorkbookFolder(const std::string& folder, bool skip_owner_files);

// One entry of a folder as the "Open" browser shows it.
struct FolderEntry {
    std::string name;
    bool folder = false;
    long long modified = 0;  // seconds since the epoch, for sorting by date
};

// Whether a file name ends in ".xlsx", in any case.
bool IsWorkbookName(const std::string& name);

// The subfolders and .xlsx workbooks of `folder` (hidden entries and lock files left out),
// folders first, each group by name. On failure, empty, with the reason in `error`.
// With `tables`, also the tables a samples file may be (.csv, .tsv, .txt).
// `recipes`: recipe files (.json) alone besides the folders, no workbooks.
std::vector<FolderEntry> ListFolder(const std::string& folder, std::string& error, bool tables = false,
                                    bool recipes = false);
// The path made absolute and normal ("a/../b.xlsx" from the working directory); the path
// as given when that fails. Files opened twice are known by it.
std::string AbsolutePath(const std::string& path);
// Whether a file name ends in ".csv", ".tsv" or ".txt", in any case.
bool IsTableName(const std::string& name);
// A plot recipe's name: ends in ".json" (any case).
bool IsRecipeName(const std::string& name);

// Puts `path` first in a list of recent workbooks, without repeats, keeping `most`.
void RememberRecent(std::vector<std::string>& recent, const std::string& path, std::size_t most = 8);
