/*
 * Creates and deletes the scheme's files and folders through a TOrvanix map that the setup owns:
 * branch folders, the branch and local context files, the global-settings file in the root, the
 * branch and local keyboxes, and the environment variable. Most operations first reset the map, so
 * that the root, the branch keybox and the environment are read as they are now. They then check
 * the branch, root and path in a fixed order, and only after that touch the disk. New files are
 * written through a temporary key of the map, inside a TKeysReleased scope, from an XML template.
 * Failures return false or -1 and leave their worded text in FLastError; exceptions are caught and
 * become that text.
 */
#include "veredav/Source/map/OrvanixSetup.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "veredav/Source/map/EnvironmentVariable.h"
#include "veredav/Source/map/FileRoutines.h"
#include "veredav/Source/map/FileTemplate.h"
#include "veredav/Source/map/MapMessages.h"
#include "veredav/Source/map/OrvanixBranch.h"
#include "veredav/Source/map/ProcessEnvironment.h"
#include "veredav/Source/map/SetupGuard.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Format.h"

using namespace vrd::map_texts;

namespace vrd {

namespace {

namespace fs = std::filesystem;

// An empty S gives "/", so callers test for empty first where that matters.
String WithTrailingSlash(const String& S) { return !S.empty() && S.back() == u'/' ? S : S + u'/'; }

String WithoutTrailingSlash(const String& S) {
  return !S.empty() && S.back() == u'/' ? S.substr(0, S.size() - 1) : S;
}

// A trailing "/" removed, then one leading "/".
String TrimmedBranch(String Branch) {
  if (!Branch.empty() && Branch.back() == u'/') Branch.pop_back();
  if (!Branch.empty() && Branch.front() == u'/') Branch.erase(0, 1);
  return Branch;
}

std::string WithTrailingDelimiter8(const std::string& S) { return !S.empty() && S.back() == '/' ? S : S + '/'; }

// Whether Folder, with links resolved, lies strictly inside Root.
bool CanonicallyInside(const String& Folder, const String& Root) {
  // Both paths are resolved through links first; if either cannot be resolved (missing, no
  // access), the folder counts as outside.
  std::error_code ec;
  const fs::path folder = fs::canonical(fs::path(FileNameToSystem(Folder)), ec);
  if (ec) return false;
  const fs::path root = fs::canonical(fs::path(FileNameToSystem(Root)), ec);
  if (ec) return false;
  const std::string f = folder.string();
  // The delimiter is appended to the root so a sibling does not match. With root "/data/ov", r is
  // "/data/ov/": "/data/ovx" fails the prefix test, and "/data/ov" itself fails the length test.
  const std::string r = WithTrailingDelimiter8(root.string());
  return f.size() > r.size() && f.compare(0, r.size(), r) == 0;
}

int EntryCount(const String& Folder) {
  std::error_code ec;
  int count = 0;
  // An error when opening or stepping ends the count, so the result may be short or 0.
  for (fs::directory_iterator it(fs::path(FileNameToSystem(Folder)), ec), end; !ec && it != end; it.increment(ec)) ++count;
  return count;
}

// Removes the file and flushes its folder; Reason: the system's text when that fails.
bool DeleteFileNow(const String& FileName, String& Reason) {
  if (DeleteFile(FileNameToSystem(FileName))) return true;
  Reason = LastOSErrorText();
  return false;
}

// The default context goes through EscapeString in UTF-8 and is converted back before it is placed
// between the line's fixed start and end.
String DefaultContextLine(const String& DefaultContext) {
  return String(kSDefaultContextLineStart) + Utf8ToUtf16(EscapeString(Utf16ToUtf8(DefaultContext))) +
         kSDefaultContextLineEnd;
}

const char16_t* KeyboxKind(TKeyboxLocation Location) {
  return Location == TKeyboxLocation::klBranch ? kSBranchKeyboxKind : kSLocalKeyboxKind;
}

}  // namespace

// The map is made with the setup as its owner. All error details are allowed, so the warnings and
// key errors the setup passes on can name their files.
TOrvanixSetup::TOrvanixSetup(TComponent* AOwner) : TComponent(AOwner), FOrvanix(new TOrvanix(this)) {
  FOrvanix->SetErrorDetailAllowed(AllErrorDetails);
}

TOrvanixSetup::~TOrvanixSetup() { delete FOrvanix; }

// Made without owner; the caller owns the setup and, through it, the map.
std::unique_ptr<TOrvanixSetup> TOrvanixSetup::CreateForBranch(const String& AOrvaneBranch) {
  auto setup = std::make_unique<TOrvanixSetup>(nullptr);
  setup->SetOrvaneBranch(AOrvaneBranch);
  return setup;
}

std::unique_ptr<TOrvanixSetup> TOrvanixSetup::CreateForService(const String& AOrvaneBranch,
                                                               const String& ALocalKeyboxPrefix) {
  // The prefix changes only the setup's own local keybox file name; it is not passed to the map.
  auto setup = CreateForBranch(AOrvaneBranch);
  setup->SetLocalKeyboxPrefix(ALocalKeyboxPrefix);
  return setup;
}

// ---- Properties ----------------------------------------------------------------------------

const String& TOrvanixSetup::GetOrvaneBranch() const { return FOrvanix->GetOrvaneBranch(); }

void TOrvanixSetup::SetOrvaneBranch(const String& AValue) {
  // Keys are deactivated first because the map refuses a branch change while any key is active.
  FOrvanix->DeactivateAllKeys();
  FOrvanix->SetOrvaneBranch(AValue);
}

bool TOrvanixSetup::GetBranchKeyboxExists() {
  // The map is reset so that the answer reflects the branch keybox file as it is now.
  ResetMap();
  return FOrvanix->GetBranchKeyboxExists();
}

bool TOrvanixSetup::GetLocalKeyboxExists() const {
  // Checked directly on disk without a map reset; false while no local keybox path is set.
  return !FLocalKeyboxPathAndFileName.empty() && FileExists(FileNameToSystem(FLocalKeyboxPathAndFileName));
}

int TOrvanixSetup::GetBranchKeyboxKeyGroupCount() { return ReportedKeyGroupCount(TKeyboxLocation::klBranch); }

int TOrvanixSetup::GetLocalKeyboxKeyGroupCount() { return ReportedKeyGroupCount(TKeyboxLocation::klLocal); }

void TOrvanixSetup::SetLocalKeyboxPath(const String& AValue) {
  // An empty value clears both the path and the full file name, which local keybox and context
  // operations then refuse.
  if (AValue.empty()) {
    FLocalKeyboxPath.clear();
    FLocalKeyboxPathAndFileName.clear();
    return;
  }
  const String path = WithTrailingSlash(AValue);
  const String& root = FOrvanix->GetOrvanixRootFolder();
  // A path that starts, ignoring case, with the root the map last read is refused by raising;
  // unlike the other setup methods, this one does not report through FLastError. With root
  // "/srv/ov/", the path "/srv/ov/app/" raises.
  if (!root.empty() && path.size() >= root.size() && SameText(std::u16string_view(path).substr(0, root.size()), root))
    throw Exception(String(kSRootInLocalKeyboxPath));
  FLocalKeyboxPath = path;
  FLocalKeyboxPathAndFileName = FLocalKeyboxPath + FLocalKeyboxPrefix + kSKeyboxFileName;
}

void TOrvanixSetup::SetLocalKeyboxPrefix(const String& AValue) {
  FLocalKeyboxPrefix = AValue;
  // Without a path only the prefix is stored; SetLocalKeyboxPath later builds the file name with
  // it.
  if (!FLocalKeyboxPath.empty()) FLocalKeyboxPathAndFileName = FLocalKeyboxPath + FLocalKeyboxPrefix + kSKeyboxFileName;
}

int TOrvanixSetup::GetOrvaneBranchCount() {
  ResetMap();
  // -1 when the variable is missing. Otherwise every folder directly under the root is counted,
  // whether or not it is a branch; an entry whose kind cannot be read is not counted.
  if (!FOrvanix->GetOrvanixEnvVarExists()) return -1;
  std::error_code ec;
  int count = 0;
  const fs::path root(FileNameToSystem(FOrvanix->GetOrvanixRootFolder()));
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_directory(kind)) ++count;
  }
  return count;
}

