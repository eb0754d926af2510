// SVG written as text; PDF drawn by cairo into memory. Both then written whole.

#include "vector_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>

#include "pending_file.h"
#include "utf8_text.h"

namespace {
// Liberation Sans: the GUI sizes text by its ascent to descent, 2288 of its 2048 units
// an em (its baseline lies the shape's ascent below the line's top, as the GUI puts it).
constexpr double kHeightPerEm = 2288.0 / 2048.0;
// With 96 pixels and 72 points to the inch, a pixel is 72 / 96 of a point.
constexpr double kPdfPointsPerPixel = 0.75;
const char* const kFontFamily = "Liberation Sans";

double EmSize(const FigureShape& text) { return text.width / kHeightPerEm; }

// At most two decimals: 12.50 becomes 12.5 and 3.00 becomes 3, while 100.00 keeps its zeros, as
// the stripping stops at the point. Infinities and NaN, which SVG has no numbers for, are written
// as 0.
std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", std::isfinite(v) ? v : 0.0);
    // Trailing zeros and point dropped: a long run's figure is mostly numbers.
    std::string s = buffer;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A small negative such as -0.001 prints as -0.00 and is stripped to -0.
    return s == "-0" ? "0" : s;
}

std::string Hex(const glm::vec4& c) {
    // Clamping keeps each channel to two hex digits, so the text and its terminator just fill the
    // 8 bytes. 0.5 becomes 127.5, rounded to 128, or 80 in hex; NaN becomes 0.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255)); };
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buffer;
}

// The hex colour has no alpha, so transparency goes into a second attribute such as fill-opacity,
// left out when the colour is practically opaque. The leading space lets the result follow any
// other attribute.
std::string Paint(const char* what, const glm::vec4& c) {
    std::string s = std::string(" ") + what + "=\"" + Hex(c) + "\"";
    if (c.a < 0.999f) s += std::string(" ") + what + "-opacity=\"" + Number(c.a) + "\"";
    return s;
}

bool Filled(const FigureShape& s) { return s.kind == FigureShape::FilledRect || s.kind == FigureShape::FilledCircle; }

// The attributes that fill a shape in its colour, or stroke it at its width.
std::string FillOrStroke(const FigureShape& s) {
    if (Filled(s)) return Paint("fill", s.colour);
    return " fill=\"none\"" + Paint("stroke", s.colour) + " stroke-width=\"" + Number(s.width) + "\"";
}

// XML text: well-formed UTF-8 without the characters XML does not allow, markup escaped.
std::string Escaped(const std::string& text) {
    std::string out;
    // Going byte by byte is enough: in UTF-8 each byte of a longer character is 0x80 or above, so
    // none looks like markup. The cast below keeps those bytes from counting as negative where
    // char is signed. Line breaks are dropped with the other control characters.
    for (char ch : ValidUtf8(text, true)) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters are not allowed in XML text.
            if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t') out += ch;
        }
    }
    return out;
}

// cairo calls this with each piece of the PDF as it is produced. The closure is the string given
// when the surface was made, which must live until the surface is finished.
cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void Source(cairo_t* cr, const glm::vec4& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Fills the path in the shape's colour, or strokes it at the shape's width.
void FillOrStrokePath(cairo_t* cr, const FigureShape& s) {
    Source(cr, s.colour);
    if (Filled(s)) {
        // Filling and stroking both clear the current path, so the next shape starts with none of
        // this one.
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, s.width);
        cairo_stroke(cr);
    }
}

