/*
 * Parses path text made of steps (a tag name, an optional "[n]" position and "[@attr='v']"
 * predicates) into TXPathElements, and builds such text back from a node's place in the tree or
 * from a list of parts. TryGetXPathElements walks the text once with a four-state machine,
 * gathering each predicate's raw text and the position where it began. ParsePredicate then splits
 * that text into ID and value when a step ends. The writing side picks double quotes or
 * apostrophes per value and refuses values the parser could not read back.
 */
#include "veredav/Source/map/XPath.h"

#include "veredav/Source/map/LetterOrDigit.h"
#include "veredav/Source/map/MapMessages.h"
#include "veredav/Source/xml/XmlNode.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/NumberText.h"

using namespace vrd::map_texts;

namespace vrd {

namespace {

bool IsAsciiNameChar(char16_t C) {
  return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'_';
}

// Beyond ASCII, only surrogate pairs pass in a tag name: a character such as é, below the
// surrogate range, ends the parse with an error.
bool IsSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDFFF; }

// Fills the ID and value of one predicate; false with the error position.
bool ParsePredicate(TXPathAttribute& A, int32_t& ErrorPos) {
  const String& d = A.xaDefinition;
  // StartAt is the 1-based position, in the whole path, of the definition's first character, so
  // every ErrorPos below points into the path text.
  const int32_t start = A.xaDefinitionStartAt;
  const size_t eq = d.find(u'=');
  if (eq == String::npos) {
    ErrorPos = start + 1;
    return false;
  }
  const String left = Trim(std::u16string_view(d).substr(0, eq));
  if (left.size() < 2 || left[0] != u'@') {
    ErrorPos = start + 1;
    return false;
  }
  A.xaAttributeID = left.substr(1);
  const size_t bad = A.xaAttributeID.find_first_of(u"\t '/[]");
  if (bad != String::npos) {
    ErrorPos = start + static_cast<int32_t>(bad) + 2;
    return false;
  }
  const String right = Trim(std::u16string_view(d).substr(eq + 1));
  const int32_t eqPos = static_cast<int32_t>(eq) + 1;
  if (right.empty() || (right[0] != u'"' && right[0] != u'\'')) {
    ErrorPos = start + eqPos + 1;
    return false;
  }
  if (right.back() != right[0]) {
    ErrorPos = start + eqPos + static_cast<int32_t>(right.size());
    return false;
  }
  // A lone quote, e.g. @a=", passes the check above because its last character equals its first,
  // and gives an empty value.
  A.xaAttributeValue = right.size() >= 2 ? right.substr(1, right.size() - 2) : String();
  return true;
}

bool ParsePredicates(TXPathElement& E, int32_t& ErrorPos) {
  for (TXPathAttribute& a : E.xeAttributes)
    if (!ParsePredicate(a, ErrorPos)) return false;
  return true;
}

constexpr size_t kMaxXPathOfNode = 1024;

// "[n]" when the node shares its exact name with a sibling, else empty.
String PositionSuffix(const TUtf8XmlNode& Node) {
  // Needs a parent; XPathOfNode calls this only for nodes that have one.
  const TUtf8XmlNode& parent = *Node.GetParent();
  int rank = 0, count = 0;
  for (int i = 0; i < parent.GetNodeCount(); ++i) {
    const TUtf8XmlNode* sibling = parent.GetNodes(i);
    if (sibling->GetName() != Node.GetName()) continue;
    ++count;
    if (sibling == &Node) rank = count;
  }
  // Rank counts same-named siblings in order: the second of three <item> siblings gives "[2]",
  // while an only child gives "".
  return count > 1 ? u"[" + IntToStr(rank) + u"]" : String();
}

// A value holding a double quote is written in apostrophes, which hide the double quote but
// not "]" or "@": one that also holds one of those (or an apostrophe) cannot be written.
void CheckPredicateValue(std::u16string_view Attribute, std::u16string_view Value) {
  if (Value.find(u'"') != std::u16string_view::npos && !PredicateValueFitsApostrophes(Value))
    RaiseOrvaneError(Format(kSXPathValueHasQuote, {Value, Attribute}), kSMethodXPathFromConstArray, nullptr);
}

String PredicateText(std::u16string_view Attribute, std::u16string_view Value) {
  CheckPredicateValue(Attribute, Value);
  // Apostrophes are chosen only for values holding a double quote, which CheckPredicateValue has
  // already limited to values free of "'", "@" and "]".
  const bool apostrophes = Value.find(u'"') != std::u16string_view::npos;
  return Format(apostrophes ? kSXPathPredicateInApostrophes : kSXPathPredicate, {Attribute, Value});
}

bool IsValuePart(const TVariant&) { return false; }
bool IsValuePart(const TXPathPart& Part) { return Part.IsValue(); }

template <typename TPart>
String JoinParts(const TPart* Parts, size_t Count) {
  String result;
  String pending;
  bool hasPending = false;
  for (size_t i = 0; i < Count; ++i) {
    String text = Parts[i].ToString();
    // A value part needs an "@" part just before it; an empty value drops that predicate but still
    // clears the pending attribute.
    if (IsValuePart(Parts[i])) {
      if (!hasPending)
        RaiseOrvaneError(Format(kSXPathValueWithoutAttribute, {text}), kSMethodXPathFromConstArray, nullptr);
      if (!text.empty()) result += PredicateText(pending, text);
      hasPending = false;
      continue;
    }
    // An empty text leaves a pending attribute in place, so the next non-empty text becomes its
    // value.
    if (text.empty()) continue;
    if (text[0] == u'@') {
      pending = text.substr(1);
      hasPending = true;
    } else if (hasPending) {
      result += PredicateText(pending, text);
      hasPending = false;
    } else {
      // Trace of {"Root", "@name", "x", "Child"}: "Root" stays bare as the first part, "@name"
      // waits, "x" adds the predicate, and "Child" gets a leading "/".
      if (text.back() == u'/') text.pop_back();
      if (i > 0 && (text.empty() || text[0] != u'/')) text.insert(text.begin(), u'/');
      result += text;
    }
  }
  return result;
}

}  // namespace

