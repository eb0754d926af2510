// The open samples files and the Fit table: which step of which open run has the melt
// nearest each analysed sample.

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fit.h"
#include "view_parts.h"
#include "views.h"

// The caller draws the browser (FolderBrowser) where it draws its own.
void SamplesList(ViewContext& view) {
    ViewSettings& settings = view.settings;
    // Browsing starts in the remembered folder, or in the view's own folder while none is
    // remembered.
    if (ImGui::Button("Open samples..."))
        StartBrowsing(view, settings.browse_folder.empty() ? view.folder : settings.browse_folder, false, true);
    TooltipOnHover("A table of analysed samples, a sample a row (CSV or .xlsx): oxides in wt% under their names "
                   "(SiO2, FeOt or FeO and Fe2O3, ...), optionally Sample and Group columns and uncertainties "
                   "(\"SiO2 sd\", \"SiO2 2s\"). They show on Explore's composition plots and are fitted by the "
                   "open runs.");
    for (std::size_t i = 0; i < view.samples.size(); ++i) {
        const SampleTable& table = *view.samples[i];
        // The offset keeps these IDs clear of lists in the same window that push plain row
        // numbers: the first table pushes 5000, not 0.
        ImGui::PushID(static_cast<int>(i) + 5000);
        // As with the runs, the buttons leave an index in the requests, so the list keeps its
        // order while it is being drawn.
        if (ImGui::SmallButton("Reload")) view.requests.reload_samples = static_cast<int>(i);
        ImGui::SameLine();
        if (ImGui::SmallButton("Close")) view.requests.close_samples = static_cast<int>(i);
        ImGui::SameLine();
        ImGui::Text("%s: %zu samples", table.name.c_str(), table.size());
        std::string tip = table.path;
        // Each note goes on a line of its own under the path.
        for (const std::string& note : table.notes) tip += "\n" + note;
        TooltipOnHover(tip);
        ImGui::PopID();
    }
    // The choices below concern only loaded samples; without any, the button above is all that is
    // drawn.
    if (view.samples.empty()) return;
    ImGui::TextUnformatted("Compare on:");
    ImGui::SameLine();
    if (ImGui::RadioButton("as given", !settings.samples_anhydrous)) settings.samples_anhydrous = false;
    ImGui::SameLine();
    if (ImGui::RadioButton("anhydrous, normalised to 100 %", settings.samples_anhydrous)) settings.samples_anhydrous = true;
    TooltipOnHover("Runs and samples alike: without H2O and CO2, the other oxides scaled to a total of 100 %; iron "
                   "as FeOt = FeO + 0.8998 Fe2O3.");
    ImGui::Checkbox("Error bars (1 sigma, where stated)", &settings.samples_error_bars);
    // The oxides fitted: the major ones until others are chosen.
    std::string shown;
    // Bit o of fit_oxides stands for oxide o, and a mask of 0 means the major ones, as IsMajor
    // tells. The same test sets the ticks in the list below, so the two must change together.
    for (int o = 0; o < kCompared; ++o)
        if (settings.fit_oxides ? (settings.fit_oxides >> o) & 1 : IsMajor(o)) shown += (shown.empty() ? "" : ",") + std::string(kComparedNames[o]);
    ImGui::SetNextItemWidth(-1);
    if (ImGui::BeginCombo("##fit_oxides", ("Fit on: " + shown).c_str())) {
        for (int o = 0; o < kCompared; ++o) {
            bool on = settings.fit_oxides ? (settings.fit_oxides >> o) & 1 : IsMajor(o);
            if (ImGui::Checkbox(kComparedNames[o], &on)) {
                // The first change away from the default has to spell the default out, or ticking
                // one more oxide would drop all the major ones. If bits 0, 1 and 3 are the major
                // ones, 0 becomes 1 + 2 + 8 = 11, and unticking bit 1 then stores 9.
                int mask = settings.fit_oxides;
                if (mask == 0)
                    for (int m = 0; m < kCompared; ++m)
                        if (IsMajor(m)) mask |= 1 << m;
                mask = on ? mask | (1 << o) : mask & ~(1 << o);
                // Unticking the last oxide leaves 0, which is the default again, so an empty
                // choice cannot be stored.
                settings.fit_oxides = mask;
            }
        }
        if (ImGui::SmallButton("The major oxides")) settings.fit_oxides = 0;
        ImGui::EndCombo();
    }
}

