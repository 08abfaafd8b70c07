// Who may hold the database beside whom: readers share it, a writer holds
// it alone, and a running window keeps a second window and every other
// writer out through its own lock. In one process: each open is a lock
// of its own on both systems, as another process's would be.
#include "core/file/window_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <set>
#include <string>

#include "core/file/data_file.h"
#include "core/file/file_names.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using Kind = FileError::Kind;
using Lock = DataFile::Lock;

TEST(DatabaseLockTest, ReadersShareAndAWriterHoldsItAlone) {
  struct Case {
    std::string_view name;
    Lock first;
    Lock second;
    bool second_opens;
  };
  const Case cases[] = {
      {"two readers at once", Lock::kShared, Lock::kShared, true},
      {"a writer while one reads", Lock::kShared, Lock::kExclusive, false},
      {"a reader while one writes", Lock::kExclusive, Lock::kShared, false},
      {"two writers", Lock::kExclusive, Lock::kExclusive, false},
  };
  test::TempDir dir;
  const std::string path = dir.File(files::kDatabase);
  test::WriteFile(path, "0123456789");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DataFile first = DataFile::Open(path, c.first);
    ASSERT_TRUE(first.Usable());
    const DataFile second = DataFile::Open(path, c.second);
    EXPECT_EQ(second.Usable(), c.second_opens);
    EXPECT_EQ(second.HeldElsewhere(), !c.second_opens);
    // What the converter reopens each with.
    EXPECT_EQ(second.lock(), c.second);
  }
}

TEST(WindowLockTest, AWindowKeepsASecondWindowAndWritersOut) {
  enum class Holder { kWindow, kWriter };
  struct Case {
    std::string_view name;
    Holder first;
    Holder second;
    Kind second_gets;
  };
  const Case cases[] = {
      {"second window", Holder::kWindow, Holder::kWindow, Kind::kInUse},
      {"a writer while the window runs", Holder::kWindow, Holder::kWriter, Kind::kInUse},
      {"a window while a writer writes", Holder::kWriter, Holder::kWindow, Kind::kInUse},
      {"two writers (the database's lock orders them)", Holder::kWriter, Holder::kWriter,
       Kind::kNone},
  };
  const auto hold = [](WindowLock& lock, Holder holder, const std::string& dir) {
    return holder == Holder::kWindow ? lock.HoldAsWindow(dir) : lock.HoldAsWriter(dir);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    // A writer finds no file where no window ever ran: it leaves one for
    // the second to meet, as a window killed before would have.
    test::WriteFile(dir.File(files::kWindowLock), "");
    WindowLock first;
    ASSERT_TRUE(hold(first, c.first, dir.path()).ok());
    ASSERT_TRUE(first.held());
    WindowLock second;
    EXPECT_EQ(hold(second, c.second, dir.path()).kind, c.second_gets);
    EXPECT_EQ(second.held(), c.second_gets == Kind::kNone);
    // Given back, the lock lets the other in.
    first.Release();
    second.Release();
    EXPECT_TRUE(hold(second, c.second, dir.path()).ok());
  }
}

TEST(WindowLockTest, TheWindowMakesItsFileAndTakesItAwayAWriterMakesNone) {
  test::TempDir dir;
  WindowLock writer;
  ASSERT_TRUE(writer.HoldAsWriter(dir.path()).ok());
  EXPECT_FALSE(writer.held());  // no window has run here: nothing to hold
  EXPECT_TRUE(dir.Entries().empty());

  {
    WindowLock window;
    ASSERT_TRUE(window.HoldAsWindow(dir.path()).ok());
    EXPECT_EQ(dir.Entries(), std::set<std::string>{std::string(files::kWindowLock)});
    WindowLock moved = std::move(window);
    EXPECT_FALSE(window.held());
    window.Release();  // the moved-from lock gives back nothing
    EXPECT_EQ(writer.HoldAsWriter(dir.path()).kind, Kind::kInUse);
  }
  // Gone with the window that held it.
  EXPECT_TRUE(dir.Entries().empty());
  EXPECT_TRUE(writer.HoldAsWriter(dir.path()).ok());
}

// A lock the system will not give (a directory the user may not write to,
// a file system without locks) is no other window: the window runs, as
// nobody can write there either, and so does a writer.
TEST(WindowLockTest, ACallThatFailsHoldsNothingButRefusesNobody) {
  struct Case {
    std::string_view name;
    FileCall call;
    bool file_there;  // left by a window that was killed
  };
  const Case cases[] = {
      {"the file cannot be made", FileCall::kCreate, false},
      {"a file there cannot be opened", FileCall::kOpen, true},
      {"it cannot be described", FileCall::kStat, true},
      {"it cannot be locked", FileCall::kLock, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    if (c.file_there) test::WriteFile(dir.File(files::kWindowLock), "");
    const FileCallGate gate = [&](FileCall call) -> FileCallAnswer {
      return call == c.call ? FileCallAnswer::Fail(EACCES) : true;
    };
    WindowLock window;
    EXPECT_TRUE(window.HoldAsWindow(dir.path(), &gate).ok());
    EXPECT_FALSE(window.held());
    WindowLock writer;
    EXPECT_TRUE(writer.HoldAsWriter(dir.path(), &gate).ok());
    EXPECT_FALSE(writer.held());
    // Nothing made is left behind.
    EXPECT_EQ(dir.Entries().size(), c.file_there ? 1U : 0U);
  }
}

}  // namespace
}  // namespace guishudi
