/*
 * Holds two parts of the XML model: a compact list of strings and the node tree that uses it. The
 * string list keeps every item in one buffer, each item behind a length prefix, and a node uses it
 * for attributes stored as name, "=" and a quoted, escaped value. A node owns its children through
 * unique_ptrs in a piece of memory that may come from the document's arena. A node keeps its
 * escaped value behind a four-byte length, and its tag lives in a process-wide map. Every change
 * walks up to the top node and, when that node is a document root, tells the document. Pieces
 * taken from an arena are reported with SpoilUnlessOwn or Spoil so that the arena is not dropped
 * whole while a piece of it is still in use. Deep trees are walked, copied and freed without
 * recursion.
 */
#include "veredav/Source/xml/XmlNode.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlMessages.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/NumberText.h"

using namespace vrd::xml_texts;

namespace vrd {

// ---- TovUTF8StringList -------------------------------------------------------------------

namespace {

// Nesting depth up to which NodesClear lets each child's destructor free its own subtree; past
// this depth it frees nodes with a loop of its own.
constexpr int kRecursiveClearDepth = 64;

// Each item stands after its length: one byte below kLongItem, else kLongItem and four bytes.
constexpr unsigned kLongItem = TovUTF8StringList::kLongItem;
// An item of kLongItem bytes or more is stored as a marker byte, a 32-bit length and then its
// text, so it takes 5 + length bytes.
constexpr size_t kLongLengthSize = 1 + sizeof(uint32_t);

// Size of the prefix for an item of ALength bytes: 1 for a short item, kLongLengthSize for a long
// one.
constexpr size_t LengthSize(size_t ALength) { return ALength < kLongItem ? 1 : kLongLengthSize; }

// The item's length, and the bytes in front of it.
struct TItemHead {
  // Number of bytes in the item's text.
  size_t Length;
  // Number of prefix bytes to skip to reach the text: 1 or kLongLengthSize.
  size_t Skip;
};

// A first byte below kLongItem is the length itself. The marker byte means the length is in the
// next four bytes, which memcpy reads because they may not be aligned.
TItemHead HeadAt(const char* P) {
  const auto first = static_cast<unsigned char>(*P);
  if (first != kLongItem) return {first, 1};
  uint32_t n;
  std::memcpy(&n, P + 1, sizeof n);
  return {n, kLongLengthSize};
}

// Bytes the item at P takes, its length included.
size_t EntrySizeAt(const char* P) {
  // A list walks from item to item by adding this size to its offset.
  const TItemHead head = HeadAt(P);
  return head.Skip + head.Length;
}

// Writes the length of an item at P; the bytes it took.
size_t PutLength(char* P, size_t ALength) {
  // The caller must already have room for the prefix. Every caller keeps lengths within
  // UINT32_MAX, so the cast below cannot lose bits.
  if (ALength < kLongItem) {
    *P = static_cast<char>(ALength);
    return 1;
  }
  *P = static_cast<char>(kLongItem);
  const auto n = static_cast<uint32_t>(ALength);
  std::memcpy(P + 1, &n, sizeof n);
  return kLongLengthSize;
}

// Up to this size a list grows to the exact size it needs: a tree holds one per element.
constexpr size_t kTightListSize = 256;

// The text before the first "=", or empty when there is none.
std::string_view NamePart(std::string_view Item) {
  // For "a=b=c" the name is "a". An item without "=" has no name.
  const size_t eq = Item.find('=');
  return eq == std::string_view::npos ? std::string_view() : Item.substr(0, eq);
}

// The text after the first "=", or empty when there is none.
std::string_view ValuePart(std::string_view Item) {
  // For "a=b=c" the value is "b=c", quotes and escapes kept. An item without "=" gives an empty
  // value.
  const size_t eq = Item.find('=');
  return eq == std::string_view::npos ? std::string_view() : Item.substr(eq + 1);
}

// UnQuoteString without the copy.
std::string_view Unquoted(std::string_view S) {
  // A leading quote is removed, and so is a trailing quote of the same kind when there is one:
  // "'abc'" and "'abc" both give "abc". Text of one character, or text that does not start with a
  // quote, is returned as it is.
  if (S.size() <= 1 || (S[0] != '"' && S[0] != '\'')) return S;
  const char q = S[0];
  S.remove_prefix(1);
  if (!S.empty() && S.back() == q) S.remove_suffix(1);
  return S;
}

// AName "=" and AValue quoted as QuoteString quotes it, AValue escaped first when AEscape.
Utf8String AttributeItem(std::string_view AName, std::string_view AValue, bool AEscape) {
  Utf8String item;
  // Room for the name, "=", two quotes and the value, with an eighth of the value added for
  // escapes.
  item.reserve(AName.size() + AValue.size() + (AEscape ? AValue.size() / 8 : 0) + 3);
  item.append(AName);
  item.push_back('=');
  // An escaped value holds no double quote.
  const char q = !AEscape && AValue.find('"') != std::string_view::npos ? '\'' : '"';
  // For example, AttributeItem("id", "a\"b", false) gives id='a"b', so the double quote inside
  // needs no escape.
  item.push_back(q);
  if (AEscape)
    AppendAttributeEscaped(item, AValue);
  else
    item.append(AValue);
  item.push_back(q);
  return item;
}

bool ItemHasName(std::string_view Item, std::string_view Name) {
  // Matches only when "=" comes right after Name's length, so the Name "id" matches "id=1" but not
  // "idx=1".
  return Item.size() > Name.size() && Item[Name.size()] == '=' && TextMatchesAt(Name, Item, 1);
}

// Two names are the same when Utf8CompareText finds them equal, the rule behind every lookup by
// name in this file.
bool SameName(std::string_view A, std::string_view B) { return Utf8CompareText(A, B) == 0; }

// Visits the descendants of ARoot in document order until Visit returns true; that node,
// or null. Without recursion, so any depth is safe.
template <typename F>
TUtf8XmlNode* FirstDescendant(const TUtf8XmlNode& ARoot, F&& Visit) {
  // Each entry pairs a parent with the index of its next child to visit. The visit is pre-order
  // and ARoot itself is never passed to Visit: for ARoot with children A (which holds B) and C,
  // the order is A, B, C.
  std::vector<std::pair<const TUtf8XmlNode*, int>> stack{{&ARoot, 0}};
  while (!stack.empty()) {
    auto& [parent, next] = stack.back();
    // This parent's children are all visited, so the walk goes back to its own parent.
    if (next >= parent->GetNodeCount()) {
      stack.pop_back();
      continue;
    }
    // next is advanced before the push below, which can move the vector and leave the reference
    // dangling.
    TUtf8XmlNode* node = parent->GetNodes(next++);
    if (Visit(node)) return node;
    if (node->GetNodeCount() > 0) stack.emplace_back(node, 0);
  }
  return nullptr;
}

}  // namespace

// Exchanges buffers, sizes, counts and check flags without copying any item; each buffer goes with
// its items.
void TovUTF8StringList::Swap(TovUTF8StringList& AOther) noexcept {
  std::swap(FData, AOther.FData);
  std::swap(FSize, AOther.FSize);
  std::swap(FCapacity, AOther.FCapacity);
  const int32_t count = FCount;
  FCount = AOther.FCount;
  AOther.FCount = count;
  const bool checked = FMarkupChecked;
  FMarkupChecked = AOther.FMarkupChecked;
  AOther.FMarkupChecked = checked;
}

// A linear walk over the prefixes, so Item(i) costs time in proportion to i. Index must not be
// more than FCount.
size_t TovUTF8StringList::OffsetOf(int Index) const {
  size_t offset = 0;
  for (int i = 0; i < Index; ++i) offset += EntrySizeAt(FData + offset);
  return offset;
}

std::string_view TovUTF8StringList::Item(int Index) const {
  // An index out of range gives an empty view. A valid view stays valid only until the next change
  // to the list.
  if (Index < 0 || Index >= FCount) return {};
  const char* entry = FData + OffsetOf(Index);
  const TItemHead head = HeadAt(entry);
  return std::string_view(entry + head.Skip, head.Length);
}

// Every item, the last one included, is followed by "\r\n", so two items "a" and "b" give
// "a\r\nb\r\n" and an empty list gives "".
Utf8String TovUTF8StringList::GetText() const {
  Utf8String text;
  for (std::string_view item : *this) {
    text += item;
    text += "\r\n";
  }
  return text;
}

// Copies the first AKeep bytes into a new buffer and returns the old buffer and its capacity; the
// caller must release them once it no longer reads from them. The size check throws before
// anything is changed.
std::pair<char*, uint32_t> TovUTF8StringList::Regrow(size_t ACapacity, size_t AKeep, TXmlArena* AArena) {
  FMarkupChecked = false;
  if (ACapacity > UINT32_MAX) throw EFilerError(Format8(kSAttributesTooLong, {int64_t{UINT32_MAX}}));
  char* grown = static_cast<char*>(TXmlArena::Allocate(AArena, ACapacity));
  if (AKeep > 0) std::memcpy(grown, FData, AKeep);
  const std::pair<char*, uint32_t> old{FData, FCapacity};
  FData = grown;
  FCapacity = static_cast<uint32_t>(ACapacity);
  return old;
}

// Replaces the ALength bytes at AOffset with AItem's prefix and text, or with nothing when AItem
// is null. FCount is not changed here. For example, replacing the entry "a=1" (4 bytes) at offset
// 6 with "a=10" in a 20-byte list gives a tail of 10 bytes and a new size of 21.
void TovUTF8StringList::Splice(size_t AOffset, size_t ALength, const std::string_view* AItem) {
  FMarkupChecked = false;
  const size_t added = AItem ? LengthSize(AItem->size()) + AItem->size() : 0;
  const size_t tail = FSize - AOffset - ALength;
  const size_t size = FSize - ALength + added;
  if (size > FCapacity) {
    // The new buffer keeps only the bytes before AOffset, and the tail is then copied from the old
    // buffer to its new place.
    const auto old = Regrow(std::max(size, size <= kTightListSize ? size_t(0) : 2 * size_t(FCapacity)), AOffset,
                            nullptr);
    std::memcpy(FData + AOffset + added, old.first + AOffset + ALength, tail);
    TXmlArena::Release(old.first, old.second);
  } else if (tail > 0) {
    // memmove, because in the same buffer the tail's old and new places can overlap.
    std::memmove(FData + AOffset + added, FData + AOffset + ALength, tail);
  }
  if (AItem) {
    const size_t skip = PutLength(FData + AOffset, AItem->size());
    if (!AItem->empty()) std::memcpy(FData + AOffset + skip, AItem->data(), AItem->size());
  }
  FSize = static_cast<uint32_t>(size);
}

// The flag is cleared even when the index is out of range and nothing else changes.
void TovUTF8StringList::SetItems(int Index, std::string_view S) {
  FMarkupChecked = false;
  if (Index < 0 || Index >= FCount) return;
  // The limit leaves room for the long prefix, so the whole entry still fits within 32 bits.
  if (S.size() > UINT32_MAX - kLongLengthSize) throw EFilerError(Format8(kSAttributesTooLong, {int64_t{UINT32_MAX}}));
  // S may point into the buffer, which the splice moves.
  Utf8String copy;
  if (FData && S.data() >= FData && S.data() < FData + FSize) {
    copy.assign(S);
    S = copy;
  }
  // Replacing an entry keeps its position in the list.
  const size_t offset = OffsetOf(Index);
  Splice(offset, EntrySizeAt(FData + offset), &S);
}

// Returns the text before the first "=" of item Index.
Utf8String TovUTF8StringList::GetNames(int Index) const { return Utf8String(NamePart(Item(Index))); }

// Returns the text after Name and "=" of the first item with that name, raw, with quotes kept; it
// is empty when no item has the name.
Utf8String TovUTF8StringList::GetValues(std::string_view Name) const {
  const int i = IndexOfName(Name);
  return i < 0 ? Utf8String() : Utf8String(Item(i).substr(Name.size() + 1));
}

// An empty S deletes the item, and Delete ignores the -1 of a missing name. Otherwise the item
// becomes "Name=S", in place or appended.
void TovUTF8StringList::SetValues(std::string_view Name, std::string_view S) {
  FMarkupChecked = false;
  const int i = IndexOfName(Name);
  if (S.empty()) {
    Delete(i);
    return;
  }
  const Utf8String item = Utf8String(Name) + "=" + Utf8String(S);
  if (i >= 0)
    SetItems(i, item);
  else
    Add(item);
}

// Returns the index of the new item, which is always the last one.
int TovUTF8StringList::Add(std::string_view S) {
  FMarkupChecked = false;
  AddItems(&S, 1);
  return FCount - 1;
}

void TovUTF8StringList::Delete(int Index) {
  FMarkupChecked = false;
  if (Index < 0 || Index >= FCount) return;
  const size_t offset = OffsetOf(Index);
  Splice(offset, EntrySizeAt(FData + offset), nullptr);
  --FCount;
}

// Compacts the list in one pass and keeps the order of the items it keeps; the capacity stays as
// it was. Returns whether any item was removed.
bool TovUTF8StringList::DeleteIf(bool (*APredicate)(std::string_view AItem)) {
  FMarkupChecked = false;
  size_t to = 0;
  int kept = 0;
  for (size_t from = 0; from < FSize;) {
    const size_t size = EntrySizeAt(FData + from);
    const TItemHead head = HeadAt(FData + from);
    if (!APredicate(std::string_view(FData + from + head.Skip, head.Length))) {
      if (to != from) std::memmove(FData + to, FData + from, size);
      to += size;
      ++kept;
    }
    from += size;
  }
  const bool deleted = kept != FCount;
  FSize = static_cast<uint32_t>(to);
  FCount = kept;
  return deleted;
}

// The buffer and its capacity are kept for the items added next.
void TovUTF8StringList::Clear() {
  FMarkupChecked = false;
  FSize = 0;
  FCount = 0;
}

// Items may point into this list's own buffer, so the old buffer is released only after every item
// has been copied.
void TovUTF8StringList::AddItems(const std::string_view* AItems, size_t ACount, TXmlArena* AArena) {
  FMarkupChecked = false;
  if (ACount == 0) return;
  // Short items one byte apart, as a start tag holds them, are copied at once.
  bool adjacent = AItems[0].size() < kLongItem;
  size_t size = FSize;
  for (size_t i = 0; i < ACount; ++i) {
    size += LengthSize(AItems[i].size()) + AItems[i].size();
    if (i > 0)
      adjacent = adjacent && AItems[i].size() < kLongItem &&
                 AItems[i].data() == AItems[i - 1].data() + AItems[i - 1].size() + 1;
  }
  if (adjacent) {
    const std::string_view& last = AItems[ACount - 1];
    // For "a=1" at p and "b=2" at p+4, the span is p+7-p = 7.
    const auto span = static_cast<size_t>(last.data() + last.size() - AItems[0].data());
    AddSpannedItems(std::string_view(AItems[0].data(), span), AItems, ACount, AArena);
    return;
  }
  const auto old = Room(size, ACount, AArena);
  char* out = FData + FSize;
  for (size_t i = 0; i < ACount; ++i) {
    const size_t n = AItems[i].size();
    out += PutLength(out, n);
    CopyBytesInline(out, AItems[i].data(), n);
    out += n;
  }
  FSize = static_cast<uint32_t>(size);
  FCount += static_cast<int32_t>(ACount);
  TXmlArena::Release(old.first, old.second);
}

// Takes ACount items that lie one byte apart inside ASpan, and the span without gaps between them.
void TovUTF8StringList::AddSpannedItemsElsewhere(std::string_view ASpan, const std::string_view* AItems, size_t ACount,
                                                 TXmlArena* AArena) {
  FMarkupChecked = false;
  if (ACount == 0) return;
  if (ASpan.size() >= kLongItem) {
    for (size_t i = 0; i < ACount; ++i)
      if (AItems[i].size() >= kLongItem) {
        // A long item needs a longer length than the byte in front of it.
        AddItems(AItems, ACount, AArena);
        return;
      }
  }
  // The lengths take the place of the bytes between the items.
  const size_t size = FSize + 1 + ASpan.size();
  const auto old = Room(size, ACount, AArena);
  PutSpan(FData + FSize, ASpan, AItems, ACount);
  FSize = static_cast<uint32_t>(size);
  FCount += static_cast<int32_t>(ACount);
  TXmlArena::Release(old.first, old.second);
}

// Makes room for ASize bytes and returns the buffer to release afterwards, or {nullptr, 0} when
// nothing moved. A list without a buffer gets exactly ASize bytes.
std::pair<char*, uint32_t> TovUTF8StringList::Room(size_t ASize, size_t ACount, TXmlArena* AArena) {
  FMarkupChecked = false;
  if (ASize > UINT32_MAX) throw EFilerError(Format8(kSAttributesTooLong, {int64_t{UINT32_MAX}}));
  // A new buffer is filled before the old one goes, as the items may point into it; the items
  // are appended behind what they could point to.
  if (FCapacity == 0) {
    // The parser's case: the first items of a list without a buffer.
    FData = static_cast<char*>(TXmlArena::Allocate(AArena, ASize));
    FCapacity = static_cast<uint32_t>(ASize);
  } else if (ASize > FCapacity) {
    // The size is exact when an arena gives the memory, when several items are added at once, or
    // when the size is small; a single item added to a larger heap list doubles the capacity.
    const size_t room =
        AArena || ACount > 1 || ASize <= kTightListSize ? ASize : std::max(ASize, 2 * size_t(FCapacity));
    return Regrow(room, FSize, AArena);
  }
  return {nullptr, 0};
}

// Returns the index of the first item with the name, or -1. A duplicate name later in the list is
// never found.
int TovUTF8StringList::IndexOfName(std::string_view Name) const {
  int i = 0;
  for (std::string_view item : *this) {
    if (ItemHasName(item, Name)) return i;
    ++i;
  }
  return -1;
}

// Assigning a list to itself changes nothing but the flag. Nothing is kept on growth because every
// byte is overwritten, and the new capacity is exactly Source.FSize.
void TovUTF8StringList::Assign(const TovUTF8StringList& Source) {
  FMarkupChecked = false;
  if (this == &Source) return;
  if (Source.FSize > FCapacity) {
    const auto old = Regrow(Source.FSize, 0, nullptr);
    TXmlArena::Release(old.first, old.second);
  }
  if (Source.FSize > 0) std::memcpy(FData, Source.FData, Source.FSize);
  FSize = Source.FSize;
  FCount = Source.FCount;
}

// ---- TUtf8XmlNode: construction and copying ----------------------------------------------

TUtf8XmlNode::TUtf8XmlNode(TUtf8OvXml* ADocument) : FInArena(this == FNewFromArena), FDocument(ADocument) {
  // The address that an arena allocation left in FNewFromArena is cleared at once, so that a node
  // built later by other means never compares equal to it.
  FNewFromArena = nullptr;
}

TUtf8XmlNode::TUtf8XmlNode(TUtf8OvXml* ADocument, std::string_view AName) : TUtf8XmlNode(ADocument) {
  // An empty name leaves the name unset and skips SetName's check.
  if (!AName.empty()) SetName(AName);
}

TUtf8XmlNode::TUtf8XmlNode(TUtf8OvXml* ADocument, std::string_view AName, std::string_view AValue)
    : TUtf8XmlNode(ADocument) {
  SetName(AName);
  // The value is escaped by SetValueAsString according to the element type the node has at this
  // point.
  SetValueAsString(AValue);
}

TUtf8XmlNode::TUtf8XmlNode(TUtf8OvXml* ADocument, TXmlElementType AType) : TUtf8XmlNode(ADocument) {
  FElementType = AType;
}

// Children are freed first, then the value piece, and then the entry in the tag map.
TUtf8XmlNode::~TUtf8XmlNode() {
  if (!FNodes.Empty()) NodesClear();
  FreeValue();
  if (FHasTag) ForgetTag();
  // A name its arena keeps to empty must not be emptied twice.
  if (FInArena && FName.capacity() > kInlineName) TXmlArena::Spoil(this);
}

std::unique_ptr<TUtf8XmlNode> TUtf8XmlNode::CreateNode(TUtf8OvXml* ADocument) const {
  // The memory comes from the document's node arena, and the constructor marks the node FInArena
  // when FNewFromArena holds its address.
  return std::unique_ptr<TUtf8XmlNode>(new (TUtf8OvXml::NodeArena(ADocument)) TUtf8XmlNode(ADocument));
}

// The new child knows its parent, but it is not yet in the parent's FNodes; the caller adds it
// there.
std::unique_ptr<TUtf8XmlNode> TUtf8XmlNode::NewParsedChild(TXmlArena*) {
  std::unique_ptr<TUtf8XmlNode> child = CreateNode(FDocument);
  child->FParent = this;
  return child;
}

namespace {

// The tags of the nodes that have one. Never freed: a node may be freed after the program's
// static objects are gone.
struct TNodeTags {
  // Guards Of, since tags can be set and read from any thread.
  std::mutex Lock;
  // Maps each node that has a tag to that tag. A node whose tag is 0 has no entry.
  std::unordered_map<const TUtf8XmlNode*, intptr_t> Of;
};

TNodeTags& NodeTags() {
  static TNodeTags* const tags = new TNodeTags;
  return *tags;
}

}  // namespace

// Returns 0 for a node that has no entry, the same as a tag of 0.
intptr_t TUtf8XmlNode::TagOf(const TUtf8XmlNode* ANode) {
  TNodeTags& tags = NodeTags();
  const std::lock_guard<std::mutex> lock(tags.Lock);
  const auto it = tags.Of.find(ANode);
  return it == tags.Of.end() ? 0 : it->second;
}

void TUtf8XmlNode::SetTag(intptr_t ATag) {
  // A tag of 0 is stored by removing the node's entry, so the map holds only non-zero tags.
  if (ATag == 0) {
    if (FHasTag) ForgetTag();
    return;
  }
  TNodeTags& tags = NodeTags();
  {
    const std::lock_guard<std::mutex> lock(tags.Lock);
    tags.Of[this] = ATag;
  }
  if (!FHasTag) {
    FHasTag = true;
    // The tag is forgotten when the node is freed, so its arena must not drop it without a look.
    if (TXmlArena* own = OwnArena()) own->Spoil();
  }
}

void TUtf8XmlNode::ForgetTag() noexcept {
  TNodeTags& tags = NodeTags();
  const std::lock_guard<std::mutex> lock(tags.Lock);
  tags.Of.erase(this);
  FHasTag = false;
}

void TUtf8XmlNode::NoteChange() const {
  // Walks to the top of the tree. Only a tree whose top node is a document root tells its
  // document, so changes to a detached subtree go unreported. The cost grows with the node's
  // depth.
  const TUtf8XmlNode* top = this;
  while (top->FParent != nullptr) top = top->FParent;
  if (top->FIsDocumentRoot && top->FDocument != nullptr) top->FDocument->NoteChange();
}

void TUtf8XmlNode::Clear() {
  // A change is noted here only when a name or a value is dropped, because AttributesClear and
  // NodesClear note their own changes. The element type and the tag are kept.
  if (!FName.empty() || FValueData) NoteChange();
  FName.clear();
  FreeValue();
  AttributesClear();
  NodesClear();
}

void TUtf8XmlNode::CopyOwnData(const TUtf8XmlNode& Source) {
  // Copies the type, name, tag, raw value and attributes, but neither the children nor the parent.
  FElementType = Source.FElementType;
  FName = Source.FName;
  SetTag(Source.GetTag());
  StoreValue(Source.GetValueDirect());
  FAttributes.Assign(Source.FAttributes);
  SpoilUnlessOwn(FAttributes.Piece());
  NoteChange();
}

// Expects this node cleared and Source outside its subtree. Walks without recursion so
// that the depth of the source cannot exhaust the stack.
void TUtf8XmlNode::CopyTree(const TUtf8XmlNode& Source) {
  CopyOwnData(Source);
  // Each entry pairs a source node whose children are still to be copied with its copy. The
  // children of one node are appended in index order, so their order is kept.
  std::vector<std::pair<const TUtf8XmlNode*, TUtf8XmlNode*>> pending{{&Source, this}};
  while (!pending.empty()) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    for (int i = 0; i < from->GetNodeCount(); ++i) {
      const TUtf8XmlNode* child = from->GetNodes(i);
      TUtf8XmlNode* copy = to->NodeNew({});
      copy->CopyOwnData(*child);
      if (child->GetNodeCount() > 0) pending.emplace_back(child, copy);
    }
  }
}

