// The table engine's speed against its baselines, measured in one run:
//  - seek at 1,000 and at 1,000,000 records (goal: the larger at most 3
//    times the smaller);
//  - open a table with its index, seek one key, close, against SQLite's own
//    open, prepared select and close on the same keys (goal: at most 1.5
//    times SQLite);
//  - appends per second with the index kept, in a shared table;
//  - a full scan reading a text field against shapelib's reader on the same
//    file (goal: at least as fast).
// Each ratio is printed after the benchmarks.
#include <benchmark/benchmark.h>
#include <shapefil.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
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

void BM_Seek(benchmark::State& state) {
  long count = state.range(0);
  std::string table = count == kSmall ? "small" : "large";
  tables::DBUSEAREA(true, table, "", true);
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
// Opening and closing files lets the file system's timing vary from run to
// run: the ratios use the median of several repetitions.
BENCHMARK(BM_Seek)->Arg(kSmall)->Arg(kLarge)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OpenSeekClose(benchmark::State& state) {
  std::vector<std::string> keys = lookups(kSmall);
  size_t i = 0;
  for (auto _ : state) {
    tables::DBUSEAREA(true, "small", "", true);
    tables::ORDSETFOCUS(rt::Value(1));
    bool found = tables::DBSEEK(rt::Value(keys[i++ % keys.size()]));
    if (!found) state.SkipWithError("key not found");
    tables::DBCLOSEAREA();
  }
}
BENCHMARK(BM_OpenSeekClose)->Repetitions(5)->ReportAggregatesOnly(true);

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
BENCHMARK(BM_SqliteOpenSelectClose)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AppendWithIndex(benchmark::State& state) {
  tables::DBCREATE("appends", rt::Value::array({row("CODE", "C", 10, 0), row("NAME", "C", 30, 0)}));
  tables::DBUSEAREA(true, "appends", "", false);
  tables::ORDCREATE("appends", "code", "CODE");
  tables::DBCLOSEAREA();
  tables::DBUSEAREA(true, "appends", "", true);
  long n = 0;
  for (auto _ : state) {
    if (!tables::DBAPPEND()) state.SkipWithError("append refused");
    tables::FIELDPUT(1, rt::Value(keyOf(++n)));
    tables::FIELDPUT(2, rt::Value("Appended"));
  }
  tables::DBCLOSEAREA();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendWithIndex);

void BM_ScanEngine(benchmark::State& state) {
  tables::DBUSEAREA(true, "large", "", false);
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
BENCHMARK(BM_ScanEngine)->Unit(benchmark::kMillisecond);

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

void printRatio(const RatioReporter& reporter, const char* what, const std::string& a, const std::string& b,
                const char* goal) {
  auto x = reporter.seconds.find(a);
  auto y = reporter.seconds.find(b);
  if (x == reporter.seconds.end() || y == reporter.seconds.end() || y->second == 0) {
    std::printf("%-58s  n/a\n", what);
    return;
  }
  std::printf("%-58s %6.2f   (goal: %s)\n", what, x->second / y->second, goal);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  auto folder = std::filesystem::temp_directory_path() / ("bench-tables-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  makeTable("small", kSmall);
  makeTable("large", kLarge);

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios\n");
  printRatio(reporter, "seek at 1,000,000 / seek at 1,000 records", "BM_Seek/1000000", "BM_Seek/1000", "<= 3");
  printRatio(reporter, "open+seek+close / SQLite open+select+close", "BM_OpenSeekClose", "BM_SqliteOpenSelectClose",
             "<= 1.5");
  printRatio(reporter, "full scan: engine / shapelib", "BM_ScanEngine", "BM_ScanShapelib", "<= 1");
  auto appends = reporter.seconds.find("BM_AppendWithIndex");
  if (appends != reporter.seconds.end() && appends->second > 0)
    std::printf("%-58s %8.0f\n", "appends per second with the index kept (shared table)", 1 / appends->second);
  benchmark::Shutdown();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return 0;
}
