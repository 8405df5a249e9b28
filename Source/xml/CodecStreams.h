#pragma once
// Codec and buffered streams of the XML model.
//
// The parser and the writer work on UTF-8 bytes. Reading, a TovUtf8Stream detects the text's
// encoding from its first bytes (a byte-order mark or the first characters of "<?xml") and hands
// the text out as UTF-8; writing, it takes UTF-8 and encodes it into the chosen encoding.
// TovBufferedReadStream (under the codec when a document loads) and TovBufferedWriteStream (under
// it when a document is written back) keep the small reads and writes off the file.
//
// Reading a codec stream, as the parser does
// - ReadByte() gives the next UTF-8 byte. It is inline and reads from the run of text decoded
//   last; only when the run is used up is the next one decoded (one virtual call per run, which
//   is up to 64 KiB of the source). 0 stands for the end of the text, and also for a NUL
//   character in it: reading goes on after a NUL.
// - PeekRun() shows the bytes of the current run not yet handed out (decoding the next run when
//   none are left; empty only at the end) and SkipRun(N) hands out N of them. Scanning a run
//   locally, for example for the next "<", and skipping what was taken is the fast way through
//   character data and quoted values; ReadByte stores the stream's cursor at every byte. A NUL
//   inside a run must be taken as the end, as ReadByte does.
// - A character is what one source character decodes to (1 to 4 bytes; a UTF-16 surrogate pair
//   is one character). Seek(-1, soCurrent) and Seek(-2, soCurrent) step back to the start of the
//   last and the second-last character handed out, dropping what is left of the current one; the
//   parser steps back over "<" and the byte after it with Seek(-2, soCurrent).
// - Position (Seek(0, soCurrent)) is the offset in the wrapped stream just after the last
//   character handed out, the byte-order mark counted; Seek(0, soEnd) and GetSize() give the
//   wrapped stream's size.
// - Once a document has read its declaration it calls ApplyDeclaredEncoding; a switch of
//   Encoding while reading decodes the rest of the text anew from Position.
// The wrapped stream must be able to seek back while it is read (a step back before the current
// run reads the source again from there); TovBufferedReadStream does so within its page. A
// memory stream is not read at all: its bytes are decoded where they stand, from the position it
// had at the first Read, and its position stays.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "veredav/platform/CodePages.h"
#include "veredav/platform/Streams.h"

namespace vrd {

enum class TStringEncodingType {
  seAnsi,
  seUCS4BE,
  seUCS4LE,
  seUCS4_2143,
  seUCS4_3412,
  se16BitBE,
  se16BitLE,
  seUTF8,
  seUTF16BE,
  seUTF16LE,
  seEBCDIC
};

enum class TovStreamModeType { umUnknown, umRead, umWrite };

// dynamic_cast<T*>(AStream), answered without the search of the class tree when AStream is of
// exactly type T, or of exactly type TOther, which is no T: the streams a load stacks up are
// of known types.
template <typename T, typename TOther>
T* StreamAs(TStream* AStream) {
  static_assert(!std::is_base_of_v<T, TOther>);
  if (AStream == nullptr) return nullptr;
  const std::type_info& type = typeid(*AStream);
  if (&type == &typeid(T)) return static_cast<T*>(AStream);
  if (&type == &typeid(TOther)) return nullptr;
  return dynamic_cast<T*>(AStream);
}

class TovCodecStream;
using TovNotifyEvent = std::function<void(TovCodecStream& Sender)>;

// Converts between UTF-8 and an external encoding over a wrapped stream. The first Read fixes
// the stream for reading and detects the encoding; the first Write fixes it for writing and
// writes the byte-order mark of UTF-16. The base class decodes and encodes nothing: reading
// gives the end at once and writing drops the bytes; TovUtf8Stream does the work.
// Every error is an EStreamError.
class TovCodecStream : public TStream {
 public:
  // AStream is not owned and must outlive this stream; null makes the first Read or Write raise
  // "Encoding stream unassigned".
  explicit TovCodecStream(TStream* AStream);
  TovCodecStream(const TovCodecStream&) = delete;
  TovCodecStream& operator=(const TovCodecStream&) = delete;

