/*
 * Tests the streams: TMemoryStream over bytes in memory, TFileStream over a file descriptor, and
 * the shared ReadBuffer, WriteBuffer and CopyFrom calls. These raise when Read or Write moves
 * fewer bytes than asked, while plain Read and Write return the count moved. File opens that fail
 * raise EFOpenError, or EFCreateError for fmCreate, with the errno number and text in the form
 * SysErrorText gives.
 */
#include "veredav/platform/Streams.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "TempDir.h"
#include "veredav/platform/Exceptions.h"

namespace vrd {
namespace {

// The buffer is sized to Count and then cut to what Read returned, so reading at the end gives an
// empty string.
std::string ReadAll(TStream& S, int64_t Count) {
  std::string out(static_cast<size_t>(Count), '\0');
  out.resize(static_cast<size_t>(S.Read(out.data(), Count)));
  return out;
}

TEST(TMemoryStream, SeekReadWriteAndSize) {
  TMemoryStream m;
  m.WriteBuffer("hello", 5);
  EXPECT_EQ(m.GetPosition(), 5);
  EXPECT_EQ(m.GetSize(), 5);
  EXPECT_EQ(m.Seek(1, TSeekOrigin::soBeginning), 1);
  EXPECT_EQ(ReadAll(m, 3), "ell");
  EXPECT_EQ(m.Seek(-2, TSeekOrigin::soEnd), 3);
  // Position 3 minus 10 would be -7; it stops at 0.
  EXPECT_EQ(m.Seek(-10, TSeekOrigin::soCurrent), 0);  // clamped at the start
  EXPECT_EQ(ReadAll(m, 100), "hello");
  EXPECT_EQ(ReadAll(m, 1), "");

  m.SetPosition(7);  // past the end: a write fills the gap with zeros
  m.WriteBuffer("!", 1);
  EXPECT_EQ(m.Bytes(), std::string("hello\0\0!", 8));
  m.SetPosition(2);
  m.WriteBuffer("LL", 2);
  EXPECT_EQ(m.Bytes().substr(0, 5), "heLLo");

  // Position was 4 after writing "LL" at 2, and shrinking to 3 pulls it back to the new end. A
  // negative size is taken as 0.
  m.SetSize(3);
  EXPECT_EQ(m.GetPosition(), 3);
  EXPECT_EQ(m.Bytes(), "heL");
  m.SetSize(-1);
  EXPECT_EQ(m.GetSize(), 0);
  EXPECT_EQ(m.GetPosition(), 0);
  EXPECT_EQ(ReadAll(m, 4), "");
}

// Asking 4 bytes of a 3-byte stream raises, while a zero-byte ReadBuffer succeeds without moving.
TEST(TMemoryStream, BufferCallsRaiseOnShortMoves) {
  TMemoryStream m(std::string("abc"));
  char buf[4];
  try {
    m.ReadBuffer(buf, 4);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Stream read error");
  }
  m.SetPosition(0);
  m.ReadBuffer(buf, 0);
  EXPECT_EQ(m.GetPosition(), 0);
}

TEST(TMemoryStream, CopyLoadSaveAndTake) {
  TMemoryStream src(std::string("0123456789"));
  src.SetPosition(8);
  TMemoryStream all;
  EXPECT_EQ(all.CopyFrom(src, 0), 10);  // 0 copies everything from the start
  EXPECT_EQ(all.Bytes(), "0123456789");
  src.SetPosition(2);
  TMemoryStream part;
  // A nonzero Count copies from the source's current position: from 2, three bytes give "234". The
  // next call asks 100 bytes from position 5 and raises.
  EXPECT_EQ(part.CopyFrom(src, 3), 3);
  EXPECT_EQ(part.Bytes(), "234");
  EXPECT_THROW(part.CopyFrom(src, 100), EReadError);

  TMemoryStream loaded;
  // The whole source is loaded whatever its position, and the loaded stream starts at 0.
  loaded.LoadFromStream(all);
  EXPECT_EQ(loaded.Bytes(), "0123456789");
  EXPECT_EQ(loaded.GetPosition(), 0);
  TMemoryStream saved;
  loaded.SaveToStream(saved);
  EXPECT_EQ(saved.Bytes(), "0123456789");
  // TakeBytes moves the bytes out, leaving the stream empty at 0.
  EXPECT_EQ(saved.TakeBytes(), "0123456789");
  EXPECT_EQ(saved.GetSize(), 0);
  EXPECT_EQ(saved.GetPosition(), 0);
}

// A stream that takes at most three bytes per write, like a full device.
class TShortStream : public TMemoryStream {
 public:
  int64_t Write(const void* Buffer, int64_t Count) override {
    // Caps every write at three bytes, so any longer WriteBuffer comes up short.
    return TMemoryStream::Write(Buffer, std::min<int64_t>(Count, 3));
  }
};

TEST(TStream, WriteBufferRaisesOnShortWrite) {
  TShortStream s;
  // Exactly three bytes fit, so this call passes; four bytes move only three and raise.
  s.WriteBuffer("abc", 3);
  try {
    s.WriteBuffer("defg", 4);
    FAIL();
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), u"Stream write error");
  }
  TMemoryStream src(std::string("0123456789"));
  // CopyFrom also writes through the short Write and raises.
  EXPECT_THROW(s.CopyFrom(src, 0), EWriteError);
}

