#pragma once
// The node of the in-memory XML tree and its attribute list.
//
// Names, values and attribute items are UTF-8. Values and attribute values are kept in
// their escaped form, exactly as they stand in XML text: the setters escape, the getters
// decode. An attribute is stored as one raw item, name "=" quoted value, quotes included.
// Names compare ignoring the case of ASCII letters. Indexes are 0-based; "not found" is -1
// or null; an index out of range is ignored by setters and reads as null, -1 or empty text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "veredav/Source/xml/XmlArena.h"
#include "veredav/Source/xml/XmlValues.h"
#include "veredav/platform/Streams.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TUtf8OvXml;
class TUtf8XmlNode;

// The deepest element nesting a tree may have, counted from the root element (depth 0).
// The parser refuses deeper text; every walk of a tree is safe at this depth.
inline constexpr int XmlMaxNestingDepth = 1000;

enum class TXmlElementType : uint8_t {
  xeNormal,       // element: name, attributes, value (its first run of text), children
  xeComment,      // value: the text between "<!--" and "-->"
  xeCData,        // value: the section's text
  xeDeclaration,  // name "xml"; attributes such as version and encoding
  xeStylesheet,   // name "xml-stylesheet"; attributes, and the attribute text as value
  xeDoctype,      // name: the document type; value: the rest; children: the internal subset
  xeElement,      // DTD declarations: name is the first word, value the rest
  xeAttList,
  xeEntity,
  xeNotation,
  xeExclam,       // any other "<!" markup
  xeQuestion,     // any other "<?" markup
  xeCharData,     // a run of text between child elements; value: the raw text
  xeUnknown,      // never parsed; written as "<" value ">"
};

enum class TBinaryEncodingType : uint8_t { xbeBinHex, xbeBase64 };

// Non-owning references to nodes, filled by the lookups that return several.
using TUtf8XmlNodeList = std::vector<TUtf8XmlNode*>;

// memcpy without a call for the short texts of a tag (names, attributes): 16 bytes at a time
// from the start and as many ending where the text ends; shorter texts in two pieces that may
// overlap. Long texts take memcpy.
inline void CopyBytesInline(char* ATo, const char* AFrom, size_t N) {
  // Up to 128 bytes as two runs of 16-byte copies, one from the start and one ending at the
  // end, that overlap in the middle: their number is fixed for each range of lengths, so that the
  // branches taken do not depend on the length's exact value.
  const auto runs = [&](size_t AChunks) {
    for (size_t i = 0; i < AChunks; ++i) std::memcpy(ATo + 16 * i, AFrom + 16 * i, 16);
    for (size_t i = 0; i < AChunks; ++i) std::memcpy(ATo + N - 16 * (i + 1), AFrom + N - 16 * (i + 1), 16);
  };
  if (N > 128) {
    std::memcpy(ATo, AFrom, N);
  } else if (N > 64) {
    runs(4);
  } else if (N > 32) {
    runs(2);
  } else if (N >= 16) {
    runs(1);
  } else if (N >= 8) {
    std::memcpy(ATo, AFrom, 8);
    std::memcpy(ATo + N - 8, AFrom + N - 8, 8);
  } else if (N >= 4) {
    std::memcpy(ATo, AFrom, 4);
    std::memcpy(ATo + N - 4, AFrom + N - 4, 4);
  } else {
    for (size_t i = 0; i < N; ++i) ATo[i] = AFrom[i];
  }
}

// A list of UTF-8 texts; the node's attribute list of "name=value" items.
// The items are packed into one buffer, each after its length, to keep nodes small.
class TovUTF8StringList {
 public:
  // Each item stands after its length: one byte below kLongItem, else kLongItem and four bytes.
  static constexpr unsigned kLongItem = 255;

  TovUTF8StringList() = default;
  TovUTF8StringList(const TovUTF8StringList& Source) { Assign(Source); }
  TovUTF8StringList(TovUTF8StringList&& Source) noexcept { Swap(Source); }
  TovUTF8StringList& operator=(const TovUTF8StringList& Source) {
    Assign(Source);
    return *this;
  }
  TovUTF8StringList& operator=(TovUTF8StringList&& Source) noexcept {
    TovUTF8StringList old(std::move(Source));
    Swap(old);
    return *this;
  }
  ~TovUTF8StringList() { TXmlArena::Release(FData, FCapacity); }

