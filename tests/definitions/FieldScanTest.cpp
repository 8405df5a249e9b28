#include "FieldScan.h"

#include <gtest/gtest.h>

namespace vrd::definitions {
namespace {

std::vector<std::string> Fields(const std::string& AText) {
  std::vector<std::string> names;
  for (const TPublicField& field : ScanPublicFields(AText, "f.h", {"TPanel", "TOVShape"}))
    names.push_back(field.Class + "::" + field.Name);
  return names;
}

TEST(FieldScan, FindsThePublicFieldsThatHoldControls) {
  struct TCase {
    const char* Text;
    std::vector<std::string> Fields;
  };
  const TCase cases[] = {
      // A struct's members are public, a class's private, until a label says otherwise.
      {"namespace vrd { struct TParts { QLabel* Title = nullptr; TPanel* Main; int Height = 0; TNode* Node; }; }",
       {"TParts::Title", "TParts::Main"}},
      {"class TPage { QLabel* FTitle; public: TPanel* paLower; QScrollArea* Box() const { return FBox; } private: "
       "QScrollArea* FBox; };",
       {"TPage::paLower"}},
      // Q_OBJECT, signals, slots and access labels with them; the signals are functions.
      {"class TPage : public TPanel {\n  Q_OBJECT\n public:\n  TPage(QWidget* AParent);\n signals:\n"
       "  void Clicked(QWidget* Sender);\n public slots:\n  void Show();\n protected:\n  QLabel* FLabel;\n};",
       {}},
      // References, QPointer and smart pointers to our types count; values, plain data and
      // statics do not; a field's brace initializer or an inline function body is no class.
      {"struct TRow { QWidget& Control; QPointer<QMenu> Menu; std::unique_ptr<TOVShape> Shape; QString Name; "
       "int* Count; static TPanel* Shared; std::function<void()> OnClick{[] { return; }}; "
       "bool Open() const { if (Control.isVisible()) { return true; } return false; } TPanel* Last{nullptr}; };",
       {"TRow::Control", "TRow::Menu", "TRow::Shape", "TRow::Last"}},
      // Nested classes keep their own access; enums and friends are no fields.
      {"class TOuter { public: struct TInner { QLabel* Label; }; enum class E { eA, eB }; friend struct TTest; "
       "private: struct THidden { QLabel* Label; }; public: TInner Inner; };",
       {"TOuter::TInner::Label", "TOuter::THidden::Label"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Fields(c.Text), c.Fields) << c.Text;
}

TEST(FieldScan, TheToolsControlsDeriveFromQtsThroughEachOther) {
  const std::set<std::string> controls = ControlClasses(
      {"class TPanel : public QFrame { Q_OBJECT };\nclass TStack final : public TPanel {};",
       "class TShape : public TPanel, private TListener {}; class TNode : public TBase {}; struct TListener {};",
       "class TLate : public TStack {};"});
  EXPECT_EQ(controls, (std::set<std::string>{"TLate", "TPanel", "TShape", "TStack"}));
}

TEST(FieldScan, NamesTheFileAndLine) {
  const auto fields = ScanPublicFields("// a page\nstruct TPage {\n  int A;\n  QLabel* Title;\n};\n", "admin/p.h");
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].File, "admin/p.h");
  EXPECT_EQ(fields[0].Line, 4);
  EXPECT_EQ(fields[0].Text, "QLabel * Title");
}

}  // namespace
}  // namespace vrd::definitions
