// Loading and saving a keyed document, and the update transaction that holds its file.
#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <string>

#include "veredav/Source/map/MapMessages.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/Source/xml/XmlMessages.h"
#include "veredav/Source/xml/XmlWriter.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Messages.h"

using namespace vrd::map_texts;

namespace vrd {

namespace {

// A file that cannot be queried always counts as changed.
bool FileAgeDiffers(const Utf8String& FileName, const TFileAge& Recorded) {
  const TFileAge age = FileAgeOf(FileName);
  return !age.Exists || age != Recorded;
}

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
  return FileErrorText(ErrorDetailInUse(), FFilePathAndName, KeyDescription(), Verb, Reason);
}

void TOrvaneXmlDoc::RaiseInvalidDuringUpdate(const char16_t* MethodName) const {
  RaiseError(Format(kSInvalidUseDuringUpdate, {MethodName}), MethodName);
}

void TOrvaneXmlDoc::RecordContentAsText() {
  FContentBeforeChanges = WriteToString();
  FContentInFile = false;
  FChangeCountBeforeChanges = GetChangeCount();
}

void TOrvaneXmlDoc::RecordContentInFile(const TFileAge& Age) {
  FContentBeforeChanges.clear();
  FContentInFile = true;
  FChangeCountBeforeChanges = GetChangeCount();
  FFileAgeBeforeChanges = Age;
}

bool TOrvaneXmlDoc::ChangedSinceRecorded() const { return GetChangeCount() != FChangeCountBeforeChanges; }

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
  if (!FContentInFile) return FContentBeforeChanges;
  if (!ChangedSinceRecorded()) return WriteToString();
  // The text the document had: the file's content read with the document's settings.
  TWideOvXml before;
  before.Assign(*this);
  TFileStream file(FileNameToSystem(FFilePathAndName), TFileMode::fmOpenRead);
  before.LoadFromStream(file);
  return before.WriteToString();
}

void TOrvaneXmlDoc::RecordStateBeforeChanges(bool InFile) {
  RecordStateBeforeChanges(InFile, FileAgeOf(FileNameToSystem(FFilePathAndName)));
}

void TOrvaneXmlDoc::RecordStateBeforeChanges(bool InFile, const TFileAge& age) {
  if (InFile) {
    RecordContentInFile(age);
  } else {
    RecordContentAsText();
    FFileAgeBeforeChanges = age;
  }
}

void TOrvaneXmlDoc::RecordStateAfterFailedWrite(TRewriteOutcome Outcome, bool OldFileWasRecorded, bool InFile) {
  if (Outcome == TRewriteOutcome::roNewUnflushed) RecordStateBeforeChanges(InFile);
  // The old bytes are back, but written again: their time is new.
  if (Outcome == TRewriteOutcome::roOldRestored && OldFileWasRecorded)
    FFileAgeBeforeChanges = FileAgeOf(FileNameToSystem(FFilePathAndName));
}

bool TOrvaneXmlDoc::ReadFile(std::unique_ptr<TFileStream> Opened) {
  FXmlOK = false;
  FLastError.clear();
  FFileLoaded = false;
  const Utf8String name = FileNameToSystem(FFilePathAndName);
  // Taken from the opened file before it is read: a change while it is read then shows as a
  // difference.
  TFileAge age;
  bool parsed = false;
  FFileFound = true;
  try {
    if (!ReadContentFrom(name, age, std::move(Opened))) {
      // A folder of that name is no file either, but it is there.
      FFileFound = false;
      FLastError = FileError(kSVerbLoad, DirectoryExists(name) ? kSNameIsAFolder : kSFileNotFound);
    } else {
      parsed = true;
      String text;
      if (ValidatesOK(text)) {
        FXmlOK = true;
        FFileLoaded = true;
      } else {
        FLastError = FileError(kSVerbLoad, text);
      }
    }
  } catch (const std::exception& e) {
    FLastError = FileError(kSVerbLoad, ExceptionText(e));
    // A file that is there but could not be opened keeps the age it has.
    if (!age.Exists) age = FileAgeOf(name);
  }
  // A tree read whole from the file can be read from it again; any other is kept as text.
  RecordStateBeforeChanges(parsed, age);
  return FFileLoaded;
}

bool TOrvaneXmlDoc::TakeAgainAsLoaded(const String& AFileName, const String& AContextDefault) {
  if (AFileName != FFilePathAndName || FUpdateInProgress || !FFileLoaded || !FXmlOK || !FContentInFile ||
      ChangedSinceRecorded() || FXsdSummarySet || !FXsdUrl.empty() || FContextSupported || FDeleteEmptyNodesOnSave ||
      FOrvaneKey != nullptr || GetRoot() == nullptr)
    return false;
  if (FileAgeDiffers(FileNameToSystem(FFilePathAndName), FFileAgeBeforeChanges)) return false;
  FContextDefault = AContextDefault;
  BeginLookup();
  ClearWarnings();
  return true;
}

bool TOrvaneXmlDoc::LoadFile() { return LoadFile(nullptr); }

bool TOrvaneXmlDoc::LoadFile(std::unique_ptr<TFileStream> Opened) {
  FXmlOK = false;
  FLastError.clear();
  FFileLoaded = false;
  if (FUpdateInProgress) RaiseInvalidDuringUpdate(kSMethodLoadFile);
  return ReadFile(std::move(Opened));
}

