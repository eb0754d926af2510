/*
 * Turns the labels, axes, key and titles of a chamber picture into shapes of a Figure, working
 * only with numbers and the text sizes that `fonts.measure` reports. Every text ends in AddText,
 * which splits it into lines; titles pass through FitText first so that they keep to their width.
 * The key functions first break the key into columns with KeyAsPlaced, so the same `top`, `bottom`
 * and fonts have to go to the width, the label boxes and the drawing of one key.
 */
#include "picture_text.h"

#include <algorithm>
#include <cmath>

#include "overlay_layout.h"
#include "run_names.h"

void AddText(Figure& figure, const std::string& text, LabelFont font, float x, float y, const glm::vec4& colour,
             const TextFonts& fonts) {
    // A position that is not a number has nowhere to go.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const float size = fonts.Size(font);
    // `from` is the start of the line in hand. An empty line adds no shape but still counts, so
    // "a\n\nb" at y = 10 in a 20-pixel font gives "a" at 10 and "b" at 50.
    std::size_t from = 0;
    for (int line = 0; from <= text.size(); ++line) {
        const std::size_t to = std::min(text.find('\n', from), text.size());
        if (to > from) {
            FigureShape& s = figure.Add(FigureShape::Text, x, y + static_cast<float>(line) * size, 0, 0, colour, size);
            s.ascent = fonts.Ascent(font);
            s.text = text.substr(from, to - from);
        }
        // Past the last line this is text.size() + 1, which ends the loop.
        from = to + 1;
    }
}

void AddChamberOverlay(Figure& figure, const Run& run, int step, const OverlayOptions& options,
                       const ChamberFrame& frame, const Ink& ink, const TextFonts& fonts) {
    if (!run.State(step)) return;
    const float H = frame.height, W = frame.width;
    auto line = [&](const AxisLine& l) { figure.Line(l.x0, l.y0, l.x1, l.y1, ink.text, 1.0f); };
    // Every text over the chamber stands on a backing: over any phase's colour it reads.
    auto backed = [&](const std::string& text, LabelFont font, float x, float y, float width, float height,
                      const glm::vec4& colour) {
        // The backing reaches a tenth of the font size past the text at the left and right (2
        // pixels for 20-pixel text) but keeps to its height.
        const float pad = 0.1f * fonts.Size(font);
        figure.Rect(x - pad, y, x + width + pad, y + height, ink.backing);
        AddText(figure, text, font, x, y, colour, fonts);
    };
    if (options.y_axis) {
        // Offsets laid out for 20-pixel text grow with the text.
        const MassAxis axis = LayoutMassAxis(frame.FullScale(run.max_mass), options.y_tick, H, frame.AxisX(), frame.top,
                                             fonts.Size(LabelFont::Small) / 20.0f);
        for (const AxisLine& l : axis.lines) line(l);
        for (const AxisText& t : axis.texts) {
            const auto size = fonts.measure(t.text, LabelFont::Small);
            backed(t.text, LabelFont::Small, t.x, t.y, size.first, size.second, ink.text);
        }
    }
    if (options.x_axis_bottom)
        for (const AxisLine& l : LayoutFractionAxis(W, H, false, frame.top)) line(l);
    if (options.x_axis_top)
        for (const AxisLine& l : LayoutFractionAxis(W, H, true, frame.top)) line(l);
    // The labels, placed so that none overlaps another, the fluid disc or the controls.
    for (const ChamberLabel& l : LayoutChamberLabels(run, step, options.labels, frame, fonts.measure)) {
        const glm::vec4& colour = l.colour == LabelColour::WarmRecharge   ? ink.warm
                                  : l.colour == LabelColour::CoolRecharge ? ink.cool
                                                                          : ink.text;
        // The layout was given the same `fonts.measure`, so the width and height it placed the
        // label by also size its backing.
        backed(l.text, l.font, l.x, l.y, l.width, l.height, colour);
    }
}

namespace {
// Where a UTF-8 character starts at or before `at`.
std::size_t CharacterStart(const std::string& text, std::size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}
// Steps forward over continuation bytes (10xxxxxx, hence 0x80 under the mask 0xC0) where
// CharacterStart steps back. In "é", the bytes C3 A9, index 1 moves to 2 here and to 0 there, so a
// cut at either result never leaves half a character.
std::size_t CharacterEnd(const std::string& text, std::size_t at) {
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
}
}  // namespace

