// The data file: the seven field texts of the last observation, one per line, each
// ended by CR LF, written exactly as they were read from the form (blanks included).
#pragma once

#include <stdexcept>
#include <string>

#include "mainflow/observation.h"

namespace sky::mainflow {

inline constexpr const char* kDataFileName = "skdata";

struct DataFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the first seven lines (CR LF or LF ended; a last line may lack its end; lines
// after the seventh are ignored). Reading is bounded: only the first kMaxLineLength
// bytes of a line are kept and at most kMaxFileBytes are read. Throws DataFileError when
// the file cannot be opened or read or holds fewer than seven lines.
inline constexpr std::size_t kMaxLineLength = 255;
inline constexpr std::size_t kMaxFileBytes = 64 * 1024;
ObservationTexts ReadObservationFile(const std::string& path);

// Replaces the file with the seven texts. The texts go to a temporary file in the same
// directory, which is flushed to disk and then renamed over the old file, so a failed or
// interrupted write leaves the old file as it was. Throws DataFileError on failure.
void WriteObservationFile(const std::string& path, const ObservationTexts& texts);

}  // namespace sky::mainflow
