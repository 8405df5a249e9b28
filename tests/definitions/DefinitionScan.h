#pragma once
// Finds names that the source tree defines twice, with two different definitions, in one
// namespace: inline variables and constants a header gives, which the linker silently folds
// into one (every user then sees whichever definition it kept).
#include <filesystem>
#include <string>
#include <vector>

namespace vrd::definitions {

// One definition of a namespace-scope variable.
struct TDefinition {
  std::string QualifiedName;  // "vrd::map_texts::kSKeyAlreadyExists"
  std::string Text;           // the declaration, its tokens joined by single spaces
  std::string File;           // relative to the scanned root
  int Line = 0;
};

// The namespace-scope variable definitions of one source text that another translation unit
// can meet: every one in a header, and the inline and extern ones in a source file. Names in
// unnamed namespaces, static ones and those inside classes and functions are not collected.
std::vector<TDefinition> ScanDefinitions(const std::string& AText, const std::string& AFile, bool AHeader);

// The definitions of every C++ file below ARoot (hidden folders and build folders skipped).
std::vector<TDefinition> ScanTree(const std::filesystem::path& ARoot);

// The names defined more than once with differing texts, each with all its definitions.
std::vector<std::vector<TDefinition>> Conflicts(const std::vector<TDefinition>& ADefinitions);

}  // namespace vrd::definitions
