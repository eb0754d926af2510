#pragma once
// The chamber at exact coverage: every shape in it is an axis-aligned rectangle (but the
// fluid's disc), so each pixel can show the share of each shape that covers it instead of
// a few samples. The cumulate pile, thousands of layers in a few hundred rows, is
// composited here on the CPU into an image that the kept chamber extends step by step.

#include <cstdint>
#include <map>
#include <vector>

#include <glm/vec4.hpp>

#include "chamber_frame.h"

struct Mesh;
struct BlockGeometry;
struct PixelGeometry;

// How far (pixels) the magma reaches down under the pile's top: the pile covers it whole
// there, and it shows in what the top's partial pixels leave.
constexpr float kUnderPile = 2;

// A rectangle of the chamber (model space, or pixels once placed) in one colour.
struct CoverRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    glm::vec4 colour{1, 1, 1, 1};
};

// The quads of a mesh made by Mesh::AddQuad as rectangles (x0 < x1, y0 < y1), in the
// mesh's colours (else `colour`).
std::vector<CoverRect> RectsOfQuads(const Mesh& mesh, const glm::vec4& colour = glm::vec4(1));

// A layer of block mode: a band of the pile's height split into phases side by side.
struct PileBand {
    float y0 = 0, y1 = 0;  // model y, either order
    std::uint32_t first = 0, count = 0;  // its parts in PileShapes::parts
};

// The pile of every step in both modes, in the order it was laid down.
struct PileShapes {
    std::vector<PileBand> bands;    // block mode: bands[s - 1] is step s's layer
    std::vector<CoverRect> parts;   // the bands' phases
    std::vector<CoverRect> cells;   // pixel mode: the cells of steps 1..s are [0, cells_end[s - 1])
    std::vector<std::uint32_t> cells_end;
    std::size_t Bytes() const;
};
// Takes the pile out of both modes' geometry (which keeps the rest).
PileShapes TakePileShapes(BlockGeometry& blocks, PixelGeometry& pixels);

// Model space to the pixels of a GL viewport (x right, y up, pixel (i, j) the square
// i..i+1, j..j+1): x' = ax * x + bx, y' = ay * y + by.
struct PixelPlacement {
    double ax = 1, bx = 0, ay = 1, by = 0;
    // The frame's placement in a viewport (x, y, width, height) showing its shown part.
    static PixelPlacement Of(const ChamberFrame& frame, const int viewport[4]);
    CoverRect Place(const CoverRect& r) const;  // ordered: x0 < x1, y0 < y1
};

// The pile composited at exact coverage over a window of pixels (its lower left corner at
// pixel (x, y)): premultiplied colour and coverage per pixel. Where layers overlap (a pile
// that sank back over older layers), the later one covers the older as painting it would.
class PileRaster {
public:
    void Reset(int x, int y, int width, int height);
    int X() const { return x; }
    int Y() const { return y; }
    int Width() const { return width; }
    int Height() const { return height; }
    // Adds step `index + 1`'s layer (bands in order, each once).
    void AddBand(const PileShapes& shapes, std::size_t index, const PixelPlacement& place);
    // Adds cells that overlap none drawn before.
    void AddCells(const CoverRect* first, const CoverRect* last, const PixelPlacement& place);
    // Rows changed since the last TakeChanged, as [row0, row1) (empty: row0 == row1).
    void TakeChanged(int& row0, int& row1);
    // Rows [row0, row1) as premultiplied RGBA bytes, rows bottom first.
    void Bytes(int row0, int row1, std::vector<std::uint8_t>& out) const;
    // Pixel (i, j)'s premultiplied colour and coverage.
    glm::vec4 At(int i, int j) const;
    std::size_t MemoryBytes() const { return sum.capacity() * sizeof(float); }
    // Rows from the bottom up to the highest any layer reached (what there is to lay over).
    int RowsUsed() const { return rows_used; }

private:
    // Adds `sign` times a band's parts over pixel rows y0..y1 (pixels).
    void AddBandRows(const PileShapes& shapes, std::size_t index, const PixelPlacement& place, double y0, double y1,
                     float sign);
    void Changed(int row0, int row1);
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<float> sum;   // RGBA per pixel
    int changed0 = 0, changed1 = 0;
    int rows_used = 0;
    // What of each band shows: disjoint pixel intervals of y, by their lower end.
    struct Shown {
        double y1;
        std::size_t band;
    };
    std::map<double, Shown> shown;
};
