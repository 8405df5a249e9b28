#pragma once
// The XML document: the settings that steer reading and writing, and the root-node
// container whose children are the root-level nodes (declaration, comments, DOCTYPE,
// processing instructions and the root element).
//
// Threads: a document and its nodes are used by one thread at a time; separate documents may
// be read, changed and written on separate threads at once (the node tags and code-page
// converters they share are guarded).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "veredav/Source/xml/CodecStreams.h"
#include "veredav/Source/xml/XmlArena.h"
#include "veredav/Source/xml/XmlNode.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Streams.h"
#include "veredav/platform/Strings.h"

namespace vrd {

// xfReadable: one markup per line, indented; xfCompact: no line breaks or indentation
// inside the tree.
enum class TXmlFormatType : uint8_t { xfCompact, xfReadable };

class TUtf8OvXml;
class TWrittenBytes;
class TXmlWriter;
class TovParseSource;

// The encoding attribute that a declaration must carry when its text is written in AEncoding
// (in code page ACodePage for seAnsi), given the one it has (ACurrent, nullopt for none);
// nullopt when that one already names it. For UTF-8 and UTF-16 with a mark a missing attribute
// fits; an 8-bit text keeps a name that no built-in code page stands for, as the bytes it was
// read from are written back as they were.
std::optional<Utf8String> DeclaredEncodingFor(std::optional<std::string_view> ACurrent, TStringEncodingType AEncoding,
                                              int ACodePage);

using TXmlNodeEvent = std::function<void(TUtf8OvXml* Sender, TUtf8XmlNode* Node)>;
using TXmlProgressEvent = std::function<void(TUtf8OvXml* Sender, int64_t Size)>;
using TXmlNodeCompareEvent =
    std::function<int(TUtf8OvXml* Sender, TUtf8XmlNode* Node1, TUtf8XmlNode* Node2, void* Info)>;
using TXmlNotifyEvent = std::function<void(TUtf8OvXml* Sender)>;

class TUtf8OvXml {
 public:
  // Create: the default declaration and an unnamed root element.
  TUtf8OvXml();
  // CreateName: Create, then the root element is named ARootName when that is not empty.
  explicit TUtf8OvXml(std::string_view ARootName);
  virtual ~TUtf8OvXml();
  TUtf8OvXml(const TUtf8OvXml&) = delete;
  TUtf8OvXml& operator=(const TUtf8OvXml&) = delete;

  // Every setting back to its default; ParserWarnings, OnNodeCompare, OnProgress and
  // OnUnicodeLoss stay.
  virtual void SetDefaults();
  // SetDefaults; the root level becomes the declaration version="1.0" encoding="UTF-8"
  // and an unnamed root element.
  virtual void Clear();
  // The reading and writing settings except the float settings and the events, and a deep copy
  // of the root level. Every node of the tree then has this document.
  void Assign(const TUtf8OvXml& Source);
  // The node's children (copied) become the root level; the container takes the node's own
  // data as well.
  void Assign(const TUtf8XmlNode& Source);
  // Assign when Source is not null.
  void AssignIfSet(const TUtf8OvXml* Source);
  // True without a root element, else whether the root element IsClear.
  virtual bool IsEmpty() const;
  // The first root-level element, null when there is none.
  TUtf8XmlNode* GetRoot() const;
  // The root-node container (owned by the document): no parent, no name.
  TUtf8XmlNode* GetRootNodeList() const { return FRootNodes.get(); }
  bool GetUtf8Encoded() const { return true; }

  // The root level's comment, declaration and stylesheet.
  // The decoded value of the first root-level comment; empty when there is none.
  Utf8String GetCommentString() const;
  // Without a root-level comment, a non-empty text makes one at root-level position 1.
  void SetCommentString(std::string_view AValue);
  // The attribute of the first root-level node when that is a declaration, empty otherwise.
  Utf8String GetEncodingString() const;
  Utf8String GetVersionString() const;
  // A text that differs from the current one is set on the declaration, which is made first
  // at position 0 when the first root-level node is not one.
  void SetEncodingString(std::string_view AValue);
  void SetVersionString(std::string_view AValue);
  // The first root-level stylesheet; made at root-level position 1 when there is none.
  TUtf8XmlNode* GetStyleSheetNode();

