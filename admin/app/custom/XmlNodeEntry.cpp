/*
 * Carries out the add, duplicate, rename and delete actions on a configuration document, and
 * builds the dialog rows that the add, duplicate and rename actions ask for.
 * BuildAddOrDuplicateForm fills the parameter list and a TAddOrDuplicateForm that records which
 * row holds the key, the wildcard tag and the insert-before choice. AddOrDuplicateXmlNode reads
 * the answers back through those captions, checks them, and makes the element through NewXmlNode.
 * Each change runs through RunInUpdate, whose TUpdate cancels any transaction the change leaves
 * open. TMessages gathers every message of one action, and LandOn records the element whose row
 * the window selects afterwards.
 */
#include "veredav/admin/app/custom/XmlNodeEntry.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "veredav/Source/map/OrvaneErrors.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/admin/app/custom/CustomPanelMessages.h"
#include "veredav/admin/app/CustomPanelTree.h"
#include "veredav/admin/app/SettingSave.h"
#include "veredav/admin/app/custom/XmlNodeQueries.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/PanelNode.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/NumberText.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

// Separates captions in a caption path.
constexpr char16_t kTab = u'\t';
// Row width passed for select and insert-before rows, in place of a setting's own Size.
constexpr int kSelectWidth = 20;

// Collects the messages of one action.
class TMessages {
 public:
  // The break goes only between messages: adding "A" and then "B" gives "A\r\nB", and one message
  // alone has no break.
  void Add(const String& S) {
    if (!FText.empty()) FText += u"\r\n";
    FText += S;
  }
  bool Any() const { return !FText.empty(); }
  const String& Text() const { return FText; }

 private:
  String FText;
};

// An update transaction of one document that is always closed: whatever is still open when
// this goes out of scope is cancelled.
class TUpdate {
 public:
  explicit TUpdate(TOrvaneXmlDoc& ADoc) : FDoc(ADoc) {}
  // A destructor must not throw, so a failing cancel is swallowed here; only a transaction still
  // marked open is cancelled.
  ~TUpdate() {
    try {
      if (FOpen) FDoc.CancelUpdate();
    } catch (...) {
    }
  }
  TUpdate(const TUpdate&) = delete;
  TUpdate& operator=(const TUpdate&) = delete;

  // FOpen follows the begin's result, so a failed begin leaves nothing for the destructor to
  // cancel.
  bool Begin(bool& FileReloaded) { return FOpen = BeginUpdateOfReadFile(FDoc, FileReloaded); }
  void Cancel() {
    // Cleared before the call, so a CancelUpdate that throws is not tried again by the destructor.
    FOpen = false;
    FDoc.CancelUpdate();
  }
  // On failure the document has been read again from its file; Error() holds the reason.
  bool End() {
    // Cleared first: whether the end succeeds or the file is read again, the transaction is closed
    // and must not be cancelled later.
    FOpen = false;
    FError = EndUpdateOrReload(FDoc);
    return FError.empty();
  }
  const String& Error() const { return FError; }

 private:
  TOrvaneXmlDoc& FDoc;
  bool FOpen = false;
  String FError;
};

// Runs AChange inside an update of ADoc. A failed begin adds the document's LastError; a
// file that another process changed is cancelled with AReloadMessage (AReloaded tells it);
// an exception adds its text. Whatever AChange leaves open is cancelled.
void RunInUpdate(TOrvaneXmlDoc& ADoc, TMessages& AMessages, const String& AReloadMessage, bool& AReloaded,
                 const std::function<void(TUpdate&)>& AChange) {
  // Declared outside the try, so a transaction that AChange leaves open through an exception is
  // still cancelled when the function returns.
  TUpdate update(ADoc);
  // Reset so the flag tells the caller only about this begin.
  AReloaded = false;
  try {
    if (!update.Begin(AReloaded)) {
      AMessages.Add(ADoc.GetLastError());
    } else if (AReloaded) {
      AMessages.Add(AReloadMessage);
      update.Cancel();
    } else {
      // AChange closes the transaction itself with End or Cancel; anything it leaves open is
      // cancelled by the destructor.
      AChange(update);
    }
  } catch (const std::exception& e) {
    AMessages.Add(ExceptionText(e));
  }
}

// The line's object carries the width the dialog gives the row.
void AddLine(TStringList& List, const String& Line, int Width) { List.AddObject(Line, TLineObject(Width)); }

