#pragma once
// Figures as vector files: SVG (written directly: shapes as shapes, text as <text> in the
// figure's font, Liberation Sans) and PDF (through cairo: text as text, the font embedded).
// One figure pixel is one SVG user unit and 0.75 PDF points (96 per inch), unless the
// figure asks for millimetres: the SVG's size and the PDF's page are then those.

#include <string>
#include <vector>

#include "figure.h"

enum class VectorFormat { Svg, Pdf };

// The file's extension for the format ("svg", "pdf").
const char* VectorExtension(VectorFormat format);
// The SVG document of the figure.
std::string FigureSvg(const Figure& figure);
// Writes the figure as a whole file (through a temporary one, so that a failure leaves
// no partial file); false with the reason in `error`.
bool WriteFigure(const std::string& path, const Figure& figure, VectorFormat format, std::string* error = nullptr);
// Writes the figures as one PDF, a page each of its own size, as WriteFigure does.
bool WritePdfPages(const std::string& path, const std::vector<const Figure*>& figures, std::string* error = nullptr);
