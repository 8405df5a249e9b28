#include "Source/xml/XmlWriter.h"

#include "Source/xml/XmlDocument.h"
#include "Source/xml/XmlMessages.h"
#include "Source/xml/XmlText.h"
#include "platform/Exceptions.h"

namespace vrd {

namespace {

constexpr size_t kFlushSize = size_t(1) << 16;

bool IsReadable(const TUtf8XmlNode& ANode) {
  return ANode.GetDocument() && ANode.GetDocument()->GetXmlFormat() == TXmlFormatType::xfReadable;
}

std::string_view LineFeed(const TUtf8XmlNode& ANode) { return IsReadable(ANode) ? "\r\n" : ""; }

bool UseSelfClosingTag(const TUtf8XmlNode& ANode, int ADepth) {
  return ANode.GetValueDirect().empty() && ANode.GetNodeCount() == 0 &&
         ANode.GetElementType() == TXmlElementType::xeNormal &&
         !(ANode.GetDocument() && ANode.GetDocument()->GetUseFullNodes()) && ADepth > 0;
}

bool IsCharData(const TUtf8XmlNode* ANode) {
  return ANode && ANode->GetElementType() == TXmlElementType::xeCharData;
}

// "<!ELEMENT %s %s>" and its kin, written with the name and the value.
std::string_view DeclarationFormat(TXmlElementType AType) {
  switch (AType) {
    case TXmlElementType::xeElement: return "<!ELEMENT %s %s>";
    case TXmlElementType::xeAttList: return "<!ATTLIST %s %s>";
    case TXmlElementType::xeEntity: return "<!ENTITY %s %s>";
    default: return "<!NOTATION %s %s>";
  }
}

}  // namespace

Utf8String TXmlWriter::InnerTagText(const TUtf8XmlNode& ANode, int ADepth) {
  Utf8String text;
  for (std::string_view item : ANode.Attributes()) {
    text += ' ';
    text += item;
  }
  if (UseSelfClosingTag(ANode, ADepth)) text += '/';
  return text;
}

void TXmlWriter::WriteText(std::string_view S) {
  FBuffer += S;
  if (FBuffer.size() >= kFlushSize) Flush();
}

void TXmlWriter::Flush() {
  if (FBuffer.empty()) return;
  const auto size = static_cast<int64_t>(FBuffer.size());
  if (FStream.Write(FBuffer.data(), size) != size) throw EWriteError(kSCannotWriteOutputStream);
  FBuffer.clear();
}

void TXmlWriter::WriteFormat(std::string_view Fmt, std::string_view A, std::string_view B) {
  const std::string_view args[] = {A, B};
  size_t next = 0;
  for (size_t pos = Fmt.find("%s"); pos != std::string_view::npos; pos = Fmt.find("%s")) {
    FBuffer += Fmt.substr(0, pos);
    FBuffer += args[next++];
    Fmt.remove_prefix(pos + 2);
  }
  WriteText(Fmt);
}

void TXmlWriter::WriteIndent(const TUtf8XmlNode& ANode, int ADepth) {
  if (!IsReadable(ANode)) return;
  const Utf8String& indent = ANode.GetDocument()->GetIndentString();
  for (int i = 0; i < ADepth; ++i) FBuffer += indent;
}

void TXmlWriter::WriteNode(TUtf8XmlNode& ANode, int ADepth) {
  const std::string_view name = ANode.GetName();
  const std::string_view value = ANode.GetValueDirect();
  switch (ANode.GetElementType()) {
    case TXmlElementType::xeNormal:
      WriteElement(ANode, ADepth);
      break;
    case TXmlElementType::xeComment:
      WriteIndent(ANode, ADepth);
      WriteFormat("<!--%s-->", value);
      break;
    case TXmlElementType::xeCData:
      WriteIndent(ANode, ADepth);
      WriteFormat("<![CDATA[%s]]>", value);
      break;
    case TXmlElementType::xeDeclaration:
      ANode.DeleteEmptyAttributes();
      WriteIndent(ANode, ADepth);
      WriteFormat("<?xml%s?>", InnerTagText(ANode, ADepth));
      break;
    case TXmlElementType::xeStylesheet:
      WriteIndent(ANode, ADepth);
      WriteFormat("<?xml-stylesheet%s?>", InnerTagText(ANode, ADepth));
      break;
    case TXmlElementType::xeDoctype:
      WriteIndent(ANode, ADepth);
      if (ANode.GetNodeCount() == 0) {
        WriteFormat("<!DOCTYPE %s %s>", name, value);
        break;
      }
      WriteFormat("<!DOCTYPE %s %s [", name, value);
      WriteText(LineFeed(ANode));
      for (int i = 0; i < ANode.GetNodeCount(); ++i) {
        WriteNode(*ANode.GetNodes(i), ADepth + 1);
        WriteText(LineFeed(ANode));
      }
      WriteText("]>");
      break;
    case TXmlElementType::xeElement:
    case TXmlElementType::xeAttList:
    case TXmlElementType::xeEntity:
    case TXmlElementType::xeNotation:
      WriteIndent(ANode, ADepth);
      WriteFormat(DeclarationFormat(ANode.GetElementType()), name, value);
      break;
    case TXmlElementType::xeExclam:
      WriteIndent(ANode, ADepth);
      WriteFormat("<!%s>", value);
      break;
    case TXmlElementType::xeQuestion:
      WriteIndent(ANode, ADepth);
      WriteFormat("<?%s?>", value);
      break;
    case TXmlElementType::xeCharData:
      WriteText(value);
      break;
    case TXmlElementType::xeUnknown:
      WriteIndent(ANode, ADepth);
      WriteFormat("<%s>", value);
      break;
  }
  TUtf8OvXml* document = ANode.GetDocument();
  if (document && document->GetOnProgress()) {
    Flush();
    document->DoProgress(FStream.GetPosition());
  }
}

void TXmlWriter::WriteElement(TUtf8XmlNode& ANode, int ADepth) {
  const int count = ANode.GetNodeCount();
  WriteIndent(ANode, ADepth);
  WriteFormat("<%s%s>", ANode.GetName(), InnerTagText(ANode, ADepth));
  WriteText(ANode.GetValueDirect());
  if (count > 0) WriteText(LineFeed(ANode));
  for (int i = 0; i < count; ++i) {
    TUtf8XmlNode* child = ANode.GetNodes(i);
    WriteNode(*child, ADepth + 1);
    if (!IsCharData(child) && !IsCharData(ANode.GetNodes(i + 1))) WriteText(LineFeed(ANode));
  }
  if (UseSelfClosingTag(ANode, ADepth)) return;
  if (count > 0) WriteIndent(ANode, ADepth);
  WriteFormat("</%s>", ANode.GetName());
}

// ---- The writing operations of nodes and documents ---------------------------------------

Utf8String TUtf8XmlNode::InnerTagText() const { return TXmlWriter::InnerTagText(*this, GetTreeDepth()); }

void TUtf8XmlNode::WriteToStream(TStream& S) {
  TXmlWriter writer(S);
  writer.WriteNode(*this, GetTreeDepth());
  writer.Flush();
}

Utf8String TUtf8XmlNode::WriteToString() {
  TovUTF8StringStream stream;
  WriteToStream(stream);
  return stream.TakeBytes();
}

String TUtf8XmlNode::ToString() { return Utf8ToUtf16(WriteToString()); }

Utf8String TUtf8OvXml::RootLineBreak() const {
  return FXmlFormat == TXmlFormatType::xfReadable ? "\r\n" : "\n";
}

void TUtf8OvXml::WriteToStream(TStream& S) {
  if (!GetRoot() && FParserWarnings) throw EFilerError(kSXmlRootElementNotDefined);
  DoProgress(0);
  TXmlWriter writer(S);
  const Utf8String lineBreak = RootLineBreak();
  const auto* codec = dynamic_cast<const TovCodecStream*>(&S);
  for (int i = 0; i < FRootNodes->GetNodeCount(); ++i) {
    TUtf8XmlNode& node = *FRootNodes->GetNodes(i);
    const std::optional<Utf8String> encoding =
        codec && node.GetElementType() == TXmlElementType::xeDeclaration ? WrittenEncodingName(node, *codec)
                                                                           : std::nullopt;
    if (encoding) {
      writer.WriteText(DeclarationText(node, *encoding));
      if (FOnProgress) {
        writer.Flush();
        DoProgress(S.GetPosition());
      }
    } else {
      writer.WriteNode(node, 0);
    }
    writer.WriteText(lineBreak);
  }
  writer.Flush();
  DoProgress(S.GetSize());
}

Utf8String TUtf8OvXml::WriteToString() {
  TovUTF8StringStream stream;
  WriteToStream(stream);
  return stream.TakeBytes();
}

}  // namespace vrd
