// The actions behind the items of the detail tree. Changes to elements of the shown document
// are made in an update transaction of that document; key groups and keys go through the
// setup component, which reads and writes the keybox itself. The detail view is rebuilt from
// the file afterwards.
#include <QTreeView>

#include "veredav/Source/map/OrvanixSetup.h"
#include "veredav/Source/map/XPath.h"
#include "veredav/admin/app/BranchTree.h"
#include "veredav/admin/app/detail/DetailModel.h"
#include "veredav/admin/app/detail/DetailTree.h"
#include "veredav/admin/app/detail/DetailView.h"
#include "veredav/admin/app/ShellActions.h"
#include "veredav/admin/app/SettingSave.h"
#include "veredav/admin/app/TreeTexts.h"
#include "veredav/admin/app/WindowShared.h"
#include "veredav/admin/controls/PanelRecord.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/platform/Format.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

String ParamLine(const String& AName, const String& AValue = {}) { return AName + u"=" + AValue; }

}  // namespace

TWideXmlNode* TDetailView::SelectedDetailElement() {
  return FOVKeyedFile != nullptr ? FModel->ElementOf(tviewDetail->currentIndex()) : nullptr;
}

String TDetailView::UpdateShownDocument(const char16_t* AChangedRefusal, const std::function<bool()>& AChange) {
  bool reloaded = false;
  if (!FOVKeyedFile->BeginUpdate(reloaded)) return FOVKeyedFile->GetLastError();
  if (reloaded && AChangedRefusal != nullptr) {
    FOVKeyedFile->CancelUpdate();
    return AChangedRefusal;
  }
  if (!AChange()) {
    const String reason = FOVKeyedFile->GetLastError();
    FOVKeyedFile->CancelUpdate();
    return reason;
  }
  return EndUpdateOrReload(*FOVKeyedFile);
}

void TDetailView::RebuildDetail(const String& AMessage, const String& AXPath) {
  // Rebuilt before the message shows: a file another process changed was read again, and the
  // lines that the window paints while the message box is up point at the elements it held.
  ShowOVNodeDetail();
  FShared.ShowTreeMessage(AMessage);
  SelectDetailNodeByXPath(AXPath);
}

// ---- Default context ----------------------------------------------------------------------

void TDetailView::EditDefaultContext(const char16_t* ATitle, const char16_t* AFailurePrefix) {
  String error;
  if (FOVKeyedFile == nullptr) {
    error = FOVKeyedFileError;
  } else {
    const String value =
        FOVKeyedFile->ONodeAttr(nullptr, {kSElemDefaultContext}, TContextUsage::cxNone, String(), kSAttrValue)
            .ToString();
    FShared.FParamList->Clear();
    FShared.FParamList->AddObject(kSParamDefaultContext + value, 20);
    if (FShared.AskTreeParams(kSMainCaptionEdit, ATitle) != 1) return;
    const String entered = FShared.FParamList->GetValues(kSElemDefaultContext);
    // A file changed by another process takes the edit into its fresh content.
    error = UpdateShownDocument(nullptr, [&] {
      FOVKeyedFile->ONode(nullptr, {kSElemDefaultContext}, TContextUsage::cxNone, true)
          ->SetAttributeByName(kSAttrValue, entered);
      return true;
    });
    // Also after a failure: the lines point at elements that the update may have replaced.
    ShowOVNodeDetail();
  }
  if (!error.empty()) FShared.ShowTreeMessage(AFailurePrefix + error);
}

void TDetailView::EditGlobalSettingsClick() { EditDefaultContext(kSEditGlobalSettings, kSUnableToEditGlobal); }

void TDetailView::EditContextClick() { EditDefaultContext(kSEditDefaultContext, kSUnableToEditContext); }

// ---- Elements of the shown document -------------------------------------------------------

void TDetailView::AddDetailChildNode(const String& AName) {
  TWideXmlNode* element = SelectedDetailElement();
  if (element == nullptr) return;
  const String xpath = XPathOfNode(element);
  String error;
  if (element->NodeByName(AName) == nullptr)
    error = UpdateShownDocument(kSUnableToAddNodeChanged, [&] {
      element->NodeNew(AName);
      return true;
    });
  RebuildDetail(error, xpath);
}

