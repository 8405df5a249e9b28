// Opens the tool with a custom panel whose configuration file is a ledger of 10 MB and of
// 50 MB (`veredav Finance` up to its shown window, the panel built), beside the library's load
// of the same file (ActivateKeyDoc through a map component for the branch). Beside them, the
// load followed by the file's context list two ways: collected while the document is written
// (what the panel does), and as the matches of the context pattern over the whole document
// text in UTF-16 (what it did before). And the floor of any window: the same load in a process
// with the toolkit's application object and an empty main window, shown. Each figure comes from
// a fresh process, so that its peak resident size is its own; the kinds take turns, round by
// round. Prints, per size, the medians of the times and peak sizes, and the median of each
// round's ratio to the load of that round.
//
// One measurement alone, for a profiler:
//   panel_open_bench --child=panel --root=FOLDER   (or load, collector, pattern, window)
// where FOLDER is a root the parent made (kept with --keep-root).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QMainWindow>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/Source/map/Orvanix.h"
#include "veredav/admin/app/MainWindow.h"
#include "veredav/admin/app/Program.h"
#include "veredav/admin/app/accordion/Accordion.h"
#include "veredav/admin/controls/PanelRecord.h"
#include "veredav/admin/controls/ScreenMetrics.h"
#include "veredav/admin/model/ContextValues.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/bench/BenchFiles.h"
#include "veredav/bench/OpenChild.h"
#include "veredav/bench/PeerReporter.h"
#include "veredav/bench/WindowShown.h"
#include "veredav/platform/Strings.h"
#include "veredav/regex/RegExMulti.h"

