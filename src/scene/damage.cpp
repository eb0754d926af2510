/*
 * Keeps the changed parts of a frame as at most kMostBoxes boxes that never share a pixel. Reset
 * comes first, since Add cuts a box to the frame size it sets, and a frame of size 0 keeps
 * nothing. Add then cuts away what is held already, stores the rest, and once the list is too long
 * joins the cheapest pair until it fits.
 */
#include "damage.h"

#include <algorithm>
#include <limits>

PixelBox PixelBox::Joined(const PixelBox& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelBox PixelBox::Crossed(const PixelBox& o) const {
    // Boxes that lie apart come out with x1 <= x0 or y1 <= y0, which Empty() catches.
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

void Damage::Reset(int w, int h) {
    width = std::max(0, w);
    height = std::max(0, h);
    boxes.clear();
}

void Damage::AddWhole() {
    boxes.clear();
    if (width > 0 && height > 0) boxes.push_back({0, 0, width, height});
}

bool Damage::Whole() const { return boxes.size() == 1 && boxes[0] == PixelBox{0, 0, width, height}; }

long long Damage::Area() const {
    long long area = 0;
    for (const PixelBox& b : boxes) area += b.Area();
    return area;
}

namespace {
bool Overlap(const PixelBox& a, const PixelBox& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
}  // namespace

void Damage::Add(PixelBox box) {
    box = box.Crossed({0, 0, width, height});
    if (box.Empty()) return;
    // The boxes kept never overlap, so that no pixel is drawn twice: what a kept box holds
    // already is cut off the new one (into up to four pieces).
    for (const PixelBox& b : boxes) {
        if (!Overlap(b, box)) continue;
        if (b.x0 <= box.x0 && b.y0 <= box.y0 && b.x1 >= box.x1 && b.y1 >= box.y1) return;  // held whole
        // The rows below b, the rows above it, then left and right within the shared rows. A box
        // 0,0-6,6 around b 2,2-4,4 leaves 12 + 12 + 4 + 4 = 32 pixels, which is 36 less the 4
        // held.
        const PixelBox pieces[4] = {{box.x0, box.y0, box.x1, b.y0},
                                    {box.x0, b.y1, box.x1, box.y1},
                                    {box.x0, std::max(box.y0, b.y0), b.x0, std::min(box.y1, b.y1)},
                                    {b.x1, std::max(box.y0, b.y0), box.x1, std::min(box.y1, b.y1)}};
        // Each piece is tested against all boxes again; empty ones drop out at once. The return
        // must follow, as these calls may grow the vector under b and the loop.
        for (const PixelBox& piece : pieces) Add(piece);
        return;
    }
    boxes.push_back(box);
    // Too many: the two whose box adds the fewest pixels become that box, which takes in
    // every box it overlaps (so the count goes down).
    while (static_cast<int>(boxes.size()) > kMostBoxes) {
        std::size_t best_i = 0, best_j = 1;
        long long best = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const long long added = boxes[i].Joined(boxes[j]).Area() - boxes[i].Area() - boxes[j].Area();
                if (added < best) {
                    best = added;
                    best_i = i;
                    best_j = j;
                }
            }
        PixelBox both = boxes[best_i].Joined(boxes[best_j]);
        // best_j is the larger index, so it goes first; erasing best_i would shift it.
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(best_j));
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(best_i));
        // Each join enlarges the box and may reach one passed over before, so the search starts
        // anew.
        for (bool joined = true; joined;) {
            joined = false;
            for (std::size_t i = 0; i < boxes.size(); ++i)
                if (Overlap(boxes[i], both)) {
                    both = both.Joined(boxes[i]);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
                    joined = true;
                    break;
                }
        }
        boxes.push_back(both);
    }
}
