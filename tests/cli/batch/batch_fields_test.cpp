// The batch's fields read back as a script reads them: the JSON through
// Python's json module and the CSV through its csv module, each field
// compared with the answer's text, for every answer of a generated
// database (tests/cli/batch/check_batch_fields.py does the reading).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/gbk_text.h"
#include "tests/support/run_program.h"
#include "tests/support/run_redirected.h"
#include "tests/support/test_database.h"

namespace guishudi::cli {
namespace {

using test::Gbk;

const std::string kCli = GUISHUDI_CLI_PATH;

// 3000 prefixes over places with and without a province of the table,
// unknown ones, and names and types that need quoting in CSV.
std::string Database() {
  const std::vector<std::optional<std::string>> places = {
      Gbk("北京市"),   Gbk("福建省福州市"),   Gbk("福建厦门"), Gbk("呼和浩特"),
      Gbk("台湾台北"), Gbk("内蒙古呼伦贝尔"), Gbk("香港"),     Gbk("甲,乙市"),
      Gbk("引\"号"),   std::nullopt,          Gbk("=福建")};
  const std::vector<std::optional<std::string>> types = {Gbk("中国移动"), Gbk("全球通"),
                                                         std::nullopt, Gbk("动感,地带")};
  std::vector<test::Prefix> prefixes;
  for (int i = 0; i < 3000; ++i) {
    prefixes.push_back({places[i % places.size()], types[(i / 7) % types.size()]});
  }
  return test::BuildDatabase(prefixes, {{Gbk("北京"), "", 100000, 10},
                                        {Gbk("福建"), Gbk("福州"), 350000, 591},
                                        {Gbk("福建"), Gbk("厦门"), 361000, 592},
                                        {Gbk("福建"), "", 350000, 591},
                                        {Gbk("内蒙古"), Gbk("呼和浩特"), 10000, 471},
                                        {Gbk("台湾"), Gbk("台北"), 100, -2},
                                        {Gbk("甲,乙"), Gbk("市"), 123456, 999},
                                        {Gbk("引\"号"), "", 654321, 888}});
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(BatchFieldsTest, EveryFieldSaysWhatTheTextSays) {
  const test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), Database());

  std::vector<std::string> numbers;
  for (int i = 0; i < 3000; ++i) numbers.push_back(std::to_string(1300000 + i) + "5678");
  // Lines of random bytes too, from a fixed seed: every answer must still
  // be valid JSON and a valid CSV row.
  std::uint32_t state = 20240601;
  for (int i = 0; i < 2000; ++i) {
    std::string line;
    for (int n = static_cast<int>(state % 40); n > 0; --n) {
      state = state * 1664525u + 1013904223u;
      const auto byte = static_cast<char>(state >> 24);
      if (byte != '\n') line.push_back(byte);
    }
    state = state * 1664525u + 1013904223u;
    numbers.push_back(line);
  }
  for (const std::string odd : {"", "130", "1400000", "福建😀", "\xff", "=1+1", "+86 130 0000 1234",
                                "\"13000001234\",\"x\"", "1300001福建"}) {
    numbers.push_back(odd);
  }
  const std::vector<std::string> places = {"福建",   "福建 福州", "北京", "台北", "甲,乙市",
                                           "引\"号", "nowhere",   "",     "福建😀"};
  const std::vector<std::string> postcodes = {"350000", "10000", "010000", "100",
                                              "123456", "x",     ""};
  const std::vector<std::string> area_codes = {"0591", "10", "-2", "999", "0", ""};

  struct Case {
    std::string mode;
    std::string input;
  };
  const Case cases[] = {{"mobile", Lines(numbers)},
                        {"place", Lines(places)},
                        {"postcode", Lines(postcodes)},
                        {"areacode", Lines(area_codes)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    test::WriteFile(dir.File("input.txt"), c.input);
    const auto run = [&](std::vector<std::string> format, const std::string& out) {
      std::vector<std::string> args{"--dir", dir.path(), "query", c.mode};
      args.insert(args.end(), format.begin(), format.end());
      args.push_back("-");
      const test::Measured batch = test::RunRedirected(
          kCli, args, test::Stream::File(dir.File("input.txt")), test::Stream::File(out));
      EXPECT_EQ(batch.status, 0) << batch.err;
    };
    run({"--format", "json"}, dir.File("out.json"));
    run({"--format", "csv"}, dir.File("out.csv"));
    run({"--format", "csv", "--encoding", "gbk"}, dir.File("out.gbk.csv"));
    const test::Exit check = test::RunProgram(
        GUISHUDI_PYTHON3, {GUISHUDI_CHECK_BATCH_FIELDS, c.mode, dir.File("out.json"),
                           dir.File("out.csv"), dir.File("out.gbk.csv")});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
  }
}

}  // namespace
}  // namespace guishudi::cli