void TUtf8XmlNode::Assign(const TUtf8XmlNode& Source) {
  // The first loop catches Source being this node or one of its ancestors; the second catches this
  // node being an ancestor of Source.
  bool overlaps = false;
  for (const TUtf8XmlNode* n = this; n && !overlaps; n = n->FParent) overlaps = n == &Source;
  for (const TUtf8XmlNode* n = Source.FParent; n && !overlaps; n = n->FParent) overlaps = n == this;
  if (overlaps) {
    // Clearing this node would free or change the source: copy it aside first.
    std::unique_ptr<TUtf8XmlNode> copy = CreateNode(FDocument);
    copy->CopyTree(Source);
    Clear();
    CopyTree(*copy);
    return;
  }
  Clear();
  CopyTree(Source);
}

// Copies the document's root node list into this node.
void TUtf8XmlNode::Assign(const TUtf8OvXml& Source) { Assign(*Source.GetRootNodeList()); }

// ---- Name, settings and values -----------------------------------------------------------

void TUtf8XmlNode::SetName(std::string_view AName) {
  if (AName == FName) return;
  // A name with XML white space, such as "a b", is refused before anything changes.
  if (std::any_of(AName.begin(), AName.end(), IsXmlWhiteSpace))
    throw Exception(Format8(kSIllegalCharInNodeName, {AName}));
  const bool inline_ = FName.capacity() <= kInlineName;
  FName = AName;
  if (inline_) KeepName();
  NoteChange();
}

