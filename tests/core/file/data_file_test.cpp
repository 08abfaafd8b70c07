#include "core/file/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "tests/support/data_file_reads.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

// Opens path in a child process and gives the state the child saw, or
// nothing when the child did not finish by itself (it hung or crashed).
// The child leaves through _exit so that nothing of this test runs twice.
std::optional<DataFile::State> StateOfOpenInAnotherProcess(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(10);  // a blocking open would otherwise hang the test
    const DataFile db = DataFile::Open(path);
    ::_exit(static_cast<int>(db.state()));
  }
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return std::nullopt;
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return std::nullopt;
  return static_cast<DataFile::State>(WEXITSTATUS(status));
}

class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteFile(path_, "0123456789"); }

  test::TempDir dir_;
  const std::string path_ = dir_.File("address.dat");
};

TEST_F(DataFileTest, HandleGoesFromNotOpenedToOpenToUnusable) {
  DataFile db;
  EXPECT_EQ(db.state(), DataFile::State::kNotOpened);
  EXPECT_FALSE(db.Usable());
  db.Close();  // closing what was never opened changes nothing
  EXPECT_EQ(db.state(), DataFile::State::kNotOpened);

  db = DataFile::Open(path_);
  EXPECT_EQ(db.state(), DataFile::State::kOpen);
  EXPECT_TRUE(db.Usable());
  EXPECT_EQ(test::SizeOf(db), 10);

  db.Close();
  EXPECT_EQ(db.state(), DataFile::State::kUnusable);
  EXPECT_FALSE(db.Usable());
  db.Close();  // a second close is harmless
  EXPECT_EQ(db.state(), DataFile::State::kUnusable);

  std::array<char, 4> buffer{};
  EXPECT_EQ(test::ReadAt(db, 0, buffer), std::nullopt);
  EXPECT_EQ(test::SizeOf(db), std::nullopt);
}

