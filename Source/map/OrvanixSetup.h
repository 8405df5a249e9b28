#pragma once
// The setup component: lays out the scheme on disk. It creates and deletes branch folders,
// keybox, context and global-settings files, edits the key groups, keys and variables of a
// keybox, and creates the environment variable. It works through an inner map that it owns
// and resets before each decision, so it always acts on the disk as it is now.
//
// Every operation empties LastError first and returns whether it succeeded; a refusal or a
// failure leaves its reason in LastError. Operations never raise (the LocalKeyboxPath setter
// is the one exception) and never leave a key active or a file held for an update.
//
// Threads: a setup, with its inner map, is used by one thread at a time; separate setups may
// work on separate threads at once, each on files of its own.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include "veredav/Source/map/OrvaneKey.h"
#include "veredav/Source/map/Orvanix.h"
#include "veredav/platform/Component.h"
#include "veredav/platform/MachineEnvironment.h"
#include "veredav/platform/Strings.h"

namespace vrd {

enum class TKeyboxLocation : uint8_t { klBranch, klLocal };
enum class TContextLocation : uint8_t { clBranch, clLocal };

class TOrvanixSetup : public TComponent {
 public:
  // The inner map is made at once (it reads the environment variable) with every error
  // detail allowed. AOwner (may be null) frees the setup, as TComponent says.
  explicit TOrvanixSetup(TComponent* AOwner);
  ~TOrvanixSetup() override;

  static std::unique_ptr<TOrvanixSetup> CreateForBranch(const String& AOrvaneBranch);
  static std::unique_ptr<TOrvanixSetup> CreateForService(const String& AOrvaneBranch,
                                                         const String& ALocalKeyboxPrefix);

  // ---- Properties ----------------------------------------------------------------------
  const String& GetOrvaneBranch() const;
  void SetOrvaneBranch(const String& AValue);
  bool GetBranchKeyboxExists();
  int GetBranchKeyboxKeyGroupCount();
  bool GetLocalKeyboxExists() const;
  int GetLocalKeyboxKeyGroupCount();
  const String& GetLocalKeyboxPathAndFileName() const { return FLocalKeyboxPathAndFileName; }
  const String& GetLocalKeyboxPath() const { return FLocalKeyboxPath; }
  // A trailing "/" is added. A folder at or below the root folder (as last read) raises
  // Exception "OrvanixRootFolder is not allowed to be part of LocalKeyboxPath".
  void SetLocalKeyboxPath(const String& AValue);
  const String& GetLocalKeyboxPrefix() const { return FLocalKeyboxPrefix; }
  void SetLocalKeyboxPrefix(const String& AValue);
  const String& GetLastError() const { return FLastError; }
  // Folders directly below the root; -1 without the environment variable.
  int GetOrvaneBranchCount();
  bool GetOrvanixEnvVarExists();
  String GetOrvanixRootFolder();
  // The machine environment that OrvanixEnvVarCreate writes (/etc/environment by default).
  const TMachineEnvironment& GetMachineEnvironment() const { return FMachineEnvironment; }
  void SetMachineEnvironment(const TMachineEnvironment& AValue) { FMachineEnvironment = AValue; }

  void ResetMap();

  // ---- Branches and files --------------------------------------------------------------
  // A branch names folders below the root: "a/b", with at most one leading and trailing "/".
  bool CreateOVBranch(const String& OrvaneBranch, bool ErrorIfExists);
  // Remove the last folder of the branch, which must be empty; the folders above stay.
  bool DeleteOVBranch(const String& OrvaneBranch);
  bool DeleteOVSubBranch(const String& OrvaneBranch);
  bool CreateOVContextFile(TContextLocation Location, const String& DefaultContext);
  bool DeleteOVContextFile(TContextLocation Location);
  bool CreateOVGlobalFile(const String& DefaultContext);
  bool DeleteOVGlobalFile();
  bool CreateOVKeybox(TKeyboxLocation KeyboxLocation, bool ErrorIfExists);
  // Refused while the keybox holds a key group, or when it does not load.
  bool DeleteOVKeybox(TKeyboxLocation KeyboxLocation);

