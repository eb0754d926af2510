#include "file_watch.h"

#include <sys/stat.h>

FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
    stamp.exists = true;
    stamp.modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.size = static_cast<std::uintmax_t>(info.st_size);
    return stamp;
}

void FileWatch::ReadAt(const FileStamp& stamp) {
    read = stamp;
    seen = stamp;
}

bool FileWatch::Due(const FileStamp& stamp, double now, double quiet) {
    if (stamp != seen) {
        // Still changing: wait until it has been still for a moment.
        seen = stamp;
        seen_since = now;
        return false;
    }
    return stamp.exists && stamp != read && now - seen_since >= quiet;
}