class TFileStreamTest : public testing::Test {
 protected:
  std::string Path(const char* Name) const { return FDir.Path(Name); }
  TempDir FDir;
};

TEST_F(TFileStreamTest, CreateWriteReopenRead) {
  const std::string path = Path("a.bin");
  {
    TFileStream f(path, TFileMode::fmCreate);
    f.WriteBuffer("hello world", 11);
    EXPECT_EQ(f.GetSize(), 11);
    // SetSize cuts the file itself, as the later read of "hello" shows.
    f.SetSize(5);
    EXPECT_EQ(f.GetSize(), 5);
    f.Flush();
  }
  EXPECT_EQ(ReadFileBytes(path), "hello");
  TFileStream f(path, TFileMode::fmOpenReadWrite);
  EXPECT_EQ(f.Seek(-2, TSeekOrigin::soEnd), 3);
  EXPECT_EQ(ReadAll(f, 10), "lo");
  f.SetPosition(0);
  // The write reaches the file at once: ReadFileBytes sees "Jello" with no Flush.
  f.WriteBuffer("J", 1);
  EXPECT_EQ(ReadFileBytes(path), "Jello");
  EXPECT_EQ(f.FileName(), path);
  EXPECT_GE(f.Handle(), 0);
}

TEST_F(TFileStreamTest, CreateTruncates) {
  const std::string path = Path("b.txt");
  std::ofstream(path) << "old content";
  { TFileStream f(path, TFileMode::fmCreate); }
  EXPECT_EQ(ReadFileBytes(path), "");
}

TEST_F(TFileStreamTest, OpenErrorsCarryTheSystemText) {
  const std::string missing = Path("missing");
  mkdir(Path("dir").c_str(), 0755);
  struct Case {
    std::string Path;
    TFileMode Mode;
    String Want;
  };
  const Case cases[] = {
      {missing, TFileMode::fmOpenRead, u"Cannot open file \"" + U(missing) + u"\". 2: No such file or directory"},
      {Path("nodir/x"), TFileMode::fmCreate,
       u"Cannot create file \"" + U(Path("nodir/x")) + u"\". 2: No such file or directory"},
      {Path("dir"), TFileMode::fmOpenWrite, u"Cannot open file \"" + U(Path("dir")) + u"\". 21: Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    try {
      TFileStream f(c.Path, c.Mode);
      FAIL();
    } catch (const EFOpenError& e) {
      // The exception class follows the mode: only fmCreate raises EFCreateError.
      EXPECT_NE(c.Mode, TFileMode::fmCreate);
      EXPECT_EQ(e.Message(), c.Want);
    } catch (const EFCreateError& e) {
      EXPECT_EQ(c.Mode, TFileMode::fmCreate);
      EXPECT_EQ(e.Message(), c.Want);
    }
  }
  EXPECT_THROW(ReadFileBytes(missing), EFOpenError);
  // A folder opens but cannot be read, so this raises EReadError, not EFOpenError.
  EXPECT_THROW(ReadFileBytes(Path("dir")), EReadError);
}

TEST_F(TFileStreamTest, RefusedWritesAreShort) {
  const std::string path = Path("ro.txt");
  std::ofstream(path) << "x";
  TFileStream f(path, TFileMode::fmOpenRead);
  // A write refused by the system returns 0 and keeps errno in LastErrno, raising only through
  // WriteBuffer.
  EXPECT_EQ(f.Write("abc", 3), 0);
  EXPECT_EQ(f.LastErrno(), EBADF);
  EXPECT_THROW(f.WriteBuffer("abc", 3), EWriteError);
}

TEST(TFileStream, FullDeviceWriteIsShort) {
  // Skips where /dev/full, which fails every write with ENOSPC, is not writable.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  TFileStream f("/dev/full", TFileMode::fmOpenWrite);
  EXPECT_EQ(f.Write("abc", 3), 0);
  EXPECT_EQ(f.LastErrno(), ENOSPC);
  EXPECT_THROW(f.WriteBuffer("abc", 3), EWriteError);
}

TEST(SysErrorText, NumberAndText) {
  EXPECT_EQ(SysErrorText(ENOENT), u"2: No such file or directory");
  EXPECT_EQ(SysErrorText(EACCES), u"13: Permission denied");
}

}  // namespace
}  // namespace vrd
