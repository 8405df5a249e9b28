// The variables of a keyed document: their delimiters, lookup, expansion and changes.
#include <algorithm>
#include <unordered_set>

#include "veredav/Source/map/MapMessages.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/platform/Format.h"

using namespace vrd::map_texts;

namespace vrd {

namespace {

constexpr char16_t kVariables[] = u"Variables";
constexpr char16_t kVarPath[] = u"Variables/Var";
constexpr char16_t kBeginAttr[] = u"begin";
constexpr char16_t kEndAttr[] = u"end";
constexpr char16_t kNameAttr[] = u"name";
constexpr char16_t kValueAttr[] = u"value";

// Whether Holds is true for an attribute value at or below Node, or for the value of a
// node there that has no children.
template <typename F>
bool AnyValueBelow(const TUtf8XmlNode& Node, const F& Holds) {
  for (int i = 0; i < Node.GetAttributeCount(); ++i)
    if (Holds(Node.GetAttributeValue(i))) return true;
  if (Node.GetNodeCount() == 0) return Holds(Node.GetValueAsString());
  for (int i = 0; i < Node.GetNodeCount(); ++i)
    if (AnyValueBelow(*Node.GetNodes(i), Holds)) return true;
  return false;
}

void MoveFirst(TWideXmlNode* Node) {
  TWideXmlNode* parent = Node->GetParent();
  if (parent == nullptr || parent->GetNodesW(0) == Node) return;
  parent->NodeInsert(0, parent->NodeExtract(Node));
}

}  // namespace

// Looked up directly, not through the summary: a summary that does not describe the
// variables must not make every read of the document fail.
TWideXmlNode* TOrvaneXmlDoc::FindVariables() {
  BeginLookup();
  TWideXmlNode* top = GetRoot();
  if (top == nullptr) {
    FLastError = kSNoRootElement;
    return nullptr;
  }
  static const TXPathElements kStep = {XPathStep(kVariables, {})};
  return FindElements(top, kStep, 0, false);
}

bool TOrvaneXmlDoc::VarGetDelimiters(String& BeginDelim, String& EndDelim) {
  BeginDelim.clear();
  EndDelim.clear();
  if (TWideXmlNode* vars = FindVariables()) {
    BeginDelim = vars->GetAttributeByName(kBeginAttr);
    EndDelim = vars->GetAttributeByName(kEndAttr);
  }
  return !BeginDelim.empty() && !EndDelim.empty();
}

TWideXmlNode* TOrvaneXmlDoc::FindVar(TWideXmlNode* ParentNode, const String& VarName, bool AllowCreate) {
  BeginLookup();
  if (VarName.empty()) return nullptr;
  TWideXmlNode* start = ParentNode != nullptr ? ParentNode : GetRoot();
  if (start == nullptr) {
    FLastError = kSNoRootElement;
    return nullptr;
  }
  // The name goes into the step as it is: no path text is built from it.
  TXPathElements elements;
  int32_t errorPos = 0;
  TryGetXPathElements(kVarPath, elements, errorPos);
  TXPathAttribute name;
  name.xaAttributeID = kNameAttr;
  name.xaAttributeValue = VarName;
  elements.back().xeAttributes.push_back(std::move(name));
  return FindElements(start, elements, 0, AllowCreate);
}

void TOrvaneXmlDoc::BeginExpansion() {
  if (FExpansionDepth++ > 0) return;
  FExpansionLeft = kMaxVarExpansion;
  FExpandedVars.clear();
}

void TOrvaneXmlDoc::EndExpansion() {
  if (--FExpansionDepth == 0) FExpandedVars.clear();
}

struct TOrvaneXmlDoc::TExpansion {
  TOrvaneXmlDoc& Doc;
  explicit TExpansion(TOrvaneXmlDoc& ADoc) : Doc(ADoc) { Doc.BeginExpansion(); }
  ~TExpansion() { Doc.EndExpansion(); }
  TExpansion(const TExpansion&) = delete;
  TExpansion& operator=(const TExpansion&) = delete;
};

String TOrvaneXmlDoc::VarValue(const String& AVarName) {
  const TExpansion expansion(*this);
  if (const auto known = FExpandedVars.find(AVarName); known != FExpandedVars.end()) return known->second;
  TWideXmlNode* var = FindVar(nullptr, AVarName, false);
  FLastNodeDetails.lndLastNodeAttrFound = var != nullptr && var->HasAttribute(kValueAttr);
  if (!FLastNodeDetails.lndLastNodeAttrFound) return String();
  const int cuts = FExpansionCuts;
  FExpandingVars.push_back(AVarName);
  struct TPop {
    TOrvaneXmlDoc& Doc;
    ~TPop() { Doc.FExpandingVars.pop_back(); }
  } pop{*this};
  String value = ExpandVarsIn(var->GetAttributeByName(kValueAttr), var);
  // A value expanded without a cut is part of no cycle, so it is the same wherever it is
  // used: each such variable is expanded once per expansion, however often it is used.
  if (FExpansionCuts == cuts) FExpandedVars.emplace(AVarName, value);
  return value;
}

String TOrvaneXmlDoc::ExpandVarsIn(const String& AValue, TWideXmlNode*) {
  const TExpansion expansion(*this);
  const TLastNodeDetails saved = GetLastNodeDetails();
  String result = ExpandUses(AValue);
  SetLastNodeDetails(saved);
  return result;
}

// Each use is replaced where the first occurrence of its text in the result so far lies. That
// is where the use itself stands unless an earlier part of the result holds the begin
// delimiter: as long as only uses left as written do (and those of one name are all left),
// the result is built in one pass; from the first other delimiter on, the occurrence is
// looked for in the whole result.
String TOrvaneXmlDoc::ExpandUses(const String& AValue) {
  String b, e;
  if (!VarGetDelimiters(b, e)) return AValue;
  std::u16string_view rest = AValue;
  String built;                    // in one pass: the result before rest
  std::unordered_set<String> left;  // the names of the uses left as written in built
  bool searching = false;          // the result is looked through from here on
  String result;                   // then: the whole result
  // Whether built holds a begin delimiter from AFrom on other than one at ASkip.
  const auto delimiterFrom = [&](size_t AFrom, size_t ASkip) {
    for (size_t at = built.find(b, AFrom >= b.size() ? AFrom - (b.size() - 1) : 0); at != String::npos;
         at = built.find(b, at + 1))
      if (at != ASkip) return true;
    return false;
  };
  const auto startSearching = [&] {
    searching = true;
    result = std::move(built);
    result += rest;
  };
  while (!rest.empty()) {
    const size_t p = rest.find(b);
    if (p == rest.npos) break;
    const size_t q = rest.find(e);
    if (q == rest.npos || q <= p) break;
    const size_t nameAt = p + b.size();
    const String name = q > nameAt ? String(rest.substr(nameAt, q - nameAt)) : String();
    const std::u16string_view literal = rest.substr(0, p);
    const std::u16string_view written = rest.substr(p, q + e.size() - p);
    rest.remove_prefix(q + e.size());
    const String use = b + name + e;
    size_t useAt = 0;
    if (!searching) {
      const size_t from = built.size();
      built += literal;
      useAt = built.size();
      built += written;
      if (written != use || delimiterFrom(from, useAt) || built.find(b, useAt + 1) < useAt + written.size()) {
        built.resize(useAt);
        built += written;
        startSearching();
      }
    }

    auto tooLarge = [&] { return Format(kSVarExpansionTooLarge, {name, kMaxVarExpansion}); };
    String warning;
    if (std::find(FExpandingVars.begin(), FExpandingVars.end(), name) != FExpandingVars.end())
      warning = Format(kSVarUsedInOwnValue, {name});
    else if (FExpandingVars.size() >= static_cast<size_t>(kMaxVarNesting))
      warning = Format(kSVarNestedTooDeep, {name, kMaxVarNesting});
    else if (FExpansionLeft <= 0)
      warning = tooLarge();
    String value;
    if (!warning.empty()) {
      ++FExpansionCuts;
      AddWarningOnce(warning);
    } else {
      value = VarValue(name);
      // Values that use others several times grow exponentially along a chain; the budget
      // is shared by the whole expansion, so once it is spent no further value is computed.
      if (!value.empty() && static_cast<int64_t>(value.size()) > FExpansionLeft) {
        FExpansionLeft = 0;
        ++FExpansionCuts;
        AddWarningOnce(tooLarge());
        value.clear();
      }
    }
    if (value.empty()) {
      if (!searching) left.insert(name);
      continue;
    }
    FExpansionLeft -= static_cast<int64_t>(value.size());
    if (searching) {
      const size_t at = result.find(use);
      if (at != String::npos) result.replace(at, use.size(), value);
      continue;
    }
    if (left.count(name) != 0) {
      startSearching();
      const size_t at = result.find(use);
      if (at != String::npos) result.replace(at, use.size(), value);
      continue;
    }
    built.resize(useAt);
    built += value;
    if (delimiterFrom(useAt, String::npos)) startSearching();
  }
  if (searching) return result;
  built += rest;
  return built;
}

void TOrvaneXmlDoc::AddWarningOnce(const String& Warning) {
  if (FWarnings.IndexOf(Warning) < 0) FWarnings.Add(Warning);
}

bool TOrvaneXmlDoc::VarDelimitersInUse() {
  String b, e;
  if (!VarGetDelimiters(b, e) || GetRoot() == nullptr) return false;
  const Utf8String b8 = Utf16ToUtf8(b), e8 = Utf16ToUtf8(e);
  return AnyValueBelow(*GetRoot(), [&](std::string_view V) {
    return V.find(b8) != V.npos && V.find(e8) != V.npos;
  });
}

bool TOrvaneXmlDoc::VarIsInUse(TWideXmlNode* ParentNode, const String& AVarName) {
  String b, e;
  if (!VarGetDelimiters(b, e)) return false;
  const TWideXmlNode* start = ParentNode != nullptr ? ParentNode : GetRoot();
  if (start == nullptr) return false;
  const Utf8String use = Utf16ToUtf8(b + AVarName + e);
  return AnyValueBelow(*start, [&](std::string_view V) { return V.find(use) != V.npos; });
}

bool TOrvaneXmlDoc::SaveVarDelimiters(const String& BeginDelimiter, const String& EndDelimiter) {
  FLastError.clear();
  String b, e;
  VarGetDelimiters(b, e);
  if (b == BeginDelimiter && e == EndDelimiter) return true;
  if (VarDelimitersInUse()) {
    FLastError = Format(kSCannotSaveVarDelimiters, {BeginDelimiter, EndDelimiter, b, e});
    return false;
  }
  TWideXmlNode* vars = ONode(nullptr, {kVariables}, TContextUsage::cxNone, true);
  if (vars == nullptr) return false;
  vars->SetAttributeByName(kBeginAttr, BeginDelimiter);
  vars->SetAttributeByName(kEndAttr, EndDelimiter);
  MoveFirst(vars);
  return true;
}

bool TOrvaneXmlDoc::SaveVar(TWideXmlNode* ParentNode, const String& VarName, const String& Value) {
  FLastError.clear();
  if (VarName.empty()) {
    FLastError = kSVarNameEmpty;
    return false;
  }
  String b, e;
  if (!VarGetDelimiters(b, e)) {
    FLastError = Format(kSVarDelimitersUndefined, {VarName});
    return false;
  }
  TWideXmlNode* var = FindVar(ParentNode, VarName, true);
  if (var == nullptr) return false;
  var->SetAttributeByName(kValueAttr, Value);
  MoveFirst(var->GetParent());
  return true;
}

bool TOrvaneXmlDoc::DeleteVar(TWideXmlNode* ParentNode, const String& VarName) {
  FLastError.clear();
  if (VarName.empty()) {
    FLastError = kSVarNameEmpty;
    return false;
  }
  TWideXmlNode* var = FindVar(ParentNode, VarName, false);
  if (var == nullptr) return FLastError.empty();
  if (VarIsInUse(ParentNode, VarName)) {
    FLastError = Format(kSCannotDeleteUsedVariable, {VarName, XPathOfNode(ParentNode)});
    return false;
  }
  if (FLastNodeDetails.lndLastNode == var) FLastNodeDetails.lndLastNode = nullptr;
  var->Delete();
  return true;
}

}  // namespace vrd
