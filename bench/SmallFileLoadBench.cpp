// Loads a generated set of small configuration-like files (100 bytes to 16 KiB, as keyboxes,
// context and configuration files are) from disk, with our LoadFromFile and with pugixml's
// load_file, in one run; prints the time per file of each, their ratio, and the system calls
// per load.
//
// System calls are counted by wrappers of the C library's file calls (open, openat, read,
// pread, lseek, fstat, newfstatat, fcntl, close, mmap, munmap) defined in this program: the
// loader's own calls reach them, the calls the C library makes inside itself (malloc's brk and
// mmap, stdio's reads) do not. For a check of everything the kernel sees, run
//   VEREDAV_MARK_LOAD=1 strace -f ./small_file_load_bench 2>&1 | sed -n '/getppid/,/getppid/p'
// which shows every system call of one load of the 5-byte file between two getppid markers.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pugixml.hpp>
#include <stdarg.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/bench/PeerReporter.h"

// ---- Counting wrappers of the C library's file calls --------------------------------------

namespace {
std::atomic<long> gCalls{0};

template <typename F>
F Next(const char* AName) {
  static_assert(sizeof(F) == sizeof(void*));
  void* p = dlsym(RTLD_NEXT, AName);
  if (p == nullptr) std::abort();
  F f;
  std::memcpy(&f, &p, sizeof f);
  return f;
}
}  // namespace

