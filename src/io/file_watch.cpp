/*
 * Follows a file by comparing stamps, keeping the one last read and the one last seen. Due must
 * run before Lost with the same stamp, because it records a change and restarts the quiet time
 * both measure. ReadAt then sets the new baseline.
 */
#include "file_watch.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        stamp.why = errno == ENOENT ? "is gone" : errno == ELOOP ? "is a loop of links" : std::string("cannot be read (") + std::strerror(errno) + ")";
        return stamp;
    }
    if (S_ISDIR(info.st_mode)) stamp.why = "is now a folder";
    else if (!S_ISREG(info.st_mode)) stamp.why = "is no longer a regular file";
    // Anything but a regular file keeps zero time and size, so it compares equal to a missing
    // file.
    if (!S_ISREG(info.st_mode)) return stamp;
    stamp.exists = true;
    stamp.modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.size = static_cast<std::uintmax_t>(info.st_size);
    return stamp;
}

void FileWatch::ReadAt(const FileStamp& stamp) {
    read = stamp;
    seen = stamp;
    lost_said = false;
}

bool FileWatch::Lost(const FileStamp& stamp, double now, double quiet) {
    if (stamp.exists || !read.exists || lost_said || stamp != seen || now - seen_since < quiet) return false;
    lost_said = true;
    return true;
}

bool FileWatch::Due(const FileStamp& stamp, double now, double quiet) {
    if (stamp != seen) {
        // Still changing: wait until it has been still for a moment.
        seen = stamp;
        seen_since = now;
        return false;
    }
    // With quiet at 1, a new stamp first seen at 10.0 is due from 11.0.
    return stamp.exists && stamp != read && now - seen_since >= quiet;
}
