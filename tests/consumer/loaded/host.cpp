// A client program that opens plug-in modules at run time, each holding its own copy of the
// library, and has a copy of its own. It prints what its own copy answers, then what the
// modules' copies answer in the scenario, then its own again, one line each. It uses the
// engine's callouts itself too, through a callout function set before any copy starts.
// Scenarios:
//   host cycle local|global MODULE...   open, ask, close, twice each, in turn
//   host pair MODULE1 MODULE2           both open at once; the first closed while the second is asked again
//   host thread MODULE                  opened and asked on another thread, closed on the main one, first
//                                       while that thread lives on, then after it ended
//   host moved MODULE                   opened by a relative name, asked after the working folder changed
//   host own                            the program's own map only
#include <dlfcn.h>
#include <pcre.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <iostream>
#include <mutex>
#include <thread>

#include "Probe.h"

namespace {

[[noreturn]] void Fail(const std::string& AWhat) {
  std::cerr << "host: " << AWhat << "\n";
  std::exit(2);
}

void* Open(const char* AModule, int AFlags) {
  void* handle = dlopen(AModule, RTLD_NOW | AFlags);
  if (handle == nullptr) Fail(std::string("dlopen: ") + dlerror());
  return handle;
}

std::string Ask(void* AHandle) {
  using TAnswers = const char* (*)();
  auto answers = reinterpret_cast<TAnswers>(dlsym(AHandle, "plugin_answers"));
  if (answers == nullptr) Fail(std::string("dlsym: ") + dlerror());
  return answers();
}

void Close(void* AHandle) {
  if (dlclose(AHandle) != 0) Fail(std::string("dlclose: ") + dlerror());
}

// The program's own callouts, through the engine itself: the copies of the library pass on
// what is not theirs.
int RawCallout(pcre_callout_block* ABlock) {
  ++*static_cast<int*>(ABlock->callout_data);
  return 0;
}

int RawCallouts() {
  const char* error = nullptr;
  int offset = 0;
  pcre* re = pcre_compile("r(?C7)", 0, &error, &offset, nullptr);
  if (re == nullptr) Fail("pcre_compile");
  int calls = 0;
  pcre_extra extra{};
  extra.flags = PCRE_EXTRA_CALLOUT_DATA;
  extra.callout_data = &calls;
  int groups[3];
  if (pcre_exec(re, &extra, "r", 1, 0, 0, groups, 3) != 1) calls = -1;
  pcre_free(re);
  return calls;
}

// The program's own copy, and the program's own use of the engine.
std::string Own() {
  auto map = vrd::TOrvanix::CreateForBranch(u"");
  std::string out = "keybox " + probe::ModuleValue(*map);
  try {
    map->SetLocalKeyboxLocation(vrd::TLocalKeyboxLocation::klLibraryPath, u"");
    out += ", klLibraryPath taken";
  } catch (const std::exception& e) {
    out += std::string(", ") + e.what();
  }
  out += "; " + probe::RegexAnswers("in the program");
  return out + "; raw callouts " + std::to_string(RawCallouts());
}

// Runs AWork on a thread of its own; the thread then waits until Release before it ends.
class TWorker {
 public:
  template <class F>
  explicit TWorker(F AWork)
      : FThread([this, AWork] {
          AWork();
          std::unique_lock<std::mutex> hold(FLock);
          FDone = true;
          FChanged.notify_all();
          FChanged.wait(hold, [this] { return FReleased; });
        }) {
    std::unique_lock<std::mutex> hold(FLock);
    FChanged.wait(hold, [this] { return FDone; });
  }
  void Release() {
    {
      std::lock_guard<std::mutex> hold(FLock);
      FReleased = true;
    }
    FChanged.notify_all();
    FThread.join();
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FDone = false, FReleased = false;
  std::thread FThread;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string scenario = argc > 1 ? argv[1] : "";
  pcre_callout = RawCallout;
  // The program's copy starts before the modules' copies and is asked again after them.
  std::cout << "program: " << Own() << "\n";
  if (scenario == "cycle" && argc > 3) {
    const int flags = std::strcmp(argv[2], "global") == 0 ? RTLD_GLOBAL : RTLD_LOCAL;
    for (int i = 3; i < argc; ++i)
      for (int round = 0; round < 2; ++round) {
        void* handle = Open(argv[i], flags);
        std::cout << Ask(handle) << "\n";
        Close(handle);
      }
  } else if (scenario == "pair" && argc == 4) {
    void* first = Open(argv[2], RTLD_LOCAL);
    void* second = Open(argv[3], RTLD_LOCAL);
    std::cout << Ask(first) << "\n" << Ask(second) << "\n";
    Close(first);
    std::cout << Ask(second) << "\n";
    Close(second);
  } else if (scenario == "thread" && argc == 3) {
    void* handle = nullptr;
    TWorker lingering([&] { std::cout << Ask(handle = Open(argv[2], RTLD_LOCAL)) << "\n"; });
    Close(handle);
    lingering.Release();
    // The thread is gone, with what it kept of the module: the close unloads the module.
    TWorker ended([&] { std::cout << Ask(handle = Open(argv[2], RTLD_LOCAL)) << "\n"; });
    ended.Release();
    Close(handle);
  } else if (scenario == "moved" && argc == 3) {
    void* handle = Open(argv[2], RTLD_LOCAL);
    if (chdir("/") != 0) Fail("chdir");
    std::cout << Ask(handle) << "\n";
    Close(handle);
  } else if (scenario != "own") {
    Fail("unknown scenario");
  }
  std::cout << "program: " << Own() << "\n";
}
