#include "home.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace sky::app {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// proves that the file exists.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the whole content of an existing file; the parent folder must already exist.
void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Follows links, and keeps the permission, set-id and sticky bits without the file type. When stat
// fails, the zeroed struct makes the result 0 and the test is marked failed.
unsigned Mode(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777u;
}

// A scratch folder with an installation laid out as the package has it: bin/skymerion
// and share/skymerion/{skymr1.slb,skdata}, and a home folder that does not exist yet.
class Home : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so it needs this writable string, which afterwards
    // holds the real name.
    std::string pattern = (fs::temp_directory_path() / "skyhome.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Set only once the folder exists; Installed() is built from it, so the writes below depend on
    // this order. If mkdtemp fails, root_ stays empty and TearDown removes nothing.
    root_ = pattern;
    fs::create_directories(root_ / "usr/bin");
    fs::create_directories(root_ / "usr/share/skymerion");
    Write(root_ / "usr/bin/skymerion", "");
    Write(Installed() / "skymr1.slb", "library one");
    Write(Installed() / "skdata", "installed observation");
    home_ = root_ / "home/user";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Installed() const { return root_ / "usr/share/skymerion"; }
  fs::path Folder() const { return home_ / ".local/share/skymerion"; }

  fs::path root_, home_;
};

TEST_F(Home, FolderFollowsXdgDataHomeOnlyWhenAbsolute) {
  EXPECT_EQ(HomeFolder("/data/x", "/home/u"), "/data/x/skymerion");
  EXPECT_EQ(HomeFolder("relative/x", "/home/u"), "/home/u/.local/share/skymerion");
  EXPECT_EQ(HomeFolder("", "/home/u"), "/home/u/.local/share/skymerion");
  EXPECT_EQ(HomeFolder(nullptr, "/home/u"), "/home/u/.local/share/skymerion");
  EXPECT_EQ(HomeFolder(nullptr, "home/u"), "");
  EXPECT_EQ(HomeFolder(nullptr, nullptr), "");
  // One slash between names, whatever the variables end with.
  EXPECT_EQ(HomeFolder(nullptr, "/"), "/.local/share/skymerion");
  EXPECT_EQ(HomeFolder("/data//x/", "/home/u"), "/data/x/skymerion");
  EXPECT_EQ(Tilde("/home/u/.local/share/skymerion", "/home/u/"), "~/.local/share/skymerion");
  EXPECT_EQ(Tilde("/home/user2/x", "/home/u"), "/home/user2/x");
}

TEST_F(Home, InstalledDataIsFoundBesideTheProgram) {
  EXPECT_EQ(InstalledDataFolder((root_ / "usr/bin/skymerion").string()), Installed().string());
  // Moved elsewhere, the installation finds its own copies.
  fs::rename(root_ / "usr", root_ / "opt");
  // Installed() still names the old usr path after the rename, so the expected folder is spelled
  // out.
  EXPECT_EQ(InstalledDataFolder((root_ / "opt/bin/skymerion").string()), (root_ / "opt/share/skymerion").string());
  // The build's run folder holds the library beside the program.
  fs::create_directories(root_ / "run");
  Write(root_ / "run/skymr1.slb", "x");
  // No program file was created in run: the library's presence beside the given path decides.
  EXPECT_EQ(InstalledDataFolder((root_ / "run/skymerion").string()), (root_ / "run").string());
  EXPECT_EQ(InstalledDataFolder((root_ / "elsewhere/bin/skymerion").string()), "");
  EXPECT_EQ(InstalledDataFolder(""), "");
  EXPECT_FALSE(ProgramPath().empty());
}

TEST_F(Home, FirstUseMakesTheFolderFromTheInstalledCopies) {
  const HomeResult r = PrepareHome(Folder().string(), Installed().string(), home_.c_str());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.note, "made ~/.local/share/skymerion from " + Installed().string());
  EXPECT_EQ(Read(Folder() / "skymr1.slb"), "library one");
  EXPECT_EQ(Read(Folder() / "skdata"), "installed observation");
  // Folders made on the way, such as .local, are private to the user just like the last one.
  EXPECT_EQ(Mode(Folder()), 0700u);
  EXPECT_EQ(Mode(home_ / ".local"), 0700u);
  EXPECT_FALSE(fs::exists(Folder() / "skdata.new"));

  // Nothing to do the second time: no note.
  const HomeResult again = PrepareHome(Folder().string(), Installed().string(), home_.c_str());
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.note, "");
}

