// libFuzzer target over the workbook layer and the whole load. The input is used twice:
// as worksheet XML parsed directly, and as the worksheet part of an otherwise valid
// workbook that the reader loads from disk. Neither may crash, hang or half-load, and a
// loaded run must give bounded chamber geometry and pile rectangles inside the picture,
// and the SVG figure of its last step, labels and all, must parse back as XML.

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "block_geometry.h"
#include "chamber_shapes.h"
#include "picture_text.h"
#include "vector_writer.h"
#include "pile_raster.h"
#include "pixel_geometry.h"
#include "workbook.h"
#include "phase_colors.h"
#include "run_loader.h"
#include "xlsx_writer.h"

namespace {

std::string TempPath() {
    static std::string path = "/tmp/fuzz-workbook-" + std::to_string(getpid()) + ".xlsx";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string xml(reinterpret_cast<const char*>(data), size);
    try {
        auto sheet = workbook::Sheet::Parse(xml, {"ID", "Melts Run Mode", "FC", "Temperature Step olivine {1}"});
        for (std::uint32_t r = 1; r <= std::min<std::uint32_t>(sheet->RowCount(), 8); ++r)
            for (std::uint32_t c = 1; c <= 8; ++c)
                if (const workbook::Cell* cell = sheet->Find(r, c)) (void)sheet->AsString(*cell);
    } catch (const workbook::SheetError&) {
    }

    static PhaseColors colors;
    Run run;
    auto parts = xlsxw::BuildParts({{1, {xlsxw::Str(1, "ID")}}});
    for (auto& part : parts)
        if (part.name == "xl/worksheets/sheet1.xml") part.data = xml;
    if (!xlsxw::WriteZip(TempPath(), parts)) return 0;
    std::vector<LogMessage> messages;
    bool loaded = LoadRun(TempPath(), run, colors, messages);
    if (loaded != run.Loaded()) __builtin_trap();
    if (!loaded && (!run.steps.empty() || run.initial_wallrock)) __builtin_trap();
    if (loaded) {
        std::int32_t expected = 1;
        for (const auto& [number, state] : run.steps)
            if (number != expected++ || state.step != number) __builtin_trap();
        // Whatever was loaded can be drawn, in bounded geometry.
        const PixelGeometry pixels = BuildPixelGeometry(run, colors);
        const BlockGeometry blocks = BuildBlockGeometry(run, colors);
        std::size_t quads = 0;
        for (const PixelBuffer& b : pixels.cumulate) quads += b.mesh.indices.size() / 6;
        if (quads > run.steps.size() * 64 * 200 + 10000) __builtin_trap();
        // The pile of the last step composited at the size a picture may have: under the
        // sanitizers every conversion to pixels is checked; no pixel is covered past whole.
        PixelGeometry pixel_copy = pixels;
        BlockGeometry block_copy = blocks;
        const PileShapes pile = TakePileShapes(block_copy, pixel_copy);
        const ChamberFrame frame(1366, 768);
        const int viewport[4] = {0, 0, 1366, 768};
        const PixelPlacement place = PixelPlacement::Of(frame, viewport);
        PileRaster raster;
        raster.Reset(0, 0, 1366, 768);
        for (std::size_t s = 0; s < pile.bands.size(); ++s) raster.AddBand(pile, s, place);
        for (int j = 0; j < 768; j += 7)
            for (int i = 0; i < 1366; i += 7)
                if (!(raster.At(i, j).a <= 1.001f)) __builtin_trap();
        raster.Reset(0, 0, 1366, 768);
        raster.AddCells(pile.cells.data(), pile.cells.data() + pile.cells.size(), place);
        // The figure of the last step with its labels (the workbook's own texts) as SVG.
        Figure figure;
        figure.width = 640;
        figure.height = 400;
        const ChamberFrame small(640, 400);
        ChamberShapes shapes(run, colors);
        shapes.Add(figure, run.StepCount(), small, {true, false, false});
        TextFonts fonts;
        fonts.measure = [](const std::string& text, LabelFont) { return std::make_pair(8.0f * text.size(), 20.0f); };
        AddChamberOverlay(figure, run, run.StepCount(), OverlayOptions(), small,
                          InkOn(std::array<float, 3>{0, 0, 0}.data()), fonts);
        const std::string svg = FigureSvg(figure);
        pugi::xml_document parsed;
        if (!parsed.load_buffer(svg.data(), svg.size())) __builtin_trap();
    }
    return 0;
}
