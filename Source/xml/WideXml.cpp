/*
 * Adapts the UTF-8 XML model to UTF-16 callers. Each TWideXmlNode and TWideOvXml operation
 * converts its text arguments with U8, calls the TUtf8XmlNode or TUtf8OvXml operation, and turns
 * text results back with Utf8ToUtf16. Node and document results go through Cast, which keeps null
 * and raises EInvalidCast for another class. Nodes get their wide class when they are created:
 * TWideOvXml gives its base the factory Make, and NewParsedChild builds parsed children as
 * TWideXmlNode. Owned nodes handed down go through TakeTyped, so a node the base refuses returns
 * to the caller, and callbacks are wrapped in lambdas that cast between the two typings.
 */
#include "veredav/Source/xml/WideXml.h"

#include <utility>

#include "veredav/Source/xml/XmlCharacters.h"
#include "veredav/Source/xml/XmlMessages.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Messages.h"

using namespace vrd::xml_texts;

namespace vrd {

namespace {

// Every UTF-16 argument bound for the UTF-8 base passes through this one conversion.
Utf8String U8(std::u16string_view S) { return Utf16ToModelUtf8(S); }

// Hands the node back to the caller when Take left it unowned in the untyped pointer,
// also when Take raises.
template <typename F>
auto TakeTyped(std::unique_ptr<TWideXmlNode>& ANode, F&& Take) {
  // The UTF-8 operations take unique_ptr<TUtf8XmlNode>, so the node is moved into one here. ANode
  // stays empty until the guard runs.
  std::unique_ptr<TUtf8XmlNode> node = std::move(ANode);
  struct TGiveBack {
    std::unique_ptr<TUtf8XmlNode>& From;
    std::unique_ptr<TWideXmlNode>& To;
    // Runs both on normal return and during unwinding. If the base operation took ownership, From
    // is empty and nothing is given back. The static_cast holds because From was filled only from
    // ANode.
    ~TGiveBack() {
      if (From) To.reset(static_cast<TWideXmlNode*>(From.release()));
    }
  } giveBack{node, ANode};
  // Take gets an rvalue reference, so node keeps the pointer unless the called operation actually
  // moves from it.
  return Take(std::move(node));
}

}  // namespace

// ---- TWideXmlNodeList -------------------------------------------------------------------

void TWideXmlNodeList::CheckIndex(int Index) const {
  // Negative indexes and indexes at or past the count both raise; the list never grows through
  // SetNodes.
  if (Index < 0 || Index >= GetCount()) throw EArgumentOutOfRangeException(String(platform_texts::SArgumentOutOfRange));
}

TWideXmlNode* TWideXmlNodeList::GetNodes(int Index) const {
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TWideXmlNodeList::SetNodes(int Index, TWideXmlNode* ANode) {
  CheckIndex(Index);
  FItems[static_cast<size_t>(Index)] = ANode;
}

// The returned index is the count before adding. Null entries and duplicates are accepted.
int TWideXmlNodeList::Add(TWideXmlNode* ANode) {
  FItems.push_back(ANode);
  return GetCount() - 1;
}

TWideXmlNode* TWideXmlNodeList::ByAttribute(std::u16string_view AName, std::u16string_view AValue) const {
  // Null entries are skipped. HasAttribute is tested first, so a node without AName never matches,
  // whatever GetAttributeByName would return for it.
  for (TWideXmlNode* node : FItems)
    if (node && node->HasAttribute(AName) && node->GetAttributeByName(AName) == AValue) return node;
  return nullptr;
}

// ---- TWideXmlNode: construction and typing ----------------------------------------------

TWideXmlNode::TWideXmlNode(TWideOvXml* ADocument) : TUtf8XmlNode(ADocument) {}

// Name and value are converted before the base constructor sees them; the wide document pointer
// converts implicitly to its UTF-8 base.
TWideXmlNode::TWideXmlNode(TWideOvXml* ADocument, std::u16string_view AName) : TUtf8XmlNode(ADocument, U8(AName)) {}

TWideXmlNode::TWideXmlNode(TWideOvXml* ADocument, std::u16string_view AName, std::u16string_view AValue)
    : TUtf8XmlNode(ADocument, U8(AName), U8(AValue)) {}

TWideXmlNode::TWideXmlNode(TWideOvXml* ADocument, TXmlElementType AType) : TUtf8XmlNode(ADocument, AType) {}

// This factory is handed to the UTF-8 document by both TWideOvXml constructors, so the nodes it
// creates through the factory are TWideXmlNode.
std::unique_ptr<TUtf8XmlNode> TWideXmlNode::Make(TUtf8OvXml* ADocument) {
  // The document may still be under construction: its pointer is only stored.
  std::unique_ptr<TWideXmlNode> node(new (TUtf8OvXml::NodeArena(ADocument)) TWideXmlNode(nullptr));
  // Building with null and setting the document afterwards avoids converting a TUtf8OvXml into the
  // TWideOvXml that the constructors expect.
  node->SetDocument(ADocument);
  return node;
}

// This is the base's virtual hook for new nodes; a wide node answers with Make, so the new node is
// wide too.
std::unique_ptr<TUtf8XmlNode> TWideXmlNode::CreateNode(TUtf8OvXml* ADocument) const { return Make(ADocument); }

std::unique_ptr<TUtf8XmlNode> TWideXmlNode::NewParsedChild(TXmlArena* AArena) {
  // A class derived from this one makes its nodes with its own CreateNode.
  if (&typeid(*this) != &typeid(TWideXmlNode)) return TUtf8XmlNode::NewParsedChild(AArena);
  // For an exact TWideXmlNode, the parsed child is built in the arena through the private
  // parent-and-arena constructor.
  return NewInArena<TWideXmlNode>(*this, AArena);
}

TWideXmlNode* TWideXmlNode::Cast(TUtf8XmlNode* ANode) {
  if (!ANode) return nullptr;
  // dynamic_cast is used rather than static_cast, so a foreign node in the tree is reported
  // instead of being used as the wrong type.
  auto* node = dynamic_cast<TWideXmlNode*>(ANode);
  if (!node) throw EInvalidCast(kSInvalidClassTypecast);
  return node;
}

// ---- Name, value, links -----------------------------------------------------------------

String TWideXmlNode::GetName() const { return Utf8ToUtf16(TUtf8XmlNode::GetName()); }

void TWideXmlNode::SetName(std::u16string_view AName) { TUtf8XmlNode::SetName(U8(AName)); }

// Routed through the base's AsUnicodeString pair rather than through U8 and Utf8ToUtf16.
String TWideXmlNode::GetValueAsString() const { return GetValueAsUnicodeString(); }

void TWideXmlNode::SetValueAsString(std::u16string_view AValue) { SetValueAsUnicodeString(AValue); }

// A null parent stays null through Cast.
TWideXmlNode* TWideXmlNode::GetParent() const { return Cast(TUtf8XmlNode::GetParent()); }

// A node whose document is a plain TUtf8OvXml raises EInvalidCast here.
TWideOvXml* TWideXmlNode::GetDocument() const { return TWideOvXml::Cast(TUtf8XmlNode::GetDocument()); }

String TWideXmlNode::GetFullPath() const { return Utf8ToUtf16(TUtf8XmlNode::GetFullPath()); }

String TWideXmlNode::GetCascadedName() const { return Utf8ToUtf16(TUtf8XmlNode::GetCascadedName()); }

String TWideXmlNode::WriteToString() { return Utf8ToUtf16(TUtf8XmlNode::WriteToString()); }

void TWideXmlNode::SaveToFile(std::u16string_view AFileName) {
  // As the document's SaveToFile: a file that other readers refuse is not written.
  CheckXmlCharacters(*this);
  // The byte-order mark is put in front of the base's UTF-8 text directly, which avoids the UTF-16
  // round trip that WriteToString would add.
  RewriteFile(Utf16ToUtf8(AFileName), "\xEF\xBB\xBF" + TUtf8XmlNode::WriteToString());
}

// ---- Children ---------------------------------------------------------------------------

namespace {

void AddTyped(const TUtf8XmlNodeList& ANodes, TWideXmlNodeList& AList) {
  // Clearing first makes the list end with exactly the base's matches. Cast raises on the first
  // non-wide node, leaving AList partly filled.
  AList.Clear();
  for (TUtf8XmlNode* node : ANodes) AList.Add(TWideXmlNode::Cast(node));
}

}  // namespace

// The name carries a W because the untyped GetNodes(int) of the base keeps its name and is the one
// called here.
TWideXmlNode* TWideXmlNode::GetNodesW(int Index) const { return Cast(GetNodes(Index)); }

TWideXmlNode* TWideXmlNode::NodeByName(std::u16string_view AName) const {
  return Cast(TUtf8XmlNode::NodeByName(U8(AName)));
}

// Child indexes are the same in both views, so the int result passes through unchanged.
int TWideXmlNode::NodeIndexByName(std::u16string_view AName) const { return TUtf8XmlNode::NodeIndexByName(U8(AName)); }

int TWideXmlNode::NodeIndexByNameFrom(std::u16string_view AName, int AFrom) const {
  return TUtf8XmlNode::NodeIndexByNameFrom(U8(AName), AFrom);
}

void TWideXmlNode::NodesByName(std::u16string_view AName, TWideXmlNodeList* AList) const {
  // A null list or an empty name returns without touching AList, so its earlier contents stay.
  // FindNodes, by contrast, clears AList even for an empty name.
  if (!AList || AName.empty()) return;
  // The base fills this temporary UTF-8 list, and AddTyped then casts its entries into AList.
  TUtf8XmlNodeList nodes;
  TUtf8XmlNode::NodesByName(U8(AName), &nodes);
  AddTyped(nodes, *AList);
}

TWideXmlNode* TWideXmlNode::FindNode(std::u16string_view NodeName) const {
  return Cast(TUtf8XmlNode::FindNode(U8(NodeName)));
}

void TWideXmlNode::FindNodes(std::u16string_view NodeName, TWideXmlNodeList* AList) const {
  if (!AList) return;
  TUtf8XmlNodeList nodes;
  TUtf8XmlNode::FindNodes(U8(NodeName), &nodes);
  AddTyped(nodes, *AList);
}

TWideXmlNode* TWideXmlNode::NodeByAttributeValue(std::u16string_view NodeName, std::u16string_view AttribName,
                                                 std::u16string_view AttribValue, bool ShouldRecurse) const {
  // All three texts are converted; ShouldRecurse passes through unchanged.
  return Cast(TUtf8XmlNode::NodeByAttributeValue(U8(NodeName), U8(AttribName), U8(AttribValue), ShouldRecurse));
}

TWideXmlNode* TWideXmlNode::NodeByElementType(TXmlElementType AElementType) const {
  return Cast(TUtf8XmlNode::NodeByElementType(AElementType));
}

TWideXmlNode* TWideXmlNode::NodeNew(std::u16string_view AName) { return Cast(TUtf8XmlNode::NodeNew(U8(AName))); }

TWideXmlNode* TWideXmlNode::NodeNewAtIndex(int Index, std::u16string_view AName) {
  return Cast(TUtf8XmlNode::NodeNewAtIndex(Index, U8(AName)));
}

TWideXmlNode* TWideXmlNode::NodeFindOrCreate(std::u16string_view AName) {
  return Cast(TUtf8XmlNode::NodeFindOrCreate(U8(AName)));
}

int TWideXmlNode::NodeAdd(std::unique_ptr<TWideXmlNode>&& ANode) {
  // Returns the base's index. If the base does not take the node, TakeTyped puts it back into
  // ANode.
  return TakeTyped(ANode, [this](std::unique_ptr<TUtf8XmlNode>&& N) { return TUtf8XmlNode::NodeAdd(std::move(N)); });
}

void TWideXmlNode::NodeInsert(int Index, std::unique_ptr<TWideXmlNode>&& ANode) {
  // The lambda captures Index by reference and runs before NodeInsert returns.
  TakeTyped(ANode, [&](std::unique_ptr<TUtf8XmlNode>&& N) { TUtf8XmlNode::NodeInsert(Index, std::move(N)); });
}

// unique_ptr<TUtf8XmlNode> cannot become unique_ptr<TWideXmlNode> implicitly, so ownership moves
// through a raw pointer. An empty result stays empty.
std::unique_ptr<TWideXmlNode> TWideXmlNode::NodeExtract(TWideXmlNode* ANode) {
  // What comes back is ANode itself, so it is a TWideXmlNode.
  return std::unique_ptr<TWideXmlNode>(static_cast<TWideXmlNode*>(TUtf8XmlNode::NodeExtract(ANode).release()));
}

void TWideXmlNode::SortChildNodes(const TWideXmlNodeCompareFunction& Compare, void* Info) {
  // An empty Compare is passed on empty rather than wrapped, so the base sees no comparer at all.
  if (!Compare) {
    TUtf8XmlNode::SortChildNodes({}, Info);
    return;
  }
  TUtf8XmlNode::SortChildNodes(
      [&Compare](TUtf8XmlNode* Node1, TUtf8XmlNode* Node2, void* AInfo) {
        // Each pair is cast back before Compare sees it, so a non-wide child raises EInvalidCast
        // in the middle of the sort.
        return Compare(Cast(Node1), Cast(Node2), AInfo);
      },
      Info);
}

// ---- Attributes -------------------------------------------------------------------------

void TWideXmlNode::AttributeAdd(std::u16string_view AName, std::u16string_view AValue) {
  TUtf8XmlNode::AttributeAdd(U8(AName), U8(AValue));
}

void TWideXmlNode::AttributeAdd(std::u16string_view AName, int32_t AValue) {
  // The number is forwarded as is; only the name is converted.
  TUtf8XmlNode::AttributeAdd(U8(AName), AValue);
}

String TWideXmlNode::GetAttributeByName(std::u16string_view AName) const {
  // The base's Wide accessor already returns UTF-16, so no Utf8ToUtf16 is applied here.
  return TUtf8XmlNode::GetAttributeByNameWide(U8(AName));
}

void TWideXmlNode::SetAttributeByName(std::u16string_view AName, std::u16string_view AValue) {
  // AValue goes down as UTF-16 and is converted by the base's Wide setter.
  TUtf8XmlNode::SetAttributeByNameWide(U8(AName), AValue);
}

String TWideXmlNode::GetAttributeName(int Index) const { return Utf8ToUtf16(TUtf8XmlNode::GetAttributeName(Index)); }

void TWideXmlNode::SetAttributeName(int Index, std::u16string_view AName) {
  TUtf8XmlNode::SetAttributeName(Index, U8(AName));
}

String TWideXmlNode::GetAttributePair(int Index) const { return Utf8ToUtf16(TUtf8XmlNode::GetAttributePair(Index)); }

// Index-based values use the base's Unicode accessors, as GetValueAsString does.
String TWideXmlNode::GetAttributeValue(int Index) const { return GetAttributeValueAsUnicodeString(Index); }

void TWideXmlNode::SetAttributeValue(int Index, std::u16string_view AValue) {
  SetAttributeValueAsUnicodeString(Index, AValue);
}

int TWideXmlNode::AttributeIndexByname(std::u16string_view AName) const {
  return TUtf8XmlNode::AttributeIndexByname(U8(AName));
}

bool TWideXmlNode::HasAttribute(std::u16string_view AName) const { return TUtf8XmlNode::HasAttribute(U8(AName)); }

// ---- Typed values -----------------------------------------------------------------------

bool TWideXmlNode::ReadBool(std::u16string_view AName, bool ADefault) const {
  // Typed reads convert only the name; booleans, numbers and dates pass through as they are.
  return TUtf8XmlNode::ReadBool(U8(AName), ADefault);
}

int32_t TWideXmlNode::ReadInteger(std::u16string_view AName, int32_t ADefault) const {
  return TUtf8XmlNode::ReadInteger(U8(AName), ADefault);
}

int64_t TWideXmlNode::ReadInt64(std::u16string_view AName, int64_t ADefault) const {
  return TUtf8XmlNode::ReadInt64(U8(AName), ADefault);
}

double TWideXmlNode::ReadFloat(std::u16string_view AName, double ADefault) const {
  return TUtf8XmlNode::ReadFloat(U8(AName), ADefault);
}

TDateTime TWideXmlNode::ReadDateTime(std::u16string_view AName, TDateTime ADefault) const {
  return TUtf8XmlNode::ReadDateTime(U8(AName), ADefault);
}

String TWideXmlNode::ReadString(std::u16string_view AName, std::u16string_view ADefault) const {
  // ADefault stays UTF-16 here, unlike ReadAttributeString, which converts both the default and
  // the result.
  return TUtf8XmlNode::ReadUnicodeString(U8(AName), ADefault);
}

bool TWideXmlNode::ReadAttributeBool(std::u16string_view AName, bool ADefault) const {
  return TUtf8XmlNode::ReadAttributeBool(U8(AName), ADefault);
}

int32_t TWideXmlNode::ReadAttributeInteger(std::u16string_view AName, int32_t ADefault) const {
  return TUtf8XmlNode::ReadAttributeInteger(U8(AName), ADefault);
}

int64_t TWideXmlNode::ReadAttributeInt64(std::u16string_view AName, int64_t ADefault) const {
  return TUtf8XmlNode::ReadAttributeInt64(U8(AName), ADefault);
}

double TWideXmlNode::ReadAttributeFloat(std::u16string_view AName, double ADefault) const {
  return TUtf8XmlNode::ReadAttributeFloat(U8(AName), ADefault);
}

TDateTime TWideXmlNode::ReadAttributeDateTime(std::u16string_view AName, TDateTime ADefault) const {
  return TUtf8XmlNode::ReadAttributeDateTime(U8(AName), ADefault);
}

String TWideXmlNode::ReadAttributeString(std::u16string_view AName, std::u16string_view ADefault) const {
  return Utf8ToUtf16(TUtf8XmlNode::ReadAttributeString(U8(AName), U8(ADefault)));
}

void TWideXmlNode::WriteBool(std::u16string_view AName, bool AValue, bool ADefault) {
  // Typed writes convert only the name; the value and default go to the base unchanged.
  TUtf8XmlNode::WriteBool(U8(AName), AValue, ADefault);
}

void TWideXmlNode::WriteInteger(std::u16string_view AName, int32_t AValue, int32_t ADefault) {
  TUtf8XmlNode::WriteInteger(U8(AName), AValue, ADefault);
}

void TWideXmlNode::WriteInt64(std::u16string_view AName, int64_t AValue, int64_t ADefault) {
  TUtf8XmlNode::WriteInt64(U8(AName), AValue, ADefault);
}

void TWideXmlNode::WriteFloat(std::u16string_view AName, double AValue, double ADefault) {
  TUtf8XmlNode::WriteFloat(U8(AName), AValue, ADefault);
}

void TWideXmlNode::WriteDateTime(std::u16string_view AName, TDateTime AValue, TDateTime ADefault) {
  TUtf8XmlNode::WriteDateTime(U8(AName), AValue, ADefault);
}

void TWideXmlNode::WriteHex(std::u16string_view AName, int32_t AValue, int Digits, int32_t ADefault) {
  TUtf8XmlNode::WriteHex(U8(AName), AValue, Digits, ADefault);
}

void TWideXmlNode::WriteString(std::u16string_view AName, std::u16string_view AValue, std::u16string_view ADefault) {
  // WriteUnicodeString of the base takes the UTF-16 value and default directly.
  TUtf8XmlNode::WriteUnicodeString(U8(AName), AValue, ADefault);
}

void TWideXmlNode::WriteAttributeBool(std::u16string_view AName, bool AValue, bool ADefault) {
  TUtf8XmlNode::WriteAttributeBool(U8(AName), AValue, ADefault);
}

void TWideXmlNode::WriteAttributeInteger(std::u16string_view AName, int32_t AValue, int32_t ADefault) {
  TUtf8XmlNode::WriteAttributeInteger(U8(AName), AValue, ADefault);
}

void TWideXmlNode::WriteAttributeInt64(std::u16string_view AName, int64_t AValue, int64_t ADefault) {
  TUtf8XmlNode::WriteAttributeInt64(U8(AName), AValue, ADefault);
}

void TWideXmlNode::WriteAttributeFloat(std::u16string_view AName, double AValue, double ADefault) {
  TUtf8XmlNode::WriteAttributeFloat(U8(AName), AValue, ADefault);
}

void TWideXmlNode::WriteAttributeDateTime(std::u16string_view AName, TDateTime AValue, TDateTime ADefault) {
  TUtf8XmlNode::WriteAttributeDateTime(U8(AName), AValue, ADefault);
}

void TWideXmlNode::WriteAttributeString(std::u16string_view AName, std::u16string_view AValue,
                                        std::u16string_view ADefault) {
  // All three texts are converted, unlike WriteString, which passes its value and default as
  // UTF-16.
  TUtf8XmlNode::WriteAttributeString(U8(AName), U8(AValue), U8(ADefault));
}

// ---- TWideOvXml -------------------------------------------------------------------------

TWideOvXml::TWideOvXml() : TUtf8OvXml(&TWideXmlNode::Make, {}) {}

// Both constructors give the base the Make factory.
TWideOvXml::TWideOvXml(std::u16string_view ARootName) : TUtf8OvXml(&TWideXmlNode::Make, U8(ARootName)) {}

TWideOvXml* TWideOvXml::Cast(TUtf8OvXml* ADocument) {
  if (!ADocument) return nullptr;
  // The same check as TWideXmlNode::Cast; every wrapped event uses it to retype Sender.
  auto* doc = dynamic_cast<TWideOvXml*>(ADocument);
  if (!doc) throw EInvalidCast(kSInvalidClassTypecast);
  return doc;
}

TWideXmlNode* TWideOvXml::GetRoot() const { return TWideXmlNode::Cast(TUtf8OvXml::GetRoot()); }

TWideXmlNode* TWideOvXml::GetRootNodeList() const { return TWideXmlNode::Cast(TUtf8OvXml::GetRootNodeList()); }

String TWideOvXml::GetIndentString() const { return Utf8ToUtf16(TUtf8OvXml::GetIndentString()); }

void TWideOvXml::SetIndentString(std::u16string_view AValue) { TUtf8OvXml::SetIndentString(U8(AValue)); }

// The base builds the whole UTF-8 text first, so the text exists in both encodings while it is
// converted.
String TWideOvXml::WriteToString() { return Utf8ToUtf16(TUtf8OvXml::WriteToString()); }

String TWideOvXml::GetCommentString() const { return Utf8ToUtf16(TUtf8OvXml::GetCommentString()); }
void TWideOvXml::SetCommentString(std::u16string_view AValue) { TUtf8OvXml::SetCommentString(U8(AValue)); }
String TWideOvXml::GetEncodingString() const { return Utf8ToUtf16(TUtf8OvXml::GetEncodingString()); }
void TWideOvXml::SetEncodingString(std::u16string_view AValue) { TUtf8OvXml::SetEncodingString(U8(AValue)); }
String TWideOvXml::GetVersionString() const { return Utf8ToUtf16(TUtf8OvXml::GetVersionString()); }
void TWideOvXml::SetVersionString(std::u16string_view AValue) { TUtf8OvXml::SetVersionString(U8(AValue)); }
TWideXmlNode* TWideOvXml::GetStyleSheetNode() { return TWideXmlNode::Cast(TUtf8OvXml::GetStyleSheetNode()); }
String TWideOvXml::GetEntityByName(std::u16string_view AName) const {
  return Utf8ToUtf16(TUtf8OvXml::GetEntityByName(U8(AName)));
}

TWideXmlNodeCompareEvent TWideOvXml::GetOnNodeCompare() const {
  const TXmlNodeCompareEvent& event = TUtf8OvXml::GetOnNodeCompare();
  if (!event) return {};
  // The lambda holds a copy of the base's event, so a later SetOnNodeCompare does not change a
  // wrapper returned earlier. Sender and nodes go back down by implicit upcast.
  return [event](TWideOvXml* Sender, TWideXmlNode* Node1, TWideXmlNode* Node2, void* Info) {
    return event(Sender, Node1, Node2, Info);
  };
}

void TWideOvXml::SetOnNodeCompare(TWideXmlNodeCompareEvent AEvent) {
  // Clearing passes an empty event instead of installing a wrapper that would call nothing.
  if (!AEvent) {
    TUtf8OvXml::SetOnNodeCompare({});
    return;
  }
  TUtf8OvXml::SetOnNodeCompare(
      [AEvent = std::move(AEvent)](TUtf8OvXml* Sender, TUtf8XmlNode* Node1, TUtf8XmlNode* Node2, void* Info) {
        // GetOnNodeCompare later returns a wrapper around this wrapper, not AEvent itself.
        return AEvent(Cast(Sender), TWideXmlNode::Cast(Node1), TWideXmlNode::Cast(Node2), Info);
      });
}

namespace {

TWideXmlNodeEvent Typed(const TXmlNodeEvent& AEvent) {
  if (!AEvent) return {};
  // Retypes a stored UTF-8 event for the getters; the arguments go back down by implicit upcast.
  return [AEvent](TWideOvXml* Sender, TWideXmlNode* Node) { AEvent(Sender, Node); };
}

TXmlNodeEvent Untyped(TWideXmlNodeEvent AEvent) {
  if (!AEvent) return {};
  return [AEvent = std::move(AEvent)](TUtf8OvXml* Sender, TUtf8XmlNode* Node) {
    // Each call casts Sender and Node, raising EInvalidCast for one that is not wide.
    AEvent(TWideOvXml::Cast(Sender), TWideXmlNode::Cast(Node));
  };
}

}  // namespace

TWideXmlNodeEvent TWideOvXml::GetOnNodeNew() const { return Typed(TUtf8OvXml::GetOnNodeNew()); }

// Getting an event and setting it back adds one more wrapper layer on each round trip.
void TWideOvXml::SetOnNodeNew(TWideXmlNodeEvent AEvent) { TUtf8OvXml::SetOnNodeNew(Untyped(std::move(AEvent))); }

TWideXmlNodeEvent TWideOvXml::GetOnNodeLoaded() const { return Typed(TUtf8OvXml::GetOnNodeLoaded()); }

// This uses the same wrapping as OnNodeNew.
void TWideOvXml::SetOnNodeLoaded(TWideXmlNodeEvent AEvent) { TUtf8OvXml::SetOnNodeLoaded(Untyped(std::move(AEvent))); }

}  // namespace vrd
