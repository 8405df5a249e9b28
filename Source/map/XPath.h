#pragma once
// The path language of keyed documents: element names separated by "/", each followed by
// an optional 1-based position ("[2]") or by attribute predicates ("[@name=\"Main\"]").
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "veredav/Source/map/OrvaneErrors.h"
#include "veredav/platform/Strings.h"
#include "veredav/platform/Variant.h"

namespace vrd {

class TUtf8XmlNode;
class TWideXmlNode;

// One predicate of a step.
struct TXPathAttribute {
  String xaDefinition;              // as written, from its "@" to the next predicate or the "]"
  int32_t xaDefinitionStartAt = 0;  // 1-based position of the definition in the path
  String xaAttributeID;             // without the "@"
  String xaAttributeValue;          // without its quotes, not unescaped
};
using TXPathAttributes = std::vector<TXPathAttribute>;

// One step of a path.
struct TXPathElement {
  String xeTagName;
  int32_t xeTagPos = -1;  // the n of "[n]" (1 = first); -1 without one
  TXPathAttributes xeAttributes;
  // The XsdSummary element that describes the step's parent (not owned) and the index of
  // the step's own description among its children; unset until the path is mapped.
  TWideXmlNode* xeXsdSummaryParentNode = nullptr;
  int32_t xeXsdSummaryChildIndex = -1;
};
using TXPathElements = std::vector<TXPathElement>;

// Whether a predicate value can stand in apostrophes: these hide a double quote from the
// parser, but neither "]" nor "@", and the language has no escape for an apostrophe.
bool PredicateValueFitsApostrophes(std::u16string_view Value);

// Parses XPath in one pass. An empty path gives no elements. On a syntax error Elements is
// left empty and ErrorPos holds the 1-based position the error is reported at.
bool TryGetXPathElements(std::u16string_view XPath, TXPathElements& Elements, int32_t& ErrorPos);

// As TryGetXPathElements; a syntax error raises "Invalid Syntax in XPath \"%s\" at position
// \"%d\"" through a keyed document's raise step with method name "GetXPathElements".
TXPathElements GetXPathElements(const String& XPath, TErrorDetailAllowedSet Allowed);

// One part of a path as XPathFromConstArray joins it: any value, by its text form. A part
// made by XPathValue is a predicate value whatever its text, where a plain text beginning with
// "@" would name an attribute: a name, context or user name that a person or a file gives
// goes in that way, so that one like "@x" reaches the entry of that name and no other.
class TXPathPart : public TVariant {
 public:
  using TVariant::TVariant;
  TXPathPart(const TVariant& AValue) : TVariant(AValue) {}
  bool IsValue() const { return FIsValue; }

 private:
  friend TXPathPart XPathValue(String AValue);
  bool FIsValue = false;
};
using TXPathParts = std::vector<TXPathPart>;

// The value of the attribute named by the part before it (see TXPathPart).
TXPathPart XPathValue(String AValue);

// Joins parts into a path. Each part counts by its text form; empty plain parts are skipped.
// A part "@name" makes the next part the value of a predicate on that attribute; any other
// part is a step, joined by one "/" (a trailing "/" of a part is dropped). A part made by
// XPathValue is always that value; when it is empty, the attribute has no predicate, and one
// that follows no "@name" part raises EOrvaneException. A predicate value holding a double
// quote is written in apostrophes; one that the language cannot hold that way either (see
// PredicateValueFitsApostrophes) raises EOrvaneException naming it, as it has no escape.
String XPathFromConstArray(std::initializer_list<TXPathPart> Parts);
String XPathFromConstArray(const TXPathParts& Parts);
String XPathFromConstArray(const std::vector<TVariant>& Parts);

// One step as XPathFromConstArray joins it from a name and "@attribute", value parts: a
// predicate per attribute whose value is not empty, in the order given. A value that a path
// cannot hold raises as there.
TXPathElement XPathStep(std::u16string_view TagName,
                        std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> Predicates);

// The node's path from the document: "/Root/A/B[2]", where "[n]" ranks a node among
// same-named siblings (names compared exactly) and is left out for an only one. A missing
// node, or one without a parent, gives "/". Raises "XPathOfNode too long: \"%s\"" in the
// "Method \"%s\" reports: %s" form once the path grows past 1,024 characters.
String XPathOfNode(const TUtf8XmlNode* Node);

// XPath as seen from StartNode (may be null: from the document), for messages.
String FullXPath(const TUtf8XmlNode* StartNode, const String& XPath);

}  // namespace vrd
