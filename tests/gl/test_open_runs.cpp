// Several runs open at once in the real application: each keeps its step and its plots'
// view while others are shown, a run rewritten on disk is read again, and a failed
// reload or load leaves everything open as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "gl_context.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "event_log.h"
#include "fit.h"
#include "input.h"
#include "process_memory.h"
#include "read_back.h"
#include "run_generator.h"

namespace {

class OpenRunsTest : public ViewerTest {
protected:
    OpenRunsTest() : ViewerTest(1366, 768) {}
    void SetUp() override {
        ViewerTest::SetUp();
        if (HasFatalFailure()) return;
        for (const auto& [name, steps] : {std::pair<const char*, int>{"a.xlsx", 20}, {"b.xlsx", 30}, {"c.xlsx", 40}})
            ASSERT_TRUE(gen::WriteRun(dir.File(name), steps));
        app = std::make_unique<Application>(window, std::vector<std::string>{"a.xlsx", "b.xlsx", "c.xlsx"});
        Input::SetUpInput(window, ImGui::GetIO());
        ASSERT_EQ(app->RunCount(), 3u);
        Frames();
    }
    void Click(float x, float y) {
        mouse = ImVec2(x, y);
        Input::MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        Input::MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        Frames();
    }
    Screenshot Shot() { return ReadBackFramebuffer(app->Target().ResolvedFramebuffer(), 1366, 768); }
};

}  // namespace

TEST_F(OpenRunsTest, EachRunKeepsItsStepWhileOthersAreShown) {
    EXPECT_EQ(app->ShownIndex(), 0u);
    EXPECT_EQ(app->ShownRun().StepCount(), 20);
    const int steps[3] = {5, 12, 33};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(app->ShowRun(i));
        app->ShownCursor().step = steps[i];
        Frames(1);
    }
    for (std::size_t i : {1u, 0u, 2u, 1u}) {
        ASSERT_TRUE(app->ShowRun(i));
        Frames(1);
        EXPECT_EQ(app->ShownRun().StepCount(), 20 + 10 * static_cast<int>(i));
        EXPECT_EQ(app->ShownCursor().step, steps[i]) << "run " << i;
    }
    // Closing the shown run shows the next; the others keep their steps.
    ASSERT_TRUE(app->ShowRun(1));
    app->CloseRun(1);
    ASSERT_EQ(app->RunCount(), 2u);
    EXPECT_EQ(app->ShownRun().StepCount(), 40);
    EXPECT_EQ(app->ShownCursor().step, 33);
    app->CloseRun(1);
    EXPECT_EQ(app->ShownRun().StepCount(), 20);
    EXPECT_EQ(app->ShownCursor().step, 5);
    app->CloseRun(0);
    EXPECT_EQ(app->RunCount(), 0u);
    EXPECT_FALSE(app->ShownRun().Loaded());
    Frames();  // nothing open: the window still draws
}

// A run's plots keep their zoom while another run is shown.
TEST_F(OpenRunsTest, EachRunKeepsItsPlotView) {
    Click(291, 21);  // "Plot data"
    const Screenshot fitted = Shot();
    // Zoomed in over the left plot.
    mouse = ImVec2(420, 420);
    Frames(1);
    Input::MouseScrollCallback(window, 0, 4);
    Frames(1);
    mouse = ImVec2(-1, -1);  // away, so no tooltip
    Frames();
    const Screenshot zoomed = Shot();
    ASSERT_FALSE(zoomed.rgb == fitted.rgb) << "the wheel did not zoom";
    ASSERT_TRUE(app->ShowRun(2));
    Frames();
    EXPECT_FALSE(Shot().rgb == zoomed.rgb);
    ASSERT_TRUE(app->ShowRun(0));
    Frames();
    EXPECT_TRUE(Shot().rgb == zoomed.rgb) << "the first run's plots lost their view";
}

TEST_F(OpenRunsTest, ARewrittenRunIsReadAgainKeepingItsStep) {
    app->ShownCursor().step = 15;
    const double t0 = 1000;
    app->FollowFiles(t0);
    ASSERT_TRUE(gen::WriteRun(dir.File("a.xlsx"), 25));
    // Seen changed, then still for a moment: read again.
    app->FollowFiles(t0 + 1);
    EXPECT_EQ(app->ShownRun().StepCount(), 20) << "read while it may still be written";
    app->FollowFiles(t0 + 2.5);
    EXPECT_EQ(app->ShownRun().StepCount(), 25);
    EXPECT_EQ(app->ShownCursor().step, 15);
    Frames();
    // Shorter than the step shown: its last step.
    ASSERT_TRUE(gen::WriteRun(dir.File("a.xlsx"), 10));
    ASSERT_TRUE(app->ReloadRun(0));
    EXPECT_EQ(app->ShownRun().StepCount(), 10);
    EXPECT_EQ(app->ShownCursor().step, 10);
    // A run not shown is read again too, and drawn when shown.
    ASSERT_TRUE(gen::WriteRun(dir.File("c.xlsx"), 12));
    ASSERT_TRUE(app->ReloadRun(2));
    ASSERT_TRUE(app->ShowRun(2));
    EXPECT_EQ(app->ShownRun().StepCount(), 12);
    Frames();
}