namespace {

using vrd::bench::Median;

constexpr int64_t kMegabyte = 1024 * 1024;
constexpr int64_t kSizes[] = {10 * kMegabyte, 50 * kMegabyte};
constexpr int kRounds = 9;
constexpr const char* kKinds[] = {"panel", "load", "collector", "pattern", "window"};

// The example's ledger with an Accounts section that brings it to ABytes; one account in four
// has a context variant.
std::string LedgerText(int64_t ABytes) {
  static const char* const kContexts[] = {"Test", "Production", "Audit", "test"};
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LedgerSettings>\n  <Database>\n    <Host>db1.finance.internal</Host>\n"
      "    <Host context=\"Test\">localhost</Host>\n    <Port>5432</Port>\n    <Name>ledger</Name>\n"
      "    <Name context=\"Test\">ledger_test</Name>\n  </Database>\n  <Posting period=\"monthly\" closeDay=\"5\"/>\n"
      "  <Posting period=\"weekly\" closeDay=\"1\" context=\"Test\"/>\n  <Accounts>\n";
  s.reserve(static_cast<size_t>(ABytes) + 4096);
  for (int64_t n = 0; static_cast<int64_t>(s.size()) < ABytes; ++n) {
    const std::string number = std::to_string(1000000 + n);
    s += "    <Account number=\"" + number + "\" name=\"Konto " + number + " Zürich\" currency=\"EUR\"";
    if (n % 4 == 0) s += std::string(" context=\"") + kContexts[(n / 4) % 4] + "\"";
    s += " owner=\"Finance &amp; Control\"/>\n";
  }
  s += "  </Accounts>\n</LedgerSettings>\n";
  return s;
}

// A root with the Finance branch: its keybox names the ledger and the panel file.
class TLedgerRoot {
 public:
  TLedgerRoot(int64_t ABytes, const std::string& APanelFile) {
    const std::string branch = FRoot.Path() + "/Finance";
    std::filesystem::create_directories(branch + "/config");
    std::ofstream(FRoot.Path() + "/OVGlobal.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OVGlobalSettings>\n  <DefaultContext value=\"Production\"/>\n"
           "</OVGlobalSettings>\n";
    std::ofstream(branch + "/OVKeybox.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OVKeybox>\n  <KeyGroups>\n"
           "    <KeyGroup name=\"Ledger\"><Keys><Key2File name=\"Settings\" filename=\""
        << branch << "/config/ledger.xml\"/></Keys></KeyGroup>\n"
        << "    <KeyGroup name=\"VERedav\"><Keys><Key2File name=\"VERedavCustomPanel\" filename=\"" << APanelFile
        << "\"/></Keys></KeyGroup>\n  </KeyGroups>\n</OVKeybox>\n";
    std::ofstream(branch + "/config/ledger.xml") << LedgerText(ABytes);
  }
  const std::string& Path() const { return FRoot.Path(); }
  void Keep() { FRoot.Keep(); }

 private:
  vrd::bench::TScratchFolder FRoot{"vrd-panelbench"};
};

std::vector<std::unique_ptr<TLedgerRoot>>& Roots() {
  static std::vector<std::unique_ptr<TLedgerRoot>> roots;
  return roots;
}

// ---- The children ---------------------------------------------------------------------

// The process's own peak resident size in megabytes. (The kernel's figure for a spawned child
// also counts the parent's pages from before the exec.)
double PeakMegabytes() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

// The contexts as the pattern finds them over the whole text in UTF-16.
size_t PatternContextCount(vrd::TOrvaneXmlDoc& ADocument) {
  vrd::TvrlRegExMulti regex(nullptr);
  int32_t id = -1;
  vrd::TPatternStatus status;
  regex.AddPattern(u"\\scontext=\"(.*?)\"", id, status, vrd::TPatternOptions{vrd::TPatternOption::poUseDefault});
  const vrd::String text = ADocument.WriteToString();
  vrd::TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(vrd::TDuplicates::dupIgnore);
  vrd::TMatchCollection matches;
  if (regex.Matches(id, matches, text, 1, 0, vrd::TMatchOptions{vrd::TMatchOption::moUseDefault}))
    for (int32_t i = 0; i < matches.GetMatchCount(); ++i) list.Add(matches.GetItem(i).GroupValue(1));
  return static_cast<size_t>(list.GetCount());
}

// The ledger loaded through a map component for the branch (AMap owns it); null when it fails.
vrd::TOrvaneXmlDoc* LoadLedger(std::unique_ptr<vrd::TOrvanixAdmin>& AMap) {
  AMap = vrd::TOrvanixAdmin::CreateForBranch(u"Finance/");
  return AMap ? AMap->ActivateKeyDocEx(u"Ledger", u"Settings", vrd::TContextUsage::cxOptional, u"",
                                       vrd::TUserNameUsage::usrNone, u"", u"LedgerSettings", u"")
              : nullptr;
}

// The seconds from AStart to AEnd (now when not given) and the peak size, for the parent.
void PrintFigures(std::chrono::steady_clock::time_point AStart,
                  std::chrono::steady_clock::time_point AEnd = std::chrono::steady_clock::now()) {
  std::printf("%.6f %.1f\n", std::chrono::duration<double>(AEnd - AStart).count(), PeakMegabytes());
  std::fflush(stdout);
}

// The load alone, or with the context list after it.
int LoadChild(const std::string& AKind) {
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<vrd::TOrvanixAdmin> map;
  vrd::TOrvaneXmlDoc* doc = LoadLedger(map);
  if (doc == nullptr) return 1;
  size_t contexts = 3;
  if (AKind == "collector") contexts = static_cast<size_t>(vrd::DocumentContextValues(*doc).GetCount());
  else if (AKind == "pattern") contexts = PatternContextCount(*doc);
  if (contexts != 3) return 1;
  PrintFigures(start);
  _exit(0);
}

void StartApplicationPlatform() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The load in a process with the application object and an empty main window of the tool's
// size, made before the load and shown after it, as the tool does: what the toolkit costs any
// window before the window's own controls.
int WindowChild(int argc, char** argv) {
  StartApplicationPlatform();
  QApplication application(argc, argv);
  const auto start = std::chrono::steady_clock::now();
  QMainWindow window;
  window.resize(1140, 724);
  std::unique_ptr<vrd::TOrvanixAdmin> map;
  if (LoadLedger(map) == nullptr) return 1;
  window.show();
  if (vrd::bench::WaitUntilShown(window, 60000) != 0) return 1;
  PrintFigures(start);
  _exit(0);
}

int PanelChild(int argc, char** argv) {
  StartApplicationPlatform();
  QApplication application(argc, argv);
  vrd::InstallScreenPixelsPerInch();
  const auto start = std::chrono::steady_clock::now();
  auto program = std::make_unique<vrd::TVERedavProgram>(std::vector<vrd::String>{u"Finance"});
  vrd::TfmMain& window = program->GetMainWindow();
  const int result = program->Run([&window] { return vrd::bench::WaitUntilShown(window, 60000); });
  const auto end = std::chrono::steady_clock::now();
  const auto& panels = window.Accordion().Get_OVPanels();
  if (result != 0 || panels.size() != 3 || panels[2].ovpCustomPanelSpec == nullptr ||
      !panels[2].ovpCustomPanelSpec->GetLastError().empty() ||
      !panels[2].ovpCustomPanelSpec->GetConfigFileSpecs()[1].cfContextValues.has_value() ||
      panels[2].ovpCustomPanelSpec->GetConfigFileSpecs()[1].cfContextValues->GetCount() != 3)
    return 1;
  PrintFigures(start, end);
  // The tear-down is not measured.
  _exit(0);
}

// ---- The parent ----------------------------------------------------------------------

std::string RoundName(const char* AKind, int ASize, int ARound) {
  return std::string("BM_Open/") + AKind + "/" + std::to_string(kSizes[ASize] / kMegabyte) + "MB/round:" +
         std::to_string(ARound);
}

void BM_Open(benchmark::State& State, const char* AKind, int ASize) {
  const std::string root = Roots()[static_cast<size_t>(ASize)]->Path();
  vrd::bench::RunChildIterations(State, {std::string("--child=") + AKind, "--root=" + root}, "peak_mb");
}

void PrintSummary(const vrd::bench::PeerReporter& R) {
  std::printf("\n%-44s %10s %10s %8s %8s   %10s %10s %8s %8s\n", "medians; ratio: per round over its load", "ms",
              "load ms", "ratio", "target", "peak MB", "load MB", "ratio", "target");
  const struct {
    const char* Kind;
    const char* Label;
    const char* TimeTarget;
    const char* MemoryTarget;
  } rows[] = {{"panel", "window with the panel shown", "<= 1.50", "<= 1.30"},
              {"window", "load in an empty window (the floor)", "-", "-"},
              {"collector", "load + context list (collected)", "-", "-"},
              {"pattern", "load + context list (pattern, before)", "-", "-"}};
  for (int size = 0; size < 2; ++size) {
    for (const auto& row : rows) {
      std::vector<double> os, ls, om, lm, times, peaks;
      for (int round = 0; round < kRounds; ++round) {
        const auto* o = R.Find(RoundName(row.Kind, size, round));
        const auto* l = R.Find(RoundName("load", size, round));
        if (o == nullptr || l == nullptr) continue;
        os.push_back(o->Seconds);
        ls.push_back(l->Seconds);
        om.push_back(o->Counters.at("peak_mb"));
        lm.push_back(l->Counters.at("peak_mb"));
        // A round's two children ran one after the other: the ratio of the two meets one load of
        // the machine, where the ratio of the medians would mix the loads of different moments.
        times.push_back(os.back() / ls.back());
        peaks.push_back(om.back() / lm.back());
      }
      if (os.empty()) continue;
      const std::string label = std::to_string(kSizes[size] / kMegabyte) + " MB: " + row.Label;
      std::printf("%-44s %10.1f %10.1f %8.2f %8s   %10.1f %10.1f %8.2f %8s\n", label.c_str(), Median(os) * 1e3,
                  Median(ls) * 1e3, Median(times), row.TimeTarget, Median(om), Median(lm), Median(peaks),
                  row.MemoryTarget);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string child, root;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--child=", 8) == 0) child = argv[i] + 8;
    else if (std::strncmp(argv[i], "--root=", 7) == 0) root = argv[i] + 7;
    else if (std::strcmp(argv[i], "--keep-root") == 0) keep = true;
  }
  if (!child.empty()) {
    setenv("Orvanix", root.c_str(), 1);
    if (child == "panel") return PanelChild(argc, argv);
    if (child == "window") return WindowChild(argc, argv);
    return LoadChild(child);
  }
  const std::string panelFile = std::string(VEREDAV_SOURCE_DIR) + "/examples/ledger-panel.xml";
  for (int64_t size : kSizes) {
    Roots().push_back(std::make_unique<TLedgerRoot>(size, panelFile));
    if (keep) {
      Roots().back()->Keep();
      std::printf("root of %lld MB: %s\n", static_cast<long long>(size / kMegabyte), Roots().back()->Path().c_str());
    }
  }
  // Alternating rounds, so that both meet the same load of the machine.
  for (int round = 0; round < kRounds; ++round)
    for (int size = 0; size < 2; ++size)
      for (const char* kind : kKinds)
        benchmark::RegisterBenchmark(RoundName(kind, size, round).c_str(), BM_Open, kind, size)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
  // Children of their own: the memory of the files generated here is not theirs.
  return vrd::bench::RunAndSummarise(argc, argv, PrintSummary);
}
