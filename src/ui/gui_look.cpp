#include "gui_look.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "damage.h"

namespace {
template <typename T>
void Put(std::vector<unsigned char>& out, const T& value) {
    const std::size_t at = out.size();
    out.resize(at + sizeof value);
    std::memcpy(out.data() + at, &value, sizeof value);
}
void PutBytes(std::vector<unsigned char>& out, const void* data, std::size_t bytes) {
    if (bytes == 0) return;  // an empty buffer may have no storage at all
    const auto* p = static_cast<const unsigned char*>(data);
    out.insert(out.end(), p, p + bytes);
}
}  // namespace

bool DescribeGui(const ImDrawData& data, std::vector<unsigned char>& out) {
    out.clear();
    // Field by field: a struct's padding holds no defined bytes.
    for (const ImVec2& v : {data.DisplayPos, data.DisplaySize, data.FramebufferScale}) {
        Put(out, v.x);
        Put(out, v.y);
    }
    Put(out, data.CmdListsCount);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        // A vertex is five 4-byte fields: no padding, so its bytes are copied whole.
        static_assert(sizeof(ImDrawVert) == 4 * sizeof(float) + sizeof(ImU32), "a padded vertex");
        Put(out, list.VtxBuffer.Size);
        PutBytes(out, list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        Put(out, list.IdxBuffer.Size);
        PutBytes(out, list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
        Put(out, list.CmdBuffer.Size);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) return false;
            for (float f : {cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w}) Put(out, f);
            Put(out, reinterpret_cast<std::uintptr_t>(cmd.TextureId));
            Put(out, cmd.VtxOffset);
            Put(out, cmd.IdxOffset);
            Put(out, cmd.ElemCount);
        }
    }
    return true;
}

bool GuiSnapshot::Command::operator==(const Command& o) const {
    return std::equal(clip, clip + 4, o.clip) && texture == o.texture && vtx_offset == o.vtx_offset &&
           idx_offset == o.idx_offset && elem_count == o.elem_count;
}

