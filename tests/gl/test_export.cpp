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

#include <imgui.h>

namespace {

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = CreateHiddenWindow(640, 360, "export test");
        ASSERT_NE(window, nullptr) << "no OpenGL 3.3 context";
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        gen_rows = {fixture::Header()};
        for (std::uint32_t r = 4; r < 16; ++r) gen_rows.push_back(fixture::Row(fixture::Plain(r, "FC")));
        fixture::Write(dir.File("run.xlsx"), gen_rows);
        app = std::make_unique<Application>(window, "run.xlsx");
        ASSERT_TRUE(app->run.Loaded());
    }
    void TearDown() override {
        app.reset();
        std::filesystem::current_path(old_cwd);
        if (window) glfwDestroyWindow(window);
        glfwTerminate();
    }

    fixture::TempDir dir;
    std::filesystem::path old_cwd;
    GLFWwindow* window = nullptr;
    std::vector<xlsxw::RowSpec> gen_rows;
    std::unique_ptr<Application> app;

    // Runs an export to its end as the main loop would.
    void Export(const std::string& name) {
        app->StartExport(name);
        while (app->ExportRunning()) {
            app->Frame();
            glfwSwapBuffers(window);
        }
    }
};

}  // namespace

TEST_F(ExportTest, WritesOnePngPerStep) {
    std::size_t mark = Elog::Log()->GetLog().size();
    Export("run1");
    EXPECT_EQ(Elog::Log()->GetLog().size(), mark);
    EXPECT_EQ(app->cursor.step, 12);
    for (int i = 1; i <= 12; ++i) {
        const std::string file = dir.File("run1_images/run1_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".png");
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        char signature[8] = {};
        in.read(signature, 8);
        EXPECT_EQ(std::string(signature + 1, 3), "PNG") << file;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("run1_images/run1_13.png")));
}

TEST_F(ExportTest, FailuresStopTheExportAndSaySo) {
    // A file stands where the folder should be.
    std::ofstream(dir.File("blocked_images")) << "x";
    std::size_t mark = Elog::Log()->GetLog().size();
    Export("blocked");
    auto log = fixture::LogSince(mark);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("blocked_images"), std::string::npos) << log[0];
    EXPECT_EQ(Elog::Log()->GetLog().back().second, CriticalError);

    // A folder stands where step 3's image should be written.
    std::filesystem::create_directories(dir.File("stuck_images/stuck_03.png"));
    mark = Elog::Log()->GetLog().size();
    Export("stuck");
    log = fixture::LogSince(mark);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("stuck_03.png"), std::string::npos) << log[0];
    EXPECT_FALSE(std::filesystem::exists(dir.File("stuck_images/stuck_12.png")));

    EXPECT_FALSE(WritePng(dir.File("missing/folder/x.png"), ReadBackFramebuffer(8, 8)));
    EXPECT_TRUE(WritePng(dir.File("x.png"), ReadBackFramebuffer(8, 8)));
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
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    app->gui.RenderDrawData(ImGui::GetDrawData());
    glFinish();
    unsigned char p[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(420, 360 - 1 - 220, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
}
