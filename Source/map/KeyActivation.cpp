// Key activation: the map's key slots, activation of keys and temporary keys, and their
// deactivation.
#include <exception>

#include "veredav/Source/map/FileRoutines.h"
#include "veredav/Source/map/MapMessages.h"
#include "veredav/Source/map/OrvaneKey.h"
#include "veredav/Source/map/Orvanix.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/NumberText.h"

using namespace vrd::map_texts;

namespace vrd {

namespace {

// Temporary requests skip the keybox lookup in AddKeyInternal and get a slot-numbered description.
bool IsTempKeyMethod(const String& CallingMethod) {
  return CallingMethod == kSMethodActivateTempKey || CallingMethod == kSMethodActivateTempKeyEx;
}

}  // namespace

// Counts occupied slots rather than the vector's size: with keys at 0 and 2 and slot 1 freed, the
// count is 2 while index 2 is still valid.
int TOrvanix::GetOrvaneKeyCount() const {
  int count = 0;
  for (const TOrvaneKey* key : FOrvaneKeys)
    if (key != nullptr) ++count;
  return count;
}

// A freed slot raises on its own, so a caller looping from 0 to GetOrvaneKeyCount() - 1 can hit a
// hole and miss later keys.
TOrvaneKey* TOrvanix::GetOrvaneKeys(int I) const {
  if (I < 0 || I >= static_cast<int>(FOrvaneKeys.size()))
    RaiseError(Format(kSIndexOutOfRange, {I, kSKeysIndexName}), kSMethodGetOrvaneKey);
  if (FOrvaneKeys[I] == nullptr)
    RaiseError(Format(kSKeyDeactivated, {kSKeysSlotStart + IntToStr(I) + u"]"}), kSMethodGetOrvaneKey);
  return FOrvaneKeys[I];
}

// Leaves a null hole instead of shrinking the vector, so other keys keep their indices and
// TakeFreeSlot can reuse the slot; freeing an empty slot deletes null, which does nothing.
void TOrvanix::DeactivateKey(int Index) {
  if (Index < 0 || Index >= static_cast<int>(FOrvaneKeys.size()))
    RaiseError(Format(kSIndexOutOfRange, {Index, kSKeysIndexName}), kSMethodDeactivateKey);
  TOrvaneKey* key = FOrvaneKeys[Index];
  FOrvaneKeys[Index] = nullptr;
  delete key;  // leaves the map's list of owned components
}

// Unlike single deactivation, this empties the vector, so the next activation starts again at slot
// 0.
void TOrvanix::DeactivateAllKeys() {
  for (TOrvaneKey*& key : FOrvaneKeys) {
    TOrvaneKey* freed = key;
    key = nullptr;
    delete freed;
  }
  FOrvaneKeys.clear();
}

// A named request duplicates an active key with the same group, name, context usage and value, and
// user-name usage and value; a temporary one, with either name empty, duplicates a key with the
// same file name. The request side comes from FLastKeyedDetail, so this must run after
// BeginRequest has filled it.
bool TOrvanix::IsDuplicate(const String& KeyGroupName, const String& KeyName, const String& FileName) const {
  const TKeyedDetail& asked = FLastKeyedDetail;
  const bool keyed = !KeyGroupName.empty() && !KeyName.empty();
  for (const TOrvaneKey* key : FOrvaneKeys) {
    if (key == nullptr) continue;
    const TKeyedDetail& d = key->GetKeyedDetail();
    // For example, activating group G, key K twice with the same context is refused, but with a
    // different context value it makes a second key.
    if (keyed ? d.KeyGroupName == KeyGroupName && d.KeyName == KeyName && d.ContextUsage == asked.ContextUsage &&
                    d.ContextValue == asked.ContextValue && d.UserNameUsage == asked.UserNameUsage &&
                    d.UserNameValue == asked.UserNameValue
              : key->GetKeyedFileName() == FileName)
      return true;
  }
  return false;
}

// Returns the lowest null slot, or else appends one; the slot stays null until the caller stores
// the key in it.
int TOrvanix::TakeFreeSlot() {
  for (size_t i = 0; i < FOrvaneKeys.size(); ++i)
    if (FOrvaneKeys[i] == nullptr) return static_cast<int>(i);
  FOrvaneKeys.push_back(nullptr);
  return static_cast<int>(FOrvaneKeys.size()) - 1;
}

TOrvaneKey* TOrvanix::AddKeyInternal(const String& KeyGroupName, const String& KeyName,
                                     const String& RequiredRootNodeName, TContextType ContextType,
                                     TContextUsage ContextUsage, const String& ContextValue,
                                     TUserNameType UserNameType, TUserNameUsage UserNameUsage,
                                     const String& UserNameValue, const String& DefaultKeyedFileName,
                                     const String& CallingMethod) {
  // A relative default is prefixed with FLocalKeyboxPath as it stands; an absolute or empty name
  // is kept.
  String fileName = DefaultKeyedFileName;
  if (!fileName.empty() && !IsAbsolutePath(fileName)) fileName = FLocalKeyboxPath + fileName;
  try {
    if (!IsTempKeyMethod(CallingMethod)) {
      // Named keys take their file name from the keyboxes, and the default above is used only when
      // no key is found.
      fileName = GetKeyedAttribute(KeyGroupName, TOrvaneKeyType::ktFile, KeyName, ContextType, ContextUsage,
                                   ContextValue, UserNameType, UserNameUsage, UserNameValue, fileName, CallingMethod);
      // GetKeyedAttribute catches its own errors and only flags them, so the failure is raised
      // again here to reach the catch below.
      if (FLastKeyedDetail.ExceptionOccurred) RaiseError(FLastKeyedDetail.ErrorMessage, CallingMethod);
    } else {
      // Temporary keys do no lookup but still reset FLastKeyedDetail, so IsDuplicate and the new
      // key see this request and not an earlier one.
      BeginRequest(String(), TOrvaneKeyType::ktFile, String(), ContextType, ContextUsage, ContextValue, UserNameType,
                   UserNameUsage, UserNameValue, fileName, CallingMethod);
      FLastKeyedDetail.KeyDesc = kSTempKeyDesc;
      FLastKeyedDetail.KeyBoxUsed = TKeyboxUsed::kuTemp;
    }
    // Named lookups that come back empty have already raised, so only a temporary key given no
    // file name reaches this.
    if (fileName.empty()) RaiseError(Format(kSKeyedFileNameRequired, {CallingMethod}), kSMethodAddKeyInternal);
    if (IsDuplicate(KeyGroupName, KeyName, fileName)) RaiseError(kSKeyAlreadyExists, CallingMethod);
    // The slot is taken only after every check has passed, so a refused activation adds no hole.
    const int slot = TakeFreeSlot();
    if (IsTempKeyMethod(CallingMethod)) FLastKeyedDetail.KeyDesc = kSTempKeyDescStart + IntToStr(slot) + u"]";
    auto* key = new TOrvaneKey(*this, slot, fileName, RequiredRootNodeName, FLastKeyedDetail);  // the map owns it
    FOrvaneKeys[slot] = key;
    FKeyLastError.clear();
    return key;
  } catch (const std::exception& e) {
    FKeyLastError = kSErrorAddingKey + ExceptionText(e);
    return nullptr;
  }
}

// A null key from a failed activation passes through and keeps its error. A key whose file fails
// to load is deactivated at once, so a failed Doc form leaves no active key behind.
TOrvaneXmlDoc* TOrvanix::LoadKeyDocument(TOrvaneKey* Key) {
  if (Key == nullptr) return nullptr;
  TOrvaneXmlDoc* doc = Key->GetKeyedFile();
  if (doc->LoadFile()) return doc;
  FKeyLastError = doc->GetLastError();
  DeactivateKey(Key->GetKeyIndex());
  return nullptr;
}

// ---- The public forms ----------------------------------------------------------------------

TOrvaneKey* TOrvanix::ActivateKey(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                                  TUserNameUsage UserNameUsage, const String& RequiredRootNodeName,
                                  const String& DefaultKeyedFileName) {
  // The context and user name are the map's defaults; the caller chooses only how they are used.
  return AddKeyInternal(KeyGroupName, KeyName, RequiredRootNodeName, TContextType::cxDefault, ContextUsage,
                        FDefaultMapContext, TUserNameType::usrDefault, UserNameUsage, GetDefaultUserName(),
                        DefaultKeyedFileName, kSMethodActivateKey);
}

TOrvaneKey* TOrvanix::ActivateTempKey(const String& KeyedFileName, const String& RequiredRootNodeName) {
  // Empty group and key names make IsDuplicate compare file names, and no user name is used.
  return AddKeyInternal(String(), String(), RequiredRootNodeName, TContextType::cxDefault, TContextUsage::cxOptional,
                        FDefaultMapContext, TUserNameType::usrDefault, TUserNameUsage::usrNone, String(),
                        KeyedFileName, kSMethodActivateTempKey);
}

TOrvaneXmlDoc* TOrvanix::ActivateKeyDoc(const String& KeyGroupName, const String& KeyName,
                                        TContextUsage ContextUsage, TUserNameUsage UserNameUsage,
                                        const String& RequiredRootNodeName, const String& DefaultKeyedFileName) {
  return LoadKeyDocument(
      ActivateKey(KeyGroupName, KeyName, ContextUsage, UserNameUsage, RequiredRootNodeName, DefaultKeyedFileName));
}

TOrvaneXmlDoc* TOrvanix::ActivateTempKeyDoc(const String& KeyedFileName, const String& RequiredRootNodeName) {
  return LoadKeyDocument(ActivateTempKey(KeyedFileName, RequiredRootNodeName));
}

TOrvaneKey* TOrvanixAdmin::ActivateKeyEx(const String& KeyGroupName, const String& KeyName,
                                         TContextUsage ContextUsage, const String& Context,
                                         TUserNameUsage UserNameUsage, const String& UserName,
                                         const String& RequiredRootNodeName, const String& DefaultKeyedFileName) {
  // The caller's context and user name replace the map's defaults and are recorded as custom.
  return AddKeyInternal(KeyGroupName, KeyName, RequiredRootNodeName, TContextType::cxCustom, ContextUsage, Context,
                        TUserNameType::usrCustom, UserNameUsage, UserName, DefaultKeyedFileName,
                        kSMethodActivateKeyEx);
}

// The temporary form reports itself as "ActivateTempKey", as the plain one does.
TOrvaneKey* TOrvanixAdmin::ActivateTempKeyEx(const String& InKeyedFileName, const String& RequiredRootNodeName,
                                             TContextUsage ContextUsage, const String& Context,
                                             TUserNameUsage UserNameUsage, const String& UserName) {
  // The caller picks the context and user-name usage, but IsDuplicate still compares only file
  // names for this temporary key.
  return AddKeyInternal(String(), String(), RequiredRootNodeName, TContextType::cxCustom, ContextUsage, Context,
                        TUserNameType::usrCustom, UserNameUsage, UserName, InKeyedFileName,
                        kSMethodActivateTempKey);
}

TOrvaneXmlDoc* TOrvanixAdmin::ActivateKeyDocEx(const String& KeyGroupName, const String& KeyName,
                                               TContextUsage ContextUsage, const String& Context,
                                               TUserNameUsage UserNameUsage, const String& UserName,
                                               const String& RequiredRootNodeName,
                                               const String& DefaultKeyedFileName) {
  return LoadKeyDocument(ActivateKeyEx(KeyGroupName, KeyName, ContextUsage, Context, UserNameUsage, UserName,
                                       RequiredRootNodeName, DefaultKeyedFileName));
}

TOrvaneXmlDoc* TOrvanixAdmin::ActivateTempKeyDocEx(const String& InKeyedFileName, const String& RequiredRootNodeName,
                                                   TContextUsage ContextUsage, const String& Context,
                                                   TUserNameUsage UserNameUsage, const String& UserName) {
  return LoadKeyDocument(
      ActivateTempKeyEx(InKeyedFileName, RequiredRootNodeName, ContextUsage, Context, UserNameUsage, UserName));
}

}  // namespace vrd
