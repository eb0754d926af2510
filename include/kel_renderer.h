#pragma once
// The chamber renderer: draws the chamber of one step into the left half of the window.
// Geometry of every step is built once per load; a frame only picks ranges to draw.

struct GLFWwindow;
class XLSXReader;

class KelRenderer {
public:
    KelRenderer() = default;
    virtual ~KelRenderer();
    KelRenderer(const KelRenderer&) = delete;
    KelRenderer& operator=(const KelRenderer&) = delete;

    void Initialize(GLFWwindow* window);
    void FillBuffersVertical(const XLSXReader& reader);
    void FillBuffers(const XLSXReader& reader);
    void RenderBlock(const XLSXReader& reader, bool simplified, bool grid, bool wallrock_outline);
    void Render(const XLSXReader& reader, bool simplified, bool grid, bool wallrock_outline);

    bool buffers_ready = false;

private:
    GLFWwindow* window = nullptr;
};
