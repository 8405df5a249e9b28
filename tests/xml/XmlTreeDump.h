#pragma once
// A one-line picture of a node tree for comparing parse results: kind:name, [attribute items],
// ="stored value", (children). Kinds: E element, C comment, D CDATA, X declaration,
// S stylesheet, T DOCTYPE, EL/AL/EN/NO its declarations, ! and ? specials, # character data.
#include <string>

#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlNode.h"

namespace vrd {

inline std::string KindCode(TXmlElementType AType) {
  switch (AType) {
    case TXmlElementType::xeNormal: return "E";
    case TXmlElementType::xeComment: return "C";
    case TXmlElementType::xeCData: return "D";
    case TXmlElementType::xeDeclaration: return "X";
    case TXmlElementType::xeStylesheet: return "S";
    case TXmlElementType::xeDoctype: return "T";
    case TXmlElementType::xeElement: return "EL";
    case TXmlElementType::xeAttList: return "AL";
    case TXmlElementType::xeEntity: return "EN";
    case TXmlElementType::xeNotation: return "NO";
    case TXmlElementType::xeExclam: return "!";
    case TXmlElementType::xeQuestion: return "?";
    case TXmlElementType::xeCharData: return "#";
    case TXmlElementType::xeUnknown: return "U";
  }
  return "?";
}

inline std::string DumpNode(const TUtf8XmlNode& N);

inline std::string DumpChildren(const TUtf8XmlNode& N) {
  std::string s;
  for (int i = 0; i < N.GetNodeCount(); ++i) {
    if (i > 0) s += ", ";
    s += DumpNode(*N.GetNodes(i));
  }
  return s;
}

inline std::string DumpNode(const TUtf8XmlNode& N) {
  std::string s = KindCode(N.GetElementType()) + ":" + N.GetName();
  if (N.GetAttributeCount() > 0) {
    s += "[";
    bool first = true;
    for (std::string_view item : N.Attributes()) {
      if (!first) s += " ";
      s += item;
      first = false;
    }
    s += "]";
  }
  if (!N.GetValueDirect().empty()) s += "=\"" + std::string(N.GetValueDirect()) + "\"";
  if (N.GetNodeCount() > 0) s += "(" + DumpChildren(N) + ")";
  return s;
}

// The root level of a document.
inline std::string DumpDocument(const TUtf8OvXml& D) { return DumpChildren(*D.GetRootNodeList()); }

}  // namespace vrd
