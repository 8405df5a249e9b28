#include "Source/xml/XmlDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "Source/xml/XmlMessages.h"
#include "Source/xml/XmlText.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace vrd {

namespace {

std::unique_ptr<TUtf8XmlNode> CreateUtf8Node(TUtf8OvXml* ADocument) {
  return std::make_unique<TUtf8XmlNode>(ADocument);
}

}  // namespace

TUtf8OvXml::TUtf8OvXml() : TUtf8OvXml(&CreateUtf8Node, {}) {}

TUtf8OvXml::TUtf8OvXml(std::string_view ARootName) : TUtf8OvXml(&CreateUtf8Node, ARootName) {}

TUtf8OvXml::TUtf8OvXml(TNodeClass ANodeClass, std::string_view ARootName) : FRootNodes(ANodeClass(this)) {
  Clear();
  if (!ARootName.empty()) GetRoot()->SetName(ARootName);
}

TUtf8OvXml::~TUtf8OvXml() = default;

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
  FOnNodeNew = nullptr;
  FOnNodeLoaded = nullptr;
}

void TUtf8OvXml::Clear() {
  SetDefaults();
  FRootNodes->Clear();
  TUtf8XmlNode* declaration = FRootNodes->NodeNew("xml");
  declaration->SetElementType(TXmlElementType::xeDeclaration);
  declaration->AttributeAdd("version", "1.0");
  declaration->AttributeAdd("encoding", "UTF-8");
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
  FRootNodes->Clear();
  DoProgress(0);
  for (int64_t position = -1;;) {
    TUtf8XmlNode* node = FRootNodes->NodeNew({});
    node->ReadFromStream(S);
    if (FAbortParsing) return;
    if (node->GetElementType() == TXmlElementType::xeDeclaration && FCodecStream) {
      if (node->HasAttribute("encoding"))
        FCodecStream->ApplyDeclaredEncoding(node->GetAttributeByName("encoding"));
      else
        FCodecStream->ApplyDeclaredEncoding(std::nullopt);
    }
    if (node->IsClear()) node->Delete();
    const int64_t next = S.GetPosition();
    // The second test ends the reading of a stream that stops short of its size.
    if (next >= S.GetSize() || next <= position) break;
    position = next;
  }
  DoProgress(S.GetSize());
  CheckRootLevel();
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
  TovUtf8Stream codec(&buffered);
  codec.SetOnUnicodeLoss([this](TovCodecStream&) {
    if (FOnUnicodeLoss) FOnUnicodeLoss(this);
  });
  struct TCodecScope {
    TovCodecStream*& Field;
    ~TCodecScope() { Field = nullptr; }
  } scope{FCodecStream};
  FCodecStream = &codec;
  ReadFromStream(codec);
  FExternalEncoding = codec.GetEncoding();
}

void TUtf8OvXml::LoadFromFile(const Utf8String& AFileName) {
  TFileStream file(AFileName, TFileMode::fmOpenRead);
  // Others are kept from writing while the file is read.
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(file.Handle(), F_OFD_SETLK, &lock) != 0)
    throw EFOpenError(Format(SFOpenErrorEx, {AFileName, SysErrorText(errno)}));
  LoadFromStream(file);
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

namespace {

// The file a path names, its symbolic links followed; the path itself when it names none.
Utf8String RealTarget(const Utf8String& APath) {
  Utf8String path = APath;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0) return path;
    link.resize(static_cast<size_t>(n));
    if (link.front() == '/') {
      path = link;
    } else {
      const size_t slash = path.rfind('/');
      path = slash == Utf8String::npos ? link : path.substr(0, slash + 1) + link;
    }
  }
  return path;
}

[[noreturn]] void RaiseCreateError(const Utf8String& AFileName, int AErrno) {
  throw EFCreateError(Format(SFCreateErrorEx, {AFileName, SysErrorText(AErrno)}));
}

[[noreturn]] void RaiseWriteError(const Utf8String& AFileName, int AErrno) {
  throw EWriteError(Format(SFWriteErrorEx, {AFileName, SysErrorText(AErrno)}));
}

bool WriteAll(int AHandle, std::string_view ABytes) {
  while (!ABytes.empty()) {
    const ssize_t n = ::write(AHandle, ABytes.data(), ABytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    ABytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Replaces the file's content with ABytes: written and made durable beside the file, given the
// file's mode and owner, renamed over it, and the folder made durable. Only where the folder
// takes no new file is the file rewritten in place. Either way the file is never cut short
// before the new content is there.
void ReplaceFileContents(const Utf8String& AFileName, std::string_view ABytes) {
  const Utf8String target = RealTarget(AFileName);
  const size_t slash = target.rfind('/');
  const Utf8String folder = slash == Utf8String::npos ? Utf8String(".") : target.substr(0, std::max<size_t>(slash, 1));
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  static std::atomic<unsigned> counter{0};
  Utf8String temp;
  int fd = -1;
  int createErrno = 0;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = Format8("%s.%s.%d-%d.tmp", {slash == Utf8String::npos ? Utf8String() : target.substr(0, slash + 1),
                                       target.substr(slash == Utf8String::npos ? 0 : slash + 1),
                                       static_cast<int>(::getpid()), static_cast<int>(counter++)});
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      createErrno = errno;
      break;
    }
  }
  if (fd < 0) {
    // The folder takes no new file: rewrite in place, cutting only what is left over.
    if (!exists) RaiseCreateError(AFileName, createErrno ? createErrno : EEXIST);
    const int in = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (in < 0) RaiseCreateError(AFileName, errno);
    const bool ok = WriteAll(in, ABytes) && ::ftruncate(in, static_cast<off_t>(ABytes.size())) == 0 && ::fsync(in) == 0;
    const int e = errno;
    ::close(in);
    if (!ok) RaiseWriteError(AFileName, e);
    return;
  }
  bool ok = WriteAll(fd, ABytes) && ::fsync(fd) == 0;
  int e = errno;
  if (ok && exists) {
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    e = errno;
    if (ok && ::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
      ok = false;
      e = errno;
    }
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    RaiseWriteError(AFileName, e);
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

void TUtf8OvXml::SaveToFile(const Utf8String& AFileName) {
  Utf8String bytes = "\xEF\xBB\xBF";
  bytes += WriteToString();
  ReplaceFileContents(AFileName, bytes);
}

}  // namespace vrd
