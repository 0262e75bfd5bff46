// skymerion --home: the program's own folder of the user's, made on first use from the
// installed copies of the screen library and the first skdata.
#pragma once

#include <optional>
#include <string>

namespace sky::app {

// Where the user's folder is: $XDG_DATA_HOME/skymerion when XDG_DATA_HOME is an absolute
// path, else HOME/.local/share/skymerion, with no doubled slash. Empty when neither
// gives an absolute path.
std::string HomeFolder(const char* xdgDataHome, const char* home);

// Where the installed data lies for a program at `programPath`: the share/skymerion
// folder beside its bin folder (so that an unpacked or moved installation works), else
// the program's own folder when it holds the screen library (the build's run folder).
// Empty when neither holds skymr1.slb.
std::string InstalledDataFolder(const std::string& programPath);

// The running program's own path, from /proc/self/exe; empty when it cannot be read.
std::string ProgramPath();

struct HomeResult {
  bool ok = false;
  std::string note;   // one line for standard error when something was made or copied, else empty
  std::string error;  // why the folder could not be made, when !ok
};

// Makes `folder` (and the folders above it, each with mode 0700) when missing, refuses it
// when it is not the user's own or others may write it (the message names it), and copies
// from `installed` what is missing there: skdata only when the folder has none (the
// user's observation is never replaced), skymr1.slb when missing or when its bytes differ
// from the installed one (the library is part of the program, not the user's data).
// Files are written beside their place, in a file made anew that no link can lead
// elsewhere, and renamed into it. An empty `installed` copies
// nothing; the program then reports the missing files as usual. `home` is only for
// writing the paths of the note with ~.
HomeResult PrepareHome(const std::string& folder, const std::string& installed, const char* home);

// Shows a path with the user's home folder written as ~.
std::string Tilde(const std::string& path, const char* home);

}  // namespace sky::app
