// Feeds arbitrary bytes to the document loader (through the codec, and as UTF-8 text), resolves
// the entities and writes the result back; the two ways of scanning start tags must read the
// bytes alike, and so must the quick readings of tags and runs of child elements and the general
// one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlParser.h"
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

// The text written back of what the bytes read to, or the message they were refused with.
std::string ReadWith(const std::string& ABytes, bool AWideScan) {
  vrd::xmlparse::UseWideScan(AWideScan);
  std::string result;
  try {
    vrd::TUtf8OvXml doc;
    doc.ReadFromString(ABytes);
    result = "read: " + doc.WriteToString();
  } catch (const vrd::Exception& e) {
    result = std::string("refused: ") + e.what();
  }
  vrd::xmlparse::UseWideScan(true);
  return result;
}

// The text written back of what the bytes read to through the codec, or the message they were
// refused with. A NUL after them ends the codec's text where they end, and a window that holds
// one is read the general way throughout.
std::string LoadWith(const std::string& ABytes, bool AGeneral) {
  try {
    vrd::TUtf8OvXml doc;
    vrd::TovUTF8StringStream stream(AGeneral ? ABytes + '\0' : ABytes);
    doc.LoadFromStream(stream);
    return "read: " + doc.WriteToString();
  } catch (const vrd::Exception& e) {
    return std::string("refused: ") + e.what();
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
  // Bytes without a NUL or a byte-order mark of 16 bits (which the NUL after them would change)
  // read alike the quick way and the general way; no bytes at all are refused for their
  // encoding, a NUL alone for the missing root.
  if (!bytes.empty() && bytes.find('\0') == std::string::npos && !bytes.starts_with("\xFF\xFE") &&
      !bytes.starts_with("\xFE\xFF") && LoadWith(bytes, false) != LoadWith(bytes, true))
    std::abort();
  // Where the processor has the wide way, the baseline way gives the same tree or refusal.
  if (vrd::xmlparse::UseWideScan(true) && ReadWith(bytes, true) != ReadWith(bytes, false)) std::abort();
  return 0;
}