  // Count must be 1. Result 1 with the next UTF-8 byte, 0 at the end or for a NUL character.
  int64_t Read(void* Buffer, int64_t Count) override;
  // Encodes the UTF-8 bytes into the wrapped stream; raises when it takes fewer. Result Count.
  int64_t Write(const void* Buffer, int64_t Count) override;
  // Before the first Read or Write every seek raises. Then (0, soCurrent) gives Position,
  // (0, soEnd) the wrapped stream's size and (any, soBeginning) 0 without moving; while reading,
  // (-1, soCurrent) and (-2, soCurrent) step back (result 0). Anything else raises.
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return Seek(0, TSeekOrigin::soEnd); }

  char ReadByte() { return FCur != FEnd ? *FCur++ : ReadByteSlow(); }
  std::string_view PeekRun();
  // N must not exceed PeekRun().size().
  void SkipRun(size_t N) { FCur += N; }

  TStringEncodingType GetEncoding() const { return FEncoding; }
  // Set it before the first Write; while reading, the rest of the text is decoded anew.
  void SetEncoding(TStringEncodingType Value);
  // The code page of seAnsi: CP_ACP (the system's, the default) or a built-in one. Set it
  // before the first Write; while reading, the rest of the text is decoded anew.
  int GetCodePage() const { return FCodePage; }
  void SetCodePage(int Value);
  // Given the declaration's encoding attribute (nullopt when it has none), a text read as 8-bit
  // without a byte-order mark goes on as UTF-8 when the declaration names UTF-8 (ignoring case)
  // or no encoding, in a built-in code page when it names one exactly (see
  // CodePageOfEncodingName), and in a code page of the system's converter when that knows the
  // name (see ConverterCodePageOfName). A text taken as UTF-8 only because it had no declaration at its
  // start and its bytes are valid UTF-8 goes back to the system's code page for any other name.
  // A byte-order mark, and a 16-bit reading, outrank the declaration.
  void ApplyDeclaredEncoding(std::optional<std::string_view> AEncoding);
  // A text read as 8-bit because it began with "<?xm" whose first markup is no declaration (a
  // processing instruction "<?xml-model ...?>", say): UTF-8, XML's own, from here on when the
  // rest of its bytes are valid UTF-8, as for a text without a declaration.
  void ApplyNoDeclaration();

  // Set once a character had no form in the target encoding (it became "?", or U+FFFD in
  // UTF-16 and UTF-8); OnUnicodeLoss is fired when that first happens.
  bool GetWarningUnicodeLoss() const { return FWarningUnicodeLoss; }
  const TovNotifyEvent& GetOnUnicodeLoss() const { return FOnUnicodeLoss; }
  void SetOnUnicodeLoss(TovNotifyEvent Value) { FOnUnicodeLoss = std::move(Value); }

 protected:
  static constexpr size_t kRawPage = 65536;
  // The room for the source read from a wrapped stream: less than half a page carried over, and
  // a page more (see FetchRaw).
  static constexpr size_t kRawRoom = kRawPage + kRawPage / 2;

  // Bytes of the source not yet decoded: those left over by the last run, then, when they are
  // fewer than a page, up to a page more from the wrapped stream. AtEnd when the wrapped stream
  // had nothing more to give.
  struct TRawText {
    std::string_view Bytes;
    bool AtEnd;
  };

  // Decodes the next run: FetchRaw, then EndRun with the result. The base decodes nothing.
  virtual void DecodeRun() {}
  // Encodes and writes UTF-8 bytes; the base drops them.
  virtual void WriteBytes(const char* /*Buffer*/, size_t /*Count*/) {}