TEST_F(OpenRunsTest, AFailedReloadKeepsTheRunAsItWas) {
    app->ShownCursor().step = 7;
    std::ofstream(dir.File("a.xlsx"), std::ios::trunc) << "not a workbook";
    const std::size_t before = app->Log().GetLog().size();
    EXPECT_FALSE(app->ReloadRun(0));
    EXPECT_EQ(app->ShownRun().StepCount(), 20);
    EXPECT_EQ(app->ShownCursor().step, 7);
    ASSERT_GT(app->Log().GetLog().size(), before);
    EXPECT_NE(app->Log().GetLog().back().text.find("not reloaded"), std::string::npos);
    EXPECT_FALSE(app->Open(0).reload_failure.empty());
    // The broken file is not tried again and again; a good one is read.
    app->FollowFiles(2000);
    app->FollowFiles(2002);
    EXPECT_EQ(app->ShownRun().StepCount(), 20);
    ASSERT_TRUE(gen::WriteRun(dir.File("a.xlsx"), 22));
    app->FollowFiles(2003);
    app->FollowFiles(2005);
    EXPECT_EQ(app->ShownRun().StepCount(), 22);
    EXPECT_TRUE(app->Open(0).reload_failure.empty());
    Frames();
}

TEST_F(OpenRunsTest, OpeningAnOpenWorkbookReadsItInItsPlace) {
    ASSERT_TRUE(app->ShowRun(1));
    app->ShownCursor().step = 9;
    // Another path to the same file.
    ASSERT_TRUE(app->Load(dir.File("b.xlsx")));
    EXPECT_EQ(app->RunCount(), 3u);
    EXPECT_EQ(app->ShownIndex(), 1u);
    EXPECT_EQ(app->ShownCursor().step, 9);
    // A workbook that fails to load adds nothing and changes nothing shown.
    EXPECT_FALSE(app->Load("missing.xlsx"));
    EXPECT_EQ(app->RunCount(), 3u);
    EXPECT_EQ(app->ShownIndex(), 1u);
    // A new one is added and shown at its first step.
    ASSERT_TRUE(gen::WriteRun(dir.File("d.xlsx"), 8));
    ASSERT_TRUE(app->Load("d.xlsx"));
    EXPECT_EQ(app->RunCount(), 4u);
    EXPECT_EQ(app->ShownIndex(), 3u);
    EXPECT_EQ(app->ShownCursor().step, 1);
}

// Several workbooks dropped at once are all opened, the last shown; other files are left
// alone unless nothing else was dropped (then its reason is said).
TEST_F(OpenRunsTest, DroppedWorkbooksAreAllOpened) {
    ASSERT_TRUE(gen::WriteRun(dir.File("d.xlsx"), 6));
    ASSERT_TRUE(gen::WriteRun(dir.File("e.xlsx"), 7));
    std::ofstream(dir.File("notes.txt")) << "notes";
    app->Drop({dir.File("d.xlsx"), dir.File("notes.txt"), dir.File("e.xlsx")});
    Frames();
    ASSERT_EQ(app->RunCount(), 5u);
    EXPECT_EQ(app->ShownRun().StepCount(), 7);
    app->Drop({dir.File("notes.txt")});
    Frames();
    EXPECT_EQ(app->RunCount(), 5u);
    EXPECT_EQ(app->ShownRun().StepCount(), 7);
    EXPECT_EQ(app->Log().GetLog().back().text, "Loading of file failed...");
}

