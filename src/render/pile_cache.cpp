// The chamber renderer's cumulate pile: composited at exact coverage on the CPU for the
// target it is drawn into, kept as a texture that each frame extends by the steps added
// and lays over the shapes under it.

#include <glad/gl.h>

#include <algorithm>

#include "chamber_renderer.h"

void PileCache::Release() {
    if (texture) glDeleteTextures(1, &texture);
    texture = 0;
    texture_width = texture_height = 0;
    step = 0;
    used = 0;
    raster = PileRaster();
}

// Finds the cached pile made for this same viewport size, placing and area, so that drawings into
// different targets do not keep undoing each other's work. Without a match the least recently used
// slot is taken: with `used` at 5, 0 and 3 it is the second, as free slots hold 0.
PileCache& ChamberRenderer::PileFor(const RunDrawing& d, const Placing& at) {
    PileCache* found = nullptr;
    for (PileCache& p : d.piles)
        if (p.used > 0 && p.viewport_width == at.viewport[2] && p.viewport_height == at.viewport[3] &&
            p.placed == at.placed && std::equal(at.area, at.area + 4, p.area))
            found = &p;
    if (!found) {
        found = &d.piles[0];
        for (PileCache& p : d.piles)
            if (p.used < found->used) found = &p;
        // The old picture does not fit this target, so it is composited again from the first step.
        // The slot's texture stays and is reused if its size fits.
        found->step = 0;
    }
    // A rising stamp, so the slot used last has the highest value.
    found->used = ++piles_used;
    return *found;
}

// Brings the pile from the steps it already holds up to `s`, then uploads just the rows that
// changed. A pile at step 10 asked for 12 adds steps 10 and 11; asked for 8, it is cleared and
// adds 0 to 7.
void ChamberRenderer::ExtendPile(const RunDrawing& d, PileCache& pile, bool block, int s, const Placing& at) {
    // Another target, mode or a step back: composited anew.
    if (pile.step > 0 && (pile.block != block || s < pile.step || pile.viewport_width != at.viewport[2] ||
                          pile.viewport_height != at.viewport[3] || pile.placed != at.placed ||
                          !std::equal(at.area, at.area + 4, pile.area)))
        pile.step = 0;
    if (pile.step == 0) {
        pile.raster.Reset(at.area[0], at.area[1], at.area[2], at.area[3]);
        pile.viewport_width = at.viewport[2];
        pile.viewport_height = at.viewport[3];
        pile.placed = at.placed;
        std::copy(at.area, at.area + 4, pile.area);
        pile.block = block;
        // Emptied so that the resize below fills every row's flag with 0 again.
        pile.opaque.clear();
        pile.opaque_rows = 0;
    }
    const PileShapes& shapes = d.pile_shapes;
    if (block) {
        for (int k = pile.step; k < s; ++k) pile.raster.AddBand(shapes, static_cast<std::size_t>(k), at.place);
    } else if (s > pile.step) {
        // cells_end[k] is the end of step k's cells in the shared array. With ends 3, 7 and 12,
        // going from step 1 to 3 adds cells 3 to 11.
        const std::size_t from = pile.step > 0 ? shapes.cells_end[static_cast<std::size_t>(pile.step - 1)] : 0;
        const std::size_t to = shapes.cells_end[static_cast<std::size_t>(s - 1)];
        if (to > from) pile.raster.AddCells(shapes.cells.data() + from, shapes.cells.data() + to, at.place);
    }
    pile.step = s;
    // The rows changed go to the texture.
    const int w = pile.raster.Width(), h = pile.raster.Height();
    int row0 = 0, row1 = 0;
    pile.raster.TakeChanged(row0, row1);
    // A new or resized texture has no contents yet, so all its rows are sent, not only the changed
    // ones.
    if (!pile.texture || pile.texture_width != w || pile.texture_height != h) {
        if (!pile.texture) glGenTextures(1, &pile.texture);
        glBindTexture(GL_TEXTURE_2D, pile.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        pile.texture_width = w;
        pile.texture_height = h;
        row0 = 0;
        row1 = h;
    }
    if (row1 > row0) {
        pile.raster.Bytes(row0, row1, upload);
        // Rows it covers whole are laid over without blending.
        pile.opaque.resize(static_cast<std::size_t>(h), 0);
        for (int j = row0; j < row1; ++j) {
            // `upload` begins at row0 and has four bytes a pixel; the 3 moves to the alpha. With
            // row0 10 and a width of 100, row 12 starts at byte 803.
            const std::uint8_t* a = upload.data() + static_cast<std::size_t>(j - row0) * w * 4 + 3;
            bool whole = w > 0;
            for (int i = 0; i < w && whole; ++i) whole = a[static_cast<std::size_t>(i) * 4] == 255;
            pile.opaque[static_cast<std::size_t>(j)] = whole;
        }
        // Counts only the unbroken run from row 0: if rows 0, 1 and 3 are whole, this is 2. It is
        // counted afresh because a changed row can lengthen the run.
        pile.opaque_rows = 0;
        while (pile.opaque_rows < h && pile.opaque[static_cast<std::size_t>(pile.opaque_rows)]) ++pile.opaque_rows;
        glBindTexture(GL_TEXTURE_2D, pile.texture);
        // The rows in `upload` are packed without gaps, so unpack settings left by other drawing
        // must not apply.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row0, w, row1 - row0, GL_RGBA, GL_UNSIGNED_BYTE, upload.data());
    }
}

void ChamberRenderer::DrawPile(const RunDrawing& d, bool block, int s, const ChamberFrame&, const Placing& at) {
    const PileShapes& shapes = d.pile_shapes;
    if (!exact_coverage) {
        // Sampled: every part as a quad, in the order laid down.
        placed_rects.clear();
        if (block) {
            for (std::size_t k = 0; k < static_cast<std::size_t>(s) && k < shapes.bands.size(); ++k) {
                const PileBand& band = shapes.bands[k];
                for (std::uint32_t q = 0; q < band.count; ++q) placed_rects.push_back(at.place.Place(shapes.parts[band.first + q]));
            }
        } else if (static_cast<std::size_t>(s) <= shapes.cells_end.size()) {
            for (std::size_t k = 0; k < shapes.cells_end[static_cast<std::size_t>(s - 1)]; ++k)
                placed_rects.push_back(at.place.Place(shapes.cells[k]));
        }
        painter.Rects(placed_rects, at.viewport, false);
        return;
    }
    if (at.area[2] <= 0 || at.area[3] <= 0) return;
    PileCache& pile = use_pile_cache ? PileFor(d, at) : scratch;
    if (!use_pile_cache) pile.step = 0;
    ExtendPile(d, pile, block, s, at);
    const int rows = std::min(at.area[3], pile.raster.RowsUsed());
    // Nothing of it where this drawing goes: kept up to date, not laid over.
    if (at.drawn.y0 >= at.area[1] + rows || at.drawn.y1 <= at.area[1]) {
        if (!use_pile_cache) scratch.Release();
        return;
    }
    // The rows it covers whole go down without blending. (Copied as they are instead, by
    // a blit, they would cost a software GL a flush of the frame drawn so far.)
    painter.Image(pile.texture, at.area[0], at.area[1], pile.texture_width, pile.texture_height, rows,
                  std::min(rows, pile.opaque_rows), at.viewport);
    // Composited whole for this frame only: its memory is not kept.
    if (!use_pile_cache) scratch.Release();
}
