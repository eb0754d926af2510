#include "pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// The process's file-creation mask, read without changing it (umask() would, for every
// thread, for a moment).
mode_t CreationMask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

long long ModifiedNs(const struct stat& info) {
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}
}  // namespace

std::string NumberedName(const std::string& path, int n) {
    const std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + " (" + std::to_string(n) + ")" + p.extension().string())).string();
}

bool PendingFile::Create(const std::string& file, std::string& why) {
    Discard();
    destination = file;
    struct stat info {};
    existed = stat(file.c_str(), &info) == 0;
    if (existed && S_ISDIR(info.st_mode)) {
        why = std::strerror(EISDIR);
        return false;
    }
    if (existed) {
        device = info.st_dev;
        inode = info.st_ino;
        modified_ns = ModifiedNs(info);
    }
    const std::filesystem::path p(file);
    std::string name = (p.parent_path() / ("." + p.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(&name[0]);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    static const mode_t mask = CreationMask();
    fchmod(fd, 0666 & ~mask);
    close(fd);
    temporary = name;
    return true;
}

bool PendingFile::Commit(std::string& placed, std::string& why) {
    if (temporary.empty()) {
        why = "nothing was written";
        return false;
    }
    struct stat info {};
    const bool exists = stat(destination.c_str(), &info) == 0;
    const bool replaced_meanwhile =
        exists && (!existed || info.st_dev != device || info.st_ino != inode || ModifiedNs(info) != modified_ns);
    if (!replaced_meanwhile) {
        if (std::rename(temporary.c_str(), destination.c_str()) != 0) {
            why = std::strerror(errno);
            return false;
        }
        placed = destination;
        temporary.clear();
        return true;
    }
    // Another writer's file stands there now: this one takes a free name beside it (a
    // hard link fails rather than replace what is there).
    for (int n = 2; n < 1000; ++n) {
        const std::string candidate = NumberedName(destination, n);
        if (link(temporary.c_str(), candidate.c_str()) == 0) {
            unlink(temporary.c_str());
            temporary.clear();
            placed = candidate;
            return true;
        }
        if (errno != EEXIST) {
            why = std::strerror(errno);
            return false;
        }
    }
    why = "no free name beside it";
    return false;
}

bool PendingFile::Replace(std::string& why) {
    if (temporary.empty()) {
        why = "nothing was written";
        return false;
    }
    if (std::rename(temporary.c_str(), destination.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    temporary.clear();
    return true;
}

bool WriteWhole(const std::string& destination, const void* data, std::size_t size, bool replace, std::string& placed,
                std::string& why) {
    PendingFile pending;
    if (!pending.Create(destination, why)) return false;
    const int fd = open(pending.TemporaryPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    std::size_t put = 0;
    while (put < size) {
        const ssize_t n = write(fd, bytes + put, size - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = std::strerror(n < 0 ? errno : ENOSPC);
            close(fd);
            return false;
        }
        put += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (replace) {
        placed = destination;
        return pending.Replace(why);
    }
    return pending.Commit(placed, why);
}

void PendingFile::Discard() {
    if (!temporary.empty()) unlink(temporary.c_str());
    temporary.clear();
}