bool TOrvanixSetup::GetOrvanixEnvVarExists() {
  ResetMap();
  return FOrvanix->GetOrvanixEnvVarExists();
}

String TOrvanixSetup::GetOrvanixRootFolder() {
  ResetMap();
  return FOrvanix->GetOrvanixRootFolder();
}

void TOrvanixSetup::ResetMap() { FOrvanix->Reset(); }

// ---- Keybox documents ----------------------------------------------------------------------

TOrvaneXmlDoc* TOrvanixSetup::KeyboxDocument(TKeyboxLocation KeyboxLocation, String& Reason) {
  // On the branch side, the map's own load of the branch keybox decides first and its warnings
  // become the Reason. The local side only needs a path. Either file is then opened again as a
  // temporary key document with the keybox root, and that document belongs to the key.
  Reason.clear();
  String fileName;
  if (KeyboxLocation == TKeyboxLocation::klBranch) {
    ResetMap();
    if (!FOrvanix->GetBranchKeyboxXmlOK()) {
      Reason = FOrvanix->GetBranchKeyboxWarnings();
      return nullptr;
    }
    fileName = FOrvanix->GetBranchKeybox();
  } else {
    if (FLocalKeyboxPathAndFileName.empty()) {
      Reason = kSLocalKeyboxPathRequired;
      return nullptr;
    }
    ResetMap();
    fileName = FLocalKeyboxPathAndFileName;
  }
  TOrvaneXmlDoc* doc = FOrvanix->ActivateTempKeyDoc(fileName, kSKeyboxRoot);
  if (doc == nullptr) Reason = FOrvanix->GetKeyLastError();
  return doc;
}