  int GetCount() const { return FCount; }
  // Every item followed by CR LF.
  Utf8String GetText() const;
  Utf8String GetItems(int Index) const { return Utf8String(Item(Index)); }
  void SetItems(int Index, std::string_view S);
  // The item's text before its first "=", empty when it has none.
  Utf8String GetNames(int Index) const;
  // The text after Name and "=" of the IndexOfName item; empty when there is none.
  Utf8String GetValues(std::string_view Name) const;
  // A non-empty S stores Name=S in place of the IndexOfName item, or appends it; an
  // empty S deletes that item.
  void SetValues(std::string_view Name, std::string_view S);

  int Add(std::string_view S);
  void Delete(int Index);
  // Deletes every item for which APredicate holds, in one pass; the buffer is kept. Whether any
  // was deleted.
  bool DeleteIf(bool (*APredicate)(std::string_view AItem));
  // Count becomes 0; the buffer is kept.
  void Clear();
  // Appends the items in order, growing the buffer once to exactly what they need; the new
  // buffer comes from AArena when that is set (see XmlArena.h).
  void AddItems(const std::string_view* AItems, size_t ACount, TXmlArena* AArena = nullptr);
  // The same for items that lie in order in one text, one byte apart, as a start tag holds them:
  // ASpan runs from the start of the first to the end of the last.
  void AddSpannedItems(std::string_view ASpan, const std::string_view* AItems, size_t ACount,
                       TXmlArena* AArena = nullptr) {
    // The parser's case, without a call: the first items of a list without a buffer, short
    // enough that each length takes one byte.
    FMarkupChecked = false;
    if (FCapacity == 0 && ACount > 0 && ASpan.size() < kLongItem) {
      const size_t size = 1 + ASpan.size();
      FData = static_cast<char*>(TXmlArena::Allocate(AArena, size));
      FCapacity = FSize = static_cast<uint32_t>(size);
      FCount = static_cast<int32_t>(ACount);
      PutSpan(FData, ASpan, AItems, ACount);
    } else {
      AddSpannedItemsElsewhere(ASpan, AItems, ACount, AArena);
    }
  }
  // The first item that begins with Name followed by "=" (ASCII letters of Name ignoring
  // case); -1 when none.
  int IndexOfName(std::string_view Name) const;
  void Assign(const TovUTF8StringList& Source);

  // The item at Index without a copy, valid until the list changes.
  std::string_view Item(int Index) const;

  // The bytes the items take in the buffer, their lengths included.
  size_t StoredSize() const { return FSize; }
  // Writes a blank and the item for each item at ATo, StoredSize() bytes in all, when every
  // item is short: the buffer copied whole with a blank in place of each length. False when
  // an item is long; the bytes at ATo are then of no use.
  bool PutBlankSeparated(char* ATo) const {
    CopyBytesInline(ATo, FData, FSize);
    for (size_t at = 0; at < FSize;) {
      const auto length = static_cast<unsigned char>(FData[at]);
      if (length == kLongItem) return false;
      ATo[at] = ' ';
      at += 1 + size_t(length);
    }
    return true;
  }

  class const_iterator {
   public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    const_iterator() = default;
    std::string_view operator*() const {
      const auto first = static_cast<unsigned char>(*FPos);
      if (first != kLongItem) return std::string_view(FPos + 1, first);
      uint32_t length;
      std::memcpy(&length, FPos + 1, sizeof length);
      return std::string_view(FPos + 1 + sizeof length, length);
    }
    const_iterator& operator++() {
      const std::string_view item = **this;
      FPos = item.data() + item.size();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    friend class TovUTF8StringList;
    explicit const_iterator(const char* APos) : FPos(APos) {}
    const char* FPos = nullptr;
  };
  const_iterator begin() const { return const_iterator(FData); }
  const_iterator end() const { return const_iterator(FData + FSize); }

  void Swap(TovUTF8StringList& AOther) noexcept;

  // Whether the items, as they are, were found to be what XML holds (see XmlMarkup.h); any change
  // clears it.
  bool GetMarkupChecked() const { return FMarkupChecked; }
  void SetMarkupChecked() const { FMarkupChecked = true; }

