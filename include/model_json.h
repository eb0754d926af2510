#pragma once
// The loaded model as one JSON document, the format varnok-dump prints.

#include <string>
#include <vector>

#include "e_utility.h"
#include "xlsx_interface.h"

// `log` are the event-log entries the load added; their messages are written without
// time stamp and severity prefix. NaN and infinities print as null.
std::string ModelToJson(const XLSXReader& reader, const std::vector<Elog::Entry>& log);

// The message of a finished log entry: its text without "<time stamp>: <prefix>".
std::string EntryMessage(const Elog::Entry& entry);
