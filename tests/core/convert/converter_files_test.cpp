// What the file system may do to a conversion: a write, a rename or any
// call that fails, files another program holds, leftovers of one that was
// interrupted, links and pipes under the names it uses. The old database
// stays as it was each time.
#include <gtest/gtest.h>

#include "core/convert/converter.h"
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <future>
#include <iostream>
#include <optional>
#include <set>
#include <thread>

#include "core/file/file_names.h"
#include "core/format/address_format.h"
#include "core/format/gbk_texts.h"
#include "core/query/query.h"
#include "tests/support/converter_workspace.h"
#include "tests/support/file_plants.h"
#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using namespace test::convert;
using test::Gbk;
using test::Utf8;

const std::set<std::string_view> kWriteFailures = {
    "数据转换失败：写入“addr_text.dat”文件时出错（磁盘空间不足）。原来的“address.dat”没有改动！",
    "数据转换失败：写入“address.dat.tmp”文件时出错（磁盘空间不足）。原来的“address.dat”没有改动！",
};

TEST(ConvertDatabase, AWriteThatFailsPartWayKeepsTheOldDatabase) {
  // Small buffers make this small conversion take many writes.
  int writes = 0;
  {
    Workspace w;
    w.WriteSources(kPrefixSource, kRegionSource);
    w.options.write_buffer_size = 16;
    w.options.allow_call = [&](FileCall call) { return call != FileCall::kWrite || ++writes > 0; };
    ASSERT_EQ(w.Convert(), ConvertResult::kConverted);
    ASSERT_GT(writes, 20);
  }

  std::set<std::string> texts_seen;
  for (int k = 1; k <= writes; ++k) {
    SCOPED_TRACE("failing write " + std::to_string(k) + " of " + std::to_string(writes));
    Workspace w;
    w.WriteSources(kPrefixSource, kRegionSource);
    w.options.write_buffer_size = 16;
    int n = 0;
    w.options.allow_call = [&](FileCall call) { return call != FileCall::kWrite || ++n != k; };

    EXPECT_EQ(w.Convert(), ConvertResult::kFailed);
    ASSERT_EQ(w.notices.size(), 1u);
    const std::string text = Utf8(w.notices[0].text);
    EXPECT_TRUE(kWriteFailures.contains(text)) << text;
    EXPECT_EQ(w.notices[0], Error(text));
    texts_seen.insert(text);
    EXPECT_EQ(w.open_at_notice, std::vector<bool>{false});
    EXPECT_EQ(w.Entries(), kConvertedEntries);
    ExpectOldDatabaseKept(w);
  }
  // Both files were made to fail somewhere.
  EXPECT_EQ(texts_seen.size(), kWriteFailures.size());
}

TEST(ConvertDatabase, FailingAnyFileCallInTurnKeepsTheOldDatabase) {
  // A successful run, counted: every call that can fail, in order.
  std::vector<FileCall> calls;
  {
    Workspace w;
    w.WriteSources(kPrefixSource, kRegionSource);
    w.options.write_buffer_size = 16;
    w.options.allow_call = [&](FileCall call) {
      calls.push_back(call);
      return true;
    };
    ASSERT_EQ(w.Convert(), ConvertResult::kConverted);
  }
  const std::set<FileCall> kinds(calls.begin(), calls.end());
  ASSERT_EQ(kinds, (std::set<FileCall>{FileCall::kCreate, FileCall::kRead, FileCall::kWrite,
                                       FileCall::kSync, FileCall::kRename, FileCall::kOpen,
                                       FileCall::kStat, FileCall::kLock}));

  for (std::size_t k = 0; k < calls.size(); ++k) {
    SCOPED_TRACE("failing call " + std::to_string(k + 1) + " of " + std::to_string(calls.size()) +
                 ", of kind " + std::to_string(static_cast<int>(calls[k])));
    Workspace w;
    w.WriteSources(kPrefixSource, kRegionSource);
    w.options.write_buffer_size = 16;
    std::size_t n = 0;
    w.options.allow_call = [&](FileCall) { return n++ != k; };

    const ConvertResult result = w.Convert();
    EXPECT_NE(result, ConvertResult::kConverted);
    // Told once, as an error, and never that it worked.
    ASSERT_EQ(w.notices.size(), 1u);
    EXPECT_EQ(w.notices[0].caption, gbk::kErrorCaption);
    EXPECT_EQ(w.notices[0].icon, NoticeIcon::kStop);
    EXPECT_EQ(w.Entries(), kConvertedEntries);
    ExpectOldDatabaseKept(w);
  }
}

