#pragma once
// A list of UTF-16 lines, each with an object the list does not own, and the options the
// system uses: sorting, a duplicates policy, comparison ignoring case (the default; ASCII
// letters only), name=value lines and text as lines ending in CR LF.
#include <concepts>
#include <cstdint>
#include <string_view>
#include <vector>

#include "veredav/platform/Strings.h"

namespace vrd {

// What a line carries besides its text: a pointer the list neither owns nor uses, or an
// integer.
class TLineObject {
 public:
  constexpr TLineObject() = default;
  TLineObject(const void* APointer) : FValue(reinterpret_cast<intptr_t>(APointer)) {}
  template <std::integral T>
  constexpr TLineObject(T AValue) : FValue(static_cast<intptr_t>(AValue)) {}

  template <typename T>
  T* As() const { return static_cast<T*>(reinterpret_cast<void*>(FValue)); }
  constexpr intptr_t AsInt() const { return FValue; }
  constexpr bool operator==(const TLineObject&) const = default;

 private:
  intptr_t FValue = 0;
};

// What adding a line to a sorted list does when an equal line is there already: keep the
// list as it is, add the line beside it, or raise EStringListError
// "String list does not allow duplicates". Unsorted lists take every line.
enum class TDuplicates { dupIgnore, dupAccept, dupError };

// Indexes are 0-based; a bad one raises EStringListError "List index out of bounds (%d)".
class TStringList {
 public:
  int GetCount() const { return static_cast<int>(FItems.size()); }
  const String& GetStrings(int Index) const;
  // Raises EStringListError "Operation not allowed on sorted list" on a sorted list.
  void SetStrings(int Index, const String& S);
  TLineObject GetObjects(int Index) const;
  void SetObjects(int Index, TLineObject AObject);

  // Appends, or inserts in order into a sorted list; returns the line's index (on a sorted
  // list with dupIgnore the index of the equal line already there).
  int Add(const String& S) { return AddObject(S, {}); }
  int AddObject(const String& S, TLineObject AObject);
  // Index may be GetCount(). Raises "Operation not allowed on sorted list" on a sorted list.
  void Insert(int Index, const String& S) { InsertObject(Index, S, {}); }
  void InsertObject(int Index, const String& S, TLineObject AObject);
  void Delete(int Index);
  void Clear() { FItems.clear(); }
  // Orders the lines by CompareStrings; lines that compare equal keep their order.
  void Sort();
  // Binary search, so the list must be sorted: true when a line equals S. Index is the
  // first such line, or where S would be inserted.
  bool Find(std::u16string_view S, int& Index) const;
  // The first line equal to S, or -1.
  int IndexOf(std::u16string_view S) const;

  // name=value lines: the name is the text before the first "=" (empty without one), the
  // value the text after it (empty without one).
  String GetNames(int Index) const;
  String GetValueFromIndex(int Index) const;
  // The first line whose name equals Name, or -1.
  int IndexOfName(std::u16string_view Name) const;
  // The value of the IndexOfName line, empty when there is none.
  String GetValues(std::u16string_view Name) const;
  // A non-empty Value replaces the IndexOfName line by Name=Value, keeping its object, or
  // adds that line; an empty Value deletes the line. A sorted list stays sorted.
  void SetValues(std::u16string_view Name, std::u16string_view Value);

  // Every line followed by CR LF.
  String GetText() const;
  // Replaces the lines by those of S, broken at CR LF, LF or CR, each added as Add does;
  // a break at the very end adds no empty line.
  void SetText(std::u16string_view S);

  bool GetSorted() const { return FSorted; }
  // Switching sorting on sorts the list.
  void SetSorted(bool Value);
  TDuplicates GetDuplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool GetCaseSensitive() const { return FCaseSensitive; }
  // A sorted list is sorted again by the new comparison.
  void SetCaseSensitive(bool Value);

  // How the list compares two lines: negative, 0 or positive.
  int CompareStrings(std::u16string_view A, std::u16string_view B) const;

 private:
  struct TItem {
    String FString;
    TLineObject FObject;
  };

  void CheckIndex(int Index, int Limit) const;
  void CheckUnsorted() const;

  std::vector<TItem> FItems;
  bool FSorted = false;
  TDuplicates FDuplicates = TDuplicates::dupIgnore;
  bool FCaseSensitive = false;
};

}  // namespace vrd
