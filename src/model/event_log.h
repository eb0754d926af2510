#pragma once
// Process-wide event log: user-facing messages with a time stamp and a severity,
// shown newest first by the Load tab. Entries are appended; once there are kMaxEntries,
// the oldest are dropped so that the newest kKeptEntries remain.

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

enum Severity { Info = 0, Caution = 1, Warning = 2, CriticalError = 3 };

class Elog {
public:
    using Entry = std::pair<std::string, Severity>;

    static Elog* Log();

    static constexpr std::size_t kMaxEntries = 5000, kKeptEntries = 4000;

    // Appends "<ctime stamp>: <prefix><message>"; never fails.
    void AddLog(std::string message, Severity severity);

    // Entries oldest first.
    std::vector<Entry>& GetLog();

    // Also writes every new entry to this stream (the viewer: its standard output, so
    // that a terminal or a script sees what the Load tab shows); null: nowhere.
    void EchoTo(std::FILE* stream) { echo = stream; }

    // Prefix put before a message of this severity ("" for Info and unknown values).
    static const char* Prefix(Severity severity);

    // The fixed 24-character ctime form of a time, without line feed.
    static std::string TimeStamp(long long seconds_since_epoch);

    virtual ~Elog() = default;

private:
    Elog() = default;
    std::vector<Entry> entries;
    std::FILE* echo = nullptr;
};