// The context overrides of the element that XPath names: its siblings of the same name that
// the path names with a context. They belong to the element, so they follow its identifier and
// go with it; left behind they would be lost to it, and a later element of the old identifier
// would take them over.
std::vector<TWideXmlNode*> ContextOverridesOf(TOrvaneXmlDoc& Doc, const TWideXmlNode& Element, const String& XPath) {
  std::vector<TWideXmlNode*> overrides;
  const String& context = Doc.GetContextAttributeID();
  const TWideXmlNode* parent = Element.GetParent();
  // No overrides when there is no parent, when the document has no context attribute, or when
  // Element carries a context itself and is therefore an override, not the base.
  if (parent == nullptr || context.empty() || Element.HasAttribute(context)) return overrides;
  const String name = Element.GetName();
  std::vector<String> contexts;
  // Gathers each distinct context value among same-named siblings that carry one: values "a", "b",
  // "a" give the list a, b, so each context is looked up once.
  for (int i = 0; i < parent->GetNodeCount(); ++i) {
    const TWideXmlNode* sibling = parent->GetNodesW(i);
    if (sibling == &Element || sibling->GetName() != name || !sibling->HasAttribute(context)) continue;
    const String value = sibling->GetAttributeByName(context);
    if (std::find(contexts.begin(), contexts.end(), value) == contexts.end()) contexts.push_back(value);
  }
  for (const String& value : contexts) {
    // Looked up through XPath without creating, so only overrides the path names qualify; a match
    // is kept only if it is not Element, sits under the same parent and is not already listed.
    TWideXmlNode* variant = Doc.ONode(nullptr, {XPath, u"@" + context, XPathValue(value)}, TContextUsage::cxNone, false);
    if (variant != nullptr && variant != &Element && variant->GetParent() == parent &&
        std::find(overrides.begin(), overrides.end(), variant) == overrides.end())
      overrides.push_back(variant);
  }
  return overrides;
}

// The action lands on AElement of ADoc.
void LandOn(TXmlNodeActionResult& AResult, const TOrvaneXmlDoc& ADoc, const TWideXmlNode* AElement) {
  // FinishXmlNodeAction finds the row by this position and document before falling back to the
  // caption path.
  AResult.LandOnPosition = ElementPosition(AElement);
  AResult.LandOnDoc = &ADoc;
}

// With grouping, base "R\tL" gives "R\tL\t*"; without it, Plain is returned unchanged.
String GroupedPath(bool Grouping, const String& GroupingBase, const String& Plain) {
  return Grouping ? GroupingBase + kTab + u"*" : Plain;
}

