#pragma once
// Lookups in configuration documents that the XML-node actions of custom panels make: child
// chains, a node's description in the document's XsdSummary, XPaths checked against that
// summary, and the query XPath that finds an element by its identifying attribute.
#include "veredav/Source/map/XPath.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TOrvaneXmlDoc;
class TWideXmlNode;

// Empty Path: whether Node has child nodes. Without "/": whether Node has a child of that
// name. Otherwise whether some chain of children named by the "/"-separated names exists,
// every child of a name tried in turn (depth first).
bool NodePathExists(const TWideXmlNode* Node, const String& Path);

// The description of Node in SummaryRoot (the XsdSummary element): from SummaryRoot's first
// child, which describes the top element, down by the names of Node's ancestors below the
// top element and of Node itself. Null when a name is missing, or without a summary.
TWideXmlNode* XsdSummaryNodeOf(const TWideXmlNode* Node, const TWideXmlNode* SummaryRoot);

// Elements := the steps of XPath; with the document's XsdSummary each step (from the second
// with SkipFirst) is tied to its description below StartNode's. True when ErrorMsg stays
// empty. A malformed XPath raises as the document's parser does.
bool GetXPathElementsWithValidation(TOrvaneXmlDoc& Doc, TWideXmlNode* StartNode, const String& XPath, bool SkipFirst,
                                    TXPathElements& XPathElements, String& ErrorMsg);

// The element that QueryXPath with the predicate AttributeName = AttributeValue finds, with
// cxNone and without creating anything. A "*" step of the query stands for any child of
// the element before it (the top element when it comes first): the children are tried in
// document order and the first under which the rest of the query finds a node wins. Null
// when nothing is found; ErrorMsg tells a query that cannot be used.
TWideXmlNode* FindQueryXPathNode(TOrvaneXmlDoc& Doc, const String& QueryXPath, const String& AttributeName,
                                 const String& AttributeValue, String& ErrorMsg);

}  // namespace vrd