// A node that is not in a document behaves as if WriteOnDefault were set.
bool TUtf8XmlNode::GetWriteOnDefault() const { return FDocument ? FDocument->GetWriteOnDefault() : true; }

Utf8String TUtf8XmlNode::GetValueAsString() const {
  // For a normal element, white space around the raw value is trimmed before unescaping; other
  // kinds are unescaped as they are.
  if (FElementType == TXmlElementType::xeNormal) return UnEscapeString(TrimWhiteSpace(GetValueDirect()));
  return UnEscape(GetValueDirect());
}

void TUtf8XmlNode::SetValueAsString(std::string_view AValue) {
  // Normal elements and character data get EscapeTextString; every other kind gets EscapeString.
  const bool text = FElementType == TXmlElementType::xeNormal || FElementType == TXmlElementType::xeCharData;
  SetValueDirect(text ? EscapeTextString(AValue) : EscapeString(AValue));
}

// Stores the text as markup, without escaping it. Setting the same value again notes no change.
void TUtf8XmlNode::SetValueDirect(std::string_view AValue) {
  if (AValue == GetValueDirect()) return;
  StoreValue(AValue);
  NoteChange();
}

void TUtf8XmlNode::StoreValue(std::string_view AValue) {
  // The value is stored as a 32-bit length (kValueHead bytes) followed by its bytes. An empty
  // value frees the piece, so FValueData is null exactly when the value is empty.
  const size_t n = AValue.size();
  if (n == 0) {
    FreeValue();
    return;
  }
  if (n > UINT32_MAX) throw EFilerError(Format8(kSValueTooLong, {static_cast<int64_t>(n), int64_t{UINT32_MAX}}));
  const auto size = static_cast<uint32_t>(n);
  if (FValueData && n <= ValueSize()) {
    // In place; AValue may lie in the old value.
    if (AValue.data() != FValueData + kValueHead) std::memmove(FValueData + kValueHead, AValue.data(), n);
    std::memcpy(FValueData, &size, sizeof size);
    return;
  }
  // The new piece is filled before the old one is freed, because AValue may point into the old
  // value.
  char* data = static_cast<char*>(TXmlArena::Allocate(Arena(), kValueHead + n));
  std::memcpy(data, &size, sizeof size);
  std::memcpy(data + kValueHead, AValue.data(), n);
  FreeValue();
  FValueData = data;
  SpoilUnlessOwn(data);
}

