/*
 * Builds an activated key. The constructor records the file name with its folder and parent
 * folder, forces the detail's KeyType to ktFile, and makes the keyed document for that file
 * without loading it. Whenever the key holds a document, at construction or through SetKeyedFile,
 * it is tied to the map and the key by AttachDocument. Raised errors follow the map's
 * ErrorDetailAllowed. CreateKeyedFileFromString reports failure through its result and
 * ErrorMessage, and raises only while an update is open.
 */
#include "veredav/Source/map/OrvaneKey.h"

#include <exception>

#include "veredav/Source/map/FileRoutines.h"
#include "veredav/Source/map/MapMessages.h"
#include "veredav/Source/map/Orvanix.h"
#include "veredav/Source/xml/WideXml.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Format.h"

using namespace vrd::map_texts;

namespace vrd {

TOrvaneKey::TOrvaneKey(TOrvanix& AOwner, int32_t AKeyIndex, const String& AKeyedFileName,
                       const String& ARequiredRootNodeName, const TKeyedDetail& AKeyedDetail)
    : TComponent(&AOwner),
      FOrvanix(AOwner),
      FKeyIndex(AKeyIndex),
      FKeyedDetail(AKeyedDetail),
      FKeyedFileName(AKeyedFileName),
      FKeyedFilePath(ExtractFilePath(AKeyedFileName)),
      FKeyedFilePathParentDir(ParentDirOf(AKeyedFileName)),
      FKeyedFileRootNodeName(ARequiredRootNodeName) {
  // The stored detail is a copy, so the caller's record keeps whatever KeyType it had.
  FKeyedDetail.KeyType = TOrvaneKeyType::ktFile;
  FKeyedFile = std::make_unique<TOrvaneXmlDoc>(FKeyedFileName, FKeyedFileRootNodeName, FKeyedDetail.ContextValue,
                                               kSContextAttribute);
  AttachDocument();
  FKeyedFile->SetXmlFormat(TXmlFormatType::xfReadable);
  FKeyedFile->RecordContentAsText();
  // Existence is checked once, here. A file created later does not clear the note.
  if (!GetKeyedFileExists()) FKeyedFile->NoteFileNotFound();
}

// Resetting in the body frees the document while the rest of the key and its TComponent base still
// exist.
TOrvaneKey::~TOrvaneKey() { FKeyedFile.reset(); }

void TOrvaneKey::AttachDocument() {
  if (FKeyedFile != nullptr) FKeyedFile->AttachTo(FOrvanix, this);
}

void TOrvaneKey::SetKeyedFile(std::unique_ptr<TOrvaneXmlDoc> AValue) {
  FKeyedFile = std::move(AValue);
  AttachDocument();
}

bool TOrvaneKey::GetKeyedFileExists() const { return FileExists(FileNameToSystem(FKeyedFileName)); }

const String& TOrvaneKey::GetKeyedFileLastError() const {
  // A static empty string keeps the returned reference valid when no document is held.
  static const String kNone;
  return FKeyedFile != nullptr ? FKeyedFile->GetLastError() : kNone;
}

void TOrvaneKey::RaiseError(const String& Msg, const String& MethodName) const {
  RaiseComponentError(Msg, MethodName, *this, FOrvanix.GetErrorDetailAllowed());
}

String TOrvaneKey::FileNameForError() const {
  return vrd::FileNameForError(FOrvanix.GetErrorDetailAllowed(), FKeyedFileName);
}

bool TOrvaneKey::CreateKeyedFileFromString(const String& AFileContents, String& ErrorMessage) {
  ErrorMessage.clear();
  // This check is outside the try, so the raise reaches the caller instead of becoming a false
  // result.
  if (FKeyedFile != nullptr && FKeyedFile->GetUpdateInProgress())
    RaiseError(Format(kSInvalidUseDuringUpdate, {kSMethodCreateKeyedFileFromString}),
               kSMethodCreateKeyedFileFromString);
  const auto failure = [&](const String& Reason) {
    ErrorMessage = Format(kSUnableToKeyedFile, {kSVerbCreate, FKeyedDetail.KeyDesc, FileNameForError() + u": " + Reason});
    return false;
  };
  try {
    TWideOvXml doc;
    // The text is parsed only to check it and to rewrite it in readable form; the key's own
    // document is not used.
    doc.ReadFromString(AFileContents);
    doc.SetXmlFormat(TXmlFormatType::xfReadable);
    String folderError;
    if (!ForceFileDirectories(FKeyedFileName, folderError)) return failure(kSUnableToCreateFolders + folderError);
    doc.SaveToFile(FileNameToSystem(FKeyedFileName));
    return true;
  } catch (const std::exception& e) {
    return failure(ExceptionText(e));
  }
}

}  // namespace vrd
