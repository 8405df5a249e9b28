// What the document model loads, its writer writes so that the model loads it again the same:
// arbitrary bytes are loaded, saved as SaveToFile saves them, and loaded again; the two trees
// must be equal. A load that fails, or a save refused for a character XML cannot hold, ends the
// case.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>

#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/Source/xml/XmlWriter.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/tests/xml/XmlTreeDump.h"

namespace {

// The saved bytes, or nullopt when the save is refused.
std::optional<std::string> Saved(vrd::TUtf8OvXml& ADoc) {
  try {
    const std::optional<vrd::TWrittenBytes> bytes = ADoc.WriteCheckedUtf8("\xEF\xBB\xBF", 0);
    if (!bytes) return std::nullopt;
    return std::string(bytes->View());
  } catch (const vrd::Exception&) {
    return std::nullopt;
  }
}

// The tree as the save should give it back: every declaration of the root level (each one
// switches the reading's encoding) names the encoding written, UTF-8.
std::string Expected(vrd::TUtf8OvXml& AFirst) {
  vrd::TUtf8OvXml copy;
  copy.Assign(AFirst);
  vrd::TUtf8XmlNode& roots = *copy.GetRootNodeList();
  for (int i = 0; i < roots.GetNodeCount(); ++i) {
    vrd::TUtf8XmlNode& node = *roots.GetNodes(i);
    if (node.GetElementType() != vrd::TXmlElementType::xeDeclaration) continue;
    node.DeleteEmptyAttributes();
    const int at = node.AttributeIndexByname("encoding");
    const std::string current = at >= 0 ? node.GetAttributeValue(at) : std::string();
    const std::optional<std::string> written = vrd::DeclaredEncodingFor(
        at >= 0 ? std::optional<std::string_view>(current) : std::nullopt, vrd::TStringEncodingType::seUTF8, 0);
    if (written) node.SetAttributeByName("encoding", *written);
  }
  return vrd::DumpDocument(copy);
}

void Check(vrd::TUtf8OvXml& AFirst) {
  const std::optional<std::string> saved = Saved(AFirst);
  if (!saved) return;
  vrd::TUtf8OvXml second;
  try {
    vrd::TovUTF8StringStream stream(*saved);
    second.LoadFromStream(stream);
  } catch (const vrd::Exception& e) {
    std::fprintf(stderr, "the saved text does not load: %s\n%s\n", e.what(), saved->c_str());
    std::abort();
  }
  const std::string before = Expected(AFirst), after = vrd::DumpDocument(second);
  if (before != after) {
    std::fprintf(stderr, "read:  %s\nagain: %s\nsaved: %s\n", before.c_str(), after.c_str(), saved->c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string bytes(reinterpret_cast<const char*>(Data), Size);
  {
    vrd::TUtf8OvXml doc;
    bool loaded = true;
    try {
      vrd::TovUTF8StringStream stream(bytes);
      doc.LoadFromStream(stream);
    } catch (const vrd::Exception&) {
      loaded = false;
    }
    if (loaded) Check(doc);
  }
  {
    vrd::TUtf8OvXml doc;
    bool loaded = true;
    try {
      doc.ReadFromString(bytes);
    } catch (const vrd::Exception&) {
      loaded = false;
    }
    if (loaded) Check(doc);
  }
  return 0;
}
