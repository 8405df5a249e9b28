/*
 * Tests variable expansion in TOrvaneXmlDoc, using a tree whose top element holds a Variables node
 * (delimiter attributes plus Var children) followed by a File that uses them. Table-driven tests
 * feed ExpandVarsIn different delimiters and texts, then check the result and the single warning
 * left behind. Other tests check four things: a repeated expansion reflects later edits to the
 * tree, nesting depth and total size are cut with a warning, reads keep their last-node details,
 * and save, delete and delimiter changes are refused while uses exist.
 */
#include <gtest/gtest.h>

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/platform/NumberText.h"

namespace vrd {
namespace {

using CX = TContextUsage;

// Top element R whose Variables (delimiters "$(" and ")") come first, then a File that uses
// them.
struct VarTree {
  // Doc must stay declared before Root, because members initialise in declaration order and Root
  // reads Doc.
  TOrvaneXmlDoc Doc{u"", u"R", u"", u"context"};
  TWideXmlNode* Root = Doc.GetRoot();
  TWideXmlNode* Vars = nullptr;
  TWideXmlNode* File = nullptr;

  VarTree() {
    Root->SetName(u"R");
    Vars = Root->NodeNew(u"Variables");
    SetDelimiters(u"$(", u")");
    // The order of these calls fixes child indexes that ExpandedAgainAfterAChange relies on: Root
    // is child 0 and B is child 4.
    AddVar(u"Root", u"/etc/cfg");
    AddVar(u"Log", u"$(Root)/log");
    // Self uses itself, and A and B use each other; these are the cycles the cycle warnings
    // report.
    AddVar(u"Self", u"x$(Self)");
    AddVar(u"A", u"$(B)");
    AddVar(u"B", u"$(A)");
    AddVar(u"Empty", u"");
    // A name with a quote, bracket and at sign, which must be matched literally.
    AddVar(u"q\"]@", u"quoted");
    // Placed after a "$", this value spells a use of Root, which the "$$(Paren)" case exercises.
    AddVar(u"Paren", u"(Root)");
    File = Root->NodeNew(u"File");
    // The path uses Log, whose value uses Root, so reading it expands two levels and keeps both
    // variables in use.
    File->SetAttributeByName(u"path", u"$(Log)/a.txt");
  }
  // Writes the attributes directly rather than through SaveVarDelimiters, so it works even while
  // variables are in use.
  void SetDelimiters(const String& B, const String& E) {
    Vars->SetAttributeByName(u"begin", B);
    Vars->SetAttributeByName(u"end", E);
  }
  // Appends the Var node without SaveVar's checks, so empty or repeated names are not refused
  // here.
  void AddVar(const String& Name, const String& Value) {
    TWideXmlNode* v = Vars->NodeNew(u"Var");
    v->SetAttributeByName(u"name", Name);
    v->SetAttributeByName(u"value", Value);
  }
};

struct VarDoc : ::testing::Test, VarTree {};

struct ExpandCase {
  const char16_t* Begin;
  const char16_t* End;
  const char16_t* Text;
  const char16_t* Expanded;
  const char16_t* Warning;  // the one warning the expansion leaves, or null
};

// The cases cover an unknown name, an empty value, an empty name, a missing end, an end before the
// begin, and an empty begin delimiter: each leaves the text as written without a warning. With
// "{{" and "}}", Log yields its stored "$(Root)/log" unchanged, because inner uses are found only
// with the current delimiters.
TEST_F(VarDoc, Expansions) {
  const ExpandCase cases[] = {
      {u"$(", u")", u"$(Log)/a.txt", u"/etc/cfg/log/a.txt", nullptr},
      {u"$(", u")", u"$(Missing)/a.txt", u"$(Missing)/a.txt", nullptr},
      {u"$(", u")", u"$(Root)$(Root)", u"/etc/cfg/etc/cfg", nullptr},
      {u"$(", u")", u"$(Empty)x", u"$(Empty)x", nullptr},
      {u"$(", u")", u"$()x", u"$()x", nullptr},  // an empty name names no variable
      {u"$(", u")", u")$(Root)", u")$(Root)", nullptr},
      {u"$(", u")", u"$(Root", u"$(Root", nullptr},
      {u"$(", u")", u"$(q\"]@)", u"quoted", nullptr},
      // A value that completes a use before the next one: the first use in the text is replaced.
      {u"$(", u")", u"$$(Paren)$(Root)", u"/etc/cfg$(Root)", nullptr},
      {u"$(", u")", u"$(Self)", u"x$(Self)", u"Variable \"Self\" is left as written: it is used inside its own value"},
      {u"$(", u")", u"$(A)+$(A)", u"$(A)+$(A)", u"Variable \"A\" is left as written: it is used inside its own value"},
      {u"%", u"%", u"%Root%", u"%Root%", nullptr},
      {u"{{", u"}}", u"{{Root}}/x", u"/etc/cfg/x", nullptr},
      {u"{{", u"}}", u"{{Log}}", u"$(Root)/log", nullptr},
      {u"", u")", u"$(Root)", u"$(Root)", nullptr},
  };
  // The loop shares one fixture, so delimiters and warnings are reset for each case; otherwise a
  // previous case's setting or warning would carry over.
  for (const ExpandCase& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Text));
    SetDelimiters(c.Begin, c.End);
    Doc.ClearWarnings();
    EXPECT_EQ(Doc.ExpandVarsIn(c.Text), c.Expanded);
    // ASSERT stops the case before GetStrings(0) is read when no warning exists.
    ASSERT_EQ(Doc.GetWarnings().GetCount(), c.Warning ? 1 : 0);
    if (c.Warning) {
      EXPECT_EQ(Doc.GetWarnings().GetStrings(0), c.Warning);
    }
  }
}

