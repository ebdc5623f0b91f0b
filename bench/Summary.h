// The run's results as one small table on stdout and as JSON, for comparing runs.
#pragma once

#include <string>

#include "Benchmarks.h"

namespace bench {

// A figure for the JSON, which has no NaN: a figure that was not measured is null.
std::string number(double value, int decimals = 4);

// Prints the table and writes the JSON file; false when the file cannot be written.
bool summarise(const RunPlan& plan, const std::string& jsonPath);

}  // namespace bench
