/*
 * Keeps time-stamped messages in memory and turns them into text on demand. AddLog stores an entry
 * and, when a stream is set, echoes it through Format, which joins TimeStamp, Prefix and the text.
 * MessagesText works apart from the stored entries, on a plain list of messages.
 */
#include "event_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

const char* Elog::Prefix(Severity severity) {
    switch (severity) {
    case Caution: return "(CAUTION) ";
    case Warning: return "(WARNING) ";
    case CriticalError: return "(CRITICAL ERROR) ";
    default: return "";
    }
}

std::string Elog::TimeStamp(long long seconds_since_epoch) {
    // Formatted by hand in the C locale's English names so that the stamp keeps its
    // fixed ctime form whatever the process locale is.
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = static_cast<std::time_t>(seconds_since_epoch);
    std::tm local{};
    // The placeholder is as wide as a real stamp, 24 characters.
    if (localtime_r(&t, &local) == nullptr) return "??? ??? ?? ??:??:?? ????";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %s %02d %02d:%02d:%02d %d", days[local.tm_wday % 7],
                  months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, local.tm_year + 1900);
    return buffer;
}

std::string Elog::Format(const Entry& entry) { return TimeStamp(entry.time) + ": " + Prefix(entry.severity) + entry.text; }

// At 5000 entries the oldest 1000 go and the new one makes 4001. References into GetLog's vector
// do not survive a call.
void Elog::AddLog(std::string message, Severity severity) {
    auto now = std::chrono::system_clock::now();
    Entry entry;
    entry.time = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    entry.severity = severity;
    entry.text = std::move(message);
    // Bounded: a message repeated every frame must not grow the log without end. Trimmed
    // in batches so that adding stays cheap.
    if (entries.size() >= kMaxEntries) entries.erase(entries.begin(), entries.begin() + (kMaxEntries - kKeptEntries));
    // Echoed before the push_back, which moves the text out of entry.
    if (echo) {
        std::fprintf(echo, "%s\n", Format(entry).c_str());
        std::fflush(echo);
    }
    entries.push_back(std::move(entry));
}

std::string MessagesText(const std::vector<LogMessage>& messages, Severity least) {
    std::string text;
    for (const LogMessage& m : messages) {
        if (m.severity < least) continue;
        // A space is held back until another character follows, so runs collapse and none is left
        // at either end: "a \n b" gives "a b".
        bool space = !text.empty();
        for (char c : m.text) {
            if (c == '\n' || c == ' ') {
                space = !text.empty();
                continue;
            }
            if (space) text += ' ';
            space = false;
            text += c;
        }
    }
    return text;
}
