/*
 * Keeps the entries of one tag list of a configuration file as an ordered list of keys, each with
 * detail lines "context=value", where kSNoContextKey names the line without a context. FKeyNames
 * holds the key names, and each name's object is an index into FKeyNameDetailArray, so moving,
 * renaming or deleting a key touches only the name list. Detail entries are only appended
 * (InsertKey) and only dropped all at once (ClearKeyValues). RefreshListFromConfigFile fills the
 * model from the elements under a parent path and SaveListToConfigFile writes it back. GetKey and
 * the display readers format values with the per-key data-entry spec when one exists, else with
 * the fixed parameters.
 */
#include "veredav/admin/model/TagListKeyValues.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"

using namespace vrd::model_texts;

namespace vrd {

namespace {
// The attribute of a tag-list element that names its context, whatever the document's own
// context attribute is.
constexpr char16_t kContextAttribute[] = u"context";

// The options text of a parameter set as its option list; none without options.
std::optional<TStringList> OptionListOf(const String& AOptions) {
  // No options gives no list, so a select value is then never found by GetKeyDisplayValue and
  // shows as invalid.
  if (AOptions.empty()) return std::nullopt;
  TStringList list;
  SetPipeListText(list, AOptions);
  return list;
}
}  // namespace

// A context holding '=' cannot be the name part of a "context=value" detail line, and a literal
// kSNoContextKey would read back as the line without context. Refresh skips such elements, and
// save neither reuses nor removes them.
bool KeepsOutOfTheModel(const String& AContext) {
  return AContext.find(u'=') != String::npos || AContext == kSNoContextKey;
}

// Maps the empty context to kSNoContextKey; ContextFromContextKey below reverses it, so the two
// round-trip.
String ContextKeyFromContext(const String& AContext) { return AContext.empty() ? String(kSNoContextKey) : AContext; }

String ContextFromContextKey(const String& AContextKey) {
  return AContextKey == kSNoContextKey ? String() : AContextKey;
}

// Each '|' becomes a line break, e.g. "1=One|2=Two" gives the lines "1=One" and "2=Two", whose
// names are the raw values GetKeyDisplayValue looks up.
void SetPipeListText(TStringList& AList, const String& AOptions) {
  AList.SetText(StringReplaceAll(AOptions, u"|", u"\r\n"));
}

// AUseActiveContextOnGet picks one of the two ways GetKey reads a key's value.
TTagListKeyValues::TTagListKeyValues(const String& AKeyNickName, bool AUseActiveContextOnGet)
    : FKeyNickName(AKeyNickName), FUseActiveContextOnGet(AUseActiveContextOnGet) {}

TTagListKeyValues::~TTagListKeyValues() = default;

// Throws with the valid upper bound in the message, e.g. with 3 keys, index 3 reports a last index
// of 2; with no keys every index fails and reports -1.
void TTagListKeyValues::CheckKeyIndex(int32_t AKeyIndex, const char16_t* AOperation) const {
  if (AKeyIndex < 0 || AKeyIndex >= GetKeyCount())
    throw Exception(Format(kSKeyIndexOutOfRange, {AKeyIndex, AOperation, GetKeyCount() - 1}));
}

// The name line's object is the detail index, not the key's position; after a move or delete the
// two differ, so details must always be reached through this lookup.
const TStringList& TTagListKeyValues::DetailOf(int32_t AKeyIndex) const {
  return FKeyNameDetailArray[static_cast<size_t>(FKeyNames.GetObjects(AKeyIndex).AsInt())].kdContextRawValues;
}

// The non-const form reuses the const lookup and only casts away constness on the result.
TStringList& TTagListKeyValues::DetailOf(int32_t AKeyIndex) {
  return const_cast<TStringList&>(std::as_const(*this).DetailOf(AKeyIndex));
}

// The detail entry always goes at the end of the array, whatever the key's position. APosition -1
// appends the name and returns its new index. Any other position shifts later keys down by one and
// is not range-checked here.
int32_t TTagListKeyValues::InsertKey(int32_t APosition, const String& AKeyName) {
  FKeyNameDetailArray.emplace_back();
  const TLineObject detail(FKeyNameDetailArray.size() - 1);
  if (APosition == -1) return FKeyNames.AddObject(AKeyName, detail);
  FKeyNames.InsertObject(APosition, AKeyName, detail);
  return APosition;
}

// -1 deselects; any other value must be a current key index.
void TTagListKeyValues::SetSelectedKeyIndex(int32_t Value) {
  if (Value != -1) CheckKeyIndex(Value, kSOpSetKeyIndex);
  FSelectedKeyIndex = Value;
}

// New values take the fixed data type when fixed parameters were set, else string.
TCustomDataType TTagListKeyValues::GetValueDataTypeOnAdd() const {
  return FKeyValuesDataEntryFixed ? FKeyValuesDataEntryFixedParams.kvCustomDataType : TCustomDataType::kdtString;
}

// AKeyIndex is the insert position (-1 appends). A name already present is refused, returning -1
// with ErrorMsg set.
int32_t TTagListKeyValues::AddKey(int32_t AKeyIndex, const String& AKeyName, String& ErrorMsg) {
  if (AKeyIndex != -1) CheckKeyIndex(AKeyIndex, kSOpAddKey);
  if (IndexOf(AKeyName) >= 0) {
    ErrorMsg = Format(kSKeyAlreadyExists, {AKeyName});
    return -1;
  }
  return InsertKey(AKeyIndex, AKeyName);
}

// Records per-key entry parameters: the name's object indexes the parameter array, as in the key
// list. Setting any entry marks the spec defined, so GetDataEntryParams consults it.
void TTagListKeyValues::AddKeyValueDataEntryParams(const String& AKeyName, TCustomDataType ACustomDataType,
                                                   const String& ASelectOptions, const String& AHint,
                                                   const String& ADefault, String& ErrorMsg) {
  ErrorMsg.clear();
  TKeyValuesDataEntrySpec& specs = FKeyValuesDataEntrySpecs;
  specs.kvsDefined = true;
  specs.kvsKeyValueDataEntryParamsArray.push_back(
      {ACustomDataType, ASelectOptions, OptionListOf(ASelectOptions), AHint, ADefault});
  specs.kvsKeyNames.AddObject(AKeyName, TLineObject(specs.kvsKeyValueDataEntryParamsArray.size() - 1));
}

// The selection is reset because the indexes it referred to no longer exist.
void TTagListKeyValues::ClearKeyValues() {
  FKeyNameDetailArray.clear();
  FKeyNames.Clear();
  FSelectedKeyIndex = -1;
}

// Only the name goes; its detail entry stays in the array, unreferenced.
void TTagListKeyValues::DeleteKey(int32_t AKeyIndex) {
  CheckKeyIndex(AKeyIndex, kSOpDeleteKey);
  FKeyNames.Delete(AKeyIndex);
}

void TTagListKeyValues::DeleteKey(const String& AKeyName) {
  const int32_t i = IndexOf(AKeyName);
  if (i >= 0) DeleteKey(i);
}

// With active-context reading, the no-context line's value is taken and replaced by the active
// context's line if present. E.g. details "<no context>=5" and "ctxA=7": active ctxA gives 7 with
// ctxA as context used; ctxB gives 5 with an empty context used.
void TTagListKeyValues::GetKey(int32_t AKeyIndex, const String& AActiveContext, String& AKeyName,
                               String& AKeyRawValue, String& AKeyDisplayValue, String& ContextUsedOnGet,
                               TKeyValueDataEntryParams& ADataEntryParams) const {
  CheckKeyIndex(AKeyIndex, kSOpGetKey);
  const String name = FKeyNames.GetStrings(AKeyIndex);
  const TStringList& detail = DetailOf(AKeyIndex);
  String raw;
  String contextUsed;
  if (FUseActiveContextOnGet) {
    raw = detail.GetValues(kSNoContextKey);
    const int i = AActiveContext.empty() ? -1 : detail.IndexOfName(AActiveContext);
    if (i >= 0) {
      raw = detail.GetValueFromIndex(i);
      contextUsed = AActiveContext;
    }
  } else {
    // Here every key is a context with one line; a key not filled yet has no value.
    contextUsed = ContextFromContextKey(name);
    if (detail.GetCount() > 0) raw = detail.GetValueFromIndex(0);
  }
  // Parameters are looked up by key name, so the per-key spec follows a key through moves but not
  // through a rename.
  ADataEntryParams = GetDataEntryParams(name);
  AKeyDisplayValue = GetKeyDisplayValue(raw, ADataEntryParams);
  AKeyName = name;
  AKeyRawValue = std::move(raw);
  ContextUsedOnGet = std::move(contextUsed);
}

// No selection (-1) fails the index check and throws.
void TTagListKeyValues::GetSelectedKey(const String& AActiveContext, String& AKeyName, String& AKeyRawValue,
                                       String& AKeyDisplayValue, String& ContextUsedOnGet,
                                       TKeyValueDataEntryParams& ADataEntryParams) const {
  CheckKeyIndex(FSelectedKeyIndex, kSOpGetSelectedKey);
  GetKey(FSelectedKeyIndex, AActiveContext, AKeyName, AKeyRawValue, AKeyDisplayValue, ContextUsedOnGet,
         ADataEntryParams);
}

String TTagListKeyValues::GetKeyName(int32_t KeyIndex) const {
  CheckKeyIndex(KeyIndex, kSOpGetKeyName);
  return FKeyNames.GetStrings(KeyIndex);
}

int32_t TTagListKeyValues::IndexOf(const String& AKeyName) const { return FKeyNames.IndexOf(AKeyName); }

// A per-key spec entry wins when the spec is defined and names the key; otherwise the fixed
// parameters are returned, as default-constructed if they were never set.
TKeyValueDataEntryParams TTagListKeyValues::GetDataEntryParams(const String& AKeyName) const {
  const TKeyValuesDataEntrySpec& specs = FKeyValuesDataEntrySpecs;
  if (specs.kvsDefined) {
    const int i = specs.kvsKeyNames.IndexOf(AKeyName);
    if (i >= 0)
      return specs.kvsKeyValueDataEntryParamsArray[static_cast<size_t>(specs.kvsKeyNames.GetObjects(i).AsInt())];
  }
  return FKeyValuesDataEntryFixedParams;
}

TKeyValueDataEntryParams TTagListKeyValues::GetDataEntryParams(int32_t AKeyIndex) const {
  CheckKeyIndex(AKeyIndex, kSOpGetDataEntryParams);
  return GetDataEntryParams(FKeyNames.GetStrings(AKeyIndex));
}

// Only select values are mapped: the raw value is found as a name in the option list and its value
// returned. An unknown value, or no list at all, gives the formatted invalid-value text.
String TTagListKeyValues::GetKeyDisplayValue(const String& AKeyRawValue,
                                             const TKeyValueDataEntryParams& ADataEntryParams) const {
  if (ADataEntryParams.kvCustomDataType != TCustomDataType::kdtSelect) return AKeyRawValue;
  if (const std::optional<TStringList>& options = ADataEntryParams.kvSelectOptionsList) {
    const int i = options->IndexOfName(AKeyRawValue);
    if (i >= 0) return options->GetValueFromIndex(i);
  }
  return Format(kSInvalidSelectValue, {AKeyRawValue});
}

// Without a selection a message naming FKeyNickName is returned instead of throwing. Raw text is
// the detail lines as stored; display text maps each value only for select keys.
String TTagListKeyValues::SelectedKeyLines(bool ADisplayValues) const {
  if (FSelectedKeyIndex == -1) return Format(kSNoKeySelectedForOverrides, {FKeyNickName});
  const TStringList& detail = DetailOf(FSelectedKeyIndex);
  if (!ADisplayValues) return detail.GetText();
  const TKeyValueDataEntryParams params = GetDataEntryParams(FKeyNames.GetStrings(FSelectedKeyIndex));
  if (params.kvCustomDataType != TCustomDataType::kdtSelect) return detail.GetText();
  String text;
  for (int i = 0; i < detail.GetCount(); ++i)
    text += detail.GetNames(i) + u"=" + GetKeyDisplayValue(detail.GetValueFromIndex(i), params) + u"\r\n";
  return text;
}

String TTagListKeyValues::GetContextRawValuesForSelectedKey() const { return SelectedKeyLines(false); }

String TTagListKeyValues::GetContextDisplayValuesForSelectedKey() const { return SelectedKeyLines(true); }

// Only the name changes; the key keeps its position and its detail lines through the object.
bool TTagListKeyValues::RenameKey(const String& AKeyName, const String& ANewKeyName, String& ErrorMsg) {
  const int32_t i = IndexOf(AKeyName);
  if (i < 0) {
    ErrorMsg = Format(kSKeyNotFound, {AKeyName});
    return false;
  }
  if (IndexOf(ANewKeyName) >= 0) {
    ErrorMsg = Format(kSNewKeyNameAlreadyExists, {ANewKeyName});
    return false;
  }
  FKeyNames.SetStrings(i, ANewKeyName);
  return true;
}

// An unknown key or context is ignored.
void TTagListKeyValues::RemoveOverride(const String& AKeyName, const String& AContext) {
  const int32_t i = IndexOf(AKeyName);
  if (i < 0) return;
  TStringList& detail = DetailOf(i);
  const int line = detail.IndexOfName(AContext);
  if (line >= 0) detail.Delete(line);
}

// The value without context is stored as the kSNoContextKey line.
bool TTagListKeyValues::SetKeyValue(const String& AKeyName, const String& AValue, String& ErrorMsg) {
  return SetOverrideValue(AKeyName, kSNoContextKey, AValue, ErrorMsg);
}

// An existing line for the context is overwritten in place, keeping its position among the key's
// lines; otherwise the line is appended.
bool TTagListKeyValues::SetOverrideValue(const String& AKeyName, const String& AContext, const String& AValue,
                                         String& ErrorMsg) {
  const int32_t i = IndexOf(AKeyName);
  if (i < 0) {
    ErrorMsg = Format(kSKeyNotFound, {AKeyName});
    return false;
  }
  ErrorMsg.clear();
  TStringList& detail = DetailOf(i);
  String line = AContext + u"=" + AValue;
  const int existing = detail.IndexOfName(AContext);
  if (existing >= 0) detail.SetStrings(existing, line);
  else detail.Add(line);
  return true;
}

// An existing option list is refilled or emptied rather than dropped, so clearing the options
// leaves an empty list and select values then display as invalid.
void TTagListKeyValues::SetKeyValueDataEntryFixedParams(TCustomDataType ACustomDataType, const String& ASelectOptions,
                                                        const String& ADefault, const String& AHint,
                                                        String& ErrorMsg) {
  ErrorMsg.clear();
  FKeyValuesDataEntryFixed = true;
  TKeyValueDataEntryParams& params = FKeyValuesDataEntryFixedParams;
  params.kvCustomDataType = ACustomDataType;
  params.kvSelectOptions = ASelectOptions;
  if (!ASelectOptions.empty()) {
    if (!params.kvSelectOptionsList) params.kvSelectOptionsList.emplace();
    SetPipeListText(*params.kvSelectOptionsList, ASelectOptions);
  } else if (params.kvSelectOptionsList) {
    params.kvSelectOptionsList->Clear();
  }
  params.kvHint = AHint;
  params.kvDefault = ADefault;
}

// AKeyInsertIndex is a position before the move, -1 meaning the end. E.g. keys A,B,C,D and moving
// A to 2: after deleting A the list is B,C,D, so to becomes 1, giving B,A,C,D with A still just
// before C.
void TTagListKeyValues::MoveKeyPosition(const String& AKeyName, int32_t AKeyInsertIndex) {
  if (AKeyInsertIndex != -1) CheckKeyIndex(AKeyInsertIndex, kSOpMoveKeyPosition);
  const int32_t from = IndexOf(AKeyName);
  if (from < 0) return;
  const String name = FKeyNames.GetStrings(from);
  const TLineObject detail = FKeyNames.GetObjects(from);
  FKeyNames.Delete(from);
  int32_t to = AKeyInsertIndex;
  if (to == -1) to = GetKeyCount();
  else if (to > from) --to;  // the key that stood there moved up by one
  FKeyNames.InsertObject(to, name, detail);
}

// The model is cleared first, and the parent is not created when missing, so a missing parent
// leaves an empty list. Keys appear in the order their first element is met, and each element adds
// one line to its key.
void TTagListKeyValues::RefreshListFromConfigFile(TOrvaneXmlDoc& AConfigFileDoc, const String& ATagListParentXPath,
                                                  const String& ATagListTagName, const String& ATagListKeyAttribute,
                                                  const String& ATagListValueAttribute, bool AKeyValueInAttribute) {
  ClearKeyValues();
  TWideXmlNode* parent = AConfigFileDoc.ONode(nullptr, {ATagListParentXPath}, TContextUsage::cxNone, false);
  if (parent == nullptr) return;
  TWideXmlNodeList items;
  parent->NodesByName(ATagListTagName, &items);
  for (TWideXmlNode* item : items) {
    if (KeepsOutOfTheModel(item->GetAttributeByName(kContextAttribute))) continue;
    const String key = item->GetAttributeByName(ATagListKeyAttribute);
    const String context = ContextKeyFromContext(item->GetAttributeByName(kContextAttribute));
    const String value =
        AKeyValueInAttribute ? item->GetAttributeByName(ATagListValueAttribute) : item->GetValueAsString();
    int32_t i = IndexOf(key);
    if (i < 0) i = InsertKey(-1, key);
    DetailOf(i).Add(context + u"=" + value);
  }
}

// Each line is written over the element it was read from (the first one left with its key and
// context, both ignoring case), which keeps its place, its other attributes and whatever the
// line does not change. A new line's element follows the element of its key's line before it;
// a new key's first one goes before the next key's elements (after the list when none
// follows). Elements no line holds any more go. Only when the elements then would read back
// in another order (a key was moved) are they put in order, moving the fewest.
void TTagListKeyValues::SaveListToConfigFile(TOrvaneXmlDoc& AConfigFileDoc, const String& ATagListParentXPath,
                                             const String& ATagListTagName, const String& ATagListKeyAttribute,
                                             const String& ATagListValueAttribute, bool AValueValueInAttribute) {
  // Unlike refresh, the parent path is created when missing.
  TWideXmlNode* parent = AConfigFileDoc.ONode(nullptr, {ATagListParentXPath}, TContextUsage::cxNone, true);
  if (parent == nullptr) return;
  TWideXmlNodeList found;
  parent->NodesByName(ATagListTagName, &found);
  std::vector<TWideXmlNode*> old;
  for (TWideXmlNode* item : found)
    if (!KeepsOutOfTheModel(item->GetAttributeByName(kContextAttribute))) old.push_back(item);

  struct TLine {
    int32_t Key;
    String Context, Value;
    TWideXmlNode* Item = nullptr;  // the element it was read from; null for a new line
  };
  std::vector<TLine> lines;
  // Marks elements already claimed, so two lines with the same key and context take two different
  // elements.
  std::vector<bool> used(old.size(), false);
  for (int32_t k = 0; k < GetKeyCount(); ++k) {
    const TStringList& detail = DetailOf(k);
    for (int j = 0; j < detail.GetCount(); ++j) {
      TLine line{k, ContextFromContextKey(detail.GetNames(j)), detail.GetValueFromIndex(j)};
      for (size_t i = 0; i < old.size() && line.Item == nullptr; ++i)
        if (!used[i] && SameText(old[i]->GetAttributeByName(ATagListKeyAttribute), FKeyNames.GetStrings(k)) &&
            SameText(old[i]->GetAttributeByName(kContextAttribute), line.Context)) {
          used[i] = true;
          line.Item = old[i];
        }
      lines.push_back(std::move(line));
    }
  }
  // Where the list begins: no element before its first one is taken out.
  const int start = old.empty() ? parent->GetNodeCount() : old.front()->IndexInParent();
  // Elements no line claimed are removed before any new ones are placed, so the indexes taken
  // below refer to the remaining children.
  for (size_t i = 0; i < old.size(); ++i)
    if (!used[i]) parent->NodeRemove(old[i]);

  const auto write = [&](TWideXmlNode* AItem, const String& AValue) {
    if (AValueValueInAttribute) AItem->SetAttributeByName(ATagListValueAttribute, AValue);
    else AItem->SetValueAsString(AValue);
  };
  // Existing elements get their value written only when it differs. A new line goes right after
  // the previous line's element when both lines share a key, else before the next line that has an
  // element. Failing that, it goes after the last element placed so far, or at start for an empty
  // list.
  for (size_t l = 0; l < lines.size(); ++l) {
    TLine& line = lines[l];
    if (line.Item != nullptr) {
      const String value = AValueValueInAttribute ? line.Item->GetAttributeByName(ATagListValueAttribute)
                                                  : line.Item->GetValueAsString();
      if (value != line.Value) write(line.Item, line.Value);
      continue;
    }
    int at = -1;
    if (l > 0 && lines[l - 1].Key == line.Key) {
      // The previous line was handled in an earlier pass, so its Item is set.
      at = lines[l - 1].Item->IndexInParent() + 1;
    } else {
      for (size_t n = l + 1; n < lines.size() && at < 0; ++n)
        if (lines[n].Item != nullptr) at = lines[n].Item->IndexInParent();
      if (at < 0) {
        // Every earlier line has an element by now, so each Item here is non-null.
        for (size_t n = 0; n < l; ++n) at = std::max(at, lines[n].Item->IndexInParent() + 1);
        if (at < 0) at = start;
      }
    }
    line.Item = parent->NodeNewAtIndex(at, ATagListTagName);
    line.Item->SetAttributeByName(ATagListKeyAttribute, FKeyNames.GetStrings(line.Key));
    write(line.Item, line.Value);
    if (!line.Context.empty()) line.Item->SetAttributeByName(kContextAttribute, line.Context);
  }

  // Each element's place among the parent's children, as they stand now.
  std::unordered_map<const TWideXmlNode*, int> places;
  // Places are taken once, after all insertions; the order check and the run search below use them
  // unchanged.
  for (int i = 0; i < parent->GetNodeCount(); ++i) places.emplace(parent->GetNodesW(i), i);
  const auto place = [&](size_t ALine) { return places.at(lines[ALine].Item); };

  // Read back, the elements give the keys in the order each is first met and a key's lines in
  // their own order: whether that is the lines' order.
  std::vector<size_t> byPlace(lines.size());
  for (size_t l = 0; l < lines.size(); ++l) byPlace[l] = l;
  std::sort(byPlace.begin(), byPlace.end(), [&](size_t A, size_t B) { return place(A) < place(B); });
  bool inOrder = true;
  std::vector<int32_t> keysInOrder;  // the keys that have lines, in the lines' order
  for (const TLine& line : lines)
    if (keysInOrder.empty() || keysInOrder.back() != line.Key) keysInOrder.push_back(line.Key);
  size_t keysMet = 0;
  std::vector<size_t> lastLineOfKey(static_cast<size_t>(GetKeyCount()), SIZE_MAX);
  // E.g. lines A1,B1 whose elements stand B then A: B is met first while keysInOrder starts with
  // A, so the elements are not in order.
  for (const size_t l : byPlace) {
    const auto key = static_cast<size_t>(lines[l].Key);
    // A key met first must be the next key that has lines; a key's lines come in their order.
    if (lastLineOfKey[key] == SIZE_MAX) inOrder = inOrder && keysInOrder[keysMet++] == lines[l].Key;
    else if (lastLineOfKey[key] > l) inOrder = false;
    lastLineOfKey[key] = l;
  }
  if (inOrder) return;

  // The longest run of elements already in the lines' order stays; every other element moves
  // after the element of the line before it (the first line's: where the list begins).
  std::vector<size_t> ends;                             // ends[n]: the line ending the best run of n + 1
  std::vector<size_t> before(lines.size(), SIZE_MAX);  // the line before each in its run
  for (size_t l = 0; l < lines.size(); ++l) {
    const auto at = std::lower_bound(ends.begin(), ends.end(), l,
                                     [&](size_t AEnd, size_t ALine) { return place(AEnd) < place(ALine); });
    if (at != ends.begin()) before[l] = *(at - 1);
    if (at == ends.end()) ends.push_back(l);
    else *at = l;
  }
  std::vector<bool> stays(lines.size(), false);
  // Walks back from the end of the longest run, marking its lines to stay.
  for (size_t l = ends.empty() ? SIZE_MAX : ends.back(); l != SIZE_MAX; l = before[l]) stays[l] = true;
  // The lowest place of any line's element, which is where the list began.
  const int first = place(byPlace.front());  // where the list begins
  for (size_t l = 0; l < lines.size(); ++l) {
    if (stays[l]) continue;
    const int from = lines[l].Item->IndexInParent();
    std::unique_ptr<TWideXmlNode> moved = parent->NodeExtract(lines[l].Item);
    parent->NodeInsert(l > 0 ? lines[l - 1].Item->IndexInParent() + 1 : first - (from < first ? 1 : 0),
                       std::move(moved));
  }
}

}  // namespace vrd
