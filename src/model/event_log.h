#pragma once
// Process-wide event log: user-facing messages with a time stamp and a severity,
// shown newest first by the Load tab. Entries are appended; once there are kMaxEntries,
// the oldest are dropped so that the newest kKeptEntries remain.

#include <cstddef>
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

    // Prefix put before a message of this severity ("" for Info and unknown values).
    static const char* Prefix(Severity severity);

    // The fixed 24-character ctime form of a time, without line feed.
    static std::string TimeStamp(long long seconds_since_epoch);

    virtual ~Elog() = default;

private:
    Elog() = default;
    std::vector<Entry> entries;
};
