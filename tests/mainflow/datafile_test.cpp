// The data file: seven CR LF lines written exactly as the texts stand, read back with
// blanks kept, bounded reading of a hostile file, writes that never destroy the file
// they replace and respect what kind of file it is, and texts cut as the form cuts them.
#include "mainflow/datafile.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>

#include "console/fake_clock.h"
#include "mainflow/observation_input.h"
#include "mainflow/program.h"
#include "support.h"

namespace sky::mainflow {
namespace {

using testing::DataFileBytes;
using testing::FileSizeLimit;
using testing::ListDirectory;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(DataFile, RoundTripKeepsEveryBlank) {
  TempDir dir;
  const std::string path = dir.File("skdata");
  const ObservationTexts texts{" 2", "9.30 ", "19", "", "1990 ", "  40.4", "80    "};
  WriteObservationFile(path, texts);
  EXPECT_EQ(ReadFile(path), " 2\r\n9.30 \r\n19\r\n\r\n1990 \r\n  40.4\r\n80    \r\n");
  EXPECT_EQ(ReadObservationFile(path), texts);
  // Only the data file is left behind, readable by others as an ordinary file.
  EXPECT_EQ(ListDirectory(dir.path()), std::vector<std::string>{"skdata"});
}

TEST(DataFile, ReadsLineEndsOfEitherKindAndIgnoresLinesAfterTheSeventh) {
  TempDir dir;
  const std::string path = dir.File("skdata");
  WriteFile(path, "1\n2\r\n3\n4\r\n5\n6\n7\nextra\r\nmore");
  EXPECT_EQ(ReadObservationFile(path), (ObservationTexts{"1", "2", "3", "4", "5", "6", "7"}));
  // A last line without its end still counts.
  WriteFile(path, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7");
  EXPECT_EQ(ReadObservationFile(path).longitudeText, "7");
}

TEST(DataFile, MissingOrShortFileIsAnError) {
  TempDir dir;
  const std::string path = dir.File("skdata");
  EXPECT_THROW(ReadObservationFile(path), DataFileError);
  WriteFile(path, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
  EXPECT_THROW(ReadObservationFile(path), DataFileError);
  WriteFile(path, "");
  EXPECT_THROW(ReadObservationFile(path), DataFileError);
  // A directory in its place cannot be read either.
  EXPECT_THROW(ReadObservationFile(dir.path()), DataFileError);
}

TEST(DataFile, ReadingIsBounded) {
  TempDir dir;
  const std::string path = dir.File("skdata");
  // A long line keeps its first 255 bytes; the lines after it are read as usual.
  WriteFile(path, std::string(1000, 'x') + "\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
  const ObservationTexts texts = ReadObservationFile(path);
  EXPECT_EQ(texts.zoneText, std::string(255, 'x'));
  EXPECT_EQ(texts.longitudeText, "7");
}

TEST(DataFile, BytesOutsidePrintableAsciiArePassedThrough) {
  TempDir dir;
  const std::string path = dir.File("skdata");
  const std::string odd = "\x01\xB0\x7f\xff\r";
  WriteFile(path, odd + "\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
  EXPECT_EQ(ReadObservationFile(path).zoneText, odd);
}

// A NUL byte is what a torn write or a damaged disk leaves: the file is refused, not read
// as numbers, wherever in its seven lines the byte is; after them it is not read at all.
// The count of lines in a short file is in words that fit it.
TEST(DataFile, DamagedOrShortFilesAreRefusedWithTheirReason) {
  TempDir dir;
  const std::string path = dir.File("skdata");
  const std::string lines = "2\r\n9.30\r\n19\r\n4\r\n1990\r\n40.4\r\n-151.2\r\n";
  const struct {
    std::string bytes;
    std::string message;  // empty: read
  } cases[] = {
      {lines, ""},
      {std::string(lines, 0, 32) + std::string(7, '\0'), path + " holds a NUL byte: it is damaged"},
      {std::string(1, '\0') + lines, path + " holds a NUL byte: it is damaged"},
      {"2\r\n9.30\r\n19\r\n4\r\n1990\r\n40.4\r\n-15" + std::string(1, '\0') + "1.2",
       path + " holds a NUL byte: it is damaged"},
      {std::string(1000, 'x') + std::string(1, '\0') + "\r\n" + lines, path + " holds a NUL byte: it is damaged"},
      {lines + std::string(5, '\0'), ""},
      {"2\r\n", path + " holds 1 line, seven are needed"},
      {"2\r\n9.30\r\n19", path + " holds 3 lines, seven are needed"},
      {"", path + " holds 0 lines, seven are needed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteFile(path, c.bytes);
    try {
      const ObservationTexts texts = ReadObservationFile(path);
      EXPECT_EQ(c.message, "");
      EXPECT_EQ(texts.longitudeText, "-151.2");
    } catch (const DataFileError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(DataFile, FailedWriteLeavesTheOldFileAsItWas) {
  TempDir dir;
  const std::string path = dir.File("skdata");
  const ObservationTexts old{"2", "9.30", "19", "4", "1990", "40.4", "80"};
  WriteObservationFile(path, old);
  const std::string before = ReadFile(path);

  const ObservationTexts next{"5", "10.15", "21", "6", "1985", "41.9", "87.6"};
  {
    // As on a full disk: the write stops after 8 bytes, for root as for anyone.
    FileSizeLimit limit(8);
    EXPECT_THROW(WriteObservationFile(path, next), DataFileError);
  }
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(ListDirectory(dir.path()), std::vector<std::string>{"skdata"});  // no temporary left

  // A directory that does not exist, or a file where the directory should be.
  EXPECT_THROW(WriteObservationFile(dir.File("missing/skdata"), next), DataFileError);
  EXPECT_THROW(WriteObservationFile(dir.File("skdata/skdata"), next), DataFileError);
  EXPECT_EQ(ReadFile(path), before);

  // And a write that succeeds replaces it whole.
  WriteObservationFile(path, next);
  EXPECT_EQ(ReadFile(path), DataFileBytes(next));
}

// ---------------------------------------------------------------------------------------
// The file under real conditions: modes, links, a read-only directory, a FIFO, very long
// lines, the file-size limit and leftovers of killed saves. Each action runs in a child
// process, so that a hang or a death by signal shows as such; when the tests run as
// root, whom permission bits do not stop, the child runs as an unprivileged user.

constexpr uid_t kUnprivileged = 65534;  // nobody
constexpr gid_t kUnprivilegedGroup = 65534;

enum class Action { kRead, kSave, kSaveUnderFileSizeLimit };

const ObservationTexts kOld{"2", "9.30", "19", "4", "1990", "40.4", "80"};
const ObservationTexts kNew{"5", "10.15", "21", "6", "1985", "41.9", "87.6"};

std::string Joined(const ObservationTexts& texts) {
  std::string out;
  for (int i = 0; i < kFieldCount; ++i) out += (i ? "|" : "") + texts.field(i);
  return out;
}

// What the action did, as the child reports it: "saved", "read " and the texts joined
// by "|", or "refused " and the message (for a lock not had, with the ticks waited for
// it); or how the child failed to report. Waits for a lock go on a clock of its own.
std::string RunInChild(Action action, const std::string& path) {
  int report[2];
  if (::pipe(report) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no child";
  if (child == 0) {
    ::close(report[0]);
    std::string outcome;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGroup) != 0 || ::setuid(kUnprivileged) != 0)) {
      outcome = "cannot drop privileges";
    } else {
      console::FakeClock clock;
      try {
        if (action == Action::kRead) {
          outcome = "read " + Joined(ReadObservationFile(path, &clock));
        } else {
          if (action == Action::kSaveUnderFileSizeLimit) {
            ::signal(SIGXFSZ, SIG_DFL);  // as in the program: the signal would end it
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 8;
            ::setrlimit(RLIMIT_FSIZE, &limit);
          }
          WriteObservationFile(path, kNew, &clock);
          outcome = "saved";
        }
      } catch (const DataFileBusy& e) {
        outcome = std::string("refused ") + e.what() + " after " + std::to_string(clock.Ticks()) + " ticks";
      } catch (const DataFileError& e) {
        outcome = std::string("refused ") + e.what();
      }
    }
    (void)!::write(report[1], outcome.data(), outcome.size());
    ::_exit(0);
  }
  ::close(report[1]);
  std::string outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool hung = false;
  for (;;) {
    pollfd p{report[0], POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      char buffer[4096];
      const ssize_t n = ::read(report[0], buffer, sizeof buffer);
      if (n <= 0) break;
      outcome.append(buffer, static_cast<std::size_t>(n));
    } else if (std::chrono::steady_clock::now() > deadline) {
      hung = true;
      ::kill(child, SIGKILL);
      break;
    }
  }
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (hung) return "hung";
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return outcome;
}

// Everything under `path` owned by the unprivileged user (links themselves included).
void HandOver(const std::string& path) {
  ASSERT_EQ(::lchown(path.c_str(), kUnprivileged, kUnprivilegedGroup), 0) << path;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
    ASSERT_EQ(::lchown(entry.path().c_str(), kUnprivileged, kUnprivilegedGroup), 0) << entry.path();
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A process id that has just ended (and is not yet given to another process).
pid_t EndedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

void WriteData(const std::string& path, const ObservationTexts& texts, mode_t mode) {
  WriteFile(path, DataFileBytes(texts));
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

TEST(DataFile, UnderRealConditions) {
  const std::string oldBytes = DataFileBytes(kOld), newBytes = DataFileBytes(kNew);
  const ObservationTexts longer{"2      ", "9.30   ", "19     ", "4      ", "1990   ", "40.4   ", "80     "};
  const std::string stale = ".skdata.skymerion-" + std::to_string(EndedProcessId()) + "-Ab1Cd2";
  const std::string running = ".skdata.skymerion-" + std::to_string(::getpid()) + "-Ef3Gh4";
  const std::string foreign = ".skdata-Ij5Kl6";  // an earlier naming, or another program's
  ino_t inodeBefore = 0;
  const std::string waited = std::to_string(kLockWaitTicks) + " ticks";
  const std::string megabyteX(1 << 20, 'x'), megabyteZ(1 << 20, 'z');

  const struct Case {
    const char* name;
    std::function<void(const std::string& dir)> prepare;
    std::string file;  // what the program is given, in the case's directory
    Action action;
    std::string outcome;  // a part of the child's report
    std::string changed;  // a file whose bytes and mode are then checked
    std::string content;
    mode_t mode;
    std::vector<std::string> listing;  // the entries of the data file's own directory afterwards
    std::function<void(const std::string& dir)> also;
    int lock = 0;  // LOCK_SH or LOCK_EX: kept on the file by another process meanwhile
    // clang-format off
  } cases[] = {
      {"a private file stays private",
       [&](const std::string& d) { WriteData(d + "/skdata", kOld, 0600); },
       "skdata", Action::kSave, "saved", "skdata", newBytes, 0600, {"skdata"}, nullptr},
      {"a write-protected file is refused and kept",
       [&](const std::string& d) { WriteData(d + "/skdata", kOld, 0444); },
       "skdata", Action::kSave, "is write-protected", "skdata", oldBytes, 0444, {"skdata"}, nullptr},
      {"a link is followed: the file it points at gets the observation, the link stays",
       [&](const std::string& d) {
         std::filesystem::create_directory(d + "/real");
         WriteData(d + "/real/obs", kOld, 0640);
         ASSERT_EQ(::symlink("real/obs", (d + "/skdata").c_str()), 0);
       },
       "skdata", Action::kSave, "saved", "real/obs", newBytes, 0640, {"real", "skdata"},
       [](const std::string& d) {
         char link[64] = {};
         EXPECT_EQ(::readlink((d + "/skdata").c_str(), link, sizeof link - 1), 8);
         EXPECT_STREQ(link, "real/obs");
         EXPECT_EQ(ListDirectory(d + "/real"), std::vector<std::string>{"obs"});
       }},
      {"a read-only directory with a writable file: rewritten in place, the tail cut",
       [&](const std::string& d) {
         std::filesystem::create_directory(d + "/ro");
         WriteData(d + "/ro/skdata", longer, 0644);
         inodeBefore = InodeOf(d + "/ro/skdata");
         ASSERT_EQ(::chmod((d + "/ro").c_str(), 0555), 0);
       },
       "ro/skdata", Action::kSave, "saved", "ro/skdata", newBytes, 0644, {"skdata"},
       [&](const std::string& d) { EXPECT_EQ(InodeOf(d + "/ro/skdata"), inodeBefore); }},
      {"a FIFO is refused at once when read",
       [](const std::string& d) { ASSERT_EQ(::mkfifo((d + "/skdata").c_str(), 0644), 0); },
       "skdata", Action::kRead, "skdata is a FIFO, not a regular file", "", "", 0, {"skdata"}, nullptr},
      {"a FIFO is refused at once when saved",
       [](const std::string& d) { ASSERT_EQ(::mkfifo((d + "/skdata").c_str(), 0644), 0); },
       "skdata", Action::kSave, "skdata is a FIFO, not a regular file", "", "", 0, {"skdata"}, nullptr},
      {"a 1 MB first line counts as one line, cut like the 1 MB last line",
       [&](const std::string& d) {
         WriteFile(d + "/skdata", megabyteX + "\r\n2\r\n3\r\n4\r\n5\r\n6\r\n" + megabyteZ + "\r\n");
       },
       "skdata", Action::kRead,
       "read " + std::string(255, 'x') + "|2|3|4|5|6|" + std::string(255, 'z'), "", "", 0, {"skdata"}, nullptr},
      {"the file-size limit fails the save, without a signal or a leftover",
       [&](const std::string& d) { WriteData(d + "/skdata", kOld, 0644); },
       "skdata", Action::kSaveUnderFileSizeLimit, std::strerror(EFBIG), "skdata", oldBytes, 0644, {"skdata"},
       nullptr},
      {"leftovers of a save that died are removed, those of a running one kept",
       [&](const std::string& d) {
         WriteData(d + "/skdata", kOld, 0644);
         for (const std::string& name : {stale, running, foreign}) WriteFile(d + "/" + name, "partial");
       },
       "skdata", Action::kSave, "saved", "skdata", newBytes, 0644, {foreign, running, "skdata"}, nullptr},
      {"a read gives up on a lock kept by another program, saying so, after the stated wait",
       [&](const std::string& d) { WriteData(d + "/skdata", kOld, 0644); },
       "skdata", Action::kRead, "skdata: another program holds its lock (waited 3 s); end that program, or try again after " + waited,
       "skdata", oldBytes, 0644, {"skdata"}, nullptr, LOCK_EX},
      {"a shared lock of another reader does not hold a read back",
       [&](const std::string& d) { WriteData(d + "/skdata", kOld, 0644); },
       "skdata", Action::kRead, "read " + Joined(kOld), "skdata", oldBytes, 0644, {"skdata"}, nullptr, LOCK_SH},
      {"a save that renames its file in does not wait for a lock",
       [&](const std::string& d) { WriteData(d + "/skdata", kOld, 0644); },
       "skdata", Action::kSave, "saved", "skdata", newBytes, 0644, {"skdata"}, nullptr, LOCK_EX},
      {"a rewrite in place gives up on a reader's lock kept for ever, the old file kept",
       [&](const std::string& d) {
         std::filesystem::create_directory(d + "/ro");
         WriteData(d + "/ro/skdata", kOld, 0644);
         ASSERT_EQ(::chmod((d + "/ro").c_str(), 0555), 0);
       },
       "ro/skdata", Action::kSave, "ro/skdata: another program holds its lock (waited 3 s); the observation is not saved after " + waited,
       "ro/skdata", oldBytes, 0644, {"skdata"}, nullptr, LOCK_SH},
  };
  // clang-format on
  const bool root = ::geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.prepare(dir.path());
    if (root) HandOver(dir.path());
    const int held = c.lock != 0 ? ::open(dir.File(c.file).c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (c.lock != 0) {
      ASSERT_EQ(::flock(held, c.lock), 0);
    }
    const std::string report = RunInChild(c.action, dir.File(c.file));
    if (held >= 0) ::close(held);
    EXPECT_NE(report.find(c.outcome), std::string::npos) << report.substr(0, 300);
    if (!c.changed.empty()) {
      EXPECT_EQ(ReadFile(dir.File(c.changed)), c.content);
      EXPECT_EQ(ModeOf(dir.File(c.changed)), c.mode);
    }
    const std::string fileDir = std::filesystem::path(dir.File(c.file)).parent_path();
    EXPECT_EQ(ListDirectory(fileDir), c.listing);
    if (c.also) c.also(dir.path());
    ::chmod(fileDir.c_str(), 0755);  // so that the directory can be removed
  }
}

// A lock let go within the wait is had: the read goes on with what is in the file then,
// having waited no longer than the lock was kept.
TEST(DataFile, LockLetGoWithinTheWaitIsHad) {
  // A clock on which another program lets its lock go after about a second.
  struct LettingGo : console::FakeClock {
    int held = -1;
    void FineDelay(int n, std::uint32_t calibration) override {
      console::FakeClock::FineDelay(n, calibration);
      if (held >= 0 && Ticks() >= 18) held = (::close(held), -1);
    }
  };
  TempDir dir;
  const std::string path = dir.File("skdata");
  WriteData(path, kOld, 0644);
  LettingGo clock;
  clock.held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(clock.held, LOCK_EX), 0);
  EXPECT_EQ(ReadObservationFile(path, &clock), kOld);
  EXPECT_EQ(clock.held, -1);
  EXPECT_EQ(clock.Ticks(), 18u);
}

// Set-uid and set-gid bits are dropped by a save, renamed in or rewritten in place.
TEST(DataFile, SetIdBitsAreDropped) {
  for (const char* sub : {"", "ro"}) {
    SCOPED_TRACE(*sub ? "rewritten in place" : "renamed in");
    TempDir dir;
    const std::string folder = *sub ? dir.File(sub) : dir.path();
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/skdata";
    WriteData(path, kOld, 0644);
    if (::geteuid() == 0) HandOver(dir.path());  // a change of owner would drop them itself
    ASSERT_EQ(::chmod(path.c_str(), 06755), 0);
    if (*sub) {
      ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    }
    EXPECT_EQ(RunInChild(Action::kSave, path), "saved");
    EXPECT_EQ(ReadFile(path), DataFileBytes(kNew));
    EXPECT_EQ(ModeOf(path), 0755u);
    EXPECT_EQ(ListDirectory(folder), std::vector<std::string>{"skdata"});
    ::chmod(folder.c_str(), 0755);
  }
}

// Two saves at once where the folder takes no new file, so both rewrite the file in
// place, with a reader beside them: every read gives one of the two observations whole,
// and the file is one of the two at the end, never the longer one's tail behind the
// shorter one nor NULs where one's truncation met the other's write. Three processes, as
// the locks are between open files and the real case is two programs.
TEST(DataFile, SavesAtOnceInAFolderThatTakesNoNewFilesNeverTear) {
  const ObservationTexts shorter = kOld;                                             // 32 bytes
  const ObservationTexts longer{"5", "10.15", "21", "6", "1985", "41.9", "-151.2"};  // 37 bytes
  ASSERT_NE(DataFileBytes(shorter).size(), DataFileBytes(longer).size());
  TempDir dir;
  const std::string folder = dir.File("ro"), path = folder + "/skdata";
  std::filesystem::create_directory(folder);
  WriteData(path, longer, 0644);
  if (::geteuid() == 0) HandOver(dir.path());
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

  struct Shared {
    std::atomic<int> saversDone;
    std::atomic<int> saveFailures;
    std::atomic<int> reads;
    std::atomic<int> torn;
    char firstTorn[512];
  };
  void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  Shared* shared = new (memory) Shared{};
  constexpr int kSaves = 300;
  const auto child = [&](const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::geteuid() == 0 &&
          (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGroup) != 0 || ::setuid(kUnprivileged) != 0))
        ::_exit(3);
      body();
      ::_exit(0);
    }
    return pid;
  };
  const auto saver = [&](const ObservationTexts& texts) {
    return [&, texts] {
      for (int i = 0; i < kSaves; ++i) {
        try {
          WriteObservationFile(path, texts);
        } catch (const DataFileError&) {
          ++shared->saveFailures;
        }
      }
      ++shared->saversDone;
    };
  };
  const pid_t pids[] = {
      child([&] {
        while (shared->saversDone.load() < 2) {
          std::string seen;
          try {
            const ObservationTexts texts = ReadObservationFile(path);
            if (texts == shorter || texts == longer) continue;
            seen = "read " + Joined(texts);
          } catch (const DataFileError& e) {
            seen = std::string("refused: ") + e.what();
          }
          if (shared->torn++ == 0) std::snprintf(shared->firstTorn, sizeof shared->firstTorn, "%s", seen.c_str());
        }
      }),
      child(saver(shorter)),
      child(saver(longer)),
  };
  for (const pid_t pid : pids) {
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_EQ(shared->saveFailures.load(), 0);
  EXPECT_EQ(shared->torn.load(), 0) << shared->firstTorn;
  const std::string last = ReadFile(path);
  EXPECT_TRUE(last == DataFileBytes(shorter) || last == DataFileBytes(longer)) << last;
  EXPECT_EQ(ListDirectory(folder), std::vector<std::string>{"skdata"});
  ::munmap(memory, sizeof(Shared));
  ::chmod(folder.c_str(), 0755);
}

TEST(DataFile, OwnerAndGroupAreKeptWhereTheProcessMay) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a new file another owner";
  TempDir dir;
  const std::string path = dir.File("skdata");
  WriteData(path, kOld, 0640);
  ASSERT_EQ(::chown(path.c_str(), kUnprivileged, kUnprivilegedGroup), 0);
  WriteObservationFile(path, kNew);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kUnprivileged);
  EXPECT_EQ(st.st_gid, kUnprivilegedGroup);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(path), DataFileBytes(kNew));
}

TEST(DataFile, TextsAreCutAsTheFormCutsThem) {
  // The interactive program shows a file's texts on the input screen and reads them back
  // from its cells; cut by AsTheFormReadsThem they are accepted or refused alike, and the
  // accepted ones give the same numbers.
  Program p;
  ASSERT_EQ(p.screens.Load(testing::BuiltLibraryPath()), 0);
  const struct {
    ObservationTexts texts;
    bool accepted;
    // clang-format off
  } cases[] = {
      {{"2", "9.30 ", "19", "4 ", "1990 ", "40.4 ", "80    "}, true},
      // Longer than the fields, with NUL, CR, a control byte and UTF-8 cut in half.
      {{"2\x01", std::string("9.30\0x", 6), "19\r", "4\xC3\xA9", "1990\xE2\x98\xBA", "40.4N", "-80.5\xC3\xA9"}, true},
      // Numbers that run on past the field: the form reads only their start.
      {{"21", "9.305", "19", "4", "1990.5", "40.456", "-80.5059"}, true},
      {{"9", "24", "31", "12", "1999", "-90", "-180"}, true},
      {{"9", "24.1", "31", "12", "1999", "-90", "-180"}, false},
      // A year of one character or none leaves the century the form shows: still refused.
      {{"2", "9.30", "19", "4", "1", "40.4", "80"}, false},
      {{"2", "9.30", "19", "4", "", "40.4", "80"}, false},
      {{"", "", "", "", "", "", ""}, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.texts));
    console::VirtualConsole console;
    ASSERT_EQ(p.screens.Show(console, "input"), 0);
    console.display().SetColour(14, 1);
    ShowObservationFields(c.texts, console.display());
    ObservationTexts shown;
    ReadFieldsFromScreen(shown, console.display());
    const ObservationTexts cut = AsTheFormReadsThem(c.texts);
    EXPECT_EQ(FirstInvalidField(shown) < 0, c.accepted);
    EXPECT_EQ(FirstInvalidField(cut) < 0, c.accepted);
    if (!c.accepted) continue;
    for (int i = 0; i < kFieldCount; ++i) EXPECT_EQ(ConvertNumber(cut.field(i)), ConvertNumber(shown.field(i))) << i;
  }
}

}  // namespace
}  // namespace sky::mainflow
