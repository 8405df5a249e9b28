/*
 * Checks that ScanDefinitions collects exactly the names other translation units can meet, in
 * order, and that ScanTree with Conflicts reports the differing names of a small tree written to a
 * temporary folder.
 */
#include "DefinitionScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vrd::definitions {
namespace {

// The names found in AText, in order; the file name is fixed and AHeader defaults to a header.
std::vector<std::string> Names(const std::string& AText, bool AHeader = true) {
  std::vector<std::string> names;
  for (const TDefinition& definition : ScanDefinitions(AText, "f.h", AHeader)) names.push_back(definition.QualifiedName);
  return names;
}

TEST(DefinitionScan, CollectsWhatOtherUnitsMeet) {
  struct TCase {
    const char* Text;
    bool Header;
    std::vector<std::string> Names;
  };
  // Each case gives the text, whether it is a header, and the qualified names expected in order.
  // The "}" in a literal, kB{2} after a comma, and '{' in a comment or a #define must not disturb
  // the namespace stack.
  const TCase cases[] = {
      {"namespace vrd { inline constexpr char16_t kA[] = u\"a\"; }", true, {"vrd::kA"}},
      {"namespace vrd::map_texts { inline constexpr const char* kA = \"}\"; }\nconstexpr int kB = 1;", true,
       {"vrd::map_texts::kA", "kB"}},
      {"namespace vrd { namespace xml_texts { constexpr int kA = 1, kB{2}; } int kC = 3; }", true,
       {"vrd::xml_texts::kA", "vrd::xml_texts::kB", "vrd::kC"}},
      // Brace initializers, lambdas and raw strings do not end the namespace.
      {"namespace vrd { inline const auto kA = [] { return 1; }(); inline constexpr TSet kB{1, 2};\n"
       "inline const char* kC = R\"(a { b)\"; }",
       true, {"vrd::kA", "vrd::kB", "vrd::kC"}},
      // Internal, class, function and template names are no one else's.
      {"namespace vrd { namespace { inline constexpr int kA = 1; } static const int kB = 2;\n"
       "struct T { static constexpr int kC = 3; }; constexpr int F(int a = 1) { int kD = a; return kD; }\n"
       "template <class T> inline constexpr int kE = 5; extern const int kF; bool operator==(T, T) { return 1; } }",
       true, {}},
      // A source file's own constants have internal linkage; its inline ones are shared.
      {"#include \"x.h\"\nnamespace vrd { const int kA = 1; inline constexpr int kB = 2; }", false, {"vrd::kB"}},
      {"/* namespace x { */ // namespace y {\n#define X {\nnamespace vrd { inline int kA = 1; }", true, {"vrd::kA"}},
  };
  // The text follows a failure so the case can be told.
  for (const TCase& c : cases) EXPECT_EQ(Names(c.Text, c.Header), c.Names) << c.Text;
}

TEST(DefinitionScan, NamesTwoDifferingDefinitionsOfOneNameInOneNamespace) {
  // The folder is named after the run's random seed and cleared first, so leftovers of an earlier
  // run with that seed do not mix in.
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("definition-scan-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(root);
  auto write = [&](const std::string& AFile, const std::string& AText) {
    std::filesystem::create_directories((root / AFile).parent_path());
    std::ofstream(root / AFile) << AText;
  };
  // Worked through: kSKeyAlreadyExists differs between map and model; kSSame matches in those two,
  // since spacing is lost in joining, but differs in xml by type; kSText is equal once its two
  // literals join. Other.h's name lies in vrd::model_texts and build/ is skipped, so neither adds
  // a conflict.
  write("map/MapMessages.h", "namespace vrd {\ninline constexpr char16_t kSKeyAlreadyExists[] = u\"Key already exists\";\n"
                             "inline constexpr char16_t kSSame[] = u\"same\";\n"
                             "inline constexpr char16_t kSText[] = u\"No root \" u\"element\";\n}\n");
  write("model/ModelMessages.h", "namespace vrd {\ninline constexpr char16_t kSKeyAlreadyExists[] = u\"\\\"%s\\\" already exists.\";\n"
                                 "inline  constexpr char16_t kSSame[] =\n    u\"same\";\n"
                                 "inline constexpr char16_t kSText[] = u\"No root element\";\n}\n");
  write("xml/XmlMessages.h", "namespace vrd {\ninline constexpr const char* kSSame = \"same\";\n}\n");
  write("tools/Other.h", "namespace vrd::model_texts {\ninline constexpr char16_t kSKeyAlreadyExists[] = u\"x\";\n}\n");
  write("build/Generated.h", "namespace vrd {\ninline constexpr char16_t kSKeyAlreadyExists[] = u\"y\";\n}\n");

  const auto conflicts = Conflicts(ScanTree(root));
  std::filesystem::remove_all(root);
  // Two conflicts in name order: vrd::kSKeyAlreadyExists sorts before vrd::kSSame.
  ASSERT_EQ(conflicts.size(), 2u);
  EXPECT_EQ(conflicts[0][0].QualifiedName, "vrd::kSKeyAlreadyExists");
  ASSERT_EQ(conflicts[0].size(), 2u);
  EXPECT_EQ(conflicts[0][0].File, "map/MapMessages.h");
  EXPECT_EQ(conflicts[0][0].Line, 2);
  EXPECT_EQ(conflicts[0][1].File, "model/ModelMessages.h");
  // One text in two types is two definitions.
  EXPECT_EQ(conflicts[1][0].QualifiedName, "vrd::kSSame");
  // All three definitions of kSSame come back, the two identical ones included.
  EXPECT_EQ(conflicts[1].size(), 3u);
}

}  // namespace
}  // namespace vrd::definitions
