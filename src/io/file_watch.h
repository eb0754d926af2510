#pragma once
// Following a file that another program rewrites: what a file looks like on disk (its
// stamp), and when a changed file is to be read again.

#include <cstdint>
#include <string>

struct FileStamp {
    bool exists = false;
    std::int64_t modified_ns = 0;  // last modification, nanoseconds since the epoch
    std::uintmax_t size = 0;
    std::string why;  // when it does not exist as a file: "is gone", "is now a folder", ...
    bool operator==(const FileStamp& other) const {
        return exists == other.exists && modified_ns == other.modified_ns && size == other.size;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// The stamp of the file at `path` now (exists == false when it cannot be read).
FileStamp StampOf(const std::string& path);

// Decides when a file read at one stamp is to be read again: once it differs from that
// stamp and has kept one stamp for `quiet` seconds, so that a file still being written
// is not read half done. A file that is gone is waited for, not reloaded.
class FileWatch {
public:
    // The file was read (or reading it failed) at this stamp: only a later change is due.
    void ReadAt(const FileStamp& stamp);
    // Given the stamp seen at time `now` (seconds): whether to read the file again now.
    bool Due(const FileStamp& stamp, double now, double quiet = 1.0);
    // After Due, with the same stamp: whether the file that was read has now been gone (or
    // no regular file) for `quiet` seconds; true once, until it is read again.
    bool Lost(const FileStamp& stamp, double now, double quiet = 1.0);
    const FileStamp& Read() const { return read; }

private:
    FileStamp read, seen;
    double seen_since = 0;
    bool lost_said = false;
};
