// The document's DOCTYPE entities: lookup by name and the resolution of references to them.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlMessages.h"
#include "veredav/Source/xml/XmlParser.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"

using namespace vrd::xml_texts;

namespace vrd {

Utf8String TUtf8OvXml::GetEntityByName(std::string_view AName) const {
  for (int i = 0; i < FRootNodes->GetNodeCount(); ++i) {
    const TUtf8XmlNode* doctype = FRootNodes->GetNodes(i);
    if (doctype->GetElementType() != TXmlElementType::xeDoctype) continue;
    for (int k = 0; k < doctype->GetNodeCount(); ++k) {
      const TUtf8XmlNode* entity = doctype->GetNodes(k);
      if (entity->GetElementType() == TXmlElementType::xeEntity && entity->GetName() == AName)
        return UnQuoteString(TrimWhiteSpace(entity->GetValueDirect()));
    }
  }
  return {};
}

namespace {

// The first reference "&name;" in a text.
struct TReference {
  bool Found = false;
  std::string_view Before, Name, After;
};

TReference FirstReference(std::string_view S) {
  TReference r;
  const size_t amp = S.find('&');
  if (amp == std::string_view::npos) return r;
  const size_t semi = S.find(';', amp + 1);
  if (semi == std::string_view::npos) return r;
  r.Found = true;
  r.Before = S.substr(0, amp);
  r.Name = S.substr(amp + 1, semi - amp - 1);
  r.After = S.substr(semi + 1);
  return r;
}

bool IsWhiteSpaceOnly(std::string_view S) {
  for (char c : S)
    if (!IsXmlWhiteSpace(c)) return false;
  return true;
}

// Resolution over one root element. Every entity text parsed and every byte an attribute gains
// count against the size limit; nodes made from an entity stand one level deeper than the node
// whose reference they replace.
class TEntityResolver {
 public:
  // Replaces a node's attribute items with the given ones, as they stand.
  using TSetItems = void (*)(TUtf8XmlNode& ANode, const std::vector<Utf8String>& AItems);
  TEntityResolver(TUtf8OvXml& ADocument, TSetItems ASetItems) : FDocument(ADocument), FSetItems(ASetItems) {}

  void Resolve(TUtf8XmlNode& N, int ALevel) {
    if (N.GetElementType() == TXmlElementType::xeNormal && !N.GetValueDirect().empty()) ResolveValue(N, ALevel);
    else if (N.GetElementType() == TXmlElementType::xeCharData && N.GetParent()) ResolveCharData(N, ALevel);
    ResolveAttributes(N);
    for (int i = 0; i < N.GetNodeCount(); ++i) {
      TUtf8XmlNode* child = N.GetNodes(i);
      const auto made = FLevels.find(child);
      Resolve(*child, made != FLevels.end() ? made->second : ALevel);
    }
    for (int i = N.GetNodeCount() - 1; i >= 0; --i) {
      const TUtf8XmlNode* child = N.GetNodes(i);
      if (child->GetElementType() == TXmlElementType::xeCharData && child->GetValueDirect().empty()) {
        FLevels.erase(child);
        N.NodeDelete(i);
      }
    }
  }

 private:
  // The markup an entity reference stands for: its text when it holds "<", else empty.
  Utf8String Markup(std::string_view AName) {
    if (AName.empty()) return {};
    const std::string_view text = EntityText(AName);
    return text.find('<') == std::string_view::npos ? Utf8String() : Utf8String(text);
  }

  void Count(size_t ABytes) {
    FBytes += static_cast<int64_t>(ABytes);
    if (FBytes > TUtf8OvXml::kEntityMaxBytes)
      throw EFilerError(Format8(kSEntityTooLarge, {TUtf8OvXml::kEntityMaxBytes}));
  }

  // The nodes of an entity's text, read by nodes of AHost's class as children of AParent;
  // inserted into AParent from AIndex on. Their number.
  int InsertEntity(TUtf8XmlNode& AParent, int AIndex, const TUtf8XmlNode& AHost, std::string_view AText,
                   int ALevel) {
    if (ALevel + 1 > TUtf8OvXml::kEntityMaxDepth)
      throw EFilerError(Format8(kSEntityTooDeep, {TUtf8OvXml::kEntityMaxDepth}));
    Count(AText.size());
    TovUTF8StringStream stream(AText);
    TovParseSource source(stream);
    source.SetDepth(std::max(0, AParent.GetTreeDepth()));
    int inserted = 0;
    for (int64_t position = 0; position < source.GetSize();) {
      std::unique_ptr<TUtf8XmlNode> node = AHost.CreateNode(&FDocument);
      node->ReadFromStream(source);
      const int64_t next = source.GetPosition();
      if (!node->IsClear()) {
        FLevels[node.get()] = ALevel + 1;
        AParent.NodeInsert(AIndex + inserted++, std::move(node));
      }
      if (next <= position) break;
      position = next;
    }
    return inserted;
  }

