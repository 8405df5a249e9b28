/*
 * Tests the codec stream TovUtf8Stream and the buffered streams it is used with. On reading, the
 * codec turns a source in UTF-8, UTF-16 or an 8-bit code page into UTF-8 bytes. On writing, it
 * turns UTF-8 into a chosen encoding. Reading tests wrap a TMemoryStream, often behind a
 * TovBufferedReadStream, and check several things: the detected encoding, Position counted in
 * source bytes rather than in decoded bytes, steps back of one or two characters, runs from
 * PeekRun and SkipRun, and the switch a declaration makes. Writing tests check bytes, marks, loss
 * warnings and short writes into a TShortSink. Errors are compared by their EStreamError message
 * through MessageOf, and SystemCodePageOverride fixes the code page that 8-bit cases use.
 */
#include "veredav/Source/xml/CodecStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "veredav/Source/xml/XmlMessages.h"
#include "veredav/platform/CodePages.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Strings.h"

using namespace vrd::xml_texts;

namespace vrd {
namespace {

using E = TStringEncodingType;

// Each int is cast to one char, so values such as 0xEF become that byte and 0 puts a NUL inside
// the string, which a string literal would cut off.
std::string B(std::initializer_list<int> Bytes) {
  std::string s;
  for (int b : Bytes) s.push_back(static_cast<char>(b));
  return s;
}

// Each UTF-16 unit becomes two bytes in the chosen order, e.g. "é" is unit 0x00E9, giving E9 00
// little endian and 00 E9 big endian; a character past 0xFFFF gives two surrogate units and so
// four bytes.
std::string Utf16Bytes(std::string_view Utf8, bool BigEndian) {
  std::string out;
  for (char16_t u : Utf8ToUtf16(Utf8)) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += BigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

// Reads until the end (a 0 byte with Position at the size).
std::string ReadAll(TovCodecStream& Codec) {
  std::string out;
  for (;;) {
    const char b = Codec.ReadByte();
    // ReadByte also answers 0 for a NUL character inside the text, so only a 0 with Position at
    // the size ends the loop; a NUL before the end is kept in the result.
    if (b == 0 && Codec.GetPosition() >= Codec.GetSize()) return out;
    out.push_back(b);
  }
}

// Any other exception type passes through; "(no error)" makes a missing throw show up as a
// mismatch against the expected message.
template <typename F>
std::string MessageOf(F&& Action) {
  try {
    Action();
  } catch (const EStreamError& e) {
    return e.what();
  }
  return "(no error)";
}

// A sink that takes at most Capacity bytes in all and reports what it was given.
class TShortSink : public TStream {
 public:
  // When ADestroyed is given, it is set on destruction, so a test can see that a stream owning the
  // sink deleted it.
  explicit TShortSink(int64_t ACapacity, bool* ADestroyed = nullptr) : FCapacity(ACapacity), FDestroyed(ADestroyed) {}
  ~TShortSink() override {
    if (FDestroyed != nullptr) *FDestroyed = true;
  }
  int64_t Read(void*, int64_t) override { return 0; }
  // Every requested Count is recorded even when little fits; e.g. capacity 100, 0 stored and Count
  // 200 keeps 100 bytes and returns 100, a short write.
  int64_t Write(const void* Buffer, int64_t Count) override {
    WriteSizes.push_back(Count);
    const int64_t n = std::min<int64_t>(Count, FCapacity - static_cast<int64_t>(Data.size()));
    Data.append(static_cast<const char*>(Buffer), static_cast<size_t>(n));
    return n;
  }
  // The arguments are ignored; the answer is the number of bytes stored.
  int64_t Seek(int64_t, TSeekOrigin) override { return static_cast<int64_t>(Data.size()); }

  std::string Data;
  std::vector<int64_t> WriteSizes;

 private:
  int64_t FCapacity;
  bool* FDestroyed;
};

// 2^40 bytes, a capacity no test comes near, so writes are never cut short.
constexpr int64_t kUnlimited = int64_t{1} << 40;

// ---- reading ----------------------------------------------------------------------------------

TEST(CodecStreamRead, DetectsTheEncodingFromTheFirstBytes) {
  // PositionAfterFirstByte is the source offset after the first character: UTF-8 with mark gives 3
  // + 1 = 4, UTF-16 with mark 2 + 2 = 4, UTF-16 without mark 2.
  struct Case {
    const char* Name;
    std::string Bytes;
    E Encoding;
    std::string Text;
    int64_t PositionAfterFirstByte;
  };
  // The not-UTF-8 case shows an 8-bit byte 0xE9 reading as the two UTF-8 bytes C3 A9, while the
  // valid UTF-8 case passes the same two bytes unchanged.
  const Case cases[] = {
      {"UTF-8 with mark", B({0xEF, 0xBB, 0xBF, '<', 'a', '/', '>'}), E::seUTF8, "<a/>", 4},
      {"declaration without mark", "<?xml?><a/>", E::seAnsi, "<?xml?><a/>", 1},
      {"neither mark nor declaration, valid UTF-8", "<a>\xC3\xA9</a>", E::seUTF8, "<a>\xC3\xA9</a>", 1},
      {"neither mark nor declaration, not UTF-8", "<a>\xE9</a>", E::seAnsi, "<a>\xC3\xA9</a>", 1},
      {"UTF-16 LE with mark", B({0xFF, 0xFE, '<', 0, 'a', 0, '/', 0, '>', 0}), E::seUTF16LE, "<a/>", 4},
      {"UTF-16 BE with mark", B({0xFE, 0xFF, 0, '<', 0, 'a', 0, '/', 0, '>'}), E::seUTF16BE, "<a/>", 4},
      {"UTF-16 LE without mark", B({'<', 0, '?', 0, 'x', 0, '?', 0, '>', 0}), E::seUTF16LE, "<?x?>", 2},
      {"UTF-16 BE without mark", B({0, '<', 0, '?', 0, 'x', 0, '?', 0, '>'}), E::seUTF16BE, "<?x?>", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream source(c.Bytes);
    TovUtf8Stream codec(&source);
    // The encoding is only known once the first read has looked at the source, so it is checked
    // after this read.
    const char first = codec.ReadByte();
    EXPECT_EQ(codec.GetEncoding(), c.Encoding);
    EXPECT_EQ(codec.GetPosition(), c.PositionAfterFirstByte);
    EXPECT_EQ(first + ReadAll(codec), c.Text);
    // At the end Position equals the source size, mark bytes included.
    EXPECT_EQ(codec.GetPosition(), static_cast<int64_t>(c.Bytes.size()));
  }
}

// An empty source fails at the first read with kSEmptyInput; each of the other four inputs fails
// at the first read with kSUnsupportedStringEncoding.
TEST(CodecStreamRead, RefusesEmptyUcs4AndEbcdicText) {
  {
    TMemoryStream empty{std::string()};
    TovUtf8Stream codec(&empty);
    char b;
    EXPECT_EQ(MessageOf([&] { codec.Read(&b, 1); }), kSEmptyInput);
  }
  const std::string inputs[] = {
      B({0x00, 0x00, 0xFE, 0xFF, 0, 0, 0, '<'}),
      B({0xFF, 0xFE, 0x00, 0x00, '<', 0, 0, 0}),  // refused at its first character
      B({0x00, 0x00, 0x00, 0x3C}),
      B({0x4C, 0x6F, 0xA7, 0x94}),
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(testing::PrintToString(input));
    TMemoryStream source(input);
    TovUtf8Stream codec(&source);
    char b;
    EXPECT_EQ(MessageOf([&] { codec.Read(&b, 1); }), kSUnsupportedStringEncoding);
  }
}

// Only the declaration's bytes are read before ApplyDeclaredEncoding. Text without a mark then
// takes the declared encoding, and with none declared it takes UTF-8. Text with a UTF-16 mark
// stays UTF-16 whatever it declares. In every case Position is left where it stood.
TEST(CodecStreamRead, DeclarationSwitchesOnlyTextWithoutMark) {
  const std::string decl = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  const std::string declNone = R"(<?xml version="1.0"?>)";
  const std::string declLatin = R"(<?xml version="1.0" encoding="ISO-8859-1"?>)";
  const std::string value = "<a>\xC3\xA9</a>";
  struct Case {
    const char* Name;
    int CodePage;
    std::string Bytes;
    // The references point at the local strings above, which live as long as cases.
    const std::string& Declaration;  // as read before the switch
    // The name handed to ApplyDeclaredEncoding; nullopt stands for a declaration without an
    // encoding.
    std::optional<std::string_view> Declared;
    E Encoding;
    std::string Rest;
  };
  // Under code page 1251 the declared windows-1251 turns byte 0xC6 into D0 96; under 1252 the
  // declared ISO-8859-1 turns 0xE9 into C3 A9, the same as value.
  const Case cases[] = {
      {"UTF-8 declared", 1252, decl + value, decl, "utf-8", E::seUTF8, value},
      {"no encoding declared", 1252, declNone + value, declNone, std::nullopt, E::seUTF8, value},
      {"8-bit declared", 1252, declLatin + "<a>\xE9</a>", declLatin, "ISO-8859-1", E::seAnsi, value},
      {"8-bit in another code page", 1251, declLatin + "<a>\xC6</a>", declLatin, "windows-1251", E::seAnsi,
       "<a>\xD0\x96</a>"},
      {"UTF-16 with mark declaring UTF-8", 1252, B({0xFF, 0xFE}) + Utf16Bytes(decl + value, false), decl, "UTF-8",
       E::seUTF16LE, value},
      {"UTF-16 with mark declaring nothing", 1252, B({0xFE, 0xFF}) + Utf16Bytes(declNone + value, true), declNone,
       std::nullopt, E::seUTF16BE, value},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The override holds for this iteration only, so each case decodes 8-bit bytes in its own code
    // page.
    SystemCodePageOverride codePage(c.CodePage);
    TMemoryStream source(c.Bytes);
    TovBufferedReadStream buffered(source);
    TovUtf8Stream codec(&buffered);
    // The declaration is ASCII, so it reads the same in the encoding first detected; all of it is
    // consumed before the switch is applied.
    for (char expected : c.Declaration) ASSERT_EQ(codec.ReadByte(), expected);
    const int64_t position = codec.GetPosition();
    codec.ApplyDeclaredEncoding(c.Declared);
    EXPECT_EQ(codec.GetEncoding(), c.Encoding);
    EXPECT_EQ(codec.GetPosition(), position);
    EXPECT_EQ(ReadAll(codec), c.Rest);
  }
}

// After the switch most of the first page is decoded again, where it stands, before the next
// page is read behind it.
TEST(CodecStreamRead, DeclarationSwitchInALongText) {
  // The repeated line makes rest at least 150000 bytes, well past a first page, and each line
  // mixes two- and three-byte characters.
  const std::string decl = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  std::string rest;
  while (rest.size() < 150000) rest += "<a>\xC3\xA9\xE2\x82\xAC</a>\r\n";
  SystemCodePageOverride codePage(1252);
  for (const bool inRuns : {true, false}) {
    TMemoryStream source(decl + rest);
    TovBufferedReadStream buffered(source);
    TovUtf8Stream codec(&buffered);
    for (char expected : decl) ASSERT_EQ(codec.ReadByte(), expected);
    codec.ApplyDeclaredEncoding("UTF-8");
    std::string got;
    if (inRuns) {
      // PeekRun shows decoded bytes without consuming them and SkipRun consumes them; an empty run
      // means the end, so runs and ReadByte must both give rest.
      for (std::string_view run; !(run = codec.PeekRun()).empty(); codec.SkipRun(run.size())) got += run;
    } else {
      got = ReadAll(codec);
    }
    EXPECT_EQ(got, rest) << inRuns;
    // UTF-8 decodes byte for byte, so the end position is the declaration plus rest.
    EXPECT_EQ(codec.GetPosition(), static_cast<int64_t>(decl.size() + rest.size())) << inRuns;
  }
}

// Reads Raw character by character, stepping back one and then two characters after the first
// byte of each, and checks Position against the source offsets throughout.
void ExpectStepBacks(const std::string& Raw, size_t Mark, std::string_view Text, E Encoding) {
  // chars holds each character's UTF-8 bytes; starts holds the source offset where each begins.
  std::vector<std::string> chars;
  std::vector<int64_t> starts;
  // Source offsets start after the mark, whose length the caller gives.
  int64_t raw = static_cast<int64_t>(Mark);
  for (size_t pos = 0; pos < Text.size();) {
    const size_t start = pos;
    DecodeUtf8(Text, pos);
    chars.emplace_back(Text.substr(start, pos - start));
    starts.push_back(raw);
    const size_t n = pos - start;
    // UTF-8 takes as many source bytes as decoded ones and 8-bit takes one; UTF-16 takes four only
    // for a four-byte UTF-8 character (a surrogate pair) and two otherwise, e.g. "€" is three
    // UTF-8 bytes but two UTF-16 bytes.
    raw += Encoding == E::seUTF8 ? n : Encoding == E::seAnsi ? 1 : (n == 4 ? 4 : 2);
  }
  // A final entry after the last character lets starts[j + 1] be the end of character j for every
  // j.
  starts.push_back(raw);
  // The offsets worked out from Text must add up to the raw length, or the expectations below
  // would be wrong.
  ASSERT_EQ(raw, static_cast<int64_t>(Raw.size()));

  TMemoryStream source(Raw);
  TovBufferedReadStream buffered(source);
  TovUtf8Stream codec(&buffered);
  for (size_t j = 0; j < chars.size(); ++j) {
    const std::string& ch = chars[j];
    ASSERT_EQ(codec.ReadByte(), ch[0]) << "character " << j;
    // After only the first byte of a character, Position already stands at that character's end,
    // because the codec decodes whole characters.
    ASSERT_EQ(codec.GetPosition(), starts[j + 1]) << "character " << j;
    // Seek(-1) steps back one whole character, not one byte, landing on the character's start.
    codec.Seek(-1, TSeekOrigin::soCurrent);
    ASSERT_EQ(codec.GetPosition(), starts[j]) << "character " << j;
    ASSERT_EQ(codec.ReadByte(), ch[0]);
    if (j > 0) {
      // Seek(-2) steps back over the current and the previous character; the test expects 0 as its
      // return here.
      ASSERT_EQ(codec.Seek(-2, TSeekOrigin::soCurrent), 0);
      ASSERT_EQ(codec.GetPosition(), starts[j - 1]) << "character " << j;
      for (char expected : chars[j - 1]) ASSERT_EQ(codec.ReadByte(), expected) << "character " << j;
      ASSERT_EQ(codec.ReadByte(), ch[0]);
    }
    for (size_t k = 1; k < ch.size(); ++k) ASSERT_EQ(codec.ReadByte(), ch[k]) << "character " << j;
    ASSERT_EQ(codec.GetPosition(), starts[j + 1]) << "character " << j;
  }
  // At the end ReadByte gives 0 with Position at the raw size, and the encoding detected at the
  // start still holds.
  EXPECT_EQ(codec.ReadByte(), 0);
  EXPECT_EQ(codec.GetPosition(), static_cast<int64_t>(Raw.size()));
  EXPECT_EQ(codec.GetEncoding(), Encoding);
}

TEST(CodecStreamRead, StepsBackOverCharactersOfEveryEncoding) {
  SystemCodePageOverride codePage(1252);
  // A four-byte character before "<", a two-byte one after it.
  const std::string text = "<?x \xF0\x9D\x84\x9E<\xC3\xA9" "b/>\xE2\x82\xAC</x>";
  // The 8-bit text has no four-byte character, since code page 1252 has no form for one.
  const std::string ansiText = "<a \xC3\xA9<\xC3\xA9" "b/>\xE2\x82\xAC</a>";
  std::string big, bigAnsi;
  while (big.size() < 200000) big += text;
  while (bigAnsi.size() < 200000) bigAnsi += ansiText;
  const std::string utf8Mark = B({0xEF, 0xBB, 0xBF});
  const std::string leMark = B({0xFF, 0xFE}), beMark = B({0xFE, 0xFF});

  ExpectStepBacks(utf8Mark + text, 3, text, E::seUTF8);
  ExpectStepBacks(leMark + Utf16Bytes(text, false), 2, text, E::seUTF16LE);
  ExpectStepBacks(beMark + Utf16Bytes(text, true), 2, text, E::seUTF16BE);
  // Without a mark, UTF-16 LE is found from the text itself, so the offsets start at 0.
  ExpectStepBacks(Utf16Bytes(text, false), 0, text, E::seUTF16LE);
  ExpectStepBacks(Utf8ToCodePage(ansiText, 1252), 0, ansiText, E::seAnsi);
  // Stray and cut-off sequences pass unchanged and are characters of their own.
  const std::string stray = "<a>x\xE9<b/>\x80\x80<\xE2\x82<c/>\xF0\x9D\x84\x9E</a>";
  std::string bigStray;
  while (bigStray.size() < 200000) bigStray += stray;
  ExpectStepBacks(utf8Mark + stray, 3, stray, E::seUTF8);
  ExpectStepBacks(utf8Mark + bigStray, 3, bigStray, E::seUTF8);
  // Long enough for many pages and decoded runs, so that steps back cross their boundaries.
  ExpectStepBacks(utf8Mark + big, 3, big, E::seUTF8);
  ExpectStepBacks(beMark + Utf16Bytes(big, true), 2, big, E::seUTF16BE);
  ExpectStepBacks(Utf8ToCodePage(bigAnsi, 1252), 0, bigAnsi, E::seAnsi);
}

// Placing the character just before, across and just after offset 65536 covers each way the page
// and run boundaries can cut it.
TEST(CodecStreamRead, CharacterAcrossThePageBoundary) {
  // The character is placed at source offsets around 65536 so that some placements cut it at the
  // buffer's page boundary and at the codec's run boundary.
  const std::string euro = "\xE2\x82\xAC", clef = "\xF0\x9D\x84\x9E";
  struct Case {
    std::string Bytes;
    size_t Fill;  // characters before it
    int64_t Start, End;
    // The reference points at euro or clef, which outlive cases.
    const std::string& Char;
  };
  std::vector<Case> cases;
  for (size_t k = 0; k < 16; ++k) {
    // fill runs from 65526 to 65541, so the euro's three bytes start at 65529 to 65544 and some
    // placements straddle 65536.
    const size_t fill = 65526 + k;
    cases.push_back({B({0xEF, 0xBB, 0xBF}) + std::string(fill, 'a') + euro + "<b", fill,
                     static_cast<int64_t>(3 + fill), static_cast<int64_t>(6 + fill), euro});
    // k / 2 gives units 32760 to 32767, putting the four-byte pair at 65522 to 65536; each
    // placement occurs twice.
    const size_t units = 32760 + k / 2;
    cases.push_back({B({0xFF, 0xFE}) + Utf16Bytes(std::string(units, 'a') + clef + "<b", false), units,
                     static_cast<int64_t>(2 + 2 * units), static_cast<int64_t>(6 + 2 * units), clef});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Bytes.size() << " bytes, character at " << c.Start);
    TMemoryStream source(c.Bytes);
    TovBufferedReadStream buffered(source);
    TovUtf8Stream codec(&buffered);
    for (size_t i = 0; i < c.Fill; ++i) ASSERT_EQ(codec.ReadByte(), 'a');
    ASSERT_EQ(codec.GetPosition(), c.Start);
    ASSERT_EQ(codec.ReadByte(), c.Char[0]);
    EXPECT_EQ(codec.GetPosition(), c.End);
    // Stepping back one character returns to the start of the whole character, so ReadAll gives it
    // again with the rest.
    codec.Seek(-1, TSeekOrigin::soCurrent);
    EXPECT_EQ(ReadAll(codec), c.Char + "<b");
    // No loss warning shows the split character was put back together rather than replaced.
    EXPECT_FALSE(codec.GetWarningUnicodeLoss());
  }
}

// A NUL character makes Read answer 0, as at the end, but Position moves past it to 5 (3 mark
// bytes, 'a' and the NUL), and the next Read gives 'b'; only Position at GetSize marks the real
// end.
TEST(CodecStreamRead, NulCharacterReadsAsTheEndButReadingGoesOn) {
  TMemoryStream source(B({0xEF, 0xBB, 0xBF, 'a', 0, 'b'}));
  TovUtf8Stream codec(&source);
  char b = 0;
  EXPECT_EQ(codec.Read(&b, 1), 1);
  EXPECT_EQ(codec.Read(&b, 1), 0);
  EXPECT_EQ(codec.GetPosition(), 5);
  EXPECT_EQ(codec.Read(&b, 1), 1);
  EXPECT_EQ(b, 'b');
  EXPECT_EQ(codec.Read(&b, 1), 0);
  EXPECT_EQ(codec.GetPosition(), codec.GetSize());
}

// A short source comes back whole as one decoded run.
TEST(CodecStreamRead, RunsAgreeWithReadByte) {
  const std::string text = "<a>\xC3\xA9t\xC3\xA9<b/>\xF0\x9D\x84\x9E</a>";
  TMemoryStream source(B({0xFF, 0xFE}) + Utf16Bytes(text, false));
  TovUtf8Stream codec(&source);
  std::string_view run = codec.PeekRun();
  ASSERT_EQ(run, text);
  // The second "<" is at index 8 of the run: "<a>" is 3, "é" 2, "t" 1, "é" 2. Those six characters
  // take 12 source bytes after the 2-byte mark, giving 14.
  codec.SkipRun(run.find('<', 1));  // up to the "<" of b: "<a>" and two characters of two bytes
  EXPECT_EQ(codec.GetPosition(), 2 + 2 * 6);
  EXPECT_EQ(codec.ReadByte(), '<');
  EXPECT_EQ(codec.ReadByte(), 'b');
  // Two characters back from 16 is 14 again, the source offset of "<b".
  codec.Seek(-2, TSeekOrigin::soCurrent);
  EXPECT_EQ(codec.PeekRun(), "<b/>\xF0\x9D\x84\x9E</a>");
  // Five bytes skip "<b/>" and the first byte of the four-byte character. Position reports that
  // character's end: mark 2, ten characters at 2 bytes each, plus the pair's 4.
  codec.SkipRun(5);  // into the middle of the surrogate pair's character
  EXPECT_EQ(codec.GetPosition(), 2 + 2 * 10 + 4);
  codec.Seek(-1, TSeekOrigin::soCurrent);
  EXPECT_EQ(codec.PeekRun(), "\xF0\x9D\x84\x9E</a>");
}

// The unit D800 is a high surrogate followed by 'b' rather than a low one, so it becomes U+FFFD
// (EF BF BD). The lone final byte 'c' also becomes U+FFFD. The callback still runs only once for
// both losses.
TEST(CodecStreamRead, LoneSurrogateBecomesReplacementWithWarning) {
  TMemoryStream source(B({0xFF, 0xFE, 'a', 0, 0x00, 0xD8, 'b', 0, 'c'}));  // ends in an odd byte
  TovUtf8Stream codec(&source);
  int warnings = 0;
  codec.SetOnUnicodeLoss([&](TovCodecStream&) { ++warnings; });
  EXPECT_EQ(ReadAll(codec), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_TRUE(codec.GetWarningUnicodeLoss());
  EXPECT_EQ(warnings, 1);
}

// ---- writing ----------------------------------------------------------------------------------

struct TWriteCase {
  // Text is the UTF-8 given to Write; Bytes is what must reach the target.
  E Encoding;
  std::string Text;
  std::string Bytes;
};

// UTF-16 writes its mark first, while the 16-bit variants and UTF-8 write none. Under 1252, "é"
// becomes E9 and "€" becomes 80, and a four-byte character becomes a surrogate pair. Each case is
// written whole and then byte by byte with the same result, so partial UTF-8 sequences wait inside
// the codec between writes.
TEST(CodecStreamWrite, EncodesIntoTheChosenEncoding) {
  SystemCodePageOverride codePage(1252);
  const TWriteCase cases[] = {
      {E::seUTF8, "<\xC3\xA9", "<\xC3\xA9"},
      {E::seAnsi, "\xC3\xA9\xE2\x82\xAC", B({0xE9, 0x80})},
      {E::seUTF16BE, "\xC3\xA9", B({0xFE, 0xFF, 0x00, 0xE9})},
      {E::seUTF16LE, "<\xC3\xA9", B({0xFF, 0xFE, '<', 0, 0xE9, 0})},
      {E::seUTF16LE, "\xF0\x9D\x84\x9E", B({0xFF, 0xFE, 0x34, 0xD8, 0x1E, 0xDD})},
      {E::se16BitBE, "\xC3\xA9", B({0x00, 0xE9})},
      {E::se16BitLE, "\xC3\xA9", B({0xE9, 0x00})},
      {E::seUTF16LE, "\xEF\xBF\xBD", B({0xFF, 0xFE, 0xFD, 0xFF})},  // a real U+FFFD is no loss
  };
  for (const TWriteCase& c : cases) {
    for (bool bytewise : {false, true}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(c.Encoding) << " " << c.Text << (bytewise ? " bytewise" : ""));
      TMemoryStream target;
      TovUtf8Stream codec(&target);
      codec.SetEncoding(c.Encoding);
      if (bytewise) {
        for (char b : c.Text) EXPECT_EQ(codec.Write(&b, 1), 1);
      } else {
        EXPECT_EQ(codec.Write(c.Text.data(), static_cast<int64_t>(c.Text.size())), static_cast<int64_t>(c.Text.size()));
      }
      EXPECT_EQ(target.Bytes(), c.Bytes);
      // Write answers the UTF-8 bytes it took, but Position counts the bytes written to the
      // target, mark included.
      EXPECT_EQ(codec.GetPosition(), static_cast<int64_t>(c.Bytes.size()));
      EXPECT_FALSE(codec.GetWarningUnicodeLoss());
    }
  }
}

// Each file is read, then written back in the encoding it was read in; UTF-16 gets its mark back.
TEST(CodecStreamWrite, WritesBackWhatWasRead) {
  const std::string text = "<a>\xC3\xA9\xF0\x9D\x84\x9E</a>";
  const std::string files[] = {
      B({0xFF, 0xFE}) + Utf16Bytes(text, false),
      B({0xFE, 0xFF}) + Utf16Bytes(text, true),
      B({0xEF, 0xBB, 0xBF}) + text,
  };
  for (const std::string& file : files) {
    TMemoryStream source(file);
    TovUtf8Stream reader(&source);
    ASSERT_EQ(ReadAll(reader), text);
    TMemoryStream target;
    TovUtf8Stream writer(&target);
    writer.SetEncoding(reader.GetEncoding());
    writer.Write(text.data(), static_cast<int64_t>(text.size()));
    // UTF-8 is written without its mark.
    EXPECT_EQ(target.Bytes(), reader.GetEncoding() == E::seUTF8 ? text : file);
  }
}

// Code page 1252 has no form for the four-byte character or for "Ж", and a stray 0xFF is no UTF-8,
// so each becomes "?" in 8-bit and U+FFFD in UTF-16.
TEST(CodecStreamWrite, CharacterWithoutFormBecomesQuestionMarkWithWarning) {
  SystemCodePageOverride codePage(1252);
  const TWriteCase cases[] = {
      {E::seAnsi, "a\xF0\x9D\x84\x9E" "b\xD0\x96", "a?b?"},
      {E::seAnsi, "a\xFF" "b", "a?b"},
      {E::seUTF16LE, "a\xFF", B({0xFF, 0xFE, 'a', 0, 0xFD, 0xFF})},
  };
  for (const TWriteCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TMemoryStream target;
    TovUtf8Stream codec(&target);
    int warnings = 0;
    // The callback receives the codec itself as sender.
    codec.SetOnUnicodeLoss([&](TovCodecStream& sender) {
      EXPECT_EQ(&sender, &codec);
      ++warnings;
    });
    codec.SetEncoding(c.Encoding);
    codec.Write(c.Text.data(), static_cast<int64_t>(c.Text.size()));
    // Writing the text twice shows the warning is raised once per codec and the UTF-16 mark is
    // written only once, hence substr(2) for the second copy.
    codec.Write(c.Text.data(), static_cast<int64_t>(c.Text.size()));
    EXPECT_TRUE(codec.GetWarningUnicodeLoss());
    EXPECT_EQ(warnings, 1);
    const std::string once = c.Encoding == E::seUTF16LE ? c.Bytes.substr(2) : c.Bytes;
    EXPECT_EQ(target.Bytes(), c.Bytes + once);
  }
}

// Each capacity is below what the five bytes need: 3 of 5 for UTF-8, 1 of the 2 mark bytes, 4 of
// 12 for UTF-16 with mark, 2 of 5 for 8-bit.
TEST(CodecStreamWrite, ShortWriteRaises) {
  struct Case {
    const char* Name;
    E Encoding;
    int64_t Capacity;
  };
  const Case cases[] = {
      {"UTF-8 straight", E::seUTF8, 3},
      {"UTF-16 mark", E::seUTF16LE, 1},
      {"UTF-16 text", E::seUTF16LE, 4},
      {"8-bit text", E::seAnsi, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TShortSink sink(c.Capacity);
    TovUtf8Stream codec(&sink);
    codec.SetEncoding(c.Encoding);
    EXPECT_EQ(MessageOf([&] { codec.Write("abcde", 5); }), kSCannotWriteOutputStream);
  }
}

TEST(CodecStream, MisuseRaises) {
  TMemoryStream text(B({0xEF, 0xBB, 0xBF, 'a', 'b'}));
  // Each call rewinds the shared text and reads one byte, so Action meets a codec already reading.
  const auto reading = [&](auto&& Action) {
    return [&, Action] {
      text.SetPosition(0);
      TovUtf8Stream codec(&text);
      codec.ReadByte();
      Action(codec);
    };
  };
  // Writing one byte first puts the codec in write mode before Action runs.
  const auto writing = [&](E Encoding, auto&& Action) {
    return [&, Encoding, Action] {
      TMemoryStream target;
      TovUtf8Stream codec(&target);
      codec.SetEncoding(Encoding);
      codec.Write("a", 1);
      Action(codec);
    };
  };
  char b;
  struct Case {
    const char* Name;
    std::function<void()> Action;
    const char* Message;
  };
  // The cases show several limits. GetPosition is refused before any read or write. Forward seeks
  // are refused. A step back of three characters is refused. Once read or written, a codec cannot
  // switch direction.
  const Case cases[] = {
      {"read of two", [&] { TovUtf8Stream(&text).Read(&b, 2); }, kSCannotReadMultipleChars},
      {"read without stream", [&] { TovUtf8Stream(nullptr).ReadByte(); }, kSEncodingStreamUnassigned},
      {"write without stream", [&] { TovUtf8Stream(nullptr).Write("a", 1); }, kSEncodingStreamUnassigned},
      {"seek before reading", [&] { TovUtf8Stream(&text).GetPosition(); }, kSCannotSeekBeforeReadWrite},
      {"seek forward", reading([](TovCodecStream& c) { c.Seek(1, TSeekOrigin::soCurrent); }), kSCannotSeekCodecStream},
      {"seek three back", reading([](TovCodecStream& c) { c.Seek(-3, TSeekOrigin::soCurrent); }), kSCannotSeekCodecStream},
      {"write after reading", reading([](TovCodecStream& c) { c.Write("a", 1); }), kSCannotWriteToReadStream},
      {"read after writing", writing(E::seUTF8, [](TovCodecStream& c) { c.ReadByte(); }), kSCannotReadFromWriteStream},
      {"step back while writing", writing(E::seUTF8, [](TovCodecStream& c) { c.Seek(-1, TSeekOrigin::soCurrent); }),
       kSCannotSeekCodecStream},
      {"write UCS-4", writing(E::seUCS4BE, [](TovCodecStream&) {}), kSUnsupportedStringEncoding},
      {"write EBCDIC", writing(E::seEBCDIC, [](TovCodecStream&) {}), kSUnsupportedStringEncoding},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MessageOf(c.Action), c.Message);
  }
  // Position queries keep answering: the beginning gives 0 and the end the wrapped size.
  text.SetPosition(0);
  TovUtf8Stream codec(&text);
  codec.ReadByte();
  // Seek(0, soBeginning) and GetSize are answered while reading; Position after one character is
  // 4, the 3 mark bytes plus 'a'.
  EXPECT_EQ(codec.Seek(0, TSeekOrigin::soBeginning), 0);
  EXPECT_EQ(codec.GetPosition(), 4);
  EXPECT_EQ(codec.GetSize(), 5);
}

// The four mark bytes reach the target before the text raises kSUnsupportedStringEncoding.
TEST(CodecStreamWrite, Ucs4LittleEndianWritesItsMarkThenFails) {
  TMemoryStream target;
  TovUtf8Stream codec(&target);
  codec.SetEncoding(E::seUCS4LE);
  EXPECT_EQ(MessageOf([&] { codec.Write("a", 1); }), kSUnsupportedStringEncoding);
  EXPECT_EQ(target.Bytes(), B({0xFF, 0xFE, 0x00, 0x00}));
}

// ---- buffered streams -------------------------------------------------------------------------

TEST(BufferedWriteStream, WritesFullBuffersAndTheRestOnFlush) {
  // 65535 bytes stay in the buffer; the next byte fills it to 65536, which goes to the sink in one
  // call. "zz" waits until Flush, though Position and Size already count all 65538 bytes.
  TShortSink sink(kUnlimited);
  TovBufferedWriteStream buffer(sink);
  const std::string data(65535, 'x');
  EXPECT_EQ(buffer.Write(data.data(), 65535), 65535);
  EXPECT_TRUE(sink.WriteSizes.empty());
  EXPECT_EQ(buffer.Write("y", 1), 1);
  EXPECT_EQ(sink.WriteSizes, std::vector<int64_t>{65536});
  EXPECT_EQ(buffer.Write("zz", 2), 2);
  EXPECT_EQ(buffer.GetPosition(), 65538);
  EXPECT_EQ(buffer.GetSize(), 65538);
  buffer.Flush();
  EXPECT_EQ(sink.Data, data + "yzz");
}

// With 100 bytes of room, 200 buffered bytes fail at Flush. A single 70000-byte Write exceeds the
// 65536-byte buffer, so the sink is written during Write, and the error comes from Write itself.
TEST(BufferedWriteStream, ShortWriteOfTheWrappedStreamRaises) {
  TShortSink sink(100);
  TovBufferedWriteStream buffer(sink);
  const std::string data(200, 'x');
  buffer.Write(data.data(), 200);
  EXPECT_EQ(MessageOf([&] { buffer.Flush(); }), kSCannotWriteOutputStream);

  TShortSink small(100);
  TovBufferedWriteStream full(small);
  const std::string big(70000, 'x');
  EXPECT_EQ(MessageOf([&] { full.Write(big.data(), 70000); }), kSCannotWriteOutputStream);
}

// Constructed from a unique_ptr, the buffer owns the sink and deletes it. Seeks that land on the
// current position are answered, and every other seek is refused.
TEST(BufferedWriteStream, AnswersPositionQueriesOnlyAndCannotRead) {
  bool destroyed = false;
  {
    TovBufferedWriteStream buffer(std::make_unique<TShortSink>(kUnlimited, &destroyed));
    buffer.Write("abc", 3);
    EXPECT_EQ(buffer.Seek(3, TSeekOrigin::soBeginning), 3);
    EXPECT_EQ(buffer.Seek(0, TSeekOrigin::soEnd), 3);
    EXPECT_EQ(MessageOf([&] { buffer.Seek(0, TSeekOrigin::soBeginning); }), kSCannotSeekCodecStream);
    EXPECT_EQ(MessageOf([&] { buffer.Seek(-1, TSeekOrigin::soCurrent); }), kSCannotSeekCodecStream);
    char b;
    EXPECT_EQ(MessageOf([&] { buffer.Read(&b, 1); }), kSCannotReadFromWriteStream);
  }
  EXPECT_TRUE(destroyed);
}

// Bytes still buffered are written to the sink when the buffer is destroyed.
TEST(BufferedWriteStream, DestructorWritesTheRest) {
  TShortSink sink(kUnlimited);
  {
    TovBufferedWriteStream buffer(sink);
    buffer.Write("abc", 3);
  }
  EXPECT_EQ(sink.Data, "abc");
}

// A memory stream that hands out at most Most bytes a call, as a pipe or a slow device does.
class TTrickleStream : public TMemoryStream {
 public:
  TTrickleStream(std::string AData, int64_t AMost) : TMemoryStream(std::move(AData)), FMost(AMost) {}
  // Count is capped at FMost, so a large read arrives in many short pieces.
  int64_t Read(void* Buffer, int64_t Count) override { return TMemoryStream::Read(Buffer, std::min(Count, FMost)); }

 private:
  int64_t FMost;
};

TEST(BufferedReadStream, ReadsAndSeeksAcrossPages) {
  std::string data(200000, '\0');
  // i * 7 alone repeats every 256 bytes; adding i / 251 breaks that, so a byte read from the wrong
  // page is caught.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);
  // A wrapped stream that gives fewer bytes than asked has not ended.
  for (int64_t most : {int64_t{1} << 30, int64_t{1000}, int64_t{1}})
    for (int64_t piece : {1, 7, 65535, 65536, 100000}) {
      SCOPED_TRACE(testing::Message() << "piece " << piece << ", wrapped stream gives at most " << most);
      TTrickleStream source(data, most);
      TovBufferedReadStream buffered(source);
      std::string out, chunk(static_cast<size_t>(piece), '\0');
      for (int64_t n; (n = buffered.Read(chunk.data(), piece)) > 0;) out.append(chunk, 0, static_cast<size_t>(n));
      EXPECT_EQ(out.size(), data.size());
      EXPECT_TRUE(out == data);
      EXPECT_EQ(buffered.GetPosition(), 200000);
    }
  TovBufferedReadStream buffered(std::make_unique<TMemoryStream>(data));
  char b[3];
  // 200000 - 65537 = 134463. Reading 3 bytes moves to 134466, which is 200000 - 65534. Going back
  // 70000 from there lands more than a page behind.
  EXPECT_EQ(buffered.Seek(-65537, TSeekOrigin::soEnd), 200000 - 65537);
  EXPECT_EQ(buffered.Read(b, 3), 3);
  EXPECT_EQ(std::string(b, 3), data.substr(200000 - 65537, 3));
  EXPECT_EQ(buffered.Seek(-70000, TSeekOrigin::soCurrent), 200000 - 65534 - 70000);
  EXPECT_EQ(buffered.Read(b, 1), 1);
  EXPECT_EQ(b[0], data[200000 - 65534 - 70000]);
  EXPECT_EQ(buffered.Seek(199999, TSeekOrigin::soBeginning), 199999);
  // Only one byte is left after 199999, so Read returns 1.
  EXPECT_EQ(buffered.Read(b, 3), 1);
  EXPECT_EQ(buffered.GetSize(), 200000);
  EXPECT_EQ(MessageOf([&] { buffered.Write("a", 1); }), kSCannotWriteToReadStream);
}

}  // namespace
}  // namespace vrd
