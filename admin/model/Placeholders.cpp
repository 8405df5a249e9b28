/*
 * Expands "(~name~)" tokens in panel specification texts with one scanner, ExpandTokens, which
 * each expansion hands an evaluator. EvalAttrPlaceholder reads attribute-stack slots.
 * EvalNodePlaceholder adds the "@" names of a configuration element and falls back to the stack
 * for the rest. ExpandXPathPlaceholders and ExpandCaptionWithFallback apply the expansion to
 * XPaths and row captions, and EvaluateAttrStack fills the stack's values from its patterns in
 * slot order.
 */
#include "veredav/admin/model/Placeholders.h"

#include <functional>

#include "veredav/Source/map/XPath.h"
#include "veredav/Source/xml/WideXml.h"
#include "veredav/platform/NumberText.h"

namespace vrd {

namespace {

constexpr char16_t kOpen[] = u"(~";
constexpr char16_t kClose[] = u"~)";

String TokenName(const String& Token) {
  String name = Token;
  size_t at = name.find(kOpen);
  // Only the first "(~" and the first "~)" are cut out. For example, "(~a(~b~)" gives the name
  // "a(~b", which is no slot name and so comes back as it is.
  if (at != String::npos) name.erase(at, 2);
  at = name.find(kClose);
  if (at != String::npos) name.erase(at, 2);
  return name;
}

// Replaces every token by its value, going on after each value put in.
String ExpandTokens(const String& Text, const std::function<String(const String&)>& Eval) {
  String result = Text;
  size_t from = 0;
  for (;;) {
    const size_t open = result.find(kOpen, from);
    if (open == String::npos) break;
    // The closer is sought from past the opener, so in "(~)" the tilde of the opener never closes
    // it. An opener with no closer after it ends the scan and leaves the rest as written.
    const size_t close = result.find(kClose, open + 2);
    if (close == String::npos) break;
    const String value = Eval(result.substr(open, close + 2 - open));
    result.replace(open, close + 2 - open, value);
    // Resuming after the inserted value keeps a value that holds a token from being expanded again
    // and keeps the loop finite. For example, an attr1 value of "(~attr1~)" is put in once.
    from = open + value.size();
  }
  return result;
}

}  // namespace

String EvalAttrPlaceholder(const String& Token, const TAttrStack& Stack) {
  const String name = TokenName(Token);
  for (int slot = 1; slot <= TAttrStack::kSlotCount; ++slot)
    if (name == kAttrSlotNames[slot - 1]) return Stack[slot].Value;
  // A name that is no slot comes back without its markers, so "(~foo~)" becomes "foo".
  return name;
}

String ExpandAttrPlaceholders(const String& Text, const TAttrStack& Stack) {
  return ExpandTokens(Text, [&](const String& Token) { return EvalAttrPlaceholder(Token, Stack); });
}

String EvalNodePlaceholder(const String& Token, const TWideXmlNode* Element, const TAttrStack& Stack) {
  const String name = TokenName(Token);
  if (!name.starts_with(u'@')) return EvalAttrPlaceholder(Token, Stack);
  if (Element == nullptr) return Token;
  // A single "@" reads the attribute named by the rest: "@id" reads attribute "id". The "@@" words
  // are compared only when a second "@" follows.
  if (name.size() < 2 || name[1] != u'@') return Element->GetAttributeByName(std::u16string_view(name).substr(1));
  if (SameText(name, u"@@tagValue")) return Element->GetValueAsString();
  if (SameText(name, u"@@tagName")) return Element->GetName();
  return Token;
}

String ExpandNodePlaceholders(const String& Text, const TWideXmlNode* Element, const TAttrStack& Stack) {
  return ExpandTokens(Text, [&](const String& Token) { return EvalNodePlaceholder(Token, Element, Stack); });
}

String ExpandXPathPlaceholders(const String& XPath, const std::function<String(const String&)>& Expand) {
  String result;
  size_t from = 0;
  for (;;) {
    const size_t open = XPath.find(u'"', from);
    const size_t close = open == String::npos ? String::npos : XPath.find(u'"', open + 1);
    // When no further pair of quotes is found, the whole tail goes through Expand, so an unmatched
    // quote stays inside that tail text.
    if (close == String::npos) return result + Expand(XPath.substr(from));
    result += Expand(XPath.substr(from, open - from));
    const String value = Expand(XPath.substr(open + 1, close - open - 1));
    // Apostrophes are used only when the value holds a double quote and
    // PredicateValueFitsApostrophes accepts it. In every other case the value is wrapped in double
    // quotes.
    const char16_t quote =
        value.find(u'"') != String::npos && PredicateValueFitsApostrophes(value) ? u'\'' : u'"';
    result += quote + value + quote;
    from = close + 1;
  }
}

String ExpandCaptionWithFallback(const String& Caption, const TWideXmlNode* Element, const TAttrStack& Stack) {
  String primary = Caption;
  String fallback = Caption;
  const size_t bar = Caption.find(u'|');
  // Only the first "|" splits. Without one, the fallback is the whole unexpanded caption. For
  // example, "(~@name~)|Row" with an empty name attribute gives "Row", while "(~@name~)" alone
  // gives "(~@name~)" itself.
  if (bar != String::npos) {
    primary = Caption.substr(0, bar);
    fallback = Caption.substr(bar + 1);
  }
  bool anyToken = false;
  bool anyValue = false;
  primary = ExpandTokens(primary, [&](const String& Token) {
    const String value = EvalNodePlaceholder(Token, Element, Stack);
    anyToken = true;
    anyValue = anyValue || !value.empty();
    return value;
  });
  // Placeholders that all come out empty leave nothing of what the caption was to show.
  if (anyToken && !anyValue) primary.clear();
  return primary.empty() ? fallback : primary;
}

void EvaluateAttrStack(TAttrStack& Stack, const TWideXmlNode* Element) {
  for (int slot = 1; slot <= TAttrStack::kSlotCount; ++slot) {
    if (Stack[slot].Pattern.empty()) continue;
    // Slots are evaluated in place from 1 to 5, so a slot 3 pattern reading attr2 gets the value
    // just set, while one reading attr4 gets attr4's previous value.
    Stack[slot].Value = Element != nullptr ? ExpandNodePlaceholders(Stack[slot].Pattern, Element, Stack)
                                           : ExpandAttrPlaceholders(Stack[slot].Pattern, Stack);
  }
}

String AttrStackAsText(const TAttrStack& Stack) {
  String text;
  for (int slot = 1; slot <= TAttrStack::kSlotCount; ++slot)
    text += IntToStr(slot) + u":\"" + Stack[slot].Pattern + u"/" + Stack[slot].Value + u"\",";
  return text;
}

void SplitLastXPathElement(const String& XPath, String& ParentPath, String& LastStep) {
  ParentPath.clear();
  LastStep.clear();
  const size_t slash = XPath.rfind(u'/');
  if (slash == String::npos) return;
  // For example, "/root" keeps "/root" as ParentPath with LastStep empty, and "/root/item" gives
  // "/root" and "item".
  if (slash == 0) {
    ParentPath = XPath;
    return;
  }
  ParentPath = XPath.substr(0, slash);
  LastStep = XPath.substr(slash + 1);
}

}  // namespace vrd
