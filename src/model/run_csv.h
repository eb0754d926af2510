#pragma once
// The whole run as one table: a row per step, the step first, then every column of the
// sheet under its name (its Event among them), numbers in their shortest exact form.

#include <string>

#include "run.h"

// "step,<column names>" and one line per step; absent values are empty.
std::string RunCsv(const Run& run);
