// Shared specs: an element with a "sharedspec" attribute receives copies of the children of
// the "sharedspec" definition of that id, with its "dyn" values put into them; copies whose
// "valid" condition fails are dropped, and the definitions are deleted.
#include <unordered_set>
#include <vector>

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/Source/map/Orvanix.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/admin/model/PanelText.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/NumberText.h"

using namespace vrd::model_texts;

namespace vrd {

namespace {

using TNodeSet = std::unordered_set<const TUtf8XmlNode*>;

bool IsElement(const TUtf8XmlNode* Node) { return Node->GetElementType() == TXmlElementType::xeNormal; }

// The elements below Node that carry a non-empty "sharedspec" attribute, an element before
// its descendants.
void CollectUsers(TWideXmlNode* Node, std::vector<TWideXmlNode*>& Users) {
  for (int i = 0; i < Node->GetNodeCount(); ++i) {
    TWideXmlNode* child = Node->GetNodesW(i);
    if (!IsElement(child)) continue;
    if (!child->GetAttributeByName(u"sharedspec").empty()) Users.push_back(child);
    CollectUsers(child, Users);
  }
}

// A condition "a==b" fails when the parts differ ignoring case, "a!=b" when they are equal.
bool ConditionFails(const String& Condition) {
  size_t at = Condition.find(u"==");
  if (at != String::npos) return !SameText(Condition.substr(0, at), Condition.substr(at + 2));
  at = Condition.find(u"!=");
  if (at != String::npos) return SameText(Condition.substr(0, at), Condition.substr(at + 2));
  return false;
}

// Puts the dynamic values into the attributes of every element below Node, an element
// before its children, and collects the elements whose condition fails (not descending
// into them: they go whole).
void ApplyDynValues(TWideXmlNode* Node, const std::vector<String>& Values, std::vector<TWideXmlNode*>& Failing) {
  for (int i = 0; i < Node->GetNodeCount(); ++i) {
    TWideXmlNode* child = Node->GetNodesW(i);
    if (!IsElement(child)) continue;
    for (int a = 0; a < child->GetAttributeCount(); ++a) {
      String value = child->GetAttributeValue(a);
      const String before = value;
      for (size_t n = 0; n < Values.size(); ++n)
        value = StringReplaceAll(value, u"(~DYN" + IntToStr(static_cast<int64_t>(n + 1)) + u"~)", Values[n]);
      if (value != before) child->SetAttributeValue(a, value);
    }
    const String condition = child->GetAttributeByName(u"valid");
    if (!condition.empty() && ConditionFails(condition)) Failing.push_back(child);
    else ApplyDynValues(child, Values, Failing);
  }
}

// Every node of the subtree, Node included.
void AddSubtree(const TUtf8XmlNode* Node, TNodeSet& Set) {
  Set.insert(Node);
  for (int i = 0; i < Node->GetNodeCount(); ++i) AddSubtree(Node->GetNodes(i), Set);
}

// Frees Node, remembering every node that goes with it.
void DeleteElement(TWideXmlNode* Node, TNodeSet& Deleted) {
  AddSubtree(Node, Deleted);
  Node->Delete();
}

}  // namespace

bool TOVCustomPanelSpec::ExpandSharedSpecs(TOrvaneXmlDoc& Doc, String& ErrorMessage) {
  ErrorMessage.clear();
  TWideXmlNode* root = Doc.GetRoot();
  if (root != nullptr) {
    TWideXmlNodeList definitionList;
    root->FindNodes(u"sharedspec", &definitionList);
    std::vector<TWideXmlNode*> definitions(definitionList.begin(), definitionList.end());
    std::vector<TWideXmlNode*> users;
    CollectUsers(root, users);

    // Nodes freed so far: a user or a definition inside one of them is gone as well. Only
    // addresses collected before any copy are looked up, and they are looked up before
    // anything is freed at their address.
    TNodeSet deleted;
    for (TWideXmlNode* user : users) {
      if (deleted.contains(user)) continue;
      const String id = user->GetAttributeByName(u"sharedspec");
      TWideXmlNode* definition = nullptr;
      for (TWideXmlNode* candidate : definitions) {
        if (!deleted.contains(candidate) && SameText(candidate->GetAttributeByName(u"id"), id)) {
          definition = candidate;
          break;
        }
      }
      if (definition == nullptr) {
        AppendLine(ErrorMessage, kSSharedSpecIdIs + id + kSSharedSpecNotFound);
        continue;
      }
      // The count is taken first: the user may be the definition or lie inside it.
      const int count = definition->GetNodeCount();
      for (int i = 0; i < count; ++i) {
        const TWideXmlNode* source = definition->GetNodesW(i);
        user->NodeNew(u"")->Assign(*source);
      }
      std::vector<String> values;
      for (int n = 1;; ++n) {
        const String value = user->GetAttributeByName(u"dyn" + IntToStr(n));
        if (value.empty()) break;
        values.push_back(value);
      }
      std::vector<TWideXmlNode*> failing;
      ApplyDynValues(user, values, failing);
      for (TWideXmlNode* element : failing) DeleteElement(element, deleted);
    }
    for (TWideXmlNode* definition : definitions) {
      if (!deleted.contains(definition)) DeleteElement(definition, deleted);
    }

    LoadExternalXsdSummaries(Doc, ErrorMessage);
  }
  FXmlSpecExpanded = true;
  return ErrorMessage.empty();
}

void TOVCustomPanelSpec::LoadExternalXsdSummaries(TOrvaneXmlDoc& Doc, String& ErrorMessage) {
  TWideXmlNode* root = Doc.GetRoot();
  TWideXmlNode* summaries = root != nullptr ? root->NodeByName(u"ConfigFilesXsdSummaries") : nullptr;
  if (summaries == nullptr || !SameText(summaries->GetAttributeByName(u"location"), u"externalfile")) return;
  // Copied in already (the document is expanded once; a later load of the panel from it
  // finds the copy).
  if (FirstSpecElement(summaries) != nullptr) return;
  const String path = ExtractFilePath(Doc.GetFileSpec()) + summaries->GetAttributeByName(u"filename");
  if (!FileExists(Utf16ToUtf8(path))) {
    AppendLine(ErrorMessage, kSXsdSummariesNotFound + path + kSNotFoundDot);
  } else if (FOrvanix != nullptr) {
    TOrvaneXmlDoc* external = FOrvanix->ActivateTempKeyDoc(path, u"XsdSummaries");
    if (external == nullptr) {
      AppendLine(ErrorMessage, FOrvanix->GetKeyLastError());
    } else {
      if (external->GetRoot() != nullptr) summaries->NodeNew(u"")->Assign(*external->GetRoot());
      FOrvanix->DeactivateKey(external->GetKeyIndex());
    }
  }
}

}  // namespace vrd
