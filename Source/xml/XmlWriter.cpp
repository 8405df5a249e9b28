#include "veredav/Source/xml/XmlWriter.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "veredav/Source/xml/XmlCharacters.h"
#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlMarkup.h"
#include "veredav/Source/xml/XmlMessages.h"
#include "veredav/Source/xml/XmlParser.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/platform/CodePages.h"
#include "veredav/platform/Exceptions.h"

using namespace vrd::xml_texts;

namespace vrd {

namespace {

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

// S without the line breaks, and what follows them, at its end: the readable layout's own
// line break and indentation that a value read from such a layout ends with, which the writer
// writes anew after it. White space before them stays.
std::string_view WithoutTrailingLineBreaks(std::string_view S) {
  size_t start = S.size();
  while (start > 0 && IsXmlWhiteSpace(S[start - 1])) --start;
  const size_t lineBreak = S.find_first_of("\r\n", start);
  return lineBreak == std::string_view::npos ? S : S.substr(0, lineBreak);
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

bool HasEmptyAttribute(const TUtf8XmlNode& ANode) {
  for (std::string_view item : ANode.Attributes())
    if (TUtf8XmlNode::AttributeItemValue(item).empty()) return true;
  return false;
}

// A name or an attribute item read from broken markup may end in "/": a blank keeps it from
// closing the tag when it is read again.
bool EndsInSlash(std::string_view AText) { return !AText.empty() && AText.back() == '/'; }

// Whether a stylesheet's value is the text its attributes were read from.
bool StylesheetTextHolds(const TUtf8XmlNode& ANode) {
  const std::string_view value = ANode.GetValueDirect();
  if (value.empty()) return false;
  std::vector<Utf8String> items;
  xmlparse::ParseAttributes(value, 1, static_cast<int64_t>(value.size()) + 1, items);
  if (static_cast<int>(items.size()) != ANode.GetAttributeCount()) return false;
  size_t i = 0;
  for (std::string_view item : ANode.Attributes())
    if (items[i++] != item) return false;
  return true;
}

// Whether the writer writes ANode's children (as nodes of their own).
bool WritesChildren(const TUtf8XmlNode& ANode) {
  return ANode.GetElementType() == TXmlElementType::xeNormal || ANode.GetElementType() == TXmlElementType::xeDoctype;
}

}  // namespace

bool TXmlWriter::HasNonAscii(const TUtf8XmlNode& ANode) {
  const auto nonAscii = [](std::string_view S) {
    for (const char c : S)
      if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
  };
  if (nonAscii(ANode.GetName()) || nonAscii(ANode.GetValueDirect())) return true;
  for (const std::string_view item : ANode.Attributes())
    if (nonAscii(item)) return true;
  return false;
}

void TXmlWriter::PutReferred(std::string_view S) {
  if (ReferToMissingCharacters(S, FCodePage, FReferred))
    Put(FReferred);
  else
    Put(S);
}

void TXmlWriter::WriteStartTagInCodePage(const TUtf8XmlNode& ANode, int ADepth, bool ABreakAfterValue) {
  const std::string_view name = ANode.GetName();
  if (FRefuseLoss) CheckNameInCodePage(name, FCodePage, kSCharacterInName, ANode);
  Put("<");
  Put(name);
  Utf8String last;
  for (const std::string_view item : ANode.Attributes()) {
    const size_t eq = item.find('=');
    if (FRefuseLoss) CheckNameInCodePage(item.substr(0, eq), FCodePage, kSCharacterInName, ANode);
    Put(" ");
    if (eq == std::string_view::npos) {
      Put(item);
    } else {
      Put(item.substr(0, eq + 1));
      PutReferred(item.substr(eq + 1));
    }
    last = item;
  }
  if (EndsInSlash(ANode.GetAttributeCount() > 0 ? std::string_view(last) : name)) Put(" ");
  if (UseSelfClosingTag(ANode, ADepth)) Put("/");
  Put(">");
  PutReferred(ABreakAfterValue ? WithoutTrailingLineBreaks(ANode.GetValueDirect()) : ANode.GetValueDirect());
}

void TXmlWriter::WriteCData(std::string_view AValue) {
  // A section cannot hold "]]>": it ends after "]]", and the next begins with ">".
  Put("<![CDATA[");
  for (size_t at; (at = AValue.find("]]>")) != std::string_view::npos; AValue.remove_prefix(at + 2)) {
    Put(AValue.substr(0, at + 2));
    Put("]]><![CDATA[");
  }
  Put(AValue);
  WriteText("]]>");
}

void TXmlWriter::CheckWholeDocument() {
  const TUtf8OvXml* document = FCheckDocument;
  FCheckDocument = nullptr;
  CheckXmlCharacters(*document);
}

void TXmlWriter::CheckUnwritten(TUtf8XmlNode& ANode) {
  if (FCheckDocument == nullptr) return;
  if (ANode.GetElementType() == TXmlElementType::xeDeclaration && HasEmptyAttribute(ANode)) {
    CheckWholeDocument();
    return;
  }
  CheckXmlCharacters(ANode);
}

void TXmlWriter::CheckNodeBeforeWriting(TUtf8XmlNode& ANode) {
  if (ANode.GetElementType() == TXmlElementType::xeNormal) return;  // checked as it is written
  if (!WritesChildren(ANode)) {
    CheckUnwritten(ANode);
    return;
  }
  CheckOwnXmlCharacters(ANode);
}

void TXmlWriter::AppendInnerTag(Utf8String& AText, const TUtf8XmlNode& ANode, int ADepth) {
  for (std::string_view item : ANode.Attributes()) {
    AText += ' ';
    AText += item;
  }
  if (EndsInSlash(AText)) AText += ' ';
  if (UseSelfClosingTag(ANode, ADepth)) AText += '/';
}

Utf8String TXmlWriter::InnerTagText(const TUtf8XmlNode& ANode, int ADepth) {
  Utf8String text;
  AppendInnerTag(text, ANode, ADepth);
  return text;
}

void TXmlWriter::Grow(size_t ACount) {
  const size_t used = Collected();
  const size_t capacity = std::max({used + ACount, 2 * static_cast<size_t>(FLimit - FData.get()), size_t(4096)});
  auto grown = std::make_unique_for_overwrite<char[]>(capacity);
  if (used > 0) std::memcpy(grown.get(), FData.get(), used);
  FData = std::move(grown);
  FCur = FData.get() + used;
  FLimit = FData.get() + capacity;
}

void TXmlWriter::WriteText(std::string_view S) {
  Put(S);
  FlushWhenFull();
}

void TXmlWriter::Flush() {
  // What runs after a flush (a progress handler) may change a document's indentation.
  FIndentDocument = nullptr;
  if (FStream == nullptr || Collected() == 0) return;
  const auto size = static_cast<int64_t>(Collected());
  if (FStream->Write(FData.get(), size) != size) throw EWriteError(kSCannotWriteOutputStream);
  FCur = FData.get();
}

TWrittenBytes TXmlWriter::TakeWritten() {
  const size_t size = Collected();
  FCur = FLimit = nullptr;
  return TWrittenBytes(std::move(FData), size);
}

void TXmlWriter::WriteFormat(std::string_view Fmt, std::string_view A, std::string_view B) {
  const std::string_view args[] = {A, B};
  size_t next = 0;
  for (size_t pos = Fmt.find("%s"); pos != std::string_view::npos; pos = Fmt.find("%s")) {
    Put(Fmt.substr(0, pos));
    Put(args[next++]);
    Fmt.remove_prefix(pos + 2);
  }
  WriteText(Fmt);
}

void TXmlWriter::WriteIndent(const TUtf8XmlNode& ANode, int ADepth) {
  if (IsReadable(ANode) && !FSkipIndent) WriteIndentOf(*ANode.GetDocument(), ADepth);
}

void TXmlWriter::PrepareIndents(const TUtf8OvXml& ADocument, int ADepth) {
  const Utf8String& indent = ADocument.GetIndentString();
  const int depth = ADepth > FIndentDepth ? std::max(ADepth, 2 * FIndentDepth) : FIndentDepth;
  FIndents.clear();
  FIndents.reserve(indent.size() * static_cast<size_t>(depth));
  for (int i = 0; i < depth; ++i) FIndents += indent;
  FIndentDocument = &ADocument;
  FIndentDepth = depth;
  FIndentSize = indent.size();
}

void TXmlWriter::WriteNode(TUtf8XmlNode& ANode, int ADepth) {
  FSkipIndent = std::exchange(FAfterCharData, false);
  if (FCheckDocument != nullptr) CheckNodeBeforeWriting(ANode);
  if (FCodePage >= 0 && FRefuseLoss && ANode.GetElementType() != TXmlElementType::xeNormal &&
      ANode.GetElementType() != TXmlElementType::xeCharData) {
    // No reference stands for a character in markup other than text: it would be lost.
    CheckNameInCodePage(ANode.GetName(), FCodePage, kSCharacterInName, ANode);
    CheckNameInCodePage(ANode.GetValueDirect(), FCodePage, kSCharacterInValue, ANode);
  }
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
      WriteCData(value);
      break;
    case TXmlElementType::xeDeclaration:
      ANode.DeleteEmptyAttributes();
      WriteIndent(ANode, ADepth);
      WriteFormat("<?xml%s?>", InnerTagText(ANode, ADepth));
      break;
    case TXmlElementType::xeStylesheet:
      WriteIndent(ANode, ADepth);
      // The text read, blanks as they stood, while the attributes are still the ones it gives.
      if (StylesheetTextHolds(ANode))
        WriteFormat("<?xml-stylesheet %s?>", value);
      else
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
      if (FCodePage >= 0 && ReferToMissingCharacters(value, FCodePage, FReferred))
        WriteText(FReferred);
      else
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
    document->DoProgress(Position());
  }
}

void TXmlWriter::WriteStartTag(const TUtf8XmlNode& ANode, bool ASelfClosing, bool ABreakAfterValue) {
  // The start tag and the value, "<%s%s>" with the name and InnerTagText, then the value,
  // each piece looked at for characters XML cannot hold as it is copied (markup adds no
  // suspect byte: any found stands in the name, an attribute or the value). Written through
  // a cursor of its own, which stays in a register while the attributes are walked.
  char* at = FCur;
  const auto room = [&](size_t ACount) {
    if (static_cast<size_t>(FLimit - at) >= ACount) return;
    FCur = at;
    Grow(ACount);
    at = FCur;
  };
  const std::string_view name = ANode.GetName();
  room(name.size() + 1);
  *at++ = '<';
  bool suspect = CopyNotingSuspects(at, name);
  at += name.size();
  const TovUTF8StringList& attributes = ANode.Attributes();
  const size_t stored = attributes.StoredSize();
  room(stored);
  if (attributes.PutBlankSeparated(at)) {
    // The blanks are no suspects: the look covers the items alone.
    if (FCheckDocument != nullptr) suspect |= MayHoldNonXmlCharacter(std::string_view(at, stored));
    at += stored;
  } else {
    for (std::string_view item : attributes) {
      room(item.size() + 1);
      *at++ = ' ';
      suspect |= CopyNotingSuspects(at, item);
      at += item.size();
    }
  }
  // Followed by the layout's line break, the value leaves out the one it was read with.
  const std::string_view value =
      ABreakAfterValue ? WithoutTrailingLineBreaks(ANode.GetValueDirect()) : ANode.GetValueDirect();
  room(value.size() + 3);
  if (at[-1] == '/') *at++ = ' ';
  if (ASelfClosing) *at++ = '/';
  *at++ = '>';
  suspect |= CopyNotingSuspects(at, value);
  FCur = at + value.size();
  // The characters only where the copy saw a byte that may start one XML cannot hold; the
  // markup always.
  if (FCheckDocument != nullptr) {
    if (suspect)
      CheckOwnXmlCharacters(ANode);
    else
      CheckOwnMarkup(ANode);
  }
}

void TXmlWriter::WriteElement(TUtf8XmlNode& ANode, int ADepth) {
  const TUtf8OvXml* document = ANode.GetDocument();
  const bool readable = document && document->GetXmlFormat() == TXmlFormatType::xfReadable;
  const int count = ANode.GetNodeCount();
  const bool selfClosing = UseSelfClosingTag(ANode, ADepth);
  if (readable && !FSkipIndent) WriteIndentOf(*document, ADepth);
  const std::string_view name = ANode.GetName();
  TUtf8XmlNode* first = ANode.GetNodes(0);
  // The layout's line break after the value, unless character data follows it at once: that
  // would become part of the text.
  const bool breakAfterValue = count > 0 && readable && !IsCharData(first);
  if (FCodePage >= 0 && HasNonAscii(ANode)) {
    WriteStartTagInCodePage(ANode, ADepth, breakAfterValue);
    if (FCheckDocument != nullptr) CheckOwnXmlCharacters(ANode);
  } else {
    WriteStartTag(ANode, selfClosing, breakAfterValue);
  }
  if (breakAfterValue) Put("\r\n");
  FlushWhenFull();
  // Character data stands between its neighbours with no line break or indentation on either
  // side: what follows it is not indented.
  TUtf8XmlNode* child = first;
  for (int i = 0; i < count; ++i) {
    WriteNode(*child, ADepth + 1);
    TUtf8XmlNode* next = ANode.GetNodes(i + 1);
    if (!IsCharData(child) && !IsCharData(next)) {
      if (readable) Put("\r\n");
      FlushWhenFull();
    }
    FAfterCharData = IsCharData(child);
    child = next;
  }
  FAfterCharData = false;
  if (selfClosing) return;
  if (count > 0 && readable && !IsCharData(ANode.GetNodes(count - 1))) WriteIndentOf(*document, ADepth);
  // The end tag; its name was checked with the start tag.
  char* end = Room(name.size() + 3);
  end[0] = '<';
  end[1] = '/';
  CopyNotingSuspects(end + 2, name);
  end[name.size() + 2] = '>';
  FCur += name.size() + 3;
  FlushWhenFull();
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

void TUtf8OvXml::WriteToStream(TStream& S) { WriteToStream(S, false); }

void TUtf8OvXml::WriteCheckedToStream(TStream& S) { WriteToStream(S, true); }

void TUtf8OvXml::WriteToStream(TStream& S, bool ACheckCharacters) {
  TXmlWriter writer(S);
  auto* codec = dynamic_cast<TovCodecStream*>(&S);
  // A character the codec's encoding lacks is the document's loss as well, while it writes.
  struct TLossRouted {
    TovCodecStream* Codec;
    TovNotifyEvent Was;
    ~TLossRouted() {
      if (Codec) Codec->SetOnUnicodeLoss(std::move(Was));
    }
  } routed{codec, codec ? codec->GetOnUnicodeLoss() : TovNotifyEvent()};
  if (codec)
    codec->SetOnUnicodeLoss([this, was = routed.Was](TovCodecStream& ACodec) {
      if (was) was(ACodec);
      if (FOnUnicodeLoss) FOnUnicodeLoss(this);
    });
  WriteRootLevel(writer, codec ? std::optional(codec->GetEncoding()) : std::nullopt, codec ? codec->GetCodePage() : 0,
                 ACheckCharacters);
  writer.Flush();
  DoProgress(S.GetSize());
}

std::optional<TWrittenBytes> TUtf8OvXml::WriteCheckedUtf8(std::string_view APrefix, int64_t AExpected) {
  // A codec stream raises for a position asked before anything was written to it; kept
  // whole, nothing would.
  if (FOnProgress || FRootNodes->GetNodeCount() == 0) return std::nullopt;
  TXmlWriter writer(static_cast<size_t>(std::max<int64_t>(AExpected + AExpected / 8, 0)) + 4096);
  writer.WriteText(APrefix);
  WriteRootLevel(writer, TStringEncodingType::seUTF8, 0, true);
  return writer.TakeWritten();
}

bool TUtf8OvXml::WriteCheckedUtf8To(TStream& S, std::string_view APrefix) {
  if (FOnProgress || FRootNodes->GetNodeCount() == 0) return false;
  TXmlWriter writer(S);
  writer.WriteText(APrefix);
  WriteRootLevel(writer, TStringEncodingType::seUTF8, 0, true);
  writer.Flush();
  return true;
}

void TUtf8OvXml::WriteRootLevel(TXmlWriter& AWriter, std::optional<TStringEncodingType> AEncoding, int ACodePage,
                                bool ACheckCharacters) {
  if (ACheckCharacters) {
    // Checked first where something would be seen before the check is done.
    if (FOnProgress || (!GetRoot() && FParserWarnings)) {
      CheckXmlCharacters(*this);
    } else {
      CheckSavedRootLevel(*this);
      AWriter.CheckCharacters(*this);
    }
  }
  // An 8-bit code page: text and attribute values refer to the characters it lacks.
  if (AEncoding == TStringEncodingType::seAnsi) AWriter.WriteInCodePage(ResolveCodePage(ACodePage), ACheckCharacters);
  if (!GetRoot() && FParserWarnings) throw EFilerError(kSXmlRootElementNotDefined);
  DoProgress(0);
  const Utf8String lineBreak = RootLineBreak();
  for (int i = 0; i < FRootNodes->GetNodeCount(); ++i) {
    TUtf8XmlNode& node = *FRootNodes->GetNodes(i);
    const bool declaration = AEncoding && node.GetElementType() == TXmlElementType::xeDeclaration;
    if (declaration) AWriter.CheckUnwritten(node);
    const std::optional<Utf8String> encoding =
        declaration ? WrittenEncodingName(node, *AEncoding, ACodePage) : std::nullopt;
    if (encoding) {
      AWriter.WriteText(DeclarationText(node, *encoding));
      if (FOnProgress) {
        AWriter.Flush();
        DoProgress(AWriter.Position());
      }
    } else {
      AWriter.WriteNode(node, 0);
    }
    AWriter.WriteText(lineBreak);
  }
}

Utf8String TUtf8OvXml::WriteToString() {
  TovUTF8StringStream stream;
  WriteToStream(stream);
  return stream.TakeBytes();
}

}  // namespace vrd