  TRawText FetchRaw();
  // Room for a run of up to AMaxSize decoded bytes (the current run is dropped), and for the
  // source end of each byte.
  char* RunBuffer(size_t AMaxSize);
  uint32_t* RawEndBuffer(size_t AMaxSize);
  // AUsed bytes of the fetched source make the run's ASize decoded bytes. With AIdentity the run
  // is the source itself, read as UTF-8: a character is a lead byte with the continuation bytes
  // that follow it, as many as it announces, or any other byte alone; otherwise
  // RawEndBuffer holds, for each decoded byte, the offset from the run's start in the source to
  // the end of its character.
  void EndRun(size_t AUsed, size_t ASize, bool AIdentity);
  // EndRun for a run that is the first AUsed fetched bytes themselves, unchanged, without a copy
  // into RunBuffer.
  void EndRunInPlace(size_t AUsed, bool AIdentity);
  bool GetSwapByteOrder() const {
    return FEncoding == TStringEncodingType::se16BitBE || FEncoding == TStringEncodingType::seUTF16BE;
  }
  void NoteUnicodeLoss();
  // Whether the run being decoded is the text's first, read before its declaration could
  // change the encoding.
  bool DecodingFirstRun() const { return FEightBitStart && FRunRaw == FTextStart; }
  // The offset in the wrapped stream of the run being decoded.
  int64_t RunSourceOffset() const { return FRunRaw; }

  // Writing: the start of a UTF-8 sequence whose last bytes are still to come.
  std::string FPartial;
  // Writes to the wrapped stream; raises "Cannot write to output stream" when it takes fewer.
  void WriteOut(const void* Buffer, size_t Count);

 private:
  char ReadByteSlow();
  void PrepareRead();
  void PrepareWrite();
  void Detect();
  bool RestIsUtf8(size_t AGot);
  // Whether APiece, then what the wrapped stream holds from where it stands, is valid UTF-8
  // (APiece at most the first 3 bytes of a character); the stream goes back afterwards.
  bool StreamRestIsUtf8(std::string APiece);
  void Switch(TStringEncodingType AEncoding, int ACodePage);
  void NextRun();
  void Restart(int64_t ARaw);
  void StepBack(int N);
  int64_t ReadPosition() const;
  size_t RunCharStart(size_t AIndex) const;
  size_t RunRawOffset(size_t AStart) const;
  int64_t CharStartBack(int N, size_t* AIndex) const;

  TStream* FStream;  // not owned
  // FStream when it is a memory stream, known once reading starts: its bytes are decoded in
  // place, and it is not read (its position stays).
  TMemoryStream* FMemory = nullptr;
  TStringEncodingType FEncoding = TStringEncodingType::seAnsi;
  int FCodePage = 0;  // CP_ACP
  // Reading: the text was taken as 8-bit text (or as UTF-8 by FGuessedUtf8) when detected, so
  // its declaration may change the reading.
  bool FEightBitStart = false;
  bool FGuessedUtf8 = false;
  // Reading: the text began with "<?xm", without a mark.
  bool FXmlStart = false;
  TovStreamModeType FMode = TovStreamModeType::umUnknown;
  bool FWarningUnicodeLoss = false;
  bool FWriteBom = false;  // a mark was read, or was written
  TovNotifyEvent FOnUnicodeLoss;

  // Room the decoders fill before they read it, so new room is not cleared.
  template <typename T>
  class TBuffer {
   public:
    T* data() const { return FData.get(); }
    size_t size() const { return FSize; }
    T& operator[](size_t AIndex) const { return FData[AIndex]; }
    // At least ASize elements; the first AKeep stay.
    void Reserve(size_t ASize, size_t AKeep) {
      if (ASize <= FSize) return;
      auto grown = std::make_unique_for_overwrite<T[]>(ASize);
      if (AKeep > 0) std::memcpy(grown.get(), FData.get(), AKeep * sizeof(T));
      FData = std::move(grown);
      FSize = ASize;
    }

   private:
    std::unique_ptr<T[]> FData;
    size_t FSize = 0;
  };

