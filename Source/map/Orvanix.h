#pragma once
// The map component: the way a program reaches the scheme. It knows the root folder (from
// the environment variable "Orvanix"), the branch it works for, the branch keybox below that
// branch, an optional local keybox beside the program, the default context and the default
// user name. It loads both keyboxes as keyed documents, resolves keys through them (local
// keybox first) and activates keys, each of which owns a keyed document for its file.
//
// Resolution and activation never raise: a failure gives an empty result (or null) and
// leaves its text in KeyLastError and LastKeyedDetail. Construction and Reset never raise
// for missing or broken files: a keybox that cannot be used is not loaded, and its warnings
// say why. The setters raise EOrvaneException.
//
// Threads: a map, with its keys and their keyed documents, is used by one thread at a time;
// it takes no lock of its own. Separate maps may be used on separate threads at once, for the
// same branch and files: what maps share in the process (the default contexts and missing
// files read, the account name) is guarded. KeyedFileNameForBranch may be called from any
// thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "veredav/Source/map/KeyedDetail.h"
#include "veredav/Source/map/OrvaneErrors.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/platform/Component.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/MissingFiles.h"
#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TOrvaneKey;

enum class TLocalKeyboxLocation : uint8_t { klExecutablePath, klLibraryPath, klCustom };

using TNotifyEvent = std::function<void(TComponent* Sender)>;

// What a design environment tells about the project that a top-level owner belongs to.
// Nothing provides it at run time.
class IOrvaneProjectOptions {
 public:
  virtual ~IOrvaneProjectOptions() = default;
  virtual bool BuildsLibrary(const TComponent* ATopOwner) const = 0;
  // The folder the project's output goes to, with a trailing "/".
  virtual String OutputFolder(const TComponent* ATopOwner) const = 0;
  virtual String TargetFileName(const TComponent* ATopOwner) const = 0;
};

// The environment variable "Orvanix" with a trailing "/"; empty when it is unset or empty.
String OrvanixRootFromEnvironment();

class TOrvanix : public TComponent {
 public:
  // The program's (or library's) folder and name, the default user name, all four error
  // details; then Reset. AOwner (may be null) frees the map, as TComponent says.
  explicit TOrvanix(TComponent* AOwner);
  // What CreateForBranch constructs with: everything as above but the Reset, which follows
  // once the branch is known.
  class TStartLater {
    friend class TOrvanix;
    TStartLater() = default;
  };
  TOrvanix(TComponent* AOwner, TStartLater);
  // Calls OnDestroy, deactivates every key and frees both keybox documents.
  ~TOrvanix() override;

  // Made without owner (the caller owns it) or for AOwner, then given its branch.
  static std::unique_ptr<TOrvanix> CreateForBranch(const String& AOrvaneBranch);
  static TOrvanix& CreateForBranch(TComponent& AOwner, const String& AOrvaneBranch);
  // CreateForBranch, then the prefix is stored without a reset and without enabling it: it
  // counts once LocalKeyboxPrefixEnabled is set.
  static std::unique_ptr<TOrvanix> CreateForService(const String& AOrvaneBranch, const String& ALocalKeyboxPrefix);
  static TOrvanix& CreateForService(TComponent& AOwner, const String& AOrvaneBranch,
                                    const String& ALocalKeyboxPrefix);

  // Deactivates every key, reads the environment variable, finds the default context (the
  // local context file, then, while the variable exists, the branch's and the root's
  // global-settings file), and loads the local and the branch keybox.
  void Reset();