 private:
  friend class TUtf8XmlNode;
  // The buffer, and the list emptied without freeing it.
  const void* Piece() const { return FData; }
  void Forget() noexcept {
    FMarkupChecked = false;
    FData = nullptr;
    FSize = FCapacity = 0;
    FCount = 0;
  }
  // Byte offset of the length in front of item Index (Index in 0..Count).
  size_t OffsetOf(int Index) const;
  // Replaces ALength bytes at AOffset with the item *AItem after its length, or with nothing when
  // AItem is null; *AItem must not lie in the buffer.
  void Splice(size_t AOffset, size_t ALength, const std::string_view* AItem);
  // A new buffer of ACapacity bytes from AArena (the heap when null) holding the first AKeep
  // bytes of the old one, which stays until the caller releases it; its old pointer and capacity.
  std::pair<char*, uint32_t> Regrow(size_t ACapacity, size_t AKeep, TXmlArena* AArena);
  void AddSpannedItemsElsewhere(std::string_view ASpan, const std::string_view* AItems, size_t ACount,
                                TXmlArena* AArena);
  // Writes the items of AddSpannedItems at P, each after its length of one byte.
  static void PutSpan(char* P, std::string_view ASpan, const std::string_view* AItems, size_t ACount) {
    CopyBytesInline(P + 1, ASpan.data(), ASpan.size());
    for (size_t i = 0; i < ACount; ++i) P[AItems[i].data() - ASpan.data()] = static_cast<char>(AItems[i].size());
  }
  // Room for ASize bytes in all when ACount items are appended; the old buffer as Regrow gives it
  // (null when the buffer stayed).
  std::pair<char*, uint32_t> Room(size_t ASize, size_t ACount, TXmlArena* AArena);

  char* FData = nullptr;  // owned: a piece from TXmlArena, FCapacity bytes of it
  uint32_t FSize = 0;
  uint32_t FCapacity = 0;
  // The count and the flag share four bytes: the node keeps its own fields in the list's tail.
  int32_t FCount : 31 = 0;
  mutable bool FMarkupChecked : 1 = false;
};
static_assert(sizeof(TovUTF8StringList) == 24 && alignof(TovUTF8StringList) == 8);

class TUtf8XmlNode {
 public:
  // Create: an empty element belonging to ADocument (not owned; may be null).
  explicit TUtf8XmlNode(TUtf8OvXml* ADocument);
  // CreateName: Name := AName when AName is not empty.
  TUtf8XmlNode(TUtf8OvXml* ADocument, std::string_view AName);
  // CreateNameValue: Name := AName, ValueAsString := AValue.
  TUtf8XmlNode(TUtf8OvXml* ADocument, std::string_view AName, std::string_view AValue);
  // CreateType: an empty node of kind AType.
  TUtf8XmlNode(TUtf8OvXml* ADocument, TXmlElementType AType);
  // Frees the subtree.
  virtual ~TUtf8XmlNode();
  TUtf8XmlNode(const TUtf8XmlNode&) = delete;
  TUtf8XmlNode& operator=(const TUtf8XmlNode&) = delete;

  // The virtual constructor: an empty node of this node's own class. NodeNew, Assign and
  // the parser build every child with it, so a derived node class overrides it, taking the
  // memory from ADocument's arena where it can: new (TUtf8OvXml::NodeArena(ADocument)) ...
  virtual std::unique_ptr<TUtf8XmlNode> CreateNode(TUtf8OvXml* ADocument) const;

  // Nodes are pieces of TXmlArena (see XmlArena.h): plain new takes one from the heap,
  // new (AArena) from AArena when that is set, and delete frees either kind.
  static void* operator new(size_t ASize) { return TXmlArena::Allocate(nullptr, ASize); }
  static void* operator new(size_t ASize, TXmlArena* AArena) {
    void* node = TXmlArena::Allocate(AArena, ASize);
    FNewFromArena = AArena ? node : nullptr;
    return node;
  }
  static void operator delete(void* ANode, size_t ASize) noexcept { TXmlArena::Release(ANode, ASize); }
  static void operator delete(void* ANode, TXmlArena*) noexcept { TXmlArena::Release(ANode, 0); }

  // Name and value emptied, attributes and children freed; kind and Tag stay.
  void Clear();
  // Clear, then a copy of Source's kind, name, Tag, value and attributes, and of its whole
  // subtree as new nodes of this node's class with this node's document. Source may be
  // this node, an ancestor or a descendant: it is then copied before anything is cleared.
  void Assign(const TUtf8XmlNode& Source);
  // Assign from the document's root-node container.
  void Assign(const TUtf8OvXml& Source);