bool PredicateValueFitsApostrophes(std::u16string_view Value) {
  return Value.find_first_of(u"'@]") == std::u16string_view::npos;
}

bool TryGetXPathElements(std::u16string_view XPath, TXPathElements& Elements, int32_t& ErrorPos) {
  Elements.clear();
  auto fail = [&](size_t Pos) {
    Elements.clear();
    ErrorPos = static_cast<int32_t>(Pos);
    return false;
  };
  if (XPath.empty()) return true;
  // The first character must be an ASCII name character. The last must be a letter, a digit, "_"
  // or "]", so a path ending in "/" or an open bracket is refused before the scan.
  if (!IsAsciiNameChar(XPath[0])) return fail(1);
  const char16_t last = XPath.back();
  if (!IsLetterOrDigit(last) && last != u'_' && last != u']') return fail(XPath.size());

  // Name gathers the tag, Index the digits of "[n]", and Predicate the raw text of "[@...]". Gap
  // follows a space or a closing bracket and passes over every character except "/" and "[".
  enum class TState { Name, Gap, Index, Predicate } state = TState::Name;
  bool inQuotes = false;
  bool inApostrophes = false;
  bool bracketHasAt = false;
  String index;
  Elements.emplace_back();
  auto newStep = [&] {
    if (!ParsePredicates(Elements.back(), ErrorPos)) return false;
    Elements.emplace_back();
    return true;
  };
  auto beginPredicate = [&](size_t StartAt) {
    TXPathAttribute a;
    a.xaDefinitionStartAt = static_cast<int32_t>(StartAt);
    Elements.back().xeAttributes.push_back(std::move(a));
  };
  auto openBracket = [&](size_t StartAt) {
    beginPredicate(StartAt);
    inQuotes = false;
    inApostrophes = false;
    bracketHasAt = false;
    state = TState::Predicate;
  };

  for (size_t i = 0; i < XPath.size(); ++i) {
    const char16_t c = XPath[i];
    const size_t p = i + 1;
    switch (state) {
      case TState::Name:
        if (IsAsciiNameChar(c) || IsSurrogate(c)) {
          Elements.back().xeTagName += c;
        } else if (c == u'\t' || c == u' ') {
          state = TState::Gap;
        } else if (c == u'/') {
          if (!newStep()) return fail(ErrorPos);
        } else if (c == u'[') {
          // "[" followed by anything but "@" is read as a position. "a[2]" sets xeTagPos to 2,
          // while "a[-1]" or "a[x]" fails at the "]".
          if (p < XPath.size() && XPath[p] != u'@') {
            index.clear();
            state = TState::Index;
          } else {
            openBracket(p + 1);
          }
        } else {
          return fail(p);
        }
        break;
      case TState::Index:
        if (c == u']') {
          int32_t n;
          if (!TryStrToInt(index, n) || n == -1) return fail(p);
          Elements.back().xeTagPos = n;
          state = TState::Gap;
        } else {
          index += c;
        }
        break;
      case TState::Predicate:
        // A value in apostrophes may hold a double quote; "]" and "@" count there as anywhere.
        if (c == u'"' && !inApostrophes) {
          inQuotes = !inQuotes;
        } else if (c == u'\'' && !inQuotes) {
          inApostrophes = !inApostrophes;
        } else if (c == u']' && !inQuotes) {
          state = TState::Gap;
          break;
        } else if (c == u'@' && !inQuotes) {
          // A second "@" outside double quotes starts another predicate at that "@", so "[@a='1'
          // @b='2']" gives two. Inside apostrophes it splits too, which is why such values may not
          // hold "@".
          if (bracketHasAt) beginPredicate(p);
          bracketHasAt = true;
        }
        Elements.back().xeAttributes.back().xaDefinition += c;
        break;
      case TState::Gap:
        if (c == u'/') {
          if (!newStep()) return fail(ErrorPos);
          state = TState::Name;
        } else if (c == u'[') {
          openBracket(p + 1);
        }
        break;
    }
  }
  // A bracket still open at the end fails at the path's length; the last step's predicates are
  // parsed here because no "/" triggered newStep for it.
  if (state == TState::Predicate) return fail(XPath.size());
  if (!ParsePredicates(Elements.back(), ErrorPos)) return fail(ErrorPos);
  return true;
}

