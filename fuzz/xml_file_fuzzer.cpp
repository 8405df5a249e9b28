// Feeds arbitrary bytes to the document loader through a file: LoadFromFile, LoadFromStream over
// a file stream (a page buffer under the codec), LoadFromStream over a stream that gives a few
// bytes a call, as a pipe does, and ReadFromStream over a file stream (pieces read into the
// parser's own buffer). They must read the same tree.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Streams.h"
#include "veredav/tests/xml/XmlTreeDump.h"

namespace {

const std::string& FilePath() {
  static const std::string path = [] {
    char name[] = "/tmp/xml_file_fuzzer.XXXXXX";
    const int handle = ::mkstemp(name);
    if (handle < 0) std::abort();
    ::close(handle);
    return std::string(name);
  }();
  return path;
}

void WriteFile(const uint8_t* Data, size_t Size) {
  vrd::TFileStream file(FilePath(), vrd::TFileMode::fmCreate);
  if (Size > 0) file.WriteBuffer(Data, static_cast<int64_t>(Size));
}

// A file stream that gives at most Most bytes a call.
class TTrickleFile : public vrd::TFileStream {
 public:
  TTrickleFile(const std::string& AName, int64_t AMost) : TFileStream(AName, vrd::TFileMode::fmOpenRead), FMost(AMost) {}
  int64_t Read(void* Buffer, int64_t Count) override { return TFileStream::Read(Buffer, Count < FMost ? Count : FMost); }

 private:
  int64_t FMost;
};

// The tree, or the error's text.
template <typename F>
std::string Reading(F&& ALoad) {
  vrd::TUtf8OvXml doc;
  try {
    ALoad(doc);
  } catch (const vrd::Exception& e) {
    return std::string("error: ") + e.what();
  }
  return vrd::DumpDocument(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  WriteFile(Data, Size);
  const std::string whole = Reading([](vrd::TUtf8OvXml& ADoc) { ADoc.LoadFromFile(FilePath()); });
  const std::string paged = Reading([](vrd::TUtf8OvXml& ADoc) {
    vrd::TFileStream file(FilePath(), vrd::TFileMode::fmOpenRead);
    ADoc.LoadFromStream(file);
  });
  if (whole != paged) std::abort();
  const std::string trickled = Reading([&](vrd::TUtf8OvXml& ADoc) {
    TTrickleFile file(FilePath(), static_cast<int64_t>(Size % 13) + 1);
    ADoc.LoadFromStream(file);
  });
  if (whole != trickled) std::abort();
  // Without the codec: the bytes as UTF-8 text, as ReadFromString reads them.
  const std::string pieces = Reading([](vrd::TUtf8OvXml& ADoc) {
    vrd::TFileStream file(FilePath(), vrd::TFileMode::fmOpenRead);
    ADoc.ReadFromStream(file);
  });
  const std::string text = Reading([&](vrd::TUtf8OvXml& ADoc) {
    ADoc.ReadFromString(std::string_view(reinterpret_cast<const char*>(Data), Size));
  });
  if (pieces != text) std::abort();
  return 0;
}
