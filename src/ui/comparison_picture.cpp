/*
 * Draws several runs' chambers side by side into one target, with a title over each and, when
 * asked, one colour key for all. PlanComparison first settles the title band, the key's fonts and
 * the columns; the query for the column width and the drawing both go through it, so they follow
 * the same layout rules. DrawComparisonPicture then draws each chamber into a target of its own,
 * places these in the composed picture and paints the titles and key last, over them. The first
 * run leads: its step, and its magma temperature unless the options give one, are what the titles
 * are written against.
 */
#include "canvas.h"
#include "comparison_picture.h"

#include <imgui.h>

#include <cmath>

#include "chamber_overlay.h"
#include "picture_plan.h"

std::vector<ComparisonTitle> ComparisonTitles(const std::vector<ComparedRun>& runs, const ComparisonOptions& options) {
    std::vector<ComparisonTitle> titles;
    if (runs.empty()) return titles;
    // May be null when the first run has no such step. Then no run is marked as falling short, and
    // the temperature is NaN unless at_celsius is finite.
    const VarnokState* led = runs[0].run->State(runs[0].step);
    for (const ComparedRun& r : runs)
        titles.push_back(TitleOf(*r.run, r.step, r.reached || !led, options.by_step, runs[0].step,
                                 std::isfinite(options.at_celsius) ? options.at_celsius
                                                                   : (led ? led->t_magma : kVarnokNaN)));
    return titles;
}

// Notes follow their title in brackets: two runs, the second with a note, give "first; second
// (note)". No runs give an empty string.
std::string ComparisonPictureTitle(const std::vector<ComparedRun>& runs, const ComparisonOptions& options) {
    std::string whole;
    for (const ComparisonTitle& title : ComparisonTitles(runs, options)) {
        if (!whole.empty()) whole += "; ";
        whole += title.line;
        if (!title.note.empty()) whole += " (" + title.note + ")";
    }
    return whole;
}

// Two lines of the small font and 8 pixels: a 16 pixel font gives 40. Without a font a line counts
// as 20, which gives 48.
float ComparisonTitleHeight(OffscreenGui& gui) {
    ImFont* font = gui.Font();
    return 2 * (font ? font->FontSize : 20.0f) + 8;
}

namespace {
// The key of the runs at `steps` and where the chambers and the key stand.
struct ComparisonPlan {
    std::vector<KeyEntry> key;
    TextFonts key_fonts;  // the key's: the picture's, or smaller
    float title_height = 0;
    ComparisonLayout layout;
};
// `steps` is separate from the runs' own steps because ComparisonColumnWidth plans with each run's
// last step, while the drawing plans with the steps it shows. steps[i] belongs to runs[i].
ComparisonPlan PlanComparison(OffscreenGui& gui, const std::vector<ComparedRun>& runs, const std::vector<int>& steps,
                              const PhaseColors& colors, const PictureOptions& picture) {
    ComparisonPlan plan;
    std::vector<const Run*> plain;
    for (const ComparedRun& r : runs) plain.push_back(r.run);
    plan.title_height = ComparisonTitleHeight(gui);
    const TextFonts fonts = GuiFonts(gui.LargeFont(), gui.Font());
    const int count = static_cast<int>(runs.size());
    // Stays 0 when no key is asked for or there is no font to write it in, and plan.key stays
    // empty with it.
    float key_width = 0;
    if (picture.key && gui.Font()) {
        plan.key = ComparisonKey(plain, steps, colors);
        const float top = plan.title_height, bottom = static_cast<float>(picture.height);
        // Set smaller while the chambers' columns would be too narrow for their labels.
        auto column = [&](const TextFonts& f) {
            // Tries a whole layout with the key set in the fonts `f` and answers with the first
            // chamber's width, which KeyFonts holds against kPictureChamberMin.
            const ComparisonLayout layout = LayoutComparison(picture.width, picture.height, count,
                                                             ColorKeyWidth(plan.key, f, top, bottom), top, kComparedGap);
            return layout.chambers.empty() ? 0.0f : layout.chambers[0].width;
        };
        plan.key_fonts = KeyFonts(fonts, kPictureChamberMin, column);
        // Measured again in the fonts that were chosen, between the same top and bottom the key is
        // later drawn in, so that the layout leaves it the width it takes.
        key_width = ColorKeyWidth(plan.key, plan.key_fonts, top, bottom);
    }
    plan.layout = LayoutComparison(picture.width, picture.height, count, key_width, plan.title_height, kComparedGap);
    return plan;
}
}  // namespace

