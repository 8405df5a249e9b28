// Feeds arbitrary bytes to a branch keybox: the map loads it and resolves its keys to files,
// folders and values with every context and user-name usage, and a keyed document reads the
// same file through context-aware node access and variables.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "veredav/Source/map/Orvanix.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/platform/Exceptions.h"

namespace {

using namespace vrd;

// At most this many key groups and keys of each are asked for.
constexpr int kMaxLookups = 6;

struct TKeyAsked {
  String Group, Tag, Name, Context, UserName;
};

// The keys the keybox names, with the contexts and user names their variants carry.
std::vector<TKeyAsked> KeysOf(TWideXmlNode* Root) {
  std::vector<TKeyAsked> keys;
  TWideXmlNode* groups = Root ? Root->NodeByName(u"KeyGroups") : nullptr;
  if (!groups) return keys;
  for (int g = 0; g < groups->GetNodeCount() && g < kMaxLookups; ++g) {
    TWideXmlNode* group = groups->GetNodesW(g);
    TWideXmlNode* list = group->NodeByName(u"Keys");
    if (!list) continue;
    for (int k = 0; k < list->GetNodeCount() && k < kMaxLookups; ++k) {
      TWideXmlNode* key = list->GetNodesW(k);
      keys.push_back({group->GetAttributeByName(u"name"), key->GetName(), key->GetAttributeByName(u"name"),
                      key->GetAttributeByName(u"context"), key->GetAttributeByName(u"username")});
    }
  }
  return keys;
}

void Resolve(TOrvanixAdmin& Map, const TKeyAsked& Key) {
  for (TContextUsage cu : {TContextUsage::cxNone, TContextUsage::cxOptional, TContextUsage::cxRequired}) {
    for (TUserNameUsage uu : {TUserNameUsage::usrNone, TUserNameUsage::usrOptional, TUserNameUsage::usrRequired}) {
      Map.KeyedFileNameEx(Key.Group, Key.Name, cu, Key.Context, uu, Key.UserName, u"");
      Map.KeyedFolderEx(Key.Group, Key.Name, cu, Key.Context, uu, Key.UserName, u"/default/");
      Map.KeyedValueEx(Key.Group, Key.Name, cu, Key.Context, uu, Key.UserName, u"");
    }
  }
  Map.KeyedValue(Key.Group, Key.Name, TContextUsage::cxOptional, TUserNameUsage::usrOptional, u"");
}

// The keyed document's reads of each key, by path parts as the setup writes them.
void Read(TOrvaneXmlDoc& Doc, const TKeyAsked& Key) {
  TOrvaneXmlDocAdmin admin(Doc);
  const TXPathParts parts{TVariant(u"KeyGroups/KeyGroup"), TVariant(u"@name"), TVariant(Key.Group),
                          TVariant(u"Keys/" + Key.Tag), TVariant(u"@name"), TVariant(Key.Name)};
  try {
    for (TContextUsage cu : {TContextUsage::cxNone, TContextUsage::cxOptional, TContextUsage::cxRequired}) {
      Doc.ONodeAttr(nullptr, parts, cu, TVariant(String()), u"value");
      Doc.ONodeAttr(nullptr, parts, cu, TVariant(int32_t(-1)), u"filename");
      Doc.ONodeValue(nullptr, parts, cu, TVariant(false));
      admin.OCNodeAttr(nullptr, parts, cu, Key.Context, TVariant(String()), u"folder");
    }
  } catch (const Exception&) {
  }
  Doc.ExpandVarsIn(Key.Name + Key.Context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const fuzz::TScratchRoot& files = fuzz::Scratch();
  const std::string keybox =
      files.Write("B/OVKeybox.xml", std::string_view(reinterpret_cast<const char*>(Data), Size));

  auto map = TOrvanixAdmin::CreateForBranch(u"B/");
  map->GetBranchKeyboxWarnings();
  const std::vector<TKeyAsked> keys = KeysOf(map->GetBranchKeyboxXml() ? map->GetBranchKeyboxXml()->GetRoot() : nullptr);
  for (const TKeyAsked& key : keys) Resolve(*map, key);

  TOrvaneXmlDoc doc(Utf8ToUtf16(keybox), u"OVKeybox", u"Production", u"context");
  if (!doc.LoadFile()) return 0;
  String begin, end;
  doc.VarGetDelimiters(begin, end);
  doc.VarDelimitersInUse();
  for (const TKeyAsked& key : keys) Read(doc, key);
  return 0;
}

// The root's global settings give the branch its default context.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vrd::fuzz::Scratch().Write("OVGlobal.xml",
                             "<OVGlobalSettings><DefaultContext value=\"Production\"/></OVGlobalSettings>");
  return 0;
}