// Tries ever harsher cuts and returns the first that measures no wider than `width`: the whole
// text, the name without its extension, the name without its middle, the text without its end, the
// dots alone, and at last an empty string.
std::string FitText(const std::string& text, float width, LabelFont font, const TextFonts& fonts, std::size_t name_length) {
    auto fits = [&](const std::string& t) { return fonts.measure(t, font).first <= width; };
    if (fits(text)) return text;
    // Three dots: every font the figures use has them.
    const std::string ellipsis = "...";
    // A `name_length` past the end would make the later `substr(name_length)` throw.
    name_length = std::min(name_length, text.size());
    // A name loses its workbook's extension first.
    const std::string bare = NameWithoutExtension(text.substr(0, name_length));
    if (bare.size() < name_length) {
        const std::string shorter = bare + text.substr(name_length);
        // Starts over with the shorter name and its new length, so the later cuts work on a text
        // that has already lost the extension. Each such call has a strictly shorter name, so the
        // recursion ends.
        return FitText(shorter, width, font, fonts, bare.size());
    }
    // The name's middle out, a character at a time from its centre, while the rest stays.
    if (name_length > 2) {
        const std::string name = text.substr(0, name_length), rest = text.substr(name_length);
        for (std::size_t cut = 1; cut < name.size(); ++cut) {
            // `keep` bytes stay, the odd one at the front. For "abcdefghij" a cut of 1 keeps 9:
            // head 5 and tail 6 give "abcde...ghij"; a cut of 2 gives "abcd...ghij".
            const std::size_t keep = name.size() - cut;
            const std::size_t head = CharacterStart(name, (keep + 1) / 2);
            const std::size_t tail = CharacterEnd(name, name.size() - keep / 2);
            // At least one character stays on each side of the dots; when that is still too wide,
            // the end is cut instead.
            if (head == 0 || tail >= name.size()) break;
            const std::string shorter = name.substr(0, head) + ellipsis + name.substr(tail) + rest;
            if (fits(shorter)) return shorter;
        }
    }
    // Else its end, down to the ellipsis alone.
    for (std::size_t end = CharacterStart(text, text.size() - 1); end > 0; end = CharacterStart(text, end - 1)) {
        // Cuts `text` itself, so the middle of the name is back in place here. "abcd" is tried as
        // "abc...", "ab..." and "a...".
        const std::string shorter = text.substr(0, end) + ellipsis;
        if (fits(shorter)) return shorter;
    }
    // AddText adds no shape for the empty string.
    return fits(ellipsis) ? ellipsis : std::string();
}

void AddComparisonTitle(Figure& figure, const ComparisonTitle& title, std::size_t name_length, float left, float width,
                        const Ink& ink, const TextFonts& fonts) {
    AddText(figure, FitText(title.line, width, LabelFont::Small, fonts, name_length), LabelFont::Small, left, 2, ink.text,
            fonts);
    // The note starts 2 pixels under the title's line: in a 20-pixel font the title takes 2 to 22
    // and the note begins at 24. It has no name part, so only its end can be cut.
    if (!title.note.empty())
        AddText(figure, FitText(title.note, width, LabelFont::Small, fonts), LabelFont::Small, left,
                4 + fonts.Size(LabelFont::Small), ink.note, fonts);
}

namespace {
// A swatch as wide as the font size, a gap of 8, the widest label and a margin of 20: with a
// 20-pixel font and a widest label of 100 that is 148.
float KeyColumnWidth(const std::vector<KeyEntry>& key, const TextFonts& fonts) {
    float widest = 0;
    for (const KeyEntry& entry : key) widest = std::max(widest, fonts.measure(entry.label, LabelFont::Small).first);
    return fonts.Size(LabelFont::Small) + 8 + widest + 20;
}
float KeyLineHeight(const TextFonts& fonts) { return fonts.Size(LabelFont::Small) + 6; }
}  // namespace