  const Utf8String& GetName() const { return FName; }
  // Raises Exception "Illegal character in node name ..." for a name holding tab, LF, CR
  // or blank; the empty name is allowed.
  void SetName(std::string_view AName);
  TXmlElementType GetElementType() const { return FElementType; }
  void SetElementType(TXmlElementType AType) {
    if (AType == FElementType) return;
    FElementType = AType;
    NoteChange();
  }
  // Free for the caller; copied by Assign, never interpreted.
  intptr_t GetTag() const { return FHasTag ? TagOf(this) : 0; }
  void SetTag(intptr_t ATag);
  // Not owned; null for a detached node and for a document's root-node container.
  TUtf8XmlNode* GetParent() const { return FParent; }
  // Sets the reference only; no list of children changes.
  void SetParent(TUtf8XmlNode* AParent) { FParent = AParent; }
  // Not owned; may be null.
  TUtf8OvXml* GetDocument() const { return FDocument; }
  // Sets this node's reference only.
  void SetDocument(TUtf8OvXml* ADocument) { FDocument = ADocument; }
  // The document's setting; true without a document.
  bool GetWriteOnDefault() const;

  // Values. ValueAsString reads an element's value trimmed of white space, then decoded,
  // any other kind's value decoded only; it writes the text escaped. ValueDirect is the
  // stored text, unchanged both ways. A stored value of more than 4 GiB - 1 bytes, and
  // attributes of more in all, raise EFilerError.
  Utf8String GetValueAsString() const;
  void SetValueAsString(std::string_view AValue);
  std::string_view GetValueDirect() const {
    return FValueData ? std::string_view(FValueData + kValueHead, ValueSize()) : std::string_view();
  }
  void SetValueDirect(std::string_view AValue);
  String GetValueAsUnicodeString() const;
  void SetValueAsUnicodeString(std::u16string_view AValue);
  Utf8String UnEscape(std::string_view S) const;

  // Children. A node enters a tree only as a detached node handed over with its
  // ownership; a node that is in a tree moves with NodeAdd(Old->NodeExtract(Node)).
  int GetNodeCount() const { return static_cast<int>(FNodes.Size()); }
  TUtf8XmlNode* GetNodes(int Index) const {
    return Index < 0 || Index >= GetNodeCount() ? nullptr : FNodes[static_cast<size_t>(Index)].get();
  }
  // Appends ANode, which with all its descendants gets this node's document; its index,
  // -1 for null. Raises EInvalidOperation when ANode is this node or one of its ancestors
  // (ANode then stays with the caller).
  int NodeAdd(std::unique_ptr<TUtf8XmlNode>&& ANode);
  // Inserts ANode at Index (0..NodeCount) without changing its document; ignored for null
  // or an index out of range (ANode then stays with the caller). Raises as NodeAdd.
  void NodeInsert(int Index, std::unique_ptr<TUtf8XmlNode>&& ANode);
  // A new node of this node's class and document, named AName, appended.
  TUtf8XmlNode* NodeNew(std::string_view AName);
  // As NodeNew, inserted at Index; null and nothing created outside 0..NodeCount.
  TUtf8XmlNode* NodeNewAtIndex(int Index, std::string_view AName);
  // NodeByName, or NodeNew when there is no such child.
  TUtf8XmlNode* NodeFindOrCreate(std::string_view AName);
  // Frees the child at Index.
  void NodeDelete(int Index);
  // Frees the child ANode; its former index, -1 (nothing done) when it is not a child.
  int NodeRemove(TUtf8XmlNode* ANode);
  // Removes this node from its parent and frees it; a node without a parent stays.
  void Delete();
  // Removes the child ANode without freeing it; the node comes back detached (no parent),
  // null when it is not a child.
  std::unique_ptr<TUtf8XmlNode> NodeExtract(TUtf8XmlNode* ANode);
  void NodeExchange(int Index1, int Index2);
  void NodesClear();
  // Depth first, last child first: a child is freed when it is empty after its own pass.
  void DeleteEmptyNodes();
  // No value, no children, no attributes; IsClear: no name either.
  bool IsEmpty() const;
  bool IsClear() const { return IsEmpty() && FName.empty(); }
  int IndexInParent() const;
  int NodeIndexOf(const TUtf8XmlNode* ANode) const;