extern "C" {
int open(const char* APath, int AFlags, ...) {
  static auto real = Next<int (*)(const char*, int, ...)>("open");
  va_list args;
  va_start(args, AFlags);
  const mode_t mode = (AFlags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  ++gCalls;
  return real(APath, AFlags, mode);
}
int open64(const char* APath, int AFlags, ...) {
  va_list args;
  va_start(args, AFlags);
  const mode_t mode = (AFlags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  return open(APath, AFlags, mode);  // counted there
}
int openat(int ADir, const char* APath, int AFlags, ...) {
  static auto real = Next<int (*)(int, const char*, int, ...)>("openat");
  va_list args;
  va_start(args, AFlags);
  const mode_t mode = (AFlags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  ++gCalls;
  return real(ADir, APath, AFlags, mode);
}
ssize_t read(int AFd, void* ABuffer, size_t ACount) {
  static auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
  ++gCalls;
  return real(AFd, ABuffer, ACount);
}
ssize_t pread(int AFd, void* ABuffer, size_t ACount, off_t AOffset) {
  static auto real = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  ++gCalls;
  return real(AFd, ABuffer, ACount, AOffset);
}
off_t lseek(int AFd, off_t AOffset, int AWhence) {
  static auto real = Next<off_t (*)(int, off_t, int)>("lseek");
  ++gCalls;
  return real(AFd, AOffset, AWhence);
}
int fstat(int AFd, struct stat* AInfo) {
  static auto real = Next<int (*)(int, struct stat*)>("fstat");
  ++gCalls;
  return real(AFd, AInfo);
}
int fstatat(int ADir, const char* APath, struct stat* AInfo, int AFlags) {
  static auto real = Next<int (*)(int, const char*, struct stat*, int)>("fstatat");
  ++gCalls;
  return real(ADir, APath, AInfo, AFlags);
}
int fcntl(int AFd, int ACommand, ...) {
  static auto real = Next<int (*)(int, int, ...)>("fcntl");
  va_list args;
  va_start(args, ACommand);
  void* arg = va_arg(args, void*);
  va_end(args);
  ++gCalls;
  return real(AFd, ACommand, arg);
}
int close(int AFd) {
  static auto real = Next<int (*)(int)>("close");
  ++gCalls;
  return real(AFd);
}
void* mmap(void* AAddress, size_t ALength, int AProt, int AFlags, int AFd, off_t AOffset) {
  static auto real = Next<void* (*)(void*, size_t, int, int, int, off_t)>("mmap");
  ++gCalls;
  return real(AAddress, ALength, AProt, AFlags, AFd, AOffset);
}
int munmap(void* AAddress, size_t ALength) {
  static auto real = Next<int (*)(void*, size_t)>("munmap");
  ++gCalls;
  return real(AAddress, ALength);
}
}

namespace {

// ---- The files ---------------------------------------------------------------------------

constexpr int kFileCount = 3000;

// A keybox-, context- or configuration-like file of about ABytes bytes.
std::string SmallConfigFile(size_t ABytes, unsigned AKind) {
  static const char* const kRoots[] = {"OVKeybox", "OVContext", "Configuration"};
  static const char* const kWords[] = {"Zürich", "server", "Kraków", "/var/lib/app", "Москва", "true", "8080"};
  const char* root = kRoots[AKind % 3];
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + std::string(root) + ">\r\n";
  for (unsigned n = 0; s.size() + 40 < ABytes; ++n) {
    if (n % 12 == 0) s += "  <!-- group " + std::to_string(n / 12) + " -->\r\n";
    s += "  <Key2Value name=\"key" + std::to_string(n) + "\" value=\"" + kWords[n % 7] + "\"" +
         (n % 4 == 0 ? " context=\"Prod\"" : "") + "/>\r\n";
  }
  return s + "</" + root + ">\r\n";
}

struct TFileSet {
  std::filesystem::path Folder;
  std::vector<std::string> Paths;
  std::string Tiny;  // a 5-byte file
  size_t Bytes = 0;

  TFileSet() {
    std::string folder = (std::filesystem::temp_directory_path() / "small-file-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) std::abort();
    Folder = folder;
    // Sizes spread evenly on a logarithmic scale from 100 bytes to 16 KiB.
    for (int i = 0; i < kFileCount; ++i) {
      const double t = static_cast<double>((i * 7919) % kFileCount) / (kFileCount - 1);
      const auto size = static_cast<size_t>(100.0 * std::pow(16384.0 / 100.0, t));
      const std::string text = SmallConfigFile(size, static_cast<unsigned>(i));
      Paths.push_back((Folder / ("f" + std::to_string(i) + ".xml")).string());
      std::ofstream(Paths.back(), std::ios::binary) << text;
      Bytes += text.size();
    }
    Tiny = (Folder / "tiny.xml").string();
    std::ofstream(Tiny, std::ios::binary) << "<a/>\n";
  }
  ~TFileSet() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }
};

const TFileSet& Files() {
  static const TFileSet files;
  return files;
}

void LoadOurs(const std::string& APath) {
  vrd::TUtf8OvXml doc;
  doc.LoadFromFile(APath);
  benchmark::DoNotOptimize(doc.GetRoot());
}

void LoadPugixml(const std::string& APath) {
  pugi::xml_document doc;
  if (!doc.load_file(APath.c_str())) std::abort();
  benchmark::DoNotOptimize(doc.first_child());
}

template <typename Load>
void Measure(benchmark::State& State, Load ALoad) {
  const TFileSet& files = Files();
  // The calls of one load of the 5-byte file, and the mean over the set.
  long before = gCalls.load();
  ALoad(files.Tiny);
  State.counters["calls_5_bytes"] = static_cast<double>(gCalls.load() - before);
  before = gCalls.load();
  for (const std::string& path : files.Paths) ALoad(path);
  State.counters["calls_per_file"] = static_cast<double>(gCalls.load() - before) / kFileCount;
  for (auto _ : State)
    for (const std::string& path : files.Paths) ALoad(path);
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * kFileCount);
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * files.Bytes));
}

void BM_OursLoadFile(benchmark::State& State) { Measure(State, LoadOurs); }
void BM_PugixmlLoadFile(benchmark::State& State) { Measure(State, LoadPugixml); }

// Medians of five runs after a warm-up.
void Settings(benchmark::internal::Benchmark* B) {
  B->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_OursLoadFile)->Apply(Settings);
BENCHMARK(BM_PugixmlLoadFile)->Apply(Settings);

void PrintSummary(const vrd::bench::PeerReporter& R) {
  const auto* ours = R.Find("BM_OursLoadFile");
  const auto* pugi = R.Find("BM_PugixmlLoadFile");
  if (ours == nullptr || pugi == nullptr) return;
  const TFileSet& files = Files();
  std::printf("\n%d files, %.2f MB, %.0f bytes on average\n", kFileCount, static_cast<double>(files.Bytes) / 1e6,
              static_cast<double>(files.Bytes) / kFileCount);
  std::printf("  %-10s %12s %16s %16s\n", "loader", "us/file", "calls/5 B file", "calls/file");
  for (const auto& [name, f] : {std::pair{"Ours", ours}, std::pair{"Pugixml", pugi}})
    std::printf("  %-10s %12.2f %16.0f %16.2f\n", name, f->Seconds / kFileCount * 1e6, f->Counters.at("calls_5_bytes"),
                f->Counters.at("calls_per_file"));
  std::printf("  ours/pugixml time: %.2f (target <= 1.3); our calls per load of the 5-byte file: %.0f (target <= 8)\n",
              ours->Seconds / pugi->Seconds, ours->Counters.at("calls_5_bytes"));
  std::printf("  (pugixml's stdio calls are made inside the C library and are not counted here)\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("VEREDAV_MARK_LOAD") != nullptr) {
    const TFileSet& files = Files();
    LoadOurs(files.Tiny);  // the first load sets up what every later one reuses
    syscall(SYS_getppid);
    LoadOurs(files.Tiny);
    syscall(SYS_getppid);
    return 0;
  }
  return vrd::bench::RunAndSummarise(argc, argv, PrintSummary);
}
