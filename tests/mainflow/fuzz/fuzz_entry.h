// One fuzz input through the data-file reader: the bytes are a data file, read the way
// both programs read skdata, then cut as the form cuts its fields and checked as the form
// checks them. Shared by the libFuzzer target and the corpus replay test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sky::mainflow::fuzz {

struct FuzzOutcome {
  bool read = false;   // the file was accepted
  bool valid = false;  // and every field lies in its range on the classic form
  // The first broken property, empty when every check held: a refusal that is not a
  // DataFileError; a text holding a line end or a NUL, longer than the reader keeps, or
  // longer than its field once cut; texts that do not come back the same through a save
  // and a second read.
  std::string fault;
};

FuzzOutcome RunDataFileInput(const std::uint8_t* data, std::size_t size);

}  // namespace sky::mainflow::fuzz
