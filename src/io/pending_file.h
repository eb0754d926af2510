#pragma once
// A file written under a temporary name of its own, in the folder of its destination, and
// put in place only once whole: an earlier file of that name stays untouched until then,
// an interrupted or failed write leaves nothing, and two writers of one name never mix
// their bytes. Only a regular file (or nothing) is ever replaced: a link is followed to
// the file it names (which is written, the link kept), a pipe or a character device (a
// terminal, /dev/stdout, /dev/null) is written straight through, and anything else (a
// folder, a socket, a block device) is refused.

#include <sys/types.h>

#include <cstddef>
#include <string>

class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile() { Discard(); }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates the temporary file ".<name>.XXXXXX" beside `destination` (".pending.XXXXXX"
    // where that name would be too long), with the permissions of the file it replaces, else
    // the usual ones of a new file; false with the reason. A pipe or device destination is
    // itself the file written (a pipe only while some program reads it: no write waits).
    bool Create(const std::string& destination, std::string& why);
    // Whether the destination is written straight through (a pipe or a device).
    bool Direct() const { return direct; }
    const std::string& Destination() const { return destination; }
    const std::string& TemporaryPath() const { return temporary; }

    // Puts the file in place. Where another writer put a file at the destination since
    // Create, that file is kept and this one takes the first free name "<name> (2).<ext>",
    // "<name> (3).<ext>", ...: `placed` says where it went. False with the reason.
    bool Commit(std::string& placed, std::string& why);
    // Puts the file in place whatever stands there now (the newest writer's whole file
    // wins, as for settings). False with the reason.
    bool Replace(std::string& why);
    // Removes the temporary file, if any (nothing else).
    void Discard();

private:
    std::string destination, temporary;
    // The destination as Create found it: whether it existed, and which file it was.
    bool existed = false;
    bool direct = false;
    dev_t device = 0;
    ino_t inode = 0;
    long long modified_ns = 0;
};

// Writes `size` bytes as the whole file `destination` through a PendingFile, put in place
// by Commit (`placed` says where) or, with `replace`, by Replace. False with the reason;
// nothing is left then.
bool WriteWhole(const std::string& destination, const void* data, std::size_t size, bool replace, std::string& placed,
                std::string& why);

// The name a second file of `path` takes: "dir/run.gif", 2 -> "dir/run (2).gif".
std::string NumberedName(const std::string& path, int n);
