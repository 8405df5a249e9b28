#pragma once
// What a key request asks for and how it was answered: the kinds of key, where the context
// and the user name come from, and the record a map keeps of its latest request.
#include <cstdint>

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/platform/Strings.h"

namespace vrd {

enum class TOrvaneKeyType : uint8_t { ktFile, ktFolder, ktValue };
// cxDefault: the map's default context; cxCustom: the caller's.
enum class TContextType : uint8_t { cxDefault, cxCustom };
enum class TUserNameUsage : uint8_t { usrNone, usrOptional, usrRequired };
// usrDefault: the map's default user name; usrCustom: the caller's.
enum class TUserNameType : uint8_t { usrDefault, usrCustom };
enum class TKeyboxUsed : uint8_t { kuNone, kuBranchKeybox, kuLocalKeybox, kuTemp };

// One key request and its outcome.
struct TKeyedDetail {
  String KeyGroupName;  // empty for a temporary key
  TOrvaneKeyType KeyType = TOrvaneKeyType::ktFile;
  String KeyName;  // empty for a temporary key
  TContextType ContextType = TContextType::cxDefault;
  TContextUsage ContextUsage = TContextUsage::cxNone;
  String ContextValue;
  TUserNameType UserNameType = TUserNameType::usrDefault;
  TUserNameUsage UserNameUsage = TUserNameUsage::usrNone;
  String UserNameValue;
  String DefaultValue;
  String CallingMethod;  // the public operation that asked
  // The request's description; once an element is found, its path with the variants taken.
  String KeyDesc;
  TKeyboxUsed KeyBoxUsed = TKeyboxUsed::kuNone;
  bool ContextUsed = false;
  bool UserNameUsed = false;
  bool ExceptionOccurred = false;
  String ErrorMessage;  // the failure text, as KeyLastError holds it
};

// The keybox element of a key type and its value attribute ("Key2File" and "filename",
// "Key2Folder" and "folder", "Key2Value" and "value"). Another value leaves both as they are.
void KeyTypeTagAndAttribute(TOrvaneKeyType KeyType, String& TagName, String& AttributeName);

}  // namespace vrd
