/*
 * TStream adds size, exact-length transfers and copying on top of three virtual primitives: Read,
 * Write and Seek. TMemoryStream keeps its bytes in a std::string with its own position.
 * TFileStream wraps a POSIX descriptor: its Read and Write loop over partial transfers and retry
 * on EINTR, it records errno in FLastErrno, and it raises exceptions whose text comes from
 * SysErrorText.
 */
#include "veredav/platform/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Messages.h"

using namespace vrd::platform_texts;

namespace vrd {

int64_t TStream::GetSize() {
  // Keeps the position, seeks to the end to learn the size, then seeks back, so the position is
  // only moved while measuring.
  const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  const int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(int64_t) { throw EStreamError(SStreamSizeError); }

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count > 0 && Read(Buffer, Count) != Count) throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count > 0 && Write(Buffer, Count) != Count) throw EWriteError(SWriteError);
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  // Count 0 means the whole source. The source is rewound first, so its previous position is lost,
  // and an empty source copies nothing.
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.GetSize();
  }
  // Each 64 KiB chunk is moved exactly through ReadBuffer and WriteBuffer. A short source
  // therefore raises EReadError partway, after the earlier chunks have already been written.
  char buf[65536];
  int64_t done = 0;
  while (done < Count) {
    const int64_t n = std::min<int64_t>(sizeof buf, Count - done);
    Source.ReadBuffer(buf, n);
    WriteBuffer(buf, n);
    done += n;
  }
  return done;
}

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  const int64_t size = GetSize();
  // Seek lets the position pass the end, and reading from there returns 0.
  if (Count <= 0 || FPosition >= size) return 0;
  const int64_t n = std::min(Count, size - FPosition);
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  const auto end = static_cast<size_t>(FPosition + Count);
  if (static_cast<size_t>(FPosition) == FData.size()) {
    // At the end: appended, with no zeros written first.
    FData.append(static_cast<const char*>(Buffer), static_cast<size_t>(Count));
    FPosition += Count;
    return Count;
  }
  // Writing past the end first zero-fills the gap. With size 10 and position 15, writing 4 bytes
  // gives size 19, with bytes 10 to 14 zero.
  if (end > FData.size()) FData.resize(end);
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition += Count;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case TSeekOrigin::soBeginning: FPosition = Offset; break;
    case TSeekOrigin::soCurrent: FPosition += Offset; break;
    case TSeekOrigin::soEnd: FPosition = GetSize() + Offset; break;
  }
  // Negative positions are clamped to 0, while positions past the end are kept.
  if (FPosition < 0) FPosition = 0;
  return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  // A negative size counts as 0, and growing fills with zeros. The position is pulled back so it
  // never lies past the new end.
  NewSize = std::max<int64_t>(0, NewSize);
  FData.resize(static_cast<size_t>(NewSize));
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::ReserveFor(int64_t AExpected) {
  // Reserves an eighth more plus 4096 bytes: an expectation of 80000 reserves 94096.
  if (AExpected > 0) FData.reserve(static_cast<size_t>(AExpected + AExpected / 8 + 4096));
}

std::string TMemoryStream::TakeBytes() {
  // The moved-from string is left valid but unspecified; Clear then empties it and resets the
  // position.
  std::string out = std::move(FData);
  Clear();
  return out;
}

void TMemoryStream::LoadFromStream(TStream& Source) {
  Source.SetPosition(0);
  const int64_t size = Source.GetSize();
  FData.resize(static_cast<size_t>(size));
  FPosition = 0;
  // Reads the whole source from its start into the already sized buffer, and leaves this stream
  // positioned at 0.
  Source.ReadBuffer(FData.data(), size);
}

// Writes all the bytes whatever FPosition is, and leaves the position unchanged.
void TMemoryStream::SaveToStream(TStream& Target) { Target.WriteBuffer(FData.data(), GetSize()); }

String SysErrorText(int Errno) {
  char buf[256];
  // The GNU strerror_r returns a pointer that may point at a static text instead of buf, so its
  // result is used rather than buf.
  const char* text = strerror_r(Errno, buf, sizeof buf);
  return Format(SOSErrorText, {Errno, text});
}

TFileStream::TFileStream(const Utf8String& FileName, TFileMode Mode) : FFileName(FileName) {
  // O_CLOEXEC keeps the descriptor from being inherited by programs this process executes. Mode
  // 0666 only matters when the file is created, and the umask still applies.
  int flags = O_CLOEXEC;
  switch (Mode) {
    case TFileMode::fmCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case TFileMode::fmOpenRead: flags |= O_RDONLY; break;
    case TFileMode::fmOpenWrite: flags |= O_WRONLY; break;
    case TFileMode::fmOpenReadWrite: flags |= O_RDWR; break;
  }
  FHandle = ::open(FileName.c_str(), flags, 0666);
  if (FHandle < 0) {
    // errno is saved before Format and SysErrorText can change it.
    const int e = errno;
    if (Mode == TFileMode::fmCreate)
      throw EFCreateError(Format(SFCreateErrorEx, {FileName, SysErrorText(e)}));
    throw EFOpenError(Format(SFOpenErrorEx, {FileName, SysErrorText(e)}));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  // A read may move fewer bytes than asked without being at the end (a signal after part of
  // the transfer, a network or user-space file system): only a read that moves none is.
  int64_t done = 0;
  while (done < Count) {
    const ssize_t n = ::read(FHandle, static_cast<char*>(Buffer) + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      FLastErrno = errno;
      throw EReadError(Format(SFReadErrorEx, {FFileName, SysErrorText(FLastErrno)}));
    }
    // A read that returns 0 means end of file, so the short count is returned with no error.
    if (n == 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  int64_t done = 0;
  while (done < Count) {
    const ssize_t n =
        ::write(FHandle, static_cast<const char*>(Buffer) + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    // A write that moves no bytes is recorded as ENOSPC, so the caller sees a reason in LastErrno.
    if (n <= 0) {
      FLastErrno = n < 0 ? errno : ENOSPC;
      break;
    }
    done += n;
  }
  return done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                     : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                        : SEEK_END;
  // A failed seek returns -1 and raises nothing; FLastErrno keeps the reason.
  const off_t r = ::lseek(FHandle, Offset, whence);
  if (r < 0) {
    FLastErrno = errno;
    return -1;
  }
  return r;
}

int64_t TFileStream::GetSize() {
  struct stat st{};
  // Pipes and devices have no meaningful st_size, so they fall back to measuring by seeking.
  if (::fstat(FHandle, &st) == 0 && S_ISREG(st.st_mode)) return st.st_size;
  return TStream::GetSize();
}

void TFileStream::SetSize(int64_t NewSize) {
  if (!TruncateFile(FHandle, NewSize)) {
    FLastErrno = errno;
    throw EStreamError(Format(SFSizeErrorEx, {FFileName, SysErrorText(FLastErrno)}));
  }
}

void TFileStream::Flush() {
  if (!FlushFile(FHandle)) {
    FLastErrno = errno;
    throw EWriteError(Format(SFWriteErrorEx, {FFileName, SysErrorText(FLastErrno)}));
  }
}

std::string ReadFileBytes(const Utf8String& FileName) {
  TFileStream f(FileName, TFileMode::fmOpenRead);
  std::string data;
  char buf[65536];
  // Read fills the buffer unless it is at the end of the file, so the loop stops once Read returns
  // 0.
  for (int64_t n; (n = f.Read(buf, sizeof buf)) > 0;) data.append(buf, static_cast<size_t>(n));
  return data;
}

}  // namespace vrd
