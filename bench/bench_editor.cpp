// The table editor and the pick list at scale, measured in one run: the time
// from the call until the window is shown and painted, and how far the
// process's peak memory grows meanwhile, on a table of 1,000 records and on
// one of 1,000,000 with the same fields. Goals: at 1,000,000 records the
// open takes at most 3 times what it takes at 1,000, and memory grows by
// less than 30 MB.
//
// Three ways in: the editor in record order (as the parameters table is
// edited), the editor under the table's first index order (as a table
// chosen with its index file is edited) and the pick list of code tables
// (an index order and a filter on the table code).
//
// Then, in the editor under its index order and in the pick list, the time
// a key takes until the window is painted again, from the first row: a
// letter typed alone, which lands a good way down the order (the first
// code table "PAI" in the editor, descriptions beginning with "Z" in the
// pick list), and Ctrl+End. Goal: each at most 3 times at 1,000,000
// records what it takes at 1,000.
#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "QZVLIBOO/code_tables.h"
#include "gui/application.h"
#include "gui/table_editor.h"
#include "gui/windows.h"
#include "runtime/runtime.h"
#include "tables/tables.h"

namespace {

constexpr long kSmall = 1000;
constexpr long kLarge = 1000000;
constexpr int kRepetitions = 5;

rt::Value column(const char* name, const char* type, int length, int decimals = 0) {
  return rt::Value::array({rt::Value(name), rt::Value(type), rt::Value(length), rt::Value(decimals)});
}

// Table `name` of `count` records laid down as one write after the header
// the engine made (filling a million records one append at a time would take
// the benchmark's whole time), with the orders a code table has.
void makeTable(const std::string& name, long count) {
  tables::DBCREATE(name, rt::Value::array({column("TABLA", "C", 3), column("CODIGOA", "C", 5),
                                           column("CODIGON", "N", 5), column("DESCRIP", "C", 30),
                                           column("AMOUNT", "N", 12, 2), column("BORN", "D", 8),
                                           column("ACTIVE", "L", 1)}));
  std::fstream file(name + ".dbf", std::ios::in | std::ios::out | std::ios::binary);
  unsigned char header[12];
  file.read(reinterpret_cast<char*>(header), sizeof header);
  const long headerLength = header[8] | header[9] << 8;
  std::string records;
  char record[128];
  for (long n = 1; n <= count; ++n) {
    // Descriptions begin with every letter in turn, so that a letter typed
    // in the pick list lands a good way down its order.
    const int length = std::snprintf(record, sizeof record, " %-3sC%-4ld%5ld%c DESCRIPTION %-16ld%12.2f%-8s%c",
                                     n % 2 ? "PAI" : "MON", n % 10000, n % 100000, char('A' + n % 26), count - n,
                                     double(n) / 100, n % 3 ? "20240115" : "", n % 2 ? 'T' : 'F');
    records.append(record, size_t(length));
  }
  records += '\x1A';
  file.seekp(headerLength);
  file.write(records.data(), std::streamsize(records.size()));
  const unsigned char countBytes[4] = {(unsigned char)count, (unsigned char)(count >> 8), (unsigned char)(count >> 16),
                                       (unsigned char)(count >> 24)};
  file.seekp(4);
  file.write(reinterpret_cast<const char*>(countBytes), 4);
  file.close();
  tables::DBUSEAREA(true, name, "", false);
  tables::ORDCREATE(name, "tabg_coa", "TABLA+CODIGOA");
  tables::ORDCREATE(name, "tabg_con", "TABLA+STR(CODIGON,5)");
  tables::ORDCREATE(name, "tabg_alf", "TABLA+DESCRIP");
  tables::DBCLOSEAREA();
}

long statusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return 0;
}

struct Measure {
  double seconds = 0;
  double growthMb = 0;
};

// Runs `open` (which shows a modal window and waits in it) with the window
// `window` released as soon as it is shown and painted.
Measure measure(const char* window, const std::function<void()>& open) {
  Measure best{1e9, 0};
  for (int i = 0; i < kRepetitions; ++i) {
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const long before = statusKilobytes("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    std::function<void()> poll;
    poll = [&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName().compare(window, Qt::CaseInsensitive) == 0) {
          top->grab();
          seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          gui::releaseWindow(window);
          return;
        }
      QTimer::singleShot(0, poll);
    };
    QTimer::singleShot(0, poll);
    open();
    best.seconds = std::min(best.seconds, seconds);
    best.growthMb = std::max(best.growthMb, double(statusKilobytes("VmHWM:") - before) / 1024);
  }
  return best;
}

// The shown top-level window named `window`, or nullptr.
QWidget* shownWindow(const char* window) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->objectName().compare(window, Qt::CaseInsensitive) == 0) return top;
  return nullptr;
}

void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &up);
}

