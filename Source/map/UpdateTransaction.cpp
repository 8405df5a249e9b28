// Loading and saving a keyed document, and the update transaction that holds its file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string>

#include "veredav/Source/map/MapMessages.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/Source/xml/XmlMessages.h"
#include "veredav/Source/xml/XmlWriter.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Messages.h"
#include "veredav/platform/WritersLock.h"

using namespace vrd::map_texts;

namespace vrd {

Utf8String TOrvaneXmlDoc::TFileTransaction::SystemName() const { return FileNameToSystem(Name); }

bool TOrvaneXmlDoc::TFileTransaction::ChangedOnDisk() const {
  return !AgeBeforeChanges.Exists || FileChangedSince(SystemName(), AgeBeforeChanges);
}

bool TOrvaneXmlDoc::TFileTransaction::HeldDiffers() const {
  // The bytes are compared wherever they are known, whatever the time says: a share may
  // show a change of the same size within the second as no change at all.
  // Opened anew: a mount keeps the pages an open file read before, and a change that left
  // the time as it was does not clear them.
  const int fd = OpenForReading(SystemName());
  if (fd < 0) return true;
  const TFileAge held = FileAgeWithContent(fd);
  ::close(fd);
  if (!held.Exists || held.Size != AgeBeforeChanges.Size) return true;
  return AgeBeforeChanges.HashKnown ? held.ContentHash != AgeBeforeChanges.ContentHash : held != AgeBeforeChanges;
}

namespace {

// The file's age with the hash of what it holds, read now; its age alone when it cannot be
// read.
TFileAge AgeWithContentOf(const Utf8String& Name) {
  const int fd = OpenForReading(Name);
  if (fd < 0) return FileAgeOf(Name);
  const TFileAge age = FileAgeWithContent(fd);
  ::close(fd);
  return age.Exists ? age : FileAgeOf(Name);
}

// Passes what is written on to Out and keeps the hash of it, as long as it is written from
// the start to the end in one run.
class THashingStream : public TStream {
 public:
  explicit THashingStream(TStream& AOut) : FOut(AOut) {}
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* Buffer, int64_t Count) override {
    const int64_t n = FOut.Write(Buffer, Count);
    if (n > 0) {
      FHash.Add(std::string_view(static_cast<const char*>(Buffer), static_cast<size_t>(n)));
      FWritten += n;
    }
    return n;
  }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    const int64_t at = FOut.Seek(Offset, Origin);
    if (at != FWritten) FInRun = false;
    return at;
  }
  int64_t GetSize() override { return FOut.GetSize(); }
  void SetSize(int64_t NewSize) override {
    if (NewSize != FWritten) FInRun = false;
    FOut.SetSize(NewSize);
  }
  // False when the bytes were not written in one run.
  bool Hash(uint64_t& Value) const {
    Value = FHash.Value();
    return FInRun;
  }

 private:
  TStream& FOut;
  TContentHash FHash;
  int64_t FWritten = 0;
  bool FInRun = true;
};

// A pipe, a device or a socket is no file to hold for an update: it is refused before it is
// opened (a pipe's writer or a device could keep the open waiting), and once it is, should the
// name have changed between.
void RefuseUnlessFile(const Utf8String& FileName, int Handle = -1) {
  struct stat info {};
  const bool known = Handle >= 0 ? ::fstat(Handle, &info) == 0 : ::stat(FileName.c_str(), &info) == 0;
  if (known && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
    throw EFOpenError(Format(platform_texts::SFOpenErrorEx, {FileName, Utf8String(xml_texts::kSNameIsNoFile)}));
}

}  // namespace

String TOrvaneXmlDoc::FileError(const String& Verb, const String& Reason) const {
  return FileErrorText(ErrorDetailInUse(), FFile.Name, KeyDescription(), Verb, Reason);
}

void TOrvaneXmlDoc::RaiseInvalidDuringUpdate(const char16_t* MethodName) const {
  RaiseError(Format(kSInvalidUseDuringUpdate, {MethodName}), MethodName);
}

void TOrvaneXmlDoc::RecordContentAsText() {
  FFile.ContentBeforeChanges = WriteToString();
  FFile.ContentInFile = false;
  FFile.ChangeCountBeforeChanges = GetChangeCount();
}

