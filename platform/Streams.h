#pragma once
// Byte streams: the base class, memory streams and file streams. Positions and sizes are
// 64-bit. Read and Write return the bytes actually moved; ReadBuffer and WriteBuffer raise
// when a stream moves fewer bytes than asked for. A file stream's Read moves fewer only at
// the end of the file.
#include <cstdint>
#include <string>
#include <string_view>

#include "veredav/platform/Strings.h"

namespace vrd {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;

  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  int64_t GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, TSeekOrigin::soBeginning); }
  virtual int64_t GetSize();
  // Raises EStreamError where the stream cannot change its size.
  virtual void SetSize(int64_t NewSize);

  // Raise EReadError "Stream read error" / EWriteError "Stream write error" on a short move.
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source's position; Count 0 copies the whole Source from its start.
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

// A stream over bytes held in memory.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string Bytes) : FData(std::move(Bytes)) {}

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t NewSize) override;

  void Clear();
  // Room for about AExpected bytes and a little more, so that writing them grows the memory
  // once at most.
  void ReserveFor(int64_t AExpected);
  const char* Memory() const { return FData.data(); }
  const std::string& Bytes() const { return FData; }
  std::string TakeBytes();
  void LoadFromStream(TStream& Source);
  void SaveToStream(TStream& Target);

 protected:
  std::string FData;
  int64_t FPosition = 0;
};

// File open modes; a create truncates or makes the file.
enum class TFileMode { fmCreate, fmOpenRead, fmOpenWrite, fmOpenReadWrite };

// A stream over an open file descriptor, which it owns and closes.
class TFileStream : public TStream {
 public:
  // Raises EFCreateError "Cannot create file \"%s\". %s" or EFOpenError
  // "Cannot open file \"%s\". %s" with the system's reason.
  TFileStream(const Utf8String& FileName, TFileMode Mode);
  // Takes over a descriptor opened on FileName.
  TFileStream(int AHandle, const Utf8String& FileName) : FFileName(FileName), FHandle(AHandle) {}
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  // Reads until Count bytes or the end of the file; raises EReadError
  // "Cannot read file \"%s\". %s" with the system's reason when a read fails.
  int64_t Read(void* Buffer, int64_t Count) override;
  // Writes the whole buffer unless the system refuses; a short result means failure and
  // LastErrno() tells why.
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  // A regular file's size is asked for once; other files are measured by seeking.
  int64_t GetSize() override;
  void SetSize(int64_t NewSize) override;

  int Handle() const { return FHandle; }
  const Utf8String& FileName() const { return FFileName; }
  int LastErrno() const { return FLastErrno; }
  // Raises EWriteError when the data cannot be made durable.
  void Flush();

 private:
  Utf8String FFileName;
  int FHandle = -1;
  int FLastErrno = 0;
};

// "%d: " followed by the system's text for an errno value.
String SysErrorText(int Errno);

// Whole-file helpers.
std::string ReadFileBytes(const Utf8String& FileName);  // raises EFOpenError / EReadError

}  // namespace vrd
