#pragma once
// The model behind every list of key/value pairs that the administrator edits in a value-list
// editor: an ordered list of key names, each with its own detail list of context=value lines.
// The line named "(no context)" holds the context-free value; every other line name is a
// context whose value overrides it. The model also carries how keys may be named, how values
// are entered, the selected key and what a key is called in messages.
//
// Key names, line names and option names compare ignoring ASCII case. The model enforces
// neither the naming rule nor the data types: the editor applies them.
#include <cstdint>
#include <optional>
#include <vector>

#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TOrvaneXmlDoc;

// klVariable: keys are added, inserted, renamed and deleted freely. klFixedShowAll: a fixed
// set of keys whose names cannot change. klFixedSelectFromList: keys are added only from
// KeyNamesAllowed.
enum class TKeyListType { klVariable, klFixedShowAll, klFixedSelectFromList };

// How a value is entered; only kdtSelect changes how it is displayed.
enum class TCustomDataType { kdtString, kdtInteger, kdtReal, kdtBoolean, kdtSelect };

struct TKeyValueDataEntryParams {
  TCustomDataType kvCustomDataType = TCustomDataType::kdtString;
  // The options separated by "|"; an option may be name=value (stored name, shown value).
  String kvSelectOptions;
  // The same options one per line; none when there were no options to split.
  std::optional<TStringList> kvSelectOptionsList;
  String kvHint;
  String kvDefault;
};
using TKeyValueDataEntryParamsArray = std::vector<TKeyValueDataEntryParams>;

// The per-key parameter sets: each line of kvsKeyNames is a key name whose object is the
// index of its set in kvsKeyValueDataEntryParamsArray.
struct TKeyValuesDataEntrySpec {
  bool kvsDefined = false;
  TKeyValueDataEntryParamsArray kvsKeyValueDataEntryParamsArray;
  TStringList kvsKeyNames;
};

// The context=value lines of one key.
struct TKeyNameDetail {
  TStringList kdContextRawValues;
};

// ContextKeyFromContext: the empty context as "(no context)", any other text unchanged.
// ContextFromContextKey: "(no context)" as the empty text, any other text unchanged.
String ContextKeyFromContext(const String& AContext);
String ContextFromContextKey(const String& AContextKey);
// A context the detail lines cannot tell apart: one holding "=" (the line's separator) or
// named like the context-free line. Tag elements in such a context are not read into the
// model, and a save leaves them in the file as they are.
bool KeepsOutOfTheModel(const String& AContext);
// The list's lines become the options of an options text: every "|" breaks a line.
void SetPipeListText(TStringList& AList, const String& AOptions);

// Operations that take a key index check it against 0 .. KeyCount - 1 first and raise
// Exception "KeyIndex value %d is out of range in %s. Should be between 0 and %d" with the
// operation's name outside it. Name problems never raise: they are reported through ErrorMsg
// and the result, or ignored where said.
class TTagListKeyValues {
 public:
  // No keys, no selection, klVariable, no per-key parameters, one shared parameter set of
  // kdtString without options.
  TTagListKeyValues(const String& AKeyNickName, bool AUseActiveContextOnGet);
  virtual ~TTagListKeyValues();
  TTagListKeyValues(const TTagListKeyValues&) = delete;
  TTagListKeyValues& operator=(const TTagListKeyValues&) = delete;