// A text expanded again gives what the tree holds then: the same answer, LastError and
// last-node details while nothing changed, and the new answer after any change of the
// variables, their delimiters or the nodes they are read from.
struct AgainCase {
  const char* Change;
  const char16_t* Text;
  // Edits the fresh tree between the second and third expansion.
  void (*Apply)(VarTree&);
  const char16_t* Before;
  const char16_t* After;
};

TEST(Variables, ExpandedAgainAfterAChange) {
  const AgainCase cases[] = {
      {"nothing", u"$(Log)/a.txt", [](VarTree&) {}, u"/etc/cfg/log/a.txt", u"/etc/cfg/log/a.txt"},
      {"nothing, a missing use", u"$(Missing)$(Root)", [](VarTree&) {}, u"$(Missing)/etc/cfg", u"$(Missing)/etc/cfg"},
      {"a value used through another, set on its node", u"$(Log)/a.txt",
       [](VarTree& D) { D.Vars->GetNodesW(0)->SetAttributeByName(u"value", u"/opt"); }, u"/etc/cfg/log/a.txt",
       u"/opt/log/a.txt"},
      {"a value saved", u"$(Log)/a.txt", [](VarTree& D) { ASSERT_TRUE(D.Doc.SaveVar(nullptr, u"Root", u"/srv")); },
       u"/etc/cfg/log/a.txt", u"/srv/log/a.txt"},
      {"a missing variable added", u"$(New)/x", [](VarTree& D) { D.AddVar(u"New", u"n"); }, u"$(New)/x", u"n/x"},
      {"a used variable renamed", u"$(Root)/x",
       [](VarTree& D) { D.Vars->GetNodesW(0)->SetAttributeByName(u"name", u"Gone"); }, u"/etc/cfg/x", u"$(Root)/x"},
      {"a used variable removed", u"$(Root)/x", [](VarTree& D) { D.Vars->NodeExtract(D.Vars->GetNodesW(0)); },
       u"/etc/cfg/x", u"$(Root)/x"},
      {"the delimiters changed", u"$(Root)", [](VarTree& D) { D.SetDelimiters(u"{{", u"}}"); }, u"/etc/cfg",
       u"$(Root)"},
      {"a cycle broken", u"$(A)", [](VarTree& D) { D.Vars->GetNodesW(4)->SetAttributeByName(u"value", u"b"); },
       u"$(A)", u"b"},
  };
  for (const AgainCase& c : cases) {
    SCOPED_TRACE(c.Change);
    // A new tree for each case keeps one case's edit from reaching the next.
    VarTree t;
    EXPECT_EQ(t.Doc.ExpandVarsIn(c.Text), c.Before);
    // The state after the first expansion, which the unchanged second expansion must reproduce
    // exactly.
    const String error = t.Doc.GetLastError();
    const int warnings = t.Doc.GetWarnings().GetCount();
    TWideXmlNode* shown = t.Doc.GetLastNode();
    EXPECT_EQ(t.Doc.ExpandVarsIn(c.Text), c.Before) << "expanded again unchanged";
    EXPECT_EQ(t.Doc.GetLastError(), error);
    EXPECT_EQ(t.Doc.GetWarnings().GetCount(), warnings);
    EXPECT_EQ(t.Doc.GetLastNode(), shown);
    // The third expansion must see this edit; for example, renaming child 0 leaves "$(Root)/x" as
    // written.
    c.Apply(t);
    EXPECT_EQ(t.Doc.ExpandVarsIn(c.Text), c.After);
  }
}