namespace {

// A sample's row as the table shows it: its texts are the fit's and the runs' own.
struct FitRow {
    // Index into the fit's samples. It stays with the row through sorting and serves as its ImGui
    // ID.
    std::size_t sample = 0;
    // The text pointers refer to strings owned by the sample tables and the runs. FitTable builds
    // the rows anew on each call, so they need to last only for one frame.
    const std::string* name = nullptr;
    const std::string* group = nullptr;
    const std::string* run = nullptr;  // null: no run could be compared with it
    // Step 0 stands for no step and is shown as an empty cell; a run_index of -1 makes a click on
    // the row do nothing.
    int run_index = -1, step = 0;
    // These stay NAN where there is no value to show, which keeps a missing number distinct from a
    // real zero.
    double t = NAN, melt = NAN, fraction = NAN, misfit = NAN;
};

// Whether `a` comes before `b` in `column` (0-based), ascending.
bool Before(const FitRow& a, const FitRow& b, int column) {
    // The case numbers follow the order of the table's headers, with misfit, column 7, as the
    // default; a column moved there must move here. Case 2 dereferences the run names, so the
    // caller has to deal with rows without a run first.
    switch (column) {
    case 0: return *a.name < *b.name;
    case 1: return *a.group < *b.group;
    case 2: return *a.run < *b.run;
    case 3: return a.step < b.step;
    case 4: return a.t < b.t;
    case 5: return a.melt < b.melt;
    case 6: return a.fraction < b.fraction;
    default: return a.misfit < b.misfit;
    }
}
}  // namespace

