#pragma once
// Draws the chamber's shapes, given in a viewport's pixels (GL's: y up), each pixel taking
// the share of each shape that covers it: rectangles, a disc, and a premultiplied image
// (the composited pile) laid over what is drawn. Plain mode draws the rectangles as
// quads, so that a multisampled or enlarged target samples them (the test reference).

#include <cstdint>
#include <vector>

#include "pile_raster.h"
#include "tile_cover.h"

class RectPainter {
public:
    RectPainter() = default;
    ~RectPainter();
    RectPainter(const RectPainter&) = delete;
    RectPainter& operator=(const RectPainter&) = delete;

    // Compiles the shader and makes the buffers; the context must be current.
    void Initialize();
    // Draws the rectangles in order over what is there (each over those before it).
    void Rects(const std::vector<CoverRect>& rects, const int viewport[4], bool exact = true);
    // Rectangles that overlap none of the others (they tile a part of the chamber) over
    // pixels that hold `background`: where several share a pixel, each takes its share of
    // it and the background the rest, with no seam where they meet.
    void Tiles(const std::vector<CoverRect>& rects, const float background[3], const int viewport[4]);
    // Adds each rectangle's colour by its share of each pixel (brightening what is there).
    void Adds(const std::vector<CoverRect>& rects, const int viewport[4]);
    // A disc of radius r (pixels) centred at (cx, cy).
    void Disc(float cx, float cy, float r, const glm::vec4& colour, const int viewport[4]);
    // A texture of width x height texels, its corner at pixel (x, y): its first `rows` rows
    // laid over the pixels as premultiplied colour and coverage, the first `opaque_rows`
    // of them covering all they lie over.
    void Image(unsigned int texture, int x, int y, int width, int height, int rows, int opaque_rows,
               const int viewport[4]);

    // A shape and the pixels drawn for it (none: all it touches).
    struct Instance {
        CoverRect shape;
        float area[4] = {0, 0, 0, 0};
    };

    // Draw calls issued by all painters, for measuring a frame's cost.
    static std::uint64_t draw_calls;

private:
    // The kinds of shape, each drawn by a program of its own.
    enum Kind { kFlatKind, kShareKind, kDiscKind, kImageKind, kBandKind };
    static constexpr int kKinds = 5;
    struct Program {
        unsigned int id = 0;
        int viewport = -1;  // its uniform's location
        int viewport_set[4] = {0, 0, 0, 0};  // and the value it holds
    };
    Program& Use(Kind kind, const int viewport[4]);
    void Draw(const std::vector<Instance>& instances);
    void Draw(const void* list, std::size_t count, std::size_t size);
    std::vector<Instance> instances_made;
    TileCover cover;
    std::vector<CoverBand> bands;  // Tiles' scratch
    Program programs[kKinds];
    unsigned int vao = 0, corners = 0, instance_buffer = 0, band_vao = 0, band_buffer = 0;
};
