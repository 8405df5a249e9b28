#pragma once
// The detail tree: the global-settings, context or keybox file of the node selected in a
// built-in tree, shown as a tree of its elements, and the edits of those elements (key groups
// and keys through the setup component). It owns the tree, the document it shows with that
// document's last error, and the attribute specifications of the nodes. The title above the
// tree, the setting page in its place, the menus and the left-hand trees are the window's:
// they are reached through the events below.
#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>

#include "veredav/admin/app/detail/NodeSpecs.h"
#include "veredav/admin/app/TreeActionItems.h"
#include "veredav/platform/Strings.h"

class QModelIndex;
class QPoint;
class QTreeView;
class QTreeWidgetItem;

namespace vrd {

class TDetailTreeModel;
class TOrvaneXmlDoc;
class TPanel;
class TWideXmlNode;
struct TWindowShared;
enum class TKeyboxLocation : uint8_t;
enum class TOrvaneKeyType : uint8_t;

// A QObject for its connections' context: they end with the view, which goes before the
// window's controls.
class TDetailView : public QObject {
 public:
  explicit TDetailView(TWindowShared& AShared);

  // The tree and its model in AParent, hidden, filling it through its alignment.
  void CreateControls(TPanel* AParent);
  // The tree's selection and pop-up requests reported to the view.
  void ConnectControls();

  void FillNodeSpecs();
  // The file of the active built-in tree's selection in the tree; a custom panel's node goes
  // to the setting page instead.
  void ShowOVNodeDetail();
  void tviewDetailChange(const QModelIndex& ANode);
  void tviewDetailContextPopup(const QPoint& APos);
  void SelectDetailNodeByXPath(const String& AXPath);
  // Points the setup component at the keybox shown and says where it lies.
  TKeyboxLocation KeyboxLocationOfSelection();

  // Detail tree actions.
  void EditGlobalSettingsClick();
  void EditContextClick();
  void AddVariablesNodeClick();
  void AddKeyGroupsNodeClick();
  void AddVarNodeClick();
  void DeleteVariablesNodeClick();
  void DeleteVarClick();
  void AddKeyGroupClick();
  void DeleteKeyGroupClick();
  void AddKey2FileClick();
  void AddKey2FolderClick();
  void AddKey2ValueClick();
  void DeleteKeyEntryClick();
  void EditNodePropertiesClick();
  void EditKeyedFileClick();
  void ViewKeyedFileClick();

  // The most lines a keybox may give the detail tree; without a value set here, what the
  // memory of the machine can hold (DetailLineBudget). A larger keybox is refused.
  void SetLineBudget(std::optional<int64_t> ALines) { FLineBudget = ALines; }

  // ---- Controls: Qt children of the parent given, freed with it ---------------------------
  QTreeView* tviewDetail = nullptr;
  // The lines of tviewDetail; a child of it.
  TDetailTreeModel* DetailModel() const { return FModel; }

  // ---- Events the window sets -------------------------------------------------------------
  // The active custom panel's node is shown on the setting page, without the detail title.
  std::function<void()> OnShowCustomDetail;
  // The detail title is shown and the setting page hidden: the tree takes the side.
  std::function<void()> OnShowTreeDetail;
  // The detail title says ATitle.
  std::function<void(const String& ATitle)> OnSetDetailTitle;
  // The selected node of the active tree; null when none.
  std::function<QTreeWidgetItem*()> OnGetSelectedNode;
  // The folder of a node of the active built-in tree, with a trailing "/".
  std::function<String(const QTreeWidgetItem* ANode)> OnGetNodeFolder;
  // The active tree rebuilt from the file system.
  std::function<void()> OnPopulateActiveTree;
  // The Action menu and the tree pop-up hold AItems (none: empty) and belong to the detail tree.
  std::function<void(const TTreeActionItems& AItems)> OnDetailMenuItems;
  // The tree pop-up menu shown at AGlobalPos.
  std::function<void(const QPoint& AGlobalPos)> OnPopupMenu;

 private:
  TWideXmlNode* SelectedDetailElement();
  // AChange inside an update of the shown document; the failure text, empty on success.
  // AChangedRefusal (null: none) refuses a file that another process changed.
  String UpdateShownDocument(const char16_t* AChangedRefusal, const std::function<bool()>& AChange);
  // The message shown, the detail view rebuilt and the element at AXPath selected again.
  void RebuildDetail(const String& AMessage, const String& AXPath);
  void EditDefaultContext(const char16_t* ATitle, const char16_t* AFailurePrefix);
  void AddDetailChildNode(const String& AName);
  // The delimiters of a Variables element asked for, offered as ABegin and AEnd hold them or,
  // where empty, filled in; false when the dialog was cancelled.
  bool AskVarDelimiters(String& ABegin, String& AEnd);
  void DeleteDetailNode(const QModelIndex& ALine);
  void AddKeyEntryClick(TOrvaneKeyType AKeyType);
  // False when the keybox of the selection, as it is on disk now, loads without the key group
  // AName: the setup would write the group anew for a key added to it.
  bool KeyGroupStillThere(const String& AName);
  String SelectedKeyedFileName();

  // The window's own state.
  TWindowShared& FShared;
  TOrvaneXmlDoc* FOVKeyedFile = nullptr;  // owned by its temporary key of FShared.FOV
  String FOVKeyedFileError;
  TNodeSpecArray FNodeSpecs;
  std::optional<int64_t> FLineBudget;
  TDetailTreeModel* FModel = nullptr;
};

// The number of detail lines that the memory still available to the process can hold: the
// smaller of the machine's available memory and what the address-space limit leaves, over a
// line's share with room to spare.
int64_t DetailLineBudget();

}  // namespace vrd