TEST_F(VarDoc, NestingIsCutAtTheLimit) {
  // Builds a chain V0, V1, … in which each variable uses the next, running five links past the
  // nesting limit and ending in an undefined name.
  for (int i = 0; i <= kMaxVarNesting + 5; ++i) AddVar(u"V" + IntToStr(i), u"$(V" + IntToStr(i + 1) + u")");
  const String deepest = u"V" + IntToStr(kMaxVarNesting);
  // Expansion stops at V(kMaxVarNesting) and leaves that use as written; with the 64 levels named
  // in the warning, the result is "$(V64)".
  EXPECT_EQ(Doc.ExpandVarsIn(u"$(V0)"), u"$(" + deepest + u")");
  ASSERT_EQ(Doc.GetWarnings().GetCount(), 1);
  EXPECT_EQ(Doc.GetWarnings().GetStrings(0),
            u"Variable \"" + deepest + u"\" is left as written: variables nest deeper than 64 levels");
}

// Each value uses the next one twice: no cycle, but the text doubles at every step.
TEST_F(VarDoc, ExpansionIsCutAtItsSizeLimit) {
  // C0 would expand to 2^40 copies of "xy", far past the size limit.
  const int chain = 40;
  for (int i = 0; i < chain; ++i) AddVar(u"C" + IntToStr(i), u"$(C" + IntToStr(i + 1) + u")$(C" + IntToStr(i + 1) + u")");
  AddVar(u"C" + IntToStr(chain), u"xy");
  // Two rounds show that a second expansion is cut the same way.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Doc.ClearWarnings();
    EXPECT_EQ(Doc.ExpandVarsIn(u"$(C0)"), u"$(C0)") << "the use past the limit stays as written";
    ASSERT_GE(Doc.GetWarnings().GetCount(), 1);
    const String& warning = Doc.GetWarnings().GetStrings(0);
    // The variable named depends on where the cut happens, so only the suffix after the name is
    // compared.
    EXPECT_EQ(warning.substr(warning.find(u"\" is left")),
              u"\" is left as written: the expansion grows past 4194304 characters");
  }
  Doc.ClearWarnings();
  // C21 is 19 doublings above C40: 2^19 copies of "xy" make 2^20 characters. That is under the
  // limit, so it expands whole even right after the failed expansion.
  const String below = Doc.VarValue(u"C" + IntToStr(chain - 19));
  EXPECT_EQ(below.size(), size_t(1) << 20) << "each expansion has the whole budget";
  EXPECT_EQ(below.substr(0, 6), u"xyxyxy");
  // C37 is three doublings above C40: 8 copies of "xy", 16 characters.
  EXPECT_EQ(Doc.ExpandVarsIn(u"$(C" + IntToStr(chain - 3) + u")"), u"xyxyxyxyxyxyxyxy");
  EXPECT_EQ(Doc.GetWarnings().GetCount(), 0);
}

