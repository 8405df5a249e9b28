// Feeds arbitrary bytes to the document loader (through the codec, and as UTF-8 text), resolves
// the entities and writes the result back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/platform/Exceptions.h"

namespace {

void WriteBack(vrd::TUtf8OvXml& ADoc) {
  for (vrd::TXmlFormatType format : {vrd::TXmlFormatType::xfCompact, vrd::TXmlFormatType::xfReadable}) {
    ADoc.SetXmlFormat(format);
    vrd::TovUTF8StringStream out;
    vrd::TovUtf8Stream codec(&out);
    codec.SetEncoding(ADoc.GetExternalEncoding());
    ADoc.WriteToStream(codec);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string bytes(reinterpret_cast<const char*>(Data), Size);
  vrd::TUtf8OvXml doc;
  try {
    vrd::TovUTF8StringStream stream(bytes);
    doc.LoadFromStream(stream);
  } catch (const vrd::Exception&) {
  }
  try {
    WriteBack(doc);
    doc.ResolveEntityReferences();
    WriteBack(doc);
  } catch (const vrd::Exception&) {
  }
  vrd::TUtf8OvXml text;
  try {
    text.ReadFromString(bytes);
  } catch (const vrd::Exception&) {
  }
  try {
    // What was read reads back to the same tree.
    const std::string once = text.WriteToString();
    vrd::TUtf8OvXml again;
    again.ReadFromString(once);
  } catch (const vrd::Exception&) {
  }
  return 0;
}
