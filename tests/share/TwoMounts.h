#pragma once
// One server folder mounted twice, each mount served by its own FUSE process, as two machines
// mount one share: what one mount's kernel keeps (attributes, names, open files) the other
// does not see. The mounts are bindfs passthroughs, or sshfs over an sshd of this object's own
// on 127.0.0.1 (which shows whole seconds and inode numbers of its own), with the default
// caches or none; a test skips where FUSE or the programs are missing.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../platform/TempDir.h"

namespace vrd {

enum class TShare { Bindfs, Sshfs, SshfsUncached };

inline const char* ShareName(TShare Kind) {
  switch (Kind) {
    case TShare::Bindfs: return "bindfs";
    case TShare::Sshfs: return "sshfs";
    case TShare::SshfsUncached: return "sshfs without caches";
  }
  return "";
}

class TTwoMounts {
 public:
  explicit TTwoMounts(TShare Kind = TShare::Bindfs) : FKind(Kind) {
    ::mkdir(Server().c_str(), 0777);
    ::mkdir(A().c_str(), 0777);
    ::mkdir(B().c_str(), 0777);
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      FWhyNot = "no /dev/fuse";
      return;
    }
    if (Kind != TShare::Bindfs && !StartSshd()) return;
    if (!Mount(A(), FServerA) || !Mount(B(), FServerB))
      FWhyNot = std::string(Kind == TShare::Bindfs ? "bindfs" : "sshfs") + " cannot mount here";
  }
  ~TTwoMounts() {
    Unmount();
    if (FSshd > 0) {
      ::kill(FSshd, SIGTERM);
      ::waitpid(FSshd, nullptr, 0);
    }
  }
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
  TShare FKind;
  std::string FWhyNot;
  pid_t FServerA = 0, FServerB = 0, FSshd = 0;
  int FPort = 0;

  // An sshd of its own on a free port of 127.0.0.1 that lets in the key it made for itself.
  bool StartSshd() {
    const std::string keys = FDir.Path("keys");
    ::mkdir(keys.c_str(), 0700);
    if (::access("/usr/sbin/sshd", X_OK) != 0 ||
        Run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", keys + "/host"}) != 0 ||
        Run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", keys + "/client"}) != 0 ||
        Run({"cp", keys + "/client.pub", keys + "/authorized_keys"}) != 0) {
      FWhyNot = "no sshd or ssh-keygen";
      return false;
    }
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
      FWhyNot = "no port on 127.0.0.1";
      return false;
    }
    FPort = ntohs(at.sin_port);
    ::close(probe);
    const std::string config = keys + "/sshd_config";
    std::ofstream(config) << "ListenAddress 127.0.0.1\nPort " << FPort << "\nHostKey " << keys
                          << "/host\nAuthorizedKeysFile " << keys
                          << "/authorized_keys\nPermitRootLogin prohibit-password\nPasswordAuthentication no\n"
                             "StrictModes no\nPidFile none\nUsePAM no\n"
                             "Subsystem sftp internal-sftp\n";
    ::mkdir("/run/sshd", 0755);
    FSshd = ::fork();
    if (FSshd == 0) {
      ::unsetenv("LD_PRELOAD");  // the servers run without the test's shim
      // Quiet: it would say so for each probe of the port below.
      if (const int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) ::dup2(quiet, 2);
      ::execl("/usr/sbin/sshd", "/usr/sbin/sshd", "-D", "-e", "-f", config.c_str(), nullptr);
      ::_exit(127);
    }
    // Up once it takes a connection.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      const int s = ::socket(AF_INET, SOCK_STREAM, 0);
      const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
      ::close(s);
      if (up) return true;
      if (::waitpid(FSshd, nullptr, WNOHANG) == FSshd) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FWhyNot = "sshd did not start";
    return false;
  }

  std::vector<std::string> MountCommand(const std::string& At) const {
    if (FKind == TShare::Bindfs) return {"bindfs", "-f", "--no-allow-other", Server(), At};
    const std::string keys = FDir.Path("keys");
    std::string options = "IdentityFile=" + keys + "/client,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,"
                          "BatchMode=yes,LogLevel=ERROR";
    if (FKind == TShare::SshfsUncached) options += ",dir_cache=no,attr_timeout=0,entry_timeout=0";
    return {"sshfs", "-f", "-p", std::to_string(FPort), "-o", options, "root@127.0.0.1:" + Server(), At};
  }

  static int Run(std::initializer_list<std::string> Args) {
    return Run(std::vector<std::string>(Args));
  }
  static int Run(const std::vector<std::string>& Args) {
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
    const std::vector<std::string> command = MountCommand(At);
    Server = ::fork();
    if (Server == 0) {
      ::unsetenv("LD_PRELOAD");
      std::vector<char*> argv;
      for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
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