// Runs `open` (which shows a modal window and waits in it); once window
// `window` is shown, its browse is brought back to the first row (Ctrl+Home)
// and `key` pressed on it, timed until the window is painted again, the
// best of several tries; then the window is released.
double measureKey(const char* window, const std::function<void()>& open, const std::function<void(QWidget*)>& key) {
  double best = 1e9;
  std::function<void()> poll;
  poll = [&] {
    QWidget* top = shownWindow(window);
    if (!top) return QTimer::singleShot(0, poll);
    auto* browse = top->findChild<QTableView*>();
    browse->setFocus();
    for (int i = 0; i < kRepetitions; ++i) {
      press(browse, Qt::Key_Home, Qt::ControlModifier);
      top->grab();
      // A letter typed within the keyboard interval of the last would
      // lengthen its text rather than start one.
      std::this_thread::sleep_for(std::chrono::milliseconds(QApplication::keyboardInputInterval() + 50));
      const auto start = std::chrono::steady_clock::now();
      key(browse);
      QApplication::processEvents();
      top->grab();
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    gui::releaseWindow(window);
  };
  QTimer::singleShot(0, poll);
  open();
  return best;
}

void report(const char* what, const Measure& small, const Measure& large) {
  const double ratio = large.seconds / small.seconds;
  std::printf("%-34s %8.1f ms %8.1f ms  ratio %5.2f (goal <= 3: %s)  memory +%6.1f MB (goal < 30: %s)\n", what,
              small.seconds * 1000, large.seconds * 1000, ratio, ratio <= 3 ? "met" : "NOT met", large.growthMb,
              large.growthMb < 30 ? "met" : "NOT met");
}

struct Way {
  const char* what;
  const char* window;
  std::function<void(const std::string& table)> open;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  gui::initialize(argc, argv);
  gui::setBrowseSync(true);
  char folder[] = "/tmp/bench_editor_XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) return 1;
  makeTable("small", kSmall);
  makeTable("large", kLarge);

  const Way ways[] = {
      {"editor, record order", "ABM2",
       [](const std::string& table) {
         tables::DBSELECTAREA(table);
         tables::ORDSETFOCUS(0);
         tables::DBGOTOP();
         gui::tableEditor(table);
       }},
      {"editor, index order", "ABM2",
       [](const std::string& table) {
         tables::DBSELECTAREA(table);
         tables::ORDSETFOCUS(1);
         tables::DBGOTOP();
         gui::tableEditor(table);
       }},
      {"pick list of code tables", "tabgen",
       [](const std::string& table) {
         tables::DBSELECTAREA(table);
         tables::DBCLOSEAREA();
         tables::DBUSEAREA(true, table, "tabg", true);
         tables::DBSETINDEX(table);
         qzv::VALTABGXXX({rt::Value("PAI"), rt::Value("NONE")});
         tables::DBSELECTAREA("tabg");
         tables::DBCLOSEAREA();
         tables::DBUSEAREA(true, table, table, true);
         tables::DBSETINDEX(table);
       }},
  };
  std::printf("%-34s %11s %11s\n", "open and paint", "1,000", "1,000,000");
  for (const Way& way : ways) {
    Measure small, large;
    for (auto [name, result] : {std::pair{"small", &small}, std::pair{"large", &large}}) {
      tables::DBUSEAREA(true, name, name, true);
      tables::DBSETINDEX(name);
      *result = measure(way.window, [&] { way.open(name); });
      tables::DBCLOSEALL();
    }
    report(way.what, small, large);
  }

  struct KeyCase {
    const Way& way;
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
  };
  // The editor types into its first column, the code table's code.
  const KeyCase keys[] = {
      {ways[1], "a letter typed", Qt::Key_P, Qt::NoModifier, "P"},
      {ways[1], "Ctrl+End", Qt::Key_End, Qt::ControlModifier, ""},
      {ways[2], "a letter typed", Qt::Key_Z, Qt::NoModifier, "Z"},
      {ways[2], "Ctrl+End", Qt::Key_End, Qt::ControlModifier, ""},
  };
  std::printf("\n%-42s %11s %11s\n", "key until painted", "1,000", "1,000,000");
  for (const KeyCase& key : keys) {
    double seconds[2] = {};
    for (int size = 0; size < 2; ++size) {
      const char* name = size == 0 ? "small" : "large";
      tables::DBUSEAREA(true, name, name, true);
      tables::DBSETINDEX(name);
      seconds[size] = measureKey(key.way.window, [&] { key.way.open(name); },
                                 [&key](QWidget* browse) { press(browse, key.key, key.modifiers, key.text); });
      tables::DBCLOSEALL();
    }
    const double ratio = seconds[1] / seconds[0];
    std::string what = key.way.what;
    what += ", ";
    what += key.what;
    std::printf("%-42s %8.1f ms %8.1f ms  ratio %5.2f (goal <= 3: %s)\n", what.c_str(), seconds[0] * 1000,
                seconds[1] * 1000, ratio, ratio <= 3 ? "met" : "NOT met");
  }
  std::filesystem::remove_all(folder);
  return 0;
}