  // Reading. The run holds decoded text, in FRun or, when the decoder leaves the bytes as they
  // are, in FRawBuf; FCur is the next byte to hand out.
  TBuffer<char> FRun;
  const char* FRunStart = nullptr;
  TBuffer<uint32_t> FRawEnd;
  const char* FCur = nullptr;
  const char* FEnd = nullptr;
  bool FIdentity = true;
  int64_t FRunRaw = 0;    // source offset of the run's first character
  int64_t FTextStart = 0;  // source offset of the text's first character, after any mark
  int64_t FRawNext = 0;   // source offset of the first byte not in a run
  int64_t FBackRaw1 = 0;  // source offsets of the last and second-last characters before the run
  int64_t FBackRaw2 = 0;
  TBuffer<char> FRawBuf;
  const char* FRawBase = nullptr;  // FRawBuf, or the held bytes of FMemory
  size_t FCarry = 0;      // bytes at FRawBase read but not yet decoded, from FCarryAt
  size_t FCarryAt = 0;    // counted from FRawBase; moved to the start by the next FetchRaw
  int64_t FFetched = 0;   // bytes the last FetchRaw got from the wrapped stream
};

class TovUtf8Stream : public TovCodecStream {
 public:
  using TovCodecStream::TovCodecStream;
  ~TovUtf8Stream() override;

 protected:
  void DecodeRun() override;
  void WriteBytes(const char* Buffer, size_t Count) override;

 private:
  void DecodeUtf8Run();
  void DecodeAnsiRun();
  // seAnsi in a code page of the system's converter; bytes that are no character of it raise.
  void DecodeConverterRun();
  void DecodeUtf16Run();
  void EncodeUtf16(std::string_view S, bool& ALossy);

  std::unique_ptr<TCodePageDecoder> FDecoder;  // for the converter's code page FDecoderCodePage
  int FDecoderCodePage = 0;
};

// Reads a wrapped stream through a 64 KiB page buffer; a read of a page or more takes what the
// page does not hold straight from the wrapped stream. Write raises.
class TovBufferedReadStream : public TStream {
 public:
  // Not owned: AStream must outlive this stream.
  explicit TovBufferedReadStream(TStream& AStream);
  explicit TovBufferedReadStream(std::unique_ptr<TStream> AStream);

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  // Moves to any position (from the beginning, the current position or the end); the page is
  // loaded at the next read.
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return FStream->GetSize(); }

 private:
  static constexpr int64_t kPageSize = 65536;
  void Refresh();

  std::unique_ptr<TStream> FOwned;
  TStream* FStream;  // FOwned, or not owned
  std::unique_ptr<char[]> FBuffer;
  int64_t FPage = -1;
  int64_t FBufPos = 0;
  int64_t FBufSize = 0;
  int64_t FPosition = 0;
  bool FMustCheck = true;
};

// Collects writes into 64 KiB and writes them to the wrapped stream whenever the buffer is full.
// Read raises; Seek answers position queries only.
class TovBufferedWriteStream : public TStream {
 public:
  // Not owned: AStream must outlive this stream.
  explicit TovBufferedWriteStream(TStream& AStream);
  explicit TovBufferedWriteStream(std::unique_ptr<TStream> AStream);
  // Writes out what is left but cannot report a failure: call Flush first.
  ~TovBufferedWriteStream() override;
  TovBufferedWriteStream(const TovBufferedWriteStream&) = delete;
  TovBufferedWriteStream& operator=(const TovBufferedWriteStream&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  // Raises "Cannot write to output stream" when the wrapped stream takes fewer bytes.
  int64_t Write(const void* Buffer, int64_t Count) override;
  // (Position, soBeginning), (0, soCurrent) and (0, soEnd) give the bytes written so far.
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  // Writes the waiting bytes; raises "Cannot write to output stream" when they are not all taken.
  void Flush();

 private:
  static constexpr int64_t kBufferSize = 65536;

  std::unique_ptr<TStream> FOwned;
  TStream* FStream;  // FOwned, or not owned
  std::unique_ptr<char[]> FBuffer;
  int64_t FBufPos = 0;
  int64_t FPosition = 0;
};

}  // namespace vrd