bool TDetailView::AskVarDelimiters(String& ABegin, String& AEnd) {
  const TNodeSpec* spec = NodeSpecOfTag(FNodeSpecs, dtVariables);
  FShared.FParamList->Clear();
  const String offered[] = {ABegin.empty() ? String(kSOfferedVarBegin) : ABegin,
                            AEnd.empty() ? String(kSOfferedVarEnd) : AEnd};
  for (size_t i = 0; i < spec->nsAttributes.size() && i < 2; ++i)
    FShared.FParamList->AddObject(ParamLine(spec->nsAttributes[i].nasCaption, offered[i]),
                                  spec->nsAttributes[i].nasLength);
  if (FShared.AskTreeParams(kSMainCaptionAdd, Format(kSTitleProperties, {spec->nsTagName})) != 1) return false;
  ABegin = FShared.FParamList->GetValues(spec->nsAttributes[0].nasCaption);
  AEnd = FShared.FParamList->GetValues(spec->nsAttributes[1].nasCaption);
  return true;
}

// A Variables element is made with its delimiters, so that its first variable can be written.
void TDetailView::AddVariablesNodeClick() {
  TWideXmlNode* element = SelectedDetailElement();
  if (element == nullptr) return;
  const String xpath = XPathOfNode(element);
  String error;
  if (element->NodeByName(kSElemVariables) == nullptr) {
    String begin, end;
    if (!AskVarDelimiters(begin, end)) return;
    error = UpdateShownDocument(kSUnableToAddNodeChanged, [&] {
      TWideXmlNode* variables = element->NodeNew(kSElemVariables);
      variables->SetAttributeByName(kSAttrBegin, begin);
      variables->SetAttributeByName(kSAttrEnd, end);
      return true;
    });
  }
  RebuildDetail(error, xpath);
}

void TDetailView::AddKeyGroupsNodeClick() { AddDetailChildNode(kSElemKeyGroups); }

void TDetailView::AddVarNodeClick() {
  TWideXmlNode* variables = SelectedDetailElement();
  if (variables == nullptr || variables->GetParent() == nullptr) return;
  // A Variables element another tool wrote without its delimiters gets them first: no variable
  // can be written without them.
  String begin = variables->GetAttributeByName(kSAttrBegin);
  String end = variables->GetAttributeByName(kSAttrEnd);
  const bool delimitersAsked = begin.empty() || end.empty();
  if (delimitersAsked && !AskVarDelimiters(begin, end)) return;
  FShared.FParamList->Clear();
  FShared.FParamList->AddObject(ParamLine(kSAttrName), 40);
  FShared.FParamList->AddObject(ParamLine(kSAttrValue), 40);
  if (FShared.AskTreeParams(kSMainCaptionAdd, Format(kSTitleAddNew, {kSElemVar})) != 1) return;
  const String name = FShared.FParamList->GetValues(kSAttrName);
  const String value = FShared.FParamList->GetValues(kSAttrValue);
  const String xpath = XPathOfNode(variables);
  TWideXmlNode* holder = variables->GetParent();
  // An add never replaces: a variable of that name, in the file as it is now, refuses it.
  String refusal;
  String error = UpdateShownDocument(kSUnableToAddNodeChanged, [&] {
    if (const TWideXmlNode* vars = holder->NodeByName(kSElemVariables))
      for (int i = 0; i < vars->GetNodeCount(); ++i) {
        const TWideXmlNode* var = vars->GetNodesW(i);
        if (SameText(var->GetName(), kSElemVar) && var->GetAttributeByName(kSAttrName) == name) {
          refusal = kSUnableToAddVar + Format(model_texts::kSKeyAlreadyExists, {name});
          return false;
        }
      }
    if (delimitersAsked) {
      TWideXmlNode* vars = holder->NodeByName(kSElemVariables);
      if (vars == nullptr) vars = holder->NodeNew(kSElemVariables);
      vars->SetAttributeByName(kSAttrBegin, begin);
      vars->SetAttributeByName(kSAttrEnd, end);
    }
    return FOVKeyedFile->SaveVar(holder, name, value);
  });
  if (!refusal.empty()) error = refusal;
  RebuildDetail(error, xpath);
}

void TDetailView::DeleteDetailNode(const QModelIndex& ALine) {
  if (FModel->LineOf(ALine) < 0 || FOVKeyedFile == nullptr) return;
  if (FModel->rowCount(ALine) > 0) {
    FShared.ShowTreeMessage(kSChildNodesExist);
    return;
  }
  TWideXmlNode* element = FModel->ElementOf(ALine);
  if (element == nullptr) return;
  String xpath = XPathOfNode(element);
  const String error = UpdateShownDocument(kSUnableToDeleteNodeChanged, [&] {
    xpath = XPathOfNode(element->GetParent());
    element->Delete();
    return true;
  });
  RebuildDetail(error, xpath);
}

void TDetailView::DeleteVariablesNodeClick() {
  if (!FShared.ConfirmTreeAction(kSConfirmDeleteVariables)) return;
  DeleteDetailNode(tviewDetail->currentIndex());
}

