#pragma once
// Pixel-mode geometry of every step of a run: unit-mass cells settling column by
// column into 50 columns. Built once per load, like the block geometry.

#include <cstdint>
#include <string>
#include <vector>

#include "mesh.h"

struct Run;
class PhaseColors;

constexpr int kPixelColumns = 50;
constexpr float kColumnWidth = 20;
constexpr float kCellHeight = 25;

struct Column {
    float pixel_free = 25;
    float cumulate_height = 0;
    float magma_height = 0;
};

// A column's pile height and melt height after a step.
struct MeltColumn {
    float cumulate_height = 0, magma_height = 0;
};

// The pixels of one cumulate phase (or the melt) over all steps.
struct PixelBuffer {
    std::string name;
    glm::vec4 color{1, 1, 1, 1};
    Mesh mesh;  // no per-vertex colours: every pixel of a buffer has its colour
    // Per step s at [s - 1]: indices of all pixels placed up to and including s, and
    // the index where the pixels of step s + 1 begin (for the melt: 300 per step and
    // the first index of step s).
    std::vector<std::uint32_t> index_count_by_step, index_start_by_step;
};

struct PixelGeometry {
    float unit_mass = 0;
    std::vector<Column> columns;        // as they stand after the last step
    std::vector<PixelBuffer> cumulate;  // in the iteration order of step 1's cumulate phases
    // The melt of every step, compactly: [(s - 1) * 50 + c] holds column c after step s.
    // Its quads are made for the step drawn (MeltColumns): every step's would take some
    // 5 KB a step.
    std::vector<MeltColumn> melt;
    glm::vec4 melt_color{1, 1, 1, 1};   // "generic melt"
    Mesh grid;                          // lines, half-transparent grey

    std::size_t StepCount() const { return melt.size() / kPixelColumns; }
};

PixelGeometry BuildPixelGeometry(const Run& run, const PhaseColors& colors);
// The cell borders, drawn over either mode: lines, half-transparent grey.
Mesh PixelGrid();

// The 50 melt quads of step `step` (1-based) of `melt` (PixelGeometry::melt), column 0
// first; none for a step it does not hold.
Mesh MeltColumns(const std::vector<MeltColumn>& melt, int step);

// Grams per cell: the drawing total over 2000.
float PixelUnitMass(const Run& run);
