#pragma once
// Named folder and file-name locations: "configfolder" and "configfilename" settings register
// their expanded values under their IDs, and dynamic configuration file nodes find their
// files through them. IDs are compared ignoring case; lines keep the order they were added.
#include "veredav/admin/model/PanelSpecTypes.h"
#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TConfigLocationIDs {
 public:
  TConfigLocationIDs() = default;
  virtual ~TConfigLocationIDs() = default;

  // Each refusal is false with its reason in LastError; a success clears LastError (except
  // SetNodeConfiguredUsingID, which leaves it).
  bool AddID(const String& ID, const String& Value);
  bool DeleteID(const String& ID);
  // The line's node (not owned).
  bool SetNodeConfiguredUsingID(TcpsNode* ANode, const String& ID);
  // Empty, or none, when no line is named ID.
  String GetIDValue(const String& ID) const;
  TcpsNode* GetIDNode(const String& ID) const;

  const String& GetLastError() const { return FLastError; }

 private:
  TStringList FLocationIDs;  // ID=value lines; a line's object is a node (not owned)
  String FLastError;
};

}  // namespace vrd
