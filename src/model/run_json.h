#pragma once
// The loaded model as one JSON document, the format varnok-dump prints.

#include <string>
#include <vector>

#include "event_log.h"
#include "run.h"

// `log` are the messages the load returned. NaN and infinities print as null.
std::string ModelToJson(const Run& run, const std::vector<LogMessage>& log);
// One step's state as an object of that document's "steps".
std::string StateToJson(const VarnokState& state);
// "Info", "Caution", "Warning" or "CriticalError", as the document's log names them.
const char* SeverityName(Severity severity);
