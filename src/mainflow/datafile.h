// The data file: the seven field texts of the last observation, one per line, each
// ended by CR LF, written exactly as they were read from the form (blanks included).
#pragma once

#include <stdexcept>
#include <string>

#include "console/console.h"
#include "mainflow/observation.h"
#include "text/error.h"

namespace sky::mainflow {

inline constexpr const char* kDataFileName = "skdata";

struct DataFileError : Error {
  explicit DataFileError(const std::string& message) : Error(ErrorKind::kDataFile, message) {}
};

// Anyone who may read the file may lock it, and keep the lock for ever. A read or a save
// that needs the lock tries for it for this many ticks of the clock it is given (18.2 a
// second: about 3 s), then gives up with DataFileBusy. A save of ours holds it for
// milliseconds, so a lock kept that long is another program's.
inline constexpr std::uint32_t kLockWaitTicks = 55;
inline constexpr const char* kLockWaitText = "3 s";

// The lock was not had in time; what() names the file and says what to do.
struct DataFileBusy : DataFileError {
  using DataFileError::DataFileError;
};

// A path as this module's messages show it (it may come from the command line): as
// text::Shown shows it, cut to 120 columns.
std::string ShownPath(const std::string& path);

// Reads the first seven lines (CR LF or LF ended; a last line may lack its end; lines
// after the seventh are ignored). Lines are counted whatever their length, and every
// text keeps at most its first kMaxLineLength bytes, so memory stays bounded. A name
// that is not a regular file (a FIFO, a device, a directory) is refused before anything
// is read from it. The file is read under a shared advisory lock (flock), so that a
// rewrite in place (below) is seen whole or not at all; only on a read-only file system,
// where nothing can rewrite it, does a read go on when the lock is not had in time.
// Throws DataFileBusy when the lock is not had in time, DataFileError when the file
// cannot be opened or read, is not a regular file, holds fewer than seven lines, or holds
// a NUL byte in them (what a torn write or a damaged disk leaves). The waits between
// tries for the lock go through `clock` (the interactive program's), or a steady clock.
inline constexpr std::size_t kMaxLineLength = 255;
ObservationTexts ReadObservationFile(const std::string& path, console::Clock* clock = nullptr);

// The texts as the form reads them back after showing them: each cut to its field's
// width. A file the form accepts gives the same numbers through this as on the form.
ObservationTexts AsTheFormReadsThem(ObservationTexts texts);

// The file's bytes for the seven texts: each text and CR LF.
std::string ObservationFileContent(const ObservationTexts& texts);

// Replaces the file's content with the seven texts, respecting the file:
// - a symbolic link is followed; the file it points at is replaced and the link stays;
// - a file the process may not write is refused as write-protected;
// - the new content goes to a temporary file beside the old one (named after it, the
//   saving process's id in the name), flushed, given the old file's permission bits (and
//   owner and group where the process may), renamed over it, and the directory synced;
//   so a failed or interrupted write leaves the old file as it was;
// - where the directory takes no new file but the file itself is writable, the file is
//   rewritten in place under an exclusive advisory lock on the file itself (flock): one
//   write of the whole content, then truncation to its length and a sync, so that two
//   saves at once leave one of the two contents and a reader sees one or the other (a
//   lock not had in time, as for a read, refuses the save with DataFileBusy);
// - set-uid and set-gid bits are dropped;
// - temporary files left by earlier saves whose process has gone are removed;
// - a file-size limit makes the write fail (the save is refused), it does not end the
//   process.
// Throws DataFileError on failure.
void WriteObservationFile(const std::string& path, const ObservationTexts& texts, console::Clock* clock = nullptr);

}  // namespace sky::mainflow
