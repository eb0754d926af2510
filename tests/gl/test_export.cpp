// The step-image export against a real context: files, sizes, and failures reported.

#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "e_utility.h"
#include "fixture.h"
#include "imgui_opengl.h"
#include "model_json.h"
#include "texture.h"

namespace {

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(glfwInit());
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        window = glfwCreateWindow(640, 360, "export test", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        glfwMakeContextCurrent(window);
        ASSERT_TRUE(gladLoadGL(glfwGetProcAddress));
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        gen_rows = {fixture::Header()};
        for (std::uint32_t r = 4; r < 16; ++r) gen_rows.push_back(fixture::Row(fixture::Plain(r, "FC")));
        fixture::Write(dir.File("run.xlsx"), gen_rows);
        app = std::make_unique<ImGuiOpenGL>(window, "run.xlsx");
        ASSERT_TRUE(app->reader.Initialized());
    }
    void TearDown() override {
        if (app) app->DestroyAssets();
        app.reset();
        std::filesystem::current_path(old_cwd);
        if (window) glfwDestroyWindow(window);
        glfwTerminate();
    }

    fixture::TempDir dir;
    std::filesystem::path old_cwd;
    GLFWwindow* window = nullptr;
    std::vector<xlsxw::RowSpec> gen_rows;
    std::unique_ptr<ImGuiOpenGL> app;
};

}  // namespace

TEST_F(ExportTest, WritesOnePngPerStep) {
    std::size_t mark = Elog::Log()->GetLog().size();
    app->SaveModelToImages("run1");
    EXPECT_EQ(Elog::Log()->GetLog().size(), mark);
    EXPECT_EQ(app->reader.current_step, 12);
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
    app->SaveModelToImages("blocked");
    auto log = fixture::LogSince(mark);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("blocked_images"), std::string::npos) << log[0];
    EXPECT_EQ(Elog::Log()->GetLog().back().second, CriticalError);

    // A folder stands where step 3's image should be written.
    std::filesystem::create_directories(dir.File("stuck_images/stuck_03.png"));
    mark = Elog::Log()->GetLog().size();
    app->SaveModelToImages("stuck");
    log = fixture::LogSince(mark);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("stuck_03.png"), std::string::npos) << log[0];
    EXPECT_FALSE(std::filesystem::exists(dir.File("stuck_images/stuck_12.png")));

    EXPECT_FALSE(TextureUtil::WritePng(dir.File("missing/folder/x.png"), TextureUtil::ReadBackBuffer(8, 8)));
    EXPECT_TRUE(app->texture_util.SaveImage(dir.File("x.png"), 8, 8));
}
