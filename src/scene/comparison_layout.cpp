/*
 * The arithmetic and wording for runs shown side by side: column rectangles, the least picture
 * size, one merged colour key and the title lines. The functions share no state and draw nothing;
 * the key's width and the title band's height come in as numbers, so they must be known before the
 * layout is asked for.
 */
#include "comparison_layout.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cmath>
#include <string>
#include <utility>

#include "picture_layout.h"
#include "run.h"

ComparisonLayout LayoutComparison(int width, int height, int count, float key_width, float title_height, float gap) {
    ComparisonLayout layout;
    if (count < 1 || width < 1 || height < 1) return layout;
    const float key = key_width > 0 ? std::ceil(key_width) : 0;
    const float room = static_cast<float>(width) - key - gap * static_cast<float>(count - 1);
    // Rounded down so that the columns never outgrow the room: width 1000, key 180.4 (taken as
    // 181), gap 10 and three runs leave 799, so columns of 266 at x 0, 276 and 552, ending at 818
    // before the key at 819.
    const float column = std::floor(std::max(1.0f, room) / static_cast<float>(count));
    const float top = std::ceil(title_height);
    for (int i = 0; i < count; ++i) {
        ComparisonLayout::Place place;
        place.x = static_cast<float>(i) * (column + std::round(gap));
        place.y = top;
        place.width = column;
        place.height = std::max(1.0f, static_cast<float>(height) - top);
        layout.chambers.push_back(place);
    }
    layout.key_left = static_cast<float>(width) - key;
    return layout;
}

PictureMinimum ComparisonMinimum(int count, float title_height, float gap, int chamber_height) {
    // At least one column, so the gap term cannot turn negative. Three columns with a gap of 10
    // need 360 + 20 = 380 pixels; the key's width is not included.
    count = std::max(count, 1);
    return {count * kComparedColumnMin + static_cast<int>(std::ceil(gap * static_cast<float>(count - 1))),
            chamber_height + static_cast<int>(std::ceil(title_height))};
}

std::vector<KeyEntry> ComparisonKey(const std::vector<const Run*>& runs, const std::vector<int>& steps,
                                    const PhaseColors& colors) {
    // Sections by heading ("" before the first), each with its entries, in the order seen.
    std::vector<std::pair<KeyEntry, std::vector<KeyEntry>>> sections;
    // Stops at the shorter list. The run pointers are dereferenced unchecked, so none may be null.
    for (std::size_t r = 0; r < runs.size() && r < steps.size(); ++r) {
        // Reset for each run, so entries ahead of its first heading join the unheaded section, not
        // the one the previous run ended in.
        std::size_t section = 0;
        if (sections.empty()) sections.push_back({KeyEntry(), {}});
        for (const KeyEntry& entry : ChamberKey(*runs[r], steps[r], colors)) {
            if (entry.heading) {
                auto found = std::find_if(sections.begin(), sections.end(),
                                          [&](const auto& s) { return s.first.heading && s.first.label == entry.label; });
                if (found == sections.end()) {
                    sections.push_back({entry, {}});
                    // An index rather than a reference, because adding a section may move the
                    // others in memory.
                    section = sections.size() - 1;
                } else {
                    section = static_cast<std::size_t>(found - sections.begin());
                }
                continue;
            }
            std::vector<KeyEntry>& entries = sections[section].second;
            // Label and colour must both match, so one name in two colours keeps two entries.
            const bool seen = std::any_of(entries.begin(), entries.end(), [&](const KeyEntry& e) {
                return e.label == entry.label && e.colour == entry.colour;
            });
            if (!seen) entries.push_back(entry);
        }
    }
    std::vector<KeyEntry> key;
    for (const auto& [heading, entries] : sections) {
        // The unheaded first section contributes its entries but no heading line.
        if (heading.heading) key.push_back(heading);
        key.insert(key.end(), entries.begin(), entries.end());
    }
    return key;
}

ComparisonTitle TitleOf(const Run& run, int step, bool reached, bool by_step, int led_step, double led_celsius) {
    ComparisonTitle title;
    title.line = PictureCaption(run, step);
    // The note stays empty when the run did reach the leading run's place.
    if (reached) return title;
    char text[512];
    if (by_step) std::snprintf(text, sizeof text, "no step %d: its last shown", led_step);
    else if (std::isfinite(led_celsius))
        std::snprintf(text, sizeof text, "never at %.1f \xC2\xB0" "C: its nearest step shown", led_celsius);
    else std::snprintf(text, sizeof text, "no magma temperature to match: its nearest step shown");
    title.note = text;
    return title;
}