void TOrvaneXmlDoc::DeleteEmptyNodesWhenAsked() {
  TWideXmlNode* top = GetRoot();
  if (!FDeleteEmptyNodesOnSave || top == nullptr) return;
  const int before = top->GetTotalNodeCount();
  top->DeleteEmptyNodes();
  if (top->GetTotalNodeCount() != before) SetLastNode(nullptr);
}

bool TOrvaneXmlDoc::SaveFile() {
  FLastError.clear();
  if (FUpdateInProgress) RaiseInvalidDuringUpdate(kSMethodSaveFile);
  if (!FFileLoaded) RaiseError(kSSaveFileWithoutLoad, kSMethodSaveFile);
  try {
    DeleteEmptyNodesWhenAsked();
    String text;
    if (!ValidatesOK(text)) {
      FLastError = FileError(kSVerbSave, text);
      return false;
    }
    const Utf8String name = FileNameToSystem(FFilePathAndName);
    const bool recorded = !FileAgeDiffers(name, FFileAgeBeforeChanges);
    try {
      TUtf8OvXml::SaveToFile(name);
    } catch (const ERewriteError& e) {
      FLastError = FileError(kSVerbSave, ExceptionText(e));
      RecordStateAfterFailedWrite(e.Outcome, recorded, true);
      return false;
    }
    RecordStateBeforeChanges(true);
    return true;
  } catch (const std::exception& e) {
    FLastError = FileError(kSVerbSave, ExceptionText(e));
    return false;
  }
}

void TOrvaneXmlDoc::CloseUpdate() {
  FFileStreamForUpdate.reset();
  FUpdateInProgress = false;
}

bool TOrvaneXmlDoc::BeginUpdate(bool& FileReloaded) {
  FileReloaded = false;
  FLastError.clear();
  if (FUpdateInProgress) RaiseError(kSBeginUpdateTwice, kSVerbBeginUpdate);
  if (ChangedSinceRecorded()) RaiseError(kSChangesBeforeBeginUpdate, kSVerbBeginUpdate);
  String verb = kSVerbBeginUpdate;
  try {
    const Utf8String name = FileNameToSystem(FFilePathAndName);
    RefuseUnlessFile(name);
    FFileStreamForUpdate = std::make_unique<TFileUpdateHandle>(name);
    RefuseUnlessFile(name, FFileStreamForUpdate->Handle());
    // Compared only once the file is held, so that no change slips in between.
    const TFileAge& age = FFileStreamForUpdate->AgeWhenOpened();
    if (!age.Exists || age != FFileAgeBeforeChanges) {
      if (!ReadFile()) {
        CloseUpdate();
        return false;
      }
      FileReloaded = true;
    }
    FUpdateInProgress = true;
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
  return FFileStreamForUpdate->NameLeadsToHeld(age) && age == FFileAgeBeforeChanges;
}

bool TOrvaneXmlDoc::EndUpdate() {
  if (!FUpdateInProgress) RaiseError(kSEndUpdateWithoutBegin, kSMethodEndUpdate);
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
    try {
      // Checked and encoded into a new file as it is written: an error leaves the old one as
      // it was.
      FFileStreamForUpdate->Rewrite([&](TStream& Out) { WriteEncodedText(Out); });
      FFileStreamForUpdate->Close();
    } catch (const ERewriteError& e) {
      FLastError = FileError(kSVerbEndUpdateFor, ExceptionText(e));
      RecordStateAfterFailedWrite(e.Outcome, true, inFile);
      return false;
    }
    RecordStateBeforeChanges(inFile);
    return true;
  } catch (const std::exception& e) {
    FLastError = FileError(kSVerbEndUpdateFor, ExceptionText(e));
    return false;
  }
}

void TOrvaneXmlDoc::CancelUpdate() {
  if (!FUpdateInProgress) RaiseError(kSCancelUpdateWithoutBegin, kSMethodCancelUpdate);
  struct TClose {
    TOrvaneXmlDoc& Doc;
    ~TClose() { Doc.CloseUpdate(); }
  } close{*this};
  SetLastNode(nullptr);
  if (!FContentInFile) {
    ReadFromString(std::u16string_view(FContentBeforeChanges));
  } else if (ChangedSinceRecorded()) {
    // Read through the held handle: the content as it was recorded, even when a writer that
    // ignores the lock has renamed another file over the path meanwhile.
    const TStringEncodingType encoding = GetExternalEncoding();
    TFileAge age;
    bool read = false;
    try {
      read = ReadContentFrom("/proc/self/fd/" + std::to_string(FFileStreamForUpdate->Handle()), age);
    } catch (const EFOpenError&) {
    }
    // Without /proc the path still names the held file unless that writer replaced it.
    if (!read && !ReadContentFrom(FileNameToSystem(FFilePathAndName), age))
      throw EFOpenError(Format(platform_texts::SFOpenErrorEx, {Utf16ToUtf8(FFilePathAndName), SysErrorText(ENOENT)}));
    SetExternalEncoding(encoding);
  }
  FChangeCountBeforeChanges = GetChangeCount();
}

bool TOrvaneXmlDoc::HasChangedOnDisk() const {
  return !FFilePathAndName.empty() && FileAgeDiffers(FileNameToSystem(FFilePathAndName), FFileAgeBeforeChanges);
}

}  // namespace vrd
