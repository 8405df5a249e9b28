/*
 * Checks the setting page's rows and writes their values into their configuration documents.
 * RowValueRefusals runs each update row through SettingValueRefusal before anything is written.
 * SaveSettingRows then walks the rows in order, opening one update for each run of consecutive
 * rows that share a document and closing it before the next run begins. Failures come back as
 * text, one message per line, and the number of rows before the failed run says how many were
 * saved. CancelAddedNode uses the same begin and end helpers to delete an added node.
 */
#include "veredav/admin/app/SettingSave.h"

#include "veredav/Source/map/OrvaneErrors.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/model/ConfigGroup.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/ValueRules.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"
#include "veredav/regex/RegExSingle.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

// Separates the messages gathered by AppendSaveError and the extra error text added by
// EndUpdateOrReload.
constexpr char16_t kLineBreak[] = u"\r\n";

// The context the row's value is written for: the group's for the override actions.
String ContextOfAction(const TConfigSetting& ASetting, TSettingAction AAction) {
  const bool overrideAction =
      AAction == TSettingAction::saUpdateContextOverride || AAction == TSettingAction::saRemoveContextOverride;
  // Context-free actions are written with an empty context, as are overrides of a setting that has
  // no parent group.
  if (!overrideAction || ASetting.GetParentGroup() == nullptr) return {};
  return ASetting.GetParentGroup()->GetGroupContext();
}

void PerformRowAction(const TSettingSaveRow& ARow) {
  TConfigSetting& setting = *ARow.Setting;
  switch (ARow.Action) {
    case TSettingAction::saNoAction:
    // Save leaves these rows alone.
    case TSettingAction::saDisplay: return;
    case TSettingAction::saUpdateContextFreeValue:
    case TSettingAction::saUpdateContextOverride:
      setting.SetContextToUseOnSet(ContextOfAction(setting, ARow.Action));
      setting.SetValue(ARow.Value);
      return;
    case TSettingAction::saRemoveContextFreeValue:
    case TSettingAction::saRemoveContextOverride:
      setting.SetContextToUseOnSet(ContextOfAction(setting, ARow.Action));
      // A value is removed by setting the unspecified text as the value, for the context chosen on
      // the line above.
      setting.SetValue(kSUnspecifiedValue);
      return;
    // Grid rows ignore Value; the setting saves its own tag list.
    case TSettingAction::saUpdateGrid: setting.SaveTagListKeyValues(); return;
  }
}

// Begins the update of ADoc; a failure or a reload leaves none open and appends its message.
// True when the file was reloaded because another process changed it.
bool BeginDocUpdate(TOrvaneXmlDoc& ADoc, String& AMessages, const char16_t* AReloadMessage) {
  bool reloaded = false;
  // A failure here opens no update, so nothing needs to be cancelled.
  if (!BeginUpdateOfReadFile(ADoc, reloaded)) {
    AppendSaveError(AMessages, ADoc.GetLastError());
  } else if (reloaded) {
    AppendSaveError(AMessages, AReloadMessage);
    // A reloaded file no longer holds the values the page was built from, so the update is dropped
    // before any row is written.
    ADoc.CancelUpdate();
    return true;
  }
  return false;
}

void EndDocUpdate(TOrvaneXmlDoc& ADoc, String& AMessages) {
  const String error = EndUpdateOrReload(ADoc);
  if (!error.empty()) AppendSaveError(AMessages, error);
}

bool IsUpdateAction(TSettingAction AAction) {
  return AAction == TSettingAction::saUpdateContextFreeValue || AAction == TSettingAction::saUpdateContextOverride;
}

}  // namespace

String SettingValueRefusal(const TConfigSetting& ASetting, const String& AValue) {
  if (ASetting.GetSettingType() == TSettingType::stInteger) {
    int64_t value = 0;
    // The range is inclusive: with RangeLow 1 and RangeHigh 10, "10" passes but "12" and "abc" are
    // refused.
    if (!ParseWholeNumber(AValue, value) || value < ASetting.RangeLow || value > ASetting.RangeHigh)
      return Format(kSValueNotAnInteger, {ASetting.Caption, AValue, ASetting.RangeLow, ASetting.RangeHigh});
  }
  if (ASetting.RegExMask.empty()) return {};
  try {
    TvrlRegExSingle regex(nullptr);
    const TMatchOptions matchDefaults{TMatchOption::moUseDefault};
    const TPatternOptions patternDefaults{TPatternOption::poUseDefault};
    // The mask alone first, so that one that does not compile is told as it was written.
    TPatternStatus status;
    if (!regex.ActivatePattern(ASetting.RegExMask, status, patternDefaults))
      return Format(kSMaskUnusable, {ASetting.Caption, ASetting.RegExMask, status.ErrorMessage});
    // Strings are searched from position 1.
    if (!regex.IsMatch(u"\\A(?:" + ASetting.RegExMask + u")\\z", AValue, 1, 0, matchDefaults, patternDefaults))
      return Format(kSValueNotMatchingMask, {ASetting.Caption, AValue, ASetting.RegExMask});
  } catch (const std::exception& E) {
    return Format(kSMaskUnusable, {ASetting.Caption, ASetting.RegExMask, ExceptionText(E)});
  }
  return {};
}

