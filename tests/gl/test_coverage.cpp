// The chamber at exact coverage against a reference drawn at 16 x 16 samples a pixel: a
// long run's pile puts several layers into each pixel row, and the picture must show
// their shares at least as truly as four samples a pixel did.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chamber_renderer.h"
#include "fixture.h"
#include "frame_target.h"
#include "gl_context.h"
#include "gl_window.h"
#include "read_back.h"
#include "run_generator.h"

namespace {
constexpr int kWidth = 320, kHeight = 200, kReference = 16;

// The chamber filling the picture's height (a small picture's own frame keeps most of it
// for the labels above).
ChamberFrame Frame() {
    ChamberFrame frame(kWidth, kHeight);
    frame.top = 10;
    return frame;
}

// The chamber of `step` in a target of `samples` samples, `scale` times the picture's size
// in each direction (the same frame, drawn into a larger viewport), averaged back down to
// the picture's pixels: RGB per pixel, rows top first.
std::vector<double> Picture(ChamberRenderer& renderer, const RunDrawing& drawing, const Run& run, int step, bool block,
                            int samples, int scale) {
    FrameTarget target(samples);
    const float background[3] = {32.0f / 255.0f, 85.0f / 255.0f, 125.0f / 255.0f};
    const int w = kWidth * scale, h = kHeight * scale;
    EXPECT_TRUE(target.Begin(w, h, background));
    SetViewerDrawState(w, h);
    ChamberDrawOptions options;
    options.block = block;
    renderer.Draw(drawing, run, step, Frame(), options);
    target.Resolve();
    const Screenshot shot = ReadBackFramebuffer(target.ResolvedFramebuffer(), w, h);
    std::vector<double> out(static_cast<std::size_t>(kWidth) * kHeight * 3, 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                out[(static_cast<std::size_t>(y / scale) * kWidth + x / scale) * 3 + c] +=
                    shot.rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c] / 255.0 / (scale * scale);
    return out;
}

// The root mean square difference over the chamber's area (rows as read back: top first).
double ChamberRmse(const std::vector<double>& a, const std::vector<double>& b) {
    const ChamberFrame::Rect area = Frame().Area();
    double sum = 0;
    std::size_t n = 0;
    for (int y = static_cast<int>(area.top); y < static_cast<int>(area.bottom); ++y)
        for (int x = static_cast<int>(area.left); x < static_cast<int>(area.right); ++x)
            for (int c = 0; c < 3; ++c, ++n) {
                const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 3 + c;
                sum += (a[i] - b[i]) * (a[i] - b[i]);
            }
    return std::sqrt(sum / static_cast<double>(n));
}
}  // namespace

TEST(CoverageTest, ExactCoverageIsTruerThanFourSamples) {
    GLContext gl(kWidth, kHeight);
    ASSERT_TRUE(gl.ok());
    fixture::TempDir dir;
    ASSERT_TRUE(gen::WriteRun(dir.File("long.xlsx"), 2000));
    fixture::Model model;
    ASSERT_TRUE(model.Load(dir.File("long.xlsx")));
    ChamberRenderer renderer;
    renderer.Initialize();
    const std::shared_ptr<RunDrawing> drawing = ChamberRenderer::Build(model.run, model.colors);
    for (bool block : {true, false}) {
        for (int step : {500, 1000, 2000}) {
            SCOPED_TRACE(std::string(block ? "block" : "pixel") + " step " + std::to_string(step));
            renderer.exact_coverage = false;
            const std::vector<double> reference = Picture(renderer, *drawing, model.run, step, block, 0, kReference);
            const std::vector<double> four = Picture(renderer, *drawing, model.run, step, block, 4, 1);
            renderer.exact_coverage = true;
            const std::vector<double> exact = Picture(renderer, *drawing, model.run, step, block, kViewerSamples, 1);
            const double exact_error = ChamberRmse(exact, reference), four_error = ChamberRmse(four, reference);
            RecordProperty((std::string(block ? "block_" : "pixel_") + std::to_string(step)).c_str(),
                           std::to_string(exact_error) + " vs " + std::to_string(four_error));
            EXPECT_LE(exact_error, four_error) << "exact " << exact_error << ", four samples " << four_error;
        }
    }
}