  // ---- Properties ----------------------------------------------------------------------
  const String& GetBranchKeybox() const { return FBranchKeybox.FileName; }
  bool GetBranchKeyboxExists() const { return FBranchKeybox.Exists; }
  bool GetBranchKeyboxXmlOK() const { return FBranchKeybox.Xml != nullptr; }
  // Why the branch keybox is not loaded, followed by its file as ErrorDetailAllowed lets a
  // text name it; empty when it is loaded.
  String GetBranchKeyboxWarnings() const;
  const String& GetDefaultMapContext() const { return FDefaultMapContext; }
  const String& GetDefaultUserName() const;
  TErrorDetailAllowedSet GetErrorDetailAllowed() const { return FErrorDetailAllowed; }
  void SetErrorDetailAllowed(TErrorDetailAllowedSet AValue) { FErrorDetailAllowed = AValue; }
  const String& GetExecutableNameNoExt() const { return FExecutableNameNoExt; }
  const String& GetExecutablePath() const { return FExecutablePath; }
  // The last key failure; a successful resolution leaves it as it was.
  const String& GetKeyLastError() const { return FKeyLastError; }
  // Inside a shared library: its name and folder; empty in a program.
  const String& GetLibraryNameNoExt() const { return FLibraryNameNoExt; }
  const String& GetLibraryPath() const { return FLibraryPath; }
  const String& GetLocalKeybox() const { return FLocalKeybox.FileName; }
  bool GetLocalKeyboxExists() const { return FLocalKeybox.Exists; }
  TLocalKeyboxLocation GetLocalKeyboxLocation() const { return FLocalKeyboxLocation; }
  const String& GetLocalKeyboxPath() const { return FLocalKeyboxPath; }
  const String& GetLocalKeyboxPrefix() const { return FLocalKeyboxPrefix; }
  void SetLocalKeyboxPrefix(const String& AValue);
  bool GetLocalKeyboxPrefixEnabled() const { return FLocalKeyboxPrefixEnabled; }
  void SetLocalKeyboxPrefixEnabled(bool AValue);
  String GetLocalKeyboxWarnings() const;
  bool GetLocalKeyboxXmlOK() const { return FLocalKeybox.Xml != nullptr; }
  // name=value lines of the listed properties, Name and Tag first.
  const TStringList& GetPropertyList();
  const String& GetOrvaneBranch() const { return FOrvaneBranch; }
  // Stored with one trailing "/" and without a leading one; the empty branch stays empty.
  // A branch that names no folder below the root (see OrvanixBranch.h) is stored too, but
  // Reset then reads no file through it: the branch keybox is not loaded, and its warnings
  // give the reason.
  void SetOrvaneBranch(const String& AValue);
  // Why the stored branch names no folder below the root; empty for a usable or empty branch.
  String GetBranchRefusal() const;
  // The files the last Reset read or looked for (the context files up to the one that gave
  // the default context, and the keyboxes), each with its age as Reset found it: the default
  // age for a file that was not there.
  using TFilesRead = std::vector<std::pair<Utf8String, TFileAge>>;
  const TFilesRead& GetFilesRead() const { return FFilesRead; }
  int GetOrvaneKeyCount() const;
  bool GetOrvanixEnvVarExists() const { return FOrvanixEnvVarExists; }
  const String& GetOrvanixRootFolder() const { return FOrvanixRoot; }
  const TNotifyEvent& GetOnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(TNotifyEvent AEvent) { FOnDestroy = std::move(AEvent); }
  // Called by a keyed document of the map whose BeginUpdate read its file again, with the
  // document's key (null for a keybox document).
  const TKeyedFileChangedEvent& GetOnKeyedFileReloaded() const { return FOnKeyedFileReloaded; }
  void SetOnKeyedFileReloaded(TKeyedFileChangedEvent AEvent) { FOnKeyedFileReloaded = std::move(AEvent); }
  const TKeyedDetail& GetLastKeyedDetail() const { return FLastKeyedDetail; }
  const std::shared_ptr<IOrvaneProjectOptions>& GetProjectOptions() const { return FProjectOptions; }
  // Assigned options give the program's or library's folder and name (as construction does
  // from the running process), then the map is reset.
  void SetProjectOptions(std::shared_ptr<IOrvaneProjectOptions> AValue);

  // The branch, the prefix, its switch and the location are refused while keys are active:
  // "Property \"%s\" cannot be changed as Orvane Keys have already been added". Setting a
  // value equal to the stored one does nothing. Each change resets the map.
  // klLibraryPath outside a library and klCustom without ACustomPath raise. The path is
  // taken as given: a custom folder is passed with its trailing "/".
  void SetLocalKeyboxLocation(TLocalKeyboxLocation ALocalKeyboxLocation, const String& ACustomPath);