float ComparisonColumnWidth(OffscreenGui& gui, const std::vector<ComparedRun>& runs, const PhaseColors& colors,
                            const PictureOptions& picture) {
    std::vector<int> last_steps;
    // Steps are numbered from 1, so the step count is also the number of the last step.
    for (const ComparedRun& r : runs) last_steps.push_back(r.run->StepCount());
    const ComparisonPlan plan = PlanComparison(gui, runs, last_steps, colors, picture);
    return plan.layout.chambers.empty() ? 0 : plan.layout.chambers[0].width;
}

bool DrawComparisonPicture(ChamberRenderer& renderer, OffscreenGui& gui, std::vector<std::unique_ptr<FrameTarget>>& parts,
                           FrameTarget& target, const std::vector<ComparedRun>& runs, const PhaseColors& colors,
                           const ViewSettings& settings, const PictureOptions& picture, const ComparisonOptions& options) {
    if (runs.empty() || picture.width < 1 || picture.height < 1) return false;
    std::vector<const Run*> plain;
    std::vector<int> steps;
    for (const ComparedRun& r : runs) {
        plain.push_back(r.run);
        steps.push_back(r.step);
    }
    ImFont* font = gui.Font();
    const ComparisonPlan plan = PlanComparison(gui, runs, steps, colors, picture);
    const std::vector<KeyEntry>& key = plan.key;
    const float title_height = plan.title_height;
    const ComparisonLayout& layout = plan.layout;
    const float common = CommonMassScale(plain);
    while (parts.size() < runs.size()) parts.push_back(std::make_unique<FrameTarget>());
    // A run without a drawing, or a part that fails, gives up the whole picture before `target` is
    // touched. `parts` is never shrunk here, so the caller can pass it again and have its targets
    // reused.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const ComparisonLayout::Place& place = layout.chambers[i];
        PictureOptions part;
        // Cut to whole pixels: a column of 328.6 is drawn 328 wide. One that comes to 0 is refused
        // by DrawChamberPicture, and the picture fails. The part's key and caption stay off, as
        // the titles and the key are added once for all below.
        part.width = static_cast<int>(place.width);
        part.height = static_cast<int>(place.height);
        // The size of the whole picture decides whether piles are kept: either half of an 8000 x
        // 4000 picture counts as 32 million pixels. The cast comes before the product so that a
        // large one does not overflow an int.
        part.whole_pixels = static_cast<long long>(picture.width) * picture.height;
        // A run's share of the common scale, as in the Compare tab; 1 when each has its own scale
        // or the common one is 0 or NaN.
        part.mass_scale = options.own_scale || !(common > 0) ? 1.0f : runs[i].run->max_mass / common;
        if (!runs[i].drawing ||
            !DrawChamberPicture(renderer, gui, *parts[i], *runs[i].drawing, *runs[i].run, colors, runs[i].step, settings,
                                part))
            return false;
    }
    // No chamber of the target's own is kept: the parts take its place.
    target.Compose(picture.width, picture.height, settings.background, kNoChamberPart, false);
    // Compose's outcome is read from the framebuffer: 0 means the target could not be made.
    if (target.ResolvedFramebuffer() == 0) return false;
    for (std::size_t i = 0; i < runs.size(); ++i)
        target.Place(*parts[i], static_cast<int>(layout.chambers[i].x), static_cast<int>(layout.chambers[i].y));
    // The titles and the key laid out as a figure, then painted over the chambers.
    const TextFonts fonts = GuiFonts(gui.LargeFont(), font);
    const Ink ink = InkOn(settings.background);
    const std::vector<ComparisonTitle> titles = ComparisonTitles(runs, options);
    Figure text;
    // A margin of 4 pixels on either side: a column from 336 to 664 has its title between 340 and
    // 660.
    for (std::size_t i = 0; i < runs.size(); ++i)
        AddComparisonTitle(text, titles[i], runs[i].run->name.size(), layout.chambers[i].x + 4,
                           layout.chambers[i].width - 8, ink, fonts);
    if (!key.empty() && font)
        AddColorKey(text, key, plan.key_fonts, layout.key_left, title_height, static_cast<float>(picture.height), ink);
    // Begun only after the chambers are in place, so that the text lands on top of them. The
    // window's draw list belongs to this frame, so the painting must be done before End.
    gui.Begin(static_cast<float>(picture.width), static_cast<float>(picture.height));
    DrawListCanvas canvas(ImGui::GetWindowDrawList());
    PaintFigure(canvas, text, gui.LargeFont(), font);
    gui.End();
    return true;
}
