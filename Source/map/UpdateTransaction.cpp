// Loading and saving a keyed document, and the update transaction that holds its file.
#include <sys/stat.h>

#include <exception>

#include "Source/map/MapMessages.h"
#include "Source/map/OrvaneXmlDoc.h"
#include "platform/Format.h"

namespace vrd {

namespace {

// A file that cannot be queried always counts as changed.
bool FileAgeDiffers(const Utf8String& FileName, const TFileAge& Recorded) {
  const TFileAge age = FileAgeOf(FileName);
  return !age.Exists || age != Recorded;
}

}  // namespace

String TOrvaneXmlDoc::FileError(const String& Verb, const String& Reason) const {
  return FileErrorText(ErrorDetailInUse(), FFilePathAndName, KeyDescription(), Verb, Reason);
}

void TOrvaneXmlDoc::RaiseInvalidDuringUpdate(const char16_t* MethodName) const {
  RaiseError(Format(kSInvalidUseDuringUpdate, {MethodName}), MethodName);
}

void TOrvaneXmlDoc::RecordStateBeforeChanges() {
  FContentBeforeChanges = WriteToString();
  FFileAgeBeforeChanges = FileAgeOf(Utf16ToUtf8(FFilePathAndName));
}

bool TOrvaneXmlDoc::ReadFile() {
  FXmlOK = false;
  FLastError.clear();
  FFileLoaded = false;
  const Utf8String name = Utf16ToUtf8(FFilePathAndName);
  // Taken before the file is opened: a change while it is read then shows as a difference.
  const TFileAge age = FileAgeOf(name);
  try {
    if (!FileExists(name)) {
      FLastError = FileError(kSVerbLoad, kSFileNotFound);
    } else {
      {
        TFileStream file(name, TFileMode::fmOpenRead);
        // The old tree is gone, and with it the nodes the last lookup found.
        SetLastNode(nullptr);
        LoadFromStream(file);
      }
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
  }
  FContentBeforeChanges = WriteToString();
  FFileAgeBeforeChanges = age;
  return FFileLoaded;
}

bool TOrvaneXmlDoc::LoadFile() {
  FXmlOK = false;
  FLastError.clear();
  FFileLoaded = false;
  if (FUpdateInProgress) RaiseInvalidDuringUpdate(kSMethodLoadFile);
  return ReadFile();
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
    TUtf8OvXml::SaveToFile(Utf16ToUtf8(FFilePathAndName));
    RecordStateBeforeChanges();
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
  if (WriteToString() != FContentBeforeChanges) RaiseError(kSChangesBeforeBeginUpdate, kSVerbBeginUpdate);
  String verb = kSVerbBeginUpdate;
  try {
    const Utf8String name = Utf16ToUtf8(FFilePathAndName);
    FFileStreamForUpdate = std::make_unique<TFileUpdateHandle>(name);
    // Compared only once the file is held, so that no change slips in between.
    if (FileAgeDiffers(name, FFileAgeBeforeChanges)) {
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

std::string TOrvaneXmlDoc::EncodedText() {
  TMemoryStream bytes;
  TovUtf8Stream codec(&bytes);
  codec.SetEncoding(GetExternalEncoding());
  codec.SetCodePage(GetExternalCodePage());
  WriteToStream(codec);
  return bytes.TakeBytes();
}

bool TOrvaneXmlDoc::HeldFileUnchanged() const {
  const Utf8String name = Utf16ToUtf8(FFilePathAndName);
  struct stat held{}, named{};
  if (::fstat(FFileStreamForUpdate->Handle(), &held) != 0 || ::stat(name.c_str(), &named) != 0) return false;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino && !FileAgeDiffers(name, FFileAgeBeforeChanges);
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
    // Encoded whole before the file is touched: an encoding error leaves it as it was.
    const std::string bytes = EncodedText();
    if (!HeldFileUnchanged()) {
      // A writer that ignores the lock replaced or changed the file: its version wins.
      const bool reloaded = ReadFile();
      String reason = kSChangedByAnotherProcess;
      if (!reloaded) reason += u"\r\n" + FLastError;
      FLastError = FileError(kSVerbEndUpdateFor, reason);
      if (reloaded) DoKeyedFileReloaded();
      return false;
    }
    FFileStreamForUpdate->Rewrite(bytes);
    FContentBeforeChanges = WriteToString();
    FFileAgeBeforeChanges = FileAgeOf(Utf16ToUtf8(FFilePathAndName));
    return true;
  } catch (const std::exception& e) {
    FLastError = FileError(kSVerbEndUpdateFor, ExceptionText(e));
    return false;
  }
}

void TOrvaneXmlDoc::CancelUpdate() {
  if (!FUpdateInProgress) RaiseError(kSCancelUpdateWithoutBegin, kSMethodCancelUpdate);
  CloseUpdate();
  SetLastNode(nullptr);
  ReadFromString(std::u16string_view(FContentBeforeChanges));
}

bool TOrvaneXmlDoc::HasChangedOnDisk() const {
  return !FFilePathAndName.empty() && FileAgeDiffers(Utf16ToUtf8(FFilePathAndName), FFileAgeBeforeChanges);
}

}  // namespace vrd
