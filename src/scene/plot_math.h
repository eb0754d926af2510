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
