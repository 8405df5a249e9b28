#pragma once
// Placeholders of a panel specification: a token is the text from a "(~" to the next "~)".
// Its name is "attr1" ... "attr5" (a value of a node's attribute stack), "@" and an
// attribute name (an attribute of the configuration element a node-list row stands for),
// or "@@tagValue" / "@@tagName" (that element's text and name).
//
// The expansions replace the tokens from left to right. The scan goes on after each value
// put in, so a value that holds a token (even its own) is taken as it stands.
#include <functional>

#include "veredav/admin/model/PanelSpecTypes.h"
#include "veredav/platform/Strings.h"

namespace vrd {

// The names of the attribute stack's slots 1 to 5: the "node" attributes that hold their
// patterns, and the placeholders that read their values.
inline constexpr const char16_t* kAttrSlotNames[TAttrStack::kSlotCount] = {u"attr1", u"attr2", u"attr3", u"attr4",
                                                                          u"attr5"};

// The token without its first "(~" and first "~)": the slot's value for exactly "attr1" ...
// "attr5" (with case), else that rest itself.
String EvalAttrPlaceholder(const String& Token, const TAttrStack& Stack);
String ExpandAttrPlaceholders(const String& Text, const TAttrStack& Stack);

// As EvalAttrPlaceholder for names not beginning with "@". With an Element (may be null),
// "@name" gives its attribute, "@@tagValue" its text and "@@tagName" its name (both
// ignoring case); any other "@" name, and every "@" name without an Element, leaves the
// token as it is.
String EvalNodePlaceholder(const String& Token, const TWideXmlNode* Element, const TAttrStack& Stack);
String ExpandNodePlaceholders(const String& Text, const TWideXmlNode* Element, const TAttrStack& Stack);

// An XPath with its placeholders expanded by Expand, which is given the text between the
// double quotes of each value separately from the rest. A value that comes out holding a
// double quote is put in apostrophes, where the path can hold it.
String ExpandXPathPlaceholders(const String& XPath, const std::function<String(const String&)>& Expand);

// The caption of a node-list row: primary "|" fallback. Every token of the primary text is
// evaluated; the fallback is taken as written when the primary text comes out empty, or when
// it has tokens and every one of them comes out empty.
String ExpandCaptionWithFallback(const String& Caption, const TWideXmlNode* Element, const TAttrStack& Stack);

// Evaluates slots 1 to 5 that have a pattern: against Element when there is one, else
// against the stack itself. A later slot sees the values of earlier ones.
void EvaluateAttrStack(TAttrStack& Stack, const TWideXmlNode* Element);

// 1:"pattern/value",2:"/",... for the five slots.
String AttrStackAsText(const TAttrStack& Stack);

// Splits at the last "/": without one both stay empty; at the first character ParentPath is
// the whole XPath and LastStep empty.
void SplitLastXPathElement(const String& XPath, String& ParentPath, String& LastStep);

}  // namespace vrd
