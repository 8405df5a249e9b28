#pragma once
// What another XML reader (libxml2, without network and without substituting entities) reads
// from saved bytes, in one line: nullopt when it finds them not well-formed.
//
// Elements are "<name a="v">content</name>" with their attributes in order, comments
// "<!--text-->", processing instructions "<?target data?>", a DOCTYPE "<!DOCTYPE name>", an
// entity reference "&name;". Text and CDATA sections that stand next to each other are one
// text, written as it reads (no escaping); with ATrim each text loses its white space at both
// ends and is left out when nothing remains, as this library reads an element's value.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <optional>
#include <string>

namespace vrd::test {

inline void QuietXmlErrors(void*, const char*, ...) {}

inline std::string TrimmedXmlText(const std::string& S) {
  const size_t b = S.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return S.substr(b, S.find_last_not_of(" \t\r\n") - b + 1);
}

inline std::string XmlContent(const xmlNode* N) {
  std::string s;
  if (N->content) s = reinterpret_cast<const char*>(N->content);
  return s;
}

inline void DumpOtherChildren(const xmlNode* AFirst, bool ATrim, std::string& AOut) {
  std::string text;
  bool inText = false;
  const auto flush = [&] {
    if (!inText) return;
    AOut += ATrim ? TrimmedXmlText(text) : text;
    text.clear();
    inText = false;
  };
  for (const xmlNode* n = AFirst; n; n = n->next) {
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
      text += XmlContent(n);
      inText = true;
      continue;
    }
    flush();
    const std::string name = n->name ? reinterpret_cast<const char*>(n->name) : "";
    switch (n->type) {
      case XML_ELEMENT_NODE:
        AOut += "<" + name;
        for (const xmlAttr* a = n->properties; a; a = a->next) {
          xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
          AOut += " " + std::string(reinterpret_cast<const char*>(a->name)) + "=\"" +
                  (value ? reinterpret_cast<const char*>(value) : "") + "\"";
          xmlFree(value);
        }
        AOut += ">";
        DumpOtherChildren(n->children, ATrim, AOut);
        AOut += "</" + name + ">";
        break;
      case XML_COMMENT_NODE: AOut += "<!--" + XmlContent(n) + "-->"; break;
      case XML_PI_NODE: AOut += "<?" + name + " " + XmlContent(n) + "?>"; break;
      case XML_DTD_NODE: AOut += "<!DOCTYPE " + name + ">"; break;
      case XML_ENTITY_REF_NODE: AOut += "&" + name + ";"; break;
      default: break;
    }
  }
  flush();
}

inline std::optional<std::string> OtherReading(const std::string& ABytes, bool ATrim = false) {
  xmlSetGenericErrorFunc(nullptr, QuietXmlErrors);
  xmlDocPtr doc = xmlReadMemory(ABytes.data(), static_cast<int>(ABytes.size()), "saved.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return std::nullopt;
  std::string out;
  DumpOtherChildren(doc->children, ATrim, out);
  xmlFreeDoc(doc);
  return out;
}

}  // namespace vrd::test