void FitTable(ViewContext& view) {
    if (view.samples.empty()) return;
    // The pointer is followed before fit_current is looked at, so it has to refer to a result even
    // while a new fit is pending.
    const FitResult& fit = *view.fit;
    // An outdated result is not drawn: its run and step numbers may belong to an earlier set of
    // open runs.
    if (!view.fit_current) {
        ImGui::TextDisabled("Fitting the samples with the open runs...");
        return;
    }
    if (fit.samples.empty()) {
        ImGui::TextDisabled("Open a run to fit the samples with.");
        return;
    }
    // One row a sample, in the fit's order; fit.best runs parallel to fit.samples, so one index
    // serves both.
    std::vector<FitRow> rows(fit.samples.size());
    for (std::size_t s = 0; s < fit.samples.size(); ++s) {
        const SampleRef& ref = fit.samples[s];
        const StepFit& best = fit.best[s];
        FitRow& row = rows[s];
        row.sample = s;
        row.name = &ref.table->names[ref.index];
        row.group = &ref.table->groups[ref.index];
        // A sample without a match, or with a run index past the end of the open list, keeps only
        // its name and group. Its null run is what marks it as unfitted in the sort.
        if (best.run < 0 || static_cast<std::size_t>(best.run) >= view.open_runs.size()) continue;
        const Run& run = *view.open_runs[static_cast<std::size_t>(best.run)].run;
        row.run = &run.name;
        row.run_index = best.run;
        row.step = best.step;
        row.misfit = best.misfit;
        // A step without a state leaves temperature, melt and fraction at NAN, though the run,
        // step and misfit are already filled in.
        if (const VarnokState* state = run.State(best.step)) {
            row.t = state->t_magma;
            row.melt = state->m_melt;
            // 60 g of melt in 80 g of magma gives 0.75; without any magma the fraction stays NAN
            // instead of dividing by zero.
            row.fraction = state->m_magma > 0 ? state->m_melt / state->m_magma : NAN;
        }
    }
    // Sorted by the column chosen; samples that fit nothing stay last.
    const int sort = view.settings.fit_sort;
    // The setting holds the column counted from 1, with the sign as direction, because a zero
    // could carry no sign. So -8 is column 7, misfit, descending, and 0 gives -1: the fit's own
    // order.
    const int column = std::abs(sort) - 1;
    if (column >= 0)
        std::stable_sort(rows.begin(), rows.end(), [&](const FitRow& a, const FitRow& b) {
            // Tested before the direction is applied, so rows without a run end up last in both.
            // It also means that Before never sees a null run.
            if (!a.run || !b.run) return a.run && !b.run;
            // Descending swaps the two rows instead of negating the result: equal rows then still
            // compare false both ways, as the sort requires, and keep their earlier order.
            return sort > 0 ? Before(a, b, column) : Before(b, a, column);
        });

    if (ImGui::SmallButton("Copy")) {
        // The runs are passed in the order of the open list, which is the order the fit's run
        // indices count in. The text is made from the fit itself and not from the sorted rows.
        std::vector<const Run*> runs;
        for (const OpenRunView& open : view.open_runs) runs.push_back(open.run);
        ImGui::SetClipboardText(FitCsv(runs, fit).c_str());
    }
    ImGui::SameLine();
    if (ImGui::SmallButton("CSV")) view.requests.save_fit_csv = true;
    SavedNote(view, SavedFrom::FitTable, true);
    ImGui::SameLine();
    ImGui::TextDisabled("misfit: RMS of (model - sample) / sigma over the oxides fitted; click a row to show its step");
    const ImGuiTableFlags flags = ImGuiTableFlags_Sortable | ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders |
                                  ImGuiTableFlags_ScrollY | ImGuiTableFlags_Resizable;
    if (!ImGui::BeginTable("fit", 8, flags, ImVec2(0, ImGui::GetContentRegionAvail().y))) return;
    const char* headers[8] = {"sample", "group", "best run", "step", "magma T (C)", "melt (g)", "melt fraction", "misfit"};
    // Keeps the header row in view while the body scrolls; it has to be set before the first row
    // is laid out.
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const char* h : headers) ImGui::TableSetupColumn(h);
    ImGui::TableHeadersRow();
    // A header clicked: its column (1-based), negative when descending.
    if (auto* sorting = ImGui::TableGetSortSpecs()) {
        // The names are bound by reference to ImGui's own sort record, so clearing `changed` below
        // clears ImGui's flag. Left set, the same click would be handled again on every frame.
        auto& [by_column, column_count, changed] = *sorting;
        // Column index 7 clicked to descending stores -8. The rows were sorted further up, so the
        // new order shows from the next frame.
        if (changed && column_count > 0)
            view.settings.fit_sort =
                (by_column[0].ColumnIndex + 1) * (by_column[0].SortDirection == ImGuiSortDirection_Descending ? -1 : 1);
        changed = false;
    }
    // Only the rows in sight are laid out: a table may hold thousands of samples.
    ImGuiListClipper clipper;
    // The clipper works out which rows are in sight from one common row height, so each row has to
    // stay a single line of text.
    clipper.Begin(static_cast<int>(rows.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const FitRow& row = rows[static_cast<std::size_t>(i)];
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            // The sample's index, not its place in the table, so the ID follows the row when the
            // order changes and samples of the same name stay apart.
            ImGui::PushID(static_cast<int>(row.sample));
            // A row without a run can be clicked but requests nothing. Otherwise run and step are
            // requested together, since a step number means little without its run.
            if (ImGui::Selectable(row.name->c_str(), false, ImGuiSelectableFlags_SpanAllColumns) && row.run_index >= 0) {
                view.requests.show_run = row.run_index;
                view.requests.show_step = row.step;
            }
            ImGui::PopID();
            // The seven columns after the sample's name, in header order; together with the
            // selectable they fill the eight columns declared.
            const std::string cells[7] = {*row.group, row.run ? *row.run : std::string(),
                                          row.step > 0 ? std::to_string(row.step) : "", FitNumber(row.t, 1),
                                          FitNumber(row.melt, 2), FitNumber(row.fraction, 3), FitNumber(row.misfit, 2)};
            for (const std::string& cell : cells) {
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(cell.c_str());
            }
        }
    }
    // Each run summed up.
    for (std::size_t r = 0; r < fit.runs.size() && r < view.open_runs.size(); ++r) {
        // Bounded by both lists, because the name comes from the open run at the same index. These
        // rows follow the clipped ones and take no part in the sorting.
        const FitResult::RunSummary& summary = fit.runs[r];
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextDisabled("median of %d", summary.fitted);
        ImGui::TableNextColumn();
        ImGui::TextDisabled("%d within 1", summary.within_one);
        ImGui::TableNextColumn();
        ImGui::TextDisabled("%s", view.open_runs[r].run->name.c_str());
        for (int c = 0; c < 4; ++c) ImGui::TableNextColumn();
        ImGui::TextDisabled("%s", FitNumber(summary.median, 2).c_str());
    }
    ImGui::EndTable();
}