// The new element of an add or duplicate: inserted before Before, or made at XPath. Null
// with the reason in Messages. Path becomes the parent's caption path of an inserted one.
TWideXmlNode* NewXmlNode(TOrvaneXmlDoc& Doc, const TmiActionData& Ad, const TAddOrDuplicateForm& Form,
                         const TcpsNode* Before, const String& XPath, const String& Key, const TCaptionPaths& Paths,
                         String& Path, TMessages& Messages) {
  TWideXmlNode* node = nullptr;
  if (Before != nullptr) {
    TWideXmlNode* beforeXml = Before->NodeConfigFileNode;
    // An insertion needs Before's element and its parent, and that element must belong to Doc, or
    // the new element would go into another file.
    if (beforeXml == nullptr || beforeXml->GetParent() == nullptr) {
      Messages.Add(kSConfigFileNodeNil);
    } else if (Before->NodeConfigFileDoc != &Doc) {
      Messages.Add(Format(kSInsertionFileIncorrect, {Before->NodeConfigFileID, Ad.adConfigFileID}));
    } else {
      try {
        // Named like Before's element and created at its index, so the new element comes just
        // before it.
        node = beforeXml->GetParent()->NodeNewAtIndex(beforeXml->IndexInParent(), beforeXml->GetName());
        if (node != nullptr) node->SetAttributeByName(Ad.adUniqueAttribute, Key);
        // For a duplicate this is the selected node's parent path, for an add the selected node's
        // own path; the shown key is appended only after a successful end.
        Path = Form.Duplicate ? Paths.Parent : Paths.Node;
        if (node == nullptr) Messages.Add(kSUnableToInsertNode);
      } catch (const std::exception& e) {
        Messages.Add(ExceptionText(e));
        node = nullptr;
      }
    }
  } else if (Form.WildCard) {
    // XPath already holds the chosen tag in place of the wildcard; the call creates the element
    // together with its identifier attribute.
    node = Doc.ONode(nullptr, {XPath, u"@" + Ad.adUniqueAttribute, XPathValue(Key)}, TContextUsage::cxNone, true);
    if (node == nullptr) Messages.Add(Doc.GetLastError());
  } else {
    // Splits at the last slash: "a/b/c" gives parent "a/b" and name "c", while "c" gives an empty
    // parent path and name "c".
    const size_t slash = XPath.rfind(u'/');
    const String parentXPath = slash == String::npos ? String() : XPath.substr(0, slash);
    const String name = slash == String::npos ? XPath : XPath.substr(slash + 1);
    // Created when missing, so a list that does not exist yet is made along with its element.
    TWideXmlNode* parent = Doc.ONode(nullptr, {parentXPath}, TContextUsage::cxNone, true);
    if (parent != nullptr) {
      // Made through the document, the element stands where the file's summary puts its kind
      // (at the end without one), so that the file still validates. An element of that
      // identifier already there is not taken over: the new one is appended then.
      const TXPathParts step{name, u"@" + Ad.adUniqueAttribute, XPathValue(Key)};
      if (Doc.ONode(parent, step, TContextUsage::cxNone, false) == nullptr)
        node = Doc.ONode(parent, step, TContextUsage::cxNone, true);
      // Also reached when the document's create returns null.
      if (node == nullptr) {
        node = parent->NodeNew(name);
        node->SetAttributeByName(Ad.adUniqueAttribute, Key);
      }
    } else {
      Messages.Add(Doc.GetLastError());
    }
  }
  return node;
}

}  // namespace

// Options are "|"-separated name=value pairs; the first one with an empty name wins, so
// "=None|a=Alpha" gives "None".
String FirstBlankOptionValue(const String& Options) {
  TStringList pairs;
  pairs.SetText(StringReplaceAll(Options, u"|", u"\r\n"));
  for (int i = 0; i < pairs.GetCount(); ++i)
    if (pairs.GetStrings(i).starts_with(u'=')) return pairs.GetValueFromIndex(i);
  return String();
}

bool BuildAddOrDuplicateForm(const TcpsNode& Cps, const TcpsMenuItem& Entry, bool Duplicate, TStringList& ParamList,
                             TStringList& Hints, TAddOrDuplicateForm& Form, String& ErrorMessage) {
  const TmiActionData& ad = Entry.miActionData;
  ParamList.Clear();
  Hints.Clear();
  // Every output is reset, so nothing from an earlier dialog carries over.
  Form = TAddOrDuplicateForm();
  Form.Duplicate = Duplicate;
  Form.MainCaption = Duplicate ? kSDuplicateCaption : kSAddCaption;
  Form.WildCard = ad.adXpath.find(kSWildCardTagName) != String::npos;

  if (ad.adDataEntrySettings.empty()) {
    if (Duplicate) {
      const String current =
          Cps.NodeConfigFileNode != nullptr ? Cps.NodeConfigFileNode->GetAttributeByName(ad.adUniqueAttribute) : String();
      AddLine(ParamList, kSDuplicateRowStart + current + kSReadOnlyEnd, ad.adSize);
      // Hints holds one entry per row, or none at all when there is no hint, so the read-only row
      // gets a blank hint.
      if (!ad.adHint.empty()) Hints.Add(String());
      Form.KeyCaption = kSSaveAs;
    } else {
      Form.KeyCaption = ad.adCaption;
    }
    AddLine(ParamList, Form.KeyCaption + u"=", ad.adSize);
    if (!ad.adHint.empty()) Hints.Add(ad.adHint);
  } else {
    // A sole setting is the key whatever its ID; among several, the key is the one whose ID
    // matches the unique-attribute ID without regard to case, and if more than one matches, the
    // last sets the key.
    const bool single = ad.adDataEntrySettings.size() == 1;
    for (const auto& setting : ad.adDataEntrySettings) {
      const bool key = single || SameText(setting->SettingID, kSUniqueAttributeSettingID);
      switch (setting->GetSettingType()) {
        case TSettingType::stSelect:
        case TSettingType::stSelectXml: {
          String options, display, value;
          int32_t selected = 0;
          setting->GetSelectOptions(options, selected, display, value);
          AddLine(ParamList, setting->Caption + kSSelectStart + options + kSSelectEnd, kSelectWidth);
          if (key) {
            Form.KeyOptionsKnown = true;
            Form.KeyOptions = options;
            Form.SelectBlankAllowed = setting->SelectBlankAllowed;
          }
          break;
        }
        case TSettingType::stReadOnly:
          AddLine(ParamList, setting->Caption + kSReadOnlyStart + setting->ReadOnlyValue + kSReadOnlyEnd,
                  setting->Size);
          break;
        default: AddLine(ParamList, setting->Caption + u"=", setting->Size); break;
      }
      if (key) Form.KeyCaption = setting->Caption;
      if (SameText(setting->SettingID, kSWildCardSettingID)) Form.WildCardCaption = setting->Caption;
    }
  }

  if (Duplicate) {
    // A duplicate joins the list that holds the selected node; an add joins the first node-list
    // child of the selected node.
    Form.List = Cps.GetParentNode();
  } else {
    for (const auto& child : Cps.Nodes)
      if (child->NodeType == TcpsNodeType::ntNodeList) {
        Form.List = child.get();
        break;
      }
  }
  if (Form.List == nullptr) {
    ErrorMessage = kSNodeListNotFound;
    return false;
  }

  // A duplicate always offers a position; an add offers one only when the list has entries and its
  // tag name is not "*". For entries A and B the row gets "0=A|1=B|" followed by the end row.
  Form.InsertBeforeOffered = Duplicate || (!Form.List->Nodes.empty() && Form.List->NodeListSpec.nlsTagName != u"*");
  if (Form.InsertBeforeOffered) {
    String line = kSInsertBeforeRowStart;
    for (size_t i = 0; i < Form.List->Nodes.size(); ++i)
      line += IntToStr(static_cast<int32_t>(i)) + u"=" + Form.List->Nodes[i]->Caption + u"|";
    AddLine(ParamList, line + kSInsertAfterEndRow, kSelectWidth);
  }
  return true;
}