TEST_F(Home, TheUsersSkdataIsKeptAndTheLibraryFollowsTheInstalledOne) {
  ASSERT_TRUE(PrepareHome(Folder().string(), Installed().string(), home_.c_str()).ok);
  // Both the text and the mode now differ from a fresh copy, so a replacement would show in either
  // check below.
  Write(Folder() / "skdata", "the user's observation");
  ::chmod((Folder() / "skdata").c_str(), 0600);
  // "library one" and "library two" are both 11 bytes long, so comparing sizes alone would not
  // notice the new library.
  Write(Installed() / "skymr1.slb", "library two");
  const HomeResult upgraded = PrepareHome(Folder().string(), Installed().string(), home_.c_str());
  ASSERT_TRUE(upgraded.ok) << upgraded.error;
  EXPECT_EQ(upgraded.note, "copied skymr1.slb into ~/.local/share/skymerion from " + Installed().string());
  EXPECT_EQ(Read(Folder() / "skymr1.slb"), "library two");
  EXPECT_EQ(Read(Folder() / "skdata"), "the user's observation");
  EXPECT_EQ(Mode(Folder() / "skdata"), 0600u);

  // A removed library comes back; a removed skdata too, both named.
  fs::remove(Folder() / "skymr1.slb");
  fs::remove(Folder() / "skdata");
  const HomeResult both = PrepareHome(Folder().string(), Installed().string(), home_.c_str());
  EXPECT_EQ(both.note, "copied skymr1.slb and skdata into ~/.local/share/skymerion from " + Installed().string());
  EXPECT_EQ(Read(Folder() / "skdata"), "installed observation");

  // A link named skdata is the user's too, even when it points nowhere.
  fs::remove(Folder() / "skdata");
  // fs::exists follows links and reports false for this one, so PrepareHome has to notice the link
  // itself. Copying through it would create the file "nowhere", which the last check rules out.
  fs::create_symlink(root_ / "nowhere", Folder() / "skdata");
  EXPECT_TRUE(PrepareHome(Folder().string(), Installed().string(), home_.c_str()).ok);
  EXPECT_TRUE(fs::is_symlink(Folder() / "skdata"));
  EXPECT_FALSE(fs::exists(root_ / "nowhere"));
}

TEST_F(Home, WithoutAnInstallationTheFolderIsMadeAndNothingCopied) {
  // An empty installed folder is what InstalledDataFolder returns when it finds nothing; it is
  // reported in the note and is not an error.
  const HomeResult r = PrepareHome(Folder().string(), "", home_.c_str());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.note, "made ~/.local/share/skymerion; no installed skymr1.slb was found beside the program");
  EXPECT_TRUE(fs::is_directory(Folder()));
  EXPECT_TRUE(fs::is_empty(Folder()));
}

TEST_F(Home, AFileInTheWayIsAnError) {
  fs::create_directories(home_ / ".local");
  // The file sits where a parent of the data folder belongs, so the folder cannot be made, and the
  // error must name that parent.
  Write(home_ / ".local/share", "not a folder");
  const HomeResult r = PrepareHome(Folder().string(), Installed().string(), home_.c_str());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("share is not a folder"), std::string::npos) << r.error;
}

// Anyone else who may write the folder could plant a link where a file is about to be
// written: such a folder is refused, named, and in a folder of the user's own a link in
// the temporary file's place is not followed. Either way the link's target is untouched.
TEST_F(Home, AFolderOthersMayWriteOrAPlantedLinkIsRefusedAndNothingFollowed) {
  const std::string folder = Folder().string();
  const struct Case {
    const char* name;
    unsigned mode;
    bool anotherOwner;
    const char* planted;  // a link of this name to the victim, or nullptr
    std::string error;    // "" when the folder is to be used
  } cases[] = {
      {"a folder anyone may write", 0777, false, "skymr1.slb.new",
       folder + " may be written by others (mode 0777): make it yours alone (chmod go-w " + folder + ")"},
      {"a folder its group may write", 0770, false, "skdata.new",
       folder + " may be written by others (mode 0770): make it yours alone (chmod go-w " + folder + ")"},
      {"a folder of another user", 0755, true, nullptr,
       folder + " belongs to another user (uid 65534): --home keeps its files only in a folder of your own"},
      {"a link in the temporary file's place", 0700, false, "skymr1.slb.new",
       "cannot write " + folder + "/skymr1.slb: " + folder +
           "/skymr1.slb.new is a symbolic link this program did not make; remove it"},
      {"a temporary file left by an earlier run", 0755, false, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.anotherOwner && ::geteuid() != 0) continue;  // only root may give a folder away
    fs::remove_all(home_);
    fs::create_directories(Folder());
    Write(root_ / "victim", "precious");
    if (c.planted != nullptr) fs::create_symlink(root_ / "victim", Folder() / c.planted);
    if (c.error.empty()) Write(Folder() / "skymr1.slb.new", "half a library");
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    if (c.anotherOwner) {
      ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    }
    const HomeResult r = PrepareHome(folder, Installed().string(), home_.c_str());
    EXPECT_EQ(r.ok, c.error.empty());
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(Read(root_ / "victim"), "precious");
    if (c.planted != nullptr) {
      EXPECT_TRUE(fs::is_symlink(Folder() / c.planted));
    }
    if (c.error.empty()) {
      EXPECT_EQ(Read(Folder() / "skymr1.slb"), "library one");
      EXPECT_FALSE(fs::exists(Folder() / "skymr1.slb.new"));
    }
  }
}

// A write that fails gives the system's reason: here the file-size limit, which stops
// root too.
TEST_F(Home, AFailedWriteSaysWhy) {
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const HomeResult r = PrepareHome(Folder().string(), Installed().string(), home_.c_str());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "cannot write " + Folder().string() + "/skymr1.slb: " + std::strerror(EFBIG));
  EXPECT_FALSE(fs::exists(Folder() / "skymr1.slb.new"));
}

}  // namespace
}  // namespace sky::app