void TDetailView::DeleteVarClick() {
  TWideXmlNode* var = SelectedDetailElement();
  if (var == nullptr || var->GetParent() == nullptr) return;
  const String name = var->GetAttributeByName(kSAttrName);
  String xpath = XPathOfNode(var);
  const String error = UpdateShownDocument(kSUnableToDeleteNodeChanged, [&] {
    TWideXmlNode* variables = var->GetParent();
    const String variablesPath = XPathOfNode(variables);
    if (!FOVKeyedFile->DeleteVar(variables->GetParent(), name)) return false;
    xpath = variablesPath;
    return true;
  });
  RebuildDetail(error, xpath);
}

void TDetailView::EditNodePropertiesClick() {
  TWideXmlNode* element = SelectedDetailElement();
  if (element == nullptr) return;
  const TNodeSpec* spec = NodeSpecOfTag(FNodeSpecs, element->GetTag());
  if (spec == nullptr || spec->nsAttributes.empty()) return;
  FShared.FParamList->Clear();
  for (const TNodeAttributeSpec& attribute : spec->nsAttributes)
    FShared.FParamList->AddObject(ParamLine(attribute.nasCaption, element->GetAttributeByName(attribute.nasName)),
                          attribute.nasLength);
  if (FShared.AskTreeParams(kSMainCaptionEdit, Format(kSTitleProperties, {spec->nsTagName})) != 1) return;
  const String xpath = XPathOfNode(element);
  const intptr_t tag = element->GetTag();
  // Keys, key groups and variables are found by their names: none may take the name of a
  // sibling (key groups and variables have no context or user name, so theirs are empty).
  if (tag == dtKey2File || tag == dtKey2Folder || tag == dtKey2Value || tag == dtKeyGroup || tag == dtVar) {
    const String name = FShared.FParamList->GetValues(kSAttrName);
    const String context = FShared.FParamList->GetValues(kSAttrContext);
    const String userName = FShared.FParamList->GetValues(kSAttrUserName);
    const bool renamed = name != element->GetAttributeByName(kSAttrName) ||
                         context != element->GetAttributeByName(kSAttrContext) ||
                         userName != element->GetAttributeByName(kSAttrUserName);
    if (renamed && TwinKey(element, name, context, userName) != nullptr) {
      RebuildDetail(kSUnableToEditProperties + Format(model_texts::kSKeyAlreadyExists, {name}), xpath);
      return;
    }
  }
  const String error = UpdateShownDocument(kSFileChangedByAnother, [&] {
    for (const TNodeAttributeSpec& attribute : spec->nsAttributes) {
      const String value = FShared.FParamList->GetValues(attribute.nasCaption);
      const bool removable = SameText(attribute.nasName, kSAttrContext) || SameText(attribute.nasName, kSAttrUserName);
      if (value.empty() && removable) {
        const int index = element->AttributeIndexByname(attribute.nasName);
        if (index >= 0) element->AttributeDelete(index);
      } else {
        element->SetAttributeByName(attribute.nasName, value);
      }
    }
    return true;
  });
  // Also after a failure: the lines point at elements that the update may have replaced.
  RebuildDetail(error.empty() ? String() : kSUnableToEditProperties + error, xpath);
}

// ---- Key groups and keys, through the setup component -------------------------------------

void TDetailView::AddKeyGroupClick() {
  FShared.FParamList->Clear();
  FShared.FParamList->AddObject(kSParamKeyGroup, 40);
  if (FShared.AskTreeParams(kSMainCaptionAdd, kSTitleAddKeyGroup) != 1) return;
  const String name = FShared.FParamList->GetValues(kSElemKeyGroup);
  if (FShared.FOVSetup->SaveKeyGroup(KeyboxLocationOfSelection(), name)) ShowOVNodeDetail();
  else FShared.ShowTreeMessage(FShared.FOVSetup->GetLastError());
}

void TDetailView::DeleteKeyGroupClick() {
  const QModelIndex line = tviewDetail->currentIndex();
  if (FModel->LineOf(line) < 0) return;
  const String name = line.data().toString().toStdU16String();
  TWideXmlNode* group = SelectedDetailElement();
  const String groupsPath = group != nullptr && group->GetParent() != nullptr ? XPathOfNode(group->GetParent()) : String();
  if (!FShared.ConfirmTreeAction(Format(kSConfirmDeleteKeyGroup, {name}))) return;
  if (FShared.FOVSetup->DeleteKeyGroup(KeyboxLocationOfSelection(), name, true)) OnPopulateActiveTree();
  // The setup says nothing of a group that is not there: another program took it out.
  else if (FShared.FOVSetup->GetLastError().empty()) RebuildDetail(Format(kSUnableToDeleteKeyGroupGone, {name}), groupsPath);
  else FShared.ShowTreeMessage(FShared.FOVSetup->GetLastError());
}