  // Entities.
  // The stored value, trimmed and without quotes (not decoded), of the first entity named
  // AName exactly among the children of the root-level DOCTYPEs; empty when there is none.
  Utf8String GetEntityByName(std::string_view AName) const;
  // Replaces the references to entities in the root element's subtree: an entity holding
  // markup becomes nodes, in attribute values an entity's text stands for its reference.
  // Raises EFilerError when the entities nest deeper than kEntityMaxDepth or expand to more
  // than kEntityMaxBytes.
  void ResolveEntityReferences();
  static constexpr int kEntityMaxDepth = 32;
  static constexpr int64_t kEntityMaxBytes = int64_t(2) << 20;

  // Reading (see XmlParser.h). Each raises EFilerError for malformed text and for the root
  // checks (see XmlMessages.h), and lets the codec's EStreamError pass; what was read up to the
  // error stays.
  // Reads the content of a DOCTYPE into ANode from S, positioned after "<!DOCTYPE" and the
  // byte after it.
  virtual void ParseDocType(TUtf8XmlNode* ANode, TStream& S);
  // The whole document from S: the root level is replaced, the settings stay. Text outside the
  // markup at the root level raises EFilerError "Text found outside the root element in xml"
  // (white space, and a byte-order mark at the start, are none).
  virtual void ReadFromStream(TStream& S);
  // From any encoding the codec streams detect; ExternalEncoding then tells which. Memory
  // running out while it reads raises EReadError "Not enough memory to load the document",
  // with nothing read kept.
  virtual void LoadFromStream(TStream& Stream);
  // The file read with others denied writing it meanwhile; raises EFOpenError when it is
  // missing or locked. A file larger than kWholeFileLimit and than the memory free
  // (AvailableMemory) is refused with EReadError before it is read.
  virtual void LoadFromFile(const Utf8String& AFileName);
  // LoadFromFile of a file that may be missing: false, with nothing read, when there is no file
  // of that name (nothing there, or a folder). AAge is the age of the file opened, taken before
  // its bytes are read (the default age when it could not be opened), so that a change while it
  // is read shows as a difference. Without ALock, for a caller that holds the file itself.
  bool LoadFromFileIfPresent(const Utf8String& AFileName, TFileAge& AAge, bool ALock = true);
  // Only regular files (and folders, which are no file) are read this way: a pipe, a device or
  // a socket is refused with EFOpenError, opened without waiting for a writer and never read.
  // Its two halves, for a caller that does more than the read once the file is there: the
  // file opened for reading, null when there is no file of that name (nothing there, or a name
  // holding a NUL), raising EFOpenError when it cannot be opened or is no file; and the read of
  // the file so opened, false (nothing read) when it is a folder.
  static std::unique_ptr<TFileStream> OpenIfPresent(const Utf8String& AFileName);
  bool LoadFromFileIfPresent(std::unique_ptr<TFileStream> AFile, TFileAge& AAge, bool ALock = true);
  // Files up to this size are read into memory at once, larger ones a page at a time.
  static constexpr int64_t kWholeFileLimit = int64_t(16) << 20;
  // UTF-8 text; an encoding declaration changes nothing.
  virtual void ReadFromString(std::string_view AValue);
  // ReadFromString, after giving the bare declaration '<?xml version="1.0"?>' an encoding
  // "UTF-8" when the first 80 bytes name none.
  virtual void ReadFromUTF8String(std::string_view AValue8);
  // Replaces the file with the UTF-8 byte-order mark and the document's text in UTF-8, whose
  // declaration then names UTF-8. The new content is written beside the file and renamed over
  // it, so the file is either the old or the new one. A character that XML cannot hold (see
  // XmlCharacters.h), and markup that its readers would not read as the nodes it stands for (see
  // XmlMarkup.h), raise EFilerError first.
  virtual void SaveToFile(const Utf8String& AFileName);

