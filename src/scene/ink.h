#pragma once
// The colours of what is drawn over a background (labels, axes, the colour key, titles,
// plot text): dark on a light background, light on a dark one, so that they stay readable
// on white paper as on the screen's dark blue.

#include <glm/vec4.hpp>

// Whether black text reads better than white on this sRGB colour (components in [0, 1]):
// by the WCAG contrast ratio of each against it.
bool IsLightBackground(const float rgb[3]);
// The WCAG contrast ratio of two sRGB colours (1 to 21): text wants at least 4.5.
float ContrastRatio(const float a[3], const float b[3]);

struct Ink {
    glm::vec4 text;     // labels, axes, ticks, key names
    // The box behind text set over the chamber: dark (light) enough that the text reads
    // at 4.5:1 or better over any colour a phase may have.
    glm::vec4 backing;
    glm::vec4 warm, cool;  // the recharge marker's labels (warmer, cooler recharge)
    glm::vec4 note;        // a remark beside a title (a step not reached)
    glm::vec4 frame;       // the thin line around a key's swatch
};

Ink InkOn(const float background[3]);
