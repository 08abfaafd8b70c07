// A read of "address.dat" that the system refuses is told as that, with the
// system's reason, and never as a damaged database: a failing disk or a lost
// network mount is no reason to rebuild a healthy file.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/file/file_call.h"
#include "core/query/common_notices.h"
#include "core/query/query.h"
#include "core/query/query_session.h"
#include "tests/support/gbk_text.h"
#include "tests/support/six_regions.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using test::Gbk;

struct Ask {
  std::string_view name;
  QueryMode mode;
  std::string input;  // GBK
};

const Ask kAsks[] = {
    {"mobile", QueryMode::kMobile, "13000001234"},
    {"mobile, from the extension", QueryMode::kMobile, "18612345678"},
    {"place name", QueryMode::kPlaceName, Gbk("福建")},
    {"postcode", QueryMode::kPostcode, "350000"},
    {"area code", QueryMode::kAreaCode, "591"},
};

class ReadErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(
        dir_.File("address.dat"),
        test::BuildExtendedDatabase({{Gbk("福建福州"), Gbk("全球通")}}, test::SixRegions(),
                                    {{1861234, {Gbk("福建福州"), Gbk("中国联通")}}}));
    Reopen();
  }

  // A fresh handle, keeping nothing of an earlier query.
  void Reopen() {
    db_.Close();
    FailFromRead(-1, 0);
    db_ = DataFile::Open(dir_.File("address.dat"), &gate_);
    ASSERT_TRUE(db_.Usable());
  }

  // Fails the k-th read from now on (counting from 0) with code, and every
  // read after it too; -1 lets every read through.
  void FailFromRead(int k, int code) {
    reads_ = 0;
    fail_from_ = k;
    code_ = code;
  }

  test::TempDir dir_;
  int reads_ = 0;
  int fail_from_ = -1;
  int code_ = EIO;
  FileCallGate gate_ = [this](FileCall) -> FileCallAnswer {
    const int read = reads_++;
    if (fail_from_ >= 0 && read >= fail_from_) return FileCallAnswer::Fail(code_);
    return true;
  };
  DataFile db_;
};

Notice ReadError(std::string_view reason) {
  return {Gbk("读取“address.dat”时出错：") + Gbk(reason), Gbk("错误"), NoticeIcon::kWarning};
}

// Every read a query makes, failed in turn: each gives the I/O-error notice.
// Asked first on its handle, and again once the handle keeps what the first
// query read of the file's end (the extension's header), which the second
// then does not read.
TEST_F(ReadErrorTest, AnyFailedReadOfAQueryGivesTheReadErrorNotice) {
  for (const Ask& ask : kAsks) {
    for (const bool again : {false, true}) {
      SCOPED_TRACE(testing::Message() << ask.name << (again ? ", asked again" : ", asked first"));
      const auto prepare = [&] {
        Reopen();
        if (again) {
          ASSERT_EQ(RunQuery(db_, ask.mode, ask.input, true).kind, QueryOutcome::Kind::kResult);
        }
      };
      prepare();
      FailFromRead(-1, 0);
      const QueryOutcome answer = RunQuery(db_, ask.mode, ask.input, true);
      ASSERT_EQ(answer.kind, QueryOutcome::Kind::kResult);
      const int reads = reads_;
      ASSERT_GT(reads, 0);
      for (int k = 0; k < reads; ++k) {
        SCOPED_TRACE("failing read " + std::to_string(k + 1) + " of " + std::to_string(reads));
        prepare();
        FailFromRead(k, EIO);
        const QueryOutcome outcome = RunQuery(db_, ask.mode, ask.input, true);
        ASSERT_EQ(outcome.kind, QueryOutcome::Kind::kNotice);
        EXPECT_EQ(outcome.notice, ReadError("输入/输出错误"));
        EXPECT_NE(outcome.notice, DamagedDatabaseNotice());
      }
    }
  }
}

TEST_F(ReadErrorTest, TheNoticeNamesTheSystemsReason) {
  struct Case {
    int code;
    std::string reason;
  };
  const Case cases[] = {
      {EIO, "输入/输出错误"},
      {EACCES, "没有权限"},
      {EPERM, "操作不允许"},
#ifdef ESTALE  // not in Windows' C library
      {ESTALE, "网络文件句柄已失效"},
#endif
      {ETIMEDOUT, "操作超时"},
      {ENOSPC, "磁盘空间不足"},
      {EOVERFLOW, "错误码" + std::to_string(EOVERFLOW)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    FailFromRead(0, c.code);
    EXPECT_EQ(RunQuery(db_, QueryMode::kMobile, "13000001234", true).notice, ReadError(c.reason));
  }
}

// A batch's session keeps nothing of a refused read: once the system reads
// again, it answers as a single query does, from the start of the file.
TEST_F(ReadErrorTest, ASessionReadsAgainAfterARefusedRead) {
  for (const Ask& ask : kAsks) {
    SCOPED_TRACE(ask.name);
    QuerySession session(db_);
    FailFromRead(0, EIO);
    EXPECT_EQ(session.Ask(ask.mode, ask.input, true).Outcome().notice, ReadError("输入/输出错误"));
    FailFromRead(-1, 0);
    const QueryOutcome again = session.Ask(ask.mode, ask.input, true).Outcome();
    const QueryOutcome single = RunQuery(db_, ask.mode, ask.input, true);
    EXPECT_EQ(again.kind, QueryOutcome::Kind::kResult);
    EXPECT_TRUE(test::SameGbk(again.text, single.text));
  }
}

}  // namespace
}  // namespace guishudi
