#include "veredav/Source/xml/XmlDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>
#include <new>

#include "veredav/Source/xml/XmlMessages.h"
#include "veredav/Source/xml/XmlParser.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/Source/xml/XmlWriter.h"
#include "veredav/platform/CodePages.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Memory.h"
#include "veredav/platform/Messages.h"
#include "veredav/platform/WritersLock.h"

using namespace vrd::xml_texts;

namespace vrd {

namespace {

std::unique_ptr<TUtf8XmlNode> CreateUtf8Node(TUtf8OvXml* ADocument) {
  return std::unique_ptr<TUtf8XmlNode>(new (TUtf8OvXml::NodeArena(ADocument)) TUtf8XmlNode(ADocument));
}

}  // namespace

TUtf8OvXml::TUtf8OvXml() : TUtf8OvXml(&CreateUtf8Node, {}) {}

TUtf8OvXml::TUtf8OvXml(std::string_view ARootName) : TUtf8OvXml(&CreateUtf8Node, ARootName) {}

TUtf8OvXml::TUtf8OvXml(TNodeClass ANodeClass, std::string_view ARootName) : FRootNodes(ANodeClass(this)) {
  FRootNodes->FIsDocumentRoot = true;
  {
    // The default root level comes from the arena, as a tree read into the document does: the
    // first read drops it at once, and its block goes on to hold the tree read.
    TUtf8OvXml* const was = FReadingTree;
    FReadingTree = this;
    try {
      Clear();
    } catch (...) {
      FReadingTree = was;
      throw;
    }
    FReadingTree = was;
  }
  if (!ARootName.empty()) GetRoot()->SetName(ARootName);
}

TUtf8OvXml::~TUtf8OvXml() { ReleaseTree(); }

void TUtf8OvXml::ReleaseTree() noexcept {
  const TXmlArena::TReleaseBatch batch;
  FRootNodes->ForgetArenaParts(FArena);
  FRootNodes->Clear();
  FArena.Drop();
}

void TUtf8OvXml::SetDefaults() {
  FBinaryEncoding = TBinaryEncodingType::xbeBase64;
  FDropCommentsOnParse = false;
  FFloatAllowScientific = true;
  FFloatSignificantDigits = 6;
  FIndentString = "  ";
  FUseFullNodes = false;
  FUseLocalBias = false;
  FWriteOnDefault = true;
  FXmlFormat = TXmlFormatType::xfCompact;
  FExternalEncoding = TStringEncodingType::seUTF8;
  FExternalCodePage = CP_ACP;
  FOnNodeNew = nullptr;
  FOnNodeLoaded = nullptr;
}

void TUtf8OvXml::Clear() {
  SetDefaults();
  ReleaseTree();
  TUtf8XmlNode* declaration = FRootNodes->NodeNew("xml");
  declaration->SetElementType(TXmlElementType::xeDeclaration);
  // As AttributeAdd("version", "1.0") and AttributeAdd("encoding", "UTF-8") store them; one text
  // holds both, so that they are taken in at once.
  static constexpr std::string_view kItems = "version=\"1.0\" encoding=\"UTF-8\"";
  static constexpr std::string_view kAttributes[] = {kItems.substr(0, 13), kItems.substr(14)};
  declaration->AttributeItemsAdd(kAttributes, std::size(kAttributes));
  FRootNodes->NodeNew({});
}

bool TUtf8OvXml::IsEmpty() const {
  const TUtf8XmlNode* root = GetRoot();
  return !root || root->IsClear();
}

TUtf8XmlNode* TUtf8OvXml::GetRoot() const { return FRootNodes->NodeByElementType(TXmlElementType::xeNormal); }

void TUtf8OvXml::DoNodeNew(TUtf8XmlNode* ANode) {
  if (FOnNodeNew) FOnNodeNew(this, ANode);
}

void TUtf8OvXml::DoNodeLoaded(TUtf8XmlNode* ANode) {
  if (FOnNodeLoaded) FOnNodeLoaded(this, ANode);
}

void TUtf8OvXml::DoProgress(int64_t ASize) {
  if (FOnProgress) FOnProgress(this, ASize);
}

// ---- Assign and the root level -----------------------------------------------------------

void TUtf8OvXml::Assign(const TUtf8OvXml& Source) {
  FBinaryEncoding = Source.FBinaryEncoding;
  FDropCommentsOnParse = Source.FDropCommentsOnParse;
  FExternalEncoding = Source.FExternalEncoding;
  FExternalCodePage = Source.FExternalCodePage;
  FParserWarnings = Source.FParserWarnings;
  FIndentString = Source.FIndentString;
  FUseFullNodes = Source.FUseFullNodes;
  FUseLocalBias = Source.FUseLocalBias;
  FWriteOnDefault = Source.FWriteOnDefault;
  FXmlFormat = Source.FXmlFormat;
  FRootNodes->Assign(*Source.FRootNodes);
}

void TUtf8OvXml::Assign(const TUtf8XmlNode& Source) { FRootNodes->Assign(Source); }

void TUtf8OvXml::AssignIfSet(const TUtf8OvXml* Source) {
  if (Source) Assign(*Source);
}

namespace {

TUtf8XmlNode* FirstRootLevel(const TUtf8XmlNode& AContainer, TXmlElementType AType) {
  return AContainer.NodeByElementType(AType);
}

// A new node of kind AType at root-level position 1, or last when there are fewer nodes.
TUtf8XmlNode* NewAtPositionOne(TUtf8XmlNode& AContainer, TXmlElementType AType, std::string_view AName) {
  TUtf8XmlNode* node = AContainer.NodeNewAtIndex(std::min(1, AContainer.GetNodeCount()), AName);
  node->SetElementType(AType);
  return node;
}

}  // namespace

Utf8String TUtf8OvXml::GetCommentString() const {
  const TUtf8XmlNode* comment = FirstRootLevel(*FRootNodes, TXmlElementType::xeComment);
  return comment ? comment->GetValueAsString() : Utf8String();
}

void TUtf8OvXml::SetCommentString(std::string_view AValue) {
  TUtf8XmlNode* comment = FirstRootLevel(*FRootNodes, TXmlElementType::xeComment);
  if (!comment) {
    if (AValue.empty()) return;
    comment = NewAtPositionOne(*FRootNodes, TXmlElementType::xeComment, "Comment");
  }
  comment->SetValueAsString(AValue);
}

namespace {

TUtf8XmlNode* Declaration(const TUtf8XmlNode& AContainer) {
  TUtf8XmlNode* first = AContainer.GetNodes(0);
  return first && first->GetElementType() == TXmlElementType::xeDeclaration ? first : nullptr;
}

void SetDeclarationAttribute(TUtf8XmlNode& AContainer, std::string_view AName, std::string_view AValue,
                             bool AMakeForEmpty) {
  TUtf8XmlNode* declaration = Declaration(AContainer);
  const Utf8String current = declaration ? declaration->GetAttributeByName(AName) : Utf8String();
  if (AValue == current) return;
  if (!declaration) {
    if (AValue.empty() && !AMakeForEmpty) return;
    declaration = AContainer.NodeNewAtIndex(0, "xml");
    declaration->SetElementType(TXmlElementType::xeDeclaration);
  }
  declaration->SetAttributeByName(AName, AValue);
}

}  // namespace

Utf8String TUtf8OvXml::GetEncodingString() const {
  const TUtf8XmlNode* declaration = Declaration(*FRootNodes);
  return declaration ? declaration->GetAttributeByName("encoding") : Utf8String();
}

Utf8String TUtf8OvXml::GetVersionString() const {
  const TUtf8XmlNode* declaration = Declaration(*FRootNodes);
  return declaration ? declaration->GetAttributeByName("version") : Utf8String();
}

void TUtf8OvXml::SetEncodingString(std::string_view AValue) {
  SetDeclarationAttribute(*FRootNodes, "encoding", AValue, true);
}

void TUtf8OvXml::SetVersionString(std::string_view AValue) {
  SetDeclarationAttribute(*FRootNodes, "version", AValue, false);
}

TUtf8XmlNode* TUtf8OvXml::GetStyleSheetNode() {
  TUtf8XmlNode* node = FirstRootLevel(*FRootNodes, TXmlElementType::xeStylesheet);
  return node ? node : NewAtPositionOne(*FRootNodes, TXmlElementType::xeStylesheet, "xml-stylesheet");
}

// ---- Reading -----------------------------------------------------------------------------

void TUtf8OvXml::ReadFromStream(TStream& S) {
  FAbortParsing = false;
  ReleaseTree();
  DoProgress(0);
  // One source for the whole root level: a source of its own per node would read ahead anew
  // for every one of them.
  TovParseSource own(S);
  auto* shared = StreamAs<TovParseSource, TovUtf8Stream>(&S);
  TovParseSource& source = shared ? *shared : own;
  const int outer = source.Depth();
  struct TDepthScope {
    TovParseSource& Source;
    int Was;
    ~TDepthScope() { Source.SetDepth(Was); }
  } depthScope{source, outer};
  // The nodes read from it are at the root level, depth 0.
  source.SetDepth(-1);
  bool first = true;
  for (int64_t position = -1;;) {
    CheckNoRootLevelText(source, position < 0);
    TUtf8XmlNode* node = NewRootLevelNode();
    node->ReadFromStream(source);
    if (FAbortParsing) return;
    if (first && !node->IsClear() && node->GetElementType() != TXmlElementType::xeDeclaration && FCodecStream) {
      source.Sync();
      FCodecStream->ApplyNoDeclaration();
      source.Forget();
    }
    if (!node->IsClear()) first = false;
    if (node->GetElementType() == TXmlElementType::xeDeclaration && FCodecStream) {
      // The codec decodes anew from where the reading stands.
      source.Sync();
      if (const int at = node->AttributeIndexByname("encoding"); at >= 0)
        FCodecStream->ApplyDeclaredEncoding(node->GetAttributeValue(at));
      else
        FCodecStream->ApplyDeclaredEncoding(std::nullopt);
      source.Forget();
    }
    if (node->IsClear()) node->Delete();
    const int64_t next = source.GetPosition();
    // The second test ends the reading of a stream that stops short of its size.
    if (next >= source.GetSize() || next <= position) break;
    position = next;
  }
  DoProgress(source.GetSize());
  CheckRootLevel();
}

void TUtf8OvXml::CheckNoRootLevelText(TovParseSource& ASource, bool AAtStart) {
  // White space, a NUL (the end, in a codec's text) and, at the start, a byte-order mark
  // read as text are no text.
  for (bool start = AAtStart;; start = false) {
    const std::string_view w = ASource.Window();
    size_t i = start && w.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (i < w.size() && IsXmlWhiteSpace(w[i])) ++i;
    ASource.Skip(i);
    if (i < w.size()) {
      if (w[i] != '<' && !(w[i] == 0 && ASource.WindowHasNul())) throw EFilerError(kSTextOutsideElements);
      return;
    }
    if (w.empty()) return;
  }
}

TUtf8XmlNode* TUtf8OvXml::NewRootLevelNode() {
  // From the arena, as the nodes it reads will be: the tree then drops without a look at the
  // children of the root element.
  struct TReadingScope {
    TUtf8OvXml* Was;
    ~TReadingScope() { FReadingTree = Was; }
  } scope{FReadingTree};
  FReadingTree = this;
  return FRootNodes->NodeNew({});
}

void TUtf8OvXml::CheckRootLevel() const {
  int roots = 0, declarations = 0, doctypes = 0, lastRoot = -1, doctype = -1, declaration = -1;
  bool cdata = false;
  for (int i = 0; i < FRootNodes->GetNodeCount(); ++i) {
    switch (FRootNodes->GetNodes(i)->GetElementType()) {
      case TXmlElementType::xeNormal:
        ++roots;
        lastRoot = i;
        break;
      case TXmlElementType::xeDeclaration:
        ++declarations;
        declaration = i;
        break;
      case TXmlElementType::xeDoctype:
        ++doctypes;
        doctype = i;
        break;
      case TXmlElementType::xeCData: cdata = true; break;
      default: break;
    }
  }
  if (roots == 0) throw EFilerError(kSNoRootElement);
  if (!FParserWarnings) return;
  if (roots > 1) throw EFilerError(kSMoreThanOneRoot);
  if (declarations > 1) throw EFilerError(kSMoreThanOneDeclaration);
  if (declarations == 1 && declaration != 0) throw EFilerError(kSDeclarationMustBeFirst);
  if (doctypes > 1) throw EFilerError(kSMoreThanOneDoctype);
  if (doctypes == 1 && doctype > lastRoot) throw EFilerError(kSDoctypeAfterRoot);
  if (cdata) throw EFilerError(kSNoCDataInRoot);
}

void TUtf8OvXml::LoadFromStream(TStream& Stream) {
  TovBufferedReadStream buffered(Stream);
  LoadFromSource(buffered);
}

void TUtf8OvXml::LoadFromSource(TStream& ASource) {
  TovUtf8Stream codec(&ASource);
  codec.SetOnUnicodeLoss([this](TovCodecStream&) {
    if (FOnUnicodeLoss) FOnUnicodeLoss(this);
  });
  struct TCodecScope {
    TovCodecStream*& Field;
    ~TCodecScope() { Field = nullptr; }
  } scope{FCodecStream};
  FCodecStream = &codec;
  try {
    ReadFromStream(codec);
  } catch (const std::bad_alloc&) {
    // What was read cannot be of use, and it holds the memory the caller needs to go on.
    ReleaseTree();
    throw EReadError(kSNotEnoughMemoryToLoad);
  }
  FExternalEncoding = codec.GetEncoding();
  FExternalCodePage = codec.GetCodePage();
  FBytesReadOrWritten = ASource.GetPosition();
}

void TUtf8OvXml::LoadFromFile(const Utf8String& AFileName) {
  TFileAge age;
  ReadFileWhole(AFileName, age, false, true);
}

bool TUtf8OvXml::LoadFromFileIfPresent(const Utf8String& AFileName, TFileAge& AAge, bool ALock) {
  return ReadFileWhole(AFileName, AAge, true, ALock);
}

std::unique_ptr<TFileStream> TUtf8OvXml::OpenIfPresent(const Utf8String& AFileName) {
  // A name the system would cut short at its NUL names no file.
  if (AFileName.find('\0') != Utf8String::npos) return nullptr;
  // Opened without waiting, and looked at before anything is read: a pipe would hold the open
  // until a writer comes, and it or a device could hand out bytes without end.
  const int handle = OpenForReading(AFileName, true);
  if (handle < 0) {
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR) return nullptr;
    throw EFOpenError(Format(platform_texts::SFOpenErrorEx, {AFileName, SysErrorText(e)}));
  }
  auto file = std::make_unique<TFileStream>(handle, AFileName);
  struct stat info {};
  if (::fstat(handle, &info) != 0)
    throw EFOpenError(Format(platform_texts::SFOpenErrorEx, {AFileName, SysErrorText(errno)}));
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
    throw EFOpenError(Format(platform_texts::SFOpenErrorEx, {AFileName, Utf8String(kSNameIsNoFile)}));
  if (const int flags = ::fcntl(handle, F_GETFL); flags >= 0) ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
  return file;
}

