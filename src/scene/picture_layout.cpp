/*
 * Works out what a chamber picture's key lists and where the key and chamber go. The entries come
 * from the run's state at the step; the key's width, passed in by the caller, is taken off the
 * picture before the chamber frame is sized. Only the number of entries, not their text, decides
 * their places.
 */
#include "picture_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "block_geometry.h"
#include "phase_colors.h"
#include "run.h"

PictureLayout LayoutPicture(int width, int height, float key_width) {
    PictureLayout layout;
    // Width 1000 with a key 199.5 wide leaves 800; the frame is then 2 * (800 - 40) = 1520, its
    // axis at 760. The lower bounds keep both widths positive when the key is wider than the
    // picture.
    const float chamber_part = std::max(static_cast<float>(width) - std::ceil(std::max(key_width, 0.0f)), 1.0f);
    // The mass axis stands at half the window's width: the window is twice the chamber's
    // part, in whole pixels as a window is.
    layout.frame_width = std::max(2.0f * std::floor(chamber_part - kPictureAxisMargin), 2.0f);
    layout.frame_height = static_cast<float>(height);
    layout.key_left = chamber_part;
    return layout;
}

std::string PictureCaption(const Run& run, int step) {
    const VarnokState* state = run.State(step);
    char text[512];
    // The literal is split before C because C is a hex digit and would be read into the escape
    // before it. A caption too long for the buffer is cut off.
    std::snprintf(text, sizeof text, "%s, step %d of %d, %.1f \xC2\xB0" "C",
                  run.name.c_str(), step, run.StepCount(),
                  state ? state->t_magma : 0.0);
    return text;
}

std::vector<KeyEntry> ChamberKey(const Run& run, int step, const PhaseColors& colors) {
    std::vector<KeyEntry> key;
    const VarnokState* state = run.State(step);
    if (!state) return key;
    const VarnokState& S = *state;
    auto positive = [](double v) { return std::isfinite(v) && v > 1e-5; };
    key.push_back({"Melt", colors.Get("generic melt"), false});
    if (positive(S.m_fluid)) key.push_back({"Fluid", colors.Get("fluid"), false});

    // Gathered apart so that the heading is written only when a phase passes the test.
    std::vector<KeyEntry> cumulate;
    for (const auto& [name, masses] : S.cumulate_phases)
        if (positive(masses.second)) cumulate.push_back({name, colors.Get(name), false});
    if (!cumulate.empty()) {
        key.push_back({"Cumulate", {}, true});
        key.insert(key.end(), cumulate.begin(), cumulate.end());
    }

    if (run.initial_wallrock && !run.wallrock_hidden && positive(S.m_wallrock)) {
        key.push_back({"Wallrock", {}, true});
        // The wallrock shows its phases from its second event on, before that its temperature.
        const bool by_phase = run.wallrock_steps.size() >= 2 && step >= run.wallrock_steps[1];
        // With wallrock steps 5 and 9, step 8 still gets the temperature colour and step 9 the
        // phases.
        if (by_phase) {
            for (const auto& [name, mass] : S.wallrock_phases)
                if (positive(mass)) key.push_back({name, colors.Get(name), false});
            if (positive(S.m_wallrock_fluid)) key.push_back({"fluid", colors.Get("fluid"), false});
            if (positive(S.m_wallrock_melt)) key.push_back({"melt", colors.Get("melt"), false});
        } else {
            key.push_back({"wallrock", WallrockTemperatureColor(S.t_wallrock), false});
        }
    }
    return key;
}

std::vector<KeyPlace> PlaceKey(std::size_t entries, float left, float top, float bottom, float line_height,
                               float column_width) {
    std::vector<KeyPlace> places;
    places.reserve(entries);
    const float height = std::max(bottom - top, line_height);
    const std::size_t per_column = std::max<std::size_t>(1, static_cast<std::size_t>(height / line_height));
    for (std::size_t i = 0; i < entries; ++i) {
        const float column = static_cast<float>(i / per_column), row = static_cast<float>(i % per_column);
        places.push_back({left + column * column_width, top + row * line_height});
    }
    return places;
}
