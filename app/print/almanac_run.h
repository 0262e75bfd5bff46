// skymerion-print --almanac: the almanac of each observation's local day, in the format
// asked for.
#pragma once

#include "cli.h"
#include "print_main.h"

namespace sky::print {

// Writes the almanacs to `streams.out`. Throws an Error of kind kOutput when the output
// cannot be written, and lets the errors of the calculation pass.
void RunAlmanac(const PrintRequest& request, const PrintStreams& streams);

}  // namespace sky::print
