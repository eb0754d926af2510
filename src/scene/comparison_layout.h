#pragma once
// A picture of runs side by side (a comparison figure, a frame of a comparison movie):
// the chambers in equal columns under a band for their titles, one colour key right of
// them for all.

#include <string>
#include <vector>

#include "picture_layout.h"

struct Run;
class PhaseColors;

struct ComparisonLayout {
    struct Place {
        float x = 0, y = 0, width = 0, height = 0;  // pixels, y down
    };
    std::vector<Place> chambers;  // one per run, left to right
    float key_left = 0;           // the key's left edge (when there is one)
};
// `count` chambers in a picture `width` x `height` with a title band of `title_height` and
// a key `key_width` wide (0: none); columns `gap` apart, whole pixels.
ComparisonLayout LayoutComparison(int width, int height, int count, float key_width, float title_height, float gap);

// The smallest picture of `count` chambers side by side: each column at least
// kComparedColumnMin wide and each chamber `chamber_height` tall under the titles' band.
constexpr int kComparedColumnMin = 120;
struct PictureMinimum {
    int width = 0, height = 0;
};
PictureMinimum ComparisonMinimum(int count, float title_height, float gap, int chamber_height);

// A compared chamber's title: "<file>, step k/N, T °C", and a second line when the run
// has no step where the leading run is ("" otherwise).
struct ComparisonTitle {
    std::string line, note;
};
ComparisonTitle TitleOf(const Run& run, int step, bool reached, bool by_step, int led_step, double led_celsius);

// One key for runs side by side: each run's key (ChamberKey) merged, every colour once,
// under its heading, in the order first seen.
std::vector<KeyEntry> ComparisonKey(const std::vector<const Run*>& runs, const std::vector<int>& steps,
                                    const PhaseColors& colors);
