#pragma once
// Turns nodes into XML text, as UTF-8 bytes. Values and attribute items are written exactly
// as stored, which is their escaped form; encoding into a file's character set is the
// business of the stream underneath.
//
// The layout comes from each node's document (a node without one writes compact):
// xfReadable puts every markup on a line of its own, ended by CR LF and indented by the
// document's IndentString once per level below the root level; xfCompact writes no line
// breaks and no indentation. Character data stands between its neighbours with no line
// break or indentation on either side, and an element's value followed by children leaves out
// the line breaks (and what follows them) it ends with, which the layout writes anew: what
// was read from a readable layout is written back the same; a value followed by character data
// is written whole, with no line break between them. A CDATA section whose value holds "]]>" is
// written as two, split after its "]]". An element with neither value
// nor children is written as an empty-element tag, except at the root level and when the
// document's UseFullNodes is set.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "veredav/Source/xml/XmlCharacters.h"
#include "veredav/Source/xml/XmlNode.h"
#include "veredav/platform/Streams.h"
#include "veredav/platform/Strings.h"

namespace vrd {

// Bytes written whole, in one piece: a writer's own buffer, or a text.
class TWrittenBytes {
 public:
  TWrittenBytes() = default;
  TWrittenBytes(std::unique_ptr<char[]> AData, size_t ASize) : FData(std::move(AData)), FSize(ASize) {}
  explicit TWrittenBytes(std::string AText) : FText(std::move(AText)) {}
  std::string_view View() const { return FData ? std::string_view(FData.get(), FSize) : std::string_view(FText); }

 private:
  std::unique_ptr<char[]> FData;
  size_t FSize = 0;
  std::string FText;
};

class TXmlWriter {
 public:
  // S is not owned. The bytes are collected and handed over in large pieces: call Flush
  // at the end.
  explicit TXmlWriter(TStream& S) : FStream(&S) {}
  // A writer that keeps every byte, with room for about AExpected of them, until TakeWritten.
  explicit TXmlWriter(size_t AExpected) { Grow(AExpected); }
  TXmlWriter(const TXmlWriter&) = delete;
  TXmlWriter& operator=(const TXmlWriter&) = delete;

  // Writes ANode with its subtree; ADepth is the node's TreeDepth. Fires the document's
  // OnProgress with the stream's position after each node's closing text. A declaration
  // loses its attributes whose values are empty.
  void WriteNode(TUtf8XmlNode& ANode, int ADepth);
  void WriteText(std::string_view S);
  // Raises EWriteError "Cannot write to output stream" when the stream takes fewer bytes
  // than it is given. Does nothing for a writer that keeps its bytes.
  void Flush();
  // The bytes written so far: the stream's position, or the bytes kept.
  int64_t Position() { return FStream ? FStream->GetPosition() : static_cast<int64_t>(Collected()); }
  // What a writer that keeps its bytes has written; it starts empty again.
  TWrittenBytes TakeWritten();

  // From now on every node written, and every node below it, is checked for characters that
  // XML cannot hold, raising EFilerError as CheckXmlCharacters(ADocument) would, in the same
  // order. The check runs over what is written while it is written; before the first change
  // that writing makes to a node (a declaration losing its empty attributes), ADocument is
  // checked whole, so that a document that fails is left as it was.
  void CheckCharacters(const TUtf8OvXml& ADocument) { FCheckDocument = &ADocument; }
  // From now on text and attribute values are written with a character reference for each
  // character that code page ACodePage (a resolved one) lacks; with ARefuseLoss a name, and
  // markup other than text, holding such a character raises EFilerError.
  void WriteInCodePage(int ACodePage, bool ARefuseLoss) {
    FCodePage = ACodePage;
    FRefuseLoss = ARefuseLoss;
  }
  // The check for a node whose text is not written by WriteNode (with its subtree).
  void CheckUnwritten(TUtf8XmlNode& ANode);

  // The attribute part of ANode's start tag at ADepth: a blank and the stored item for
  // each attribute, then "/" for an empty-element tag.
  static Utf8String InnerTagText(const TUtf8XmlNode& ANode, int ADepth);
  // The same appended to AText.
  static void AppendInnerTag(Utf8String& AText, const TUtf8XmlNode& ANode, int ADepth);

 private:
  void WriteElement(TUtf8XmlNode& ANode, int ADepth);
  // The start tag and the value of an element, and the check of its own text when checking.
  void WriteStartTag(const TUtf8XmlNode& ANode, bool ASelfClosing, bool ABreakAfterValue);
  // The start tag and the value of an element for a code page, its characters referred to.
  void WriteStartTagInCodePage(const TUtf8XmlNode& ANode, int ADepth, bool ABreakAfterValue);
  void PutReferred(std::string_view S);
  static bool HasNonAscii(const TUtf8XmlNode& ANode);
  // A CDATA section; one that holds "]]>" as two.
  void WriteCData(std::string_view AValue);
  void WriteIndent(const TUtf8XmlNode& ANode, int ADepth);
  void WriteIndentOf(const TUtf8OvXml& ADocument, int ADepth) {
    if (ADepth <= 0) return;
    if (&ADocument != FIndentDocument || ADepth > FIndentDepth) PrepareIndents(ADocument, ADepth);
    const size_t size = FIndentSize * static_cast<size_t>(ADepth);
    CopyBytesInline(Room(size), FIndents.data(), size);
    FCur += size;
  }
  // FIndents made for ADocument, ADepth levels or more.
  void PrepareIndents(const TUtf8OvXml& ADocument, int ADepth);
  // Fmt with its "%s" placeholders filled by A and B, in that order.
  void WriteFormat(std::string_view Fmt, std::string_view A, std::string_view B = {});
  void FlushWhenFull() {
    if (FStream && Collected() >= kFlushSize) Flush();
  }
  // Checks the nodes that are not written as they are visited: ANode when it is not an
  // element, and the children that ANode's kind does not write.
  void CheckNodeBeforeWriting(TUtf8XmlNode& ANode);
  // Checks the document whole, once; no node is checked afterwards.
  void CheckWholeDocument();

  // The bytes collected are FData up to FCur; FLimit ends the buffer.
  size_t Collected() const { return static_cast<size_t>(FCur - FData.get()); }
  // Room for ACount more bytes at FCur, the buffer grown when it lacks it.
  char* Room(size_t ACount) {
    if (static_cast<size_t>(FLimit - FCur) < ACount) Grow(ACount);
    return FCur;
  }
  void Grow(size_t ACount);
  void Put(std::string_view S) {
    if (S.empty()) return;
    std::memcpy(Room(S.size()), S.data(), S.size());
    FCur += S.size();
  }

  static constexpr size_t kFlushSize = size_t(1) << 16;

  TStream* FStream = nullptr;  // null for a writer that keeps its bytes
  std::unique_ptr<char[]> FData;
  char* FCur = nullptr;
  char* FLimit = nullptr;
  const TUtf8OvXml* FCheckDocument = nullptr;  // the document whose nodes are still to be checked
  int FCodePage = -1;  // the 8-bit code page written into, -1 for none
  bool FRefuseLoss = false;
  std::string FReferred;  // a text with references, made for the code page
  // The next node written follows character data; the node being written does (its own
  // indentation is left out).
  bool FAfterCharData = false;
  bool FSkipIndent = false;
  // FIndentDepth times FIndentDocument's IndentString, made again after each flush.
  const TUtf8OvXml* FIndentDocument = nullptr;
  int FIndentDepth = 0;
  size_t FIndentSize = 0;  // of one IndentString
  Utf8String FIndents;
};

}  // namespace vrd
