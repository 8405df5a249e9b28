// Fails when a name of the tree has two different definitions in one namespace.
#include <iostream>

#include "DefinitionScan.h"

// Exits with 2 on a wrong argument count, with 1 when any name has differing definitions and with
// 0 otherwise; each conflict prints a heading with its count, then one file:line: text line per
// definition.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " SOURCE-ROOT\n";
    return 2;
  }
  const auto definitions = vrd::definitions::ScanTree(argv[1]);
  const auto conflicts = vrd::definitions::Conflicts(definitions);
  for (const auto& conflict : conflicts) {
    std::cout << conflict.front().QualifiedName << " has " << conflict.size() << " differing definitions:\n";
    for (const auto& definition : conflict)
      std::cout << "  " << definition.File << ":" << definition.Line << ": " << definition.Text << "\n";
  }
  std::cout << definitions.size() << " definitions, " << conflicts.size() << " names with differing ones\n";
  return conflicts.empty() ? 0 : 1;
}