// Gives the piece back with the same size it was taken with: the head plus the stored length.
void TUtf8XmlNode::FreeValue() noexcept {
  if (!FValueData) return;
  TXmlArena::Release(FValueData, kValueHead + ValueSize());
  FValueData = nullptr;
}

namespace {

// A list of nodes whose first few need no memory from the heap.
class TFewNodes {
 public:
  size_t size() const { return FSize; }
  TUtf8XmlNode* operator[](size_t AIndex) const { return AIndex < kInline ? FFirst[AIndex] : FMore[AIndex - kInline]; }
  void push_back(TUtf8XmlNode* ANode) {
    if (FSize < kInline)
      FFirst[FSize] = ANode;
    else
      FMore.push_back(ANode);
    ++FSize;
  }

 private:
  // Up to 16 nodes are stored without the heap, so ForgetArenaParts can handle a small tree even
  // when no memory is left.
  static constexpr size_t kInline = 16;
  TUtf8XmlNode* FFirst[kInline];
  std::vector<TUtf8XmlNode*> FMore;
  size_t FSize = 0;
};

}  // namespace

// Before AArena is dropped as a whole, detaches from the tree everything that lives in it, so that
// destructors never free those pieces. Arena nodes leave their parents' lists, attribute and value
// pieces are forgotten, and child lists in the arena are emptied.
void TUtf8XmlNode::ForgetArenaParts(TXmlArena& AArena) noexcept {
  if (!AArena.HoldsBlocks()) return;
  const auto fromArena = [&](const void* APiece) { return APiece && TXmlArena::Owner(APiece) == &AArena; };
  const auto nodeFromArena = [&](const TUtf8XmlNode* ANode) { return ANode->FInArena && fromArena(ANode); };
  // The nodes not from AArena, parents before children; the nodes of AArena hold only pieces of
  // AArena. A few, as a document's root level holds, need no memory from the heap.
  TFewNodes visited;
  try {
    visited.push_back(this);
    // visited grows while it is read, which makes a breadth-first walk over the nodes not from
    // AArena.
    for (size_t k = 0; k < visited.size(); ++k) {
      const TUtf8XmlNode& n = *visited[k];
      for (size_t i = 0; i < n.FNodes.Size(); ++i)
        if (!nodeFromArena(n.FNodes[i].get())) visited.push_back(n.FNodes[i].get());
    }
  } catch (const std::bad_alloc&) {
    // Too little memory to look: the tree is freed node by node.
    AArena.Spoil();
    return;
  }
  // Children from the arena are released from their unique_ptrs without being freed, and each
  // arena piece is forgotten instead of released.
  for (size_t k = 0; k < visited.size(); ++k) {
    TUtf8XmlNode* n = visited[k];
    for (size_t i = 0; i < n->FNodes.Size(); ++i)
      if (nodeFromArena(n->FNodes[i].get())) static_cast<void>(n->FNodes[i].release());
    if (fromArena(n->FAttributes.Piece())) n->FAttributes.Forget();
    if (fromArena(n->FValueData)) n->FValueData = nullptr;
  }
  // A list of children from AArena: the other nodes in it are freed (their own parts from AArena
  // are let go of already, deepest first), then the list is let go of.
  for (size_t k = visited.size(); k-- > 0;) {
    // In reverse order, a child list in the arena is emptied only after the lists of its deeper
    // nodes.
    TUtf8XmlNode& n = *visited[k];
    if (!fromArena(n.FNodes.Piece())) continue;
    // Arena children were set to null in the pass above, so reset frees only the nodes that came
    // from elsewhere.
    for (size_t i = 0; i < n.FNodes.Size(); ++i) n.FNodes[i].reset();
    n.FNodes.Forget();
  }
}

