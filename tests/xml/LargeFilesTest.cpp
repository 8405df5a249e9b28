// Documents larger than memory and positions past 2 GiB and 4 GiB. The read buffer's pages,
// the codec stream's source offsets and the document's progress are counted in 64 bits: a
// stream that holds its text at a far offset stands for a file that large without a byte of it
// on disk. Memory that runs out while a document is read is a load that fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "veredav/Source/xml/CodecStreams.h"
#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlNode.h"
#include "veredav/platform/Exceptions.h"

namespace vrd {
namespace {

constexpr int64_t kGiB = int64_t(1) << 30;

// Blanks up to Base, then Text; its position starts at Base.
class TFarStream : public TStream {
 public:
  TFarStream(int64_t ABase, std::string AText) : FBase(ABase), FText(std::move(AText)), FPos(ABase) {}
  int64_t Read(void* Buffer, int64_t Count) override {
    const int64_t n = std::max<int64_t>(0, std::min(Count, GetSize() - FPos));
    auto* out = static_cast<char*>(Buffer);
    for (int64_t i = 0; i < n; ++i, ++FPos) out[i] = FPos < FBase ? ' ' : FText[static_cast<size_t>(FPos - FBase)];
    return n;
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    FPos = Origin == TSeekOrigin::soBeginning ? Offset : Origin == TSeekOrigin::soCurrent ? FPos + Offset : GetSize() + Offset;
    return FPos;
  }
  int64_t GetSize() override { return FBase + static_cast<int64_t>(FText.size()); }

 private:
  int64_t FBase;
  std::string FText;
  int64_t FPos;
};

std::string Text(size_t N) {
  std::string s(N, '\0');
  for (size_t i = 0; i < N; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

TEST(LargeOffsets, BufferedReadStreamPagesPastFourGiB) {
  for (const int64_t base : {2 * kGiB - 70000, 4 * kGiB - 70000, 6 * kGiB + 3}) {
    SCOPED_TRACE(base);
    const std::string text = Text(200000);
    TFarStream far(base, text);
    TovBufferedReadStream buffered(far);
    ASSERT_EQ(buffered.Seek(base, TSeekOrigin::soBeginning), base);
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(buffered.Read(&out[i], 1), 1);
    ASSERT_EQ(buffered.Read(&out[1000], static_cast<int64_t>(text.size() - 1000)),
              static_cast<int64_t>(text.size() - 1000));
    EXPECT_EQ(out, text);
    EXPECT_EQ(buffered.GetPosition(), base + 200000);
    char b = 0;
    EXPECT_EQ(buffered.Seek(-65537, TSeekOrigin::soEnd), base + 200000 - 65537);
    ASSERT_EQ(buffered.Read(&b, 1), 1);
    EXPECT_EQ(b, text[200000 - 65537]);
    EXPECT_EQ(buffered.Seek(base + 5, TSeekOrigin::soBeginning), base + 5);
    ASSERT_EQ(buffered.Read(&b, 1), 1);
    EXPECT_EQ(b, text[5]);
    EXPECT_EQ(buffered.GetSize(), base + 200000);
  }
}

// A document read from far into a stream, in each way the codec reads 8-bit text: it loads, and
// its progress counts the stream's bytes.
TEST(LargeOffsets, DocumentLoadsAndReportsFarPositions) {
  const std::string body = "<R a=\"1\"><A>text</A><B/></R>";
  for (const int64_t base : {int64_t(0), 3 * kGiB, 5 * kGiB + 1}) {
    for (const std::string& head : {std::string("\xEF\xBB\xBF"), std::string("<?xml version=\"1.0\"?>"),
                                    std::string("<?xml version=\"1.0\" encoding=\"windows-1252\"?>")}) {
      SCOPED_TRACE(head + " at " + std::to_string(base));
      TFarStream far(base, head + body);
      TovUtf8Stream codec(&far);
      TUtf8OvXml doc;
      std::vector<int64_t> progress;
      doc.SetOnProgress([&](TUtf8OvXml*, int64_t At) { progress.push_back(At); });
      doc.ReadFromStream(codec);
      ASSERT_NE(doc.GetRoot(), nullptr);
      EXPECT_EQ(doc.GetRoot()->GetName(), "R");
      EXPECT_EQ(doc.GetRoot()->NodeByName("A")->GetValueAsString(), "text");
      // The start, then the position after each node finished, then the size.
      ASSERT_GE(progress.size(), 3u);
      EXPECT_EQ(progress.front(), 0);
      EXPECT_THAT(progress, ::testing::Contains(base + static_cast<int64_t>(head.size() + body.find("</A>") + 4)));
      EXPECT_EQ(progress.back(), far.GetSize());
    }
  }
}

// Reads Text, then runs out of memory.
class TExhaustingStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;
  int64_t Read(void* Buffer, int64_t Count) override {
    const int64_t n = TMemoryStream::Read(Buffer, Count);
    if (n == 0) throw std::bad_alloc();
    return n;
  }
};

TEST(LargeFiles, MemoryRunningOutIsAFailedLoad) {
  std::string text = "<?xml version=\"1.0\"?><R>";
  for (int i = 0; text.size() < 300000; ++i) text += "<A v=\"" + std::to_string(i) + "\">value</A>";
  TExhaustingStream stream(text);
  TUtf8OvXml doc;
  try {
    doc.LoadFromStream(stream);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Not enough memory to load the document");
  }
  // Nothing of what was read is kept to hold memory.
  EXPECT_EQ(doc.GetRoot(), nullptr);
  EXPECT_EQ(doc.GetRootNodeList()->GetNodeCount(), 0);
}

}  // namespace
}  // namespace vrd