int TOrvanixSetup::KeyGroupCount(TKeyboxLocation KeyboxLocation, String& Reason) {
  // -1 when the document does not load or something raises, both with a Reason. It is also -1 with
  // an empty Reason when the root has no key-groups element. Otherwise it is the number of
  // key-group elements found below that element.
  TKeysReleased release(*FOrvanix);
  int count = -1;
  try {
    if (TOrvaneXmlDoc* doc = KeyboxDocument(KeyboxLocation, Reason)) {
      TWideXmlNode* root = doc->GetRoot();
      if (TWideXmlNode* groups = root != nullptr ? root->NodeByName(kSKeyGroupsElement) : nullptr) {
        TWideXmlNodeList list;
        groups->FindNodes(kSKeyGroupElement, &list);
        count = list.GetCount();
      }
    }
  } catch (const std::exception& E) {
    Reason = ExceptionText(E);
    count = -1;
  }
  return count;
}

int TOrvanixSetup::ReportedKeyGroupCount(TKeyboxLocation KeyboxLocation) {
  FLastError.clear();
  String reason;
  const int count = KeyGroupCount(KeyboxLocation, reason);
  // The kind is put in front only when there is a reason; a clean count leaves FLastError empty.
  if (!reason.empty()) FLastError = KeyboxKind(KeyboxLocation) + String(kSKeyGroupCountError) + reason;
  return count;
}

// ---- Writing new files ---------------------------------------------------------------------

bool TOrvanixSetup::WriteNewFile(const String& FileName, const String& RootName, const String& SchemaPath,
                                 const String& Body, String& Reason) {
  // The temporary key fails, for example, when the same file is already active. The text is the
  // template made of the stylesheet and schema, both under the design site, with the root name and
  // body; the key then creates its file from it.
  TKeysReleased release(*FOrvanix);
  try {
    TOrvaneKey* key = FOrvanix->ActivateTempKey(FileName, RootName);
    if (key == nullptr) {
      Reason = FOrvanix->GetKeyLastError();
      return false;
    }
    const String text = XmlFileTemplate(String(kSDesignSite) + kSStylesheetPath, RootName,
                                        String(kSDesignSite) + SchemaPath, Body);
    return key->CreateKeyedFileFromString(text, Reason);
  } catch (const std::exception& E) {
    Reason = ExceptionText(E);
    return false;
  }
}

