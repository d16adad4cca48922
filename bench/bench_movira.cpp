// What the tool adds to one certificate request beyond the two runs of the
// OpenSSL tool. The key generation of the real tool varies from run to run
// far more than the tool's own cost, so that cost is measured against a
// stand-in "openssl.exe" that only copies files prepared by the real tool:
// the whole request road behind "Generar CSR" (entries read and checked,
// confirmation answered, both runs into files of the request's own, the
// files placed under their final names, instructions, window made ready
// again) against the same two runs of the stand-in started alone, the two
// in alternation, the difference of each pair kept and their median taken.
// That cost is then set against the median of the two real runs of the
// OpenSSL tool with the same arguments; the goal is at most 5 %.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QZVLIBOO/QZVLIBOO.h"
#include "gui/application.h"
#include "gui/message_box.h"
#include "gui/procedures.h"
#include "gui/properties.h"
#include "gui/windows.h"
#include "host/host.h"
#include "movira/main_window.h"
#include "movira/movira.h"
#include "movira/request.h"
#include "movira/request_commands.h"
#include "movira/startup.h"
#include "os/process.h"
#include "os/procedures.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kRealTool[] = "/usr/bin/openssl";
constexpr int kBits = 2048;  // the key size the window offers

// Copies the prepared file of the command into the file the command names;
// the shell gives its process over to the copy, so each run is one process.
constexpr char kStandIn[] =
    "#!/bin/sh\n"
    "case \"$1\" in genrsa) from=prepared.key; to=\"$3\" ;; req) from=prepared.csr; to=\"$8\" ;; esac\n"
    "exec cat \"$from\" > \"$to\"\n";

template <typename Run>
double secondsOf(Run run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The value below which the given fraction of the values lie.
double quantile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const double at = fraction * double(values.size() - 1);
  const size_t below = size_t(at);
  if (below + 1 >= values.size()) return values.back();
  return values[below] + (at - double(below)) * (values[below + 1] - values[below]);
}

double median(const std::vector<double>& values) { return quantile(values, 0.5); }

// How far the median of these values is likely off, from their spread:
// the standard error of a median, with the spread taken from the
// interquartile range so that a few runs slowed by the machine weigh little.
double medianError(const std::vector<double>& values) {
  const double spread = (quantile(values, 0.75) - quantile(values, 0.25)) / 1.349;
  return 1.2533 * spread / std::sqrt(double(values.size()));
}

// A working folder whose "openssl.exe" is the stand-in, with the files it
// copies made by the real tool; the main window shown offscreen and every
// message box answered Yes/OK.
class Bench {
 public:
  Bench() {
    std::string pattern = (fs::temp_directory_path() / "movira-bench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    fs::current_path(folder_);
    std::ofstream(folder_ / "openssl.exe") << kStandIn;
    fs::permissions(folder_ / "openssl.exe", fs::perms::owner_all);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_movira";
    static char* argv[] = {name, nullptr};
    qzv::registerProcedures();
    gui::registerProcedures();
    os::registerProcedures();
    movira::registerProcedures();
    gui::initialize(argc, argv);
    movira::applyStartupSettings();
    movira::defineMainWindow();
    movira::prepareMainWindow();
    gui::activateWindow({movira::kMainWindow}, true);
    runTwice(kRealTool, "prepared.key", "prepared.csr");
    if (!fs::exists("prepared.key") || !fs::exists("prepared.csr")) {
      std::fprintf(stderr, "the real tool made no key and request\n");
      std::exit(1);
    }
  }
  ~Bench() {
    fs::current_path(folder_.parent_path());
    fs::remove_all(folder_);
  }

  // The whole road behind "Generar CSR", with the stand-in.
  double roadSeconds() {
    gui::setProperty(movira::kMainWindow, movira::kCuitField, "value", rt::Value("20-12345678-6"));
    gui::setProperty(movira::kMainWindow, movira::kNameField, "value", rt::Value("ACME S.A."));
    gui::setProperty(movira::kMainWindow, movira::kContactField, "value", rt::Value("JUAN PEREZ"));
    gui::setProperty(movira::kMainWindow, movira::kKeySizeField, "value", rt::Value(kBits));
    const double seconds = secondsOf([] { movira::GENERARCSR({}); });
    removeFiles();
    return seconds;
  }

  // The two runs of `tool` alone, with the road's arguments.
  double runsSeconds(const char* tool) {
    const double seconds =
        secondsOf([&] { runTwice(tool, movira::keyFileName(kName), movira::requestFileName(kName)); });
    removeFiles();
    return seconds;
  }

 private:
  static constexpr char kName[] = "ACME_S_A_";

  static void runTwice(const char* tool, const std::string& keyFile, const std::string& requestFile) {
    os::waitRun(tool, movira::keyCommand(keyFile, movira::keySizeText(kBits)));
    os::waitRun(tool, movira::requestCommand(
                          keyFile, movira::subject(kName, "JUAN_PEREZ", "20123456786"), requestFile));
  }
  void removeFiles() {
    fs::remove(folder_ / movira::keyFileName(kName));
    fs::remove(folder_ / movira::requestFileName(kName));
  }
  fs::path folder_;
  host::Override responder_{{.messageBoxResponder = [](const gui::MessageBoxRecord& box) {
    return box.kind == gui::MessageBoxKind::YesNo ? gui::Answer::Yes : gui::Answer::Ok;
  }}};
};

void BM_RequestRoadOwnCost(benchmark::State& state) {
  Bench bench;
  std::vector<double> own, road, standIn, real;
  for (auto _ : state) {
    // Alternate which goes first, so neither always meets a warm cache.
    const bool roadFirst = own.size() % 2 == 0;
    const double first = roadFirst ? bench.roadSeconds() : bench.runsSeconds("openssl.exe");
    const double second = roadFirst ? bench.runsSeconds("openssl.exe") : bench.roadSeconds();
    road.push_back(roadFirst ? first : second);
    standIn.push_back(roadFirst ? second : first);
    own.push_back(road.back() - standIn.back());
    // The real tool, now and then between the pairs.
    if (own.size() % 5 == 1) real.push_back(bench.runsSeconds(kRealTool));
    state.SetIterationTime(road.back());
  }
  const double ownMs = 1000 * median(own);
  const double errorMs = 1000 * medianError(own);
  const double realMs = 1000 * median(real);
  state.counters["own_ms"] = ownMs;
  state.counters["real_runs_ms"] = realMs;
  state.counters["own_fraction"] = ownMs / realMs;
  std::printf("request road with the stand-in %.2f ms, stand-in runs alone %.2f ms (medians of %zu pairs)\n",
              1000 * median(road), 1000 * median(standIn), own.size());
  std::printf("the road's own cost %.2f ms (+/- %.2f ms) per request = %.2f %% (+/- %.2f %%) of the "
              "two real OpenSSL runs (%.1f ms, median of %zu, %d-bit key); goal <= 5 %%\n",
              ownMs, errorMs, 100 * ownMs / realMs, 100 * errorMs / realMs, realMs, real.size(), kBits);
}
BENCHMARK(BM_RequestRoadOwnCost)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
