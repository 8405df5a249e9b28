// XsdSummaries: the three ways a keyed document takes one, the validation against it, and
// how it ties paths to their descriptions and places new elements.
#include "veredav/Source/map/XsdSummary.h"

#include <exception>

#include "veredav/Source/map/MapMessages.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/Source/map/XPath.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Messages.h"
#include "veredav/platform/NumberText.h"

using namespace vrd::map_texts;

namespace vrd {

namespace {

// Only normal elements take part in the checks. Comments, text and other node kinds are passed
// over wherever this is asked.
bool IsElement(const TUtf8XmlNode& N) { return N.GetElementType() == TXmlElementType::xeNormal; }

// The descriptions in a summary are its elements: a comment beside or inside them describes
// nothing, and a description with nothing but comments in it is a leaf.
bool IsLeaf(const TUtf8XmlNode& D) { return D.NodeByElementType(TXmlElementType::xeNormal) == nullptr; }

// Names compare exactly and case-sensitively here, unlike the SameText8 lookups used when paths
// are mapped. Comments among D's children never match.
bool NamesAChild(const TUtf8XmlNode& D, std::string_view Name) {
  for (int i = 0; i < D.GetNodeCount(); ++i)
    if (IsElement(*D.GetNodes(i)) && D.GetNodes(i)->GetName() == Name) return true;
  return false;
}

// The heading line names N by its path. XPathOfNode raises once that path passes 1,024 characters.
String ErrorUnder(const TUtf8XmlNode& N) { return Format(kSErrorEncounteredUnder, {XPathOfNode(&N)}); }

// One line per element child of N that D does not describe, each after a line break.
String InvalidNames(const TUtf8XmlNode& N, const TUtf8XmlNode& D) {
  String lines;
  for (int i = 0; i < N.GetNodeCount(); ++i) {
    const TUtf8XmlNode& child = *N.GetNodes(i);
    // A name repeated among N's children gives one line for each occurrence.
    if (IsElement(child) && !NamesAChild(D, child.GetName()))
      lines += platform_texts::SLineBreak + Format(kSElementNameInvalid, {child.GetName()});
  }
  return lines;
}

// The report of N's child F, the Count-th element described by D's child K, found behind
// other element children.
String OutOfSequence(const TUtf8XmlNode& N, const TUtf8XmlNode& D, int K, int F, int Count) {
  const Utf8String& tag = D.GetNodes(K)->GetName();
  // Count is 1-based but the shown index is 0-based: the third occurrence of "B" is reported as
  // "B[2]".
  const String element = Utf8ToUtf16(tag) + u"[" + IntToStr(Count - 1) + u"]";
  const TUtf8XmlNode* before = nullptr;
  bool known = false;
  // Finds the first element child of D whose name matches tag ignoring case, keeping the last
  // element passed as before. When K is an element child of D, the search stops at K at the
  // latest.
  for (int i = 0; i < D.GetNodeCount() && !known; ++i) {
    const TUtf8XmlNode& d = *D.GetNodes(i);
    if (!IsElement(d)) continue;
    known = SameText8(d.GetName(), tag);
    if (!known) before = &d;
  }
  // The expected place is "first" when no element description stands before the match; otherwise
  // it names the description just before it.
  String expected = kSOccurAfterUnknown;
  if (known && before == nullptr) expected = kSOccurFirst;
  else if (known) expected = kSOccurAfter + Utf8ToUtf16(before->GetName()) + u"\"";

  String text = platform_texts::SLineBreak + Format(kSOutOfSequence, {element});
  text += platform_texts::SLineBreak;
  // F indexes all of N's children, comments included, so the node named as preceding is whatever
  // node stands at F - 1.
  if (F == 0) text += Format(kSEncounteredFirst, {element, expected});
  else text += Format(kSEncounteredAfter, {element, expected, N.GetNodes(F - 1)->GetName()});
  text += platform_texts::SLineBreak + String(kSEncounteredSequence);
  text += platform_texts::SLineBreak + String(kSEncounteredIndent) + XPathOfNode(&N);
  // The encountered listing shows every child of N, comments included, and marks the one at F.
  for (int i = 0; i < N.GetNodeCount(); ++i) {
    text += platform_texts::SLineBreak + String(kSEncounteredChildIndent) + Utf8ToUtf16(N.GetNodes(i)->GetName());
    if (i == F) text += kSFoundHere;
  }
  text += platform_texts::SLineBreak + String(kSExpectedSequence);
  // The expected listing shows D's element descriptions in order and marks each one named exactly
  // like tag.
  for (int i = 0; i < D.GetNodeCount(); ++i) {
    if (!IsElement(*D.GetNodes(i))) continue;
    const Utf8String& name = D.GetNodes(i)->GetName();
    text += platform_texts::SLineBreak + String(kSExpectedChildIndent) + Utf8ToUtf16(name);
    if (name == tag) text += kSShouldBeHere;
  }
  return text;
}

}  // namespace

String XsdSequenceCheck(const TUtf8XmlNode& N, const TUtf8XmlNode& D, std::string_view ContextAttributeID) {
  const int count = N.GetNodeCount();
  // A leaf allows no child nodes at all, because count includes comments and text. An N with no
  // children passes against any D.
  if (IsLeaf(D) || count == 0) {
    if (IsLeaf(D) && count > 0) return kSChildNodesNotAllowed + XPathOfNode(&N) + u"\"";
    return String();
  }
  // start is the index of N's first child not yet matched. The descriptions are walked in order,
  // and each one consumes its consecutive occurrences from start.
  int start = 0;
  for (int k = 0; k < D.GetNodeCount(); ++k) {
    const TUtf8XmlNode& dk = *D.GetNodes(k);
    if (!IsElement(dk)) continue;
    for (int occurrence = 1;; ++occurrence) {
      int found = -1, skipped = 0;
      // Searches from start for the next element named like dk, counting the non-element nodes
      // passed on the way.
      for (int i = start; i < count && found < 0; ++i) {
        const TUtf8XmlNode& child = *N.GetNodes(i);
        if (!IsElement(child)) ++skipped;
        else if (child.GetName() == dk.GetName()) found = i;
      }
      // There are no more occurrences, so the walk moves to the next description with start
      // unchanged.
      if (found < 0) break;
      // Any element between start and the match breaks the sequence. Trace with D = A, B and N =
      // A, B, A: the second A is found at 2 while start + skipped is 1, so the report is "A[1]".
      if (found != start + skipped) {
        // Names that D does not describe are reported instead of the order.
        const String invalid = InvalidNames(N, D);
        return ErrorUnder(N) + (invalid.empty() ? OutOfSequence(N, D, k, found, occurrence) : invalid);
      }
      const TUtf8XmlNode& child = *N.GetNodes(found);
      // The child is checked against its own description first. The first error anywhere ends the
      // whole check.
      String inner = XsdSequenceCheck(child, dk, ContextAttributeID);
      if (!inner.empty()) return inner;
      if (IsLeaf(dk) && !ContextAttributeID.empty() && child.HasAttribute(ContextAttributeID) &&
          child.GetAttributeByName(ContextAttributeID).empty())
        return Format(kSEmptyContextNotAllowed, {XPathOfNode(&child)});
      // Once the last child is matched, the remaining descriptions need not occur.
      start = found + 1;
      if (start >= count) return String();
    }
  }
  // Children left unmatched here are reported only by name. If none of them is an undescribed
  // element, the result is empty and N passes.
  const String invalid = InvalidNames(N, D);
  return invalid.empty() ? invalid : ErrorUnder(N) + invalid;
}

// ---- The document's summary ------------------------------------------------------------

TWideXmlNode* TOrvaneXmlDoc::TSummaryRules::TopDescription() const {
  // This is the first element of the kept copy, which is the description of the document's top
  // element.
  return FCopy != nullptr ? FCopy->NodeByElementType(TXmlElementType::xeNormal) : nullptr;
}

bool TOrvaneXmlDoc::TSummaryRules::IsEmpty() const {
  // Settings taken alone with an empty URL and both flags false still count as empty.
  return !FSet && FXsdUrl.empty() && !FContextSupported && !FDeleteEmptyNodesOnSave;
}

String TOrvaneXmlDoc::TSummaryRules::Take(const TUtf8XmlNode* S, const String& RequiredRootNodeName) {
  const TUtf8XmlNode* description = S->NodeByElementType(TXmlElementType::xeNormal);
  if (description == nullptr) return kSXsdRootMissing;
  const Utf8String& top = description->GetName();
  // The description's name must equal RequiredRootNodeName exactly.
  if (Utf8ToUtf16(top) != RequiredRootNodeName) return Format(kSXsdRootInvalid, {top, RequiredRootNodeName});
  const String xsd = S->GetAttributeByNameWide(Utf16ToUtf8(kSXsdAttrXsd));
  const String contextSupported = LowerCase(S->GetAttributeByNameWide(Utf16ToUtf8(kSXsdAttrContextSupported)));
  const String deleteEmpty = LowerCase(S->GetAttributeByNameWide(Utf16ToUtf8(kSXsdAttrDeleteEmptyNodes)));
  // After lowering case, a flag must equal kSXsdTrue or kSXsdFalse. Both bad flags are reported
  // together, one per line.
  auto isFlag = [](const String& V) { return V == kSXsdTrue || V == kSXsdFalse; };
  String text;
  if (!isFlag(contextSupported)) text = kSXsdContextSupportedMissing;
  if (!isFlag(deleteEmpty)) {
    if (!text.empty()) text += platform_texts::SLineBreak;
    text += String(kSXsdDeleteEmptyNodesMissing1) + kSXsdDeleteEmptyNodesMissing2;
  }
  // On any error nothing is kept: the copy and the settings change only after all checks pass.
  if (!text.empty()) return text;
  // The copy is built in full before it replaces FCopy, so FCopy is unchanged if Assign raises.
  auto copy = std::make_unique<TWideXmlNode>(nullptr);
  copy->Assign(*S);
  FCopy = std::move(copy);
  TakeSettings(xsd, contextSupported == kSXsdTrue, deleteEmpty == kSXsdTrue);
  FSet = true;
  return String();
}

void TOrvaneXmlDoc::TSummaryRules::TakeSettings(const String& AXsdUrl, bool AContextSupported,
                                                bool ADeleteEmptyNodesOnSave) {
  FXsdUrl = AXsdUrl;
  FContextSupported = AContextSupported;
  FDeleteEmptyNodesOnSave = ADeleteEmptyNodesOnSave;
}

String TOrvaneXmlDoc::TSummaryRules::Check(const TWideXmlNode* Top, const String& RequiredRootNodeName,
                                           const String& ContextAttributeID) const {
  if (Top == nullptr) return kSNoRootElement;
  const String name = Top->GetName();
  const String location = Top->GetAttributeByName(kSSchemaLocationAttr);
  if (name != RequiredRootNodeName) return Format(kSInvalidRootNode, {name, RequiredRootNodeName});
  // A schema location is demanded only when a URL was given, and it is compared ignoring case. A
  // missing attribute is reported with an empty location.
  if (!FXsdUrl.empty() && (location.empty() || !SameText(location, FXsdUrl)))
    return Format(kSInvalidSchemaLocation, {location, FXsdUrl});
  // Take keeps a copy only when it has found a first element, so TopDescription is not null here.
  // Without a copy, only the root name and the schema location are checked.
  if (FCopy != nullptr) return XsdSequenceCheck(*Top, *TopDescription(), Utf16ToUtf8(ContextAttributeID));
  return String();
}

bool TOrvaneXmlDoc::SetXsdSummary(const TUtf8XmlNode* XsdSummaryRootNodeToCopy, String& ErrorMsg) {
  String text;
  if (FSummary.IsSet()) text = kSXsdAlreadySet;
  else if (XsdSummaryRootNodeToCopy == nullptr) text = kSXsdNodeNil;
  else {
    try {
      text = FSummary.Take(XsdSummaryRootNodeToCopy, FRequiredRootNodeName);
    } catch (const std::exception& e) {
      // Exceptions from Take, such as those from copying, become the message instead of escaping.
      text = ExceptionText(e);
    }
  }
  ErrorMsg = text.empty() ? text : kSSetXsdSummaryFailedLine + text;
  return ErrorMsg.empty();
}

bool TOrvaneXmlDoc::SetXsdSummary(const String& XsdSummaryAsString, String& ErrorMsg) {
  String text;
  if (FSummary.IsSet()) text = kSXsdAlreadySet;
  else if (XsdSummaryAsString.empty()) text = kSXsdStringEmpty;
  else {
    TWideOvXml parsed;
    bool wellFormed = true;
    try {
      parsed.ReadFromString(std::u16string_view(XsdSummaryAsString));
    } catch (const std::exception&) {
      wellFormed = false;
      text = kSXsdStringNotXml;
    }
    if (wellFormed) {
      try {
        // Take copies what it keeps, so the parsed document may go when this method returns.
        text = FSummary.Take(parsed.GetRoot(), FRequiredRootNodeName);
      } catch (const std::exception& e) {
        text = ExceptionText(e);
      }
    }
  }
  ErrorMsg = text.empty() ? text : kSSetXsdSummaryFailed + text;
  return ErrorMsg.empty();
}

bool TOrvaneXmlDoc::SetXsdSummary(const String& AXsdUrl, bool AContextSupported, bool ADeleteEmptyNodesOnSave,
                                  String& ErrorMsg) {
  ErrorMsg.clear();
  if (FSummary.IsSet()) {
    ErrorMsg = String(kSSetXsdSummaryFailed) + kSXsdAlreadySet;
    return false;
  }
  // Keeps the URL and flags without a description, so validation checks the root name and schema
  // location but no sequence.
  FSummary.TakeSettings(AXsdUrl, AContextSupported, ADeleteEmptyNodesOnSave);
  return true;
}

bool TOrvaneXmlDoc::ValidatesOK(String& ErrorMsg) {
  String text;
  try {
    // With nothing set, this requires only a root element named FRequiredRootNodeName.
    text = FSummary.Check(GetRoot(), FRequiredRootNodeName, FContextAttributeID);
  } catch (const std::exception& e) {
    text = ExceptionText(e);
  }
  ErrorMsg = text.empty() ? text : kSValidationFailed + text;
  return ErrorMsg.empty();
}

// ---- Paths and new elements ------------------------------------------------------------

TXPathElements TOrvaneXmlDoc::GetXPathElementsEx(TWideXmlNode* StartNode, const String& XPath, bool SkipFirst) {
  TXPathElements elements = vrd::GetXPathElements(XPath, ErrorDetailInUse());
  // Without a summary the elements stay unmapped. Bad syntax has already raised in
  // GetXPathElements.
  if (FSummary.Node() == nullptr) return elements;
  // The names from StartNode up to the child of the top element, innermost first.
  std::vector<const TUtf8XmlNode*> chain;
  // The walk stops at the node whose parent has no name or no parent, so that node ends the chain.
  // A null StartNode gives an empty chain.
  for (const TUtf8XmlNode* n = StartNode; n != nullptr && n->GetParent() != nullptr && !n->GetParent()->GetName().empty();
       n = n->GetParent())
    chain.push_back(n);
  // Descends the summary along the chain, outermost first, matching names ignoring case. A node
  // with no description raises, naming StartNode's path.
  TWideXmlNode* current = FSummary.TopDescription();
  for (auto n = chain.rbegin(); n != chain.rend(); ++n) {
    TWideXmlNode* next = nullptr;
    for (int i = 0; i < current->GetNodeCount() && next == nullptr; ++i)
      if (IsElement(*current->GetNodes(i)) && SameText8(current->GetNodes(i)->GetName(), (*n)->GetName()))
        next = current->GetNodesW(i);
    if (next == nullptr) RaiseError(Format(kSXsdStartNodeInvalid, {XPathOfNode(StartNode)}), kSMethodGetXPathElementsEx);
    current = next;
  }
  String path = XPathOfNode(StartNode);
  // With SkipFirst the first element keeps its unset fields, and mapping starts at the second
  // element under StartNode's description.
  for (size_t i = SkipFirst ? 1 : 0; i < elements.size(); ++i) {
    TXPathElement& e = elements[i];
    path += u"/" + e.xeTagName;
    e.xeXsdSummaryParentNode = current;
    const Utf8String tag = Utf16ToUtf8(e.xeTagName);
    // The first element child whose name matches ignoring case gives the index. The partial path
    // built so far names the failing step in the error.
    for (int c = 0; c < current->GetNodeCount() && e.xeXsdSummaryChildIndex < 0; ++c)
      if (IsElement(*current->GetNodes(c)) && SameText8(current->GetNodes(c)->GetName(), tag))
        e.xeXsdSummaryChildIndex = c;
    if (e.xeXsdSummaryChildIndex < 0) RaiseError(Format(kSXsdXPathInvalid, {path}), kSMethodGetXPathElementsEx);
    current = current->GetNodesW(e.xeXsdSummaryChildIndex);
  }
  return elements;
}

TWideXmlNode* TOrvaneXmlDoc::PlaceNewElement(TWideXmlNode* Parent, const TXPathElement& E, bool PlainLeaf) {
  const TWideXmlNode* summary = E.xeXsdSummaryParentNode;
  // An unmapped step is created with NodeNew, without regard to the summary's order.
  if (summary == nullptr || E.xeXsdSummaryChildIndex < 0) return Parent->NodeNew(E.xeTagName);
  const TWideXmlNode* d = summary->GetNodesW(E.xeXsdSummaryChildIndex);
  const String nameAttr = d->GetAttributeByName(kSXsdAttrNameAttribute);
  // With a name attribute and predicates, only the siblings of the same name value count.
  const bool byName = !nameAttr.empty() && !E.xeAttributes.empty();
  const String* nameValue = nullptr;
  for (const TXPathAttribute& a : E.xeAttributes)
    if (nameValue == nullptr && SameText(a.xaAttributeID, nameAttr)) nameValue = &a.xaAttributeValue;
  const Utf8String tag = Utf16ToUtf8(E.xeTagName);
  const Utf8String nameAttr8 = Utf16ToUtf8(nameAttr);
  const Utf8String nameValue8 = nameValue != nullptr ? Utf16ToUtf8(*nameValue) : Utf8String();
  int first = -1, last = -1;
  for (int i = 0; i < Parent->GetNodeCount(); ++i) {
    const TUtf8XmlNode* child = Parent->GetNodes(i);
    if (!IsElement(*child) || !SameText8(child->GetName(), tag)) continue;
    if (byName && (nameValue == nullptr || child->GetAttributeByName(nameAttr8) != nameValue8)) continue;
    if (first < 0) first = i;
    last = i;
  }
  // With existing siblings of this kind, the new element goes after the last one, or before the
  // first for a plain leaf. Siblings at 2 and 4 give index 5, or 2.
  if (first >= 0) return Parent->NodeNewAtIndex(PlainLeaf && IsLeaf(*d) ? first : last + 1, E.xeTagName);
  // After the elements of the nearest kind at or before this one in the summary.
  for (int k = E.xeXsdSummaryChildIndex; k >= 0; --k) {
    if (!IsElement(*summary->GetNodes(k))) continue;
    const Utf8String& kind = summary->GetNodes(k)->GetName();
    for (int i = Parent->GetNodeCount() - 1; i >= 0; --i) {
      const TUtf8XmlNode* child = Parent->GetNodes(i);
      if (IsElement(*child) && SameText8(child->GetName(), kind)) return Parent->NodeNewAtIndex(i + 1, E.xeTagName);
    }
  }
  // When no kind at or before this one is present, the element goes first.
  return Parent->NodeNewAtIndex(0, E.xeTagName);
}

}  // namespace vrd
