#pragma once
// The chamber of a step as figure shapes, where the renderer draws it: the same geometry
// (block or pixel mode), the same order, in the picture's pixels, clipped to the chamber.

#include <memory>

#include "block_geometry.h"
#include "chamber_frame.h"
#include "figure.h"
#include "pixel_geometry.h"

struct Run;
class PhaseColors;

struct ChamberLook {
    bool block = true, grid = false, wallrock_outline = false;
};

class ChamberShapes {
public:
    // The run's geometry is built here (pixel mode's when first asked for); the run and
    // colours must outlive this.
    ChamberShapes(const Run& run, const PhaseColors& colors);
    ~ChamberShapes();
    // Appends step `step`'s chamber (nothing for a step the run lacks).
    void Add(Figure& figure, int step, const ChamberFrame& frame, const ChamberLook& look);

private:
    const PixelGeometry& Pixels();
    const Run& run;
    const PhaseColors& colors;
    BlockGeometry block;
    std::unique_ptr<PixelGeometry> pixel;
};
