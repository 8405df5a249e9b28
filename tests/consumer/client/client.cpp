// Finds the ledger's settings file and the report printer of branch Finance/ by key.
#include <iostream>

#include "veredav/Source/map/Orvanix.h"
#include "veredav/platform/Strings.h"
#include "veredav/regex/RegExSingle.h"

int main() {
  using namespace vrd;
  auto map = TOrvanix::CreateForBranch(u"Finance/");
  const String file = map->KeyedFileName(u"Ledger", u"Settings", TContextUsage::cxNone, TUserNameUsage::usrNone, u"");
  // The variant of the map's default context, when the keybox has one.
  const String printer =
      map->KeyedValue(u"Reports", u"Printer", TContextUsage::cxOptional, TUserNameUsage::usrNone, u"none");
  TvrlRegExSingle regex(nullptr);
  const bool isXml = regex.IsMatch8("\\.xml$", Utf16ToUtf8(file), 1, 0, {}, {});
  std::cout << "Ledger/Settings: " << Utf16ToUtf8(file) << (isXml ? " (XML)" : "") << "\n"
            << "Reports/Printer in " << Utf16ToUtf8(map->GetDefaultMapContext()) << ": " << Utf16ToUtf8(printer)
            << "\n";
  return file.empty() ? 1 : 0;
}
