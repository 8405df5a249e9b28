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

String TooLargeWarning(const String& AVarName) { return Format(kSVarExpansionTooLarge, {AVarName, kMaxVarExpansion}); }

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

// ---- The expansion under way -------------------------------------------------------------

TOrvaneXmlDoc::TExpansionState::TScope::TScope(TExpansionState& AState) : FState(AState) {
  if (FState.FDepth++ > 0) return;
  FState.FLeft = kMaxVarExpansion;
  FState.FExpandedVars.clear();
}

TOrvaneXmlDoc::TExpansionState::TScope::~TScope() {
  if (--FState.FDepth == 0) FState.FExpandedVars.clear();
}

TOrvaneXmlDoc::TExpansionState::TInValue::TInValue(TExpansionState& AState, const String& AVarName)
    : FState(AState), FVarName(AVarName), FCutsBefore(AState.FCuts) {
  FState.FExpandingVars.push_back(AVarName);
}

TOrvaneXmlDoc::TExpansionState::TInValue::~TInValue() { FState.FExpandingVars.pop_back(); }

void TOrvaneXmlDoc::TExpansionState::TInValue::Expanded(const String& Value) {
  if (FState.FCuts == FCutsBefore) FState.FExpandedVars.emplace(FVarName, Value);
}

const String* TOrvaneXmlDoc::TExpansionState::Known(const String& AVarName) const {
  const auto known = FExpandedVars.find(AVarName);
  return known != FExpandedVars.end() ? &known->second : nullptr;
}

String TOrvaneXmlDoc::TExpansionState::Refusal(const String& AVarName) {
  String warning;
  if (std::find(FExpandingVars.begin(), FExpandingVars.end(), AVarName) != FExpandingVars.end())
    warning = Format(kSVarUsedInOwnValue, {AVarName});
  else if (FExpandingVars.size() >= static_cast<size_t>(kMaxVarNesting))
    warning = Format(kSVarNestedTooDeep, {AVarName, kMaxVarNesting});
  else if (FLeft <= 0)
    warning = TooLargeWarning(AVarName);
  if (!warning.empty()) ++FCuts;
  return warning;
}

bool TOrvaneXmlDoc::TExpansionState::Spend(size_t Characters) {
  if (static_cast<int64_t>(Characters) > FLeft) {
    FLeft = 0;
    ++FCuts;
    return false;
  }
  FLeft -= static_cast<int64_t>(Characters);
  return true;
}

namespace {
// The texts kept per tree, and the longest text and result kept: file names and their like.
constexpr size_t kMaxKeptExpansions = 4096;
constexpr size_t kMaxKeptExpansionSize = 4096;
}  // namespace

const TOrvaneXmlDoc::TExpansionState::TKept* TOrvaneXmlDoc::TExpansionState::KeptFor(const String& AValue,
                                                                                      uint64_t ChangeCount) {
  if (ChangeCount != FKeptCount) {
    FKept.clear();
    FKeptCount = ChangeCount;
    return nullptr;
  }
  const auto kept = FKept.find(AValue);
  return kept != FKept.end() ? &kept->second : nullptr;
}

void TOrvaneXmlDoc::TExpansionState::Keep(const String& AValue, uint64_t ChangeCount, const String& Result,
                                          const String& LastError) {
  if (AValue.size() > kMaxKeptExpansionSize || Result.size() > kMaxKeptExpansionSize) return;
  if (ChangeCount != FKeptCount || FKept.size() >= kMaxKeptExpansions) {
    FKept.clear();
    FKeptCount = ChangeCount;
  }
  FKept.insert_or_assign(AValue, TKept{Result, LastError});
}

// ---- Expanding ---------------------------------------------------------------------------

String TOrvaneXmlDoc::VarValue(const String& AVarName) {
  const TExpansionState::TScope expansion(FExpansion);
  if (const String* known = FExpansion.Known(AVarName)) return *known;
  TWideXmlNode* var = FindVar(nullptr, AVarName, false);
  FLookup.Details.lndLastNodeAttrFound = var != nullptr && var->HasAttribute(kValueAttr);
  if (!FLookup.Details.lndLastNodeAttrFound) return String();
  TExpansionState::TInValue inValue(FExpansion, AVarName);
  String value = ExpandVarsIn(var->GetAttributeByName(kValueAttr), var);
  inValue.Expanded(value);
  return value;
}

// An outermost call ends with the last-node details it found (their error cleared) and with
// the LastError of its last step, which starts by clearing it: a kept expansion gives both.
String TOrvaneXmlDoc::ExpandVarsIn(const String& AValue, TWideXmlNode*) {
  const bool outermost = FExpansion.Outermost();
  const uint64_t changeCount = GetChangeCount();
  if (outermost)
    if (const TExpansionState::TKept* kept = FExpansion.KeptFor(AValue, changeCount)) {
      SetLastNodeDetails(GetLastNodeDetails());
      FLastError = kept->LastError;
      return kept->Result;
    }
  const int cutsBefore = FExpansion.Cuts();
  String result;
  {
    const TExpansionState::TScope expansion(FExpansion);
    const TLastNodeDetails saved = GetLastNodeDetails();
    result = ExpandUses(AValue);
    SetLastNodeDetails(saved);
  }
  if (outermost && FExpansion.Cuts() == cutsBefore && GetChangeCount() == changeCount)
    FExpansion.Keep(AValue, changeCount, result, FLastError);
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

    const String warning = FExpansion.Refusal(name);
    String value;
    if (!warning.empty()) {
      AddWarningOnce(warning);
    } else {
      value = VarValue(name);
      // Values that use others several times grow exponentially along a chain; the budget
      // is shared by the whole expansion, so once it is spent no further value is computed.
      if (!value.empty() && !FExpansion.Spend(value.size())) {
        AddWarningOnce(TooLargeWarning(name));
        value.clear();
      }
    }
    if (value.empty()) {
      if (!searching) left.insert(name);
      continue;
    }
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
  if (FLookup.Details.lndLastNode == var) FLookup.Details.lndLastNode = nullptr;
  var->Delete();
  return true;
}

}  // namespace vrd