  // Settings.
  // The encoding of the last file loaded (seUTF8 by default).
  TStringEncodingType GetExternalEncoding() const { return FExternalEncoding; }
  void SetExternalEncoding(TStringEncodingType AValue) { FExternalEncoding = AValue; }
  // The code page of an seAnsi file (CP_ACP, the system's, by default): the built-in one its
  // declaration named, so that it is written back in the same one.
  int GetExternalCodePage() const { return FExternalCodePage; }
  void SetExternalCodePage(int AValue) { FExternalCodePage = AValue; }
  bool GetAbortParsing() const { return FAbortParsing; }
  // Set by an event handler to stop reading.
  void SetAbortParsing(bool AValue) { FAbortParsing = AValue; }
  TBinaryEncodingType GetBinaryEncoding() const { return FBinaryEncoding; }
  void SetBinaryEncoding(TBinaryEncodingType AValue) { FBinaryEncoding = AValue; }
  bool GetDropCommentsOnParse() const { return FDropCommentsOnParse; }
  void SetDropCommentsOnParse(bool AValue) { FDropCommentsOnParse = AValue; }
  bool GetFloatAllowScientific() const { return FFloatAllowScientific; }
  void SetFloatAllowScientific(bool AValue) { FFloatAllowScientific = AValue; }
  int GetFloatSignificantDigits() const { return FFloatSignificantDigits; }
  void SetFloatSignificantDigits(int AValue) { FFloatSignificantDigits = AValue; }
  bool GetParserWarnings() const { return FParserWarnings; }
  void SetParserWarnings(bool AValue) { FParserWarnings = AValue; }
  const Utf8String& GetIndentString() const { return FIndentString; }
  void SetIndentString(std::string_view AValue) { FIndentString = AValue; }
  bool GetUseFullNodes() const { return FUseFullNodes; }
  void SetUseFullNodes(bool AValue) { FUseFullNodes = AValue; }
  bool GetUseLocalBias() const { return FUseLocalBias; }
  void SetUseLocalBias(bool AValue) { FUseLocalBias = AValue; }
  bool GetWriteOnDefault() const { return FWriteOnDefault; }
  void SetWriteOnDefault(bool AValue) { FWriteOnDefault = AValue; }
  TXmlFormatType GetXmlFormat() const { return FXmlFormat; }
  void SetXmlFormat(TXmlFormatType AValue) { FXmlFormat = AValue; }

  // Events.
  const TXmlNodeCompareEvent& GetOnNodeCompare() const { return FOnNodeCompare; }
  void SetOnNodeCompare(TXmlNodeCompareEvent AEvent) { FOnNodeCompare = std::move(AEvent); }
  const TXmlNodeEvent& GetOnNodeNew() const { return FOnNodeNew; }
  void SetOnNodeNew(TXmlNodeEvent AEvent) { FOnNodeNew = std::move(AEvent); }
  const TXmlNodeEvent& GetOnNodeLoaded() const { return FOnNodeLoaded; }
  void SetOnNodeLoaded(TXmlNodeEvent AEvent) { FOnNodeLoaded = std::move(AEvent); }
  const TXmlProgressEvent& GetOnProgress() const { return FOnProgress; }
  void SetOnProgress(TXmlProgressEvent AEvent) { FOnProgress = std::move(AEvent); }
  const TXmlNotifyEvent& GetOnUnicodeLoss() const { return FOnUnicodeLoss; }
  void SetOnUnicodeLoss(TXmlNotifyEvent AEvent) { FOnUnicodeLoss = std::move(AEvent); }

  // The arena the nodes of ADocument come from now (see XmlArena.h): the document's own while
  // this thread reads a tree into it (or makes the root level the document starts with), null
  // (the heap) at any other time and for a null ADocument. A node class's CreateNode asks it. ADocument is looked at only while it reads: a
  // node may keep the pointer of a document that is gone.
  static TXmlArena* NodeArena(TUtf8OvXml* ADocument) {
    return ADocument && ADocument == FReadingTree ? &ADocument->FArena : nullptr;
  }

  // Fire the events when they are set; the reader decides whether AbortParsing skips them.
  void DoNodeNew(TUtf8XmlNode* ANode);
  void DoNodeLoaded(TUtf8XmlNode* ANode);
  void DoProgress(int64_t ASize);

  // Grows with every change of a node of this document: its name, kind, value, attributes or
  // children, and every read that replaces the tree. Equal counts mean an unchanged tree.
  uint64_t GetChangeCount() const { return FChangeCount; }
  void NoteChange() { ++FChangeCount; }

  // Writing (see XmlWriter.h).
  // The text after every root-level node: CR LF for xfReadable, LF for xfCompact.
  virtual Utf8String RootLineBreak() const;
  // Every root-level node followed by RootLineBreak. Raises EFilerError "XML root element
  // not defined." without a root element when ParserWarnings is set. Written to a codec stream,
  // a declaration names the encoding the stream writes (see DeclaredEncodingFor); the
  // document itself is left as it is. Into an 8-bit code page, text and attribute values refer to
  // the characters it lacks ("&#20013;"); a character lost elsewhere fires OnUnicodeLoss.
  void WriteToStream(TStream& S);
  // WriteToStream that raises EFilerError, as CheckXmlCharacters does, when a node holds a
  // character that XML cannot hold or markup its readers would read otherwise, or when the root
  // level is not one root element after the declaration; into an 8-bit code page, when a name or
  // markup other than text holds a character it lacks. The document is then left as it was.
  void WriteCheckedToStream(TStream& S);
  Utf8String WriteToString();
  // The bytes WriteCheckedToStream gives a UTF-8 codec stream, after APrefix, kept whole in
  // the writer's own buffer, sized for about AExpected bytes, so that they are not copied on
  // their way to a file. nullopt, with nothing checked or written, where only the stream can
  // do it: when OnProgress is set (it is given the stream's positions) or the root level is
  // empty.
  std::optional<TWrittenBytes> WriteCheckedUtf8(std::string_view APrefix, int64_t AExpected);
  // The same bytes, after APrefix, written to S in the writer's pieces as they are made, so
  // that no more than a piece is held. False, with nothing checked or written, where
  // WriteCheckedUtf8 gives nullopt.
  bool WriteCheckedUtf8To(TStream& S, std::string_view APrefix);