// The budget is the whole expansion's, however many uses the text itself holds.
TEST_F(VarDoc, UsesOfOneTextShareTheBudget) {
  const int chain = 20;
  for (int i = 0; i < chain; ++i) AddVar(u"M" + IntToStr(i), u"$(M" + IntToStr(i + 1) + u")$(M" + IntToStr(i + 1) + u")");
  AddVar(u"M" + IntToStr(chain), u"m");
  // M0 alone expands to 2^20 copies of "m".
  ASSERT_EQ(Doc.VarValue(u"M0").size(), size_t(1) << chain);
  String text;
  for (int i = 0; i < 8; ++i) text += u"$(M0)";
  // Eight uses would total 2^23 characters, so the later uses stay as written while the earlier
  // ones expand.
  const String expanded = Doc.ExpandVarsIn(text);
  EXPECT_LE(expanded.size(), size_t(kMaxVarExpansion));
  EXPECT_EQ(expanded.substr(expanded.size() - 5), u"$(M0)") << "the uses past the budget stay as written";
  // Only one warning is left, although several uses are cut.
  ASSERT_EQ(Doc.GetWarnings().GetCount(), 1);
  EXPECT_EQ(Doc.GetWarnings().GetStrings(0),
            u"Variable \"M0\" is left as written: the expansion grows past 4194304 characters");
}

TEST_F(VarDoc, ReadsExpandAndKeepTheirLastNodeDetails) {
  // The admin wrapper reads File's path with optional context "Z". The value comes back expanded,
  // and the last-node details describe File rather than the Var nodes read during expansion.
  EXPECT_EQ(TOrvaneXmlDocAdmin(Doc).OCNodeAttr(nullptr, {u"File"}, CX::cxOptional, u"Z", u"", u"path"),
            TVariant(u"/etc/cfg/log/a.txt"));
  EXPECT_EQ(Doc.GetLastNode(), File);
  EXPECT_TRUE(Doc.GetLastNodeAttrFound());
  EXPECT_FALSE(Doc.GetLastNodeContextUsed());
  EXPECT_EQ(Doc.GetLastNodeContextUsage(), CX::cxOptional);
  EXPECT_EQ(Doc.GetLastNodeContextValue(), u"Z");

  // VarValue sets the last node to the Var node it read.
  EXPECT_EQ(Doc.VarValue(u"Log"), u"/etc/cfg/log");
  EXPECT_EQ(Doc.GetLastNode()->GetAttributeByName(u"name"), u"Log");
  // An empty name finds no node, so the last node becomes null.
  EXPECT_EQ(Doc.VarValue(u""), u"");
  EXPECT_EQ(Doc.GetLastNode(), nullptr);
}

TEST_F(VarDoc, InUseScans) {
  // True because File's path holds a complete "$(" … ")" use.
  EXPECT_TRUE(Doc.VarDelimitersInUse());
  EXPECT_TRUE(Doc.VarIsInUse(nullptr, u"Log"));
  EXPECT_FALSE(Doc.VarIsInUse(nullptr, u"Empty"));
  EXPECT_FALSE(Doc.VarIsInUse(File, u"Root")) << "only below the given node";
  // With an empty end delimiter nothing counts as a use, so Log is no longer in use either.
  SetDelimiters(u"$(", u"");
  EXPECT_FALSE(Doc.VarDelimitersInUse()) << "no delimiters, no use";
  EXPECT_FALSE(Doc.VarIsInUse(nullptr, u"Log"));
}

TEST_F(VarDoc, DelimitersChangeOnlyWhileUnused) {
  const String before = Root->WriteToString();
  // Saving the delimiters already set succeeds and leaves the tree's text unchanged.
  EXPECT_TRUE(Doc.SaveVarDelimiters(u"$(", u")"));
  EXPECT_EQ(Root->WriteToString(), before);
  EXPECT_FALSE(Doc.SaveVarDelimiters(u"{", u"}"));
  EXPECT_EQ(Doc.GetLastError(),
            u"Cannot save the new Var Delimeters (\"{\" and \"}) as the existing delimiters (\"$(\" and \")) are "
            u"already in use");
  EXPECT_EQ(Root->WriteToString(), before);

  // A tree without a Variables node; saving delimiters creates it as the first child, ahead of
  // KeyGroups.
  TOrvaneXmlDoc unused(u"", u"R", u"", u"context");
  unused.GetRoot()->SetName(u"R");
  unused.GetRoot()->NodeNew(u"KeyGroups");
  EXPECT_TRUE(unused.SaveVarDelimiters(u"$(", u")"));
  EXPECT_TRUE(unused.SaveVarDelimiters(u"{", u"}")) << "the delimiter attributes are no use";
  EXPECT_EQ(unused.GetRoot()->WriteToString(), u"<R><Variables begin=\"{\" end=\"}\"/><KeyGroups/></R>");
}