  // ---- Key groups, keys and variables (KeySetup.cpp) -----------------------------------
  // Each opens the keybox afresh and changes it in one update; a failure's text starts with
  // the location name and the operation's name. Empty group, key and variable names are
  // refused, and so are names that hold a control character.
  bool SaveKeyGroup(TKeyboxLocation KeyboxLocation, const String& KeyGroupName);
  // A group that is not there gives false with an empty LastError.
  bool DeleteKeyGroup(TKeyboxLocation KeyboxLocation, const String& KeyGroupName, bool RequireEmpty);
  bool SaveKey(TKeyboxLocation KeyboxLocation, const String& KeyGroupName, TOrvaneKeyType KeyType,
               const String& KeyName, const String& KeyValue);
  bool SaveKeyEx(TKeyboxLocation KeyboxLocation, const String& KeyGroupName, TOrvaneKeyType KeyType,
                 const String& KeyName, const String& Context, const String& UserName, const String& KeyValue);
  // A new entry of the key, as SaveKeyEx writes it; refused, with nothing written, when the
  // group holds an entry of that type whose name, context and user name are these already.
  bool AddKeyEx(TKeyboxLocation KeyboxLocation, const String& KeyGroupName, TOrvaneKeyType KeyType,
                const String& KeyName, const String& Context, const String& UserName, const String& KeyValue);
  // A key that is not there is no error.
  bool DeleteKey(TKeyboxLocation KeyboxLocation, const String& KeyGroupName, TOrvaneKeyType KeyType,
                 const String& KeyName);
  bool DeleteKeyEx(TKeyboxLocation KeyboxLocation, const String& KeyGroupName, TOrvaneKeyType KeyType,
                   const String& KeyName, const String& Context, const String& UserName);
  bool SaveKeyboxVarDelimiters(TKeyboxLocation KeyboxLocation, const String& BeginDelimiter,
                               const String& EndDelimiter);
  bool SaveKeyboxVar(TKeyboxLocation KeyboxLocation, const String& VarName, const String& Value);
  bool DeleteKeyboxVar(TKeyboxLocation KeyboxLocation, const String& VarName);
  bool SaveKeyGroupVar(TKeyboxLocation KeyboxLocation, const String& KeyGroupName, const String& VarName,
                       const String& Value);
  // A group that is not there gives false with an empty LastError.
  bool DeleteKeyGroupVar(TKeyboxLocation KeyboxLocation, const String& KeyGroupName, const String& VarName);
  // Readers: true whenever the keybox loads, with empty outputs for what is not there.
  bool GetKeyboxVarByName(TKeyboxLocation KeyboxLocation, const String& AVarName, String& AVarValue);
  bool GetKeyboxVarDelimiters(TKeyboxLocation KeyboxLocation, String& BeginDelimiter, String& EndDelimiter);
  bool GetKeyboxGroupVarByName(TKeyboxLocation KeyboxLocation, const String& KeyGroupName,
                               const String& AVarName, String& AVarValue);

  // ---- Environment variable ------------------------------------------------------------
  // Refused while the process has a non-empty "Orvanix". Stores the root (unchanged) in the
  // machine environment, sets it in the process and resets the inner map.
  bool OrvanixEnvVarCreate(const String& OrvanixRootFolder);

  // The keybox document of a location through a temporary key of the inner map (which the
  // caller deactivates), or null with the reason in Reason.
  TOrvaneXmlDoc* KeyboxDocument(TKeyboxLocation KeyboxLocation, String& Reason);

 private:
  // The key-group count of a location; Reason is empty when the keybox loaded.
  int KeyGroupCount(TKeyboxLocation KeyboxLocation, String& Reason);
  int ReportedKeyGroupCount(TKeyboxLocation KeyboxLocation);
  bool DeleteBranchFolder(const String& OrvaneBranch);
  bool BranchFolderFor(const String& OrvaneBranch, const char16_t* Form, String& Branch, String& Folder);
  // A new file from the template, through a temporary key; false with the reason.
  bool WriteNewFile(const String& FileName, const String& RootName, const String& SchemaPath,
                    const String& Body, String& Reason);
  bool Refuse(const char16_t* Form, const String& Kind, const String& FileName, const String& Reason);
  // Why nothing can be made below the root, after a reset of the inner map: no environment
  // variable, or a root folder that does not exist (which is never made on the way); empty
  // when the root is there.
  String RootFolderRefusal();
  // The file FileName in the branch's folder, after a reset of the inner map; false with
  // LastError worded by Form when there is no branch, no environment variable, or when the
  // branch names no folder below the root.
  bool BranchFile(const char16_t* Form, const String& Kind, const String& FileName, String& Path);
  // The context file of a location (the branch's, or the one in LocalKeyboxPath); false with
  // LastError worded by Form when the location has none.
  bool ContextFile(const char16_t* Form, TContextLocation Location, const String& Kind, String& Path);
  // The common frame of the changing key operations. Change works on the document in an
  // open update and returns whether the update is to be ended (false cancels it). Before,
  // when given, may refuse the change before any update begins.
  template <typename TChange>
  bool ChangeKeybox(TKeyboxLocation KeyboxLocation, const char16_t* Operation, TChange&& Change,
                    const std::function<bool(TOrvaneXmlDoc&)>& Before = nullptr);
  template <typename TRead>
  bool ReadKeybox(TKeyboxLocation KeyboxLocation, TRead&& Read);
  void AddPrefix(TKeyboxLocation KeyboxLocation, const char16_t* Operation);
  // True, with the prefixed reason in LastError, when a given name is empty or holds a
  // control character.
  bool RefuseBadNames(TKeyboxLocation KeyboxLocation, const char16_t* Operation, const String* KeyGroupName,
                      const String* KeyName, const String* VarName);
  // A text an operation writes, with the words that name it in a refusal.
  struct TSavedText {
    const char16_t* Name;
    const String& Text;
  };
  // True, with the prefixed reason in LastError, when a text holds a character that XML
  // cannot hold: the keybox would not load again.
  bool RefuseUnsavable(TKeyboxLocation KeyboxLocation, const char16_t* Operation,
                       std::initializer_list<TSavedText> Texts);
  bool SaveKeyInternal(TKeyboxLocation KeyboxLocation, const char16_t* Operation, const String& KeyGroupName,
                       TOrvaneKeyType KeyType, const String& KeyName, const String& Context,
                       const String& UserName, const String& KeyValue, bool AsNew = false);
  bool DeleteKeyInternal(TKeyboxLocation KeyboxLocation, const char16_t* Operation, const String& KeyGroupName,
                         TOrvaneKeyType KeyType, const String& KeyName, const String& Context,
                         const String& UserName);

  String FLastError;
  TOrvanix* FOrvanix;  // owned as a component of the setup
  String FLocalKeyboxPathAndFileName;
  String FLocalKeyboxPath;
  String FLocalKeyboxPrefix;
  TMachineEnvironment FMachineEnvironment;
};

}  // namespace vrd