// Returns the unescaped value converted to UTF-16.
String TUtf8XmlNode::GetValueAsUnicodeString() const { return Utf8ToUtf16(GetValueAsString()); }

void TUtf8XmlNode::SetValueAsUnicodeString(std::u16string_view AValue) { SetValueAsString(Utf16ToModelUtf8(AValue)); }

Utf8String TUtf8XmlNode::UnEscape(std::string_view S) const { return UnEscapeString(S); }

// ---- Children ----------------------------------------------------------------------------

void TUtf8XmlNode::TOwnedNodes::Reserve(size_t ACount, TXmlArena* AArena) {
  if (ACount <= Capacity()) return;
  if (ACount > UINT32_MAX) throw EFilerError(Format8(kSTooManyChildNodes, {int64_t{UINT32_MAX}}));
  auto* piece = static_cast<THead*>(TXmlArena::Allocate(AArena, PieceSize(ACount)));
  const size_t count = Size();
  auto* items = reinterpret_cast<std::unique_ptr<TUtf8XmlNode>*>(piece + 1);
  for (size_t i = 0; i < count; ++i) {
    new (items + i) std::unique_ptr<TUtf8XmlNode>(std::move(Items()[i]));
    Items()[i].~unique_ptr();
  }
  if (FPiece) TXmlArena::Release(FPiece, PieceSize(FPiece->Capacity));
  piece->Count = static_cast<uint32_t>(count);
  piece->Capacity = static_cast<uint32_t>(ACount);
  FPiece = piece;
}

// The capacity goes 0 → 4 → 8 → 16, so each insert costs constant time on average.
void TUtf8XmlNode::TOwnedNodes::Grow(TXmlArena* AArena) { Reserve(Capacity() < 4 ? 4 : 2 * Capacity(), AArena); }

