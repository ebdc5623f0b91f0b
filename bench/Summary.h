// The run's results as one small table on stdout and as JSON, for comparing runs.
#pragma once

#include <string>

#include "Benchmarks.h"

namespace bench {

// Prints the table and writes the JSON file; false when the file cannot be written.
bool summarise(const RunPlan& plan, const std::string& jsonPath);

}  // namespace bench