// Form receives kind, file name and reason in that order; the result is always false, so callers
// can return it directly.
bool TOrvanixSetup::Refuse(const char16_t* Form, const String& Kind, const String& FileName, const String& Reason) {
  FLastError = Format(Form, {Kind, FileName, Reason});
  return false;
}

// The variable is checked before the folder, so an unset variable is reported as such rather than
// as a missing folder.
String TOrvanixSetup::RootFolderRefusal() {
  ResetMap();
  if (!FOrvanix->GetOrvanixEnvVarExists()) return kSEnvVarNotFound;
  const String root = FOrvanix->GetOrvanixRootFolder();
  if (!DirectoryExists(FileNameToSystem(root))) return Format(kSRootFolderMissing, {root});
  return {};
}

// The branch comes from the map, stored with its trailing "/". With root "/srv/ov/" and branch
// "sales/", Path is "/srv/ov/sales/" followed by FileName. The refusals name the file relative to
// the root.
bool TOrvanixSetup::BranchFile(const char16_t* Form, const String& Kind, const String& FileName, String& Path) {
  if (GetOrvaneBranch().empty()) return Refuse(Form, Kind, FileName, kSBranchNotSpecified);
  if (const String refusal = RootFolderRefusal(); !refusal.empty())
    return Refuse(Form, Kind, GetOrvaneBranch() + FileName, refusal);
  if (const String refusal = FOrvanix->GetBranchRefusal(); !refusal.empty())
    return Refuse(Form, Kind, GetOrvaneBranch() + FileName, refusal);
  Path = FOrvanix->GetOrvanixRootFolder() + GetOrvaneBranch() + FileName;
  return true;
}

bool TOrvanixSetup::ContextFile(const char16_t* Form, TContextLocation Location, const String& Kind, String& Path) {
  // The local context file sits beside the local keybox and needs only the local path, not the
  // variable.
  if (Location == TContextLocation::clBranch) return BranchFile(Form, Kind, kSContextFileName, Path);
  if (FLocalKeyboxPath.empty()) return Refuse(Form, Kind, kSContextFileName, kSLocalKeyboxPathRequired);
  ResetMap();
  Path = FLocalKeyboxPath + kSContextFileName;
  return true;
}

// ---- Branches ------------------------------------------------------------------------------

// Checks a branch name against the root and finds its folder; false with LastError worded by
// Form ("Unable to create/delete ...") when the name or the root does not allow it.
bool TOrvanixSetup::BranchFolderFor(const String& OrvaneBranch, const char16_t* Form, String& Branch,
                                    String& Folder) {
  // refuse reads Branch by reference, so a blank name is reported as given and later refusals show
  // the trimmed form.
  const auto refuse = [&](const String& Reason) {
    FLastError = Format(Form, {Branch, Reason});
    return false;
  };
  Branch = OrvaneBranch;
  if (OrvaneBranch.empty() || OrvaneBranch == u"/") return refuse(kSBranchBlank);
  Branch = TrimmedBranch(OrvaneBranch);
  if (const String refusal = BranchNameRefusal(Branch); !refusal.empty()) return refuse(refusal);
  if (const String refusal = RootFolderRefusal(); !refusal.empty()) return refuse(refusal);
  // A root of 3 or fewer characters is refused: "/x/" is refused, "/ov/" passes.
  if (FOrvanix->GetOrvanixRootFolder().size() <= 3) return refuse(kSBranchPathTooShort);
  Folder = FOrvanix->GetOrvanixRootFolder() + Branch;
  return true;
}

