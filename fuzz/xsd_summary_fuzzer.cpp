// Feeds arbitrary text to an XsdSummary and to the document it describes (the two parts
// separated by a form feed): the summary is taken in its string and its node form, the
// document validated against it, and every element the summary describes looked up and
// created in the document, plain and as a context variant.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Strings.h"

namespace {

using namespace vrd;

// At most this many descriptions are looked up, each at most this deep.
constexpr int kMaxLookups = 24;
constexpr int kMaxDepth = 8;

bool IsElement(const TUtf8XmlNode& N) { return N.GetElementType() == TXmlElementType::xeNormal; }

// The paths of the descriptions below D, relative to the top element.
void CollectPaths(const TWideXmlNode& D, const String& Path, int Depth, std::vector<String>& Paths) {
  for (int i = 0; i < D.GetNodeCount() && Paths.size() < kMaxLookups; ++i) {
    const TWideXmlNode* child = D.GetNodesW(i);
    if (!IsElement(*child)) continue;
    const String path = Path.empty() ? child->GetName() : Path + u"/" + child->GetName();
    Paths.push_back(path);
    if (Depth < kMaxDepth) CollectPaths(*child, path, Depth + 1, Paths);
  }
}

void Exercise(TOrvaneXmlDoc& Doc, const std::vector<String>& Paths) {
  String error;
  Doc.ValidatesOK(error);
  TOrvaneXmlDocAdmin admin(Doc);
  for (const String& path : Paths) {
    try {
      Doc.ONode(nullptr, {TVariant(path)}, TContextUsage::cxNone, false);
      Doc.ONode(nullptr, {TVariant(path)}, TContextUsage::cxNone, true);
      admin.OCNode(nullptr, {TVariant(path)}, TContextUsage::cxRequired, u"X", true);
      Doc.ONodeAttrSave(nullptr, {TVariant(path), TVariant(u"@name"), TVariant(u"n")}, TContextUsage::cxOptional,
                        TVariant(String(u"v")), u"value", true);
    } catch (const Exception&) {
    }
  }
  Doc.ValidatesOK(error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view input(reinterpret_cast<const char*>(Data), Size);
  const size_t split = input.find('\f');
  const String summaryText = Utf8ToUtf16(input.substr(0, split));
  const std::string_view documentText = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  TWideOvXml summary;
  try {
    summary.ReadFromString(std::u16string_view(summaryText));
  } catch (const Exception&) {
  }
  const TWideXmlNode* s = summary.GetRoot();
  const TWideXmlNode* top = s != nullptr ? s->NodeByElementType(TXmlElementType::xeNormal) : nullptr;
  const String root = top != nullptr ? top->GetName() : String(u"R");
  std::vector<String> paths;
  if (top != nullptr) CollectPaths(*top, String(), 0, paths);

  TOrvaneXmlDoc byString(u"", root, u"X", u"context"), byNode(u"", root, u"X", u"context");
  for (TOrvaneXmlDoc* doc : {&byString, &byNode}) {
    try {
      doc->ReadFromString(documentText);
    } catch (const Exception&) {
      if (doc->GetRoot() == nullptr) return 0;
    }
  }
  String error;
  byString.SetXsdSummary(summaryText, error);
  if (s != nullptr) byNode.SetXsdSummary(s, error);
  Exercise(byString, paths);
  Exercise(byNode, paths);
  return 0;
}