TXPathElements GetXPathElements(const String& XPath, TErrorDetailAllowedSet Allowed) {
  TXPathElements elements;
  int32_t pos = 0;
  if (!TryGetXPathElements(XPath, elements, pos))
    RaiseDocumentError(Format(kSInvalidXPathSyntax, {XPath, pos}), kSMethodGetXPathElements, Allowed);
  return elements;
}

String XPathOfNode(const TUtf8XmlNode* Node) {
  String built;
  for (;;) {
    // The length is checked before each step is added, so the error is raised once the text built
    // so far passes 1024 characters.
    if (built.size() > kMaxXPathOfNode)
      RaiseOrvaneError(Format(kSXPathOfNodeTooLong, {built}), kSMethodXPathOfNode, nullptr);
    // The node without a parent adds only the leading "/", and a null Node gives "/" alone.
    if (Node == nullptr || Node->GetParent() == nullptr) return u"/" + built;
    if (!built.empty()) built.insert(built.begin(), u'/');
    built.insert(0, Utf8ToUtf16(Node->GetName()) + PositionSuffix(*Node));
    Node = Node->GetParent();
  }
}

TXPathElement XPathStep(std::u16string_view TagName,
                        std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> Predicates) {
  TXPathElement step;
  step.xeTagName = TagName;
  step.xeAttributes.reserve(Predicates.size());
  for (const auto& [attribute, value] : Predicates) {
    // A predicate with an empty value is left out of the step, not matched against an empty
    // attribute.
    if (value.empty()) continue;
    CheckPredicateValue(attribute, value);
    TXPathAttribute& a = step.xeAttributes.emplace_back();
    a.xaAttributeID = attribute;
    a.xaAttributeValue = value;
  }
  return step;
}

String FullXPath(const TUtf8XmlNode* StartNode, const String& XPath) {
  // Without a start node the path is taken from the top: "a/b" becomes "/a/b".
  if (StartNode == nullptr) return u"/" + XPath;
  return XPath.empty() ? XPathOfNode(StartNode) : XPathOfNode(StartNode) + u"/" + XPath;
}

TXPathPart XPathValue(String AValue) {
  TXPathPart part(std::move(AValue));
  part.FIsValue = true;
  return part;
}

String XPathFromConstArray(std::initializer_list<TXPathPart> Parts) { return JoinParts(Parts.begin(), Parts.size()); }

String XPathFromConstArray(const TXPathParts& Parts) { return JoinParts(Parts.data(), Parts.size()); }

String XPathFromConstArray(const std::vector<TVariant>& Parts) { return JoinParts(Parts.data(), Parts.size()); }

}  // namespace vrd
