#include "run_names.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "export_names.h"

namespace {
// The path's components, last first, without empty ones (a trailing or doubled '/').
std::vector<std::string> PartsFromTheEnd(const std::string& path) {
    std::vector<std::string> parts;
    for (const auto& part : std::filesystem::path(path)) {
        const std::string text = part.string();
        if (!text.empty() && text != "/") parts.push_back(text);
    }
    std::reverse(parts.begin(), parts.end());
    return parts;
}

std::string JoinLast(const std::vector<std::string>& parts, std::size_t count) {
    std::string name;
    for (std::size_t i = std::min(count, parts.size()); i-- > 0;) name += parts[i] + (i > 0 ? "/" : "");
    return name;
}

bool SameLast(const std::vector<std::string>& a, const std::vector<std::string>& b, std::size_t count) {
    if (std::min(a.size(), count) != std::min(b.size(), count)) return false;
    for (std::size_t i = 0; i < std::min(a.size(), count); ++i)
        if (a[i] != b[i]) return false;
    return true;
}
}  // namespace

std::vector<std::string> NamesApart(const std::vector<std::string>& paths) {
    std::vector<std::vector<std::string>> parts;
    for (const std::string& path : paths) parts.push_back(PartsFromTheEnd(path));
    std::vector<std::string> names;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::size_t count = 1;
        // One more folder while another path still ends the same (the same file given
        // twice never differs: its whole path is the most there is to show).
        for (std::size_t j = 0; j < parts.size(); ++j) {
            if (j == i) continue;
            while (count < parts[i].size() && SameLast(parts[i], parts[j], count)) ++count;
        }
        // Every folder taken: the whole path, so that it reads as one from the root.
        const bool whole = count > 1 && count >= parts[i].size() && std::filesystem::path(paths[i]).is_absolute();
        names.push_back((whole ? "/" : "") + JoinLast(parts[i], count));
    }
    return names;
}

std::string NameWithoutExtension(const std::string& name) {
    std::string stem = name;
    for (const char* extension : {".xlsx", ".xlsm", ".XLSX", ".XLSM"}) {
        const std::size_t n = std::strlen(extension);
        if (stem.size() > n && stem.compare(stem.size() - n, n, extension) == 0) {
            stem.resize(stem.size() - n);
            break;
        }
    }
    return stem;
}

std::string OutputStem(const std::string& name) {
    std::string stem = NameWithoutExtension(name);
    for (char& c : stem)
        if (std::strchr(ILLEGAL_CHARS, c) != nullptr || static_cast<unsigned char>(c) < 0x20) c = '_';
    return stem;
}
