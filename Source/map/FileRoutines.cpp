/*
 * Path tests work on the text alone. Folder creation goes through the platform file layer in
 * system encoding and turns OS failures and thrown exceptions into false plus a message.
 */
#include "veredav/Source/map/FileRoutines.h"

#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Streams.h"

namespace vrd {

bool IsAbsolutePath(const String& FileName) { return !FileName.empty() && FileName[0] == u'/'; }

String ParentDirOf(const String& FileName) {
  String dir = ExtractFilePath(FileName);
  if (dir.empty() || dir == u"/") return dir;
  // Dropping the trailing slash makes ExtractFilePath return the folder above, e.g. "/a/b/"
  // becomes "/a/b", which gives "/a/".
  dir.pop_back();
  return ExtractFilePath(dir);
}

String LastOSErrorText() {
  const int code = GetLastOSError();
  return code == 0 ? String() : SysErrorText(code);
}

bool ForceFileDirectories(const String& FileName, String& ErrorMsg) {
  ErrorMsg.clear();
  const String dir = ExtractFilePath(FileName);
  try {
    const Utf8String dir8 = FileNameToSystem(dir);
    if (dir.empty() || DirectoryExists(dir8)) return true;
    if (ForceDirectories(dir8)) return true;
    ErrorMsg = LastOSErrorText();
    return false;
  } catch (const Exception& E) {
    ErrorMsg = E.Message();
    return false;
  }
}

}  // namespace vrd
