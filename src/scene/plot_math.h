#pragma once
// Arithmetic of the line-plot widget: data <-> pixel transforms, fitting a range to the
// data, tick positions and labels. Plain functions, no GUI.

#include <string>
#include <vector>

struct PlotRange {
    double min = 0, max = 1;
};

// Pixel position of a data value on an axis spanning [p0, p1] pixels (p0 is where `min`
// lies unless the axis is inverted; a y axis passes its bottom as p0).
double PlotToPixel(double v, const PlotRange& r, double p0, double p1, bool inverted);
double PixelToPlot(double p, const PlotRange& r, double p0, double p1, bool inverted);

// The range of the finite values of the given series, padded by 2 % on each side; a
// constant series is centred in a range of +-0.5 (or +-5 % of its value). False when
// no series holds a finite value (the range is then left as it was).
bool FitRange(const std::vector<const std::vector<float>*>& series, PlotRange& out);

// Ticks at multiples of 1, 2 or 5 x 10^n inside the range, as many as fit when each
// needs `label_pixels` plus a gap: they never overlap.
std::vector<double> PlotTicks(const PlotRange& r, double pixels, double label_pixels);
// Text of a tick value with the decimals its spacing needs.
std::string PlotTickLabel(double v, double step);
// Spacing of a tick list (0 for fewer than two ticks).
double PlotTickStep(const std::vector<double>& ticks);

// Ticks of a log axis, whose range is in powers of ten: at whole powers when the range
// spans a decade or more (every k-th when they would not fit; 1, 2 and 5 of each decade
// when there are fewer than three), else at the 1, 2, 5 ticks of the values themselves. Positions are powers, as the range is.
std::vector<double> PlotLogTicks(const PlotRange& r, double pixels, double label_pixels);
// Text of a log axis tick: the value 10^v, in %g form.
std::string PlotLogTickLabel(double v);

// A plot's data area in pixels (y down) and how its axes run: the one transform between
// the data and the pixels that drawing and the mouse both use.
struct PlotFrame {
    PlotRange x, y;
    double left = 0, top = 0, right = 1, bottom = 1;
    bool invert_x = false, invert_y = false;
    double ToX(double v) const { return PlotToPixel(v, x, left, right, invert_x); }
    double ToY(double v) const { return PlotToPixel(v, y, bottom, top, invert_y); }
    double FromX(double p) const { return PixelToPlot(p, x, left, right, invert_x); }
    double FromY(double p) const { return PixelToPlot(p, y, bottom, top, invert_y); }
};

// Pan: the ranges after the pointer moved by (dx, dy) pixels, so that the data under it
// follows it.
void PanRanges(const PlotFrame& frame, double dx, double dy, PlotRange& x, PlotRange& y);
// Wheel zoom: the ranges shrunk by 0.9 a notch (grown for negative notches) about the
// pixel (px, py), whose data stays under it.
void ZoomRanges(const PlotFrame& frame, double px, double py, double notches, PlotRange& x, PlotRange& y);
// Box zoom: the ranges of the box between two pixels.
void BoxRanges(const PlotFrame& frame, double x0, double y0, double x1, double y1, PlotRange& x, PlotRange& y);

// One series' points as a plot holds them (values as given; NaN leaves a gap).
struct PlotPoints {
    const float* xs = nullptr;
    const float* ys = nullptr;
    int count = 0;
    bool hidden = false;
};
// The ranges that hold every shown series' finite values (FitRange on each axis);
// false (ranges kept) when there is none.
bool FitPoints(const std::vector<PlotPoints>& series, PlotRange& x, PlotRange& y);

// The shown point nearest to the pixel (px, py), if one lies within `reach` pixels.
struct NearestPoint {
    int series = -1, index = -1;  // -1: none
};
NearestPoint FindNearestPoint(const std::vector<PlotPoints>& series, const PlotFrame& frame, float px, float py,
                              float reach);

// A series as the pixels can show it: consecutive points that fall in one pixel column
// become that column's extent (one vertical segment), segments wholly outside the area
// (with `margin` pixels to spare) are left out, and markers stand at most one a pixel
// column, never two within 2 pixels. The segments' count is bounded by the pixels, not
// by the points; they come in drawing order.
struct PlotPixel {
    float x = 0, y = 0;
};
struct ThinnedSeries {
    std::vector<std::pair<PlotPixel, PlotPixel>> segments;
    std::vector<PlotPixel> markers;
};
ThinnedSeries ThinSeries(const PlotPoints& points, const PlotFrame& frame, bool lines, bool markers,
                         float margin = 3);