// The figure drawn by cairo: the same shapes, in the same order, as the SVG.
void Draw(cairo_t* cr, const Figure& figure) {
    Source(cr, figure.background);
    cairo_paint(cr);
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (const FigureShape& s : figure.shapes) {
        switch (s.kind) {
        case FigureShape::FilledRect:
        case FigureShape::RectOutline:
            cairo_rectangle(cr, s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
            FillOrStrokePath(cr, s);
            break;
        case FigureShape::Line:
            cairo_move_to(cr, s.x0, s.y0);
            cairo_line_to(cr, s.x1, s.y1);
            FillOrStrokePath(cr, s);
            break;
        case FigureShape::FilledCircle:
        case FigureShape::CircleOutline:
            // Text leaves a current point behind, and cairo_arc would join it to the circle with a
            // line. `x1` is the radius here.
            cairo_new_sub_path(cr);
            cairo_arc(cr, s.x0, s.y0, s.x1, 0, 2 * M_PI);
            FillOrStrokePath(cr, s);
            break;
        case FigureShape::Text: {
            // cairo takes UTF-8 only: a name with other bytes would fail the whole file.
            const std::string text = ValidUtf8(s.text, true);
            Source(cr, s.colour);
            cairo_set_font_size(cr, EmSize(s));
            // Vertical text is centred on (x0, y0) and reads upwards. After the quarter turn x
            // runs up the page, so half the advance is taken back along it; across it, half of
            // `y1` back and the ascent forward gives the baseline: with y1 = 20 and an ascent of
            // 16, at 6.
            if (s.vertical) {
                cairo_text_extents_t extents;
                cairo_text_extents(cr, text.c_str(), &extents);
                cairo_save(cr);
                cairo_translate(cr, s.x0, s.y0);
                cairo_rotate(cr, -M_PI / 2);
                cairo_move_to(cr, -extents.x_advance / 2, -s.y1 / 2 + s.ascent);
                cairo_show_text(cr, text.c_str());
                cairo_restore(cr);
            } else {
                // cairo places text by its baseline, while `y0` is the top of the line.
                cairo_move_to(cr, s.x0, s.y0 + s.ascent);
                cairo_show_text(cr, text.c_str());
            }
            break;
        }
        case FigureShape::ClipBegin:
            // The clip can only shrink within a saved state, so it is lifted by the restore at the
            // matching ClipEnd. The two must come in pairs: a restore without a save puts the
            // context into an error state, which fails the document.
            cairo_save(cr);
            cairo_rectangle(cr, s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
            cairo_clip(cr);
            break;
        case FigureShape::ClipEnd:
            cairo_restore(cr);
            break;
        }
    }
}

// One page a figure, each of its own size.
std::string FiguresPdf(const std::vector<const Figure*>& figures, std::string& error) {
    std::string pdf;
    // No figures gives an empty string without an error, which WritePdfPages turns into "nothing
    // to write".
    if (figures.empty()) return pdf;
    auto page = [](const Figure& figure, double& width, double& height) {
        // The page in points: of the millimetres asked, else 0.75 a pixel.
        const bool in_mm = figure.width_mm > 0 && figure.height_mm > 0 && figure.width > 0 && figure.height > 0;
        // 210 mm comes to 210 / 25.4 * 72, about 595.28 points; 800 pixels without millimetres
        // come to 600. The pixel sizes must be positive too, as the scale of the page divides by
        // them.
        width = in_mm ? figure.width_mm / 25.4 * 72 : figure.width * kPdfPointsPerPixel;
        height = in_mm ? figure.height_mm / 25.4 * 72 : figure.height * kPdfPointsPerPixel;
        return in_mm;
    };
    double page_width = 0, page_height = 0;
    page(*figures.front(), page_width, page_height);
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Collect, &pdf, page_width, page_height);
    // The title belongs to the document, so the first figure's stands for all pages.
    if (!figures.front()->title.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, ValidUtf8(figures.front()->title, true).c_str());
    cairo_status_t drawn = CAIRO_STATUS_SUCCESS;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Figure* figure = figures[i];
        const bool in_mm = page(*figure, page_width, page_height);
        // The first page has its size from the surface; the last is shown when it is finished.
        if (i > 0) cairo_pdf_surface_set_size(surface, page_width, page_height);
        // A new context for each page, so that no scale, clip or font carries over from the page
        // before.
        cairo_t* cr = cairo_create(surface);
        // Each axis has its own scale, so a figure whose millimetres have other proportions than
        // its pixels is stretched to fill the page.
        if (in_mm) cairo_scale(cr, page_width / figure->width, page_height / figure->height);
        else cairo_scale(cr, kPdfPointsPerPixel, kPdfPointsPerPixel);
        Draw(cr, *figure);
        if (i + 1 < figures.size()) cairo_show_page(cr);
        // An error stays with its context and would go with it, so it is read before the context
        // is destroyed; the first one found is kept.
        if (drawn == CAIRO_STATUS_SUCCESS) drawn = cairo_status(cr);
        cairo_destroy(cr);
    }
    // Finishing sends the rest of the document through Collect: `pdf` is incomplete before it, and
    // errors in writing it show in the surface's status only afterwards.
    cairo_surface_finish(surface);
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    const cairo_status_t status = drawn != CAIRO_STATUS_SUCCESS ? drawn : finished;
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        // What was collected before an error is dropped, so callers never get part of a document.
        pdf.clear();
    }
    return pdf;
}

std::string FigurePdf(const Figure& figure, std::string& error) { return FiguresPdf({&figure}, error); }
}  // namespace

const char* VectorExtension(VectorFormat format) { return format == VectorFormat::Svg ? "svg" : "pdf"; }