// AIndex must not be more than Size(); the callers check this. A fresh empty slot is built at the
// end and the entries are shifted right to free AIndex.
void TUtf8XmlNode::TOwnedNodes::Insert(size_t AIndex, std::unique_ptr<TUtf8XmlNode>&& ANode, TXmlArena* AArena) {
  if (Size() == Capacity()) Grow(AArena);
  std::unique_ptr<TUtf8XmlNode>* items = Items();
  const size_t count = FPiece->Count;
  new (items + count) std::unique_ptr<TUtf8XmlNode>();
  for (size_t i = count; i > AIndex; --i) items[i] = std::move(items[i - 1]);
  items[AIndex] = std::move(ANode);
  ++FPiece->Count;
}

// AIndex must be less than Size(). The entries after it shift left and the slot left empty at the
// end is destroyed.
std::unique_ptr<TUtf8XmlNode> TUtf8XmlNode::TOwnedNodes::Take(size_t AIndex) {
  std::unique_ptr<TUtf8XmlNode>* items = Items();
  const size_t count = FPiece->Count;
  std::unique_ptr<TUtf8XmlNode> node = std::move(items[AIndex]);
  for (size_t i = AIndex + 1; i < count; ++i) items[i - 1] = std::move(items[i]);
  items[count - 1].~unique_ptr();
  --FPiece->Count;
  return node;
}

void TUtf8XmlNode::TOwnedNodes::FreeAll() noexcept {
  // The list is empty while its nodes are freed.
  THead* piece = FPiece;
  FPiece = nullptr;
  // Destroying each unique_ptr frees that child's subtree.
  auto* items = reinterpret_cast<std::unique_ptr<TUtf8XmlNode>*>(piece + 1);
  for (size_t i = 0; i < piece->Count; ++i) items[i].~unique_ptr();
  TXmlArena::Release(piece, PieceSize(piece->Capacity));
}

TXmlArena* TUtf8XmlNode::Arena() const { return TUtf8OvXml::NodeArena(FDocument); }

// Throws when ANode is this node or one of its ancestors, since adding it here would put the node
// inside itself.
void TUtf8XmlNode::CheckNotAncestor(const TUtf8XmlNode* ANode) const {
  for (const TUtf8XmlNode* n = this; n; n = n->FParent)
    if (n == ANode) throw EInvalidOperation(kSNodeCycle);
}

int TUtf8XmlNode::NodeAdd(std::unique_ptr<TUtf8XmlNode>&& ANode) {
  // A null node gives -1 and changes nothing.
  if (!ANode) return -1;
  CheckNotAncestor(ANode.get());
  TUtf8XmlNode* added = ANode.get();
  FNodes.PushBack(std::move(ANode), Arena());
  SpoilUnlessOwn(FNodes.Piece());
  SpoilUnlessOwn(added);
  added->FParent = this;
  added->FDocument = FDocument;
  NoteChange();
  // Every descendant of the added node is moved to this node's document as well.
  FirstDescendant(*added, [&](TUtf8XmlNode* n) {
    n->FDocument = FDocument;
    return false;
  });
  return GetNodeCount() - 1;
}

void TUtf8XmlNode::NodeInsert(int Index, std::unique_ptr<TUtf8XmlNode>&& ANode) {
  // On a null node or a bad index nothing happens, and ANode is never moved from, so the caller
  // keeps ownership.
  if (!ANode || Index < 0 || Index > GetNodeCount()) return;
  CheckNotAncestor(ANode.get());
  TUtf8XmlNode* inserted = ANode.get();
  FNodes.Insert(static_cast<size_t>(Index), std::move(ANode), Arena());
  SpoilUnlessOwn(FNodes.Piece());
  SpoilUnlessOwn(inserted);
  inserted->FParent = this;
  NoteChange();
}

TUtf8XmlNode* TUtf8XmlNode::NodeNew(std::string_view AName) { return NodeNewAtIndex(GetNodeCount(), AName); }

TUtf8XmlNode* TUtf8XmlNode::NodeNewAtIndex(int Index, std::string_view AName) {
  if (Index < 0 || Index > GetNodeCount()) return nullptr;
  std::unique_ptr<TUtf8XmlNode> node = CreateNode(FDocument);
  // The name is set before the insert, so a name that SetName refuses frees the new node and
  // leaves the tree as it was.
  node->SetName(AName);
  TUtf8XmlNode* result = node.get();
  FNodes.Insert(static_cast<size_t>(Index), std::move(node), Arena());
  SpoilUnlessOwn(FNodes.Piece());
  SpoilUnlessOwn(result);
  result->FParent = this;
  NoteChange();
  return result;
}

TUtf8XmlNode* TUtf8XmlNode::NodeFindOrCreate(std::string_view AName) {
  // Looks only at direct children and uses the first one with the name.
  TUtf8XmlNode* node = NodeByName(AName);
  return node ? node : NodeNew(AName);
}

void TUtf8XmlNode::NodeDelete(int Index) {
  if (Index < 0 || Index >= GetNodeCount()) return;
  // Taken out first, so the list is whole while the subtree is freed.
  std::unique_ptr<TUtf8XmlNode> victim = FNodes.Take(static_cast<size_t>(Index));
  NoteChange();
}

int TUtf8XmlNode::NodeRemove(TUtf8XmlNode* ANode) {
  // Returns the index the node had, or -1 when it is not a child here.
  const int index = NodeIndexOf(ANode);
  if (index >= 0) NodeDelete(index);
  return index;
}

void TUtf8XmlNode::Delete() {
  // This node is freed by the call, so the caller must not use it afterwards. A node without a
  // parent is left as it is.
  if (FParent) FParent->NodeRemove(this);
}

// Hands the child and its subtree to the caller. The node keeps its FDocument.
std::unique_ptr<TUtf8XmlNode> TUtf8XmlNode::NodeExtract(TUtf8XmlNode* ANode) {
  const int index = NodeIndexOf(ANode);
  if (index < 0) return nullptr;
  std::unique_ptr<TUtf8XmlNode> node = FNodes.Take(static_cast<size_t>(index));
  // Out of the tree, the node may outlive it.
  if (node->FInArena) TXmlArena::Spoil(node.get());
  node->FParent = nullptr;
  NoteChange();
  return node;
}

void TUtf8XmlNode::NodeExchange(int Index1, int Index2) {
  const int count = GetNodeCount();
  if (Index1 < 0 || Index1 >= count || Index2 < 0 || Index2 >= count || Index1 == Index2) return;
  std::swap(FNodes[static_cast<size_t>(Index1)], FNodes[static_cast<size_t>(Index2)]);
  NoteChange();
}

