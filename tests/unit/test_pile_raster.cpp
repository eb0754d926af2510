// The pile composited at exact coverage: each pixel holds the share of each layer or cell
// that covers it, and a later layer covers what it overlaps of older ones.

#include <gtest/gtest.h>

#include "pile_raster.h"

namespace {
const glm::vec4 kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1);

// Model units are pixels here, y up from row 0.
PixelPlacement Identity() { return PixelPlacement{}; }

// Layers across the whole width, each one colour, laid down in order.
PileShapes Bands(const std::vector<std::pair<std::pair<float, float>, glm::vec4>>& layers, float width = 4) {
    PileShapes p;
    for (const auto& [ys, colour] : layers) {
        PileBand band;
        band.y0 = ys.first;
        band.y1 = ys.second;
        band.first = static_cast<std::uint32_t>(p.parts.size());
        band.count = 1;
        p.parts.push_back({0, ys.first, width, ys.second, colour});
        p.bands.push_back(band);
    }
    return p;
}

void ExpectNear(const glm::vec4& got, const glm::vec4& want) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], 1e-5f) << "component " << c;
}
}  // namespace

TEST(PileRaster, LayersShareThePixelsTheyMeetIn) {
    const struct {
        const char* name;
        std::vector<std::pair<std::pair<float, float>, glm::vec4>> layers;
        glm::vec4 row0, row1;  // premultiplied colour and coverage of rows 0 and 1
    } cases[] = {
        // Three layers in one row, then the row above half covered.
        {"thin", {{{0, 0.25f}, kRed}, {{0.25f, 0.75f}, kGreen}, {{0.75f, 1.5f}, kBlue}},
         {0.25f, 0.5f, 0.25f, 1}, {0, 0, 0.5f, 0.5f}},
        // A layer laid over the older one (the pile sank back): it covers what it overlaps.
        {"sank back", {{{0, 1}, kRed}, {{0.5f, 1.5f}, kGreen}}, {0.5f, 0.5f, 0, 1}, {0, 0.5f, 0, 0.5f}},
        // Wholly over an older one: the older one no longer shows.
        {"covered", {{{0.25f, 0.75f}, kRed}, {{0, 1}, kBlue}}, {0, 0, 1, 1}, {0, 0, 0, 0}},
        // Inverted heights (a layer given top first) are the same layer.
        {"inverted", {{{0.5f, 0}, kRed}}, {0.5f, 0, 0, 0.5f}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PileShapes pile = Bands(c.layers);
        PileRaster raster;
        raster.Reset(0, 0, 4, 2);
        for (std::size_t k = 0; k < pile.bands.size(); ++k) raster.AddBand(pile, k, Identity());
        for (int i = 0; i < 4; ++i) {
            ExpectNear(raster.At(i, 0), c.row0);
            ExpectNear(raster.At(i, 1), c.row1);
        }
    }
}

TEST(PileRaster, PartsAndCellsCoverTheirShareOfEachColumn) {
    // A layer of two phases meeting a quarter into column 1.
    PileShapes pile;
    pile.parts = {{0, 0, 1.25f, 1, kRed}, {1.25f, 0, 3, 1, kGreen}};
    pile.bands = {{0, 1, 0, 2}};
    PileRaster raster;
    raster.Reset(0, 0, 3, 1);
    raster.AddBand(pile, 0, Identity());
    ExpectNear(raster.At(0, 0), kRed);
    ExpectNear(raster.At(1, 0), {0.25f, 0.75f, 0, 1});
    ExpectNear(raster.At(2, 0), kGreen);
    // A cell over part of a window placed at (10, 20): its share of each pixel.
    const std::vector<CoverRect> cells = {{10.5f, 20, 12, 20.5f, kBlue}};
    raster.Reset(10, 20, 3, 2);
    raster.AddCells(cells.data(), cells.data() + cells.size(), Identity());
    ExpectNear(raster.At(0, 0), {0, 0, 0.25f, 0.25f});
    ExpectNear(raster.At(1, 0), {0, 0, 0.5f, 0.5f});
    ExpectNear(raster.At(2, 0), {0, 0, 0, 0});
    ExpectNear(raster.At(0, 1), {0, 0, 0, 0});
    // As bytes: premultiplied, rounded.
    std::vector<std::uint8_t> bytes;
    raster.Bytes(0, 1, bytes);
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(bytes[2], 64);
    EXPECT_EQ(bytes[3], 64);
    EXPECT_EQ(bytes[7], 128);
    EXPECT_EQ(raster.RowsUsed(), 1);
}