// `placed.size()` is the index of the next line, so its remainder by `per_column` is the row that
// line will take in its column. With 4 rows and the key H, a, b, K, c, the heading K would land on
// row 3: an empty heading fills that row, and K and c open the next column.
std::vector<KeyEntry> ContinuedKey(const std::vector<KeyEntry>& key, std::size_t per_column) {
    // With a single row a heading and its first entry could never share a column.
    per_column = std::max<std::size_t>(per_column, 2);
    std::vector<KeyEntry> placed;
    std::string heading;
    for (const KeyEntry& entry : key) {
        if (entry.heading) {
            // A heading never ends a column: it goes to the top of the next with its group.
            if (placed.size() % per_column == per_column - 1) placed.push_back({"", {}, true});
            // Remembers the group's own label, not the repeated one, so a group running over three
            // columns reads "(cont.)" once on each later column.
            heading = entry.label;
        } else if (!heading.empty() && !placed.empty() && placed.size() % per_column == 0) {
            placed.push_back({heading + " (cont.)", {}, true});
        }
        placed.push_back(entry);
    }
    return placed;
}

namespace {
// The key as its columns show it, with the headings that carry on.
std::vector<KeyEntry> KeyAsPlaced(const std::vector<KeyEntry>& key, const TextFonts& fonts, float top, float bottom) {
    // A span under one line, or a negative one, counts as one line, which keeps a negative number
    // out of the cast below. From 10 to 150 with lines of 26, 140 / 26 gives 5 whole lines a
    // column.
    const float line = KeyLineHeight(fonts), height = std::max(bottom - top, line);
    return ContinuedKey(key, static_cast<std::size_t>(height / line));
}
}  // namespace

float ColorKeyWidth(const std::vector<KeyEntry>& shown, const TextFonts& fonts, float top, float bottom) {
    const std::vector<KeyEntry> key = KeyAsPlaced(shown, fonts, top, bottom);
    // Placed from 0 with a column width of 1, each x is the number of its column, so the last x
    // plus 1 counts the columns: a last x of 2 means three.
    const std::vector<KeyPlace> places = PlaceKey(key.size(), 0, top, bottom, KeyLineHeight(fonts), 1);
    const float columns = places.empty() ? 0 : places.back().x + 1;
    // Measured on the continued key, because a repeated heading with its "(cont.)" may be the
    // widest label.
    return columns * KeyColumnWidth(key, fonts);
}

std::vector<KeyLabelBox> ColorKeyLabels(const std::vector<KeyEntry>& shown, const TextFonts& fonts, float left,
                                        float top, float bottom) {
    const std::vector<KeyEntry> key = KeyAsPlaced(shown, fonts, top, bottom);
    const float swatch = fonts.Size(LabelFont::Small), line = KeyLineHeight(fonts);
    const std::vector<KeyPlace> places = PlaceKey(key.size(), left, top, bottom, line, KeyColumnWidth(key, fonts));
    std::vector<KeyLabelBox> boxes;
    for (std::size_t i = 0; i < key.size(); ++i) {
        // Headings start at the column's left edge; names leave room for the swatch and its gap,
        // so in a column at 100 with a 20-pixel font they start at 128.
        const float x = key[i].heading ? places[i].x : places[i].x + swatch + 8;
        const std::pair<float, float> extent = fonts.measure(key[i].label, LabelFont::Small);
        boxes.push_back({x, places[i].y, x + extent.first, places[i].y + extent.second});
    }
    return boxes;
}

void AddColorKey(Figure& figure, const std::vector<KeyEntry>& shown, const TextFonts& fonts, float left, float top,
                 float bottom, const Ink& ink) {
    const std::vector<KeyEntry> key = KeyAsPlaced(shown, fonts, top, bottom);
    const float swatch = fonts.Size(LabelFont::Small);
    const std::vector<KeyLabelBox> labels = ColorKeyLabels(key, fonts, left, top, bottom);
    for (std::size_t i = 0; i < key.size(); ++i) {
        const KeyEntry& entry = key[i];
        if (entry.label.empty()) continue;  // a line kept free
        AddText(figure, entry.label, LabelFont::Small, labels[i].left, labels[i].top, ink.text, fonts);
        if (entry.heading) continue;
        const float x = labels[i].left - swatch - 8, y = labels[i].top + 2;
        // Alpha is set to 1 whatever the entry's colour carries, so the swatch is opaque.
        figure.Rect(x, y, x + swatch, y + swatch, glm::vec4(entry.colour.r, entry.colour.g, entry.colour.b, 1.0f));
        figure.Add(FigureShape::RectOutline, x, y, x + swatch, y + swatch, ink.frame, 1);
    }
}
