/*
 * Reports public fields that hold a control through a pointer, a reference or a smart pointer.
 * ControlClasses reads the headers below the root's admin folder and collects the classes whose
 * base lists lead to a Qt class; TFieldScanner walks one header's tokens with a stack of open
 * classes and namespaces and the access in force, and analyses each statement ended by ';'.
 * ScanPublicFieldsBelow runs both for one folder.
 */
#include "FieldScan.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "Tokens.h"

namespace vrd::definitions {
namespace {

bool IsWord(const std::string& T) { return !T.empty() && (std::isalpha(static_cast<unsigned char>(T[0])) || T[0] == '_'); }

// Qt's own types: QLabel, QAction.
bool NamesQtClass(const std::string& T) { return T.size() > 1 && T[0] == 'Q' && std::isupper(static_cast<unsigned char>(T[1])); }

std::string ReadFile(const std::filesystem::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Only .h and .hpp files, in sorted order; the iterator throws if AFolder does not exist.
std::vector<std::filesystem::path> HeadersBelow(const std::filesystem::path& AFolder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(AFolder)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".hpp")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A macro of Qt's that stands alone in a class body (Q_OBJECT, Q_GADGET).
bool IsStandaloneMacro(const std::string& T) { return T == "Q_OBJECT" || T == "Q_GADGET" || T == "Q_INTERFACES"; }

// FControls is held by reference, so the set passed in must outlive the scanner.
class TFieldScanner {
 public:
  TFieldScanner(const std::string& AFile, const std::set<std::string>& AControls) : FFile(AFile), FControls(AControls) {}

  // String literals join the statement untouched, so their braces and semicolons change nothing. A
  // ';' hands the statement to Analyse; '{' pushes a class or namespace entry or takes a whole
  // body; '}' pops the innermost entry.
  std::vector<TPublicField> Run(const std::vector<TToken>& T) {
    std::vector<TToken> statement;
    for (size_t i = 0; i < T.size(); ++i) {
      const TToken& t = T[i];
      if (t.Literal) {
        statement.push_back(t);
        continue;
      }
      // Q_OBJECT and the like end with no ';' and would otherwise join the next member's
      // statement.
      if (!FClasses.empty() && statement.empty() && IsStandaloneMacro(t.Text)) continue;
      if (t.Text == ":" && !FClasses.empty() && AccessLabel(statement)) {
        statement.clear();
        continue;
      }
      if (t.Text == ";") {
        Analyse(statement);
        statement.clear();
      } else if (t.Text == "{") {
        // A class starts private and a struct public; a nested class's name gets the outer one's
        // before it, as Outer::Inner.
        if (const std::string name = ClassName(statement); !name.empty()) {
          const bool isStruct = statement.front().Text == "struct" ||
                                (statement.front().Text == "template" && Has(statement, "struct"));
          const std::string outer = FClasses.empty() ? std::string() : FClasses.back().Name;
          FClasses.push_back({outer.empty() ? name : outer + "::" + name, isStruct});
          statement.clear();
        } else if (IsNamespaceOrBlock(statement)) {
          FClasses.push_back({"", true, true});
          statement.clear();
        } else {
          // A body or an initializer, taken whole: a function's ends here, a field's at ";".
          int depth = 0;
          // The body is taken up to its matching '}'; the outer loop's own ++i then moves past it.
          for (; i < T.size(); ++i) {
            if (!T[i].Literal && T[i].Text == "{") ++depth;
            if (!T[i].Literal && T[i].Text == "}") --depth;
            statement.push_back(T[i]);
            if (depth == 0) break;
          }
          if (IsFunction(statement)) statement.clear();
        }
      } else if (t.Text == "}") {
        if (!FClasses.empty()) FClasses.pop_back();
        statement.clear();
      } else {
        statement.push_back(t);
      }
    }
    return std::move(FFound);
  }

 private:
  struct TClass {
    std::string Name;
    bool Public = false;     // the access of the members that follow
    bool Namespace = false;  // a namespace or extern block, not a class
  };

  static bool Has(const std::vector<TToken>& S, const std::string& AWord) {
    return std::any_of(S.begin(), S.end(), [&](const TToken& T) { return !T.Literal && T.Text == AWord; });
  }

  // "public", "private", "protected", optionally with "slots", or "signals": the access that
  // follows, in the innermost class.
  bool AccessLabel(const std::vector<TToken>& S) {
    // A label is one access word, or two when the second is slots or Q_SLOTS; signals count as
    // public. A ':' after anything else, such as int x in a bit-field, is not a label.
    if (S.empty() || FClasses.back().Namespace) return false;
    const std::string& first = S.front().Text;
    if (S.size() > 2 || (S.size() == 2 && S[1].Text != "slots" && S[1].Text != "Q_SLOTS")) return false;
    if (first == "public") FClasses.back().Public = true;
    else if (first == "private" || first == "protected" || first == "signals" || first == "Q_SIGNALS")
      FClasses.back().Public = first == "signals" || first == "Q_SIGNALS";
    else return false;
    return true;
  }

  // The name of the class or struct whose body the statement opens; empty for anything else.
  static std::string ClassName(const std::vector<TToken>& S) {
    // A template header is skipped by counting '<' and '>', which are single tokens, so >> closes
    // two levels. The name is the last word before ':' other than final and alignas, so an export
    // macro before it is passed over.
    size_t k = 0;
    if (k < S.size() && S[k].Text == "template") {
      int depth = 0;
      for (; k < S.size(); ++k) {
        if (S[k].Text == "<") ++depth;
        if (S[k].Text == ">" && --depth == 0) break;
      }
      ++k;
    }
    if (k >= S.size() || (S[k].Text != "class" && S[k].Text != "struct")) return std::string();
    std::string name;
    for (++k; k < S.size() && S[k].Text != ":"; ++k)
      if (IsWord(S[k].Text) && S[k].Text != "final" && S[k].Text != "alignas") name = S[k].Text;
    return name;
  }

  static bool IsNamespaceOrBlock(const std::vector<TToken>& S) {
    return S.empty() || Has(S, "namespace") || (S.size() == 2 && S[0].Text == "extern");
  }

  // A parenthesis before any initializer: a function (or its declaration).
  static bool IsFunction(const std::vector<TToken>& S) {
    // Whichever of '=', '{' and '(' comes first decides: '(' means a function, either of the
    // others an initializer.
    for (const TToken& t : S) {
      if (t.Literal) continue;
      if (t.Text == "=" || t.Text == "{") return false;
      if (t.Text == "(") return true;
    }
    return false;
  }

  void Analyse(const std::vector<TToken>& S) {
    // Only statements directly in a class section that is public at this point are looked at.
    if (S.empty() || FClasses.empty() || FClasses.back().Namespace || !FClasses.back().Public) return;
    static const std::set<std::string> skipped{"using", "typedef", "friend", "static", "static_assert", "template",
                                               "class", "struct", "enum", "union", "Q_PROPERTY", "Q_ENUM"};
    if (skipped.count(S.front().Text) || Has(S, "static") || IsFunction(S)) return;
    // The type: what stands before the first declarator's name.
    size_t end = 0;
    // Example: QLabel * label = nullptr stops at '=', so the name is label; QLabel before it is a
    // Qt class and '*' makes it indirect, so it is reported. A QString held by value is not
    // indirect and is passed over.
    while (end < S.size() && S[end].Text != "=" && S[end].Text != "{" && S[end].Text != "[" && S[end].Text != ":" &&
           S[end].Text != ",")
      ++end;
    if (end == 0) return;
    const size_t name = end - 1;
    bool indirect = false;
    bool ours = false;
    for (size_t k = 0; k < name; ++k) {
      const std::string& t = S[k].Text;
      indirect = indirect || t == "*" || t == "&" || t == "QPointer" || t == "unique_ptr" || t == "shared_ptr";
      ours = ours || NamesQtClass(t) || FControls.count(t) != 0;
    }
    if (!indirect || !ours) return;
    std::string text;
    for (const TToken& t : S) text += (text.empty() ? "" : " ") + t.Text;
    FFound.push_back({FClasses.back().Name, S[name].Text, text, FFile, S[name].Line});
  }

  std::string FFile;
  const std::set<std::string>& FControls;
  std::vector<TClass> FClasses;
  std::vector<TPublicField> FFound;
};

}  // namespace

std::vector<TPublicField> ScanPublicFields(const std::string& AText, const std::string& AFile,
                                           const std::set<std::string>& AControls) {
  return TFieldScanner(AFile, AControls).Run(Tokenize(AText));
}

// Each class or struct with a base list gives one pair per word of that list other than access
// words and virtual, so a qualified base gives a pair for each of its parts.
std::set<std::string> ControlClasses(const std::vector<std::string>& ATexts) {
  // "class TName [final] : public TBase" pairs, then their closure over Qt's types.
  std::vector<std::pair<std::string, std::string>> derived;
  for (const std::string& text : ATexts) {
    const std::vector<TToken> t = Tokenize(text);
    for (size_t i = 0; i + 2 < t.size(); ++i) {
      if ((t[i].Text != "class" && t[i].Text != "struct") || t[i].Literal) continue;
      size_t k = i + 2;
      if (k < t.size() && t[k].Text == "final") ++k;
      if (k >= t.size() || t[k].Text != ":") continue;
      for (++k; k < t.size() && t[k].Text != "{" && t[k].Text != ";"; ++k)
        if (IsWord(t[k].Text) && t[k].Text != "public" && t[k].Text != "protected" && t[k].Text != "private" &&
            t[k].Text != "virtual")
          derived.emplace_back(t[i + 1].Text, t[k].Text);
    }
  }
  std::set<std::string> controls;
  // Repeats until a pass adds nothing: with TFancy : public TPanel listed before TPanel : public
  // QWidget, the first pass adds TPanel and the second TFancy.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [name, base] : derived)
      if ((NamesQtClass(base) || controls.count(base) != 0) && controls.insert(name).second) grew = true;
  }
  return controls;
}

std::vector<TPublicField> ScanPublicFieldsBelow(const std::filesystem::path& ARoot, const std::filesystem::path& AFolder) {
  std::vector<std::string> texts;
  // The control set always comes from ARoot/admin, whichever folder is scanned; File is relative
  // to ARoot.
  for (const std::filesystem::path& file : HeadersBelow(ARoot / "admin")) texts.push_back(ReadFile(file));
  const std::set<std::string> controls = ControlClasses(texts);
  std::vector<TPublicField> all;
  for (const std::filesystem::path& file : HeadersBelow(ARoot / AFolder)) {
    std::vector<TPublicField> found =
        ScanPublicFields(ReadFile(file), std::filesystem::relative(file, ARoot).generic_string(), controls);
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

}  // namespace vrd::definitions