TXmlNodeActionResult AddOrDuplicateXmlNode(const TcpsNode& Cps, const TmiActionData& Ad,
                                           const TAddOrDuplicateForm& Form, const TStringList& Values,
                                           const TCaptionPaths& Paths) {
  TXmlNodeActionResult result;
  TMessages messages;

  // Values are read back by caption, so KeyCaption must match the caption of the row that was
  // built.
  const String key = Trim(Values.GetValues(Form.KeyCaption));
  String xpath = Ad.adXpath;
  String wild;
  if (Form.WildCard) {
    if (!Form.WildCardCaption.empty()) wild = Trim(Values.GetValues(Form.WildCardCaption));
    if (!wild.empty()) {
      // Only the first wildcard in the path is replaced by the chosen tag.
      const size_t at = xpath.find(kSWildCardTagName);
      xpath.replace(at, std::char_traits<char16_t>::length(kSWildCardTagName), wild);
    }
  }
  String shown = key;
  // A blank key from a select list is shown by its blank option's caption in messages and in the
  // path.
  if (shown.empty() && Form.KeyOptionsKnown) shown = FirstBlankOptionValue(Form.KeyOptions);
  bool chosen = true;
  const TcpsNode* before = nullptr;
  if (Form.InsertBeforeOffered) {
    const String choice = Trim(Values.GetValues(kSInsertBefore));
    chosen = !choice.empty();
    // A non-numeric choice, the end value or an index out of range leaves before null, so the
    // element is appended.
    const int32_t index = StrToIntDef(choice, kInsertAfterEndValue);
    if (chosen && index != kInsertAfterEndValue && index >= 0 && static_cast<size_t>(index) < Form.List->Nodes.size())
      before = Form.List->Nodes[static_cast<size_t>(index)].get();
  }

  // All checks run before returning, so the administrator sees every problem in one message;
  // nothing is written and no refresh is asked for.
  if (Form.WildCard && wild.empty())
    messages.Add(Form.WildCardCaption.empty() ? String(kSWildCardDataEntryMissing)
                                              : Form.WildCardCaption + kSMustBeSelected);
  if (key.empty() && !Form.SelectBlankAllowed) messages.Add(Format(kSCannotBeBlank, {Form.KeyCaption}));
  if (!chosen) messages.Add(kSInsertBeforeMustBeSelected);
  if (messages.Any() || Ad.adConfigFileDoc == nullptr) {
    result.Message = messages.Text();
    return result;
  }

  TOrvaneXmlDoc& doc = *Ad.adConfigFileDoc;
  result.Path = Paths.Node;
  // Every transaction ends with a rebuilt tree: a cancelled or reloaded document has new
  // nodes, and the tree's nodes must not keep the old ones.
  result.RefreshReqd = true;
  bool reloaded = false;
  RunInUpdate(doc, messages, kSConfigFileChangedByAnotherProcess, reloaded, [&](TUpdate& update) {
    String error;
    // The identifier is checked through the query path before anything is written; a clash lands
    // on the existing element and cancels.
    if (const TWideXmlNode* existing = FindQueryXPathNode(doc, Ad.adQueryXPath, Ad.adUniqueAttribute, key, error)) {
      messages.Add(Format(kSAlreadyExists, {Form.KeyCaption, shown}));
      LandOn(result, doc, existing);
      result.Path = (Form.Duplicate ? GroupedPath(Ad.adGroupingTreeNodeUsed, Paths.GrandParent, Paths.Parent)
                                    : GroupedPath(Ad.adGroupingTreeNodeUsed, Paths.Parent, Paths.Node)) +
                    kTab + shown;
      update.Cancel();
      return;
    }
    // A failed query leaves a null element and an error: the action stops rather than risk a
    // duplicate identifier.
    if (!error.empty()) {
      messages.Add(error);
      update.Cancel();
      return;
    }
    TWideXmlNode* node = NewXmlNode(doc, Ad, Form, before, xpath, key, Paths, result.Path, messages);
    if (node != nullptr && Form.Duplicate) {
      if (Cps.NodeConfigFileNode == nullptr) {
        messages.Add(kSConfigFileNodeNil);
        node = nullptr;
      } else {
        node->Assign(*Cps.NodeConfigFileNode);
        // The key is written again after Assign, so the new element keeps the new identifier
        // rather than whatever the copy brought.
        node->SetAttributeByName(Ad.adUniqueAttribute, key);
      }
    }
    if (node == nullptr) {
      update.Cancel();
    } else if (update.End()) {
      result.Path += kTab + shown;
      result.Added = true;
      LandOn(result, doc, node);
    } else {
      // The end failed and the document was read again from its file; Added stays false and no
      // element is landed on.
      messages.Add(update.Error());
    }
  });
  result.Message = messages.Text();
  return result;
}

