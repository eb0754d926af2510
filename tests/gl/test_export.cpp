// The step-image export against a real context: files, sizes, and failures reported.

#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "event_log.h"
#include "fixture.h"
#include "gl_window.h"
#include "application.h"
#include "run_json.h"
#include "png_writer.h"
#include "read_back.h"
#include "frame_target.h"
#include "gl_context.h"

#include <imgui.h>

namespace {

class ExportTest : public ViewerTest {
protected:
    ExportTest() : ViewerTest(640, 360) {}
    void SetUp() override {
        ViewerTest::SetUp();
        if (HasFatalFailure()) return;
        gen_rows = {fixture::Header()};
        for (std::uint32_t r = 4; r < 16; ++r) gen_rows.push_back(fixture::Row(fixture::Plain(r, "FC")));
        fixture::Write(dir.File("run.xlsx"), gen_rows);
        OpenApp();
    }

    std::vector<xlsxw::RowSpec> gen_rows;

    // Runs an export to its end as the main loop would.
    void Export(const std::string& name) {
        app->StartExport(name);
        while (app->ExportRunning()) {
            if (app->Frame()) app->Show();
        }
    }
    std::string Image(const std::string& name, int step) {
        return dir.File(name + "_images/" + name + "_" + std::string(step < 10 ? "0" : "") + std::to_string(step) + ".png");
    }
};

// A movie's first video stream as ffprobe sees it: "width,height,rate,frames\n" ("" when unreadable).
std::string Probe(const std::string& file) {
    std::FILE* probe = popen(("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                              "stream=nb_read_frames,r_frame_rate,width,height -of csv=p=0 '" + file + "'")
                                 .c_str(),
                             "r");
    if (!probe) return "";
    char line[128] = "";
    const bool read = std::fgets(line, sizeof line, probe) != nullptr;
    pclose(probe);
    return read ? line : "";
}

std::size_t Differences(const Screenshot& a, const Screenshot& b) {
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return SIZE_MAX;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) n += a.rgb[i] != b.rgb[i];
    return n;
}

}  // namespace

// Every step as an image of the model tab at that step, at the window's size, without
// the progress window over it; one log line and the note at the end.
TEST_F(ExportTest, WritesOnePngPerStep) {
    app->Settings().export_window = true;
    app->SelectModelTab();
    for (int i = 0; i < 3; ++i) app->Frame();  // the tab's layout settles in its first frames
    std::size_t mark = app->Log().GetLog().size();
    Export("run1");
    const auto log = fixture::LogSince(app->Log(), mark);
    ASSERT_EQ(log.size(), 1u);
    const std::string folder = dir.File("run1_images/");
    EXPECT_EQ(log[0], "\nImages saved: 12 images in\n " + folder);
    EXPECT_EQ(app->Status().note, "Images saved: 12 images in\n " + folder);
    EXPECT_FALSE(app->Status().running);
    EXPECT_FALSE(std::filesystem::exists(Image("run1", 13)));

    // Each image is the frame of its step as the window draws it with no export running.
    app->DismissExportNote();
    app->Frame();  // the note's window closes (it is drawn over the window, never into the images)
    int fb_width = 0, fb_height = 0;
    glfwGetFramebufferSize(window, &fb_width, &fb_height);
    for (int step : {1, 2, 7, 12}) {
        SCOPED_TRACE(step);
        app->ShownCursor().step = step;
        app->Frame();
        const Screenshot drawn = ReadBackFramebuffer(app->Target().ResolvedFramebuffer(), fb_width, fb_height);
        const Screenshot saved = Decode(Image("run1", step));
        ASSERT_EQ(saved.width, fb_width);
        ASSERT_EQ(saved.height, fb_height);
        EXPECT_EQ(Differences(drawn, saved), 0u);
    }
}

