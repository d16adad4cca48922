// What the tool adds to one certificate request beyond the two runs of the
// OpenSSL tool: the whole request road behind "Generar CSR" (entries read
// and checked, confirmation answered, both runs, file test, instructions,
// window made ready again) against the same two runs started alone. The
// two are measured in alternation, so that both see the same machine; the
// goal is a road at most 5 % slower than the runs alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "QZVLIBOO/QZVLIBOO.h"
#include "gui/application.h"
#include "gui/message_box.h"
#include "gui/procedures.h"
#include "gui/windows.h"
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

// A working folder as the tool wants it, the main window shown offscreen
// and every message box answered Yes/OK.
class Bench {
 public:
  Bench() {
    std::string pattern = (fs::temp_directory_path() / "movira-bench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    fs::current_path(folder_);
    fs::create_symlink("/usr/bin/openssl", folder_ / "openssl.exe");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_movira";
    static char* argv[] = {name, nullptr};
    qzv::registerProcedures();
    gui::registerProcedures();
    os::registerProcedures();
    movira::registerProcedures();
    gui::initialize(argc, argv);
    gui::setMessageBoxResponder([](const gui::MessageBoxRecord& box) {
      return box.kind == gui::MessageBoxKind::YesNo ? gui::Answer::Yes : gui::Answer::Ok;
    });
    movira::applyStartupSettings();
    movira::defineMainWindow();
    movira::prepareMainWindow();
    gui::activateWindow({movira::kMainWindow}, true);
  }
  ~Bench() {
    fs::current_path(folder_.parent_path());
    fs::remove_all(folder_);
  }

  double roadSeconds() {
    gui::setProperty(movira::kMainWindow, movira::kCuitField, "value", rt::Value("20-12345678-6"));
    gui::setProperty(movira::kMainWindow, movira::kNameField, "value", rt::Value("ACME S.A."));
    gui::setProperty(movira::kMainWindow, movira::kContactField, "value", rt::Value("JUAN PEREZ"));
    gui::setProperty(movira::kMainWindow, movira::kKeySizeField, "value", rt::Value(kBits));
    const auto start = Clock::now();
    movira::GENERARCSR({});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    removeFiles();
    return seconds;
  }

  double runsSeconds() {
    const std::string keyFile = movira::keyFileName("ACME_S_A_");
    const std::string requestFile = movira::requestFileName("ACME_S_A_");
    const auto start = Clock::now();
    os::waitRun("openssl.exe", movira::keyCommand(keyFile, movira::keySizeText(kBits)));
    os::waitRun("openssl.exe",
                movira::requestCommand(keyFile, movira::subject("ACME_S_A_", "JUAN_PEREZ", "20123456786"),
                                       requestFile));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    removeFiles();
    return seconds;
  }

 private:
  static constexpr int kBits = 1024;
  void removeFiles() {
    fs::remove(folder_ / "privada_acme_s_a_");
    fs::remove(folder_ / "pedido_acme_s_a_.csr");
  }
  fs::path folder_;
};

void BM_RequestRoadAgainstRunsAlone(benchmark::State& state) {
  Bench bench;
  double road = 0, runs = 0;
  long pairs = 0;
  for (auto _ : state) {
    // Alternate which goes first, so neither always meets a warm cache.
    const bool roadFirst = pairs % 2 == 0;
    const double first = roadFirst ? bench.roadSeconds() : bench.runsSeconds();
    const double second = roadFirst ? bench.runsSeconds() : bench.roadSeconds();
    road += roadFirst ? first : second;
    runs += roadFirst ? second : first;
    ++pairs;
    state.SetIterationTime(roadFirst ? first : second);
  }
  state.counters["road_ms"] = 1000 * road / double(pairs);
  state.counters["runs_ms"] = 1000 * runs / double(pairs);
  state.counters["own_ms"] = 1000 * (road - runs) / double(pairs);
  state.counters["ratio"] = road / runs;
  std::printf("road / runs alone = %.3f (goal <= 1.05), the tool's own time %.2f ms per request\n",
              road / runs, 1000 * (road - runs) / double(pairs));
}
BENCHMARK(BM_RequestRoadAgainstRunsAlone)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
