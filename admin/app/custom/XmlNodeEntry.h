#pragma once
// The four menu actions of custom panel nodes that change a configuration file: add a
// node, duplicate a node, rename a node's identifying attribute and delete an empty node.
// These routines hold everything but the dialog, the message box and the tree: the caller
// asks the administrator, hands the answer in, shows Message, rebuilds the tree when asked
// and selects Path.
//
// Every change runs inside one update transaction of the configuration document, which is
// closed (ended or cancelled) before a routine returns.
#include <cstdint>
#include <vector>

#include "veredav/admin/model/PanelMenu.h"
#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TcpsNode;
class TOrvaneXmlDoc;
class TWideXmlNode;

// The caption paths (captions from the root joined by a tab) of the selected tree node,
// its parent and its grandparent; empty where there is none.
struct TCaptionPaths {
  String Node;
  String Parent;
  String GrandParent;
};

// What an action leaves for the window.
struct TXmlNodeActionResult {
  String Message;  // the messages joined by line breaks; empty for none
  // The caption path to select afterwards, where no row shows LandOn; empty selects nothing.
  String Path;
  bool RefreshReqd = false;
  bool Added = false;  // a node was added or duplicated and written
  // The element the action lands on: the one added, duplicated or renamed, or the one whose
  // identifier refused the change. Its row is the one selected, whatever its caption.
  std::vector<int32_t> LandOnPosition;  // where it stands (see ElementPosition); empty for none
  const TOrvaneXmlDoc* LandOnDoc = nullptr;  // in which document (compared, never used)
};

// The dialog of an add or duplicate entry, and what reading its answer back needs.
struct TAddOrDuplicateForm {
  bool Duplicate = false;
  String MainCaption;  // "Add" or "Duplicate"
  bool WildCard = false;  // adXpath holds "{WildCardTagName}"
  String KeyCaption;
  String WildCardCaption;
  bool KeyOptionsKnown = false;  // the key row is a select list
  String KeyOptions;             // its options, name=caption pairs joined by "|"
  bool SelectBlankAllowed = false;
  TcpsNode* List = nullptr;  // the node list the new node joins (not owned)
  bool InsertBeforeOffered = false;
};

// Fills ParamList (name=value lines, object = width) and Hints with the dialog rows of the
// add or duplicate entry Entry of Cps. False with ErrorMessage when Cps has no node list.
bool BuildAddOrDuplicateForm(const TcpsNode& Cps, const TcpsMenuItem& Entry, bool Duplicate, TStringList& ParamList,
                             TStringList& Hints, TAddOrDuplicateForm& Form, String& ErrorMessage);

// Carries out the add or duplicate after the dialog's OK; Values are its returned lines.
TXmlNodeActionResult AddOrDuplicateXmlNode(const TcpsNode& Cps, const TmiActionData& Ad,
                                           const TAddOrDuplicateForm& Form, const TStringList& Values,
                                           const TCaptionPaths& Paths);

// The element a rename changes (adXpath without context) and its identifier; null when
// there is none.
TWideXmlNode* RenameTarget(const TmiActionData& Ad, String& OldValue);
// The dialog row of a rename.
void BuildRenameForm(const TmiActionData& Ad, const String& OldValue, TStringList& ParamList);
// Renames Target's identifier to the trimmed NewValue.
TXmlNodeActionResult RenameXmlNodeIdentifier(TWideXmlNode* Target, const TmiActionData& Ad, const String& OldValue,
                                             const String& NewValue, const TCaptionPaths& Paths);

// Whether the element at adXpath exists and is empty (see adEmptyIfNoTagsNamed).
bool XmlNodeIsEmpty(const TmiActionData& Ad);
// The question asked before a delete.
String DeleteConfirmationText(const TcpsMenuItem& Entry, const String& NodeCaption);
// Deletes the element at adXpath.
TXmlNodeActionResult DeleteXmlNodeIfEmpty(const TcpsMenuItem& Entry, const TCaptionPaths& Paths);

// The caption of the first option without a value, or empty.
String FirstBlankOptionValue(const String& Options);

}  // namespace vrd
