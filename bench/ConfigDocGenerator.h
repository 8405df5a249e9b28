/*
 * Builds configuration-style XML text with CRLF line ends by appending whole sections until the
 * text reaches TargetBytes, so the result runs past the target by up to one section plus the
 * closing tag. The counter n numbers settings across all sections, eight per section.
 */
#pragma once
// Generates configuration-like XML documents for the benchmarks: nested sections of
// settings with several attributes, entity references, context variants and non-ASCII text.
#include <cstdint>
#include <string>

namespace vrd::bench {

inline std::string GenerateConfigDocument(size_t TargetBytes) {
  static const char* const kWords[] = {"Zürich", "Ålesund", "Kraków", "São Paulo", "Москва", "東京", "Αθήνα", "Reykjavík"};
  static const char* const kContexts[] = {"Test", "Prod", "Dev"};
  std::string s;
  // The extra room holds the section that crosses the target and the closing tag.
  s.reserve(TargetBytes + 4096);
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  s += "<!-- generated configuration -->\r\n";
  s += "<Configuration xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" version=\"2\">\r\n";
  uint32_t n = 0;
  // With a small TargetBytes, such as zero, the header alone passes it, so the document holds just
  // an empty Configuration element.
  while (s.size() < TargetBytes) {
    const std::string id = std::to_string(n);
    s += "  <Section name=\"section" + id + "\" enabled=\"true\" owner=\"ops &amp; dev\">\r\n";
    for (int i = 0; i < 8; ++i, ++n) {
      const char* word = kWords[n % 8];
      s += "    <Setting name=\"key" + std::to_string(n) + "\" type=\"string\" value=\"" + word +
           " &lt;" + std::to_string(i) + "&gt;\" hint='Server in " + word + "'/>\r\n";
      if (n % 3 == 0) {
        // Every third key gets a second entry under the same name with a context that cycles: n =
        // 0 gives Test, 3 Prod, 6 Dev, 9 Test again.
        s += "    <Setting name=\"key" + std::to_string(n) + "\" context=\"" + kContexts[n % 3 == 0 ? (n / 3) % 3 : 0] +
             "\" type=\"integer\" value=\"" + std::to_string(n * 7) + "\"/>\r\n";
      }
    }
    s += "    <Description>Settings of " + std::string(kWords[n % 8]) + " &quot;" + id +
         "&quot; — values &amp; defaults</Description>\r\n";
    s += "  </Section>\r\n";
  }
  s += "</Configuration>\r\n";
  return s;
}

}  // namespace vrd::bench