TWideXmlNode* RenameTarget(const TmiActionData& Ad, String& OldValue) {
  // Cleared first, so a missing document or element leaves OldValue empty.
  OldValue.clear();
  if (Ad.adConfigFileDoc == nullptr) return nullptr;
  TWideXmlNode* target = Ad.adConfigFileDoc->ONode(nullptr, {Ad.adXpath}, TContextUsage::cxNone, false);
  if (target != nullptr) OldValue = target->GetAttributeByName(Ad.adUniqueAttribute);
  return target;
}

void BuildRenameForm(const TmiActionData& Ad, const String& OldValue, TStringList& ParamList) {
  ParamList.Clear();
  // The row starts out holding the current identifier.
  AddLine(ParamList, Ad.adCaption + u"=" + OldValue, Ad.adSize);
}

TXmlNodeActionResult RenameXmlNodeIdentifier(TWideXmlNode* Target, const TmiActionData& Ad, const String& OldValue,
                                             const String& NewValue, const TCaptionPaths& Paths) {
  TXmlNodeActionResult result;
  result.Path = Paths.Node;
  const String value = Trim(NewValue);
  // A blank value is refused before any transaction, and no refresh is asked for.
  if (value.empty()) {
    result.Message = kSValueCannotBeBlank;
    return result;
  }
  // An unchanged value writes nothing and leaves no message.
  if (value == OldValue) return result;

  TOrvaneXmlDoc& doc = *Ad.adConfigFileDoc;
  TMessages messages;
  result.RefreshReqd = true;
  bool reloaded = false;
  RunInUpdate(doc, messages, kSConfigFileChangedByAnotherProcess, reloaded, [&](TUpdate& update) {
    String error;
    if (const TWideXmlNode* existing = FindQueryXPathNode(doc, Ad.adQueryXPath, Ad.adUniqueAttribute, value, error)) {
      messages.Add(kSTheValue + value + kSValueAlreadyExistsEnd);
      LandOn(result, doc, existing);
      result.Path = GroupedPath(Ad.adGroupingTreeNodeUsed, Paths.GrandParent, Paths.Parent) + kTab + value;
      update.Cancel();
    } else if (!error.empty()) {
      messages.Add(error);
      update.Cancel();
    } else {
      // The overrides are gathered once, before any identifier is written, and each is given the
      // new identifier along with the target.
      for (TWideXmlNode* variant : ContextOverridesOf(doc, *Target, Ad.adXpath))
        variant->SetAttributeByName(Ad.adUniqueAttribute, value);
      Target->SetAttributeByName(Ad.adUniqueAttribute, value);
      if (update.End()) {
        // The renamed element stays in the same list, so the path is the parent's path followed by
        // the new identifier.
        result.Path = Paths.Parent + kTab + value;
        LandOn(result, doc, Target);
      } else {
        messages.Add(update.Error());
      }
    }
  });
  result.Message = messages.Text();
  return result;
}

