#pragma once
// Names of the step-image export: which base names are allowed and where each image goes.

#include <string>

// The nine characters a base name may not contain: \ / " : ? * < > |
extern const char* const ILLEGAL_CHARS;

// True when `text` is empty or holds none of ILLEGAL_CHARS; otherwise overwrites the
// first such character with a blank and returns false.
bool CheckString(std::string& text);

// The export folder for a base name under a working directory: "<cwd>/<name>_images/".
std::string ExportFolder(const std::string& working_directory, const std::string& name);

// The image of step i: "<folder><name>_<i>.png", with a leading 0 for steps 1 to 9.
std::string ExportFileName(const std::string& folder, const std::string& name, int step);
