/*
 * Resolves XPath-like lookups in a keyed XML document and reads or writes element values and
 * attributes, optionally choosing a context variant of an element. Every read and save goes
 * through Lookup, which sends plain paths to ONodeCommon and context paths to OCNodeCommon.
 * ONodeCommon splits the path into steps, and FindElements walks them one child at a time,
 * creating missing elements when that is allowed. FLookup holds the last-node details, which each
 * lookup resets and fills, and a per-parent name index that is dropped whenever the document's
 * change count moves. Reads convert text to typed values and collect conversion problems in
 * FWarnings; saves report failure through FLastError and a false result.
 */
#include "veredav/Source/map/OrvaneXmlDoc.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

#include "veredav/Source/map/MapMessages.h"
#include "veredav/Source/map/TypedValue.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/platform/Format.h"

using namespace vrd::map_texts;

namespace vrd {

namespace {

// An empty string gives false without reading S[0].
bool StartsWith(const String& S, char16_t C) { return !S.empty() && S[0] == C; }

// Names compare ignoring ASCII case; most are written alike, which is tested first.
bool SameName8(std::string_view A, std::string_view B) { return A.size() == B.size() && (A == B || SameText8(A, B)); }

// The predicates of a step in the model's UTF-8, converted once for a walk over many
// children.
using TUtf8Predicates = std::vector<std::pair<Utf8String, Utf8String>>;

// One pair per predicate, in the step's order.
TUtf8Predicates Utf8PredicatesOf(const TXPathElement& E) {
  TUtf8Predicates predicates;
  predicates.reserve(E.xeAttributes.size());
  for (const TXPathAttribute& a : E.xeAttributes)
    predicates.emplace_back(Utf16ToUtf8(a.xaAttributeID), Utf16ToUtf8(a.xaAttributeValue));
  return predicates;
}

// The stored text of the first attribute of that name without its quotes, as UnQuoteString
// gives it, but without a copy; false when there is none. Items read name="value".
bool StoredAttribute(const TUtf8XmlNode& Node, std::string_view Name, std::string_view& Stored) {
  for (std::string_view item : Node.Attributes()) {
    // The length test and the '=' at Name.size() reject longer names that share the prefix. For
    // Name "name", the item names="x" has 's' at index 4 and is skipped.
    if (item.size() <= Name.size() || item[Name.size()] != '=' || !SameName8(item.substr(0, Name.size()), Name))
      continue;
    Stored = item.substr(Name.size() + 1);
    // A value of a single quote character is kept as it is. When the closing quote differs from
    // the opening one, only the opening quote is removed.
    if (Stored.size() > 1 && (Stored[0] == '"' || Stored[0] == '\'')) {
      const char quote = Stored[0];
      Stored.remove_prefix(1);
      if (!Stored.empty() && Stored.back() == quote) Stored.remove_suffix(1);
    }
    // The first attribute of that name wins, and later duplicates are never looked at.
    return true;
  }
  return false;
}

// Only values containing '&' are decoded, so plain values are compared without building a copy.
bool HasReferences(std::string_view Stored) { return Stored.find('&') != std::string_view::npos; }

// Whether the decoded value of the attribute equals Value (a missing one reads as empty);
// a stored value without references is compared as it stands.
bool AttributeEquals(const TUtf8XmlNode& Node, std::string_view Name, std::string_view Value) {
  std::string_view stored;
  // A predicate with an empty value, such as @x='', matches a node that lacks x.
  if (!StoredAttribute(Node, Name, stored)) return Value.empty();
  return HasReferences(stored) ? UnEscapeString(stored) == Value : stored == Value;
}

// The bucket of the name index for an element name and a decoded "name" value.
Utf8String NameIndexKey(std::string_view ElementName, std::string_view NameValue) {
  // The element name is lowercased and the value is not, so element names match in any case while
  // name values must match exactly. The '\0' separator keeps "ab"+"c" and "a"+"bc" in different
  // buckets.
  Utf8String key = LowerCase8(ElementName);
  key += '\0';
  key += NameValue;
  return key;
}

// The predicate on the "name" attribute, which the name index answers; null without one.
const TXPathAttribute* NamePredicate(const TXPathElement& E) {
  // The attribute name is matched ignoring case, and only the first such predicate is used.
  for (const TXPathAttribute& a : E.xeAttributes)
    if (SameText(a.xaAttributeID, kSNameAttribute)) return &a;
  return nullptr;
}

bool MatchesPredicates(const TUtf8XmlNode& Node, const TUtf8Predicates& Predicates) {
  // Every predicate must hold, so an empty list matches any node.
  for (const auto& [name, value] : Predicates)
    if (!AttributeEquals(Node, name, value)) return false;
  return true;
}

// The first child of Parent named like E that matches its predicates; with a position only
// the n-th child of that name is looked at. SkipAttr (may be null) names the context
// attribute whose bearers are passed over.
TWideXmlNode* MatchingChild(const TWideXmlNode& Parent, const TXPathElement& E, const Utf8String* SkipAttr) {
  // The name and the predicates are converted once per step rather than once per child.
  const Utf8String name = Utf16ToUtf8(E.xeTagName);
  const TUtf8Predicates predicates = Utf8PredicatesOf(E);
  int rank = 0;
  for (int i = 0; i < Parent.GetNodeCount(); ++i) {
    TUtf8XmlNode* child = Parent.GetNodes(i);
    // Only same-named children are counted. With children a, b, a, the step a[2] ranks the third
    // child as 2.
    if (!SameName8(child->GetName(), name)) continue;
    ++rank;
    // A position of -1 means the step gives none.
    if (E.xeTagPos != -1 && rank != E.xeTagPos) continue;
    if (MatchesPredicates(*child, predicates) && !(SkipAttr != nullptr && child->HasAttribute(*SkipAttr)))
      return TWideXmlNode::Cast(child);
    // With a position only one candidate exists, so a mismatch ends the search.
    if (E.xeTagPos != -1) break;
  }
  return nullptr;
}

}  // namespace

TOrvaneXmlDoc::TOrvaneXmlDoc(const String& AFileName, const String& ARequiredRootNodeName,
                             const String& AContextDefault, const String& AContextAttributeID)
    : FContextAttributeID(AContextAttributeID),
      FContextDefault(AContextDefault),
      FRequiredRootNodeName(ARequiredRootNodeName) {
  // Only the name is stored; nothing is loaded here.
  FFile.Name = AFileName;
}

TOrvaneXmlDoc::~TOrvaneXmlDoc() = default;

void TOrvaneXmlDoc::RaiseError(const String& Msg, const String& MethodName) const {
  RaiseDocumentError(Msg, MethodName, ErrorDetailInUse());
}

// Always raises, naming this method and kSMethodLoadFile.
void TOrvaneXmlDoc::LoadFromFile(const Utf8String&) {
  RaiseError(Format(kSCannotBeUsedWithClass, {kSMethodLoadFromFile, kSMethodLoadFile}), kSMethodLoadFromFile);
}

// Always raises, naming this method and kSMethodSaveFile.
void TOrvaneXmlDoc::SaveToFile(const Utf8String&) {
  RaiseError(Format(kSCannotBeUsedWithClass, {kSMethodSaveToFile, kSMethodSaveFile}), kSMethodSaveToFile);
}

TLastNodeDetails TOrvaneXmlDoc::GetLastNodeDetails() const { return FLookup.Details; }

void TOrvaneXmlDoc::SetLastNodeDetails(const TLastNodeDetails& ADetails) {
  FLookup.Details = ADetails;
  // Restored details never carry a stale error.
  FLookup.Details.lndLastError.clear();
}

void TOrvaneXmlDoc::BeginLookup() {
  // Every lookup starts with empty details and an empty FLastError.
  SetLastNodeDetails(TLastNodeDetails());
  FLastError.clear();
}

TWideXmlNode* TOrvaneXmlDoc::ONodeCommon(TWideXmlNode* StartNode, const String& XPath, bool AllowCreate) {
  BeginLookup();
  String path = XPath;
  bool absolute = false;
  TWideXmlNode* current = StartNode;
  if (StartNode != nullptr) {
    // A path relative to a given start node may begin neither with '/' nor with a predicate.
    if (StartsWith(XPath, u'/')) RaiseError(Format(kSRelativeXPathRequired, {XPath}), kSMethodONodeCommon);
    if (StartsWith(XPath, u'[')) RaiseError(Format(kSInvalidXPathSyntax, {XPath, 1}), kSMethodONodeCommon);
  } else {
    current = GetRoot();
    // Without a start node the walk begins at the root, and a leading '/' marks the path as
    // absolute.
    if (StartsWith(path, u'/')) {
      path.erase(0, 1);
      absolute = true;
    }
    if (current == nullptr) {
      // A missing root is reported through FLastError, not raised.
      FLastError = kSNoRootElement;
      return nullptr;
    }
  }
  const TXPathElements elements = GetXPathElementsEx(current, path, absolute);
  size_t first = 0;
  if (absolute && !elements.empty()) {
    // The first step of an absolute path must name the root, ignoring case, and is then skipped.
    // On root "Config", the path "/config/a" starts walking at "a".
    if (!SameText(elements[0].xeTagName, current->GetName()))
      RaiseError(Format(kSInvalidRequestedRoot,
                        {elements[0].xeTagName, current->GetName(), FullXPath(StartNode, path)}),
                 kSMethodONodeCommon);
    first = 1;
  }
  // An element without a name would make the file unreadable.
  if (AllowCreate)
    for (size_t i = first; i < elements.size(); ++i)
      if (elements[i].xeTagName.empty())
        RaiseError(Format(kSEmptyStepInXPath, {FullXPath(StartNode, path)}), kSMethodONodeCommon);
  return FindElements(current, elements, first, AllowCreate);
}

const TOrvaneXmlDoc::TLookupState::TChildrenByName& TOrvaneXmlDoc::TLookupState::ChildrenByName(
    const TUtf8XmlNode& Parent, uint64_t ChangeCount) {
  // Any change to the document discards the whole index. Entries are then rebuilt lazily, one
  // parent at a time.
  if (ChangeCount != FNameIndexCount) {
    FNameIndex.clear();
    FNameIndexCount = ChangeCount;
  }
  // Children are indexed only the first time a parent is asked for after a change.
  auto [children, fresh] = FNameIndex.try_emplace(&Parent);
  if (fresh) {
    for (int i = 0; i < Parent.GetNodeCount(); ++i) {
      TUtf8XmlNode* child = Parent.GetNodes(i);
      std::string_view stored;
      Utf8String name;
      // Children without a name attribute go in the bucket for an empty name.
      if (StoredAttribute(*child, "name", stored)) name = HasReferences(stored) ? UnEscapeString(stored) : Utf8String(stored);
      children->second[NameIndexKey(child->GetName(), name)].push_back(child);
    }
  }
  return children->second;
}

TWideXmlNode* TOrvaneXmlDoc::IndexedChild(const TWideXmlNode& Parent, const TXPathElement& E, const String& Name,
                                          const Utf8String* SkipAttr) {
  const TLookupState::TChildrenByName& children = FLookup.ChildrenByName(Parent, GetChangeCount());
  const auto bucket = children.find(NameIndexKey(Utf16ToUtf8(E.xeTagName), Utf16ToUtf8(Name)));
  // With no bucket, no child has that element name and name value.
  if (bucket == children.end()) return nullptr;
  const TUtf8Predicates predicates = Utf8PredicatesOf(E);
  // A bucket keeps its children in document order, so the first match is the earliest qualifying
  // child.
  for (TUtf8XmlNode* child : bucket->second)
    if (MatchesPredicates(*child, predicates) && !(SkipAttr != nullptr && child->HasAttribute(*SkipAttr)))
      return TWideXmlNode::Cast(child);
  return nullptr;
}

TWideXmlNode* TOrvaneXmlDoc::FindElements(TWideXmlNode* Current, const TXPathElements& Elements, size_t First,
                                          bool AllowCreate, bool Indexed) {
  // Only the last step is checked, and its attribute name is compared exactly against
  // FContextAttributeID.
  bool contextGiven = false;
  if (!Elements.empty())
    for (const TXPathAttribute& a : Elements.back().xeAttributes)
      if (a.xaAttributeID == FContextAttributeID) contextGiven = true;
  // The plain element is meant unless the path names a context: variants are passed over.
  const Utf8String contextAttr = Utf16ToUtf8(FContextAttributeID);
  for (size_t i = First; i < Elements.size(); ++i) {
    const TXPathElement& e = Elements[i];
    TWideXmlNode* parent = Current;
    // Variants are skipped only at the last step, so intermediate steps may pass through
    // context-bearing elements.
    const bool plainLast = i + 1 == Elements.size() && !contextGiven;
    const bool skip = plainLast && !contextAttr.empty();
    // The index is used only for finds in indexed mode, by steps with a name predicate and no
    // position. Creation and positional steps scan the children instead.
    const TXPathAttribute* byName = Indexed && !AllowCreate && e.xeTagPos == -1 ? NamePredicate(e) : nullptr;
    Current = byName != nullptr ? IndexedChild(*parent, e, byName->xaAttributeValue, skip ? &contextAttr : nullptr)
                                : MatchingChild(*parent, e, skip ? &contextAttr : nullptr);
    if (Current == nullptr) {
      // On a miss without creation, lndLastNode keeps the null that BeginLookup set.
      if (!AllowCreate) return nullptr;
      Current = PlaceNewElement(parent, e, plainLast);
      // Every predicate becomes an attribute, so a new node matches its own step. For example,
      // item[@name='x'] creates an item with name="x".
      for (const TXPathAttribute& a : e.xeAttributes) Current->SetAttributeByName(a.xaAttributeID, a.xaAttributeValue);
    }
  }
  FLookup.Details.lndLastNode = Current;
  return Current;
}

TWideXmlNode* TOrvaneXmlDoc::OCNodeCommon(TWideXmlNode* StartNode, const String& XPath, TContextUsage ContextUsage,
                                          const String& Context, bool AllowCreate) {
  // A blank path with a context usage is rejected, because it would leave only a predicate to look
  // up.
  if (XPath.empty() && ContextUsage != TContextUsage::cxNone)
    RaiseError(Format(kSBlankXPathWithContext,
                      {XPathOfNode(StartNode), kSContextUsageNames[static_cast<int>(ContextUsage)]}),
               kSMethodOCNodeCommon);
  // An empty Context drops the predicate: the plain element then counts as the variant.
  const String variantPath = XPathFromConstArray({XPath, u"@" + FContextAttributeID, XPathValue(Context)});
  // The variant is always looked for first and never created at this stage.
  TWideXmlNode* node = ONodeCommon(StartNode, variantPath, false);
  bool used = node != nullptr;
  // With cxOptional the plain element is the fallback, and it may be created there.
  if (node == nullptr && ContextUsage == TContextUsage::cxOptional) {
    node = ONodeCommon(StartNode, XPath, AllowCreate);
  } else if (node == nullptr && ContextUsage == TContextUsage::cxRequired && AllowCreate) {
    node = ONodeCommon(StartNode, variantPath, true);
    used = true;
  }
  // These are recorded after both lookups because each ONodeCommon call clears the details. After
  // an optional fallback, used stays false.
  NoteContextLookup(used, ContextUsage, Context);
  if (node != nullptr) FLookup.Details.lndLastNode = node;
  return node;
}

void TOrvaneXmlDoc::NoteContextLookup(bool ContextUsed, TContextUsage ContextUsage, const String& Context) {
  FLookup.Details.lndLastNodeContextUsed = ContextUsed;
  FLookup.Details.lndLastNodeContextUsage = ContextUsage;
  FLookup.Details.lndLastNodeContextValue = Context;
}

TWideXmlNode* TOrvaneXmlDoc::Lookup(TWideXmlNode* StartNode, const String& XPath, TContextUsage ContextUsage,
                                    const String* Context, bool AllowCreate) {
  // An explicit Context overrides the usage. With cxNone and a Context, only the variant is
  // sought, with no fallback.
  if (Context != nullptr) return OCNodeCommon(StartNode, XPath, ContextUsage, *Context, AllowCreate);
  if (ContextUsage == TContextUsage::cxNone) return ONodeCommon(StartNode, XPath, AllowCreate);
  // With no Context given, any usage other than cxNone looks up the document's default context.
  return OCNodeCommon(StartNode, XPath, ContextUsage, FContextDefault, AllowCreate);
}

TWideXmlNode* TOrvaneXmlDoc::ONode(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                                   bool AllowCreate) {
  return Lookup(StartNode, XPathFromConstArray(XPath), ContextUsage, nullptr, AllowCreate);
}

TVariant TOrvaneXmlDoc::ReadAttr(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                                 const String* Context, const TVariant& DefaultResult,
                                 const String& SelectAttributeID) {
  const String path = XPathFromConstArray(XPath);
  TWideXmlNode* node = Lookup(StartNode, path, ContextUsage, Context, false);
  // This is set even when the lookup fails, so a miss overwrites the details left by OCNodeCommon.
  FLookup.Details.lndLastNode = node;
  if (node == nullptr) {
    FLookup.Details.lndLastNodeAttrFound = false;
    FLookup.Details.lndLastNodeContextUsed = false;
    return DefaultResult;
  }
  FLookup.Details.lndLastNodeAttrFound = node->HasAttribute(SelectAttributeID);
  // A missing attribute gives DefaultResult and adds no warning.
  if (!FLookup.Details.lndLastNodeAttrFound) return DefaultResult;
  String error;
  const String text = ExpandVarsIn(node->GetAttributeByName(SelectAttributeID), node);
  TVariant result = TextToTypedValue(text, DefaultResult, error);
  // A conversion error does not raise: the result is still returned, and the problem is added to
  // FWarnings with the attribute and the full path.
  if (!error.empty())
    FWarnings.Add(Format(kSErrorReadingAttribute, {SelectAttributeID, FullXPath(StartNode, path), error}));
  return result;
}

TVariant TOrvaneXmlDoc::ReadValue(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                                  const String* Context, const TVariant& DefaultResult) {
  const String path = XPathFromConstArray(XPath);
  TWideXmlNode* node = Lookup(StartNode, path, ContextUsage, Context, false);
  // Unlike ReadAttr, a miss leaves the last-node details as the lookup left them.
  if (node == nullptr) return DefaultResult;
  String error;
  TVariant result = TextToTypedValue(ExpandVarsIn(node->GetValueAsString(), node), DefaultResult, error);
  if (!error.empty()) FWarnings.Add(Format(kSErrorReadingValue, {FullXPath(StartNode, path), error}));
  return result;
}

TVariant TOrvaneXmlDoc::ONodeAttr(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                                  const TVariant& DefaultResult, const String& SelectAttributeID) {
  return ReadAttr(StartNode, XPath, ContextUsage, nullptr, DefaultResult, SelectAttributeID);
}

TVariant TOrvaneXmlDoc::ONodeValue(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                                   const TVariant& DefaultResult) {
  return ReadValue(StartNode, XPath, ContextUsage, nullptr, DefaultResult);
}

bool TOrvaneXmlDoc::Save(const char16_t* MethodName, TWideXmlNode* StartNode, const TXPathParts& XPath,
                         TContextUsage ContextUsage, const String* Context, const TVariant& Value,
                         const String* SelectAttributeID, bool AllowCreate) {
  // An empty attribute name is rejected before any lookup, so no element is created for it.
  if (SelectAttributeID != nullptr && SelectAttributeID->empty()) {
    FLastError = Format(kSErrorSavingNodeAttribute, {MethodName}) + kSAttributeNameEmpty;
    return false;
  }
  // Raises from path handling inside the lookup that derive from std::exception become a false
  // result with their text in FLastError.
  try {
    TWideXmlNode* node = Lookup(StartNode, XPathFromConstArray(XPath), ContextUsage, Context, AllowCreate);
    // When nothing is found without creation, FLastError is as the lookup left it: empty, or the
    // missing-root text.
    if (node == nullptr) return false;
    if (SelectAttributeID != nullptr)
      node->SetAttributeByName(*SelectAttributeID, Value.ToString());
    else
      node->SetValueAsString(Value.ToString());
    // This runs whenever creation is allowed with a context usage, even if the node already
    // existed.
    if (AllowCreate && ContextUsage != TContextUsage::cxNone) MoveContextAttributeLast(node);
    return true;
  } catch (const std::exception& e) {
    const char16_t* text = SelectAttributeID != nullptr ? kSErrorSavingNodeAttribute : kSErrorSavingNodeValue;
    FLastError = Format(text, {MethodName}) + ExceptionText(e);
    return false;
  }
}

void TOrvaneXmlDoc::MoveContextAttributeLast(TWideXmlNode* Node) const {
  if (FContextAttributeID.empty()) return;
  // A negative index means the node has no context attribute.
  int i = Node->AttributeIndexByname(FContextAttributeID);
  if (i < 0) return;
  // Exchanges keep the stored item as it is and the others in their order.
  for (; i + 1 < Node->GetAttributeCount(); ++i) Node->AttributeExchange(i, i + 1);
}

bool TOrvaneXmlDoc::ONodeAttrSave(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                                  const TVariant& Value, const String& SelectAttributeID, bool AllowCreate) {
  // No explicit context is passed, so Lookup uses FContextDefault unless ContextUsage is cxNone.
  return Save(kSMethodONodeAttrSave, StartNode, XPath, ContextUsage, nullptr, Value, &SelectAttributeID, AllowCreate);
}

bool TOrvaneXmlDoc::ONodeValueSave(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                                   const TVariant& Value, bool AllowCreate) {
  return Save(kSMethodONodeValueSave, StartNode, XPath, ContextUsage, nullptr, Value, nullptr, AllowCreate);
}

// ---- TOrvaneXmlDocAdmin ------------------------------------------------------------------

TXPathElements TOrvaneXmlDocAdmin::GetXPathElements(const String& XPath) const {
  // Parsing follows the document's own detail setting for any error text.
  return vrd::GetXPathElements(XPath, FDocument.ErrorDetailInUse());
}

TWideXmlNode* TOrvaneXmlDocAdmin::OCNode(TWideXmlNode* StartNode, const TXPathParts& XPath,
                                         TContextUsage ContextUsage, const String& Context, bool AllowCreate) {
  // The explicit Context is always passed, so Lookup takes the context path whatever ContextUsage
  // says.
  return FDocument.Lookup(StartNode, XPathFromConstArray(XPath), ContextUsage, &Context, AllowCreate);
}

TVariant TOrvaneXmlDocAdmin::OCNodeAttr(TWideXmlNode* StartNode, const TXPathParts& XPath,
                                        TContextUsage ContextUsage, const String& Context,
                                        const TVariant& DefaultResult, const String& SelectAttributeID) {
  return FDocument.ReadAttr(StartNode, XPath, ContextUsage, &Context, DefaultResult, SelectAttributeID);
}

TVariant TOrvaneXmlDocAdmin::OCNodeValue(TWideXmlNode* StartNode, const TXPathParts& XPath,
                                         TContextUsage ContextUsage, const String& Context,
                                         const TVariant& DefaultResult) {
  return FDocument.ReadValue(StartNode, XPath, ContextUsage, &Context, DefaultResult);
}

bool TOrvaneXmlDocAdmin::OCNodeAttrSave(TWideXmlNode* StartNode, const TXPathParts& XPath,
                                        TContextUsage ContextUsage, const String& Context, const TVariant& Value,
                                        const String& SelectAttributeID, bool AllowCreate) {
  // Save receives the admin method name so that failures name the caller.
  return FDocument.Save(kSMethodOCNodeAttrSave, StartNode, XPath, ContextUsage, &Context, Value, &SelectAttributeID,
                        AllowCreate);
}

bool TOrvaneXmlDocAdmin::OCNodeValueSave(TWideXmlNode* StartNode, const TXPathParts& XPath,
                                         TContextUsage ContextUsage, const String& Context, const TVariant& Value,
                                         bool AllowCreate) {
  return FDocument.Save(kSMethodOCNodeValueSave, StartNode, XPath, ContextUsage, &Context, Value, nullptr,
                        AllowCreate);
}

}  // namespace vrd
