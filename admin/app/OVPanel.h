#pragma once
// The record of a left-hand panel: its collapsible panel and tree, whether the command line
// named it, and for a custom panel its panel specification.
//
// A record only gathers references and state: its controls belong to the side that holds them
// (as their Qt parent) and are never freed through the record. Opening, closing and resizing
// are the accordion's work, done through its panel stack.
#include <memory>
#include <vector>

#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/platform/Strings.h"

class QTreeWidget;

namespace vrd {

class TCollapsiblePanel;
class TOrvaneXmlDoc;

// The pending request of a left-hand panel.
enum class TOVPanelOpenCloseRequest { ovprNone, ovprOpen, ovprClose, ovprHide };

struct TOVPanel {
  String ovpName;  // name and title text
  // The panel on the side, with its title bar and content; open, closed or hidden.
  TCollapsiblePanel* ovpPanel = nullptr;
  QTreeWidget* ovpPanelTreeView = nullptr;  // in the panel's content
  bool ovpInCommandLine = false;
  TOrvaneXmlDoc* ovpXmlPanelSpec = nullptr;  // not owned
  // False until the panel specification has been loaded once, so that it is not expanded twice.
  bool ovpXmlPanelSpecExpanded = false;
  std::unique_ptr<TOVCustomPanelSpec> ovpCustomPanelSpec;
  bool ovpLastRefreshHadError = false;
};

using TOVPanelArray = std::vector<TOVPanel>;

}  // namespace vrd
