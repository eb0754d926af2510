#pragma once
// Lists the workbooks of a folder as the Load tab offers them.

#include <string>
#include <vector>

// File names (last path component) of the entries of `folder` whose names contain
// ".xlsx" or ".XLSX", in listing order, without office lock files (".~lock") and,
// when `skip_owner_files` is set, without owner files ("~$"). A folder that cannot be
// listed gives an empty list.
std::vector<std::string> ScanWorkbookFolder(const std::string& folder, bool skip_owner_files);
