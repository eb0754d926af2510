#pragma once
// Tiles (rectangles that meet, never overlap) at exact coverage, worked out on the CPU as
// bands of whole pixels: a GL then draws them in one unblended draw. On a
// software GL, the blended passes that summed the tiles' edges in each pixel cost more
// than the few pixels they drew.

#include <vector>

#include <glm/vec3.hpp>

#include "pile_raster.h"

// Whole pixels x0..x1, y0..y1 (y up, pixel (i, j) the square i..i+1, j..j+1) in up to six
// colours: its bottom row `low`, its top row `high`, the rows between `mid`, and the same
// three of its last column where it has one of its own (from right_x; none: right_x at x1).
// A tile's edges often differ from it by a row or a column only, shared with the next
// tile: one band draws what would take up to six rectangles.
struct CoverBand {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    glm::vec4 low{1}, mid{1}, high{1};
    float right_x = 0;
    glm::vec4 right_low{1}, right_mid{1}, right_high{1};
};

class TileCover {
public:
    // Fills `out` with bands, none overlapping, together covering every pixel a tile
    // touches. Each pixel takes the background plus each tile's share of it times (the
    // tile's colour - the background): a pixel a tile covers whole takes its colour as it is.
    void Compose(const std::vector<CoverRect>& tiles, const glm::vec3& background, std::vector<CoverBand>& out);

private:
    // Part of a tile's edge: pixels on which its share is the same, adding `add` to the
    // background. It is one pixel wide (a column) or one pixel high (a row).
    struct Piece {
        float x0, y0, x1, y1;
        glm::vec3 add;
    };
    void Pieces(const std::vector<CoverRect>& tiles, const glm::vec3& background);
    void Bands(std::vector<CoverBand>& out);
    void Sum(const std::vector<Piece>& line, std::size_t first, std::size_t last, bool across,
             const glm::vec3& background, std::vector<CoverRect>& out);
    std::vector<Piece> columns, rows, cut;  // scratch, kept between calls
    std::vector<CoverRect> flat;            // the pixels' colours, as rectangles
    std::vector<std::size_t> single_rows;
    std::vector<bool> joined;
    std::vector<std::pair<std::size_t, float>> splits;
    std::vector<float> ends;
};