// A written PNG read back by another program: its size, every pixel and the row order.
TEST_F(ExportTest, PngHoldsTheFramebufferTopRowFirst) {
    const float background[3] = {0, 0, 0};
    FrameTarget target;
    ASSERT_TRUE(target.Begin(64, 32, background));
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 16, 64, 16);  // the top half, in GL's bottom-up rows
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 0, 16, 16);   // bottom-left corner
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    target.Resolve();
    const Screenshot shot = ReadBackFramebuffer(target.ResolvedFramebuffer(), 64, 32);
    ASSERT_TRUE(WritePng(dir.File("pattern.png"), shot));
    const Screenshot back = Decode(dir.File("pattern.png"));
    ASSERT_EQ(back.width, 64);
    ASSERT_EQ(back.height, 32);
    EXPECT_EQ(Differences(shot, back), 0u);
    auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 64 + x) * 3;
        return std::vector<int>{back.rgb[i], back.rgb[i + 1], back.rgb[i + 2]};
    };
    EXPECT_EQ(at(40, 2), (std::vector<int>{255, 0, 0}));   // top: red
    EXPECT_EQ(at(40, 30), (std::vector<int>{0, 0, 0}));    // bottom right: background
    EXPECT_EQ(at(4, 30), (std::vector<int>{0, 0, 255}));   // bottom left: blue

    std::string error;
    EXPECT_FALSE(WritePng(dir.File("missing/folder/x.png"), shot, &error));
    EXPECT_EQ(error, "No such file or directory");
}

// Cancelling keeps what was written and says how much that is.
TEST_F(ExportTest, CancelStopsAndCounts) {
    std::size_t mark = app->Log().GetLog().size();
    app->StartExport("part");
    for (int i = 0; i < 4 && app->ExportRunning(); ++i) app->Frame();
    app->CancelExport();
    while (app->ExportRunning()) app->Frame();
    const auto log = fixture::LogSince(app->Log(), mark);
    ASSERT_EQ(log.size(), 1u);
    int written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("part_images"))) written += entry.is_regular_file();
    EXPECT_LT(written, 12);
    EXPECT_EQ(log[0], "\nExport cancelled: " + std::to_string(written) + " of 12 images written to\n " +
                          dir.File("part_images/"));
    EXPECT_EQ(app->Log().GetLog().back().severity, Warning);
}

TEST_F(ExportTest, FailuresStopTheExportAndSaySo) {
    // A file stands where the folder should be.
    std::ofstream(dir.File("blocked_images")) << "x";
    std::size_t mark = app->Log().GetLog().size();
    Export("blocked");
    auto log = fixture::LogSince(app->Log(), mark);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("blocked_images"), std::string::npos) << log[0];
    EXPECT_EQ(app->Log().GetLog().back().severity, CriticalError);

    // A folder stands where step 3's image should be written.
    std::filesystem::create_directories(dir.File("stuck_images/stuck_03.png"));
    mark = app->Log().GetLog().size();
    Export("stuck");
    log = fixture::LogSince(app->Log(), mark);
    ASSERT_EQ(log.size(), 1u);
    // Which file, why, and how far the export came.
    EXPECT_NE(log[0].find("Images not saved: the file\n " + dir.File("stuck_images/stuck_03.png") +
                          "\ncould not be written (Is a directory).\nThe export stopped after "),
              std::string::npos)
        << log[0];
    EXPECT_NE(log[0].find(" of 12 images."), std::string::npos) << log[0];
    EXPECT_EQ("\n" + app->Status().note, log[0]);
    EXPECT_FALSE(std::filesystem::exists(dir.File("stuck_images/stuck_12.png")));
}

