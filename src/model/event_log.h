#pragma once
// The event log: user-facing messages with their time and severity, kept apart and
// formatted only when shown (newest first by the Load tab). The viewer's application owns
// one; parts that have something to say return it as messages. Entries are appended; once
// there are kMaxEntries, the oldest are dropped so that the newest kKeptEntries remain.

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

enum Severity { Info = 0, Caution = 1, Warning = 2, CriticalError = 3 };

// A message not yet in the log: what a load returns to its caller.
struct LogMessage {
    std::string text;
    Severity severity = Info;
};

// The messages of at least `least` severity as one line: line breaks and the spaces around
// them folded into single spaces, the messages joined by a space.
std::string MessagesText(const std::vector<LogMessage>& messages, Severity least);

class Elog {
public:
    struct Entry {
        long long time = 0;  // seconds since the epoch
        Severity severity = Info;
        std::string text;
    };

    Elog() = default;

    static constexpr std::size_t kMaxEntries = 5000, kKeptEntries = 4000;

    // Appends a message stamped with the present time; never fails.
    void AddLog(std::string message, Severity severity);
    void Add(const std::vector<LogMessage>& messages) {
        for (const LogMessage& m : messages) AddLog(m.text, m.severity);
    }

    // Entries oldest first.
    const std::vector<Entry>& GetLog() const { return entries; }

    // Also writes every new entry to this stream (the viewer: its standard output, so
    // that a terminal or a script sees what the Load tab shows); null: nowhere.
    void EchoTo(std::FILE* stream) { echo = stream; }

    // Prefix put before a message of this severity ("" for Info and unknown values).
    static const char* Prefix(Severity severity);
    // An entry as shown: "<ctime stamp>: <prefix><text>".
    static std::string Format(const Entry& entry);

    // The fixed 24-character ctime form of a time, without line feed.
    static std::string TimeStamp(long long seconds_since_epoch);

    virtual ~Elog() = default;

private:
    std::vector<Entry> entries;
    std::FILE* echo = nullptr;
};