  // ---- Key resolution (KeyResolution.cpp) ----------------------------------------------
  // The file, folder or value of a key, with the default context and user name. The local
  // keybox answers before the branch keybox; the variables of the keybox that answered are
  // expanded. Without a hit the default comes back unchanged. A failure (an empty group or
  // key name, no keybox and no default, an empty value, no hit and no default, a bad name)
  // gives the empty text.
  String KeyedFileName(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                       TUserNameUsage UserNameUsage, const String& DefaultFileName);
  String KeyedFolder(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                     TUserNameUsage UserNameUsage, const String& DefaultFolderName);
  String KeyedValue(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                    TUserNameUsage UserNameUsage, const String& DefaultValue);

  // ---- Key activation (KeyActivation.cpp) ----------------------------------------------
  // A key for the file that the key's "Key2File" names, with a keyed document for it that is
  // not loaded yet. A relative default is taken inside LocalKeyboxPath. Null after a
  // failure (the key cannot be resolved, the file name is empty, the same key is active).
  // A file that does not exist still gives a key. The key is the map's; it lives until it is
  // deactivated or the map is reset.
  TOrvaneKey* ActivateKey(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                          TUserNameUsage UserNameUsage, const String& RequiredRootNodeName,
                          const String& DefaultKeyedFileName);
  // A key for a file named directly, with the default context (cxOptional); the same file
  // may not be active twice.
  TOrvaneKey* ActivateTempKey(const String& KeyedFileName, const String& RequiredRootNodeName);
  // Activation, then the key's document is loaded and returned. When it does not load, the
  // key is deactivated, KeyLastError holds the document's LastError and the result is null.
  TOrvaneXmlDoc* ActivateKeyDoc(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                                TUserNameUsage UserNameUsage, const String& RequiredRootNodeName,
                                const String& DefaultKeyedFileName);
  TOrvaneXmlDoc* ActivateTempKeyDoc(const String& KeyedFileName, const String& RequiredRootNodeName);

  // Frees the key in slot Index with its document; the slot stays, empty, for the next
  // activation. An index outside the slots raises.
  void DeactivateKey(int Index);
  void DeactivateAllKeys();
  // The key in slot I (not owned). An index outside the slots, or an empty slot, raises.
  TOrvaneKey* GetOrvaneKeys(int I) const;

 protected:
  // The branch assigned to a map constructed with TStartLater, and the one Reset it needs.
  void StartForBranch(const String& AOrvaneBranch);
  template <typename TMap>
  static std::unique_ptr<TMap> MakeForBranch(const String& AOrvaneBranch);
  template <typename TMap>
  static TMap& MakeForBranch(TComponent& AOwner, const String& AOrvaneBranch);

  TOrvaneXmlDoc* BranchKeyboxXml() const { return FBranchKeybox.Xml.get(); }

  // The request record, filled from the arguments, its outcome reset.
  void BeginRequest(const String& KeyGroupName, TOrvaneKeyType KeyType, const String& KeyName,
                    TContextType ContextType, TContextUsage ContextUsage, const String& ContextValue,
                    TUserNameType UserNameType, TUserNameUsage UserNameUsage, const String& UserNameValue,
                    const String& DefaultValue, const String& CallingMethod);
  // GetKeyedAttribute with the default context and user name.
  String GetKeyedDefault(const String& KeyGroupName, TOrvaneKeyType KeyType, const String& KeyName,
                         TContextUsage ContextUsage, TUserNameUsage UserNameUsage, const String& DefaultValue,
                         const String& CallingMethod);
  // The routine behind every resolution and activation; fills LastKeyedDetail.
  String GetKeyedAttribute(const String& KeyGroupName, TOrvaneKeyType KeyType, const String& KeyName,
                           TContextType ContextType, TContextUsage ContextUsage, const String& ContextValue,
                           TUserNameType UserNameType, TUserNameUsage UserNameUsage, const String& UserNameValue,
                           const String& DefaultValue, const String& CallingMethod);
  // The routine behind every activation; a temporary key for the calling methods
  // "ActivateTempKey" and "ActivateTempKeyEx".
  TOrvaneKey* AddKeyInternal(const String& KeyGroupName, const String& KeyName, const String& RequiredRootNodeName,
                             TContextType ContextType, TContextUsage ContextUsage, const String& ContextValue,
                             TUserNameType UserNameType, TUserNameUsage UserNameUsage, const String& UserNameValue,
                             const String& DefaultKeyedFileName, const String& CallingMethod);
  // The document of a new key loaded, or null with the key deactivated.
  TOrvaneXmlDoc* LoadKeyDocument(TOrvaneKey* Key);