void TOrvaneXmlDoc::RecordContentInFile(const TFileAge& Age) {
  FFile.ContentBeforeChanges.clear();
  FFile.ContentInFile = true;
  FFile.ChangeCountBeforeChanges = GetChangeCount();
  FFile.AgeBeforeChanges = Age;
}

bool TOrvaneXmlDoc::ChangedSinceRecorded() const { return GetChangeCount() != FFile.ChangeCountBeforeChanges; }

bool TOrvaneXmlDoc::ReadContentFrom(const Utf8String& FileName, TFileAge& Age, std::unique_ptr<TFileStream> Opened) {
  // Once the file is opened the old tree is gone, and with it the nodes the last lookup found.
  try {
    if (Opened != nullptr ? !LoadFromFileIfPresent(std::move(Opened), Age, false)
                          : !LoadFromFileIfPresent(FileName, Age, false))
      return false;
  } catch (...) {
    SetLastNode(nullptr);
    throw;
  }
  SetLastNode(nullptr);
  return true;
}

String TOrvaneXmlDoc::GetContentBeforeChanges() {
  if (!FFile.ContentInFile) return FFile.ContentBeforeChanges;
  if (!ChangedSinceRecorded()) return WriteToString();
  // The text the document had: the file's content read with the document's settings.
  TWideOvXml before;
  before.Assign(*this);
  TFileStream file(FFile.SystemName(), TFileMode::fmOpenRead);
  before.LoadFromStream(file);
  return before.WriteToString();
}

void TOrvaneXmlDoc::RecordStateBeforeChanges(bool InFile) {
  RecordStateBeforeChanges(InFile, FileAgeOf(FFile.SystemName()));
}

void TOrvaneXmlDoc::RecordStateBeforeChanges(bool InFile, const TFileAge& age) {
  if (InFile) {
    RecordContentInFile(age);
  } else {
    RecordContentAsText();
    FFile.AgeBeforeChanges = age;
  }
}

void TOrvaneXmlDoc::RecordStateAfterFailedWrite(TRewriteOutcome Outcome, bool OldFileWasRecorded, bool InFile) {
  if (Outcome == TRewriteOutcome::roNewUnflushed) RecordStateBeforeChanges(InFile);
  // The old bytes are back, but written again: their time is new.
  if (Outcome == TRewriteOutcome::roOldRestored && OldFileWasRecorded)
    FFile.AgeBeforeChanges = FileAgeOf(FFile.SystemName());
}

bool TOrvaneXmlDoc::ReadFile(std::unique_ptr<TFileStream> Opened) {
  FFile.Loaded = false;
  FLastError.clear();
  const Utf8String name = FFile.SystemName();
  // Taken from the opened file before it is read: a change while it is read then shows as a
  // difference.
  TFileAge age;
  bool parsed = false;
  FFile.Found = true;
  // A file that could not be read whole is read once more: a share's mount may cut a file
  // that another machine replaced while it was opened at the size of the one that replaced it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    age = TFileAge();
    parsed = false;
    FLastError.clear();
    try {
      if (!ReadContentFrom(name, age, std::move(Opened))) {
        // A folder of that name is no file either, but it is there.
        FFile.Found = false;
        FLastError = FileError(kSVerbLoad, DirectoryExists(name) ? kSNameIsAFolder : kSFileNotFound);
      } else {
        parsed = true;
        String text;
        if (ValidatesOK(text)) {
          FFile.Loaded = true;
        } else {
          FLastError = FileError(kSVerbLoad, text);
        }
      }
      break;
    } catch (const std::exception& e) {
      FLastError = FileError(kSVerbLoad, ExceptionText(e));
      // A file that is there but could not be opened keeps the age it has.
      if (!age.Exists) age = FileAgeOf(name);
      // Only what was read and did not parse is read again; a file that could not be opened
      // or read says why.
      const bool unparsed = dynamic_cast<const EFilerError*>(&e) != nullptr &&
                            dynamic_cast<const EReadError*>(&e) == nullptr && age.Exists;
      if (!unparsed) break;
    }
  }
  // A tree read whole from the file can be read from it again; any other is kept as text.
  RecordStateBeforeChanges(parsed, age);
  return FFile.Loaded;
}