  // Lookup of children and descendants by name (ASCII letters ignoring case).
  TUtf8XmlNode* NodeByName(std::string_view AName) const;
  int NodeIndexByName(std::string_view AName) const;
  // The first index >= AFrom whose child has that name, or -1.
  int NodeIndexByNameFrom(std::string_view AName, int AFrom) const;
  TUtf8XmlNode* NodeByElementType(TXmlElementType AElementType) const;
  // Clears AList and fills it with the children of that name; does nothing at all when
  // AList is null or AName is empty.
  void NodesByName(std::string_view AName, TUtf8XmlNodeList* AList) const;
  // The first descendant in document order of that name, or of that FullPath when
  // NodeName begins with "/"; this node itself is not tested.
  TUtf8XmlNode* FindNode(std::string_view NodeName) const;
  // Clears AList and adds every descendant FindNode would consider a match, in order.
  void FindNodes(std::string_view NodeName, TUtf8XmlNodeList* AList) const;
  // The first child named NodeName that has the attribute AttribName with the decoded
  // value AttribValue (ASCII letters ignoring case); with ShouldRecurse each child's
  // subtree is searched before the next child.
  TUtf8XmlNode* NodeByAttributeValue(std::string_view NodeName, std::string_view AttribName,
                                     std::string_view AttribValue, bool ShouldRecurse = true) const;
  // -1 without a parent (a document's root-node container), 0 for root-level nodes.
  int GetTreeDepth() const;
  int GetTotalNodeCount() const;
  // "/root/child"; the root-node container adds nothing.
  Utf8String GetFullPath() const;
  // The name and the integer attribute "Index" as "%s%.4d", after the parent's
  // CascadedName and "_" when there is a parent.
  Utf8String GetCascadedName() const;

  // Attributes.
  // Appends AName=quoted escaped value; an attribute of that name is not looked for.
  void AttributeAdd(std::string_view AName, std::string_view AValue);
  void AttributeAdd(std::string_view AName, int32_t AValue);
  // The decoded value of the first attribute of that name, empty when absent.
  Utf8String GetAttributeByName(std::string_view AName) const;
  // Replaces the first attribute of that name (its stored name becomes AName) or appends.
  void SetAttributeByName(std::string_view AName, std::string_view AValue);
  String GetAttributeByNameWide(std::string_view AName) const;
  void SetAttributeByNameWide(std::string_view AName, std::u16string_view AValue);
  // The item's text before its first "="; writing keeps the value part (and is ignored
  // for an item without "=").
  Utf8String GetAttributeName(int Index) const;
  void SetAttributeName(int Index, std::string_view AName);
  // The raw item.
  Utf8String GetAttributePair(int Index) const;
  // The text after the first "=", unquoted and decoded; writing keeps the name.
  Utf8String GetAttributeValue(int Index) const;
  void SetAttributeValue(int Index, std::string_view AValue);
  // 0 when the value is not a number.
  int32_t GetAttributeValueAsInteger(int Index) const;
  void SetAttributeValueAsInteger(int Index, int32_t AValue);
  String GetAttributeValueAsUnicodeString(int Index) const;
  void SetAttributeValueAsUnicodeString(int Index, std::u16string_view AValue);
  // Unquoted but not decoded; writing quotes the given (already escaped) text as it is.
  Utf8String GetAttributeValueDirect(int Index) const;
  void SetAttributeValueDirect(int Index, std::string_view AValue);
  int AttributeIndexByname(std::string_view AName) const;
  bool HasAttribute(std::string_view AName) const { return AttributeIndexByname(AName) >= 0; }
  int GetAttributeCount() const { return FAttributes.GetCount(); }
  void AttributeDelete(int Index);
  // Swaps two items when both are in range and differ.
  void AttributeExchange(int Index1, int Index2);
  void AttributesClear();
  // Deletes every attribute whose decoded value is empty.
  void DeleteEmptyAttributes();
  // The decoded value of a stored item, as GetAttributeValue gives it.
  static Utf8String AttributeItemValue(std::string_view AItem);
  // The items in order, read-only.
  const TovUTF8StringList& Attributes() const { return FAttributes; }

  // ---- Typed values, binary values, comparing and sorting (XmlValues.cpp) -------------
  // The ValueAs... accessors raise on text they cannot convert: Exception "Cannot convert
  // value to bool" / "Cannot convert value to float", EConvertError for integers and dates.
  // Bool writes "true"/"false"; Float reads "," as "." and writes FloatToText with the
  // document's settings; DateTime is ISO text with the document's UseLocalBias.
  bool GetValueAsBool() const;
  void SetValueAsBool(bool AValue);
  int32_t GetValueAsInteger() const;
  void SetValueAsInteger(int32_t AValue);
  int64_t GetValueAsInt64() const;
  void SetValueAsInt64(int64_t AValue);
  double GetValueAsFloat() const;
  void SetValueAsFloat(double AValue);
  TDateTime GetValueAsDateTime() const;
  void SetValueAsDateTime(TDateTime AValue);
  // Never raise. ValueAsBoolDef looks at the first character only: T or Y is true, F or N
  // false (either case), anything else ADefault. ValueAsDateTimeDef ignores the local bias.
  bool ValueAsBoolDef(bool ADefault) const;
  int32_t ValueAsIntegerDef(int32_t ADefault) const;
  int64_t ValueAsInt64Def(int64_t ADefault) const;
  double ValueAsFloatDef(double ADefault) const;
  TDateTime ValueAsDateTimeDef(TDateTime ADefault) const;

