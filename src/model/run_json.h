#pragma once
// The loaded model as one JSON document, the format varnok-dump prints.

#include <string>
#include <vector>

#include "event_log.h"
#include "run.h"

// `log` are the messages the load returned. NaN and infinities print as null.
std::string ModelToJson(const Run& run, const std::vector<LogMessage>& log);