bool TOrvaneXmlDoc::TakeAgainAsLoaded(const String& AFileName, const String& AContextDefault) {
  if (AFileName != FFile.Name || FFile.UpdateInProgress || !FFile.Loaded || !FFile.ContentInFile ||
      ChangedSinceRecorded() || !FSummary.IsEmpty() || FOrvaneKey != nullptr || GetRoot() == nullptr)
    return false;
  if (FFile.ChangedOnDisk()) return false;
  FContextDefault = AContextDefault;
  BeginLookup();
  ClearWarnings();
  return true;
}

bool TOrvaneXmlDoc::LoadFile() { return LoadFile(nullptr); }

bool TOrvaneXmlDoc::LoadFile(std::unique_ptr<TFileStream> Opened) {
  FFile.Loaded = false;
  FLastError.clear();
  if (FFile.UpdateInProgress) RaiseInvalidDuringUpdate(kSMethodLoadFile);
  return ReadFile(std::move(Opened));
}

void TOrvaneXmlDoc::DeleteEmptyNodesWhenAsked() {
  TWideXmlNode* top = GetRoot();
  if (!FSummary.GetDeleteEmptyNodesOnSave() || top == nullptr) return;
  const int before = top->GetTotalNodeCount();
  top->DeleteEmptyNodes();
  if (top->GetTotalNodeCount() != before) SetLastNode(nullptr);
}

bool TOrvaneXmlDoc::SaveFile() {
  FLastError.clear();
  if (FFile.UpdateInProgress) RaiseInvalidDuringUpdate(kSMethodSaveFile);
  if (!FFile.Loaded) RaiseError(kSSaveFileWithoutLoad, kSMethodSaveFile);
  try {
    DeleteEmptyNodesWhenAsked();
    String text;
    if (!ValidatesOK(text)) {
      FLastError = FileError(kSVerbSave, text);
      return false;
    }
    const bool recorded = !FFile.ChangedOnDisk();
    try {
      TUtf8OvXml::SaveToFile(FFile.SystemName());
    } catch (const ERewriteError& e) {
      FLastError = FileError(kSVerbSave, ExceptionText(e));
      RecordStateAfterFailedWrite(e.Outcome, recorded, true);
      return false;
    }
    RecordStateBeforeChanges(true, AgeWithContentOf(FFile.SystemName()));
    return true;
  } catch (const std::exception& e) {
    FLastError = FileError(kSVerbSave, ExceptionText(e));
    return false;
  }
}

void TOrvaneXmlDoc::CloseUpdate() {
  FFile.Held.reset();
  FFile.UpdateInProgress = false;
}

bool TOrvaneXmlDoc::BeginUpdate(bool& FileReloaded) {
  FileReloaded = false;
  FLastError.clear();
  if (FFile.UpdateInProgress) RaiseError(kSBeginUpdateTwice, kSVerbBeginUpdate);
  if (ChangedSinceRecorded()) RaiseError(kSChangesBeforeBeginUpdate, kSVerbBeginUpdate);
  String verb = kSVerbBeginUpdate;
  try {
    const Utf8String name = FFile.SystemName();
    RefuseUnlessFile(name);
    FFile.Held = std::make_unique<TFileUpdateHandle>(name);
    RefuseUnlessFile(name, FFile.Held->Handle());
    // Compared only once the file is held, so that no change slips in between.
    const TFileAge& age = FFile.Held->AgeWhenOpened();
    if (!age.Exists || age != FFile.AgeBeforeChanges || FFile.HeldDiffers()) {
      if (!ReadFile()) {
        CloseUpdate();
        return false;
      }
      FileReloaded = true;
    }
    FFile.UpdateInProgress = true;
    if (FileReloaded) {
      verb = verb + kSOpenBracket + kSErrorIn + kSReloadedVerbEnd;
      DoKeyedFileReloaded();
    }
    return true;
  } catch (const std::exception& e) {
    FLastError = FileError(verb, ExceptionText(e));
    CloseUpdate();
    return false;
  }
}

void TOrvaneXmlDoc::WriteEncodedText(TStream& Out) {
  if (GetExternalEncoding() == TStringEncodingType::seUTF8 && WriteCheckedUtf8To(Out, {})) return;
  TovUtf8Stream codec(&Out);
  codec.SetEncoding(GetExternalEncoding());
  codec.SetCodePage(GetExternalCodePage());
  WriteCheckedToStream(codec);
}

