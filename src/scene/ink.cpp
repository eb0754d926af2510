// Text colours chosen by the background's luminance.

#include <algorithm>
#include <cmath>

#include "ink.h"

namespace {
float Linear(float u) { return u <= 0.04045f ? u / 12.92f : std::pow((u + 0.055f) / 1.055f, 2.4f); }
float Luminance(const float rgb[3]) { return 0.2126f * Linear(rgb[0]) + 0.7152f * Linear(rgb[1]) + 0.0722f * Linear(rgb[2]); }
}  // namespace

float ContrastRatio(const float a[3], const float b[3]) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

bool IsLightBackground(const float rgb[3]) {
    const float luminance = Luminance(rgb);
    // Contrast with black: (L + 0.05) / 0.05; with white: 1.05 / (L + 0.05).
    return (luminance + 0.05f) * (luminance + 0.05f) > 1.05f * 0.05f;
}

Ink InkOn(const float background[3]) {
    if (IsLightBackground(background))
        // Over black, white at 0.85 still leaves the darkest text (the recharge's red) 4.8:1.
        return {{0, 0, 0, 1},
                {1, 1, 1, 0.85f},
                {0.7f, 0.1f, 0.1f, 1},
                {0.1f, 0.1f, 0.7f, 1},
                {0.6f, 0.3f, 0, 1},
                {0, 0, 0, 0.63f}};
    // Over white, black at 0.7 leaves the palest text (the recharge's pink) 5.8:1.
    return {{1, 1, 1, 1},
            {0, 0, 0, 0.7f},
            {1, 200 / 255.0f, 200 / 255.0f, 1},
            {200 / 255.0f, 200 / 255.0f, 1, 1},
            {1, 205 / 255.0f, 100 / 255.0f, 1},
            {0, 0, 0, 0.63f}};
}