TEST_F(DataFileTest, OpenFailsForAnythingButAnExistingRegularFile) {
  ASSERT_EQ(::mkdir(dir_.File("folder.dat").c_str(), 0700), 0);
  struct Case {
    std::string_view name;
    std::string path;
  };
  const Case cases[] = {
      {"missing file", dir_.File("missing.dat")},
      {"missing directory", dir_.File("missing/address.dat")},
      {"directory", dir_.File("folder.dat")},
      {"empty path", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DataFile db = DataFile::Open(c.path);
    EXPECT_EQ(db.state(), DataFile::State::kUnusable);
    std::array<char, 1> buffer{};
    EXPECT_EQ(test::ReadAt(db, 0, buffer), std::nullopt);
  }
  // Opening never creates the file it was asked for.
  EXPECT_FALSE(FileExists(dir_.File("missing.dat")));
}

// Opening keeps why it failed, whether the system refused or the gate did
// at any of its calls: the command line says it, and tells a database in
// use from a missing one.
TEST_F(DataFileTest, OpenKeepsWhyItFailed) {
  ASSERT_EQ(::mkdir(dir_.File("folder.dat").c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo(dir_.File("fifo.dat").c_str(), 0600), 0);
  struct Case {
    std::string_view name;
    std::string path;
    std::optional<FileCall> refused;  // by the gate, with code
    int code;
    FileError error;
  };
  using Kind = FileError::Kind;
  const Case cases[] = {
      {"missing file", dir_.File("missing.dat"), std::nullopt, 0, {Kind::kRead, ENOENT}},
      {"directory", dir_.File("folder.dat"), std::nullopt, 0, {Kind::kRead, EISDIR}},
      {"named pipe", dir_.File("fifo.dat"), std::nullopt, 0, {Kind::kRead, ESPIPE}},
      {"open refused", path_, FileCall::kOpen, EACCES, {Kind::kRead, EACCES}},
      {"fstat refused", path_, FileCall::kStat, EIO, {Kind::kRead, EIO}},
      {"flock refused", path_, FileCall::kLock, ENOLCK, {Kind::kRead, ENOLCK}},
      {"flock finds it held", path_, FileCall::kLock, EWOULDBLOCK, {Kind::kInUse, EWOULDBLOCK}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileCallGate gate = [&](FileCall call) -> FileCallAnswer {
      if (call == c.refused) return FileCallAnswer::Fail(c.code);
      return true;
    };
    const DataFile db = DataFile::Open(c.path, DataFile::Lock::kShared, &gate);
    EXPECT_EQ(db.state(), DataFile::State::kUnusable);
    EXPECT_EQ(db.OpenError(), c.error);
    EXPECT_EQ(db.HeldElsewhere(), c.error.kind == Kind::kInUse);
  }
  const DataFile db = DataFile::Open(path_);
  EXPECT_TRUE(db.Usable());
  EXPECT_TRUE(db.OpenError().ok());
}

TEST_F(DataFileTest, OpenDoesNotWaitForAWriterOfANamedPipe) {
  const std::string fifo = dir_.File("fifo.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(StateOfOpenInAnotherProcess(fifo), DataFile::State::kUnusable);
}

TEST_F(DataFileTest, ReadAtReadsAtItsOffsetAndStopsAtTheEnd) {
  const DataFile db = DataFile::Open(path_);
  ASSERT_TRUE(db.Usable());
  struct Case {
    std::int64_t offset;
    std::size_t size;
    std::optional<std::string> read;  // nothing: the read fails
  };
  const Case cases[] = {
      {0, 4, "0123"}, {6, 4, "6789"}, {8, 4, "89"},          {10, 4, ""},
      {100, 4, ""},   {3, 0, ""},     {-1, 4, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes at " << c.offset);
    std::string buffer(c.size, '\0');
    const auto n = test::ReadAt(db, c.offset, std::span(buffer.data(), buffer.size()));
    ASSERT_EQ(n.has_value(), c.read.has_value());
    if (n) {
      EXPECT_EQ(buffer.substr(0, *n), *c.read);
    }
  }
  // Reads are positioned: an earlier read does not move a later one.
  std::array<char, 2> first{};
  std::array<char, 2> again{};
  ASSERT_EQ(test::ReadAt(db, 4, first), 2u);
  ASSERT_EQ(test::ReadAt(db, 4, again), 2u);
  EXPECT_EQ(first, again);
}

TEST_F(DataFileTest, HeldDatabaseIsRefusedToASecondProcess) {
  EXPECT_EQ(StateOfOpenInAnotherProcess(path_), DataFile::State::kOpen);

  DataFile db = DataFile::Open(path_);
  ASSERT_TRUE(db.Usable());
  EXPECT_EQ(StateOfOpenInAnotherProcess(path_), DataFile::State::kUnusable);

  // Moving the handle keeps the file held; the moved-from object gives up
  // nothing when it goes away.
  {
    DataFile moved = std::move(db);
    EXPECT_FALSE(db.Usable());
    db.Close();
    EXPECT_TRUE(moved.Usable());
    EXPECT_EQ(StateOfOpenInAnotherProcess(path_), DataFile::State::kUnusable);
    db = std::move(moved);
  }
  EXPECT_TRUE(db.Usable());
  EXPECT_EQ(StateOfOpenInAnotherProcess(path_), DataFile::State::kUnusable);

  // Closing lets go of the file, so it can be reopened (after a rebuild).
  db.Close();
  EXPECT_EQ(StateOfOpenInAnotherProcess(path_), DataFile::State::kOpen);
  db = DataFile::Open(path_);
  EXPECT_TRUE(db.Usable());

  // Assigning a new handle over an open one closes the old one.
  db = DataFile();
  EXPECT_EQ(StateOfOpenInAnotherProcess(path_), DataFile::State::kOpen);
}

TEST(DirectoryOfTest, KeepsEverythingUpToTheLastSlash) {
  struct Case {
    std::string_view path;
    std::string_view directory;
  };
  const Case cases[] = {
      {"/opt/guishudi/guishudi", "/opt/guishudi/"},
      {"/guishudi", "/"},
      {"guishudi", "./"},
      {"", "./"},
      {"bin/", "bin/"},
      {"./guishudi", "./"},
      {"/a/b.c/d", "/a/b.c/"},
      // A GBK directory name whose trail byte is a backslash: only '/'
      // separates directories here.
      {"/\x95\x5c/guishudi", "/\x95\x5c/"},
      {"/\xb8\xa3\xbd\xa8/guishudi", "/\xb8\xa3\xbd\xa8/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DirectoryOf(c.path), c.directory);
  }
}

TEST(ResolveAppDirTest, NamesTheDirectoryOfTheRunningProgram) {
  const std::optional<std::string> dir = ResolveAppDir();
  ASSERT_TRUE(dir.has_value());
  ASSERT_FALSE(dir->empty());
  EXPECT_EQ(dir->back(), '/');
  EXPECT_TRUE(std::filesystem::equivalent(*dir, GUISHUDI_TEST_BINARY_DIR));
  EXPECT_TRUE(FileExists(*dir + GUISHUDI_TEST_BINARY_NAME));
}

TEST(FileExistsTest, TellsFilesOfAnyKindFromMissingOnes) {
  const test::TempDir dir;
  test::WriteFile(dir.File("file"), "");
  EXPECT_TRUE(FileExists(dir.File("file")));
  EXPECT_TRUE(FileExists(dir.path()));
  EXPECT_FALSE(FileExists(dir.File("missing")));
}

}  // namespace
}  // namespace guishudi
