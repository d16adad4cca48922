// The table engine's speed against its baselines, measured in one run, each
// figure with the table shared and with it exclusive:
//  - seek at 1,000 and at 1,000,000 records (goal: the larger at most 3
//    times the smaller);
//  - seek, DBGOTO and a step in index order, exclusive against shared (goal:
//    exclusive at least as fast, for it has the table to itself);
//  - open a table with its index, seek one key, close, against SQLite's own
//    open, prepared select and close on the same keys of the same index, a
//    database with a rollback journal as the engine keeps it (goal: at most
//    1.3 times SQLite);
//  - a full scan reading a text field against shapelib's reader on the same
//    file (goal: at least as fast);
//  - appends per second with the index kept, against SQLite's own inserts
//    of one row a transaction into a table of keys, in the journal, sync and
//    locking settings of the index (goal: at least half SQLite's rate);
//  - where bindfs can mount the folder a second time (another computer's
//    view of a shared folder), open+seek+close and appends through that
//    mount, printed beside the local figures.
// The repetitions of all benchmarks run interleaved in a random order, so
// that a slow spell of a shared machine falls on every contender alike; the
// ratios use the medians, printed after the benchmarks.
#include <benchmark/benchmark.h>
#include <shapefil.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runtime/runtime.h"
#include "tables/collation.h"
#include "tables/tables.h"

