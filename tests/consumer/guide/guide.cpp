// The README's guide for a program's developer, each of its pieces of code run in turn on a
// copy of the example root: what a failure looks like, explicit context and user, where the
// defaults and the local keybox come from, the setup component and an update of a keyed
// document. What it prints is checked by build-client-against-install.
#include <iostream>

#include "veredav/Source/map/OrvaneKey.h"
#include "veredav/Source/map/Orvanix.h"
#include "veredav/Source/map/OrvanixSetup.h"
#include "veredav/platform/Strings.h"

namespace {

// An empty file name is how the call reports failure here. The map's last error, and its last
// keyed detail naming the calling method, then say why it failed.
void Failure() {
  auto map = vrd::TOrvanix::CreateForBranch(u"Finance/");
  vrd::String file = map->KeyedFileName(u"Ledger", u"Budget", vrd::TContextUsage::cxNone,
                                        vrd::TUserNameUsage::usrNone, u"");
  if (file.empty()) {
    std::cout << vrd::Utf16ToUtf8(map->GetKeyLastError()) << "\n";
    const vrd::TKeyedDetail& detail = map->GetLastKeyedDetail();
    std::cout << "asked by " << vrd::Utf16ToUtf8(detail.CallingMethod) << "\n";
  }
}

// The admin map takes the context and the user name as arguments: cxRequired with Production, and
// usrOptional with cfo. The default value is empty.
void ExplicitContextAndUser() {
  auto admin = vrd::TOrvanixAdmin::CreateForBranch(u"Finance/");
  vrd::String printer = admin->KeyedValueEx(u"Reports", u"Printer", vrd::TContextUsage::cxRequired, u"Production",
                                            vrd::TUserNameUsage::usrOptional, u"cfo", u"");
  std::cout << "Printer for cfo in Production: " << vrd::Utf16ToUtf8(printer) << "\n";
}

// Neither value is passed in; both are the ones the Warehouse/ map found for itself.
void Defaults() {
  auto map = vrd::TOrvanix::CreateForBranch(u"Warehouse/");
  std::cout << "default context: " << vrd::Utf16ToUtf8(map->GetDefaultMapContext()) << "\n";
  std::cout << "default user: " << vrd::Utf16ToUtf8(map->GetDefaultUserName()) << "\n";
}

void LocalKeybox() {
  auto map = vrd::TOrvanix::CreateForBranch(u"Finance/");
  // The local keybox is moved to the Warehouse/ folder under the map's root, so this Finance/ map
  // reads Stock/Site from there.
  map->SetLocalKeyboxLocation(vrd::TLocalKeyboxLocation::klCustom, map->GetOrvanixRootFolder() + u"Warehouse/");
  std::cout << "Site: " << vrd::Utf16ToUtf8(map->KeyedValue(u"Stock", u"Site", vrd::TContextUsage::cxNone,
                                                              vrd::TUserNameUsage::usrNone, u""))
            << "\n";
}

void Setup() {
  auto setup = vrd::TOrvanixSetup::CreateForBranch(u"Finance/");
  const vrd::String layout = setup->GetOrvanixRootFolder() + u"Finance/config/layout.xml";
  // Reports/Layout is saved in the branch's keybox as a file key, whose value is a path under the
  // Finance/ folder. A false result leaves the reason in the setup's last error.
  if (!setup->SaveKey(vrd::TKeyboxLocation::klBranch, u"Reports", vrd::TOrvaneKeyType::ktFile, u"Layout", layout))
    std::cout << vrd::Utf16ToUtf8(setup->GetLastError()) << "\n";
}

void Update() {
  auto map = vrd::TOrvanix::CreateForBranch(u"Finance/");
  // This is the key that Setup saved. The result may be null, so the file is created only for a
  // key that was found.
  vrd::TOrvaneKey* key = map->ActivateKey(u"Reports", u"Layout", vrd::TContextUsage::cxNone,
                                          vrd::TUserNameUsage::usrNone, u"Layout", u"");
  vrd::String error;
  if (key != nullptr && !key->GetKeyedFileExists()) key->CreateKeyedFileFromString(u"<Layout/>", error);
  vrd::TOrvaneXmlDoc* doc = key != nullptr ? key->GetKeyedFile() : nullptr;
  bool reloaded = false;
  // The document is loaded before the update begins. EndUpdate is called only after BeginUpdate
  // succeeded, and a failed EndUpdate leaves its reason in the document's last error.
  if (doc != nullptr && doc->LoadFile() && doc->BeginUpdate(reloaded)) {
    doc->ONodeAttrSave(nullptr, {u"Page"}, vrd::TContextUsage::cxNone, vrd::TVariant(u"A4"), u"size", true);
    if (!doc->EndUpdate()) std::cout << vrd::Utf16ToUtf8(doc->GetLastError()) << "\n";
  }
  // The attribute is read back after EndUpdate, with an empty string as the default.
  std::cout << "Page size: "
            << vrd::Utf16ToUtf8(doc->ONodeAttr(nullptr, {u"Page"}, vrd::TContextUsage::cxNone, vrd::TVariant(u""),
                                               u"size").ToString())
            << "\n";
}

}  // namespace

int main() {
  Failure();
  ExplicitContextAndUser();
  Defaults();
  LocalKeybox();
  // Setup comes before Update, which activates the same Reports/Layout key that Setup saves.
  Setup();
  Update();
}
