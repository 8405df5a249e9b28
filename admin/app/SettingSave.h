#pragma once
// Writing the setting page's changed rows to their configuration files, and taking back a
// node that was just added. Each runs inside the update transaction of the keyed document,
// so a file that another process changed meanwhile is never overwritten.
#include <vector>

#include "veredav/admin/app/SettingPageTypes.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TOrvaneXmlDoc;
class TWideXmlNode;

// One row as Save sees it.
struct TSettingSaveRow {
  TConfigSetting* Setting = nullptr;  // not owned
  TSettingAction Action = TSettingAction::saNoAction;
  String Value;  // the row control's value, for the two update actions
};

// ADoc's BeginUpdate, for a document whose last read of its file succeeded. One that failed
// (the file half written by another program, say) holds only what could be read of it, which
// an update would write over the whole file: the file is read again first. When that read
// succeeds the update begins with AFileReloaded set, as after a reload that BeginUpdate finds;
// when it fails nothing is begun and the document's LastError says why.
bool BeginUpdateOfReadFile(TOrvaneXmlDoc& ADoc, bool& AFileReloaded);

// Ends ADoc's update. When that fails, the document is read again from its file (a failed
// write would otherwise leave changes in memory that no later update could begin on), so the
// next action works on what the file holds. The failure's message; empty when it ended well.
String EndUpdateOrReload(TOrvaneXmlDoc& ADoc);

// Appends AMessage to AMessages, after a line break when AMessages holds text already.
void AppendSaveError(String& AMessages, const String& AMessage);

// Why AValue cannot be written to ASetting, or the empty text when it can: an integer setting
// takes only a whole number inside its range, a setting with a mask only a value that the mask
// matches as a whole. The text names the setting by its caption, the value and the rule.
String SettingValueRefusal(const TConfigSetting& ASetting, const String& AValue);

// The refusals of the rows that would write a value, one per line and followed by "Nothing
// has been saved..."; empty when every value may be written. AFirstRow: the index of the first
// refused row, -1 when none is.
String RowValueRefusals(const std::vector<TSettingSaveRow>& ARows, int32_t& AFirstRow);

// How far a save came: the rows before SavedRows belong to updates that were ended (their
// documents are written); FileChanged says that the save stopped at a file another process
// had changed, which was read again.
struct TSaveOutcome {
  size_t SavedRows = 0;
  bool FileChanged = false;
};

// Saves ARows in order, one update per run of consecutive rows that share a document
// (unchanged rows included), and performs the rows' actions. At the first failure no
// further update is begun or ended and the remaining rows are skipped: a reload found by
// BeginUpdate (or BeginUpdateOfReadFile's read of a file whose last read failed) cancels that
// update; a failed BeginUpdate or EndUpdate gives the document's LastError; an exception raised
// while a row is written cancels the open update and gives its message. The failure messages, joined by line breaks; empty when everything was saved. A
// row without a document ends the open update and begins none. AOutcome, when given, says how
// far it came.
String SaveSettingRows(const std::vector<TSettingSaveRow>& ARows, TSaveOutcome* AOutcome = nullptr);

// SaveSettingRows' result as the user sees it: the failure messages and "Refresh is
// required"; empty when there were none.
String SaveFailureText(const String& AMessages);

// Deletes ANode (just added to ADoc) inside an update of ADoc. When the file changed on disk
// meanwhile the update is cancelled, the node stays in the file and AFileReloaded is set.
// The message to show; empty when the node was taken out.
String CancelAddedNode(TOrvaneXmlDoc& ADoc, TWideXmlNode* ANode, bool& AFileReloaded);

}  // namespace vrd
