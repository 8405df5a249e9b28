/*
 * Keeps the location table as ID=value lines looked up by name: adding refuses an ID that is
 * already present, while deleting or binding a node refuses one that is absent. Each refusal
 * leaves its reason in FLastError.
 */
#include "veredav/admin/model/ConfigLocationIDs.h"

#include "veredav/admin/model/ModelMessages.h"

using namespace vrd::model_texts;

namespace vrd {

bool TConfigLocationIDs::AddID(const String& ID, const String& Value) {
  // IndexOfName matches only the part before "=", so an ID is refused even when its existing value
  // differs from Value.
  if (FLocationIDs.IndexOfName(ID) >= 0) {
    FLastError = kSLocationID + ID + kSLocationAlreadyExists;
    return false;
  }
  FLocationIDs.Add(ID + u"=" + Value);
  FLastError.clear();
  return true;
}

bool TConfigLocationIDs::DeleteID(const String& ID) {
  const int index = FLocationIDs.IndexOfName(ID);
  if (index < 0) {
    FLastError = kSLocationID + ID + kSLocationAlreadyDeleted;
    return false;
  }
  FLocationIDs.Delete(index);
  FLastError.clear();
  return true;
}

bool TConfigLocationIDs::SetNodeConfiguredUsingID(TcpsNode* ANode, const String& ID) {
  const int index = FLocationIDs.IndexOfName(ID);
  if (index < 0) {
    FLastError = kSLocationID + ID + kSLocationNotFound;
    return false;
  }
  // The node is stored as the line's object, next to the value, and is not owned; GetIDNode hands
  // it back.
  FLocationIDs.SetObjects(index, TLineObject(static_cast<const void*>(ANode)));
  return true;
}

String TConfigLocationIDs::GetIDValue(const String& ID) const {
  const int index = FLocationIDs.IndexOfName(ID);
  return index < 0 ? String() : FLocationIDs.GetValueFromIndex(index);
}

TcpsNode* TConfigLocationIDs::GetIDNode(const String& ID) const {
  const int index = FLocationIDs.IndexOfName(ID);
  return index < 0 ? nullptr : FLocationIDs.GetObjects(index).As<TcpsNode>();
}

}  // namespace vrd
