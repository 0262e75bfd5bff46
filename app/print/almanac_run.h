// skymerion-print --almanac: the almanac of each observation's local day, in the format
// asked for.
#pragma once

#include "cli.h"
#include "print_main.h"

namespace sky::print {

// Returns an exit status, or kAlmanacWriteFailed when the output could not be written.
inline constexpr int kAlmanacWriteFailed = -1;
int RunAlmanac(const PrintRequest& request, const PrintStreams& streams);

}  // namespace sky::print