namespace {
void DisplayOf(const ImDrawData& data, float out[6]) {
    const float d[6] = {data.DisplayPos.x, data.DisplayPos.y, data.DisplaySize.x, data.DisplaySize.y,
                        data.FramebufferScale.x, data.FramebufferScale.y};
    std::copy(d, d + 6, out);
}

GuiSnapshot::Command CommandOf(const ImDrawCmd& cmd) {
    GuiSnapshot::Command c;
    c.clip[0] = cmd.ClipRect.x;
    c.clip[1] = cmd.ClipRect.y;
    c.clip[2] = cmd.ClipRect.z;
    c.clip[3] = cmd.ClipRect.w;
    c.texture = cmd.TextureId;
    c.vtx_offset = cmd.VtxOffset;
    c.idx_offset = cmd.IdxOffset;
    c.elem_count = cmd.ElemCount;
    return c;
}

// GUI coordinates (y down) to framebuffer pixels (rows from the bottom).
struct ToPixels {
    float px, py, sx, sy;
    int fb_height;
    PixelBox Box(float x0, float y0, float x1, float y1) const {
        // A pixel to spare each way: the GUI's smoothed edges, and rounding.
        return {static_cast<int>(std::floor((x0 - px) * sx)) - 1, fb_height - static_cast<int>(std::ceil((y1 - py) * sy)) - 1,
                static_cast<int>(std::ceil((x1 - px) * sx)) + 1, fb_height - static_cast<int>(std::floor((y0 - py) * sy)) + 1};
    }
};

// A running box of triangles, cut to a command's clip rectangle.
struct Extent {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    void Take(const ImDrawVert& v) {
        if (!any) {
            x0 = x1 = v.pos.x;
            y0 = y1 = v.pos.y;
            any = true;
            return;
        }
        x0 = std::min(x0, v.pos.x);
        x1 = std::max(x1, v.pos.x);
        y0 = std::min(y0, v.pos.y);
        y1 = std::max(y1, v.pos.y);
    }
    void Join(const Extent& o) {
        if (!o.any) return;
        if (!any) {
            *this = o;
            return;
        }
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
    bool Near(const Extent& o, float gap) const {
        return o.x0 <= x1 + gap && x0 <= o.x1 + gap && o.y0 <= y1 + gap && y0 <= o.y1 + gap;
    }
    void AddTo(Damage& damage, const float clip[4], const ToPixels& to) {
        if (!any) return;
        const float a = std::max(x0, clip[0]), b = std::max(y0, clip[1]), c = std::min(x1, clip[2]), d = std::min(y1, clip[3]);
        if (c > a && d > b) damage.Add(to.Box(a, b, c, d));
        any = false;
    }
};

const ImDrawVert& VertexAt(const std::vector<unsigned char>& bytes, std::size_t i) {
    return *reinterpret_cast<const ImDrawVert*>(bytes.data() + i * sizeof(ImDrawVert));
}

// A command's triangles, by their vertices (not their indices, which shift when text
// before them grows).
struct Triangles {
    const GuiSnapshot::List& list;
    const GuiSnapshot::Command& cmd;
    std::size_t Count() const {
        const std::size_t end = std::min<std::size_t>(cmd.idx_offset + std::size_t{cmd.elem_count}, list.indices.size());
        return end > cmd.idx_offset ? (end - cmd.idx_offset) / 3 : 0;
    }
    // Vertex i (0..2) of triangle t; false when an index points past the vertices.
    const ImDrawVert* Vertex(std::size_t t, int i) const {
        const std::size_t v = list.indices[cmd.idx_offset + 3 * t + static_cast<std::size_t>(i)] + std::size_t{cmd.vtx_offset};
        return v < list.vertices.size() / sizeof(ImDrawVert) ? &VertexAt(list.vertices, v) : nullptr;
    }
};

// Whether triangle s of one command and t of another draw the same; `bad` is set when
// either points past its vertices.
bool SameTriangle(const Triangles& a, std::size_t s, const Triangles& b, std::size_t t, bool& bad) {
    bool same = true;
    for (int i = 0; i < 3; ++i) {
        const ImDrawVert* va = a.Vertex(s, i);
        const ImDrawVert* vb = b.Vertex(t, i);
        if (!va || !vb) {
            bad = true;
            return false;
        }
        same = same && std::memcmp(va, vb, sizeof(ImDrawVert)) == 0;
    }
    return same;
}

// Everything a list draws: each command's triangles, in its clip rectangle.
void AddList(Damage& damage, const GuiSnapshot::List& list, const ToPixels& to) {
    const std::size_t vertices = list.vertices.size() / sizeof(ImDrawVert);
    for (const GuiSnapshot::Command& cmd : list.commands) {
        Extent e;
        for (std::size_t k = cmd.idx_offset; k < cmd.idx_offset + cmd.elem_count && k < list.indices.size(); ++k)
            if (const std::size_t v = list.indices[k] + cmd.vtx_offset; v < vertices) e.Take(VertexAt(list.vertices, v));
        e.AddTo(damage, cmd.clip, to);
    }
}

// What differs between two commands of one clip rectangle and texture: the triangles of
// each not matched, in order, with one of the other. Walking both, a triangle that differs
// starts a search for where they agree again (text grown or shrunk shifts the rest): the
// nearest place where a few triangles match, within a window. False for a bad index.
bool AddCommandChanges(Damage& damage, const GuiSnapshot::List& la, const GuiSnapshot::Command& ca,
                       const GuiSnapshot::List& lb, const GuiSnapshot::Command& cb, const ToPixels& to) {
    constexpr std::size_t kLook = 96;   // triangles searched ahead for agreement
    constexpr std::size_t kShift = 24;  // the most triangles grown or shrunk at one place
    constexpr std::size_t kAgree = 4;   // triangles alike that make agreement
    constexpr float kNear = 8;          // GUI units between changes kept in one box
    const Triangles a{la, ca}, b{lb, cb};
    const std::size_t na = a.Count(), nb = b.Count();
    bool bad = false;
    Extent run;
    // Changed triangles join the run while they lie near it; one far off (another label
    // drawn next) starts a box of its own.
    auto take = [&](const Triangles& tri, std::size_t from, std::size_t to_end) {
        for (std::size_t t = from; t < to_end; ++t) {
            Extent one;
            for (int i = 0; i < 3; ++i) one.Take(*tri.Vertex(t, i));
            if (run.any && !run.Near(one, kNear)) run.AddTo(damage, cb.clip, to);
            run.Join(one);
        }
    };
    auto agree = [&](std::size_t i, std::size_t j) {
        for (std::size_t k = 0; k < kAgree; ++k) {
            if (i + k >= na || j + k >= nb) return i + k >= na && j + k >= nb;
            if (!SameTriangle(a, i + k, b, j + k, bad)) return false;
        }
        return true;
    };
    std::size_t i = 0, j = 0;
    while (i < na && j < nb) {
        if (SameTriangle(a, i, b, j, bad)) {
            run.AddTo(damage, cb.clip, to);
            ++i;
            ++j;
            continue;
        }
        if (bad) return false;
        bool found = false;
        for (std::size_t s = 1; s <= kLook && !found && !bad; ++s)
            for (std::size_t d = 0; d <= kShift && !found && !bad; ++d)
                for (int side = 0; side < (d == 0 ? 1 : 2) && !found; ++side) {
                    // Agreement again at (i + s, j + s + d) or (i + s + d, j + s).
                    const std::size_t ni = i + s + (side == 1 ? d : 0), nj = j + s + (side == 0 ? d : 0);
                    if (ni > na || nj > nb || !agree(ni, nj)) continue;
                    take(a, i, ni);
                    take(b, j, nj);
                    i = ni;
                    j = nj;
                    found = true;
                }
        if (bad) return false;
        if (!found) break;
    }
    take(a, i, na);
    take(b, j, nb);
    run.AddTo(damage, cb.clip, to);
    return true;
}
}  // namespace

void KeepGui(const ImDrawData& data, GuiSnapshot& out) {
    DisplayOf(data, out.display);
    out.lists.resize(static_cast<std::size_t>(std::max(0, data.CmdListsCount)));
    out.valid = true;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        GuiSnapshot::List& kept = out.lists[static_cast<std::size_t>(n)];
        const auto* v = reinterpret_cast<const unsigned char*>(list.VtxBuffer.Data);
        kept.vertices.assign(v, v + static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        kept.indices.assign(list.IdxBuffer.Data, list.IdxBuffer.Data + list.IdxBuffer.Size);
        kept.commands.clear();
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) out.valid = false;
            kept.commands.push_back(CommandOf(cmd));
        }
    }
}