bool XmlNodeIsEmpty(const TmiActionData& Ad) {
  if (Ad.adConfigFileDoc == nullptr) return false;
  const TWideXmlNode* node = Ad.adConfigFileDoc->ONode(nullptr, {Ad.adXpath}, TContextUsage::cxNone, false);
  if (node == nullptr) return false;
  // With adEmptyIfNoTagsNamed, the element counts as empty when that tag path is absent, even if
  // it has other children; otherwise it must have no child nodes at all.
  if (!Ad.adEmptyIfNoTagsNamed.empty()) return !NodePathExists(node, Ad.adEmptyIfNoTagsNamed);
  return node->GetNodeCount() == 0;
}

String DeleteConfirmationText(const TcpsMenuItem& Entry, const String& NodeCaption) {
  // Caption "Delete" and node "Foo" give: Delete "Foo" followed by a space.
  return Entry.miCaption + u" \"" + NodeCaption + u"\" ";
}

TXmlNodeActionResult DeleteXmlNodeIfEmpty(const TcpsMenuItem& Entry, const TCaptionPaths& Paths) {
  const TmiActionData& ad = Entry.miActionData;
  TXmlNodeActionResult result;
  // The parent path is the default, since the deleted node's row is gone afterwards.
  result.Path = Paths.Parent;
  result.RefreshReqd = true;
  // Without a document nothing is done; the result still asks for a refresh and selects the
  // parent.
  if (ad.adConfigFileDoc == nullptr) return result;
  TOrvaneXmlDoc& doc = *ad.adConfigFileDoc;
  TMessages messages;
  TWideXmlNode* target = nullptr;
  // The element is looked up before the transaction, so a lookup that throws is reported without
  // opening one.
  try {
    target = doc.ONode(nullptr, {ad.adXpath}, TContextUsage::cxNone, false);
  } catch (const std::exception& e) {
    messages.Add(ExceptionText(e));
    result.Message = messages.Text();
    return result;
  }
  bool reloaded = false;
  RunInUpdate(doc, messages, kSUnableTo + Entry.miCaption + kSDeleteConfigFileChanged, reloaded, [&](TUpdate& update) {
    // The menu was built when the node was chosen; it may have been given content since.
    if (target != nullptr && !XmlNodeIsEmpty(ad)) {
      // Only the last caption names the node: "R\tL\tFoo" gives "Foo".
      const size_t tab = Paths.Node.rfind(u'\t');
      messages.Add(Format(kSNodeNotEmptyNotDeleted, {tab == String::npos ? Paths.Node : Paths.Node.substr(tab + 1)}));
      result.Path = Paths.Node;
      update.Cancel();
      return;
    }
    // With no element found, nothing is deleted, but the transaction is still ended.
    if (target != nullptr) {
      // The overrides are deleted along with the element, so a later element with the old
      // identifier cannot take them over.
      for (TWideXmlNode* variant : ContextOverridesOf(doc, *target, ad.adXpath)) variant->Delete();
      target->Delete();
    }
    if (!update.End()) messages.Add(update.Error());
  });
  // A reload cancels the delete, so the node's row still exists and is the one selected.
  if (reloaded) result.Path = Paths.Node;
  result.Message = messages.Text();
  return result;
}

}  // namespace vrd