// A draw list past 65536 vertices: the GUI's 16-bit indices are relative to each
// command's vertex offset, so the last shapes still land where they belong.
TEST_F(ExportTest, LargeGuiDrawListsDrawTheirLastShapes) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(640, 360);
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    // 20000 tiny grey rectangles (80000 vertices), then a red one at a known place.
    for (int i = 0; i < 20000; ++i) {
        const float x = static_cast<float>(i % 200), y = static_cast<float>(i / 200);
        list->AddRectFilled(ImVec2(x, y), ImVec2(x + 1, y + 1), IM_COL32(40, 40, 40, 255));
    }
    list->AddRectFilled(ImVec2(400, 200), ImVec2(440, 240), IM_COL32(255, 0, 0, 255));
    ImGui::Render();
    ASSERT_GT(ImGui::GetDrawData()->TotalVtxCount, 65536);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    app->Gui().RenderDrawData(ImGui::GetDrawData());
    glFinish();
    unsigned char p[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(420, 360 - 1 - 220, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
}

// A movie of every step: one frame per step at the timestep's pace, its note; cancelled,
// no movie is left; where it cannot be written, which file and why.
TEST_F(ExportTest, MoviesHoldEveryStepOrNothing) {
    app->Settings().export_window = true;
    app->Settings().export_fps = 4;
    app->Settings().timestep = 1;  // the animation's pace is not the movie's
    std::size_t mark = app->Log().GetLog().size();
    app->StartExport("film", ExportKind::Mp4);
    while (app->ExportRunning()) app->Frame();
    auto log = fixture::LogSince(app->Log(), mark);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "\nMovie saved: 12 frames in\n " + dir.File("film.mp4"));
    const std::string line = Probe(dir.File("film.mp4"));
    int fb_width = 0, fb_height = 0;
    glfwGetFramebufferSize(window, &fb_width, &fb_height);
    EXPECT_EQ(line, std::to_string(fb_width & ~1) + "," + std::to_string(fb_height & ~1) + ",4/1,12\n");

    mark = app->Log().GetLog().size();
    app->StartExport("gone", ExportKind::Gif);
    for (int i = 0; i < 3 && app->ExportRunning(); ++i) app->Frame();
    app->CancelExport();
    while (app->ExportRunning()) app->Frame();
    log = fixture::LogSince(app->Log(), mark);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("\nExport cancelled after ", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("the movie\n " + dir.File("gone.gif") + "\nwas not kept."), std::string::npos) << log[0];
    EXPECT_FALSE(std::filesystem::exists(dir.File("gone.gif")));

    // A folder stands where the movie should be written.
    std::filesystem::create_directories(dir.File("stuck.mp4"));
    mark = app->Log().GetLog().size();
    app->StartExport("stuck", ExportKind::Mp4);
    EXPECT_FALSE(app->ExportRunning());
    log = fixture::LogSince(app->Log(), mark);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("\nMovie not saved: the file\n " + dir.File("stuck.mp4") + "\ncould not be written (", 0), 0u)
        << log[0];
    EXPECT_EQ("\n" + app->Status().note, log[0]);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("stuck.mp4")));
}

// The chamber figure: a file of the chosen size named after the workbook and step, or
// which file and why not.
TEST_F(ExportTest, ChamberFigureAtTheChosenSize) {
    app->ShownCursor().step = 7;
    app->Settings().figure_width = 500;
    app->Settings().figure_height = 400;
    app->Settings().figure_key = true;
    std::size_t mark = app->Log().GetLog().size();
    ASSERT_TRUE(app->SaveChamberFigure());
    EXPECT_EQ(fixture::LogSince(app->Log(), mark), std::vector<std::string>{"\nChamber figure of step 7 saved as\n " +
                                                                dir.File("run_chamber_7.png")});
    const Screenshot figure = Decode(dir.File("run_chamber_7.png"));
    EXPECT_EQ(figure.width, 500);
    EXPECT_EQ(figure.height, 400);
    // The file states its caption whole, as its title.
    const std::string caption = "run.xlsx, step 7 of " + std::to_string(app->ShownRun().StepCount()) + ", ";
    {
        std::ifstream in(dir.File("run_chamber_7.png"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(bytes.find(std::string("tEXtTitle") + '\0' + caption), std::string::npos);
    }
    // As vector files: the same size, said as the PNG is.
    for (const auto& [file, name, start] : {std::make_tuple(kFigureSvg, "run_chamber_7.svg", "<?xml"),
                                            std::make_tuple(kFigurePdf, "run_chamber_7.pdf", "%PDF")}) {
        ASSERT_TRUE(app->SaveChamberFigure(file));
        EXPECT_EQ(app->Status().saved.file, dir.File(name));
        std::ifstream in(dir.File(name), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.rfind(start, 0), 0u) << name;
        if (file == kFigureSvg) {
            EXPECT_NE(bytes.find("width=\"500\" height=\"400\""), std::string::npos);
            EXPECT_NE(bytes.find("<title>" + caption), std::string::npos);
        }
    }

    app->Settings().output_folder = dir.File("missing");
    mark = app->Log().GetLog().size();
    EXPECT_FALSE(app->SaveChamberFigure());
    EXPECT_EQ(fixture::LogSince(app->Log(), mark), std::vector<std::string>{"\nChamber figure of step 7 not saved: the file\n " +
                                                                dir.File("missing/run_chamber_7.png") +
                                                                "\ncould not be written (No such file or directory)."});
    EXPECT_EQ(app->Log().GetLog().back().severity, CriticalError);
    EXPECT_EQ(app->Status().saved.failure, "No such file or directory");
}

// With an output folder chosen, figures, step pictures and movies go there and nothing
// into the working directory.
TEST_F(ExportTest, OutputFolderTakesEveryFile) {
    const std::string out = dir.File("figures");
    ASSERT_TRUE(std::filesystem::create_directory(out));
    app->Settings().output_folder = out;
    app->ShownCursor().step = 3;
    ASSERT_TRUE(app->SaveChamberFigure());
    // Said where it was asked for too, with the file's path.
    EXPECT_EQ(app->Status().saved.from, SavedFrom::Figure);
    EXPECT_EQ(app->Status().saved.file, out + "/run_chamber_3.png");
    EXPECT_EQ(app->Status().saved.failure, "");
    app->StartExport("steps");
    EXPECT_FALSE(app->Status().movie);
    while (app->ExportRunning()) app->Frame();
    EXPECT_EQ(app->ShownCursor().step, 3);  // the step shown before the export comes back
    app->StartExport("film", ExportKind::Gif);
    EXPECT_TRUE(app->Status().movie);
    while (app->ExportRunning()) app->Frame();
    for (const char* file : {"run_chamber_3.png", "steps_images/steps_01.png", "steps_images/steps_12.png", "film.gif"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(out + "/" + file)) << file;
        EXPECT_FALSE(std::filesystem::exists(dir.File(file))) << file;
    }
    // Back to the working directory when the choice is cleared.
    app->Settings().output_folder.clear();
    ASSERT_TRUE(app->SaveChamberFigure());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("run_chamber_3.png")));
}