bool TOrvanixSetup::CreateOVBranch(const String& OrvaneBranch, bool ErrorIfExists) {
  FLastError.clear();
  String branch;
  const auto refuse = [&](const String& Reason) {
    FLastError = Format(kSUnableToCreateBranch, {branch, Reason});
    return false;
  };
  try {
    String folder;
    if (!BranchFolderFor(OrvaneBranch, kSUnableToCreateBranch, branch, folder)) return false;
    // Checked only on creation: a folder with a scheme file's name would block that file's
    // creation in the folder above.
    if (const String name = SchemeFileNameIn(branch); !name.empty())
      return refuse(Format(kSBranchNamesSchemeFile, {name}));
    // An existing folder counts as success unless ErrorIfExists is set.
    if (DirectoryExists(FileNameToSystem(folder))) return ErrorIfExists ? refuse(kSBranchAlreadyExists) : true;
    String reason;
    if (!ForceFileDirectories(folder + u'/', reason)) return refuse(reason);
    return true;
  } catch (const std::exception& E) {
    return refuse(ExceptionText(E));
  }
}

// Branch and sub-branch take the same route; for "a/b" only the last folder, b, is removed.
bool TOrvanixSetup::DeleteOVBranch(const String& OrvaneBranch) { return DeleteBranchFolder(OrvaneBranch); }

bool TOrvanixSetup::DeleteOVSubBranch(const String& OrvaneBranch) { return DeleteBranchFolder(OrvaneBranch); }

bool TOrvanixSetup::DeleteBranchFolder(const String& OrvaneBranch) {
  FLastError.clear();
  String branch;
  const auto refuse = [&](const String& Reason) {
    FLastError = Format(kSUnableToDeleteBranch, {branch, Reason});
    return false;
  };
  try {
    String folder;
    if (!BranchFolderFor(OrvaneBranch, kSUnableToDeleteBranch, branch, folder)) return false;
    const String root = FOrvanix->GetOrvanixRootFolder();
    // The checks run in order: the folder exists, it is not the root (ignoring case), it has a
    // last name after a "/", and its resolved form lies inside the resolved root. Only then is it
    // removed.
    if (!DirectoryExists(FileNameToSystem(folder))) return refuse(kSBranchNotFound);
    const size_t slash = folder.rfind(u'/');
    if (SameText(folder, WithoutTrailingSlash(root))) return refuse(kSBranchIsRoot);
    if (slash == String::npos || slash + 1 == folder.size()) return refuse(kSUnknownError);
    // A link below the root may lead out of it.
    if (!CanonicallyInside(folder, root)) return refuse(kSBranchOutsideRoot);
    if (!RemoveDir(FileNameToSystem(folder))) {
      // Removed, but its parent folder could not be flushed.
      const String reason = LastOSErrorText();
      // If the folder is gone anyway, the system's text is reported. If it is still there, a
      // folder that holds entries is reported with their count, and an empty one with a general
      // system error.
      if (!DirectoryExists(FileNameToSystem(folder))) return refuse(reason);
      const int entries = EntryCount(folder);
      return refuse(entries > 0 ? Format(kSFolderMustBeEmpty, {folder, entries}) : Format(kSSystemErrorDeleting, {folder}));
    }
    return true;
  } catch (const std::exception& E) {
    return refuse(ExceptionText(E));
  }
}

// ---- Context, global-settings and keybox files --------------------------------------------

bool TOrvanixSetup::CreateOVContextFile(TContextLocation Location, const String& DefaultContext) {
  FLastError.clear();
  const bool branchSide = Location == TContextLocation::clBranch;
  const char16_t* kind = branchSide ? kSBranchContextKind : kSLocalContextKind;
  try {
    String fileName;
    // ContextFile has already set FLastError when it returns false.
    if (!ContextFile(kSUnableToCreateFile, Location, kind, fileName)) return false;
    if (FileExists(FileNameToSystem(fileName))) return Refuse(kSUnableToCreateFile, kind, fileName, kSFileAlreadyExists);
    String reason;
    if (!WriteNewFile(fileName, kSContextRoot, kSContextSchemaPath, DefaultContextLine(DefaultContext), reason))
      return Refuse(kSUnableToCreateFile, kind, fileName, reason);
    return true;
  } catch (const std::exception& E) {
    // fileName may not be known here, so the bare context file name is used.
    return Refuse(kSUnableToCreateFile, kind, kSContextFileName, ExceptionText(E));
  }
}

