/*
 * Finds namespace-scope variable definitions in C++ text and picks out names defined with
 * differing texts. Tokenize turns text into tokens with their lines, dropping comments and
 * preprocessor lines; TScanner walks the tokens once, cutting them into statements and keeping a
 * stack of open namespaces, and Analyse records the definitions of each statement. ScanTree scans
 * every file below a root in path order, and Conflicts groups the results by qualified name.
 */
#include "DefinitionScan.h"
#include "Tokens.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace vrd::definitions {
namespace {

bool IsIdentStart(char C) { return std::isalpha(static_cast<unsigned char>(C)) || C == '_'; }
bool IsIdentChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

// Spellings that may prefix a string or character literal; those ending in R start a raw string
// when a double quote follows.
bool IsStringPrefix(const std::string& AWord) {
  static const std::set<std::string> prefixes{"u8", "u", "U", "L", "R", "u8R", "uR", "UR", "LR"};
  return prefixes.count(AWord) != 0;
}

}  // namespace

// Tokens are identifiers, numbers, literals with their prefix and quotes, '::', or any other
// single character, each with the line it starts on; whitespace, comments and preprocessor lines
// are dropped.
std::vector<TToken> Tokenize(const std::string& S) {
  std::vector<TToken> tokens;
  size_t i = 0;
  int line = 1;
  bool lineStart = true;
  // Adjacent string literals become one token, as the compiler joins them: after "a", u"b" finds
  // lastQuote 0, takes the prefix u from the second and leaves u"ab". So u"No root " u"element"
  // reads the same as u"No root element".
  auto push = [&](std::string AText, int ALine, bool ALiteral) {
    if (ALiteral && AText.size() >= 2 && AText.back() == '"' && !tokens.empty() && tokens.back().Literal &&
        tokens.back().Text.back() == '"') {
      // "a" u"b": the prefix of the first that has one, the contents joined.
      std::string& last = tokens.back().Text;
      const size_t lastQuote = last.find('"');
      const size_t quote = AText.find('"');
      const std::string prefix = lastQuote > 0 ? last.substr(0, lastQuote) : AText.substr(0, quote);
      last = prefix + last.substr(lastQuote, last.size() - lastQuote - 1) + AText.substr(quote + 1);
      return;
    }
    tokens.push_back({std::move(AText), ALine, ALiteral});
  };
  while (i < S.size()) {
    const char c = S[i];
    if (c == '\n') {
      ++line;
      ++i;
      lineStart = true;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < S.size() && S[i + 1] == '/') {
      while (i < S.size() && S[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < S.size() && S[i + 1] == '*') {
      i += 2;
      while (i + 1 < S.size() && !(S[i] == '*' && S[i + 1] == '/')) {
        if (S[i] == '\n') ++line;
        ++i;
      }
      i += 2;
      continue;
    }
    if (c == '#' && lineStart) {
      while (i < S.size() && S[i] != '\n') {
        if (S[i] == '\\' && i + 1 < S.size() && S[i + 1] == '\n') {
          ++line;
          ++i;
        }
        ++i;
      }
      continue;
    }
    lineStart = false;
    const int startLine = line;
    if (IsIdentStart(c)) {
      size_t j = i;
      while (j < S.size() && IsIdentChar(S[j])) ++j;
      std::string word = S.substr(i, j - i);
      if (j < S.size() && (S[j] == '"' || S[j] == '\'') && IsStringPrefix(word)) {
        if (word.back() == 'R' && S[j] == '"') {
          // A raw string: R"delim( ... )delim".
          const size_t open = S.find('(', j);
          const std::string delim = S.substr(j + 1, open - j - 1);
          const std::string close = ")" + delim + "\"";
          const size_t end = S.find(close, open);
          const size_t stop = end == std::string::npos ? S.size() : end + close.size();
          line += static_cast<int>(std::count(S.begin() + static_cast<long>(i), S.begin() + static_cast<long>(stop), '\n'));
          push(S.substr(i, stop - i), startLine, true);
          i = stop;
          continue;
        }
        i = j;  // the literal below carries the prefix
        const char quote = S[i];
        size_t k = i + 1;
        while (k < S.size() && S[k] != quote && S[k] != '\n') k += S[k] == '\\' ? 2 : 1;
        push(word + S.substr(i, k + 1 - i), startLine, quote == '"');
        i = k + 1;
        continue;
      }
      push(std::move(word), startLine, false);
      i = j;
      continue;
    }
    if (c == '"' || c == '\'') {
      size_t k = i + 1;
      while (k < S.size() && S[k] != c && S[k] != '\n') k += S[k] == '\\' ? 2 : 1;
      push(S.substr(i, k + 1 - i), startLine, c == '"');
      i = k + 1;
      continue;
    }
    // A number takes identifier characters, dots, digit separators and a sign right after e, E, p
    // or P, so 1'000 and 1e-5 are one token each.
    if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (j < S.size() && (IsIdentChar(S[j]) || S[j] == '.' || S[j] == '\'' ||
                              ((S[j] == '+' || S[j] == '-') && std::strchr("eEpP", S[j - 1]) != nullptr)))
        ++j;
      push(S.substr(i, j - i), startLine, false);
      i = j;
      continue;
    }
    if (c == ':' && i + 1 < S.size() && S[i + 1] == ':') {
      push("::", startLine, false);
      i += 2;
      continue;
    }
    push(std::string(1, c), startLine, false);
    ++i;
  }
  return tokens;
}

namespace {

bool Opens(const std::string& T) { return T == "(" || T == "[" || T == "{"; }
bool Closes(const std::string& T) { return T == ")" || T == "]" || T == "}"; }

// The index of the first top-level token of AStatement equal to AText from AFrom, or npos.
size_t FindTopLevel(const std::vector<TToken>& AStatement, const std::string& AText, size_t AFrom = 0) {
  // Only (, [ and { nest here, so a '=' or ',' inside parentheses or braces is not top-level while
  // one between angle brackets is; literal tokens never match.
  int depth = 0;
  for (size_t i = AFrom; i < AStatement.size(); ++i) {
    const std::string& t = AStatement[i].Text;
    if (depth == 0 && t == AText && !AStatement[i].Literal) return i;
    if (Opens(t)) ++depth;
    else if (Closes(t)) --depth;
  }
  return std::string::npos;
}

bool Has(const std::vector<TToken>& AStatement, size_t AEnd, const std::string& AWord) {
  for (size_t i = 0; i < AEnd && i < AStatement.size(); ++i)
    if (AStatement[i].Text == AWord && !AStatement[i].Literal) return true;
  return false;
}

std::string Join(const std::vector<TToken>& ATokens, size_t ABegin, size_t AEnd) {
  std::string text;
  for (size_t i = ABegin; i < AEnd; ++i) text += (text.empty() ? "" : " ") + ATokens[i].Text;
  return text;
}

// The start of the declarator name that ends just before AEnd (its [bounds] skipped, a
// qualified name taken whole), or npos when there is none.
size_t NameBefore(const std::vector<TToken>& S, size_t AEnd) {
  // Example: for vrd :: kA [ 3 ] with AEnd at the '=' after it, the [3] group is skipped, kA is
  // the name, vrd :: is taken in, and the index of vrd is returned.
  size_t i = AEnd;
  while (i > 0 && S[i - 1].Text == "]") {
    int depth = 0;
    do {
      --i;
      if (S[i].Text == "]") ++depth;
      else if (S[i].Text == "[") --depth;
    } while (i > 0 && depth > 0);
  }
  if (i == 0 || S[i - 1].Literal || !IsIdentStart(S[i - 1].Text[0])) return std::string::npos;
  --i;
  while (i >= 2 && S[i - 1].Text == "::" && IsIdentStart(S[i - 2].Text[0]) && !S[i - 2].Literal) i -= 2;
  return i;
}

class TScanner {
 public:
  TScanner(const std::string& AFile, bool AHeader) : FFile(AFile), FHeader(AHeader) {}

  // Tokens gather into a statement until ';', which hands it to Analyse, or until '{': one that
  // opens a namespace pushes a scope, and any other brings its whole balanced body into the
  // statement.
  std::vector<TDefinition> Run(const std::vector<TToken>& ATokens) {
    size_t i = 0;
    std::vector<TToken> statement;
    while (i < ATokens.size()) {
      const TToken& t = ATokens[i];
      if (t.Text == "}" && !t.Literal) {
        // Bodies and initializers are taken whole below: this closes a namespace.
        if (!FScopes.empty()) FScopes.pop_back();
        statement.clear();
        ++i;
        continue;
      }
      if (t.Text == ";" && !t.Literal) {
        Analyse(statement);
        statement.clear();
        ++i;
        continue;
      }
      if (t.Text == "{" && !t.Literal) {
        if (OpensNamespace(statement)) {
          statement.clear();
          ++i;
          continue;
        }
        // A body or an initializer: taken whole into the statement.
        int depth = 0;
        // Braces are counted from this '{', so those of a lambda or a nested initializer stay
        // inside, and a "}" in a string, being Literal, does not count.
        do {
          if (ATokens[i].Text == "{" && !ATokens[i].Literal) ++depth;
          else if (ATokens[i].Text == "}" && !ATokens[i].Literal) --depth;
          statement.push_back(ATokens[i]);
          ++i;
        } while (i < ATokens.size() && depth > 0);
        // A function body completes its definition without ';', so the statement is dropped; an
        // initializer such as kB{1, 2} keeps it open until its ';'.
        if (IsFunctionDefinition(statement)) statement.clear();
        continue;
      }
      statement.push_back(t);
      ++i;
    }
    return std::move(FFound);
  }

 private:
  struct TScope {
    std::string Name;   // "" for extern "C" and unnamed namespaces
    bool Internal = false;
  };

  // A namespace or extern "C" block starts: its scope is pushed.
  bool OpensNamespace(const std::vector<TToken>& S) {
    size_t k = 0;
    if (k < S.size() && S[k].Text == "inline") ++k;
    if (k < S.size() && S[k].Text == "namespace") {
      std::string name;
      // The rest of the statement is joined without spaces, so namespace vrd::map_texts pushes
      // vrd::map_texts; an empty name marks an unnamed namespace as Internal.
      for (++k; k < S.size(); ++k) name += S[k].Text;
      FScopes.push_back({name, name.empty()});
      return true;
    }
    if (S.size() == 2 && S[0].Text == "extern" && S[1].Literal) {
      FScopes.push_back({"", false});
      return true;
    }
    return false;
  }

  // Whether a statement whose body was just taken is complete. Class-like and template statements
  // are left open; operator anywhere means a function; a top-level '=' means an initializer, as in
  // kA = [] { … }; otherwise a '(' before the body marks a function, as in F(int a = 1) { … },
  // whose '=' is not top-level.
  static bool IsFunctionDefinition(const std::vector<TToken>& S) {
    const std::string& first = S.front().Text;
    if (first == "class" || first == "struct" || first == "union" || first == "enum" || first == "template")
      return false;  // ends with ";"
    const size_t assign = FindTopLevel(S, "=");
    if (Has(S, S.size(), "operator")) return true;
    if (assign != std::string::npos) return false;
    const size_t paren = FindTopLevel(S, "(");
    const size_t brace = FindTopLevel(S, "{");
    return paren != std::string::npos && paren < brace;
  }

  // Skips statements led by a listed keyword or naming operator, those inside an unnamed
  // namespace, those with no initializer or with a top-level '(' before it, and static names; in a
  // source file, also names without inline or extern before them.
  void Analyse(const std::vector<TToken>& S) {
    if (S.empty()) return;
    static const std::set<std::string> skipped{"using", "typedef", "static_assert", "template", "friend", "class",
                                               "struct", "union", "enum", "namespace", "concept", "asm", "operator"};
    if (skipped.count(S.front().Text) || Has(S, S.size(), "operator")) return;
    for (const TScope& scope : FScopes)
      if (scope.Internal) return;
    size_t init = FindTopLevel(S, "=");
    const size_t brace = FindTopLevel(S, "{");
    if (init == std::string::npos || (brace != std::string::npos && brace < init)) init = brace;
    if (init == std::string::npos) return;  // a declaration, not a definition
    const size_t paren = FindTopLevel(S, "(");
    if (paren != std::string::npos && paren < init) return;
    const size_t nameStart = NameBefore(S, init);
    if (nameStart == std::string::npos || nameStart == 0) return;
    if (Has(S, nameStart, "static")) return;
    if (!FHeader && !Has(S, nameStart, "inline") && !Has(S, nameStart, "extern")) return;

    const std::string specifiers = Join(S, 0, nameStart);
    std::string prefix;
    for (const TScope& scope : FScopes)
      if (!scope.Name.empty()) prefix += scope.Name + "::";
    // Each declarator of the statement: "T a = 1, b = 2".
    size_t begin = nameStart;
    // Example: in vrd::xml_texts, constexpr int kA = 1, kB{2} has specifiers 'constexpr int'; the
    // parts split at the top-level ',' and each name ends at its '=' or '{', giving
    // vrd::xml_texts::kA with text 'constexpr int kA = 1' and vrd::xml_texts::kB with 'constexpr
    // int kB { 2 }'.
    while (begin < S.size()) {
      size_t end = FindTopLevel(S, ",", begin);
      if (end == std::string::npos) end = S.size();
      size_t stop = begin;
      while (stop < end && S[stop].Text != "=" && S[stop].Text != "{" && S[stop].Text != "[") ++stop;
      const size_t name = begin == nameStart ? nameStart : NameBefore(S, stop);
      if (name != std::string::npos && name >= begin) {
        std::string qualified = prefix;
        for (size_t k = name; k < stop; ++k) qualified += S[k].Text;
        FFound.push_back({qualified, specifiers + " " + Join(S, begin, end), FFile, S[name].Line});
      }
      begin = end + 1;
    }
  }

  std::string FFile;
  bool FHeader;
  std::vector<TScope> FScopes;
  std::vector<TDefinition> FFound;
};

bool IsHeader(const std::filesystem::path& APath) {
  const std::string ext = APath.extension().string();
  return ext == ".h" || ext == ".hh" || ext == ".hpp";
}

bool IsSource(const std::filesystem::path& APath) {
  const std::string ext = APath.extension().string();
  return ext == ".cpp" || ext == ".cc" || ext == ".cxx";
}

}  // namespace

std::vector<TDefinition> ScanDefinitions(const std::string& AText, const std::string& AFile, bool AHeader) {
  return TScanner(AFile, AHeader).Run(Tokenize(AText));
}

// Folders whose names start with '.' or 'build' are skipped with all they hold; sorting the paths
// fixes the order of the results, and File is relative to ARoot with '/' separators.
std::vector<TDefinition> ScanTree(const std::filesystem::path& ARoot) {
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(ARoot); it != std::filesystem::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name.starts_with(".") || name.starts_with("build"))) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && (IsHeader(it->path()) || IsSource(it->path()))) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  std::vector<TDefinition> all;
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<TDefinition> found =
        ScanDefinitions(text.str(), std::filesystem::relative(file, ARoot).generic_string(), IsHeader(file));
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

// A std::map keeps the conflicts in name order and each name's definitions in input order. A name
// is kept only with two or more distinct texts, and then whole, so identical texts from other
// files come along.
std::vector<std::vector<TDefinition>> Conflicts(const std::vector<TDefinition>& ADefinitions) {
  std::map<std::string, std::vector<TDefinition>> byName;
  for (const TDefinition& definition : ADefinitions) byName[definition.QualifiedName].push_back(definition);
  std::vector<std::vector<TDefinition>> conflicts;
  for (auto& [name, definitions] : byName) {
    std::set<std::string> texts;
    for (const TDefinition& definition : definitions) texts.insert(definition.Text);
    if (texts.size() > 1) conflicts.push_back(std::move(definitions));
  }
  return conflicts;
}

}  // namespace vrd::definitions