 protected:
  void WriteToStream(TStream& S, bool ACheckCharacters);

  // Makes the root-node container, and so every node of the document, of another class.
  using TNodeClass = std::unique_ptr<TUtf8XmlNode> (*)(TUtf8OvXml* ADocument);
  TUtf8OvXml(TNodeClass ANodeClass, std::string_view ARootName);

 private:
  friend class TXmlParser;
  void CheckRootLevel() const;
  // Raises EFilerError when the next bytes of the root level are text, not markup; skips white
  // space.
  static void CheckNoRootLevelText(TovParseSource& ASource, bool AAtStart);
  // A new node at the end of the root level for the reading of ReadFromStream.
  TUtf8XmlNode* NewRootLevelNode();
  // Frees the root level, what came from the arena at once when it can (see XmlArena.h).
  void ReleaseTree() noexcept;
  // LoadFromStream from a stream that is read from its start, a page or more at a time.
  void LoadFromSource(TStream& ASource);
  // LoadFromFile, and LoadFromFileIfPresent with AMissingAllowed.
  bool ReadFileWhole(const Utf8String& AFileName, TFileAge& AAge, bool AMissingAllowed, bool ALock);
  // The load of a file already opened; false, with nothing read, for a folder when AMissingAllowed.
  bool ReadOpenedFile(TFileStream& AFile, TFileAge& AAge, bool AMissingAllowed, bool ALock);
  // Every root-level node, as WriteToStream writes it; AEncoding and ACodePage are those of
  // the codec stream written to, nullopt for another stream.
  void WriteRootLevel(TXmlWriter& AWriter, std::optional<TStringEncodingType> AEncoding, int ACodePage,
                      bool ACheckCharacters);
  // For a declaration written in AEncoding: the encoding name it must carry instead of its own
  // (DeclaredEncodingFor), nullopt when its own fits. Drops its empty attributes as writing does.
  static std::optional<Utf8String> WrittenEncodingName(TUtf8XmlNode& ADeclaration, TStringEncodingType AEncoding,
                                                       int ACodePage);
  // The declaration's text with that encoding attribute, the others as they are stored.
  static Utf8String DeclarationText(const TUtf8XmlNode& ADeclaration, std::string_view AEncoding);

  // First, so that it is there before the first node and outlasts the last one.
  TXmlArena FArena;
  // The document this thread's parser reads a tree into, not owned; see NodeArena.
  static inline thread_local TUtf8OvXml* FReadingTree = nullptr;
  uint64_t FChangeCount = 0;
  // The bytes of the last load or SaveToFile, a guess at how many the next save writes.
  int64_t FBytesReadOrWritten = 0;
  bool FAbortParsing = false;
  TBinaryEncodingType FBinaryEncoding = TBinaryEncodingType::xbeBase64;
  TovCodecStream* FCodecStream = nullptr;  // not owned; set while LoadFromStream reads
  bool FDropCommentsOnParse = false;
  TStringEncodingType FExternalEncoding = TStringEncodingType::seUTF8;
  int FExternalCodePage = 0;  // CP_ACP
  bool FFloatAllowScientific = true;
  int FFloatSignificantDigits = 6;
  bool FParserWarnings = false;
  std::unique_ptr<TUtf8XmlNode> FRootNodes;
  Utf8String FIndentString = "  ";
  bool FUseFullNodes = false;
  bool FUseLocalBias = false;
  bool FWriteOnDefault = true;
  TXmlFormatType FXmlFormat = TXmlFormatType::xfCompact;
  TXmlNodeCompareEvent FOnNodeCompare;
  TXmlNodeEvent FOnNodeNew;
  TXmlNodeEvent FOnNodeLoaded;
  TXmlProgressEvent FOnProgress;
  TXmlNotifyEvent FOnUnicodeLoss;
};

}  // namespace vrd