bool TOrvanixSetup::DeleteOVContextFile(TContextLocation Location) {
  FLastError.clear();
  const bool branchSide = Location == TContextLocation::clBranch;
  const char16_t* kind = branchSide ? kSBranchContextKind : kSLocalContextKind;
  try {
    String fileName;
    if (!ContextFile(kSUnableToDeleteFile, Location, kind, fileName)) return false;
    if (!FileExists(FileNameToSystem(fileName))) return Refuse(kSUnableToDeleteFile, kind, fileName, kSFileNotFound);
    String reason;
    if (!DeleteFileNow(fileName, reason)) return Refuse(kSUnableToDeleteFile, kind, fileName, reason);
    return true;
  } catch (const std::exception& E) {
    return Refuse(kSUnableToDeleteFile, kind, kSContextFileName, ExceptionText(E));
  }
}

bool TOrvanixSetup::CreateOVGlobalFile(const String& DefaultContext) {
  FLastError.clear();
  try {
    ResetMap();
    // RootFolderRefusal below checks the variable again and then that the root folder exists.
    if (!FOrvanix->GetOrvanixEnvVarExists())
      return Refuse(kSUnableToCreateFile, kSGlobalSettingsKind, kSGlobalFileName, kSEnvVarNotFound);
    const String fileName = FOrvanix->GetOrvanixRootFolder() + kSGlobalFileName;
    if (const String refusal = RootFolderRefusal(); !refusal.empty())
      return Refuse(kSUnableToCreateFile, kSGlobalSettingsKind, fileName, refusal);
    if (FileExists(FileNameToSystem(fileName)))
      return Refuse(kSUnableToCreateFile, kSGlobalSettingsKind, fileName, kSFileAlreadyExists);
    String reason;
    if (!WriteNewFile(fileName, kSGlobalRoot, kSGlobalSchemaPath, DefaultContextLine(DefaultContext), reason))
      return Refuse(kSUnableToCreateFile, kSGlobalSettingsKind, fileName, reason);
    return true;
  } catch (const std::exception& E) {
    return Refuse(kSUnableToCreateFile, kSGlobalSettingsKind, kSGlobalFileName, ExceptionText(E));
  }
}

bool TOrvanixSetup::DeleteOVGlobalFile() {
  FLastError.clear();
  try {
    ResetMap();
    if (!FOrvanix->GetOrvanixEnvVarExists())
      return Refuse(kSUnableToDeleteFile, kSGlobalSettingsKind, kSGlobalFileName, kSEnvVarNotFound);
    const String fileName = FOrvanix->GetOrvanixRootFolder() + kSGlobalFileName;
    if (!FileExists(FileNameToSystem(fileName)))
      return Refuse(kSUnableToDeleteFile, kSGlobalSettingsKind, fileName, kSFileNotFound);
    // Any folder under the root blocks the deletion. So does -1, which GetOrvaneBranchCount
    // returns after its own reset when the variable has gone.
    const int branches = GetOrvaneBranchCount();
    if (branches != 0)
      return Refuse(kSUnableToDeleteFile, kSGlobalSettingsKind, fileName, Format(kSBranchFoldersExist, {branches}));
    String reason;
    if (!DeleteFileNow(fileName, reason)) return Refuse(kSUnableToDeleteFile, kSGlobalSettingsKind, fileName, reason);
    return true;
  } catch (const std::exception& E) {
    return Refuse(kSUnableToDeleteFile, kSGlobalSettingsKind, kSGlobalFileName, ExceptionText(E));
  }
}

