#pragma once
// The parts of a frame that changed since the frame before: a few boxes of pixels. A
// frame that keeps what it showed draws, and shows, only these.

#include <vector>

// Pixels [x0, x1) x [y0, y1) of a GL framebuffer (rows from the bottom).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    PixelBox Joined(const PixelBox& o) const;     // the box holding both
    PixelBox Crossed(const PixelBox& o) const;    // what lies in both (maybe empty)
    bool operator==(const PixelBox& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

class Damage {
public:
    // At most this many boxes are kept: more are joined, those whose joining adds the
    // fewest pixels first (each box costs a pass of drawing).
    static constexpr int kMostBoxes = 8;

    // Damage within a frame of this size.
    void Reset(int width, int height);
    // The whole frame changed.
    void AddWhole();
    // A part changed (cut to the frame). The boxes never overlap: what others hold is cut
    // off a new box.
    void Add(PixelBox box);

    bool Empty() const { return boxes.empty(); }
    bool Whole() const;
    const std::vector<PixelBox>& Boxes() const { return boxes; }
    long long Area() const;
    int Width() const { return width; }
    int Height() const { return height; }

private:
    int width = 0, height = 0;
    std::vector<PixelBox> boxes;  // apart from each other
};
