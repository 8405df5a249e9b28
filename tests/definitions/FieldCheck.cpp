// Fails when a header below one of the folders named hands out a control through a public field.
#include <iostream>

#include "FieldScan.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: " << argv[0] << " SOURCE-ROOT FOLDER...\n";
    return 2;
  }
  size_t count = 0;
  for (int i = 2; i < argc; ++i) {
    for (const auto& field : vrd::definitions::ScanPublicFieldsBelow(argv[1], argv[i])) {
      std::cout << field.File << ":" << field.Line << ": " << field.Class << "::" << field.Name
                << " is a public field: " << field.Text << "\n";
      ++count;
    }
  }
  std::cout << count << " public fields holding controls\n";
  return count == 0 ? 0 : 1;
}
