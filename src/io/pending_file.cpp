#include "pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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
    direct = false;
    destination = file;
    // A link (or a chain of them) is followed: the file it names is written and the link
    // stays a link, also when that file does not exist yet.
    for (int links = 0;; ++links) {
        struct stat link_info {};
        if (lstat(destination.c_str(), &link_info) != 0 || !S_ISLNK(link_info.st_mode)) break;
        if (links == 40) {
            why = std::strerror(ELOOP);
            return false;
        }
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(destination, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
        // A relative target is relative to the link's folder.
        destination = (target.is_absolute() ? target : std::filesystem::path(destination).parent_path() / target)
                          .lexically_normal()
                          .string();
    }
    struct stat info {};
    existed = stat(destination.c_str(), &info) == 0;
    if (existed && S_ISDIR(info.st_mode)) {
        why = std::strerror(EISDIR);
        return false;
    }
    if (existed && S_ISFIFO(info.st_mode)) {
        // Written straight through, and only while a program reads it: opening a pipe
        // nobody reads would wait for ever.
        const int probe = open(destination.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) {
            why = errno == ENXIO ? "a pipe that no program reads" : std::strerror(errno);
            return false;
        }
        close(probe);
    }
    if (existed && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))) {
        temporary = destination;
        direct = true;
        return true;
    }
    if (existed && !S_ISREG(info.st_mode)) {
        why = "not a regular file";
        return false;
    }
    if (existed) {
        device = info.st_dev;
        inode = info.st_ino;
        modified_ns = ModifiedNs(info);
    }
    const std::filesystem::path p(destination);
    // The temporary name adds 8 bytes to the file's: a name near the system's limit gets
    // a short one instead.
    const std::string own = p.filename().string();
    const std::string pattern = own.size() + 8 > NAME_MAX ? ".pending.XXXXXX" : "." + own + ".XXXXXX";
    std::string name = (p.parent_path() / pattern).string();
    const int fd = mkstemp(&name[0]);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // The file replaced keeps its permissions (a private 0600 stays private).
    static const mode_t mask = CreationMask();
    fchmod(fd, existed ? (info.st_mode & 07777) : (0666 & ~mask));
    close(fd);
    temporary = name;
    return true;
}

bool PendingFile::Commit(std::string& placed, std::string& why) {
    if (temporary.empty()) {
        why = "nothing was written";
        return false;
    }
    if (direct) {
        placed = destination;
        temporary.clear();
        return true;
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
    if (direct) {
        temporary.clear();
        return true;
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
    const int fd = open(pending.TemporaryPath().c_str(), O_WRONLY | (pending.Direct() ? 0 : O_TRUNC) | O_CLOEXEC);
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
    // A pipe or device written straight through is never removed.
    if (!temporary.empty() && !direct) unlink(temporary.c_str());
    temporary.clear();
}
