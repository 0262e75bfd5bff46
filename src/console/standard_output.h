// The end of a program's writes to standard output. Standard output is buffered, so a
// full disk, a closed descriptor or a file-size limit shows only when the buffer is
// flushed: a program that ends without asking would report success for output nobody got.
#pragma once

#include <string_view>

namespace sky::console {

// Flushes the C library's buffer of standard output (which the C++ streams write through)
// and returns `status` when everything written reached the descriptor. Otherwise writes
// "PROGRAM: cannot write the output: REASON" to standard error and returns 1 (or
// `status`, when that already says the program failed).
int FinishStandardOutput(std::string_view program, int status);

}  // namespace sky::console
