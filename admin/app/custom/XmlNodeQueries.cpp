/*
 * Queries on a configuration document: whether a chain of child tag names exists under an element,
 * which part of the document's XSD summary describes an element, the splitting and checking of an
 * XPath against that summary, and finding an element by its identifier under a query path that may
 * hold one "*". FindQueryXPathNode finds the base of its query, then tries each normal child of
 * the base in turn, checking each candidate path against the summary before the lookup. Without a
 * summary, the path checks pass and only the lookups decide.
 */
#include "veredav/admin/app/custom/XmlNodeQueries.h"

#include <vector>

#include "veredav/Source/map/MapMessages.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/admin/app/custom/CustomPanelMessages.h"
#include "veredav/platform/Format.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

// "a/b" gives "a" and "b"; "a//b" gives an empty middle name; an empty path gives one empty name.
std::vector<String> SplitAtSlashes(const String& Path) {
  std::vector<String> names;
  size_t start = 0;
  for (;;) {
    const size_t slash = Path.find(u'/', start);
    names.push_back(Path.substr(start, slash == String::npos ? String::npos : slash - start));
    if (slash == String::npos) return names;
    start = slash + 1;
  }
}

// Depth-first, with intermediate names matched without regard to case: "a/b" holds if any child
// named a has a child b, even when the first such child does not.
bool ChainExists(const TWideXmlNode* Node, const std::vector<String>& Names, size_t Level) {
  if (Level + 1 == Names.size()) return Node->NodeByName(Names[Level]) != nullptr;
  for (int i = 0; i < Node->GetNodeCount(); ++i) {
    const TWideXmlNode* child = Node->GetNodesW(i);
    if (SameText(child->GetName(), Names[Level]) && ChainExists(child, Names, Level + 1)) return true;
  }
  return false;
}

}  // namespace

bool NodePathExists(const TWideXmlNode* Node, const String& Path) {
  // An empty path asks only for some child; a path without slashes asks for a direct child.
  if (Path.empty()) return Node->GetNodeCount() > 0;
  if (Path.find(u'/') == String::npos) return Node->NodeByName(Path) != nullptr;
  return ChainExists(Node, SplitAtSlashes(Path), 0);
}

TWideXmlNode* XsdSummaryNodeOf(const TWideXmlNode* Node, const TWideXmlNode* SummaryRoot) {
  // The description of the top element is the summary's first element: a comment is none.
  TWideXmlNode* summary = SummaryRoot != nullptr ? SummaryRoot->NodeByElementType(TXmlElementType::xeNormal) : nullptr;
  if (Node == nullptr || summary == nullptr) return nullptr;
  // Node and its named ancestors, the top element last.
  std::vector<const TWideXmlNode*> chain;
  for (const TWideXmlNode* n = Node; n != nullptr && !n->GetName().empty(); n = n->GetParent()) chain.push_back(n);
  // For the chain Node, P, Top, the top element stays the summary itself, then P and Node are
  // looked up in turn; a missing step yields null.
  for (size_t i = chain.size(); i-- > 1 && summary != nullptr;) summary = summary->NodeByName(chain[i - 1]->GetName());
  return summary;
}

bool GetXPathElementsWithValidation(TOrvaneXmlDoc& Doc, TWideXmlNode* StartNode, const String& XPath, bool SkipFirst,
                                    TXPathElements& XPathElements, String& ErrorMsg) {
  ErrorMsg.clear();
  if (StartNode == nullptr) {
    ErrorMsg = kSStartNodeNil;
    return false;
  }
  // The path is split even without a summary; the summary checks below are skipped then, and the
  // call succeeds.
  XPathElements = TOrvaneXmlDocAdmin(Doc).GetXPathElements(XPath);
  if (Doc.GetXsdSummary() != nullptr) {
    String path = StartNode->GetFullPath();
    TWideXmlNode* summary = XsdSummaryNodeOf(StartNode, Doc.GetXsdSummary());
    if (summary == nullptr) {
      ErrorMsg = Format(map_texts::kSXsdStartNodeInvalid, {path});
    } else {
      // SkipFirst leaves out a first element that names StartNode itself. A bad step records the
      // error but keeps the last valid summary, so later steps are checked against it and the last
      // error stands.
      for (size_t i = SkipFirst ? 1 : 0; i < XPathElements.size(); ++i) {
        TXPathElement& element = XPathElements[i];
        path += u"/" + element.xeTagName;
        element.xeXsdSummaryParentNode = summary;
        element.xeXsdSummaryChildIndex = summary->NodeIndexByName(element.xeTagName);
        if (element.xeXsdSummaryChildIndex < 0) ErrorMsg = Format(map_texts::kSXsdXPathInvalid, {path});
        else summary = summary->GetNodesW(element.xeXsdSummaryChildIndex);
      }
    }
  }
  return ErrorMsg.empty();
}

TWideXmlNode* FindQueryXPathNode(TOrvaneXmlDoc& Doc, const String& QueryXPath, const String& AttributeName,
                                 const String& AttributeValue, String& ErrorMsg) {
  ErrorMsg.clear();
  if (QueryXPath.starts_with(kSQueryAnyRoot)) {
    ErrorMsg = kSQueryAnyRootRefused;
    return nullptr;
  }
  const String attribute = u"@" + AttributeName;
  const size_t star = QueryXPath.find(u'*');
  if (star == String::npos)
    return Doc.ONode(nullptr, {QueryXPath, attribute, XPathValue(AttributeValue)}, TContextUsage::cxNone, false);

  const String prefix = star >= 1 ? QueryXPath.substr(0, star - 1) : String();
  TWideXmlNode* base = nullptr;
  if (!prefix.empty()) {
    const bool absolute = prefix.starts_with(u'/');
    TXPathElements elements;
    // An absolute prefix drops its slash and skips its first name, which is the root; if the
    // prefix fails the check, base stays null and ErrorMsg says why.
    if (GetXPathElementsWithValidation(Doc, Doc.GetRoot(), absolute ? prefix.substr(1) : prefix, absolute, elements,
                                       ErrorMsg))
      base = Doc.ONode(nullptr, {prefix}, TContextUsage::cxNone, false);
  } else {
    base = Doc.GetRoot();
  }
  if (base == nullptr) return nullptr;

  const bool starLast = star + 1 == QueryXPath.size();
  const String suffix = starLast ? String() : QueryXPath.substr(star + 2);
  const String tail = XPathFromConstArray({suffix, attribute, XPathValue(AttributeValue)});
  if (XsdSummaryNodeOf(base, Doc.GetXsdSummary()) == nullptr) {
    ErrorMsg = kSInvalidQueryPrefix + prefix + u"\"";
    return nullptr;
  }
  // Children are tried in order and the first match is returned; a child whose candidate path does
  // not fit the summary is skipped without an error.
  for (int i = 0; i < base->GetNodeCount(); ++i) {
    TWideXmlNode* child = base->GetNodesW(i);
    if (child->GetElementType() != TXmlElementType::xeNormal) continue;
    TWideXmlNode* from = starLast ? base : child;
    const String candidate = starLast ? child->GetName() + tail : tail;
    TXPathElements elements;
    String ignored;
    if (!GetXPathElementsWithValidation(Doc, from, candidate, false, elements, ignored)) continue;
    if (TWideXmlNode* found = Doc.ONode(from, {candidate}, TContextUsage::cxNone, false)) return found;
  }
  return nullptr;
}

}  // namespace vrd