// What an export films, which steps and at what pace: the chamber figure of each step
// taken (as "Save figure" draws it), or the whole window; from, to and every as chosen,
// at the frame rate chosen whatever the animation's timestep.
TEST_F(ExportTest, ChosenStepsPaceAndPicture) {
    app->Settings().figure_width = 400;
    app->Settings().figure_height = 300;
    app->Settings().timestep = 0.05f;
    const struct {
        const char* name;
        ExportKind kind;
        int first, last, stride, fps;
        std::vector<int> steps;
    } cases[] = {
        {"all", ExportKind::Png, 1, 0, 1, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"strided", ExportKind::Png, 2, 11, 3, 10, {2, 5, 8, 11}},
        {"tail", ExportKind::Png, 10, 0, 5, 10, {10}},
        {"slow", ExportKind::Mp4, 3, 9, 2, 1, {3, 5, 7, 9}},
        {"fast", ExportKind::Mp4, 1, 0, 1, 60, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"gif", ExportKind::Gif, 1, 6, 1, 60, {1, 2, 3, 4, 5, 6}},  // a GIF plays at most 50 a second
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app->Settings().export_first = c.first;
        app->Settings().export_last = c.last;
        app->Settings().export_stride = c.stride;
        app->Settings().export_fps = c.fps;
        app->StartExport(c.name, c.kind);
        ASSERT_TRUE(app->ExportRunning());
        app->Frame();
        EXPECT_EQ(app->Status().total, static_cast<int>(c.steps.size()));
        while (app->ExportRunning()) app->Frame();
        if (c.kind == ExportKind::Png) {
            std::vector<int> written;
            for (int step = 1; step <= 12; ++step)
                if (std::filesystem::exists(Image(c.name, step))) written.push_back(step);
            EXPECT_EQ(written, c.steps);
            continue;
        }
        const std::string file = dir.File(std::string(c.name) + (c.kind == ExportKind::Gif ? ".gif" : ".mp4"));
        const std::string line = Probe(file);
        const int fps = c.kind == ExportKind::Gif ? 50 : c.fps;
        EXPECT_EQ(line, "400,300," + std::to_string(fps) + "/1," + std::to_string(c.steps.size()) + "\n");
    }
    // Each step's image is that step's chamber figure, drawn alone (the export's kept
    // pile was extended from step to step).
    for (int step : {2, 5, 8, 11}) {
        SCOPED_TRACE(step);
        app->ShownCursor().step = step;
        ASSERT_TRUE(app->SaveChamberFigure());
        const std::string figure = dir.File("run_chamber_" + std::to_string(step) + ".png");
        EXPECT_EQ(Differences(Decode(figure), Decode(Image("strided", step))), 0u);
    }
    // No step in the range: said, nothing started.
    app->Settings().export_first = 13;
    app->Settings().export_last = 0;
    app->StartExport("none");
    EXPECT_FALSE(app->ExportRunning());
    EXPECT_EQ(app->Status().note, "Not exported: no step from 13 to 12.");
}

