// Key resolution: the search for a key in the local and the branch keybox, with its
// context and user-name variants, and the record of each request.
#include <exception>
#include <initializer_list>
#include <mutex>
#include <string_view>
#include <utility>

#include "veredav/Source/map/MapMessages.h"
#include "veredav/Source/map/Orvanix.h"
#include "veredav/Source/map/KeptMaps.h"
#include "veredav/Source/map/XPath.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Messages.h"

using namespace vrd::map_texts;

namespace vrd {

// The tag names the element searched for in the keybox and the attribute is the one read from it;
// a type outside the three leaves both outputs as they were.
void KeyTypeTagAndAttribute(TOrvaneKeyType KeyType, String& TagName, String& AttributeName) {
  switch (KeyType) {
    case TOrvaneKeyType::ktFile:
      TagName = kSKey2File;
      AttributeName = kSFileNameAttribute;
      break;
    case TOrvaneKeyType::ktFolder:
      TagName = kSKey2Folder;
      AttributeName = kSFolderAttribute;
      break;
    case TOrvaneKeyType::ktValue:
      TagName = kSKey2Value;
      AttributeName = kSValueAttribute;
      break;
  }
}

namespace {

// Appends the pieces to Text, growing it once.
void AppendAll(String& Text, std::initializer_list<std::u16string_view> Pieces) {
  size_t size = Text.size();
  for (std::u16string_view p : Pieces) size += p.size();
  Text.reserve(size);
  for (std::u16string_view p : Pieces) Text.append(p);
}

// "[@name=value]" when the variant was taken, else " (name=value requested but not used)".
void AppendVariant(String& Text, bool Used, std::initializer_list<std::u16string_view> Variant) {
  // For example, a used user name U gives "[@", kSUserNameIs, U and "]", while an unused one gives
  // the same pair after " (" and before a space, kSRequestedNotUsed and ")".
  Text.append(Used ? u"[@" : u" (");
  AppendAll(Text, Variant);
  if (Used) {
    Text.append(u"]");
  } else {
    AppendAll(Text, {u" ", kSRequestedNotUsed, u")"});
  }
}

// Every search here has this shape, a container element and then a child picked by its predicates;
// reserving two keeps the moves from growing the vector.
TXPathElements TwoSteps(TXPathElement First, TXPathElement Second) {
  TXPathElements steps;
  steps.reserve(2);
  steps.push_back(std::move(First));
  steps.push_back(std::move(Second));
  return steps;
}

}  // namespace

// Built before any search, so error texts can name what was asked even when no keybox answered;
// context and user name appear only when non-empty, each with the usage name looked up in
// kSDescUsageNames by the enum's integer value.
String TOrvanix::RequestDescription() const {
  const TKeyedDetail& d = FLastKeyedDetail;
  String desc;
  AppendAll(desc, {kSDescKeyGroup, d.KeyGroupName, kSDescKeyName, d.KeyName, u"\""});
  if (!d.ContextValue.empty())
    AppendAll(desc, {kSDescContext, d.ContextValue, kSDescContextUsage,
                     kSDescUsageNames[static_cast<int>(d.ContextUsage)]});
  if (!d.UserNameValue.empty())
    AppendAll(desc, {kSDescUserName, d.UserNameValue, kSDescUserNameUsage,
                     kSDescUsageNames[static_cast<int>(d.UserNameUsage)]});
  desc.append(u")");
  return desc;
}

// Written after a hit as a path from the keybox root, followed by each variant the request asked
// for, marked used or not from the flags SearchKeybox has just set; variants with usage none are
// left out.
String TOrvanix::FoundDescription(const TOrvaneXmlDoc& Keybox, const String& TagName) const {
  const TKeyedDetail& d = FLastKeyedDetail;
  String desc;
  AppendAll(desc, {u"/", Keybox.GetRoot()->GetName(), kSFoundKeyGroup, d.KeyGroupName, kSFoundKeys, TagName,
                   kSFoundKeyName, d.KeyName, kSFoundKeyEnd});
  if (d.ContextUsage != TContextUsage::cxNone)
    AppendVariant(desc, d.ContextUsed, {Keybox.GetContextAttributeID(), u"=\"", d.ContextValue, u"\""});
  if (d.UserNameUsage != TUserNameUsage::usrNone)
    AppendVariant(desc, d.UserNameUsed, {kSUserNameIs, d.UserNameValue});
  return desc;
}

// Every search in SearchKeybox, retries included, goes through here, so BeginLookup runs before
// each FindElements call.
TWideXmlNode* TOrvanix::FindSteps(TOrvaneXmlDoc& Keybox, TWideXmlNode* Start, const TXPathElements& Steps) {
  Keybox.BeginLookup();
  return Keybox.FindElements(Start, Steps, 0, false, true);
}

TWideXmlNode* TOrvanix::SearchKeybox(TOrvaneXmlDoc& Keybox, const String& KeyGroupName, const String& TagName,
                                     const String& KeyName, TContextUsage ContextUsage, const String& ContextValue,
                                     TUserNameUsage UserNameUsage, const String& UserNameValue) {
  // The steps are those the paths "KeyGroups/KeyGroup[@name=G]" and "Keys/T[@name=K]" (with
  // "[@username=U]", and "[@context=C]" for the variant) parse to, built without a text.
  const TXPathElements groupSteps =
      TwoSteps(XPathStep(kSKeyGroupsElement, {}), XPathStep(kSKeyGroupElement, {{kSNameAttribute, KeyGroupName}}));
  // A keybox loads only with its top element; a caller may still have taken it away.
  if (Keybox.GetRoot() == nullptr) return nullptr;
  // Key variants are then searched only under this group, so a key of the same name in another
  // group is never found.
  TWideXmlNode* group = FindSteps(Keybox, Keybox.GetRoot(), groupSteps);
  if (group == nullptr) return nullptr;
  TKeyedDetail& d = FLastKeyedDetail;
  // Cleared first, so a search that fails or never tries a variant reports that variant as unused.
  d.ContextUsed = false;
  d.UserNameUsed = false;

  // An empty user name or context adds no predicate.
  const auto keySteps = [&](bool WithUser, bool WithContext) {
    // For example, keySteps(true, false) with user U gives Keys/TagName[@name=K][@username=U],
    // with the context value left empty.
    return TwoSteps(
        XPathStep(kSKeysElement, {}),
        XPathStep(TagName, {{kSNameAttribute, KeyName},
                            {kSUserNameAttribute, WithUser ? UserNameValue : std::u16string_view()},
                            {Keybox.GetContextAttributeID(), WithContext ? ContextValue : std::u16string_view()}}));
  };
  // As the document's node access: with cxNone the plain element, passing variants over;
  // else the variant, and under cxOptional the plain element when there is none. An empty
  // context adds no predicate, so the plain element then counts as the variant.
  const auto find = [&](bool WithUser) {
    if (ContextUsage == TContextUsage::cxNone) return FindSteps(Keybox, group, keySteps(WithUser, false));
    TWideXmlNode* node = FindSteps(Keybox, group, keySteps(WithUser, true));
    const bool used = node != nullptr;
    // Only cxOptional falls back to the plain element; under any other usage except cxNone, a
    // missing context variant is a miss.
    if (node == nullptr && ContextUsage == TContextUsage::cxOptional)
      node = FindSteps(Keybox, group, keySteps(WithUser, false));
    // Noted after each attempt, so when the user-name retry runs, GetLastNodeContextUsed below
    // reads the retry's outcome.
    Keybox.NoteContextLookup(used, ContextUsage, ContextValue);
    return node;
  };
  // Under usrOptional and cxOptional the order is user with context, user alone, context alone,
  // then the plain element, taking the first hit; any usage other than usrOptional stops after the
  // first find.
  TWideXmlNode* found = find(UserNameUsage != TUserNameUsage::usrNone);
  if (found == nullptr && UserNameUsage == TUserNameUsage::usrOptional) found = find(false);
  // Read from the keybox's record of the last attempt, which may be a plain fallback, so
  // ContextUsed is false when the context variant was missing.
  if (ContextUsage != TContextUsage::cxNone) d.ContextUsed = Keybox.GetLastNodeContextUsed();
  if (found == nullptr) return nullptr;
  if (UserNameUsage != TUserNameUsage::usrNone)
    d.UserNameUsed = SameText(found->GetAttributeByName(kSUserNameAttribute), UserNameValue);
  // Written only on a hit; on a miss, KeyDesc keeps the request text that GetKeyedAttribute set.
  d.KeyDesc = FoundDescription(Keybox, TagName);
  return found;
}

// The whole record is reset first, so flags and texts of the previous request, such as
// ExceptionOccurred, ErrorMessage and KeyBoxUsed, never carry over; temporary activations call
// this directly to skip the search.
void TOrvanix::BeginRequest(const String& KeyGroupName, TOrvaneKeyType KeyType, const String& KeyName,
                            TContextType ContextType, TContextUsage ContextUsage, const String& ContextValue,
                            TUserNameType UserNameType, TUserNameUsage UserNameUsage, const String& UserNameValue,
                            const String& DefaultValue, const String& CallingMethod) {
  TKeyedDetail& d = FLastKeyedDetail;
  d = TKeyedDetail();
  d.KeyGroupName = KeyGroupName;
  d.KeyType = KeyType;
  d.KeyName = KeyName;
  d.ContextType = ContextType;
  d.ContextUsage = ContextUsage;
  d.ContextValue = ContextValue;
  d.UserNameType = UserNameType;
  d.UserNameUsage = UserNameUsage;
  d.UserNameValue = UserNameValue;
  d.DefaultValue = DefaultValue;
  d.CallingMethod = CallingMethod;
}

String TOrvanix::GetKeyedAttribute(const String& KeyGroupName, TOrvaneKeyType KeyType, const String& KeyName,
                                   TContextType ContextType, TContextUsage ContextUsage, const String& ContextValue,
                                   TUserNameType UserNameType, TUserNameUsage UserNameUsage,
                                   const String& UserNameValue, const String& DefaultValue,
                                   const String& CallingMethod) {
  String tag, attribute;
  KeyTypeTagAndAttribute(KeyType, tag, attribute);
  BeginRequest(KeyGroupName, KeyType, KeyName, ContextType, ContextUsage, ContextValue, UserNameType, UserNameUsage,
               UserNameValue, DefaultValue, CallingMethod);
  TKeyedDetail& d = FLastKeyedDetail;
  // Set before the search so any error names what was asked; a hit replaces it with the path where
  // the key was found.
  d.KeyDesc = RequestDescription();

  try {
    // An empty name would address the first key group or key.
    if (KeyGroupName.empty() || KeyName.empty())
      RaiseError(Format(kSKeyGroupAndKeyRequired, {CallingMethod}), kSMethodGetKeyedAttribute);
    // The local keybox is searched first and answers when it has the key; the branch keybox is
    // consulted only on a miss.
    TOrvaneXmlDoc* const local = FLocalKeybox.Xml.get();
    TOrvaneXmlDoc* const branch = FBranchKeybox.Xml.get();
    // With a default, a map with no keybox loaded still answers: both searches are skipped and the
    // default is returned.
    if (local == nullptr && branch == nullptr && DefaultValue.empty())
      RaiseError(Format(kSNoKeyboxLoaded, {GetBranchKeyboxWarnings(), GetLocalKeyboxWarnings()}), CallingMethod);

    TOrvaneXmlDoc* answered = nullptr;
    TWideXmlNode* found = nullptr;
    const auto search = [&](TOrvaneXmlDoc& Keybox, TKeyboxUsed Used) {
      found = SearchKeybox(Keybox, KeyGroupName, tag, KeyName, ContextUsage, ContextValue, UserNameUsage,
                           UserNameValue);
      if (found == nullptr) return;
      answered = &Keybox;
      d.KeyBoxUsed = Used;
    };
    if (local != nullptr) search(*local, TKeyboxUsed::kuLocalKeybox);
    if (found == nullptr && branch != nullptr) search(*branch, TKeyboxUsed::kuBranchKeybox);

    if (found != nullptr) {
      // Variables are expanded by the keybox that answered, at the found node; an empty result
      // raises rather than falling back to the default, naming the attribute as absent or empty.
      String result = answered->ExpandVarsIn(found->GetAttributeByName(attribute), found);
      if (result.empty())
        RaiseError(found->HasAttribute(attribute) ? kSAttributeEmpty : kSAttributeMissing, CallingMethod);
      return result;
    }
    if (DefaultValue.empty()) {
      // The case of no keybox loaded and no default raised earlier, so at least one keybox was
      // searched here.
      const char16_t* searched = local != nullptr && branch != nullptr ? kSSearchedBoth
                                 : local != nullptr                      ? kSSearchedLocal
                                                                         : kSSearchedBranch;
      RaiseError(Format(kSNodeNotFound, {d.KeyDesc, searched}) + kSNoDefaultGiven, CallingMethod);
    }
    // On fallback the used flags and keybox are cleared, so the record shows that the default
    // answered.
    d.ContextUsed = false;
    d.UserNameUsed = false;
    d.KeyBoxUsed = TKeyboxUsed::kuNone;
    return DefaultValue;
  } catch (const std::exception& e) {
    FKeyLastError = kSErrorAccessingKey + d.KeyDesc + u"\"" + platform_texts::SLineBreak + ExceptionText(e);
    d.ExceptionOccurred = true;
    d.ErrorMessage = FKeyLastError;
    return String();
  }
}

// ---- The public forms ----------------------------------------------------------------------

String TOrvanix::GetKeyedDefault(const String& KeyGroupName, TOrvaneKeyType KeyType, const String& KeyName,
                                 TContextUsage ContextUsage, TUserNameUsage UserNameUsage, const String& DefaultValue,
                                 const String& CallingMethod) {
  // The plain forms use the map's default context and user name; only how they are used is the
  // caller's choice.
  return GetKeyedAttribute(KeyGroupName, KeyType, KeyName, TContextType::cxDefault, ContextUsage, FDefaultMapContext,
                           TUserNameType::usrDefault, UserNameUsage, GetDefaultUserName(), DefaultValue, CallingMethod);
}

// An empty default makes a key missing from both keyboxes an error instead of a fallback; the same
// holds for the folder and value forms.
String TOrvanix::KeyedFileName(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                               TUserNameUsage UserNameUsage, const String& DefaultFileName) {
  return GetKeyedDefault(KeyGroupName, TOrvaneKeyType::ktFile, KeyName, ContextUsage, UserNameUsage, DefaultFileName,
                         kSMethodKeyedFileName);
}

String TOrvanix::KeyedFolder(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                             TUserNameUsage UserNameUsage, const String& DefaultFolderName) {
  return GetKeyedDefault(KeyGroupName, TOrvaneKeyType::ktFolder, KeyName, ContextUsage, UserNameUsage,
                         DefaultFolderName, kSMethodKeyedFolder);
}

String TOrvanix::KeyedValue(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                            TUserNameUsage UserNameUsage, const String& DefaultValue) {
  return GetKeyedDefault(KeyGroupName, TOrvaneKeyType::ktValue, KeyName, ContextUsage, UserNameUsage, DefaultValue,
                         kSMethodKeyedValue);
}

// The admin forms take the caller's context and user name and record them as custom.
String TOrvanixAdmin::KeyedFileNameEx(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                                      const String& ContextValue, TUserNameUsage UserNameUsage,
                                      const String& UserNameValue, const String& DefaultFileName) {
  return GetKeyedAttribute(KeyGroupName, TOrvaneKeyType::ktFile, KeyName, TContextType::cxCustom, ContextUsage,
                           ContextValue, TUserNameType::usrCustom, UserNameUsage, UserNameValue, DefaultFileName,
                           kSMethodKeyedFileNameEx);
}

String TOrvanixAdmin::KeyedFolderEx(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                                    const String& ContextValue, TUserNameUsage UserNameUsage,
                                    const String& UserNameValue, const String& DefaultFolder) {
  return GetKeyedAttribute(KeyGroupName, TOrvaneKeyType::ktFolder, KeyName, TContextType::cxCustom, ContextUsage,
                           ContextValue, TUserNameType::usrCustom, UserNameUsage, UserNameValue, DefaultFolder,
                           kSMethodKeyedFolderEx);
}

String TOrvanixAdmin::KeyedValueEx(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                                   const String& ContextValue, TUserNameUsage UserNameUsage,
                                   const String& UserNameValue, const String& DefaultValue) {
  return GetKeyedAttribute(KeyGroupName, TOrvaneKeyType::ktValue, KeyName, TContextType::cxCustom, ContextUsage,
                           ContextValue, TUserNameType::usrCustom, UserNameUsage, UserNameValue, DefaultValue,
                           kSMethodKeyedValueEx);
}

// One lock covers finding the kept map, the lookup and the copy of its last detail, because the
// map is shared by all callers and another request would overwrite that detail.
String KeyedFileNameForBranch(const String& AOrvaneBranch, const String& KeyGroupName, const String& KeyName,
                              TContextUsage ContextUsage, TUserNameUsage UserNameUsage,
                              const String& DefaultFileName, TKeyedDetail& KeyedDetail) {
  const std::lock_guard<std::mutex> lock(KeptMapsLock());
  TOrvanix& map = KeptMapFor(AOrvaneBranch);
  String result = map.KeyedFileName(KeyGroupName, KeyName, ContextUsage, UserNameUsage, DefaultFileName);
  KeyedDetail = map.GetLastKeyedDetail();
  return result;
}

}  // namespace vrd
