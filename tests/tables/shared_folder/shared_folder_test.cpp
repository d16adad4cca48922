// Two computers on one shared folder (see workstation.h): workstation A
// works on the folder, workstation B through its mount, each a real
// program, in each way that B's client may cache.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "support/temp_folder.h"
#include "workstation.h"

namespace {

const ClientCache kClientCaches[] = {
    {"Uncached", {"direct_io"}, false},
    {"CacheRevalidatedOnLock", {}, true},
};

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class SharedFolderTest : public ::testing::TestWithParam<ClientCache> {
 protected:
  void SetUp() override {
    data_ = folder_.path() / "data";
    std::filesystem::create_directories(data_);
    mount_ = std::make_unique<SecondComputerMount>(data_, folder_.path() / "mount", GetParam());
    a_ = std::make_unique<Workstation>(TABLE_SESSION_PROGRAM, data_, "");
    b_ = std::make_unique<Workstation>(TABLE_SESSION_PROGRAM, folder_.path() / "mount",
                                       GetParam().revalidatesOnLock ? CLIENT_CACHE_LIBRARY : "");
  }
  void TearDown() override {
    a_.reset();
    b_.reset();
    mount_.reset();
  }

  // The table with `records` records (codes R0001..., N 0), open shared on
  // both computers.
  void shareTable(int records) {
    ASSERT_EQ(a_->ask("create"), "ok");
    ASSERT_EQ(a_->ask("use exclusive"), "ok");
    if (records > 0) {
      ASSERT_EQ(a_->ask("fill R " + std::to_string(records)), "ok");
    }
    ASSERT_EQ(a_->ask("close"), "ok");
    ASSERT_EQ(a_->ask("use shared"), "ok");
    ASSERT_EQ(b_->ask("use shared"), "ok");
  }

  // A's and B's answers to the same command sent to both at once.
  std::pair<std::string, std::string> both(const std::string& forA, const std::string& forB) {
    a_->send(forA);
    b_->send(forB);
    std::string fromA = a_->answer();
    return {fromA, b_->answer()};
  }

  TempFolder folder_;
  std::filesystem::path data_;
  std::unique_ptr<SecondComputerMount> mount_;
  std::unique_ptr<Workstation> a_;
  std::unique_ptr<Workstation> b_;
};

TEST_P(SharedFolderTest, TheOtherComputerUsesTheIndexWithoutChangingIt) {
  ASSERT_EQ(a_->ask("create"), "ok");
  ASSERT_EQ(a_->ask("use exclusive"), "ok");
  ASSERT_EQ(a_->ask("fill R 300"), "ok");
  ASSERT_EQ(a_->ask("close"), "ok");
  const std::string index = contents(data_ / "ws.cdx");
  ASSERT_EQ(b_->ask("use shared"), "ok");
  EXPECT_EQ(b_->ask("seek R0123"), "123 0");
  EXPECT_EQ(b_->ask("close"), "ok");
  EXPECT_TRUE(contents(data_ / "ws.cdx") == index) << "B's open took the index for another table's and made it again";
  for (const char* side : {"-wal", "-shm"})
    EXPECT_FALSE(std::filesystem::exists(data_ / (std::string("ws.cdx") + side))) << "no memory shared: " << side;
}

TEST_P(SharedFolderTest, AppendsFromBothComputersAtOnceAreEachThereOnceInEveryOrder) {
  shareTable(0);
  auto [fromA, fromB] = both("fill A 300", "fill B 300");
  ASSERT_EQ(fromA, "ok");
  ASSERT_EQ(fromB, "ok");
  EXPECT_EQ(a_->ask("check"), "ok 600");
  EXPECT_EQ(b_->ask("check"), "ok 600");
}

TEST_P(SharedFolderTest, EditsUnderRecordLocksFromBothComputersLoseNoUpdate) {
  shareTable(3);
  auto [fromA, fromB] = both("bump 1 150", "bump 1 150");
  ASSERT_EQ(fromA, "ok");
  ASSERT_EQ(fromB, "ok");
  for (Workstation* side : {a_.get(), b_.get()}) {
    ASSERT_EQ(side->ask("rlock 1"), "1");
    EXPECT_EQ(side->ask("get 1"), "300");
    ASSERT_EQ(side->ask("unlock"), "ok");
  }
  EXPECT_EQ(a_->ask("check"), "ok 3");
}

TEST_P(SharedFolderTest, NeitherComputerIsStarvedOfTheIndexByTheOthersWrites) {
  // Each edits its own record without a pause, and each edit changes a key:
  // both write the index all the time. Each computer's writes must take
  // turns with the other's: working beside the other, each keeps a good
  // part of the pace it has alone, or of the other's pace beside it where
  // that is slower (taking turns with a slower computer slows the faster
  // one to about its pace); a starved one keeps next to none of either.
  shareTable(2);
  const long aloneA = std::stol(a_->ask("bumpfor 1 2"));
  const long aloneB = std::stol(b_->ask("bumpfor 2 2"));
  auto [fromA, fromB] = both("bumpfor 1 2", "bumpfor 2 2");
  const long besideA = std::stol(fromA), besideB = std::stol(fromB);
  const std::string paces = "A alone " + std::to_string(aloneA) + ", beside B " + std::to_string(besideA) +
                            "; B alone " + std::to_string(aloneB) + ", beside A " + std::to_string(besideB);
  EXPECT_GE(besideA * 4, std::min(aloneA, besideB)) << paces;
  EXPECT_GE(besideB * 4, std::min(aloneB, besideA)) << paces;
  EXPECT_EQ(a_->ask("check"), "ok 2");
}

TEST_P(SharedFolderTest, LocksOfEachComputerExcludeTheOthers) {
  shareTable(5);
  int records = 5;
  for (bool aHolds : {true, false}) {
    SCOPED_TRACE(aHolds ? "A holds" : "B holds");
    Workstation& holder = aHolds ? *a_ : *b_;
    Workstation& other = aHolds ? *b_ : *a_;
    ASSERT_EQ(holder.ask("rlock 2"), "1");
    EXPECT_EQ(other.ask("rlock 2"), "0") << "a record locked by the other computer";
    EXPECT_EQ(other.ask("flock"), "0") << "the table while the other computer holds a record";
    EXPECT_EQ(other.ask("rlock 3"), "1") << "another record";
    EXPECT_EQ(other.ask("unlock"), "ok");
    EXPECT_EQ(holder.ask("flock"), "1");
    EXPECT_EQ(other.ask("rlock 4"), "0") << "a record of a table the other computer locked";
    EXPECT_EQ(other.ask("append X 1"), "refused") << "an append to a table the other computer locked";
    EXPECT_EQ(holder.ask("unlock"), "ok");
    EXPECT_EQ(other.ask(std::string("append X") + (aHolds ? "A" : "B") + " 1"), std::to_string(++records))
        << "once the lock is gone";
    ASSERT_EQ(other.ask("unlock"), "ok");
    ASSERT_EQ(other.ask("close"), "ok");
    EXPECT_EQ(other.ask("use exclusive"), "refused") << "the other computer has the table open";
    ASSERT_EQ(holder.ask("close"), "ok");
    ASSERT_EQ(other.ask("use exclusive"), "ok");
    EXPECT_EQ(holder.ask("use shared"), "refused") << "the other computer has the table exclusive";
    ASSERT_EQ(other.ask("close"), "ok");
    ASSERT_EQ(holder.ask("use shared"), "ok");
    ASSERT_EQ(other.ask("use shared"), "ok");
  }
}

TEST_P(SharedFolderTest, EachComputerReadsTheOthersEditAfterItsLockAndFindsItsAppendAtOnce) {
  shareTable(200);
  int appended = 200;
  for (bool aWrites : {true, false}) {
    SCOPED_TRACE(aWrites ? "A writes" : "B writes");
    Workstation& writer = aWrites ? *a_ : *b_;
    Workstation& reader = aWrites ? *b_ : *a_;
    const std::string recno = aWrites ? "7" : "8";
    // The reader has the record, the count and the end of the file in its
    // cache before the writer changes them.
    ASSERT_EQ(reader.ask("get " + recno), "0");
    ASSERT_EQ(reader.ask("lastrec"), std::to_string(appended));
    ASSERT_EQ(reader.ask("seek R0200"), "200 0");
    ASSERT_EQ(writer.ask("rlock " + recno), "1");
    ASSERT_EQ(writer.ask("put " + recno + " 42"), "ok");
    ASSERT_EQ(writer.ask("unlock"), "ok");
    ASSERT_EQ(reader.ask("rlock " + recno), "1");
    EXPECT_EQ(reader.ask("get " + recno), "42") << "the record read under the reader's lock";
    ASSERT_EQ(reader.ask("unlock"), "ok");

    const std::string code = aWrites ? "NEWA" : "NEWB";
    ASSERT_EQ(writer.ask("append " + code + " 5"), std::to_string(++appended));
    ASSERT_EQ(writer.ask("unlock"), "ok");
    EXPECT_EQ(reader.ask("seek " + code), std::to_string(appended) + " 5") << "the new record through the index";
    EXPECT_EQ(reader.ask("lastrec"), std::to_string(appended));
  }
  EXPECT_EQ(a_->ask("check"), "ok 202");
  EXPECT_EQ(b_->ask("check"), "ok 202");
}

INSTANTIATE_TEST_SUITE_P(ClientCaches, SharedFolderTest, ::testing::ValuesIn(kClientCaches),
                         [](const ::testing::TestParamInfo<ClientCache>& info) { return info.param.name; });

// What the simulation needs: FUSE and bindfs. Where they are missing the
// test says so and ends with 77, which CTest counts as skipped.
std::string missingForTheSecondComputer() {
  if (::access("/dev/fuse", R_OK | W_OK) != 0) return "/dev/fuse is not usable";
  if (std::system("command -v bindfs >/dev/null && command -v fusermount3 >/dev/null") != 0)
    return "bindfs or fusermount3 is not installed";
  try {
    TempFolder probe;
    std::filesystem::create_directories(probe.path() / "data");
    SecondComputerMount mount(probe.path() / "data", probe.path() / "mount", kClientCaches[0]);
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string missing = missingForTheSecondComputer();
  if (!missing.empty()) {
    std::printf("skipped: no second computer can be simulated here (%s)\n", missing.c_str());
    return 77;
  }
  return RUN_ALL_TESTS();
}