  // Named children: the first child of that name read with the Def rules above, ADefault
  // when there is none. ReadString gives ADefault only for a missing child; dates are read
  // without the local bias.
  bool ReadBool(std::string_view AName, bool ADefault) const;
  int32_t ReadInteger(std::string_view AName, int32_t ADefault) const;
  int64_t ReadInt64(std::string_view AName, int64_t ADefault) const;
  double ReadFloat(std::string_view AName, double ADefault) const;
  TDateTime ReadDateTime(std::string_view AName, TDateTime ADefault) const;
  Utf8String ReadString(std::string_view AName, std::string_view ADefault) const;
  String ReadUnicodeString(std::string_view AName, std::u16string_view ADefault) const;
  // Attributes: ADefault when absent, empty or not convertible. Bool accepts 1/T/Y and
  // 0/F/N.
  bool ReadAttributeBool(std::string_view AName, bool ADefault) const;
  int32_t ReadAttributeInteger(std::string_view AName, int32_t ADefault) const;
  int64_t ReadAttributeInt64(std::string_view AName, int64_t ADefault) const;
  double ReadAttributeFloat(std::string_view AName, double ADefault) const;
  TDateTime ReadAttributeDateTime(std::string_view AName, TDateTime ADefault) const;
  Utf8String ReadAttributeString(std::string_view AName, std::string_view ADefault) const;

  // Every Write stores AValue only when WriteOnDefault is set or AValue differs from
  // ADefault (numbers by value, a NaN always differs; texts byte for byte); otherwise an
  // existing child or attribute stays as it is. Children are found or created by name.
  // WriteBool writes "True"/"False", WriteAttributeBool "true"/"false"; WriteHex writes
  // "$" and at least Digits upper-case hexadecimal digits.
  void WriteBool(std::string_view AName, bool AValue, bool ADefault);
  void WriteInteger(std::string_view AName, int32_t AValue, int32_t ADefault);
  void WriteInt64(std::string_view AName, int64_t AValue, int64_t ADefault);
  void WriteFloat(std::string_view AName, double AValue, double ADefault);
  void WriteDateTime(std::string_view AName, TDateTime AValue, TDateTime ADefault);
  void WriteHex(std::string_view AName, int32_t AValue, int Digits, int32_t ADefault);
  void WriteString(std::string_view AName, std::string_view AValue, std::string_view ADefault);
  void WriteUnicodeString(std::string_view AName, std::u16string_view AValue, std::u16string_view ADefault);
  void WriteAttributeBool(std::string_view AName, bool AValue, bool ADefault);
  void WriteAttributeInteger(std::string_view AName, int32_t AValue, int32_t ADefault);
  void WriteAttributeInt64(std::string_view AName, int64_t AValue, int64_t ADefault);
  void WriteAttributeFloat(std::string_view AName, double AValue, double ADefault);
  void WriteAttributeDateTime(std::string_view AName, TDateTime AValue, TDateTime ADefault);
  void WriteAttributeString(std::string_view AName, std::string_view AValue, std::string_view ADefault);

  // Binary values, in the document's encoding (BinHex without a document, where setting it
  // does nothing). White space in the value is ignored.
  TBinaryEncodingType GetBinaryEncoding() const;
  void SetBinaryEncoding(TBinaryEncodingType AValue);
  // The bytes the value holds; EFilerError "Error while calculating streamlength" when its
  // length does not fit the encoding.
  int64_t BufferLength() const;
  // Decodes Count bytes; EFilerError "Missing data in binary stream" when the value holds
  // fewer.
  void BufferRead(void* TargetBuf, int64_t Count) const;
  // Stores Count bytes encoded, in lines of 76 characters in the readable format.
  void BufferWrite(const void* Buffer, int64_t Count);
  // The value's bytes, always in base64 with a document (its setting is left as it is).
  std::string GetBinaryString() const;
  void SetBinaryString(std::string_view AValue);

  // Compares this node with ANode as Options ask; false for null. MismatchNodes (may be
  // null) receives the nodes of this side that differ: children whose value or name finds
  // no match are appended, a node that differs itself is inserted at the front.
  bool IsEqualTo(const TUtf8XmlNode* ANode, TXmlCompareOptions Options, TUtf8XmlNodeList* MismatchNodes = nullptr);
  // Sorts the direct children in place (not stable) by Compare, else by the document's
  // OnNodeCompare, else by name ignoring ASCII case. An inconsistent Compare gives some
  // order of the same children, never more or fewer.
  void SortChildNodes(const TXmlNodeCompareFunction& Compare, void* Info = nullptr);
  // ---- end of typed values -----------------------------------------------------------