bool AddGuiChanges(const GuiSnapshot& now, const GuiSnapshot& before, int fb_height, Damage& damage) {
    const float* display = now.display;
    if (!now.valid || !before.valid || !std::equal(display, display + 6, before.display)) return false;
    const ToPixels to{display[0], display[1], display[4], display[5], fb_height};
    const std::size_t both = std::min(now.lists.size(), before.lists.size());
    for (std::size_t n = both; n < now.lists.size(); ++n) AddList(damage, now.lists[n], to);
    for (std::size_t n = both; n < before.lists.size(); ++n) AddList(damage, before.lists[n], to);
    for (std::size_t n = 0; n < both; ++n) {
        const GuiSnapshot::List& a = before.lists[n];
        const GuiSnapshot::List& b = now.lists[n];
        if (a.vertices == b.vertices && a.indices == b.indices && a.commands == b.commands) continue;
        bool alike = a.commands.size() == b.commands.size();
        for (std::size_t c = 0; alike && c < a.commands.size(); ++c)
            alike = std::equal(a.commands[c].clip, a.commands[c].clip + 4, b.commands[c].clip) && a.commands[c].texture == b.commands[c].texture;
        if (!alike) {
            // Laid out otherwise: all it drew, and all it draws.
            AddList(damage, a, to);
            AddList(damage, b, to);
            continue;
        }
        for (std::size_t c = 0; c < b.commands.size(); ++c)
            if (!AddCommandChanges(damage, a, a.commands[c], b, b.commands[c], to)) return false;
    }
    return true;
}
