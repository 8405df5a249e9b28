// Two administrators on two mounts of one folder, saving one file in loops for a while: how
// often the file vanished and how many saves were lost without a word (reported as made, then
// found written over by a version that did not have them). Not run by CTest; run by hand:
//   share_loops SECONDS [PAUSE_MS [bindfs|sshfs|sshfs-uncached]]
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "TwoMounts.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"

namespace {

using namespace vrd;

std::string Ledger(long A, long B) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n  <A v=\"" + std::to_string(A) + "\"/>\n  <B v=\"" +
         std::to_string(B) + "\"/>\n</R>\n";
}

struct TCounts {
  std::atomic<long> Saves{0}, Refused{0}, Lost{0}, Vanished{0}, Missing{0};
  std::atomic<long> Last[2] = {0, 0};  // each administrator's last save reported as made
};

// One administrator: loads, checks that its own last save is still there, saves the next
// value of its own element.
void Administrate(const std::string& Path, const std::string& OnServer, int Me, double Seconds, int PauseMs,
                  TCounts& Counts, unsigned Seed) {
  std::mt19937 gen(Seed);
  const char16_t* Mine = Me == 0 ? u"A" : u"B";
  long last = 0;  // the value of the last save reported as made
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (::access(OnServer.c_str(), F_OK) != 0) {
      // Missing for a moment, or gone: then put back (with what both saved last) by whoever
      // makes it first.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (::access(OnServer.c_str(), F_OK) == 0) {
        ++Counts.Missing;
        continue;
      }
      const std::string text = Ledger(Counts.Last[0], Counts.Last[1]);
      const int fd = ::open(OnServer.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd >= 0) {
        ++Counts.Vanished;
        (void)!::write(fd, text.data(), text.size());
        ::close(fd);
      }
      continue;
    }
    TOrvaneXmlDoc doc(Utf8ToUtf16(Path), u"R", u"", u"context");
    if (!doc.LoadFile()) continue;
    TWideXmlNode* node = doc.GetRoot()->NodeByName(Mine);
    const long seen = std::atol(Utf16ToUtf8(node->GetAttributeByName(u"v")).c_str());
    // A smaller value than the last save made: some save since was based on an older version.
    if (last != 0 && seen < last) {
      ++Counts.Lost;
      last = seen;
    }
    bool reloaded = false;
    if (!doc.BeginUpdate(reloaded)) {
      ++Counts.Refused;
      continue;
    }
    node = doc.GetRoot()->NodeByName(Mine);
    const long base = std::atol(Utf16ToUtf8(node->GetAttributeByName(u"v")).c_str());
    if (last != 0 && base < last) {
      ++Counts.Lost;
      last = base;
    }
    node->SetAttributeByName(u"v", Utf8ToUtf16(std::to_string(std::max(base, last) + 1)));
    if (doc.EndUpdate()) {
      last = std::max(base, last) + 1;
      Counts.Last[Me] = last;
      ++Counts.Saves;
    } else {
      ++Counts.Refused;
    }
    if (PauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gen() % (PauseMs + 1)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
  const int pause = argc > 2 ? std::atoi(argv[2]) : 0;
  const std::string kind = argc > 3 ? argv[3] : "bindfs";
  TTwoMounts mounts(kind == "sshfs" ? TShare::Sshfs : kind == "sshfs-uncached" ? TShare::SshfsUncached : TShare::Bindfs);
  if (!mounts.WhyNot().empty()) {
    std::fprintf(stderr, "no shared mount: %s\n", mounts.WhyNot().c_str());
    return 2;
  }
  const std::string server = mounts.Server() + "/ledger.xml";
  std::ofstream(server) << Ledger(0, 0);
  auto* counts = static_cast<TCounts*>(
      ::mmap(nullptr, sizeof(TCounts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  new (counts) TCounts;
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = ::fork();
    if (children[i] == 0) {
      Administrate((i == 0 ? mounts.A() : mounts.B()) + "/ledger.xml", server, i, seconds, pause, *counts, 17 + i);
      ::_exit(0);
    }
  }
  for (pid_t c : children) ::waitpid(c, nullptr, 0);
  std::printf(
      "%s, %.0f s, pauses up to %d ms: %ld saves made, %ld refused, %ld lost without a word, file vanished %ld times, "
      "missing for a moment %ld times\n",
      ShareName(kind == "sshfs" ? TShare::Sshfs : kind == "sshfs-uncached" ? TShare::SshfsUncached : TShare::Bindfs),
      seconds, pause, counts->Saves.load(), counts->Refused.load(), counts->Lost.load(), counts->Vanished.load(),
      counts->Missing.load());
  return 0;
}