bool TOrvaneXmlDoc::HeldFileUnchanged() const {
  TFileAge age;
  return FFile.Held->NameLeadsToHeld(age) && age == FFile.AgeBeforeChanges && !FFile.HeldDiffers();
}

bool TOrvaneXmlDoc::EndUpdate() {
  if (!FFile.UpdateInProgress) RaiseError(kSEndUpdateWithoutBegin, kSMethodEndUpdate);
  struct TEnd {
    TOrvaneXmlDoc& Doc;
    ~TEnd() { Doc.CloseUpdate(); }
  } end{*this};
  try {
    DeleteEmptyNodesWhenAsked();
    String text;
    if (!ValidatesOK(text)) {
      FLastError = FileError(kSVerbEndUpdateFor, text);
      CancelUpdate();
      return false;
    }
    if (!HeldFileUnchanged()) {
      // A writer that ignores the lock replaced or changed the file: its version wins.
      const bool reloaded = ReadFile();
      String reason = kSChangedByAnotherProcess;
      if (!reloaded) reason += platform_texts::SLineBreak + FLastError;
      FLastError = FileError(kSVerbEndUpdateFor, reason);
      if (reloaded) DoKeyedFileReloaded();
      return false;
    }
    // The file holds the document's text unless the 8-bit code page lost characters of it.
    const TStringEncodingType encoding = GetExternalEncoding();
    const bool inFile = encoding == TStringEncodingType::seUTF8 || encoding == TStringEncodingType::seUTF16LE ||
                        encoding == TStringEncodingType::seUTF16BE;
    uint64_t written = 0;
    bool hashKnown = false;
    const int64_t writtenAt = NowNs();
    try {
      // Checked and encoded into a new file as it is written: an error leaves the old one as
      // it was.
      FFile.Held->Rewrite([&](TStream& Out) {
        THashingStream hashed(Out);
        WriteEncodedText(hashed);
        hashKnown = hashed.Hash(written);
      });
      if (!hashKnown) {
        const TFileAge read = FileAgeWithContent(FFile.Held->Handle());
        hashKnown = read.Exists;
        written = read.ContentHash;
      }
      FFile.Held->Close();
    } catch (const ERewriteError& e) {
      FLastError = FileError(kSVerbEndUpdateFor, ExceptionText(e));
      RecordStateAfterFailedWrite(e.Outcome, true, inFile);
      return false;
    }
    RecordStateBeforeChanges(inFile);
    FFile.AgeBeforeChanges.HashKnown = FFile.AgeBeforeChanges.Exists && hashKnown;
    FFile.AgeBeforeChanges.ContentHash = written;
    FFile.AgeBeforeChanges.LookedAtNs = writtenAt;
    return true;
  } catch (const std::exception& e) {
    FLastError = FileError(kSVerbEndUpdateFor, ExceptionText(e));
    return false;
  }
}

void TOrvaneXmlDoc::CancelUpdate() {
  if (!FFile.UpdateInProgress) RaiseError(kSCancelUpdateWithoutBegin, kSMethodCancelUpdate);
  struct TClose {
    TOrvaneXmlDoc& Doc;
    ~TClose() { Doc.CloseUpdate(); }
  } close{*this};
  SetLastNode(nullptr);
  if (!FFile.ContentInFile) {
    ReadFromString(std::u16string_view(FFile.ContentBeforeChanges));
  } else if (ChangedSinceRecorded()) {
    // Read through the held handle: the content as it was recorded, even when a writer that
    // ignores the lock has renamed another file over the path meanwhile.
    const TStringEncodingType encoding = GetExternalEncoding();
    TFileAge age;
    bool read = false;
    try {
      read = ReadContentFrom("/proc/self/fd/" + std::to_string(FFile.Held->Handle()), age);
    } catch (const EFOpenError&) {
    }
    // Without /proc the path still names the held file unless that writer replaced it.
    if (!read && !ReadContentFrom(FFile.SystemName(), age))
      throw EFOpenError(Format(platform_texts::SFOpenErrorEx, {Utf16ToUtf8(FFile.Name), SysErrorText(ENOENT)}));
    SetExternalEncoding(encoding);
  }
  FFile.ChangeCountBeforeChanges = GetChangeCount();
}

bool TOrvaneXmlDoc::HasChangedOnDisk() const { return !FFile.Name.empty() && FFile.ChangedOnDisk(); }

}  // namespace vrd
