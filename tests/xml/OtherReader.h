#pragma once
// What another XML reader (libxml2, without network and without substituting entities) reads
// from saved bytes, in one line: nullopt when it finds them not well-formed.
//
// Elements are "<name a="v">content</name>" with their attributes in order, comments
// "<!--text-->", processing instructions "<?target data?>", a DOCTYPE "<!DOCTYPE name>", an
// entity reference "&name;". Text and CDATA sections that stand next to each other are one
// text, written as it reads (no escaping). A text may be taken in one of the forms of
// TXmlTextForm; one left empty is left out.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <optional>
#include <string>

namespace vrd::test {

enum class TXmlTextForm {
  AsRead,
  Trimmed,         // without white space at either end, as this library reads an element's value
  WithoutBlanks,   // without any white space, where a layout adds its own between markup
};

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

inline std::string InTextForm(const std::string& S, TXmlTextForm AForm) {
  if (AForm == TXmlTextForm::Trimmed) return TrimmedXmlText(S);
  if (AForm == TXmlTextForm::AsRead) return S;
  std::string kept;
  for (const char c : S)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') kept += c;
  return kept;
}

inline void DumpOtherChildren(const xmlNode* AFirst, TXmlTextForm AForm, std::string& AOut) {
  std::string text;
  bool inText = false;
  const auto flush = [&] {
    if (!inText) return;
    AOut += InTextForm(text, AForm);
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
        // Namespace declarations are attributes here as well, ahead of the others.
        for (const xmlNs* ns = n->nsDef; ns; ns = ns->next)
          AOut += std::string(" xmlns") + (ns->prefix ? ":" + std::string(reinterpret_cast<const char*>(ns->prefix)) : "") +
                  "=\"" + (ns->href ? reinterpret_cast<const char*>(ns->href) : "") + "\"";
        for (const xmlAttr* a = n->properties; a; a = a->next) {
          xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
          AOut += " " + std::string(reinterpret_cast<const char*>(a->name)) + "=\"" +
                  (value ? reinterpret_cast<const char*>(value) : "") + "\"";
          xmlFree(value);
        }
        AOut += ">";
        DumpOtherChildren(n->children, AForm, AOut);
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

inline std::optional<std::string> OtherReading(const std::string& ABytes, TXmlTextForm AForm = TXmlTextForm::AsRead) {
  xmlSetGenericErrorFunc(nullptr, QuietXmlErrors);
  xmlDocPtr doc = xmlReadMemory(ABytes.data(), static_cast<int>(ABytes.size()), "saved.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return std::nullopt;
  std::string out;
  DumpOtherChildren(doc->children, AForm, out);
  xmlFreeDoc(doc);
  return out;
}

}  // namespace vrd::test