namespace {
std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

// A save onto a file that is there asks first, and each answer does what it says: Cancel
// keeps the file, Keep both puts the new one beside it as " (2)", Replace writes over it.
TEST_F(ExportTest, NothingIsReplacedUnasked) {
    app->ShownCursor().step = 7;
    const std::string figure = dir.File("run_chamber_7.png");
    const std::string second = dir.File("run_chamber_7 (2).png");
    std::ofstream(figure) << "an earlier figure";
    struct Case {
        SaveAnswer answer;
        const char* in_figure;  // what the file holds after
        bool second_saved;
    } const cases[] = {
        {SaveAnswer::Cancel, "an earlier figure", false},
        {SaveAnswer::KeepBoth, "an earlier figure", true},
        {SaveAnswer::Replace, "\x89PNG", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        ASSERT_TRUE(app->SaveChamberFigure());
        EXPECT_EQ(Bytes(figure), "an earlier figure") << "written before the answer";
        EXPECT_EQ(app->Status().question.path, figure);
        // The first free name: " (3)" once " (2)" is taken.
        EXPECT_EQ(app->Status().question.kept_path,
                  std::filesystem::exists(second) ? dir.File("run_chamber_7 (3).png") : second);
        app->AnswerSaveQuestion(c.answer);
        EXPECT_TRUE(app->Status().question.what.empty());
        EXPECT_EQ(Bytes(figure).rfind(c.in_figure, 0), 0u);
        EXPECT_EQ(std::filesystem::exists(second), c.second_saved);
    }

    // An export onto an earlier movie: kept both, the new one as "film (2).gif".
    app->StartExport("film", ExportKind::Gif);
    while (app->ExportRunning()) app->Frame();
    const std::string first_movie = Bytes(dir.File("film.gif"));
    ASSERT_EQ(first_movie.rfind("GIF89a", 0), 0u);
    app->ShownCursor().step = 1;
    app->StartExport("film", ExportKind::Gif);
    EXPECT_FALSE(app->ExportRunning()) << "it asks first";
    EXPECT_EQ(app->Status().question.kept_path, dir.File("film (2).gif"));
    app->AnswerSaveQuestion(SaveAnswer::KeepBoth);
    while (app->ExportRunning()) app->Frame();
    EXPECT_EQ(Bytes(dir.File("film.gif")), first_movie);
    const std::string movie = Probe(dir.File("film (2).gif"));
    EXPECT_EQ(movie.substr(movie.rfind(',')), ",12\n") << movie;
}

// A figure too narrow for the chamber beside its key is not saved broken: the log says
// why and which width would do; without the key it is saved.
TEST_F(ExportTest, ChamberFigureTooNarrowForItsKey) {
    app->ShownCursor().step = 12;
    app->Settings().figure_width = 200;
    app->Settings().figure_height = 400;
    app->Settings().figure_key = true;
    const std::size_t mark = app->Log().GetLog().size();
    EXPECT_FALSE(app->SaveChamberFigure());
    const auto log = fixture::LogSince(app->Log(), mark);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("\nChamber figure of step 12 not saved: a picture of 200 x 400 pixels leaves the chamber ", 0), 0u)
        << log[0];
    EXPECT_NE(log[0].find("pixels wide or more, or leave out the key."), std::string::npos) << log[0];
    EXPECT_FALSE(std::filesystem::exists(dir.File("run_chamber_12.png")));
    app->Settings().figure_key = false;
    EXPECT_TRUE(app->SaveChamberFigure());
    EXPECT_TRUE(std::filesystem::exists(dir.File("run_chamber_12.png")));
}