String RowValueRefusals(const std::vector<TSettingSaveRow>& ARows, int32_t& AFirstRow) {
  AFirstRow = -1;
  String refusals;
  for (size_t i = 0; i < ARows.size(); ++i) {
    // Only rows that write a value are checked; removals and grid rows pass.
    if (!IsUpdateAction(ARows[i].Action)) continue;
    const String refusal = SettingValueRefusal(*ARows[i].Setting, ARows[i].Value);
    if (refusal.empty()) continue;
    AppendSaveError(refusals, refusal);
    // Keeps the index of the first refused row only.
    if (AFirstRow < 0) AFirstRow = static_cast<int32_t>(i);
  }
  // Added once, after every refusal.
  if (!refusals.empty()) AppendSaveError(refusals, kSNothingSaved);
  return refusals;
}

bool BeginUpdateOfReadFile(TOrvaneXmlDoc& ADoc, bool& AFileReloaded) {
  AFileReloaded = false;
  // An unread or broken document is loaded first and counted as reloaded, because its content in
  // memory has changed.
  if (ADoc.GetXmlOK()) return ADoc.BeginUpdate(AFileReloaded);
  if (!ADoc.LoadFile() || !ADoc.BeginUpdate(AFileReloaded)) return false;
  AFileReloaded = true;
  return true;
}

String EndUpdateOrReload(TOrvaneXmlDoc& ADoc) {
  if (ADoc.EndUpdate()) return {};
  String error = ADoc.GetLastError();
  // An EndUpdate failure without an error text still yields a message.
  if (error.empty()) error = kSRefreshIsRequired;
  try {
    ADoc.LoadFile();
  } catch (const std::exception& e) {
    // A failed reload adds its text on a new line after the update's error.
    error += kLineBreak + ExceptionText(e);
  }
  return error;
}

void AppendSaveError(String& AMessages, const String& AMessage) {
  if (!AMessages.empty()) AMessages += kLineBreak;
  AMessages += AMessage;
}

String SaveSettingRows(const std::vector<TSettingSaveRow>& ARows, TSaveOutcome* AOutcome) {
  TSaveOutcome outcome;
  String messages;
  TOrvaneXmlDoc* doc = nullptr;  // the document whose update is open, when there is no message
  size_t runStart = 0;           // the first row of that update
  const auto finish = [&](size_t ASaved) {
    outcome.SavedRows = ASaved;
    if (AOutcome != nullptr) *AOutcome = outcome;
    return messages;
  };
  for (size_t i = 0; i < ARows.size(); ++i) {
    const TSettingSaveRow& row = ARows[i];
    TOrvaneXmlDoc* rowDoc = row.Setting->GetSettingConfigFileDoc();
    if (rowDoc != doc) {
      if (doc != nullptr) EndDocUpdate(*doc, messages);
      // A failed end of the previous run stops here, and runStart still marks that run, so only
      // the rows before it count as saved.
      if (!messages.empty()) return finish(runStart);
      doc = rowDoc;
      runStart = i;
      // On a reload BeginDocUpdate appends a message, so the return on the next line stops the
      // save with this run's rows unsaved.
      if (doc != nullptr) outcome.FileChanged = BeginDocUpdate(*doc, messages, kSConfigFileChanged);
      if (!messages.empty()) return finish(runStart);
    }
    try {
      PerformRowAction(row);
    } catch (const Exception& E) {
      AppendSaveError(messages, E.Message());
      // Rows already changed in this run are discarded with the update; earlier runs were already
      // ended.
      if (doc != nullptr) doc->CancelUpdate();
      return finish(runStart);
    }
  }
  if (doc != nullptr) EndDocUpdate(*doc, messages);
  // For example, with rows 0 to 2 in one file and rows 3 to 4 in another, a failed end of the
  // second update reports 3 saved rows.
  return finish(messages.empty() ? ARows.size() : runStart);
}

String SaveFailureText(const String& AMessages) {
  if (AMessages.empty()) return {};
  String text = AMessages;
  // Any failure ends with a request to refresh.
  AppendSaveError(text, kSRefreshIsRequired);
  return text;
}

String CancelAddedNode(TOrvaneXmlDoc& ADoc, TWideXmlNode* ANode, bool& AFileReloaded) {
  AFileReloaded = false;
  if (!BeginUpdateOfReadFile(ADoc, AFileReloaded)) return ADoc.GetLastError();
  if (AFileReloaded) {
    ADoc.CancelUpdate();
    // The file was reloaded, so the update is cancelled and ANode is not deleted.
    return kSUnableToCancelAdd;
  }
  try {
    if (ANode != nullptr) {
      // Clears the document's last node before deleting ANode.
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