// The seam fails a call with the errno the test chooses, and the notice
// names the cause a user can act on: no permission (the branch a real
// directory only shows to an unprivileged user) or a full disk.
TEST(ConvertDatabase, TheNoticeNamesTheCauseOfAFailedCall) {
  struct Case {
    std::string_view name;
    FileCall call;
    int code;
    std::string_view text;
  };
  const Case cases[] = {
      {"no permission to create", FileCall::kCreate, EACCES,
       "数据转换失败：无法创建“address.dat.tmp”文件（没有权限）。原来的“address.dat”没有改动！"},
      {"not permitted to create", FileCall::kCreate, EPERM,
       "数据转换失败：无法创建“address.dat.tmp”文件（没有权限）。原来的“address.dat”没有改动！"},
      {"a read-only file system at the rename", FileCall::kRename, EROFS,
       "数据转换失败：无法用新文件替换“address.dat”（没有权限）。原来的“address.dat”没有改动！"},
#ifdef EDQUOT  // not in Windows' C library
      {"over the quota at a write", FileCall::kWrite, EDQUOT,
       "数据转换失败：写入“addr_text.dat”文件时出错（磁盘空间不足）。原来的“address."
       "dat”没有改动！"},
#endif
      {"an I/O error at the sync: no cause to name", FileCall::kSync, EIO,
       "数据转换失败：写入“address.dat.tmp”文件时出错。原来的“address.dat”没有改动！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace w;
    w.WriteSources(kPrefixSource, kRegionSource);
    w.options.allow_call = [&](FileCall call) -> FileCallAnswer {
      if (call == c.call) return FileCallAnswer::Fail(c.code);
      return true;
    };
    EXPECT_EQ(w.Convert(), ConvertResult::kFailed);
    EXPECT_EQ(w.notices, std::vector<Notice>{Error(c.text)});
    EXPECT_EQ(w.Entries(), kConvertedEntries);
    ExpectOldDatabaseKept(w);
  }
}

TEST(ConvertDatabase, AFailedRenameKeepsWhatWasThere) {
  Workspace w(false);
  w.WriteSources(kPrefixSource, kRegionSource);
  // A directory cannot be replaced by a file.
  test::MakeDirectory(w.Path(files::kDatabase));
  test::WriteFile(w.Path(files::kDatabase) + "/inside", "kept");

  EXPECT_EQ(w.Convert(), ConvertResult::kFailed);
  EXPECT_EQ(w.notices,
            std::vector<Notice>{Error(
                "数据转换失败：无法用新文件替换“address.dat”。原来的“address.dat”没有改动！")});
  EXPECT_EQ(w.Entries(), kConvertedEntries);
  EXPECT_EQ(test::ReadFile(w.Path(files::kDatabase) + "/inside"), "kept");
  EXPECT_FALSE(w.db.Usable());
}

TEST(ConvertDatabase, AFileThatCannotBeCreatedKeepsTheOldDatabase) {
  struct Case {
    std::string_view blocked;
    std::string_view text;
  };
  const Case cases[] = {
      {files::kDatabaseTemp,
       "数据转换失败：无法创建“address.dat.tmp”文件。原来的“address.dat”没有改动！"},
      {files::kScratch, "数据转换失败：无法创建“addr_text.dat”文件。原来的“address.dat”没有改动！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    Workspace w;
    w.WriteSources(kPrefixSource, kRegionSource);
    // A directory of that name: not ours to remove.
    test::MakeDirectory(w.Path(c.blocked));

    EXPECT_EQ(w.Convert(), ConvertResult::kFailed);
    EXPECT_EQ(w.notices, std::vector<Notice>{Error(c.text)});
    std::set<std::string> entries = kConvertedEntries;
    entries.insert(std::string(c.blocked));
    EXPECT_EQ(w.Entries(), entries);
    ExpectOldDatabaseKept(w);
  }
}

TEST(ConvertDatabase, ADatabaseHeldByAnotherProgramIsLeftAlone) {
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  w.db.Close();
  DataFile other = DataFile::Open(w.Path(files::kDatabase));
  ASSERT_TRUE(other.Usable());

  EXPECT_EQ(w.Convert(), ConvertResult::kFailed);
  EXPECT_EQ(w.notices,
            std::vector<Notice>{Error(
                "数据转换失败：“address.dat”文件正被其他程序使用。原来的“address.dat”没有改动！")});
  EXPECT_EQ(w.Entries(), kConvertedEntries);
  EXPECT_EQ(w.Database(), kOldDatabase);
  // The other holder still has it, so it cannot be reopened here.
  EXPECT_FALSE(w.db.Usable());
  other.Close();
}

TEST(ConvertDatabase, AScratchFileHeldByAnotherProgramIsLeftAlone) {
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  test::WriteFile(w.Path(files::kScratch), "theirs");
  const test::HeldFile held(w.Path(files::kScratch));
  ASSERT_TRUE(held.held());

  EXPECT_EQ(w.Convert(), ConvertResult::kFailed);
  EXPECT_EQ(
      w.notices,
      std::vector<Notice>{Error(
          "数据转换失败：“addr_text.dat”文件正被其他程序使用。原来的“address.dat”没有改动！")});
  std::set<std::string> entries = kConvertedEntries;
  entries.insert(std::string(files::kScratch));
  EXPECT_EQ(w.Entries(), entries);
  EXPECT_EQ(test::ReadFile(w.Path(files::kScratch)), "theirs");
  ExpectOldDatabaseKept(w);
}

TEST(ConvertDatabase, TakesOverFilesLeftByAnInterruptedConversion) {
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  test::WriteFile(w.Path(files::kScratch), std::string(5000, 'x'));
  test::WriteFile(w.Path(files::kDatabaseTemp), std::string(5000, 'y'));

  EXPECT_EQ(w.Convert(), ConvertResult::kConverted);
  EXPECT_EQ(w.Database(), ExpectedDatabase());
  EXPECT_EQ(w.Entries(), kConvertedEntries);
}

// Whatever stands under the names the converter reads and writes, it
// writes only into files it created itself in the program directory, never
// through a link, and never waits on a named pipe.
TEST(ConvertDatabase, WritesNothingThroughLinksAndWaitsOnNothing) {
  enum class Plant { kSymlink, kHardLink, kPipe };
  struct Case {
    std::string_view name;
    std::vector<std::pair<std::string_view, Plant>> planted;
    bool with_old_database;
    ConvertResult result;
    std::string_view text;  // empty for the success notice
  };
  const Case cases[] = {
      {"a symbolic link as the scratch file",
       {{files::kScratch, Plant::kSymlink}},
       true,
       ConvertResult::kFailed,
       "数据转换失败：无法创建“addr_text.dat”文件（这个名字是一个符号链接）。原来的“address."
       "dat”没有"
       "改动！"},
      {"a symbolic link as the temporary database",
       {{files::kDatabaseTemp, Plant::kSymlink}},
       true,
       ConvertResult::kFailed,
       "数据转换失败：无法创建“address.dat.tmp”文件（这个名字是一个符号链接）。原来的“address.dat”"
       "没有改动！"},
      {"links as both",
       {{files::kScratch, Plant::kSymlink}, {files::kDatabaseTemp, Plant::kSymlink}},
       false,
       ConvertResult::kFailed,
       "数据转换失败：无法创建“address.dat.tmp”文件（这个名字是一个符号链接）。原来的“address.dat”"
       "没有改动！"},
      {"a hard link as the scratch file",
       {{files::kScratch, Plant::kHardLink}},
       true,
       ConvertResult::kFailed,
       "数据转换失败：无法创建“addr_text.dat”文件（这个文件还有别的硬链接）。原来的“address.dat”没"
       "有改动！"},
      {"a hard link as the temporary database",
       {{files::kDatabaseTemp, Plant::kHardLink}},
       true,
       ConvertResult::kFailed,
       "数据转换失败：无法创建“address.dat.tmp”文件（这个文件还有别的硬链接）。原来的“address.dat”"
       "没有改动！"},
      {"a named pipe as the scratch file",
       {{files::kScratch, Plant::kPipe}},
       true,
       ConvertResult::kFailed,
       "数据转换失败：无法创建“addr_text."
       "dat”文件（已有同名的文件，不是本程序留下的）。原来的“address."
       "dat”没有改动！"},
      {"a symbolic link as the database",
       {{files::kDatabase, Plant::kSymlink}},
       false,
       ConvertResult::kFailed,
       "数据转换失败：无法用新文件替换“address.dat”（这个名字是一个符号链接）。原来的“address."
       "dat”没"
       "有改动！"},
      {"a named pipe as the database: replaced by the database",
       {{files::kDatabase, Plant::kPipe}},
       false,
       ConvertResult::kConverted,
       {}},
      {"a named pipe as the prefix source",
       {{files::kPrefixSource, Plant::kPipe}},
       true,
       ConvertResult::kRefused,
       "读取“address.txt”这个数据文件时出错：是一个命名管道，无法转换！"},
      {"a named pipe as the third source",
       {{files::kExtensionSource, Plant::kPipe}},
       true,
       ConvertResult::kRefused,
       "读取“address_ext.txt”这个数据文件时出错：是一个命名管道，无法转换！"},
      {"a named pipe as the region source",
       {{files::kRegionSource, Plant::kPipe}},
       true,
       ConvertResult::kRefused,
       "读取“全国邮编与区号.txt”这个数据文件时出错：是一个命名管道，无法转换！"},
  };
  std::vector<std::string> left_out;  // cases this system cannot set up, and why
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir elsewhere;
    const std::string victim = elsewhere.File("victim");
    test::WriteFile(victim, "not yours");
    Workspace w(c.with_old_database);
    w.WriteSources(kPrefixSource, kRegionSource);
    std::optional<std::string> cannot;
    for (const auto& [name, plant] : c.planted) {
      const std::string path = w.Path(name);
      if (test::KindOfName(path) != test::NameKind::kAbsent) test::RemoveName(path);
      switch (plant) {
        case Plant::kSymlink:
          cannot = test::MakeSymbolicLink(victim, path);
          break;
        case Plant::kHardLink:
          test::MakeHardLink(victim, path);
          break;
        case Plant::kPipe:
          if (!test::kNamedPipesInTheFileSystem) {
            cannot = "Windows has no named pipes in the file system";
            break;
          }
          test::MakeNamedPipe(path);
          break;
      }
      if (cannot) break;
    }
    if (cannot) {
      left_out.push_back(std::string(c.name) + ": " + *cannot);
      continue;
    }

    auto conversion = std::async(std::launch::async, [&] { return w.Convert(); });
    if (conversion.wait_for(10s) != std::future_status::ready) {
#ifndef _WIN32
      // Hung on a pipe: a writer lets it go, so that the test can end.
      for (const auto& [name, plant] : c.planted) {
        const int fd = ::open(w.Path(name).c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
#endif
      ADD_FAILURE() << "the conversion waited on a named pipe";
    }
    EXPECT_EQ(conversion.get(), c.result);
    const Notice expected = c.text.empty() ? Success() : Error(c.text);
    EXPECT_EQ(w.notices, std::vector<Notice>{expected});
    EXPECT_EQ(test::ReadFile(victim), "not yours");

    // The planted names are left as they were, but for a pipe that the
    // database replaced; the database is never a link the converter made.
    for (const auto& [name, plant] : c.planted) {
      const test::NameKind kind = test::KindOfName(w.Path(name));
      ASSERT_NE(kind, test::NameKind::kAbsent) << name;
      if (c.result == ConvertResult::kConverted) {
        EXPECT_EQ(kind, test::NameKind::kRegularFile);
        EXPECT_EQ(w.Database(), ExpectedDatabase());
      } else if (plant == Plant::kSymlink) {
        EXPECT_EQ(kind, test::NameKind::kLink);
      }
    }
    if (c.with_old_database) {
      ExpectOldDatabaseKept(w);
    } else if (c.result != ConvertResult::kConverted &&
               c.planted.front().first != files::kDatabase) {
      EXPECT_FALSE(w.Entries().contains(std::string(files::kDatabase)));
    }
  }
  for (const std::string& why : left_out) std::cout << "left out: " << why << "\n";
}

TEST(RemoveConversionLeftovers, RemovesOnlyWhatNoConversionHolds) {
  test::TempDir dir;
  const std::string scratch = dir.File(files::kScratch);
  const std::string temp = dir.File(files::kDatabaseTemp);
  const auto exists = [](const std::string& path) {
    return test::KindOfName(path) != test::NameKind::kAbsent;
  };

  // Left by a killed conversion, import or export: nobody holds them.
  const std::string sources[] = {
      dir.File(std::string(files::kPrefixSource) + ".tmp"),
      dir.File(std::string(files::kExtensionSource) + ".tmp"),
      dir.File(std::string(files::kRegionSource) + ".tmp"),
  };
  test::WriteFile(scratch, "left");
  test::WriteFile(temp, "left");
  for (const std::string& source : sources) test::WriteFile(source, "left");
  test::WriteFile(dir.File("notes.tmp"), "the user's");
  RemoveConversionLeftovers(dir.path());
  EXPECT_FALSE(exists(scratch));
  EXPECT_FALSE(exists(temp));
  for (const std::string& source : sources) EXPECT_FALSE(exists(source)) << source;
  EXPECT_EQ(test::ReadFile(dir.File("notes.tmp")), "the user's");

  // A temporary source behind a link: the link stays, and what it points to.
  test::WriteFile(dir.File("precious source"), "kept");
  const std::optional<std::string> no_source_link =
      test::MakeSymbolicLink(dir.File("precious source"), sources[0]);
  RemoveConversionLeftovers(dir.path());
  EXPECT_TRUE(no_source_link || exists(sources[0]));
  EXPECT_EQ(test::ReadFile(dir.File("precious source")), "kept");

  // Held by a conversion running in another copy.
  test::WriteFile(scratch, "theirs");
  {
    const test::HeldFile held(scratch);
    ASSERT_TRUE(held.held());
    RemoveConversionLeftovers(dir.path());
    EXPECT_EQ(test::ReadFile(scratch), "theirs");
  }

  // Only regular files under those names: a link is never followed or
  // removed, a directory is not ours.
  test::RemoveName(scratch);
  test::WriteFile(dir.File("precious"), "kept");
  const std::optional<std::string> no_link = test::MakeSymbolicLink(dir.File("precious"), scratch);
  test::MakeDirectory(temp);
  RemoveConversionLeftovers(dir.path());
  EXPECT_TRUE(no_link || exists(scratch));
  EXPECT_TRUE(exists(temp));
  EXPECT_EQ(test::ReadFile(dir.File("precious")), "kept");

  // Nor another name of a file that has more than one.
  if (!no_link) test::RemoveName(scratch);
  test::MakeHardLink(dir.File("precious"), scratch);
  RemoveConversionLeftovers(dir.path());
  EXPECT_TRUE(exists(scratch));
  if (no_link) std::cout << "left out, the link: " << *no_link << "\n";
}

}  // namespace
}  // namespace guishudi