  int32_t GetKeyCount() const { return FKeyNames.GetCount(); }
  TKeyListType GetKeyListType() const { return FKeyListType; }
  void SetKeyListType(TKeyListType AValue) { FKeyListType = AValue; }
  // Filled by the owner of the model.
  TStringList& GetKeyNamesAllowed() { return FKeyNamesAllowed; }
  const TStringList& GetKeyNamesAllowed() const { return FKeyNamesAllowed; }
  void SetKeyNamesAllowed(const TStringList& AValue) { FKeyNamesAllowed = AValue; }
  // What a key is called in messages ("item", "context value", ...).
  const String& GetKeyNickName() const { return FKeyNickName; }
  // True: the shared parameter set serves all keys.
  bool GetKeyValuesDataEntryFixed() const { return FKeyValuesDataEntryFixed; }
  void SetKeyValuesDataEntryFixed(bool AValue) { FKeyValuesDataEntryFixed = AValue; }
  const TKeyValueDataEntryParams& GetKeyValuesDataEntryFixedParams() const { return FKeyValuesDataEntryFixedParams; }
  // -1: none. Not corrected when keys are added, inserted or deleted.
  int32_t GetSelectedKeyIndex() const { return FSelectedKeyIndex; }
  // -1 is stored as is; any other value passes the range check ("SetKeyIndex").
  void SetSelectedKeyIndex(int32_t Value);
  // True: GetKey takes the value of the active context, else the context-free one. False:
  // every key is a context and its detail list holds one line (overrides by context).
  bool GetUseActiveContextOnGet() const { return FUseActiveContextOnGet; }
  // The shared set's type when KeyValuesDataEntryFixed, else kdtString.
  TCustomDataType GetValueDataTypeOnAdd() const;

  // AKeyIndex -1 appends, any other index inserts before that position. A name already
  // present sets ErrorMsg "\"%s\" already exists." and gives -1; else the key's position,
  // ErrorMsg untouched.
  int32_t AddKey(int32_t AKeyIndex, const String& AKeyName, String& ErrorMsg);
  // Appends a per-key parameter set for AKeyName (no duplicate check); clears ErrorMsg.
  void AddKeyValueDataEntryParams(const String& AKeyName, TCustomDataType ACustomDataType,
                                  const String& ASelectOptions, const String& AHint, const String& ADefault,
                                  String& ErrorMsg);
  // Drops every key with its detail list and the selection; parameters, KeyListType and
  // KeyNamesAllowed stay.
  void ClearKeyValues();
  // SelectedKeyIndex is not adjusted. The name form ignores an absent name.
  void DeleteKey(int32_t AKeyIndex);
  void DeleteKey(const String& AKeyName);
  // The key's name, raw value, display value, the context the value was taken from (empty:
  // the context-free value) and its parameter set. A key without lines has an empty value.
  void GetKey(int32_t AKeyIndex, const String& AActiveContext, String& AKeyName, String& AKeyRawValue,
              String& AKeyDisplayValue, String& ContextUsedOnGet, TKeyValueDataEntryParams& ADataEntryParams) const;
  // GetKey of the selected key; with no selection the range check raises.
  void GetSelectedKey(const String& AActiveContext, String& AKeyName, String& AKeyRawValue,
                      String& AKeyDisplayValue, String& ContextUsedOnGet,
                      TKeyValueDataEntryParams& ADataEntryParams) const;
  String GetKeyName(int32_t KeyIndex) const;
  // The key's position, -1 when absent.
  int32_t IndexOf(const String& AKeyName) const;
  // A copy of the key's own set when per-key sets are defined and name it, else of the
  // shared set (whatever KeyValuesDataEntryFixed says).
  TKeyValueDataEntryParams GetDataEntryParams(const String& AKeyName) const;
  TKeyValueDataEntryParams GetDataEntryParams(int32_t AKeyIndex) const;
  // For kdtSelect the value part of the option whose name part equals the raw value, else
  // "(invalid value: \"%s\")"; a set without options matches nothing. Any other type shows
  // the raw value.
  String GetKeyDisplayValue(const String& AKeyRawValue, const TKeyValueDataEntryParams& ADataEntryParams) const;
  // The selected key's detail list as text, each line followed by CR LF; with no selection
  // the one line "=No %s is currently selected for overrides to be displayed" (KeyNickName).
  String GetContextRawValuesForSelectedKey() const;
  // The same, with each value shown by GetKeyDisplayValue when the key's set is kdtSelect.
  String GetContextDisplayValuesForSelectedKey() const;
  // Fails with "Key \"%s\" not found" (old name) or, when the new name is a key name already
  // (ignoring case, so also for a change of case only), "New Keyname \"%s\" already exists".
  // The detail list stays with the renamed key.
  bool RenameKey(const String& AKeyName, const String& ANewKeyName, String& ErrorMsg);
  // Deletes the key's first line named AContext; nothing happens for an absent key or line.
  void RemoveOverride(const String& AKeyName, const String& AContext);
  // SetOverrideValue of the "(no context)" line.
  bool SetKeyValue(const String& AKeyName, const String& AValue, String& ErrorMsg);
  // Replaces the key's first line named AContext by AContext=AValue, or appends that line;
  // clears ErrorMsg. An absent key fails with "Key \"%s\" not found".
  bool SetOverrideValue(const String& AKeyName, const String& AContext, const String& AValue, String& ErrorMsg);
  // Sets KeyValuesDataEntryFixed and the shared set (note: default before hint); clears
  // ErrorMsg. Its option list, once made, is kept and emptied for empty options.
  void SetKeyValueDataEntryFixedParams(TCustomDataType ACustomDataType, const String& ASelectOptions,
                                       const String& ADefault, const String& AHint, String& ErrorMsg);
  // Moves the key to stand before the key now at AKeyInsertIndex (-1: to the end). An absent
  // name, or a key already at that place, leaves the order unchanged.
  void MoveKeyPosition(const String& AKeyName, int32_t AKeyInsertIndex);

