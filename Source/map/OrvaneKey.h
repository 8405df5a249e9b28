#pragma once
// An activated key: the file a key (or a temporary key) resolved to, and the keyed document
// for that file, which the key owns. Keys are made by the map's activation and owned by the
// map.
//
// Threads: a key belongs to its map's thread, as the map does (Orvanix.h).
#include <cstdint>
#include <memory>

#include "veredav/Source/map/KeyedDetail.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/platform/Component.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TOrvanix;

class TOrvaneKey : public TComponent {
 public:
  // CreateKey: a key in slot AKeyIndex of AOwner, which frees it. Its document is made for
  // the file with the detail's context as default context and the context attribute
  // "context", but not loaded; its LastError says "locate" and "File not found" when the
  // file does not exist.
  TOrvaneKey(TOrvanix& AOwner, int32_t AKeyIndex, const String& AKeyedFileName,
             const String& ARequiredRootNodeName, const TKeyedDetail& AKeyedDetail);
  ~TOrvaneKey() override;

  // Whether the file exists now.
  bool GetKeyedFileExists() const;
  const String& GetKeyedFileLastError() const;
  const String& GetKeyedFileName() const { return FKeyedFileName; }
  // The file's folder and the folder above it, each with a trailing "/".
  const String& GetKeyedFilePath() const { return FKeyedFilePath; }
  const String& GetKeyedFilePathParentDir() const { return FKeyedFilePathParentDir; }
  const String& GetKeyedFileRootNodeName() const { return FKeyedFileRootNodeName; }
  // The map's request record at activation, with KeyType ktFile.
  const TKeyedDetail& GetKeyedDetail() const { return FKeyedDetail; }
  int32_t GetKeyIndex() const { return FKeyIndex; }
  // The key's document (owned); a new one replaces and frees the old and belongs to the key.
  TOrvaneXmlDoc* GetKeyedFile() const { return FKeyedFile.get(); }
  void SetKeyedFile(std::unique_ptr<TOrvaneXmlDoc> AValue);
  // The map that owns the key.
  TOrvanix& GetOrvanix() const { return FOrvanix; }

  // Writes a new file for the key from XML text (UTF-8 with a byte-order mark, readable),
  // creating its folders. False with the reason in ErrorMessage when the text does not parse
  // or the folders or the file cannot be made. The key's own document is not touched. Raises
  // while the document has an update open.
  bool CreateKeyedFileFromString(const String& AFileContents, String& ErrorMessage);

 private:
  [[noreturn]] void RaiseError(const String& Msg, const String& MethodName) const;
  void AttachDocument();
  // The file as the map's ErrorDetailAllowed lets a text name it.
  String FileNameForError() const;

  TOrvanix& FOrvanix;
  int32_t FKeyIndex;
  TKeyedDetail FKeyedDetail;
  String FKeyedFileName;
  String FKeyedFilePath;
  String FKeyedFilePathParentDir;
  String FKeyedFileRootNodeName;
  std::unique_ptr<TOrvaneXmlDoc> FKeyedFile;
};

}  // namespace vrd