void TDetailView::AddKeyEntryClick(TOrvaneKeyType AKeyType) {
  TWideXmlNode* element = SelectedDetailElement();
  if (element == nullptr) return;
  TWideXmlNode* group = EndsWithText(XPathOfNode(element), kSElemKeys) ? element->GetParent() : element;
  if (group == nullptr) return;
  const String groupName = group->GetAttributeByName(kSAttrName);
  // The group another program took out, before the add or while it is asked for, is refused
  // and the keybox shown as it is now.
  const String groupsPath = group->GetParent() != nullptr ? XPathOfNode(group->GetParent()) : String();
  const auto refuseGone = [&] {
    if (KeyGroupStillThere(groupName)) return false;
    RebuildDetail(Format(kSUnableToAddKeyGroupGone, {groupName}), groupsPath);
    return true;
  };
  if (refuseGone()) return;
  String tagName, attribute;
  KeyTypeTagAndAttribute(AKeyType, tagName, attribute);
  FShared.FParamList->Clear();
  for (const char16_t* name : {kSAttrName, kSAttrContext, kSAttrUserName}) FShared.FParamList->AddObject(ParamLine(name), 40);
  FShared.FParamList->AddObject(ParamLine(attribute), 40);
  if (FShared.AskTreeParams(kSMainCaptionAdd, Format(kSTitleAddNew, {tagName})) != 1) return;
  if (refuseGone()) return;
  if (FShared.FOVSetup->AddKeyEx(KeyboxLocationOfSelection(), groupName, AKeyType, FShared.FParamList->GetValues(kSAttrName),
                          FShared.FParamList->GetValues(kSAttrContext), FShared.FParamList->GetValues(kSAttrUserName),
                          FShared.FParamList->GetValues(attribute)))
    ShowOVNodeDetail();
  else
    FShared.ShowTreeMessage(FShared.FOVSetup->GetLastError());
}

bool TDetailView::KeyGroupStillThere(const String& AName) {
  const TKeyboxLocation location = KeyboxLocationOfSelection();
  String reason;
  TOrvaneXmlDoc* keybox = FShared.FOVSetup->KeyboxDocument(location, reason);
  // A keybox that does not load is the setup's to report.
  const bool there = keybox == nullptr ||
                     keybox->ONode(nullptr, {String(kSElemKeyGroups) + u'/' + kSElemKeyGroup, String(u"@") + kSAttrName, XPathValue(AName)},
                                   TContextUsage::cxNone, false) != nullptr;
  FShared.FOVSetup->ResetMap();
  return there;
}

void TDetailView::AddKey2FileClick() { AddKeyEntryClick(TOrvaneKeyType::ktFile); }

void TDetailView::AddKey2FolderClick() { AddKeyEntryClick(TOrvaneKeyType::ktFolder); }

void TDetailView::AddKey2ValueClick() { AddKeyEntryClick(TOrvaneKeyType::ktValue); }

void TDetailView::DeleteKeyEntryClick() {
  TWideXmlNode* key = SelectedDetailElement();
  if (key == nullptr || key->GetParent() == nullptr || key->GetParent()->GetParent() == nullptr) return;
  String xpath = XPathOfNode(key);
  TWideXmlNode* group = key->GetParent()->GetParent();
  const String groupPath = XPathOfNode(group);
  const String groupName = group->GetAttributeByName(kSAttrName);
  const String tagName = key->GetName();
  const String name = key->GetAttributeByName(kSAttrName);
  const String context = key->GetAttributeByName(kSAttrContext);
  const String userName = key->GetAttributeByName(kSAttrUserName);
  if (!FShared.ConfirmTreeAction(Format(kSConfirmDeleteKey, {tagName, name}))) return;
  String error;
  if (FShared.FOVSetup->DeleteKeyEx(KeyboxLocationOfSelection(), groupName, KeyTypeFromTagName(tagName), name, context,
                            userName))
    xpath = groupPath;
  else
    error = FShared.FOVSetup->GetLastError();
  RebuildDetail(error, xpath);
}

// ---- Keyed files ----------------------------------------------------------------------------

String TDetailView::SelectedKeyedFileName() {
  TWideXmlNode* key = SelectedDetailElement();
  if (key == nullptr) return {};
  // Read from the element itself: a path lookup without context passes a context variant over.
  return FOVKeyedFile->ExpandVarsIn(key->GetAttributeByName(kSAttrFileName));
}

void TDetailView::EditKeyedFileClick() { EditInShell(SelectedKeyedFileName()); }

void TDetailView::ViewKeyedFileClick() { OpenInShell(SelectedKeyedFileName()); }

}  // namespace vrd
