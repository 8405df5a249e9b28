#include "admin/app/SettingSave.h"

#include "Source/map/OrvaneErrors.h"
#include "Source/map/OrvaneXmlDoc.h"
#include "admin/app/SettingPageMessages.h"
#include "admin/model/ConfigGroup.h"
#include "admin/model/ConfigSetting.h"
#include "platform/Exceptions.h"

namespace vrd {

namespace {

constexpr char16_t kLineBreak[] = u"\r\n";

// The context the row's value is written for: the group's for the override actions.
String ContextOfAction(const TConfigSetting& ASetting, TSettingAction AAction) {
  const bool overrideAction =
      AAction == TSettingAction::saUpdateContextOverride || AAction == TSettingAction::saRemoveContextOverride;
  if (!overrideAction || ASetting.GetParentGroup() == nullptr) return {};
  return ASetting.GetParentGroup()->GetGroupContext();
}

void PerformRowAction(const TSettingSaveRow& ARow) {
  TConfigSetting& setting = *ARow.Setting;
  switch (ARow.Action) {
    case TSettingAction::saNoAction:
    case TSettingAction::saDisplay: return;
    case TSettingAction::saUpdateContextFreeValue:
    case TSettingAction::saUpdateContextOverride:
      setting.SetContextToUseOnSet(ContextOfAction(setting, ARow.Action));
      setting.SetValue(ARow.Value);
      return;
    case TSettingAction::saRemoveContextFreeValue:
    case TSettingAction::saRemoveContextOverride:
      setting.SetContextToUseOnSet(ContextOfAction(setting, ARow.Action));
      setting.SetValue(kSUnspecifiedValue);
      return;
    case TSettingAction::saUpdateGrid: setting.SaveTagListKeyValues(); return;
  }
}

// Begins the update of ADoc; a failure or a reload leaves none open and appends its message.
void BeginDocUpdate(TOrvaneXmlDoc& ADoc, String& AMessages, const char16_t* AReloadMessage) {
  bool reloaded = false;
  if (!ADoc.BeginUpdate(reloaded)) {
    AppendSaveError(AMessages, ADoc.GetLastError());
  } else if (reloaded) {
    AppendSaveError(AMessages, AReloadMessage);
    ADoc.CancelUpdate();
  }
}

void EndDocUpdate(TOrvaneXmlDoc& ADoc, String& AMessages) {
  const String error = EndUpdateOrReload(ADoc);
  if (!error.empty()) AppendSaveError(AMessages, error);
}

}  // namespace

String EndUpdateOrReload(TOrvaneXmlDoc& ADoc) {
  if (ADoc.EndUpdate()) return {};
  String error = ADoc.GetLastError();
  if (error.empty()) error = kSRefreshIsRequired;
  try {
    ADoc.LoadFile();
  } catch (const std::exception& e) {
    error += kLineBreak + ExceptionText(e);
  }
  return error;
}

void AppendSaveError(String& AMessages, const String& AMessage) {
  if (!AMessages.empty()) AMessages += kLineBreak;
  AMessages += AMessage;
}

String SaveSettingRows(const std::vector<TSettingSaveRow>& ARows) {
  String messages;
  TOrvaneXmlDoc* doc = nullptr;  // the document whose update is open, when there is no message
  for (const TSettingSaveRow& row : ARows) {
    TOrvaneXmlDoc* rowDoc = row.Setting->GetSettingConfigFileDoc();
    if (rowDoc != doc) {
      if (doc != nullptr) EndDocUpdate(*doc, messages);
      if (!messages.empty()) return messages;
      doc = rowDoc;
      if (doc != nullptr) BeginDocUpdate(*doc, messages, kSConfigFileChanged);
      if (!messages.empty()) return messages;
    }
    try {
      PerformRowAction(row);
    } catch (const Exception& E) {
      AppendSaveError(messages, E.Message());
      if (doc != nullptr) doc->CancelUpdate();
      return messages;
    }
  }
  if (doc != nullptr) EndDocUpdate(*doc, messages);
  return messages;
}

String SaveFailureText(const String& AMessages) {
  if (AMessages.empty()) return {};
  String text = AMessages;
  AppendSaveError(text, kSRefreshIsRequired);
  return text;
}

String CancelAddedNode(TOrvaneXmlDoc& ADoc, TWideXmlNode* ANode, bool& AFileReloaded) {
  AFileReloaded = false;
  if (!ADoc.BeginUpdate(AFileReloaded)) return ADoc.GetLastError();
  if (AFileReloaded) {
    ADoc.CancelUpdate();
    return kSUnableToCancelAdd;
  }
  try {
    if (ANode != nullptr) {
      ADoc.SetLastNode(nullptr);
      ANode->Delete();
    }
  } catch (const Exception& E) {
    ADoc.CancelUpdate();
    return E.Message();
  }
  return EndUpdateOrReload(ADoc);
}

}  // namespace vrd