bool TUtf8OvXml::LoadFromFileIfPresent(std::unique_ptr<TFileStream> AFile, TFileAge& AAge, bool ALock) {
  AAge = TFileAge();
  return ReadOpenedFile(*AFile, AAge, true, ALock);
}

bool TUtf8OvXml::ReadFileWhole(const Utf8String& AFileName, TFileAge& AAge, bool AMissingAllowed, bool ALock) {
  AAge = TFileAge();
  if (AMissingAllowed) {
    const std::unique_ptr<TFileStream> file = OpenIfPresent(AFileName);
    return file != nullptr && ReadOpenedFile(*file, AAge, true, ALock);
  }
  const int handle = OpenForReading(AFileName);
  if (handle < 0) throw EFOpenError(Format(platform_texts::SFOpenErrorEx, {AFileName, SysErrorText(errno)}));
  TFileStream file(handle, AFileName);
  return ReadOpenedFile(file, AAge, false, ALock);
}

bool TUtf8OvXml::ReadOpenedFile(TFileStream& AFile, TFileAge& AAge, bool AMissingAllowed, bool ALock) {
  const int handle = AFile.Handle();
  const Utf8String& name = AFile.FileName();
  // A regular file of up to kWholeFileLimit bytes is read whole, in one call when its size
  // holds: it then costs an open, a size query, the lock, a read and a close.
  // The attributes are asked of the file system afresh: a network or user-space mount that
  // kept an old size would cut the read there.
  const int64_t lookedAt = NowNs();
  struct stat info {};
  const bool known = FreshStat(handle, info);
  if (known) AAge = FileAgeFrom(info);
  if (AMissingAllowed && known && S_ISDIR(info.st_mode)) return false;
  if (ALock) {
    // Others are kept from writing while the file is read.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(handle, F_OFD_SETLK, &lock) != 0)
      throw EFOpenError(Format(platform_texts::SFOpenErrorEx, {name, SysErrorText(errno)}));
  }
  // A pipe (or a socket, a terminal) cannot go back to a page read before: it is read to its
  // end into memory, however many pieces its writer hands it out in.
  const bool sequential = known && !S_ISREG(info.st_mode) && ::lseek(handle, 0, SEEK_CUR) < 0;
  if (!sequential && (!known || !S_ISREG(info.st_mode) || info.st_size > kWholeFileLimit)) {
    // A tree takes at least the bytes of its text: a file larger than the memory free is
    // refused before it is read, as reading it would take the process down.
    const int64_t free = known && S_ISREG(info.st_mode) ? AvailableMemory() : -1;
    if (free >= 0 && info.st_size > free)
      throw EReadError(Format8(kSFileTooLargeForMemory, {static_cast<int64_t>(info.st_size), free}));
    LoadFromStream(AFile);
    return true;
  }
  std::string bytes;
  size_t used = 0;
  size_t nextMemoryCheck = static_cast<size_t>(kWholeFileLimit);
  // One byte more than the size, so that the end is told without another read once the size
  // has been read (a file that grew meanwhile is read on). A read may move fewer bytes than
  // asked anywhere (a signal after part of the transfer, a network or user-space file
  // system): before the size is reached only a read that moves none is the end. The size was
  // asked of the file system afresh above.
  for (size_t want = static_cast<size_t>(info.st_size) + 1;; want = std::max<size_t>(want, 65536)) {
    if (sequential && used >= nextMemoryCheck) {
      nextMemoryCheck *= 2;
      if (const int64_t free = AvailableMemory(); free >= 0 && static_cast<int64_t>(used) > free)
        throw EReadError(Format8(kSFileTooLargeForMemory, {static_cast<int64_t>(used), free}));
    }
    ssize_t n = 0;
    // The room is read into as it is, without being cleared first.
    try {
      bytes.resize_and_overwrite(used + want, [&](char* AData, size_t) {
        n = ::read(handle, AData + used, want);
        return used + static_cast<size_t>(std::max<ssize_t>(n, 0));
      });
    } catch (const std::bad_alloc&) {
      throw EReadError(kSNotEnoughMemoryToLoad);
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError(Format(platform_texts::SFReadErrorEx, {name, SysErrorText(errno)}));
    used += static_cast<size_t>(n);
    if (n == 0 || (!sequential && static_cast<size_t>(n) < want && used >= static_cast<size_t>(info.st_size))) break;
  }
  if (!sequential && known) {
    AAge.HashKnown = true;
    AAge.ContentHash = HashOfBytes(bytes);
    AAge.LookedAtNs = lookedAt;
  }
  // In memory the bytes need no buffer between them and the codec.
  TMemoryStream memory(std::move(bytes));
  LoadFromSource(memory);
  return true;
}

void TUtf8OvXml::ReadFromString(std::string_view AValue) {
  TovUTF8StringStream stream(AValue);
  ReadFromStream(stream);
}

void TUtf8OvXml::ReadFromUTF8String(std::string_view AValue8) {
  static constexpr std::string_view kBare = "<?xml version=\"1.0\"?>";
  static constexpr std::string_view kWithEncoding = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const size_t at = AValue8.find(kBare);
  if (AValue8.substr(0, 80).find("encoding=\"UTF-8\"") != std::string_view::npos || at == std::string_view::npos) {
    ReadFromString(AValue8);
    return;
  }
  Utf8String text(AValue8);
  text.replace(at, kBare.size(), kWithEncoding);
  ReadFromString(text);
}

// ---- Saving ------------------------------------------------------------------------------

std::optional<Utf8String> DeclaredEncodingFor(std::optional<std::string_view> ACurrent, TStringEncodingType AEncoding,
                                              int ACodePage) {
  const auto names = [&](std::string_view AName) { return ACurrent && SameText8(*ACurrent, AName); };
  switch (AEncoding) {
    case TStringEncodingType::seUTF8:
      if (!ACurrent || names("UTF-8")) return std::nullopt;
      return "UTF-8";
    case TStringEncodingType::seUTF16LE:
      if (!ACurrent || names("UTF-16") || names("UTF-16LE")) return std::nullopt;
      return "UTF-16";
    case TStringEncodingType::seUTF16BE:
      if (!ACurrent || names("UTF-16") || names("UTF-16BE")) return std::nullopt;
      return "UTF-16";
    case TStringEncodingType::se16BitLE:
      if (names("UTF-16LE")) return std::nullopt;
      return "UTF-16LE";
    case TStringEncodingType::se16BitBE:
      if (names("UTF-16BE")) return std::nullopt;
      return "UTF-16BE";
    case TStringEncodingType::seAnsi: {
      const int written = ResolveCodePage(ACodePage);
      if (ACurrent && !names("UTF-8") && !(ACurrent->size() >= 3 && SameText8(ACurrent->substr(0, 3), "UTF"))) {
        const int named = EncodingCodePageOfName(*ACurrent);
        if (named == 0 || named == written) return std::nullopt;
      }
      return EncodingNameOfCodePage(written);
    }
    default: return std::nullopt;
  }
}

std::optional<Utf8String> TUtf8OvXml::WrittenEncodingName(TUtf8XmlNode& ADeclaration, TStringEncodingType AEncoding,
                                                          int ACodePage) {
  ADeclaration.DeleteEmptyAttributes();
  const int at = ADeclaration.AttributeIndexByname("encoding");
  const Utf8String current = at >= 0 ? ADeclaration.GetAttributeValue(at) : Utf8String();
  return DeclaredEncodingFor(at >= 0 ? std::optional<std::string_view>(current) : std::nullopt, AEncoding, ACodePage);
}

Utf8String TUtf8OvXml::DeclarationText(const TUtf8XmlNode& ADeclaration, std::string_view AEncoding) {
  const Utf8String item = "encoding=\"" + Utf8String(AEncoding) + "\"";
  const int at = ADeclaration.AttributeIndexByname("encoding");
  // A new attribute goes after the version, where XML wants it, or first. Ahead of an item of
  // broken markup that begins with "=" or a quote it would join that item when read again: there
  // it goes last.
  const int version = ADeclaration.AttributeIndexByname("version");
  const int count = ADeclaration.GetAttributeCount();
  const Utf8String first = count > 0 ? ADeclaration.GetAttributePair(0) : Utf8String();
  const bool joins = !first.empty() && (first.front() == '=' || first.front() == '"' || first.front() == '\'');
  Utf8String text = "<?xml";
  if (at < 0 && version < 0 && !joins) text += " " + item;
  int i = 0;
  for (std::string_view pair : ADeclaration.Attributes()) {
    text += ' ';
    text += i == at ? std::string_view(item) : pair;
    if (at < 0 && i == version) text += " " + item;
    ++i;
  }
  if (at < 0 && version < 0 && joins) text += " " + item;
  return text + "?>";
}

void TUtf8OvXml::SaveToFile(const Utf8String& AFileName) {
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  // Written into the file as it is made. A file holding a character that XML cannot hold
  // would not load again.
  FBytesReadOrWritten = RewriteFile(AFileName, [&](TStream& Out) {
    if (WriteCheckedUtf8To(Out, kMark)) return;
    Out.WriteBuffer(kMark.data(), kMark.size());
    TovUtf8Stream codec(&Out);
    codec.SetEncoding(TStringEncodingType::seUTF8);
    WriteCheckedToStream(codec);
  });
}

}  // namespace vrd