// Samples opened in the viewer are fitted by every open run as varnok-fit fits them; a
// broken samples file leaves the open ones as they were, and a rewritten one is read again.
TEST_F(OpenRunsTest, SamplesAreFittedAsVarnokFitFitsThem) {
    std::ofstream(dir.File("rocks.csv")) << "Sample,Group,SiO2,TiO2,Al2O3,FeO,Fe2O3,MnO,MgO,CaO,Na2O,K2O,P2O5,SiO2 2s\n"
                                            "r1,lava,50.1,1.2,15.5,8.1,1.9,0.15,8.2,10.8,2.6,0.5,0.1,1.0\n"
                                            "r2,dyke,61.0,0.8,15.9,4.0,1.1,0.1,2.9,5.0,3.9,2.1,bdl,\n";
    ASSERT_TRUE(app->OpenSamplesFile("rocks.csv"));
    EXPECT_NE(app->Log().GetLog().back().text.find("rocks.csv: 2 samples (1 cell below detection or empty left out)"),
              std::string::npos)
        << app->Log().GetLog().back().text;
    app->FitSamplesNow(true);
    ASSERT_TRUE(app->Samples().Current());
    std::vector<const ::Run*> runs;
    for (std::size_t i = 0; i < app->RunCount(); ++i) runs.push_back(&app->Open(i).run);
    const std::string viewer = FitCsv(runs, app->Samples().Result());
    const std::string command = "cd '" + dir.path() + "' && '" VARNOK_BUILD_DIR "/varnok-fit' rocks.csv a.xlsx b.xlsx c.xlsx > fit.csv";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dir.File("fit.csv"));
    const std::string tool((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(viewer, tool);
    EXPECT_EQ(std::count(viewer.begin(), viewer.end(), '\n'), 1 + 2 + 3) << viewer;

    // As given: another fit, started again by the choice.
    app->Settings().samples_anhydrous = false;
    app->FitSamplesNow(true);
    ASSERT_TRUE(app->Samples().Current());
    EXPECT_NE(FitCsv(runs, app->Samples().Result()), viewer);

    // A broken file opens nothing and keeps what was open; a rewritten one is read again.
    std::ofstream(dir.File("colours.csv")) << "Sample,Colour\nA,red\n";
    EXPECT_FALSE(app->OpenSamplesFile("colours.csv"));
    EXPECT_EQ(app->Samples().Tables().size(), 1u);
    app->FollowFiles(3000);
    std::ofstream(dir.File("rocks.csv")) << "Sample,SiO2,MgO\nonly,55,5\n";
    std::filesystem::last_write_time(dir.File("rocks.csv"), std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    app->FollowFiles(3001);
    app->FollowFiles(3003);
    ASSERT_EQ(app->Samples().Tables().size(), 1u);
    EXPECT_EQ(app->Samples().Tables()[0].names, std::vector<std::string>{"only"});
    Frames();
}

// Runs open only within the viewer's memory budget: with no room left a workbook is not
// opened, a reload is refused (the run stays as it was, drawn, at its step), and the log
// says what the viewer holds; given room, both go ahead. Many workbooks named at start
// open one a frame after the first few.
TEST_F(OpenRunsTest, RunsOpenOnlyWithinTheMemoryBudget) {
    ASSERT_TRUE(gen::WriteRun(dir.File("d.xlsx"), 600));
    app->ShownCursor().step = 17;
    ReturnFreedMemory();  // as the viewer does before it measures
    app->SetMemoryBudget(ResidentBytes() + (1u << 20));
    EXPECT_FALSE(app->Load("d.xlsx"));
    EXPECT_EQ(app->RunCount(), 3u);
    const std::string said = app->Log().GetLog().back().text;
    EXPECT_NE(said.find("not opened: the viewer already holds"), std::string::npos) << said;
    EXPECT_NE(said.find("close a run to make room"), std::string::npos) << said;

    EXPECT_FALSE(app->ReloadRun(0));
    EXPECT_EQ(app->ShownRun().StepCount(), 20);
    EXPECT_EQ(app->ShownCursor().step, 17);
    ASSERT_TRUE(app->Open(0).drawing) << "the run shown is drawn again as it was";
    Frames(1);

    app->SetMemoryBudget(kViewerMemoryBudget * 4);
    EXPECT_TRUE(app->ReloadRun(0));
    EXPECT_TRUE(app->Load("d.xlsx"));
    EXPECT_EQ(app->RunCount(), 4u);
    EXPECT_EQ(app->ShownRun().StepCount(), 600);

    app.reset();
    std::vector<std::string> many;
    for (int i = 0; i < 7; ++i) many.push_back(i % 2 ? "a.xlsx" : "b.xlsx");
    for (int i = 0; i < 7; ++i) {
        const std::string name = "m" + std::to_string(i) + ".xlsx";
        std::filesystem::copy_file(dir.File(i % 2 ? "a.xlsx" : "b.xlsx"), dir.File(name));
        many[i] = name;
    }
    app = std::make_unique<Application>(window, many);
    EXPECT_EQ(app->RunCount(), kOpenedAtStart);
    Frames(static_cast<int>(many.size() - kOpenedAtStart) + 1);
    EXPECT_EQ(app->RunCount(), many.size());
    EXPECT_EQ(app->ShownIndex(), 0u) << "the first stays shown";
}

// The runs open at the end come back at a start that names no workbook, in their order and
// each at its step, with the run shown and the runs compared; a file gone since is skipped
// and named in the log.
TEST_F(OpenRunsTest, OpenRunsComeBackAtTheNextStart) {
    struct Case {
        std::string removed;  // "": none
        std::vector<std::string> reopened;
        std::vector<int> steps;
        std::string shown;
    };
    const Case cases[] = {
        {"", {"a.xlsx", "b.xlsx", "c.xlsx"}, {5, 12, 33}, "b.xlsx"},
        {"a.xlsx", {"b.xlsx", "c.xlsx"}, {12, 33}, "b.xlsx"},
        {"b.xlsx", {"a.xlsx", "c.xlsx"}, {5, 33}, "a.xlsx"},  // the shown one gone: the first is shown
    };
    const std::string compared = std::filesystem::absolute(dir.File("c.xlsx")).string();
    for (const Case& c : cases) {
        SCOPED_TRACE("removed: " + c.removed);
        for (const auto& [name, steps] : {std::pair<const char*, int>{"a.xlsx", 20}, {"b.xlsx", 30}, {"c.xlsx", 40}})
            ASSERT_TRUE(gen::WriteRun(dir.File(name), steps));
        app.reset();  // one GUI context at a time
        app = std::make_unique<Application>(window, std::vector<std::string>{"a.xlsx", "b.xlsx", "c.xlsx"});
        const int steps[3] = {5, 12, 33};
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(app->ShowRun(i));
            app->ShownCursor().step = steps[i];
        }
        ASSERT_TRUE(app->ShowRun(1));
        app->Settings().compare_with = {compared};
        Frames(1);
        app.reset();  // as Escape ends the viewer
        if (!c.removed.empty()) std::filesystem::remove(dir.File(c.removed));

        app = std::make_unique<Application>(window, std::vector<std::string>{});
        for (int frame = 0; frame < 10 && app->RunCount() < c.reopened.size(); ++frame) Frames(1);
        Frames();
        ASSERT_EQ(app->RunCount(), c.reopened.size());
        for (std::size_t i = 0; i < c.reopened.size(); ++i) {
            EXPECT_EQ(std::filesystem::path(app->Open(i).run.path).filename(), c.reopened[i]);
            EXPECT_EQ(app->Open(i).cursor.step, c.steps[i]) << c.reopened[i];
        }
        EXPECT_EQ(std::filesystem::path(app->ShownRun().path).filename(), c.shown);
        EXPECT_EQ(app->Settings().compare_with, std::vector<std::string>{compared});
        bool named = false;
        for (const auto& line : app->Log().GetLog())
            named = named || (line.text.find("no longer there") != std::string::npos &&
                              line.text.find(c.removed) != std::string::npos);
        EXPECT_EQ(named, !c.removed.empty());
        app.reset();
    }
}

// A long run's first show builds its drawing on a worker: the window goes on drawing
// frames, a click on a tab meanwhile takes effect, and the run is drawn once it is done.
TEST_F(OpenRunsTest, AClickWhileALongRunIsDrawnTakesEffect) {
    ASSERT_TRUE(gen::WriteRun(dir.File("long.xlsx"), 8000));
    app.reset();
    app = std::make_unique<Application>(window, std::vector<std::string>{"a.xlsx", "long.xlsx"});
    Input::SetUpInput(window, ImGui::GetIO());
    ASSERT_EQ(app->RunCount(), 2u);
    Frames();
    EXPECT_EQ(app->Open(1).drawing, nullptr) << "drawn before it was shown";
    app->SetDrawingWait(0);
    ASSERT_TRUE(app->ShowRun(1));
    const bool drawing_at_click = app->Drawing();
    EXPECT_TRUE(drawing_at_click) << "an 8000-step run drawn at once: the wait did not apply";
    Click(378, 21);  // "Plot data", while the chamber is being built
    EXPECT_EQ(ChosenMainTab(), "Plot data") << "the click was lost";
    const auto start = std::chrono::steady_clock::now();
    while (app->Drawing() && std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) Frames(1);
    EXPECT_FALSE(app->Drawing());
    EXPECT_EQ(app->ShownIndex(), 1u);
    EXPECT_NE(app->Open(1).drawing, nullptr);
    EXPECT_EQ(app->ShownRun().StepCount(), 8000);
}
