#pragma once
// Durations as the progress displays show them.

#include <string>

// "m:ss", or "h:mm:ss" from an hour on; a value that is not a sensible duration is "0:00".
std::string DurationText(double seconds);