void TUtf8XmlNode::NodesClear() {
  // The list is empty, so only its storage is cleared and no change is noted.
  if (FNodes.Empty()) {
    FNodes.Clear();
    return;
  }
  NoteChange();
  // Near the top of a tree the children free their own subtrees, the fastest way; below that
  // depth a subtree is freed without recursion, so that no depth can exhaust the stack.
  const TXmlArena::TReleaseBatch batch;
  // Counts the nested calls on this thread: the destructor of each child freed by FNodes.Clear
  // calls NodesClear again, one level deeper.
  thread_local int depth = 0;
  if (depth < kRecursiveClearDepth) {
    ++depth;
    FNodes.Clear();
    --depth;
    return;
  }
  // A node's children are taken over before the node itself is freed.
  TOwnedNodes pending;
  pending.Swap(FNodes);
  while (!pending.Empty()) {
    std::unique_ptr<TUtf8XmlNode> node = pending.Take(pending.Size() - 1);
    if (!node) continue;  // let go of for its arena (ForgetArenaParts)
    for (size_t i = 0; i < node->FNodes.Size(); ++i) pending.PushBack(std::move(node->FNodes[i]), nullptr);
    node->FNodes.Clear();
  }
}

// Works from the deepest nodes up and from the last child back, so indices stay valid. A parent
// left empty by these removals goes too: in <a><b/></a>, b is removed and then a.
void TUtf8XmlNode::DeleteEmptyNodes() {
  for (int i = GetNodeCount() - 1; i >= 0; --i) {
    TUtf8XmlNode* child = GetNodes(i);
    child->DeleteEmptyNodes();
    if (child->IsEmpty()) NodeDelete(i);
  }
}

// The name and the element type do not count: a named node without a value, children or attributes
// is empty.
bool TUtf8XmlNode::IsEmpty() const { return !FValueData && GetNodeCount() == 0 && GetAttributeCount() == 0; }

int TUtf8XmlNode::IndexInParent() const { return FParent ? FParent->NodeIndexOf(this) : -1; }

// Compares pointers over the direct children.
int TUtf8XmlNode::NodeIndexOf(const TUtf8XmlNode* ANode) const {
  if (!ANode) return -1;
  for (int i = 0; i < GetNodeCount(); ++i)
    if (GetNodes(i) == ANode) return i;
  return -1;
}

// ---- Lookup ------------------------------------------------------------------------------

namespace {

bool MatchesNodeName(const TUtf8XmlNode& ANode, std::string_view NodeName) {
  // A name starting with "/" is compared with the node's full path, such as "/catalog/book"; any
  // other name is compared with the node's own name.
  if (!NodeName.empty() && NodeName.front() == '/') return SameName(ANode.GetFullPath(), NodeName);
  return SameName(ANode.GetName(), NodeName);
}

}  // namespace

TUtf8XmlNode* TUtf8XmlNode::NodeByName(std::string_view AName) const { return GetNodes(NodeIndexByName(AName)); }

int TUtf8XmlNode::NodeIndexByName(std::string_view AName) const { return NodeIndexByNameFrom(AName, 0); }

int TUtf8XmlNode::NodeIndexByNameFrom(std::string_view AName, int AFrom) const {
  // A negative AFrom starts the search at 0.
  for (int i = std::max(AFrom, 0); i < GetNodeCount(); ++i)
    if (SameName(GetNodes(i)->FName, AName)) return i;
  return -1;
}

TUtf8XmlNode* TUtf8XmlNode::NodeByElementType(TXmlElementType AElementType) const {
  for (int i = 0; i < GetNodeCount(); ++i)
    if (GetNodes(i)->FElementType == AElementType) return GetNodes(i);
  return nullptr;
}

void TUtf8XmlNode::NodesByName(std::string_view AName, TUtf8XmlNodeList* AList) const {
  // A null list or an empty name returns without clearing the list.
  if (!AList || AName.empty()) return;
  AList->clear();
  for (int i = 0; i < GetNodeCount(); ++i)
    if (SameName(GetNodes(i)->FName, AName)) AList->push_back(GetNodes(i));
}

TUtf8XmlNode* TUtf8XmlNode::FindNode(std::string_view NodeName) const {
  // Looks only at descendants, never at this node, and returns the first match in document order.
  return FirstDescendant(*this, [&](const TUtf8XmlNode* n) { return MatchesNodeName(*n, NodeName); });
}

void TUtf8XmlNode::FindNodes(std::string_view NodeName, TUtf8XmlNodeList* AList) const {
  if (!AList) return;
  AList->clear();
  FirstDescendant(*this, [&](TUtf8XmlNode* n) {
    if (MatchesNodeName(*n, NodeName)) AList->push_back(n);
    return false;
  });
}

TUtf8XmlNode* TUtf8XmlNode::NodeByAttributeValue(std::string_view NodeName, std::string_view AttribName,
                                                 std::string_view AttribValue, bool ShouldRecurse) const {
  // A node matches when its name matches and it has the attribute with that unescaped value.
  // Without ShouldRecurse only direct children are searched.
  const auto matches = [&](const TUtf8XmlNode* n) {
    return SameName(n->FName, NodeName) && n->HasAttribute(AttribName) &&
           SameName(n->GetAttributeByName(AttribName), AttribValue);
  };
  if (ShouldRecurse) return FirstDescendant(*this, matches);
  for (int i = 0; i < GetNodeCount(); ++i)
    if (matches(GetNodes(i))) return GetNodes(i);
  return nullptr;
}

int TUtf8XmlNode::GetTreeDepth() const {
  // A node without a parent gives -1 and a child of such a node gives 0.
  int depth = -1;
  for (const TUtf8XmlNode* n = FParent; n; n = n->FParent) ++depth;
  return depth;
}

// Counts every descendant but not this node.
int TUtf8XmlNode::GetTotalNodeCount() const {
  int count = 0;
  FirstDescendant(*this, [&](const TUtf8XmlNode*) {
    ++count;
    return false;
  });
  return count;
}

Utf8String TUtf8XmlNode::GetFullPath() const {
  // Every node below the root level is preceded by its parent's path.
  std::vector<const TUtf8XmlNode*> chain{this};
  while (chain.back()->FParent && chain.back()->FParent->FParent) chain.push_back(chain.back()->FParent);
  Utf8String path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    path += '/';
    path += (*it)->FName;
  }
  return path;
}

// Joins every node from the top down to this one, each written as its name and its Index attribute
// with %.4d. For example, "cfg" with Index 0 and a child "item" with Index="7" give
// "cfg0000_item0007". An Index that is not a number counts as 0.
Utf8String TUtf8XmlNode::GetCascadedName() const {
  std::vector<const TUtf8XmlNode*> chain;
  for (const TUtf8XmlNode* n = this; n; n = n->FParent) chain.push_back(n);
  Utf8String result;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    int32_t index = 0;
    if (!TryStrToInt((*it)->GetAttributeByName("Index"), index)) index = 0;
    const Utf8String part = Format8("%s%.4d", {(*it)->FName, index});
    result = it == chain.rbegin() ? part : Format8("%s_%s", {result, part});
  }
  return result;
}

// ---- Attributes --------------------------------------------------------------------------

void TUtf8XmlNode::AttributeAdd(std::string_view AName, std::string_view AValue) {
  // Appends the attribute without looking for an existing one with the same name, so a name can
  // stand twice. The value is escaped and then quoted.
  FAttributes.Add(AttributeItem(AName, AValue, true));
  SpoilUnlessOwn(FAttributes.Piece());
  NoteChange();
}