bool TOrvanixSetup::CreateOVKeybox(TKeyboxLocation KeyboxLocation, bool ErrorIfExists) {
  FLastError.clear();
  const char16_t* kind = KeyboxKind(KeyboxLocation);
  try {
    String fileName;
    if (KeyboxLocation == TKeyboxLocation::klLocal) {
      fileName = FLocalKeyboxPathAndFileName;
      // The prefix is checked only when the local keybox is created, so that its file stays inside
      // the local folder.
      if (fileName.empty()) return Refuse(kSUnableToCreateFile, kind, String(), kSLocalKeyboxPathRequired);
      if (const String refusal = LocalKeyboxPrefixRefusal(FLocalKeyboxPrefix); !refusal.empty())
        return Refuse(kSUnableToCreateFile, kind, fileName, refusal);
    } else if (!BranchFile(kSUnableToCreateFile, kind, kSKeyboxFileName, fileName)) {
      return false;
    }
    // An existing keybox counts as success unless ErrorIfExists is set.
    if (FileExists(FileNameToSystem(fileName)))
      return ErrorIfExists ? Refuse(kSUnableToCreateFile, kind, fileName, kSFileAlreadyExists) : true;
    String reason;
    if (!WriteNewFile(fileName, kSKeyboxRoot, kSKeyboxSchemaPath, kSKeyboxBody, reason))
      return Refuse(kSUnableToCreateFile, kind, fileName, reason);
    return true;
  } catch (const std::exception& E) {
    return Refuse(kSUnableToCreateFile, kind, kSKeyboxFileName, ExceptionText(E));
  }
}

bool TOrvanixSetup::DeleteOVKeybox(TKeyboxLocation KeyboxLocation) {
  FLastError.clear();
  const char16_t* kind = KeyboxKind(KeyboxLocation);
  try {
    String fileName;
    if (KeyboxLocation == TKeyboxLocation::klLocal) {
      if (FLocalKeyboxPath.empty()) return Refuse(kSUnableToDeleteFile, kind, String(), kSLocalKeyboxPathRequired);
      ResetMap();
      fileName = FLocalKeyboxPathAndFileName;
    } else if (!BranchFile(kSUnableToDeleteFile, kind, kSKeyboxFileName, fileName)) {
      return false;
    }
    String countError;
    // Key groups are counted before existence is checked, so a keybox that still holds groups is
    // refused first. A missing file is reported as not found before any load failure; a file that
    // exists but does not load is refused with the reason it failed.
    const int count = KeyGroupCount(KeyboxLocation, countError);
    if (count > 0) return Refuse(kSUnableToDeleteFile, kind, fileName, kSKeyGroupExists);
    if (!FileExists(FileNameToSystem(fileName))) return Refuse(kSUnableToDeleteFile, kind, fileName, kSFileNotFound);
    // A keybox that does not load may still hold key groups.
    if (!countError.empty())
      return Refuse(kSUnableToDeleteFile, kind, fileName, Format(kSKeyboxNotLoadable, {countError}));
    String reason;
    if (!DeleteFileNow(fileName, reason)) return Refuse(kSUnableToDeleteFile, kind, fileName, reason);
    return true;
  } catch (const std::exception& E) {
    return Refuse(kSUnableToDeleteFile, kind, kSKeyboxFileName, ExceptionText(E));
  }
}

// ---- Environment variable ------------------------------------------------------------------

bool TOrvanixSetup::OrvanixEnvVarCreate(const String& OrvanixRootFolder) {
  FLastError.clear();
  // Refused when this process already sees a value, whatever store it came from.
  if (!EnvironmentText(kOrvanixEnvironmentVariable).empty()) {
    FLastError = kSEnvVarAlreadyExists;
    return false;
  }
  try {
    // FMachineEnvironment is passed to CreateOrvanixEnvVar to choose where it stores the variable;
    // on failure it has filled FLastError.
    if (!CreateOrvanixEnvVar(OrvanixRootFolder, FLastError, FMachineEnvironment)) return false;
    // The store may have held the value already and left the process alone.
    if (::setenv(kOrvanixEnvironmentVariable, FileNameToSystem(OrvanixRootFolder).c_str(), 1) != 0) {
      // errno is recorded so that LastOSErrorText words the setenv failure.
      SetLastOSError(errno);
      FLastError = LastOSErrorText();
      return false;
    }
    // The reset lets the map pick up the new root at once.
    ResetMap();
    return true;
  } catch (const std::exception& E) {
    FLastError = ExceptionText(E);
    return false;
  }
}

}  // namespace vrd