  // Text conversions for callers outside the UTF-8 world.
  static Utf8String FromAnsiString(std::string_view S);
  static Utf8String FromUnicodeString(std::u16string_view S);
  static String ToUnicodeString(std::string_view S);

  // Reading (see XmlParser.h): one node from the current position of S, which is left after
  // the node's last byte. The node is cleared first; for an element, its whole content is read.
  // Raises EFilerError for malformed text; the node is then partly built.
  virtual void ReadFromStream(TStream& S);
  // The same from UTF-8 text.
  virtual void ReadFromString(std::string_view S);

  // Writing; the layout is described in XmlWriter.h. Writing a declaration deletes its
  // attributes whose values are empty.
  // The attribute part of the start tag: a blank and each item, then "/" for an
  // empty-element tag.
  Utf8String InnerTagText() const;
  void WriteToStream(TStream& S);
  Utf8String WriteToString();
  String ToString();

 protected:
  // A child for the parser to fill: AParent's parent and document, from AArena when that is set.
  TUtf8XmlNode(TUtf8XmlNode& AParent, TXmlArena* AArena)
      : FInArena(AArena != nullptr), FParent(&AParent), FDocument(AParent.FDocument) {}
  // A node of class TNode made with that constructor, as the parser's child of AParent: for a
  // class that adds no data of its own and makes its nodes as CreateNode does.
  template <typename TNode>
  static std::unique_ptr<TUtf8XmlNode> NewInArena(TUtf8XmlNode& AParent, TXmlArena* AArena) {
    return std::unique_ptr<TUtf8XmlNode>(::new (TXmlArena::Allocate(AArena, sizeof(TNode))) TNode(AParent, AArena));
  }
  // The parser's new child of this node, of this node's class, from AArena (see NewChildOf):
  // CreateNode's node, linked to this node. A class whose CreateNode makes a plain node of its
  // own class may make it with NewInArena instead, which costs less.
  virtual std::unique_ptr<TUtf8XmlNode> NewParsedChild(TXmlArena* AArena);

 private:
  friend class TXmlParser;
  friend class TUtf8OvXml;

  // The parser's new child of AParent, of AParent's class, with AParent as its parent; AArena is
  // the arena of AParent's document. A node of this class is made here, as CreateNode would make it
  // (the type_info objects are compared, not their names); any other class takes NewParsedChild.
  static std::unique_ptr<TUtf8XmlNode> NewChildOf(TUtf8XmlNode& AParent, TXmlArena* AArena) {
    if (&typeid(AParent) == &typeid(TUtf8XmlNode)) return NewInArena<TUtf8XmlNode>(AParent, AArena);
    return AParent.NewParsedChild(AArena);
  }

  // Counts a change of this node's content on its document (see TUtf8OvXml::GetChangeCount)
  // when the node stands in the document's tree; a node that left it may outlive the document.
  void NoteChange() const;
  // Replaces the attribute item at Index (which must exist), counting a change when it differs.
  void SetAttributeItem(int Index, std::string_view AItem);
  // AttributeAdd for each of ACount items already in their stored form (name="value", escaped),
  // taken into the list at once.
  void AttributeItemsAdd(const std::string_view* AItems, size_t ACount);

  // The children, in one piece of TXmlArena that holds their count and room before them: a node
  // without children holds no more than a null pointer.
  class TOwnedNodes {
   public:
    TOwnedNodes() = default;
    // Frees the nodes, then the piece.
    ~TOwnedNodes() { Clear(); }
    TOwnedNodes(const TOwnedNodes&) = delete;
    TOwnedNodes& operator=(const TOwnedNodes&) = delete;