 private:
  friend class TOrvaneKey;

  [[noreturn]] void RaiseError(const String& Msg, const String& MethodName) const;
  void RefuseWhileKeysActive(const String& PropertyName, const String& MethodName) const;
  bool InsideLibrary() const;
  // The program's or the library's folder and name, and the local keybox's location taken
  // from them.
  void TakeModulePaths();

  // Reset's two halves.
  void ResetLocalSide(bool BranchUsable);
  void ResetBranchSide(const String& BranchRefusal);
  // A keybox that Reset reads, the local or the branch one: its file, whether it is there,
  // the file's age when it loaded (the default age otherwise), the reason it did not load,
  // and its document when it did.
  struct TKeyboxSlot {
    String FileName;
    bool Exists = false;
    TFileAge FileAge;
    String Warnings;
    std::unique_ptr<TOrvaneXmlDoc> Xml;
    // Empties the slot; the document it held comes back.
    std::unique_ptr<TOrvaneXmlDoc> Clear();
  };
  // Fills the empty slot Keybox for FileName: the document loaded, or none with the reason
  // (WarningText filled in) when the file does not exist or does not load. Previous, the
  // document the last Reset loaded, is taken again when it still holds the file as it is,
  // unchanged, as a new load would.
  void LoadKeybox(TKeyboxSlot& Keybox, const String& FileName, const char16_t* WarningText,
                  std::unique_ptr<TOrvaneXmlDoc> Previous);
  // The document of that load; Seen, the file's age as the load found it.
  std::unique_ptr<TOrvaneXmlDoc> LoadKeyboxDocument(TKeyboxSlot& Keybox, const Utf8String& Name,
                                                    const char16_t* WarningText, TFileAge& Seen,
                                                    std::unique_ptr<TOrvaneXmlDoc> Previous);
  // The default-context value of a context file; read again only when its age changed, the
  // values read kept for every map of the process.
  String DefaultContextOf(const String& FileName, const char16_t* RootName);
  String KeyboxWarnings(const TKeyboxSlot& Keybox) const;

  // The node the steps reach from Start, found as the keybox's node access finds it; the
  // last step passes variants over unless it names the context.
  static TWideXmlNode* FindSteps(TOrvaneXmlDoc& Keybox, TWideXmlNode* Start, const TXPathElements& Steps);
  // One keybox searched for the key; null when it has none.
  TWideXmlNode* SearchKeybox(TOrvaneXmlDoc& Keybox, const String& KeyGroupName, const String& TagName,
                             const String& KeyName, TContextUsage ContextUsage, const String& ContextValue,
                             TUserNameUsage UserNameUsage, const String& UserNameValue);
  String RequestDescription() const;
  String FoundDescription(const TOrvaneXmlDoc& Keybox, const String& TagName) const;
  bool IsDuplicate(const String& KeyGroupName, const String& KeyName, const String& FileName) const;
  int TakeFreeSlot();

