#pragma once
// The tokens of a C++ source text, as the tree's scans read it.
#include <string>
#include <vector>

namespace vrd::definitions {

struct TToken {
  std::string Text;
  int Line = 0;
  bool Literal = false;  // a string or character literal
};

// Tokens of the text without comments and preprocessor lines; adjacent string literals
// become one, as the compiler joins them.
std::vector<TToken> Tokenize(const std::string& S);

}  // namespace vrd::definitions
