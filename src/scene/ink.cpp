// Text colours chosen by the background's luminance.

#include <cmath>

#include "ink.h"

namespace {
float Linear(float u) { return u <= 0.04045f ? u / 12.92f : std::pow((u + 0.055f) / 1.055f, 2.4f); }
}  // namespace

bool IsLightBackground(const float rgb[3]) {
    const float luminance = 0.2126f * Linear(rgb[0]) + 0.7152f * Linear(rgb[1]) + 0.0722f * Linear(rgb[2]);
    // Contrast with black: (L + 0.05) / 0.05; with white: 1.05 / (L + 0.05).
    return (luminance + 0.05f) * (luminance + 0.05f) > 1.05f * 0.05f;
}

Ink InkOn(const float background[3]) {
    if (IsLightBackground(background))
        return {{0, 0, 0, 1},
                {1, 1, 1, 0.6f},
                {0.7f, 0.1f, 0.1f, 1},
                {0.1f, 0.1f, 0.7f, 1},
                {0.6f, 0.3f, 0, 1},
                {0, 0, 0, 0.63f}};
    return {{1, 1, 1, 1},
            {0, 0, 0, 0.49f},
            {1, 200 / 255.0f, 200 / 255.0f, 1},
            {200 / 255.0f, 200 / 255.0f, 1, 1},
            {1, 205 / 255.0f, 100 / 255.0f, 1},
            {0, 0, 0, 0.63f}};
}
