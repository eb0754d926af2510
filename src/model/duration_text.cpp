/*
 * Rounds to whole seconds and splits them, so 3725.4 gives 1:02:05.
 */
#include "duration_text.h"

#include <cstdio>

std::string DurationText(double seconds) {
    // NaN fails both comparisons and so gives 0:00.
    const long long s = seconds > 0 && seconds < 1e7 ? static_cast<long long>(seconds + 0.5) : 0;
    char text[32];
    if (s >= 3600) std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}
