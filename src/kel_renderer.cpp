#include "kel_renderer.h"

#include "xlsx_interface.h"

// The chamber drawing arrives with the geometry builders; until then nothing is drawn.
KelRenderer::~KelRenderer() = default;

void KelRenderer::Initialize(GLFWwindow* w) { window = w; }

void KelRenderer::FillBuffersVertical(const XLSXReader&) {}

void KelRenderer::FillBuffers(const XLSXReader&) {}

void KelRenderer::RenderBlock(const XLSXReader&, bool, bool, bool) {}

void KelRenderer::Render(const XLSXReader&, bool, bool, bool) {}