namespace {

constexpr long kSmall = 1000;
constexpr long kLarge = 1000000;

std::string keyOf(long n) {
  char text[32];
  std::snprintf(text, sizeof text, "K%07ld", n);
  return text;
}

rt::Value row(const std::string& name, const std::string& type, int length, int decimals) {
  return rt::Value::array({rt::Value(name), rt::Value(type), rt::Value(length), rt::Value(decimals)});
}

// Table `name` of `count` records in a shuffled key order, with index tag
// CODE.
void makeTable(const std::string& name, long count) {
  tables::DBCREATE(name, rt::Value::array({row("CODE", "C", 10, 0), row("NAME", "C", 30, 0), row("AMOUNT", "N", 12, 2)}));
  tables::DBUSEAREA(true, name, "", false);
  std::vector<long> order(static_cast<size_t>(count));
  for (long i = 0; i < count; ++i) order[size_t(i)] = i + 1;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  for (long n : order) {
    tables::DBAPPEND();
    tables::FIELDPUT(1, rt::Value(keyOf(n)));
    tables::FIELDPUT(2, rt::Value("Name of record " + std::to_string(n)));
    tables::FIELDPUT(3, rt::Value::number(double(n) / 100, 12, 2));
  }
  tables::ORDCREATE(name, "code", "CODE");
  tables::DBCLOSEAREA();
}

// The keys to look up, the same for every contender.
std::vector<std::string> lookups(long count) {
  std::mt19937 random(11);
  std::uniform_int_distribution<long> pick(1, count);
  std::vector<std::string> keys;
  for (int i = 0; i < 4096; ++i) keys.push_back(keyOf(pick(random)));
  return keys;
}

// Opens `table` shared (argument 1) or exclusive (0) in a new work area.
void openTable(const std::string& table, const benchmark::State& state) {
  if (!tables::DBUSEAREA(true, table, "", state.range(1) != 0)) throw std::runtime_error("cannot open " + table);
}

// The folder of the tables as this computer sees it ("") or as another
// computer's mount shows it ("mount/").
const char* const kThroughMount = "mount/";

void BM_Seek(benchmark::State& state) {
  long count = state.range(0);
  openTable(count == kSmall ? "small" : "large", state);
  tables::ORDSETFOCUS(rt::Value("code"));
  std::vector<std::string> keys = lookups(count);
  size_t i = 0;
  for (auto _ : state) {
    bool found = tables::DBSEEK(rt::Value(keys[i++ % keys.size()]));
    if (!found) state.SkipWithError("key not found");
    benchmark::DoNotOptimize(found);
  }
  tables::DBCLOSEAREA();
}
BENCHMARK(BM_Seek)->ArgNames({"rows", "shared"})->ArgsProduct({{kSmall, kLarge}, {0, 1}});

void BM_Goto(benchmark::State& state) {
  openTable("large", state);
  std::mt19937 random(13);
  std::uniform_int_distribution<long> pick(1, kLarge);
  std::vector<long> records;
  for (int i = 0; i < 4096; ++i) records.push_back(pick(random));
  size_t i = 0;
  for (auto _ : state) {
    tables::DBGOTO(records[i++ % records.size()]);
    benchmark::DoNotOptimize(tables::EOF_());
  }
  tables::DBCLOSEAREA();
}
BENCHMARK(BM_Goto)->ArgNames({"rows", "shared"})->ArgsProduct({{kLarge}, {0, 1}});

// One step in index order; the records of consecutive keys lie anywhere in
// the file.
void BM_SkipOrdered(benchmark::State& state) {
  openTable("large", state);
  tables::ORDSETFOCUS(rt::Value("code"));
  tables::DBGOTOP();
  for (auto _ : state) {
    tables::DBSKIP();
    if (tables::EOF_()) tables::DBGOTOP();
  }
  tables::DBCLOSEAREA();
}
BENCHMARK(BM_SkipOrdered)->ArgNames({"rows", "shared"})->ArgsProduct({{kLarge}, {0, 1}});

void openSeekClose(benchmark::State& state, const std::string& folder) {
  std::vector<std::string> keys = lookups(kSmall);
  size_t i = 0;
  for (auto _ : state) {
    openTable(folder + "small", state);
    tables::ORDSETFOCUS(rt::Value(1));
    bool found = tables::DBSEEK(rt::Value(keys[i++ % keys.size()]));
    if (!found) state.SkipWithError("key not found");
    tables::DBCLOSEAREA();
  }
}
void BM_OpenSeekClose(benchmark::State& state) { openSeekClose(state, ""); }
BENCHMARK(BM_OpenSeekClose)->ArgNames({"rows", "shared"})->ArgsProduct({{kSmall}, {0, 1}});

void BM_SqliteOpenSelectClose(benchmark::State& state) {
  std::vector<std::string> keys = lookups(kSmall);
  size_t i = 0;
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2("small.cdx", &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT recno FROM keys_1 WHERE key >= ?1 ORDER BY key, recno LIMIT 1", -1, &stmt, nullptr);
    std::string key = tables::collationKey(keys[i++ % keys.size()]);
    sqlite3_bind_blob(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (sqlite3_step(stmt) != SQLITE_ROW) state.SkipWithError("key not found");
    benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
}
BENCHMARK(BM_SqliteOpenSelectClose);

void append(benchmark::State& state, const std::string& folder) {
  // A new table for each repetition.
  static int made = 0;
  std::string table = folder + "appends" + std::to_string(++made);
  tables::DBCREATE(table, rt::Value::array({row("CODE", "C", 10, 0), row("NAME", "C", 30, 0)}));
  tables::DBUSEAREA(true, table, "", false);
  tables::ORDCREATE(table, "code", "CODE");
  tables::DBCLOSEAREA();
  openTable(table, state);
  long n = 0;
  for (auto _ : state) {
    if (!tables::DBAPPEND()) state.SkipWithError("append refused");
    tables::FIELDPUT(1, rt::Value(keyOf(++n)));
    tables::FIELDPUT(2, rt::Value("Appended"));
  }
  tables::DBCLOSEAREA();
  state.SetItemsProcessed(state.iterations());
}
void BM_Append(benchmark::State& state) { append(state, ""); }
BENCHMARK(BM_Append)->ArgNames({"rows", "shared"})->ArgsProduct({{0}, {0, 1}});

// One row a transaction into a table of keys, as the index keeps them, with
// the index's settings: a journal emptied after each transaction, nothing
// synced, and, for a table held exclusive, SQLite's locks taken within the
// process ("unix-excl").
void BM_SqliteInsert(benchmark::State& state) {
  static int made = 0;
  std::string name = "inserts" + std::to_string(++made) + ".db";
  sqlite3* db = nullptr;
  sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, state.range(1) == 0 ? "unix-excl" : nullptr);
  std::string settings = "PRAGMA journal_mode=TRUNCATE; PRAGMA synchronous=OFF;";
  sqlite3_exec(db, (settings + "CREATE TABLE keys_1(key BLOB NOT NULL, recno INTEGER NOT NULL, PRIMARY KEY(key, recno))"
                    " WITHOUT ROWID").c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO keys_1 VALUES(?1, ?2)", -1, &stmt, nullptr);
  long n = 0;
  for (auto _ : state) {
    std::string key = tables::collationKey(keyOf(++n));
    sqlite3_bind_blob(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(stmt, 2, n);
    if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError("insert failed");
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteInsert)->ArgNames({"rows", "shared"})->ArgsProduct({{0}, {0, 1}});

void BM_Scan(benchmark::State& state) {
  openTable("large", state);
  for (auto _ : state) {
    long records = 0;
    for (tables::DBGOTOP(); !tables::EOF_(); tables::DBSKIP()) {
      benchmark::DoNotOptimize(tables::FIELDGET(2));
      ++records;
    }
    if (records != kLarge) state.SkipWithError("wrong record count");
  }
  tables::DBCLOSEAREA();
  state.SetItemsProcessed(state.iterations() * kLarge);
}
BENCHMARK(BM_Scan)->ArgNames({"rows", "shared"})->ArgsProduct({{kLarge}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_ScanShapelib(benchmark::State& state) {
  for (auto _ : state) {
    DBFHandle handle = DBFOpen("large.dbf", "rb");
    int records = DBFGetRecordCount(handle);
    for (int r = 0; r < records; ++r) benchmark::DoNotOptimize(DBFReadStringAttribute(handle, r, 1));
    DBFClose(handle);
    if (records != kLarge) state.SkipWithError("wrong record count");
  }
  state.SetItemsProcessed(state.iterations() * kLarge);
}
BENCHMARK(BM_ScanShapelib)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration (the median where repeated) for
// the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      double time = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (run.run_type == Run::RT_Iteration) seconds[run.benchmark_name()] = time;
      else if (run.aggregate_name == "median")
        seconds[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] = time;
    }
  }
  std::map<std::string, double> seconds;
};

void printRatio(const RatioReporter& reporter, const std::string& what, const std::string& a, const std::string& b,
                const char* goal) {
  auto x = reporter.seconds.find(a);
  auto y = reporter.seconds.find(b);
  if (x == reporter.seconds.end() || y == reporter.seconds.end() || y->second == 0) {
    std::printf("%-62s  n/a\n", what.c_str());
    return;
  }
  std::printf("%-62s %6.2f   (goal: %s)\n", what.c_str(), x->second / y->second, goal);
}

// The name of a benchmark run on table rows `rows`, shared or exclusive.
std::string use(const char* name, long rows, bool shared) {
  return std::string(name) + "/rows:" + std::to_string(rows) + "/shared:" + (shared ? "1" : "0");
}

// The index of small.dbf is the SQLite baseline's database: it must keep a
// rollback journal, as every index the engine makes.
bool indexKeepsRollbackJournal() {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  bool rollback = sqlite3_open_v2("small.cdx", &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
                  sqlite3_step(stmt) == SQLITE_ROW &&
                  std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) != "wal";
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rollback;
}

// The bench folder mounted a second time at mount/ by bindfs, as another
// computer sees a shared folder; false where that cannot be done here.
bool mountSecondComputer(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "mount");
  std::string command = "bindfs --multithreaded --enable-lock-forwarding '" + folder.string() + "' '" +
                        (folder / "mount").string() + "' 2>/dev/null";
  return ::access("/dev/fuse", R_OK | W_OK) == 0 && std::system(command.c_str()) == 0;
}

void unmountSecondComputer(const std::filesystem::path& folder) {
  std::string command = "fusermount3 -u '" + (folder / "mount").string() + "'";
  (void)!std::system(command.c_str());
}

void printPerSecond(const RatioReporter& reporter, const std::string& what, const std::string& name) {
  auto seconds = reporter.seconds.find(name);
  if (seconds != reporter.seconds.end() && seconds->second > 0) std::printf("%-62s %8.0f\n", what.c_str(), 1 / seconds->second);
}

}  // namespace

int main(int argc, char** argv) {
  // Interleaved repetitions unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char repetitions[] = "--benchmark_repetitions=7";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {interleave, repetitions, aggregates});
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  auto folder = std::filesystem::temp_directory_path() / ("bench-tables-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  makeTable("small", kSmall);
  makeTable("large", kLarge);
  if (!indexKeepsRollbackJournal())
    std::fprintf(stderr, "the index keeps a write-ahead log: the SQLite baseline is not the one meant\n");
  const bool mounted = mountSecondComputer(folder);
  if (mounted) {
    for (bool shared : {false, true}) {
      benchmark::RegisterBenchmark("BM_OpenSeekCloseThroughMount",
                                   [](benchmark::State& state) { openSeekClose(state, kThroughMount); })
          ->ArgNames({"rows", "shared"})
          ->Args({kSmall, shared});
      benchmark::RegisterBenchmark("BM_AppendThroughMount", [](benchmark::State& state) { append(state, kThroughMount); })
          ->ArgNames({"rows", "shared"})
          ->Args({0, shared});
    }
  } else {
    std::fprintf(stderr, "bindfs could not mount the folder: no figures through another computer's mount\n");
  }

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios (medians of interleaved repetitions)\n");
  for (bool shared : {true, false}) {
    std::string how = shared ? ", shared" : ", exclusive";
    printRatio(reporter, "seek at 1,000,000 / seek at 1,000 records" + how, use("BM_Seek", kLarge, shared),
               use("BM_Seek", kSmall, shared), "<= 3");
  }
  const std::pair<const char*, const char*> exclusiveAgainstShared[] = {
      {"seek", "BM_Seek"}, {"DBGOTO", "BM_Goto"}, {"step in index order", "BM_SkipOrdered"}};
  for (const auto& [what, name] : exclusiveAgainstShared)
    printRatio(reporter, std::string(what) + ", 1,000,000 records: exclusive / shared", use(name, kLarge, false),
               use(name, kLarge, true), "<= 1");
  for (bool shared : {true, false}) {
    std::string how = shared ? ", shared" : ", exclusive";
    printRatio(reporter, "open+seek+close" + how + " / SQLite open+select+close",
               use("BM_OpenSeekClose", kSmall, shared), "BM_SqliteOpenSelectClose", "<= 1.3");
  }
  for (bool shared : {true, false}) {
    std::string how = shared ? ", shared" : ", exclusive";
    printRatio(reporter, "full scan" + how + ": engine / shapelib", use("BM_Scan", kLarge, shared), "BM_ScanShapelib",
               "<= 1");
  }
  for (bool shared : {true, false}) {
    std::string how = shared ? ", shared" : ", exclusive";
    // Times per item: SQLite's time per insert over the engine's per append
    // is the engine's rate over SQLite's.
    printRatio(reporter, "appends with the index kept / SQLite inserts, per second" + how,
               use("BM_SqliteInsert", 0, shared), use("BM_Append", 0, shared), ">= 0.5");
  }
  for (bool shared : {true, false}) {
    std::string how = shared ? ", shared" : ", exclusive";
    printPerSecond(reporter, "appends per second with the index kept" + how, use("BM_Append", 0, shared));
    printPerSecond(reporter, "SQLite inserts per second" + how, use("BM_SqliteInsert", 0, shared));
  }
  if (mounted) {
    std::printf("\nThrough another computer's mount of the folder (bindfs), per second\n");
    for (bool shared : {true, false}) {
      std::string how = shared ? ", shared" : ", exclusive";
      printPerSecond(reporter, "open+seek+close here" + how, use("BM_OpenSeekClose", kSmall, shared));
      printPerSecond(reporter, "open+seek+close through the mount" + how,
                     use("BM_OpenSeekCloseThroughMount", kSmall, shared));
      printPerSecond(reporter, "appends here" + how, use("BM_Append", 0, shared));
      printPerSecond(reporter, "appends through the mount" + how, use("BM_AppendThroughMount", 0, shared));
    }
    unmountSecondComputer(folder);
  }
  benchmark::Shutdown();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return 0;
}