  std::unique_ptr<TUtf8XmlNode> CharData(const TUtf8XmlNode& AHost, std::string_view AText) const {
    std::unique_ptr<TUtf8XmlNode> data = AHost.CreateNode(&FDocument);
    data->SetElementType(TXmlElementType::xeCharData);
    data->SetValueDirect(AText);
    return data;
  }

  // The first reference in N's value, when it names an entity that holds markup.
  struct TExpansion {
    Utf8String Value;  // the value the reference's parts point into
    TReference Ref;
    Utf8String Markup;
  };
  bool FindExpansion(const TUtf8XmlNode& N, TExpansion& E) {
    E.Value = N.GetValueDirect();
    E.Ref = FirstReference(E.Value);
    if (!E.Ref.Found || !N.GetDocument()) return false;
    E.Markup = Markup(E.Ref.Name);
    return !E.Markup.empty();
  }

  void ResolveValue(TUtf8XmlNode& N, int ALevel) {
    TExpansion e;
    if (!FindExpansion(N, e)) return;
    const int count = InsertEntity(N, 0, N, e.Markup, ALevel);
    N.SetValueDirect(e.Ref.Before);
    if (!IsWhiteSpaceOnly(e.Ref.After)) N.NodeInsert(count, CharData(N, e.Ref.After));
  }

  void ResolveCharData(TUtf8XmlNode& N, int ALevel) {
    TExpansion e;
    if (!FindExpansion(N, e)) return;
    TUtf8XmlNode& parent = *N.GetParent();
    const int at = parent.NodeIndexOf(&N) + 1;
    const int count = InsertEntity(parent, at, N, e.Markup, ALevel);
    N.SetValueDirect(IsWhiteSpaceOnly(e.Ref.Before) ? std::string_view() : e.Ref.Before);
    std::unique_ptr<TUtf8XmlNode> after = CharData(N, e.Ref.After);
    FLevels[after.get()] = ALevel;
    parent.NodeInsert(at + count, std::move(after));
  }

  // The list is packed, so an item reached by its index walks the items before it: the
  // attributes are read in one pass and, when any of them changes, written back in one.
  void ResolveAttributes(TUtf8XmlNode& N) {
    if (N.GetAttributeCount() == 0) return;
    std::vector<Utf8String> items;
    items.reserve(static_cast<size_t>(N.GetAttributeCount()));
    bool changed = false;
    for (const std::string_view item : N.Attributes()) {
      const size_t eq = item.find('=');
      // A bare word has no value: it stays as it was read.
      if (eq == std::string_view::npos) {
        items.emplace_back(item);
        continue;
      }
      const Utf8String value = WithEntitiesResolved(UnEscapeString(UnQuoteString(item.substr(eq + 1))));
      // Written back as the node writes a value: escaped and quoted.
      items.push_back(Format8("%s=%s", {item.substr(0, eq), QuoteString(EscapeString(value))}));
      changed = changed || item != items.back();
    }
    if (changed) FSetItems(N, items);
  }

  // AValue with every reference to an entity that has a text replaced by that text.
  Utf8String WithEntitiesResolved(const Utf8String& AValue) {
    Utf8String rebuilt;
    size_t pos = 0;
    for (;;) {
      const size_t amp = AValue.find('&', pos);
      const size_t semi = amp == Utf8String::npos ? amp : AValue.find(';', amp + 1);
      if (semi == Utf8String::npos) break;
      rebuilt.append(AValue, pos, amp - pos);
      const std::string_view text = EntityText(std::string_view(AValue).substr(amp + 1, semi - amp - 1));
      if (text.empty()) {
        rebuilt.append(AValue, amp, semi + 1 - amp);
      } else {
        Count(text.size());
        rebuilt += text;
      }
      pos = semi + 1;
    }
    rebuilt.append(AValue, pos, Utf8String::npos);
    return rebuilt;
  }

  // The document's GetEntityByName, asked once per name.
  std::string_view EntityText(std::string_view AName) {
    auto found = FEntities.find(Utf8String(AName));
    if (found == FEntities.end()) found = FEntities.emplace(AName, FDocument.GetEntityByName(AName)).first;
    return found->second;
  }

  TUtf8OvXml& FDocument;
  TSetItems FSetItems;
  std::unordered_map<const TUtf8XmlNode*, int> FLevels;
  int64_t FBytes = 0;
  std::unordered_map<Utf8String, Utf8String> FEntities;
};

}  // namespace

void TUtf8OvXml::ResolveEntityReferences() {
  TUtf8XmlNode* root = GetRoot();
  if (!root) return;
  // The document may set a node's items as they stand, bare words included.
  TEntityResolver resolver(*this, [](TUtf8XmlNode& ANode, const std::vector<Utf8String>& AItems) {
    const std::vector<std::string_view> items(AItems.begin(), AItems.end());
    ANode.AttributesClear();
    ANode.FAttributes.AddItems(items.data(), items.size());
    // The new buffer comes from the heap, as AttributeAdd's does.
    if (TXmlArena* own = ANode.OwnArena()) own->Spoil();
    ANode.NoteChange();
  });
  resolver.Resolve(*root, 0);
}

}  // namespace vrd