  TKeyboxSlot FBranchKeybox;
  String FDefaultMapContext;
  // The user name from the environment; without one, the account name of FAccountUser,
  // looked up when it is first asked for (FAccountNameTaken).
  mutable String FDefaultUserName;
  int64_t FAccountUser = -1;
  mutable std::once_flag FAccountNameTaken;
  TErrorDetailAllowedSet FErrorDetailAllowed = AllErrorDetails;
  String FExecutableNameNoExt;
  String FExecutablePath;
  String FKeyLastError;
  String FLibraryNameNoExt;
  String FLibraryPath;
  TKeyedDetail FLastKeyedDetail;
  TKeyboxSlot FLocalKeybox;
  TLocalKeyboxLocation FLocalKeyboxLocation = TLocalKeyboxLocation::klExecutablePath;
  String FLocalKeyboxPath;
  String FLocalKeyboxPrefix;
  bool FLocalKeyboxPrefixEnabled = false;
  String FLocalKeyboxSuffix;
  // The files the last Reset read or looked for, in the order it did, with the age each had
  // when it was read (the default age for one that was not there).
  TFilesRead FFilesRead;
  // The lookups of the last Reset, which tell files that are still missing.
  TMissingFileRound FLookups;
  String FOrvaneBranch;
  // The key slots; a key is owned as a component of the map, a slot may be empty (null).
  std::vector<TOrvaneKey*> FOrvaneKeys;
  bool FOrvanixEnvVarExists = false;
  String FOrvanixRoot;
  TStringList FPropertyList;
  bool FPropertyListBusy = false;
  std::shared_ptr<IOrvaneProjectOptions> FProjectOptions;
  TNotifyEvent FOnDestroy;
  TKeyedFileChangedEvent FOnKeyedFileReloaded;
};

// The map with the forms that take an explicit context and user name.
class TOrvanixAdmin : public TOrvanix {
 public:
  using TOrvanix::TOrvanix;

  static std::unique_ptr<TOrvanixAdmin> CreateForBranch(const String& AOrvaneBranch);
  static TOrvanixAdmin& CreateForBranch(TComponent& AOwner, const String& AOrvaneBranch);

  // The loaded branch keybox document (not owned), or null.
  TOrvaneXmlDoc* GetBranchKeyboxXml() const { return BranchKeyboxXml(); }

  String KeyedFileNameEx(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                         const String& ContextValue, TUserNameUsage UserNameUsage, const String& UserNameValue,
                         const String& DefaultFileName);
  String KeyedFolderEx(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                       const String& ContextValue, TUserNameUsage UserNameUsage, const String& UserNameValue,
                       const String& DefaultFolder);
  String KeyedValueEx(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                      const String& ContextValue, TUserNameUsage UserNameUsage, const String& UserNameValue,
                      const String& DefaultValue);

  TOrvaneKey* ActivateKeyEx(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                            const String& Context, TUserNameUsage UserNameUsage, const String& UserName,
                            const String& RequiredRootNodeName, const String& DefaultKeyedFileName);
  TOrvaneKey* ActivateTempKeyEx(const String& InKeyedFileName, const String& RequiredRootNodeName,
                                TContextUsage ContextUsage, const String& Context, TUserNameUsage UserNameUsage,
                                const String& UserName);
  TOrvaneXmlDoc* ActivateKeyDocEx(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                                  const String& Context, TUserNameUsage UserNameUsage, const String& UserName,
                                  const String& RequiredRootNodeName, const String& DefaultKeyedFileName);
  TOrvaneXmlDoc* ActivateTempKeyDocEx(const String& InKeyedFileName, const String& RequiredRootNodeName,
                                      TContextUsage ContextUsage, const String& Context,
                                      TUserNameUsage UserNameUsage, const String& UserName);
};

// KeyedFileName through a map for the branch, answering as a map made for it now would;
// KeyedDetail receives the map's LastKeyedDetail. The map is kept per branch and reset when
// one of the files it read (context files and keyboxes) changed its age; one is made anew
// when the root or the user name in the environment changed. Safe to call from any thread.
String KeyedFileNameForBranch(const String& AOrvaneBranch, const String& KeyGroupName, const String& KeyName,
                              TContextUsage ContextUsage, TUserNameUsage UserNameUsage,
                              const String& DefaultFileName, TKeyedDetail& KeyedDetail);

}  // namespace vrd