  // The tag list is the run of the parent's direct children named ATagListTagName (ignoring
  // ASCII case); each is one key (attribute ATagListKeyAttribute) in one context (attribute
  // "context", absent for the context-free value). The value stands in attribute
  // ATagListValueAttribute or, when not AKeyValueInAttribute, in the element's text.

  // Replaces the keys by the tag list below the parent found without creating it; no parent
  // gives no keys. Elements with the same key and context each add a line. Elements whose
  // context holds "=" or is "(no context)" cannot be told apart in the lines: they are left
  // out, and SaveListToConfigFile leaves them in the file as they are.
  void RefreshListFromConfigFile(TOrvaneXmlDoc& AConfigFileDoc, const String& ATagListParentXPath,
                                 const String& ATagListTagName, const String& ATagListKeyAttribute,
                                 const String& ATagListValueAttribute, bool AKeyValueInAttribute);
  // Writes the tag list below the parent, which is created when missing: one element per key
  // and line in order. The elements the lines were read from stay where they are with what
  // the lines leave unchanged; a new line's element follows the previous line's; elements no
  // line holds any more are taken out. The caller has opened the document's update.
  void SaveListToConfigFile(TOrvaneXmlDoc& AConfigFileDoc, const String& ATagListParentXPath,
                            const String& ATagListTagName, const String& ATagListKeyAttribute,
                            const String& ATagListValueAttribute, bool AValueValueInAttribute);

 private:
  void CheckKeyIndex(int32_t AKeyIndex, const char16_t* AOperation) const;
  // The detail list of the key at a valid position.
  const TStringList& DetailOf(int32_t AKeyIndex) const;
  TStringList& DetailOf(int32_t AKeyIndex);
  // Appends a new empty detail list and the name at APosition (-1: at the end); the position.
  int32_t InsertKey(int32_t APosition, const String& AKeyName);
  // The selected key's lines as text; ADisplayValues: values of a kdtSelect key as displayed.
  String SelectedKeyLines(bool ADisplayValues) const;

  TKeyListType FKeyListType = TKeyListType::klVariable;
  // One detail list per key ever added; a deleted key's stays until ClearKeyValues.
  std::vector<TKeyNameDetail> FKeyNameDetailArray;
  // Key names in display order; each line's object is the index of its detail list.
  TStringList FKeyNames;
  TStringList FKeyNamesAllowed;
  int32_t FSelectedKeyIndex = -1;
  bool FKeyValuesDataEntryFixed = true;
  TKeyValueDataEntryParams FKeyValuesDataEntryFixedParams;
  TKeyValuesDataEntrySpec FKeyValuesDataEntrySpecs;
  String FKeyNickName;
  bool FUseActiveContextOnGet = false;
};

}  // namespace vrd
