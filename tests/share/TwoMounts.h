#pragma once
// One server folder mounted twice, each mount served by its own FUSE process, as two machines
// mount one share: what one mount's kernel keeps (attributes, names, open files) the other
// does not see. The mounts are bindfs passthroughs with the default caches; a test skips
// where FUSE or bindfs is missing.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../platform/TempDir.h"

namespace vrd {

class TTwoMounts {
 public:
  TTwoMounts() {
    ::mkdir(Server().c_str(), 0777);
    ::mkdir(A().c_str(), 0777);
    ::mkdir(B().c_str(), 0777);
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      FWhyNot = "no /dev/fuse";
      return;
    }
    if (!Mount(A(), FServerA) || !Mount(B(), FServerB)) FWhyNot = "bindfs cannot mount here";
  }
  ~TTwoMounts() { Unmount(); }
  TTwoMounts(const TTwoMounts&) = delete;
  TTwoMounts& operator=(const TTwoMounts&) = delete;

  // Empty when both mounts are up; else why not.
  const std::string& WhyNot() const { return FWhyNot; }
  std::string Server() const { return FDir.Path("server"); }
  std::string A() const { return FDir.Path("a"); }
  std::string B() const { return FDir.Path("b"); }

  // Takes both mounts down and waits for their FUSE processes, so that whatever they were
  // still doing (a file removed when its last holder closed it) has been done on the server.
  void Unmount() {
    for (auto [path, pid] : {std::pair{A(), &FServerA}, std::pair{B(), &FServerB}}) {
      if (*pid <= 0) continue;
      if (::umount2(path.c_str(), 0) != 0) Run({"fusermount3", "-u", "-z", path});
      int status = 0;
      ::waitpid(*pid, &status, 0);
      *pid = 0;
    }
  }

 private:
  TempDir FDir;
  std::string FWhyNot;
  pid_t FServerA = 0, FServerB = 0;

  static int Run(std::initializer_list<std::string> Args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::vector<char*> argv;
      for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  bool Mount(const std::string& At, pid_t& Server) {
    const std::string from = this->Server();
    Server = ::fork();
    if (Server == 0) {
      ::execlp("bindfs", "bindfs", "-f", "--no-allow-other", from.c_str(), At.c_str(), nullptr);
      ::_exit(127);
    }
    if (Server < 0) return false;
    // Mounted once the folder is on a device of its own; the process ends when it cannot mount.
    struct stat top{};
    ::stat(from.c_str(), &top);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      struct stat at{};
      if (::stat(At.c_str(), &at) == 0 && at.st_dev != top.st_dev) return true;
      int status = 0;
      if (::waitpid(Server, &status, WNOHANG) == Server) {
        Server = 0;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
};

}  // namespace vrd
