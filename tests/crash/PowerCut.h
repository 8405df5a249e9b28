#pragma once
// An ext4 file system in an image file, mounted through a loop device, whose power can be cut:
// the file system is shut down without writing its journal or any data not yet flushed, then
// mounted again, as after a power cut, through another loop device, so that its device number
// changes as a disk's may from one start of the machine to the next. Needs the superuser,
// mkfs.ext4 and loop devices.
#include <fcntl.h>
#include <linux/types.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../platform/TempDir.h"

namespace vrd {

class TPowerCutImage {
 public:
  TPowerCutImage() {
    if (::geteuid() != 0) {
      FWhyNot = "cutting the power of a file system needs the superuser";
      return;
    }
    const std::string image = FDir.Path("image"), mnt = Mount();
    // Reached by the ordinary users the tests write as.
    ::chmod(FDir.Path().c_str(), 0755);
    if (!Shell("command -v mkfs.ext4 && command -v mount && command -v losetup")) {
      FWhyNot = "mkfs.ext4 or mount is not installed (scripts/setup installs them)";
      return;
    }
    if (!Shell("truncate -s 64M '" + image + "' && mkfs.ext4 -q -F '" + image + "' && mkdir '" + mnt + "'") ||
        !MountImage()) {
      FWhyNot = "this machine mounts no loop device";
      return;
    }
  }
  ~TPowerCutImage() {
    if (FMounted) Shell("umount '" + Mount() + "'");
    if (!FDevice.empty()) Shell("losetup -d " + FDevice);
  }
  TPowerCutImage(const TPowerCutImage&) = delete;
  TPowerCutImage& operator=(const TPowerCutImage&) = delete;

  // Empty when the image is mounted, else why not.
  const std::string& WhyNot() const { return FWhyNot; }
  std::string Mount() const { return FDir.Path("mnt"); }
  std::string Path(const std::string& Name) const { return Mount() + "/" + Name; }

  // Cuts the power: what is not flushed is lost. The file system refuses every call from then
  // on, until Restart. Every descriptor on it must be closed before Restart.
  bool Cut() {
    constexpr unsigned long kShutdown = _IOR('X', 125, __u32);
    constexpr __u32 kNoLogFlush = 2;
    const int fd = ::open(Mount().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    __u32 flags = kNoLogFlush;
    const bool cut = ::ioctl(fd, kShutdown, &flags) == 0;
    ::close(fd);
    return cut;
  }
  // Mounts the file system again, which replays what its journal holds.
  bool Restart() {
    if (!Shell("umount '" + Mount() + "'")) return false;
    FMounted = false;
    return MountImage();
  }
  // The loop device the file system is mounted from.
  const std::string& Device() const { return FDevice; }

 private:
  static bool Shell(const std::string& Command) {
    return std::system(("(" + Command + ") >/dev/null 2>&1").c_str()) == 0;
  }
  // Attaches the image to a free loop device (while the one before is still attached, so
  // another one), lets the one before go and mounts the file system.
  bool MountImage() {
    std::string device;
    if (FILE* p = ::popen(("losetup -f --show '" + FDir.Path("image") + "' 2>/dev/null").c_str(), "r")) {
      char line[256] = {};
      if (std::fgets(line, sizeof line, p) != nullptr) device = line;
      ::pclose(p);
    }
    while (!device.empty() && (device.back() == '\n' || device.back() == ' ')) device.pop_back();
    if (!FDevice.empty()) Shell("losetup -d " + FDevice);
    FDevice = device;
    FMounted = !device.empty() && Shell("mount " + device + " '" + Mount() + "'");
    return FMounted;
  }

  TempDir FDir;
  std::string FWhyNot;
  std::string FDevice;
  bool FMounted = false;
};

}  // namespace vrd