    size_t Size() const { return FPiece ? FPiece->Count : 0; }
    bool Empty() const { return !FPiece || FPiece->Count == 0; }
    std::unique_ptr<TUtf8XmlNode>& operator[](size_t AIndex) const { return Items()[AIndex]; }
    // Takes ANode at AIndex (0..Size); a larger piece, when one is needed, comes from AArena
    // (the heap when null). ANode stays with the caller when that raises.
    void Insert(size_t AIndex, std::unique_ptr<TUtf8XmlNode>&& ANode, TXmlArena* AArena);
    void PushBack(std::unique_ptr<TUtf8XmlNode>&& ANode, TXmlArena* AArena) {
      if (!FPiece || FPiece->Count == FPiece->Capacity) Grow(AArena);
      new (Items() + FPiece->Count) std::unique_ptr<TUtf8XmlNode>(std::move(ANode));
      ++FPiece->Count;
    }
    // Removes the node at AIndex and hands it over.
    std::unique_ptr<TUtf8XmlNode> Take(size_t AIndex);
    // Room for ACount nodes in all; nothing happens when there is.
    void Reserve(size_t ACount, TXmlArena* AArena);
    // Empties the list first, then frees its nodes and the piece.
    void Clear() noexcept {
      if (FPiece) FreeAll();
    }
    void Swap(TOwnedNodes& AOther) noexcept { std::swap(FPiece, AOther.FPiece); }
    // The piece, and the list emptied without freeing the piece or the nodes it still holds.
    const void* Piece() const { return FPiece; }
    void Forget() noexcept { FPiece = nullptr; }

   private:
    struct THead {
      uint32_t Count;
      uint32_t Capacity;
    };
    std::unique_ptr<TUtf8XmlNode>* Items() const {
      return reinterpret_cast<std::unique_ptr<TUtf8XmlNode>*>(FPiece + 1);
    }
    size_t Capacity() const { return FPiece ? FPiece->Capacity : 0; }
    static size_t PieceSize(size_t ACapacity) {
      return sizeof(THead) + ACapacity * sizeof(std::unique_ptr<TUtf8XmlNode>);
    }
    // Room for one more.
    void Grow(TXmlArena* AArena);
    void FreeAll() noexcept;

    THead* FPiece = nullptr;  // owned, null for no room: the head, then Capacity items of which Count are set
  };

  // The arena this node's children come from now, null for the heap.
  TXmlArena* Arena() const;
  // The arena of a node that came from one that still holds its block, else null.
  TXmlArena* OwnArena() const { return FInArena ? TXmlArena::Owner(this) : nullptr; }
  // A node from an arena holds nothing from elsewhere: when APiece (null, or a piece of
  // TXmlArena) came from elsewhere, the arena's tree is spoilt.
  void SpoilUnlessOwn(const void* APiece) const {
    if (APiece)
      if (TXmlArena* own = OwnArena(); own && TXmlArena::Owner(APiece) != own) own->Spoil();
  }
  // A name that holds heap memory is emptied when the node's arena drops its tree.
  void KeepName() {
    if (FName.size() > kInlineName)
      if (TXmlArena* own = OwnArena()) own->KeepHeapText(&FName);
  }
  static inline const size_t kInlineName = Utf8String().capacity();
  // The value: a piece of this node's arena while it is read, of the heap otherwise, that holds
  // the value's length and then its bytes.
  static constexpr size_t kValueHead = sizeof(uint32_t);
  uint32_t ValueSize() const {
    uint32_t n;
    std::memcpy(&n, FValueData, sizeof n);
    return n;
  }
  void StoreValue(std::string_view AValue);
  void FreeValue() noexcept;
  // Lets go, without freeing, of every part of the tree below this node (which is not from
  // AArena) that came from AArena: nodes, lists and texts; AArena then drops them at once.
  void ForgetArenaParts(TXmlArena& AArena) noexcept;
  // Raises when ANode is this node or one of its ancestors.
  void CheckNotAncestor(const TUtf8XmlNode* ANode) const;
  void CopyTree(const TUtf8XmlNode& Source);
  void CopyOwnData(const TUtf8XmlNode& Source);

  // Tags are rare: they are kept apart from the nodes, for the nodes that have one.
  static intptr_t TagOf(const TUtf8XmlNode* ANode);
  void ForgetTag() noexcept;

  // What freeing a node reads comes first, so that it shares as few cache lines as it can; the
  // kind and the flags sit in the tail of the attribute list.
  TOwnedNodes FNodes;
  [[no_unique_address]] TovUTF8StringList FAttributes;
  TXmlElementType FElementType = TXmlElementType::xeNormal;
  // Whether the node is a piece of an arena.
  bool FInArena;
  // Set on a document's root-node container only: a change below it changes the document.
  bool FIsDocumentRoot = false;
  // Whether the node has a Tag other than 0.
  bool FHasTag = false;
  Utf8String FName;
  char* FValueData = nullptr;       // owned, null for the empty value: a piece of TXmlArena (see StoreValue)
  TUtf8XmlNode* FParent = nullptr;  // not owned
  TUtf8OvXml* FDocument = nullptr;  // not owned
  // The last node piece taken from an arena, to tell the constructor.
  static inline thread_local void* FNewFromArena = nullptr;
};

}  // namespace vrd
