// What counts as a request of the views: each request alone does, what they saw does not.

#include <gtest/gtest.h>

#include <functional>

#include "views.h"

// Asks() is the single answer to whether the views want anything done, so a new request field
// needs an entry in this table.
TEST(ViewRequests, EachRequestAloneAsks) {
    // An entry sets one field and leaves the rest at their defaults. The show entry uses run 0,
    // which must count as a request although it is zero.
    const struct {
        const char* what;
        std::function<void(ViewRequests&)> set;
    } cases[] = {
        {"load", [](ViewRequests& r) { r.load_path = "a.xlsx"; }},
        {"show", [](ViewRequests& r) { r.show_run = 0; }},
        {"close", [](ViewRequests& r) { r.close_run = 2; }},
        {"reload", [](ViewRequests& r) { r.reload_run = 1; }},
        {"rescan", [](ViewRequests& r) { r.rescan_folder = true; }},
        {"export", [](ViewRequests& r) { r.export_name = "x"; }},
        {"window size", [](ViewRequests& r) { r.reset_window_size = true; }},
        {"quit", [](ViewRequests& r) { r.quit = true; }},
        {"cancel", [](ViewRequests& r) { r.cancel_export = true; }},
        {"step CSV", [](ViewRequests& r) { r.save_state_csv = true; }},
        {"browse", [](ViewRequests& r) { r.browse_to = "/tmp"; }},
        {"plot CSV", [](ViewRequests& r) { r.save_plot_name = "melt"; }},
        {"dismiss", [](ViewRequests& r) { r.dismiss_export_note = true; }},
        {"figure", [](ViewRequests& r) { r.save_chamber_figure = true; }},
        {"plot PNG", [](ViewRequests& r) { r.save_plot_png.scale = 2; }},
    };
    for (const auto& c : cases) {
        // A new object per case: with a shared one, the load path set first would keep Asks() true
        // for the entries after it.
        ViewRequests requests;
        c.set(requests);
        EXPECT_TRUE(requests.Asks()) << c.what;
    }
    ViewRequests seen;
    // A default object must ask for nothing, or the loop above would pass whatever the entries
    // set.
    EXPECT_FALSE(seen.Asks());
    seen.chamber_visible = true;
    EXPECT_FALSE(seen.Asks()) << "a visible chamber is no request";
}