std::string FigureSvg(const Figure& figure) {
    // Millimetres asked are the document's size; the drawing keeps its pixels as units.
    const bool in_mm = figure.width_mm > 0 && figure.height_mm > 0;
    const std::string width = in_mm ? Number(figure.width_mm) + "mm" : std::to_string(figure.width);
    const std::string height = in_mm ? Number(figure.height_mm) + "mm" : std::to_string(figure.height);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      width + "\" height=\"" + height + "\" viewBox=\"0 0 " +
                      std::to_string(figure.width) + " " + std::to_string(figure.height) + "\">\n";
    if (!figure.title.empty()) svg += "<title>" + Escaped(figure.title) + "</title>\n";
    // SVG paints in document order, so the background comes before the shapes.
    svg += "<rect width=\"100%\" height=\"100%\"" + Paint("fill", figure.background) + "/>\n";
    const std::string font = " font-family=\"" + std::string(kFontFamily) + ", Arial, Helvetica, sans-serif\"";
    // Counts the clips begun, not their depth, so each id is unique in the document, as the
    // url(#...) references need.
    int clips = 0;
    for (const FigureShape& s : figure.shapes) {
        switch (s.kind) {
        case FigureShape::FilledRect:
        case FigureShape::RectOutline:
            svg += "<rect x=\"" + Number(s.x0) + "\" y=\"" + Number(s.y0) + "\" width=\"" + Number(s.x1 - s.x0) +
                   "\" height=\"" + Number(s.y1 - s.y0) + "\"" + FillOrStroke(s) + "/>\n";
            break;
        case FigureShape::Line:
            svg += "<line x1=\"" + Number(s.x0) + "\" y1=\"" + Number(s.y0) + "\" x2=\"" + Number(s.x1) + "\" y2=\"" +
                   Number(s.y1) + "\"" + FillOrStroke(s) + "/>\n";
            break;
        case FigureShape::FilledCircle:
        case FigureShape::CircleOutline:
            svg += "<circle cx=\"" + Number(s.x0) + "\" cy=\"" + Number(s.y0) + "\" r=\"" + Number(s.x1) + "\"" +
                   FillOrStroke(s) + "/>\n";
            break;
        case FigureShape::Text:
            // The rotated text is centred by text-anchor, where the PDF measures the advance. In
            // level text xml:space keeps runs of spaces that would otherwise be collapsed into
            // one.
            if (s.vertical)
                svg += "<text transform=\"translate(" + Number(s.x0) + " " + Number(s.y0) + ") rotate(-90)\" x=\"0\" y=\"" +
                       Number(-s.y1 / 2 + s.ascent) + "\" text-anchor=\"middle\"" + font + " font-size=\"" +
                       Number(EmSize(s)) + "\"" + Paint("fill", s.colour) + ">" + Escaped(s.text) + "</text>\n";
            else
                svg += "<text x=\"" + Number(s.x0) + "\" y=\"" + Number(s.y0 + s.ascent) + "\"" + font + " font-size=\"" +
                       Number(EmSize(s)) + "\"" + Paint("fill", s.colour) + " xml:space=\"preserve\">" + Escaped(s.text) +
                       "</text>\n";
            break;
        // The group opened here stays open until ClipEnd closes it, so an unmatched begin or end
        // would leave the XML malformed.
        case FigureShape::ClipBegin: {
            const std::string id = "clip" + std::to_string(++clips);
            svg += "<clipPath id=\"" + id + "\"><rect x=\"" + Number(s.x0) + "\" y=\"" + Number(s.y0) + "\" width=\"" +
                   Number(s.x1 - s.x0) + "\" height=\"" + Number(s.y1 - s.y0) + "\"/></clipPath>\n<g clip-path=\"url(#" +
                   id + ")\">\n";
            break;
        }
        case FigureShape::ClipEnd:
            svg += "</g>\n";
            break;
        }
    }
    svg += "</svg>\n";
    return svg;
}

bool WritePdfPages(const std::string& path, const std::vector<const Figure*>& figures, std::string* error) {
    std::string why;
    const std::string data = FiguresPdf(figures, why);
    std::string placed;
    // Success is judged by `why` alone, which the drawing and then the writing may fill; nothing
    // is written after a failed drawing.
    if (why.empty() && !data.empty()) WriteWhole(path, data.data(), data.size(), false, placed, why);
    else if (why.empty()) why = "nothing to write";
    // Set on success too, so an earlier message in the caller's string is replaced by an empty
    // one.
    if (error) *error = why;
    return why.empty();
}

bool WriteFigure(const std::string& path, const Figure& figure, VectorFormat format, std::string* error) {
    std::string why;
    // Only the PDF branch can fill `why`; building the SVG reports no errors.
    const std::string data = format == VectorFormat::Svg ? FigureSvg(figure) : FigurePdf(figure, why);
    std::string placed;
    if (why.empty() && !data.empty()) WriteWhole(path, data.data(), data.size(), false, placed, why);
    else if (why.empty()) why = "nothing to write";
    if (error) *error = why;
    return why.empty();
}
