#pragma once
// Names of exports: which base names are allowed, where each image goes, which steps.

#include <string>
#include <vector>

// The nine characters a base name may not contain: \ / " : ? * < > |
extern const char* const ILLEGAL_CHARS;

// True when `text` is empty or holds none of ILLEGAL_CHARS; otherwise overwrites the
// first such character with a blank and returns false.
bool CheckString(std::string& text);

// The export folder for a base name under a working directory: "<cwd>/<name>_images/".
std::string ExportFolder(const std::string& working_directory, const std::string& name);

// The image of step i of a run whose last step is `last_step`: "<folder><name>_<i>.png",
// i zero-padded to the width of the last step, two digits at least, so that the names
// sort in step order.
std::string ExportFileName(const std::string& folder, const std::string& name, int step, int last_step);

// Steps first..last every `stride` (last 0: up to the run's last step).
struct StepRange {
    int first = 1, last = 0, stride = 1;
};
// The steps of a run of `count` steps the range takes: from `first` to `last` (0 or past
// the end: the run's last) every `stride`; none when `first` lies beyond the run.
std::vector<int> StepsIn(const StepRange& range, int count);
// Parses "A:B" or "A:B:K" (B may be left out: up to the last step); false, leaving the
// range as it was, unless 1 <= A <= B and K >= 1.
bool ParseStepRange(const std::string& text, StepRange& range);
// Parses exactly `count` whole decimal numbers separated by `separator` ("1366x768",
// "32,85,125"), each from `least` to `most`; false, leaving `out` as it was, for anything
// else (signs, spaces, empty fields, numbers out of range however long).
bool ParseNumbers(const std::string& text, char separator, int count, int least, int most, std::vector<int>& out);
// A picture's size as a command line asks it: "WxH" in pixels, or "WxHmm" in millimetres
// (decimals allowed) printed at `dpi`, the pixels then following (rounded). False, leaving
// `out` as it was, for anything else; the caller checks the pixels' range.
struct PictureSizeAsked {
    int width = 0, height = 0;
    float width_mm = 0, height_mm = 0;  // 0: asked in pixels
};
bool ParsePictureSize(const std::string& text, int dpi, PictureSizeAsked& out);
// Parses "T0:T1:dT" (decimal numbers, dT > 0) into T0, T0 -+ dT, ... up to T1 (either
// way); false, leaving `out` as it was, for anything else or more than 100000 values.
bool ParseTemperatures(const std::string& text, std::vector<double>& out);
// The width of zero-padded step numbers: that of the last step.
int StepDigits(int last_step);
// "<dir>/<name>_<step, zero-padded to `digits`>.png"
std::string StepPictureName(const std::string& dir, const std::string& name, int step, int digits);