void TUtf8XmlNode::AttributeItemsAdd(const std::string_view* AItems, size_t ACount) {
  // The items are stored as they are: each must already be a name, "=" and a quoted, escaped
  // value.
  FAttributes.AddItems(AItems, ACount, Arena());
  SpoilUnlessOwn(FAttributes.Piece());
  for (size_t i = 0; i < ACount; ++i) NoteChange();
}

void TUtf8XmlNode::AttributeAdd(std::string_view AName, int32_t AValue) { AttributeAdd(AName, IntToUtf8(AValue)); }

Utf8String TUtf8XmlNode::GetAttributeByName(std::string_view AName) const {
  // A missing attribute and an empty value both give "".
  const int i = AttributeIndexByname(AName);
  return i < 0 ? Utf8String() : UnEscapeString(Unquoted(FAttributes.Item(i).substr(AName.size() + 1)));
}

void TUtf8XmlNode::SetAttributeByName(std::string_view AName, std::string_view AValue) {
  const int i = AttributeIndexByname(AName);
  // An existing attribute keeps its position and only its item is replaced.
  if (i < 0)
    AttributeAdd(AName, AValue);
  else
    SetAttributeItem(i, AttributeItem(AName, AValue, true));
}

String TUtf8XmlNode::GetAttributeByNameWide(std::string_view AName) const {
  return Utf8ToUtf16(GetAttributeByName(AName));
}

void TUtf8XmlNode::SetAttributeByNameWide(std::string_view AName, std::u16string_view AValue) {
  SetAttributeByName(AName, Utf16ToModelUtf8(AValue));
}

void TUtf8XmlNode::SetAttributeItem(int Index, std::string_view AItem) {
  // An unchanged item notes no change. An index out of range reads as empty and SetItems ignores
  // it.
  if (FAttributes.Item(Index) == AItem) return;
  FAttributes.SetItems(Index, AItem);
  SpoilUnlessOwn(FAttributes.Piece());
  NoteChange();
}

Utf8String TUtf8XmlNode::GetAttributeName(int Index) const { return FAttributes.GetNames(Index); }

void TUtf8XmlNode::SetAttributeName(int Index, std::string_view AName) {
  const std::string_view item = FAttributes.Item(Index);
  // An item without "=" keeps its text. The value is kept raw, quotes and escapes included.
  if (item.find('=') == std::string_view::npos) return;
  Utf8String renamed;
  const std::string_view value = ValuePart(item);
  renamed.reserve(AName.size() + 1 + value.size());
  renamed.append(AName);
  renamed.push_back('=');
  renamed.append(value);
  SetAttributeItem(Index, renamed);
}

Utf8String TUtf8XmlNode::GetAttributePair(int Index) const { return FAttributes.GetItems(Index); }

// Returns the value's text with quotes removed and escapes undone.
Utf8String TUtf8XmlNode::AttributeItemValue(std::string_view AItem) { return UnEscapeString(Unquoted(ValuePart(AItem))); }

Utf8String TUtf8XmlNode::GetAttributeValue(int Index) const { return AttributeItemValue(FAttributes.Item(Index)); }

void TUtf8XmlNode::SetAttributeValue(int Index, std::string_view AValue) {
  if (Index < 0 || Index >= GetAttributeCount()) return;
  // Keeps the name and escapes and quotes the new value.
  SetAttributeItem(Index, AttributeItem(NamePart(FAttributes.Item(Index)), AValue, true));
}

int32_t TUtf8XmlNode::GetAttributeValueAsInteger(int Index) const {
  int32_t value = 0;
  // A value that is not a 32-bit integer reads as 0.
  return TryStrToInt(GetAttributeValue(Index), value) ? value : 0;
}

void TUtf8XmlNode::SetAttributeValueAsInteger(int Index, int32_t AValue) { SetAttributeValue(Index, IntToUtf8(AValue)); }

String TUtf8XmlNode::GetAttributeValueAsUnicodeString(int Index) const { return Utf8ToUtf16(GetAttributeValue(Index)); }

void TUtf8XmlNode::SetAttributeValueAsUnicodeString(int Index, std::u16string_view AValue) {
  SetAttributeValue(Index, Utf16ToModelUtf8(AValue));
}

Utf8String TUtf8XmlNode::GetAttributeValueDirect(int Index) const {
  // The value is still escaped; only its quotes are removed.
  return Utf8String(Unquoted(ValuePart(FAttributes.Item(Index))));
}

void TUtf8XmlNode::SetAttributeValueDirect(int Index, std::string_view AValue) {
  if (Index < 0 || Index >= GetAttributeCount()) return;
  // The value is stored unescaped and is put in single quotes when it holds a double quote.
  SetAttributeItem(Index, AttributeItem(NamePart(FAttributes.Item(Index)), AValue, false));
}

int TUtf8XmlNode::AttributeIndexByname(std::string_view AName) const { return FAttributes.IndexOfName(AName); }

void TUtf8XmlNode::AttributeDelete(int Index) {
  if (Index < 0 || Index >= GetAttributeCount()) return;
  FAttributes.Delete(Index);
  NoteChange();
}

void TUtf8XmlNode::AttributeExchange(int Index1, int Index2) {
  const int count = GetAttributeCount();
  if (Index1 == Index2 || Index1 < 0 || Index1 >= count || Index2 < 0 || Index2 >= count) return;
  // Item 1 is copied out before it is overwritten; SetItems copies the second item itself, because
  // it points into the buffer being changed.
  const Utf8String item1 = FAttributes.GetItems(Index1);
  FAttributes.SetItems(Index1, FAttributes.Item(Index2));
  FAttributes.SetItems(Index2, item1);
  SpoilUnlessOwn(FAttributes.Piece());
  NoteChange();
}

void TUtf8XmlNode::AttributesClear() {
  if (GetAttributeCount() > 0) NoteChange();
  // Replaces the list with a new empty one instead of calling Clear, so the old buffer goes with
  // the old list.
  FAttributes = TovUTF8StringList();
}

void TUtf8XmlNode::DeleteEmptyAttributes() {
  // Removes every attribute whose unescaped value is empty, an item without "=" included, and
  // notes a change only when one was removed.
  if (FAttributes.DeleteIf([](std::string_view AItem) { return AttributeItemValue(AItem).empty(); })) NoteChange();
}

// ---- Conversions -------------------------------------------------------------------------

Utf8String TUtf8XmlNode::FromAnsiString(std::string_view S) { return AnsiToUtf8(S); }

Utf8String TUtf8XmlNode::FromUnicodeString(std::u16string_view S) { return Utf16ToUtf8(S); }

String TUtf8XmlNode::ToUnicodeString(std::string_view S) { return Utf8ToUtf16(S); }

}  // namespace vrd