TEST(Variables, SaveNeedsDelimitersAndPutsVariablesFirst) {
  TOrvaneXmlDoc doc(u"", u"R", u"", u"context");
  TWideXmlNode* root = doc.GetRoot();
  root->SetName(u"R");
  TWideXmlNode* group = root->NodeNew(u"KeyGroups")->NodeNew(u"KeyGroup");
  group->NodeNew(u"Keys");
  // SaveVar fails here because no delimiters exist yet.
  EXPECT_FALSE(doc.SaveVar(nullptr, u"Dir", u"/etc"));
  EXPECT_EQ(doc.GetLastError(),
            u"Error Saving Variable \"Dir\": Var Delimiters in the <Variables> node must be defined before saving a "
            u"Variable is allowed.");

  ASSERT_TRUE(doc.SaveVarDelimiters(u"$(", u")"));
  EXPECT_TRUE(doc.SaveVar(nullptr, u"Dir", u"/etc"));
  // Saving an existing name overwrites its value instead of adding a second Var.
  EXPECT_TRUE(doc.SaveVar(nullptr, u"Dir", u"/opt")) << "the same variable again";
  // Given a node, the Variables node is made its first child, ahead of Keys.
  EXPECT_TRUE(doc.SaveVar(group, u"G", u"1"));
  EXPECT_EQ(doc.GetLastError(), u"");
  EXPECT_EQ(root->WriteToString(),
            u"<R><Variables begin=\"$(\" end=\")\"><Var name=\"Dir\" value=\"/opt\"/></Variables><KeyGroups>"
            u"<KeyGroup><Variables><Var name=\"G\" value=\"1\"/></Variables><Keys/></KeyGroup></KeyGroups></R>");
  EXPECT_EQ(doc.VarValue(u"Dir"), u"/opt");
  EXPECT_EQ(doc.VarValue(u"G"), u"") << "only the top element's variables are expanded";
}

TEST_F(VarDoc, DeleteOnlyWhatIsUnused) {
  // Deleting a name that does not exist succeeds.
  EXPECT_TRUE(Doc.DeleteVar(nullptr, u"Nothing"));
  EXPECT_FALSE(Doc.DeleteVar(nullptr, u"Log"));
  EXPECT_EQ(Doc.GetLastError(), u"Cannot delete variable \"Log\" on node \"/\" as this variable is being used.");
  // A is refused because B's value uses it.
  EXPECT_FALSE(Doc.DeleteVar(nullptr, u"A"));
  const int count = Vars->GetNodeCount();
  EXPECT_TRUE(Doc.DeleteVar(nullptr, u"Empty"));
  EXPECT_EQ(Vars->GetNodeCount(), count - 1);
  // After the deletion the lookup finds no node, so the attribute-found flag is false.
  EXPECT_EQ(Doc.VarValue(u"Empty"), u"");
  EXPECT_FALSE(Doc.GetLastNodeAttrFound());
}

TEST_F(VarDoc, AnEmptyNameIsRefused) {
  const String before = Root->WriteToString();
  // An empty name is refused by both save and delete, with the same error.
  EXPECT_FALSE(Doc.SaveVar(nullptr, u"", u"v"));
  EXPECT_EQ(Doc.GetLastError(), u"The variable name is empty");
  EXPECT_FALSE(Doc.DeleteVar(nullptr, u""));
  EXPECT_EQ(Doc.GetLastError(), u"The variable name is empty");
  EXPECT_EQ(Root->WriteToString(), before) << "the first variable is untouched";
}

TEST_F(VarDoc, NamesAreTakenAsTheyAre) {
  EXPECT_EQ(Doc.VarValue(u"q\"]@"), u"quoted");
  // A name with a quote and brackets is stored, looked up and deleted literally.
  EXPECT_TRUE(Doc.SaveVar(nullptr, u"a\"b[1]", u"v"));
  EXPECT_EQ(Doc.VarValue(u"a\"b[1]"), u"v");
  EXPECT_TRUE(Doc.DeleteVar(nullptr, u"a\"b[1]"));
  EXPECT_EQ(Doc.VarValue(u"a\"b[1]"), u"");
}

}  // namespace
}  // namespace vrd
