#include "gui_look.h"

#include <imgui.h>

#include <cstdint>
#include <cstring>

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
