#include "export_names.h"

const char* const ILLEGAL_CHARS = "\\/\":?*<>|";

bool CheckString(std::string& text) {
    const std::size_t at = text.find_first_of(ILLEGAL_CHARS);
    if (at == std::string::npos) return true;
    text[at] = ' ';
    return false;
}

std::string ExportFolder(const std::string& working_directory, const std::string& name) {
    return working_directory + "/" + name + "_images/";
}

std::string ExportFileName(const std::string& folder, const std::string& name, int step) {
    return folder + name + "_" + (step < 10 ? "0" : "") + std::to_string(step) + ".png";
}
