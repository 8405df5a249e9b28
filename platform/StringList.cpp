/*
 * Keeps the lines and their objects together in one vector of TItem. Every comparison goes through
 * CompareStrings, so sorting, Find, IndexOf, IndexOfName and the duplicates check all follow the
 * case option. A sorted list stays ordered because AddObject inserts at the position Find gives,
 * and SetStrings and InsertObject refuse to place a line at a chosen index while the list is
 * sorted. Find's binary search relies on that order.
 */
#include "veredav/platform/StringList.h"

#include <algorithm>

#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Messages.h"

using namespace vrd::platform_texts;

namespace vrd {

void TStringList::CheckIndex(int Index, int Limit) const {
  // InsertObject passes GetCount()+1 as Limit, so an index equal to the count is accepted there.
  if (Index < 0 || Index >= Limit) throw EStringListError(Format(SListIndexError, {Index}));
}

void TStringList::CheckUnsorted() const {
  if (FSorted) throw EStringListError(SSortedListError);
}

const String& TStringList::GetStrings(int Index) const {
  CheckIndex(Index, GetCount());
  return FItems[Index].FString;
}

void TStringList::SetStrings(int Index, const String& S) {
  CheckUnsorted();
  CheckIndex(Index, GetCount());
  FItems[Index].FString = S;
}

TLineObject TStringList::GetObjects(int Index) const {
  CheckIndex(Index, GetCount());
  return FItems[Index].FObject;
}

void TStringList::SetObjects(int Index, TLineObject AObject) {
  CheckIndex(Index, GetCount());
  FItems[Index].FObject = AObject;
}

int TStringList::AddObject(const String& S, TLineObject AObject) {
  int index = GetCount();
  // index starts at the count, so an unsorted list appends. On a sorted list Find moves it to the
  // first equal line or to the insertion point, so under dupAccept the new line goes before the
  // equal lines already there.
  if (FSorted && Find(S, index)) {
    switch (FDuplicates) {
      case TDuplicates::dupIgnore: return index;
      case TDuplicates::dupError: throw EStringListError(SDuplicateString);
      case TDuplicates::dupAccept: break;
    }
  }
  FItems.insert(FItems.begin() + index, TItem{S, AObject});
  return index;
}

void TStringList::InsertObject(int Index, const String& S, TLineObject AObject) {
  CheckUnsorted();
  CheckIndex(Index, GetCount() + 1);
  FItems.insert(FItems.begin() + Index, TItem{S, AObject});
}

void TStringList::Delete(int Index) {
  CheckIndex(Index, GetCount());
  FItems.erase(FItems.begin() + Index);
}

int TStringList::CompareStrings(std::u16string_view A, std::u16string_view B) const {
  // The case-sensitive comparison goes by UTF-16 code unit and is reduced to -1, 0 or 1.
  if (!FCaseSensitive) return CompareText(A, B);
  const int c = A.compare(B);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void TStringList::Sort() {
  // stable_sort keeps lines that compare equal in their existing order.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const TItem& A, const TItem& B) { return CompareStrings(A.FString, B.FString) < 0; });
}

bool TStringList::Find(std::u16string_view S, int& Index) const {
  // lower_bound gives the first line not less than S, which is the first equal line when there is
  // one.
  const auto it = std::lower_bound(FItems.begin(), FItems.end(), S, [this](const TItem& A, std::u16string_view V) {
    return CompareStrings(A.FString, V) < 0;
  });
  Index = static_cast<int>(it - FItems.begin());
  return it != FItems.end() && CompareStrings(it->FString, S) == 0;
}

int TStringList::IndexOf(std::u16string_view S) const {
  if (FSorted) {
    int index;
    return Find(S, index) ? index : -1;
  }
  // Without sorting this is a linear scan, which returns the first match.
  for (int i = 0; i < GetCount(); ++i)
    if (CompareStrings(FItems[i].FString, S) == 0) return i;
  return -1;
}

String TStringList::GetNames(int Index) const {
  const String& s = GetStrings(Index);
  // The line is split at the first '=': "a=b=c" has name "a" and value "b=c".
  const size_t eq = s.find(u'=');
  return eq == String::npos ? String() : s.substr(0, eq);
}

String TStringList::GetValueFromIndex(int Index) const {
  const String& s = GetStrings(Index);
  const size_t eq = s.find(u'=');
  return eq == String::npos ? String() : s.substr(eq + 1);
}

int TStringList::IndexOfName(std::u16string_view Name) const {
  for (int i = 0; i < GetCount(); ++i) {
    const std::u16string_view s = FItems[i].FString;
    const size_t eq = s.find(u'=');
    // A line without '=' never matches, not even an empty Name.
    if (eq != std::u16string_view::npos && CompareStrings(s.substr(0, eq), Name) == 0) return i;
  }
  return -1;
}

String TStringList::GetValues(std::u16string_view Name) const {
  const int i = IndexOfName(Name);
  return i < 0 ? String() : GetValueFromIndex(i);
}

void TStringList::SetValues(std::u16string_view Name, std::u16string_view Value) {
  const int i = IndexOfName(Name);
  if (Value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  String line = String(Name) + u'=' + String(Value);
  if (i < 0) {
    Add(line);
  } else if (!FSorted) {
    FItems[i].FString = std::move(line);
  } else {
    // The new text may belong elsewhere in the order.
    const TLineObject object = FItems[i].FObject;
    Delete(i);
    AddObject(line, object);
  }
}

String TStringList::GetText() const {
  String out;
  for (const TItem& item : FItems) {
    out += item.FString;
    out += u"\r\n";
  }
  return out;
}

void TStringList::SetText(std::u16string_view S) {
  // Clear only drops the lines. The sorting, duplicates and case options stay, so on a sorted list
  // each line is inserted in order.
  Clear();
  size_t start = 0;
  while (start < S.size()) {
    size_t end = start;
    while (end < S.size() && S[end] != u'\r' && S[end] != u'\n') ++end;
    Add(String(S.substr(start, end - start)));
    // CR LF counts as one break, while a lone CR or a lone LF each count as one too. "a\n\nb"
    // gives an empty middle line, and a break at the very end starts no new line.
    if (end < S.size() && S[end] == u'\r') ++end;
    if (end < S.size() && S[end] == u'\n') ++end;
    start = end;
  }
}

void TStringList::SetSorted(bool Value) {
  // Only switching sorting on re-sorts; switching it off leaves the current order.
  if (Value && !FSorted) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  FCaseSensitive = Value;
  // Find needs the order of the current comparison, so a sorted list is sorted again when the case
  // option changes.
  if (FSorted) Sort();
}

}  // namespace vrd
