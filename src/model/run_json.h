#pragma once
// The loaded model as one JSON document, the format varnok-dump prints.

#include <string>
#include <vector>

#include "event_log.h"
#include "run.h"

// `log` are the event-log entries the load added; their messages are written without
// time stamp and severity prefix. NaN and infinities print as null.
std::string ModelToJson(const Run& run, const std::vector<Elog::Entry>& log);

// The message of a finished log entry: its text without "<time stamp>: <prefix>".
std::string EntryMessage(const Elog::Entry& entry);
