/*
 * Tests lookups, reads and saves on a keyed XML document, where an element may have variants
 * marked by a context attribute. The KeyedDoc fixture builds a root R holding a variant A with
 * context X before a plain A, with X as the default context. ONode and its read and save forms use
 * that default whenever a context usage is given, while OCNode and the other methods of
 * TOrvaneXmlDocAdmin take an explicit context value. Each lookup records its node and context
 * details on the document, which the tests read back through the GetLastNode accessors.
 */
#include "veredav/Source/map/OrvaneXmlDoc.h"

#include <gtest/gtest.h>

#include "RaisedMessage.h"
#include "veredav/Source/map/XPath.h"

namespace vrd {
namespace {

using CX = TContextUsage;

// Top element R with a context variant of A before the plain A; the default context is X.
struct KeyedDoc : ::testing::Test {
  // The arguments, as the tests use them, are the file name, the required root name, the default
  // context and the attribute that marks a variant.
  TOrvaneXmlDoc Doc{u"/cfg/R.xml", u"R", u"X", u"context"};
  // Root is taken once when the fixture is made; Build reuses that element, so the pointer stays
  // valid across rebuilds.
  TWideXmlNode* Root = Doc.GetRoot();
  TWideXmlNode* Variant = nullptr;
  TWideXmlNode* Plain = nullptr;

  void SetUp() override { Build(); }
  // Clears and refills the root so that every case starts from the same two children, and points
  // Variant and Plain at the new nodes.
  void Build() {
    Root->NodesClear();
    Root->SetName(u"R");
    Variant = Root->NodeNew(u"A");
    Variant->SetAttributeByName(u"context", u"X");
    Plain = Root->NodeNew(u"A");
  }
  // Where the node stands and what it holds; empty for none.
  static String Describe(TWideXmlNode* Node) {
    // For example, the plain A gives "/R/A[2] <A/>", because its position counts the variant too.
    return Node == nullptr ? String() : XPathOfNode(Node) + u" " + Node->WriteToString();
  }
};

struct LookupCase {
  const char16_t* Path;
  bool Admin;  // OCNode with Context; else ONode with the default context
  CX Usage;
  const char16_t* Context;
  bool Create;
  const char16_t* Found;  // Describe of the result
  // Whether the lookup reported that a context variant decided the result.
  bool ContextUsed;
};

// Names match regardless of case ("/r/A" and "a" find the plain A), and a predicate on an absent
// attribute matches an empty value.
TEST_F(KeyedDoc, LookupTable) {
  const String variant = u"/R/A[1] <A context=\"X\"/>";
  const String plain = u"/R/A[2] <A/>";
  // Without a context usage the last step skips variants, so A finds the plain A and A[1] finds
  // nothing, though an attribute predicate still reaches the variant. With cxOptional a missing
  // variant falls back to the plain element with ContextUsed false. With cxRequired it gives
  // nothing, or with Create a new A carrying the context as a third child. An empty path returns
  // the root itself.
  const LookupCase cases[] = {
      {u"A", false, CX::cxNone, nullptr, false, plain.c_str(), false},
      {u"A[1]", false, CX::cxNone, nullptr, false, u"", false},  // the first A is a variant
      {u"A[2]", false, CX::cxNone, nullptr, false, plain.c_str(), false},
      {u"A[3]", false, CX::cxNone, nullptr, false, u"", false},
      {u"A[@context=\"X\"]", false, CX::cxNone, nullptr, false, variant.c_str(), false},
      {u"A[@x=\"\"]", false, CX::cxNone, nullptr, false, plain.c_str(), false},
      {u"/R/A", false, CX::cxNone, nullptr, false, plain.c_str(), false},
      {u"/r/A", false, CX::cxNone, nullptr, false, plain.c_str(), false},
      {u"a", false, CX::cxNone, nullptr, false, plain.c_str(), false},
      {u"", false, CX::cxNone, nullptr, false, u"/R <R><A context=\"X\"/><A/></R>", false},
      {u"A", false, CX::cxOptional, nullptr, false, variant.c_str(), true},
      {u"A", false, CX::cxRequired, nullptr, false, variant.c_str(), true},
      {u"A", true, CX::cxOptional, u"X", false, variant.c_str(), true},
      {u"A", true, CX::cxOptional, u"Y", false, plain.c_str(), false},
      {u"A", true, CX::cxOptional, u"Y", true, plain.c_str(), false},
      {u"A", true, CX::cxOptional, u"", false, plain.c_str(), true},
      {u"A", true, CX::cxRequired, u"Y", false, u"", false},
      {u"A", true, CX::cxRequired, u"Y", true, u"/R/A[3] <A context=\"Y\"/>", true},
      {u"A", true, CX::cxNone, u"X", false, variant.c_str(), true},
      {u"A", true, CX::cxNone, u"Y", true, u"", false},
      {u"B", false, CX::cxNone, nullptr, false, u"", false},
      {u"B", false, CX::cxNone, nullptr, true, u"/R/B <B/>", false},
      {u"B", false, CX::cxOptional, nullptr, true, u"/R/B <B/>", false},
      // Only the last step passes variants over.
      {u"A/C[@n=\"1\"][@m='2']/D", false, CX::cxNone, nullptr, true, u"/R/A[1]/C/D <D/>", false},
  };
  for (const LookupCase& c : cases) {
    // Build runs for each case because the creating rows add children.
    Build();
    SCOPED_TRACE(testing::Message() << Utf16ToUtf8(c.Path) << " usage " << static_cast<int>(c.Usage) << " context "
                                    << (c.Context ? Utf16ToUtf8(c.Context) : "default") << " create " << c.Create);
    // Admin rows pass their own context value, and the other rows go through ONode with the
    // default X.
    TWideXmlNode* node = c.Admin ? TOrvaneXmlDocAdmin(Doc).OCNode(nullptr, {c.Path}, c.Usage, c.Context, c.Create)
                                 : Doc.ONode(nullptr, {c.Path}, c.Usage, c.Create);
    EXPECT_EQ(Describe(node), c.Found);
    EXPECT_EQ(Doc.GetLastNode(), node);
    EXPECT_EQ(Doc.GetLastNodeContextUsed(), c.ContextUsed);
    // Usage and context value are checked only when a context is in play; the value falls back to
    // the default X.
    if (c.Admin || c.Usage != CX::cxNone) {
      EXPECT_EQ(Doc.GetLastNodeContextUsage(), c.Usage);
      EXPECT_EQ(Doc.GetLastNodeContextValue(), c.Context ? String(c.Context) : u"X");
    }
    // Rows that do not create must leave the root with its two A children.
    if (!c.Create) {
      EXPECT_EQ(Root->GetNodeCount(), 2) << "nothing is created";
    }
  }
}

// Parts after the path are joined into a predicate: A, @name, Main finds the A whose name is Main.
TEST_F(KeyedDoc, PartsAreJoinedIntoPredicates) {
  Plain->SetAttributeByName(u"name", u"Main");
  EXPECT_EQ(Doc.ONode(nullptr, {u"A", u"@name", u"Main"}, CX::cxNone, false), Plain);
  // From Root, the name Other matches nothing and gives null rather than a raise.
  EXPECT_EQ(Doc.ONode(Root, {u"A/", u"@name", u"Other"}, CX::cxNone, false), nullptr);
}

// Predicate values are compared after entity decoding, so a&b matches name="a&amp;b" and the
// encoded form matches nothing. Attribute reads also expand {d} from the Variables block.
TEST(KeyedDocRead, PredicatesCompareDecodedValues) {
  TOrvaneXmlDoc doc(u"", u"R", u"", u"context");
  doc.ReadFromString(
      "<R><Variables begin=\"{\" end=\"}\"><Var name=\"d\" value=\"/x\"/></Variables>"
      "<A name=\"a&amp;b\" f=\"{d}/&lt;1\"/><A name=\"a&amp;b\" context=\"C\" f=\"2\"/></R>");
  EXPECT_EQ(doc.ONodeAttr(nullptr, {u"A", u"@name", u"a&b"}, CX::cxNone, u"", u"f"), TVariant(u"/x/<1"));
  // With the required context C the variant is found, and the default 0 makes the result the
  // integer 2.
  EXPECT_EQ(TOrvaneXmlDocAdmin(doc).OCNodeAttr(nullptr, {u"A", u"@name", u"a&b"}, CX::cxRequired, u"C", 0, u"f"),
            TVariant(2));
  EXPECT_EQ(doc.ONode(nullptr, {u"A", u"@name", u"a&amp;b"}, CX::cxNone, false), nullptr);
}

// Each lookup resets the last-node details first, so a failed lookup leaves cxOptional and an
// empty value rather than what the previous lookup set.
TEST_F(KeyedDoc, LastNodeDetailsAreResetByEveryLookup) {
  TOrvaneXmlDocAdmin(Doc).OCNode(nullptr, {u"A"}, CX::cxRequired, u"X", false);
  ASSERT_TRUE(Doc.GetLastNodeContextUsed());
  EXPECT_EQ(Doc.ONode(nullptr, {u"Missing"}, CX::cxNone, false), nullptr);
  EXPECT_EQ(Doc.GetLastNode(), nullptr);
  EXPECT_FALSE(Doc.GetLastNodeContextUsed());
  EXPECT_EQ(Doc.GetLastNodeContextUsage(), CX::cxOptional);
  EXPECT_EQ(Doc.GetLastNodeContextValue(), u"");
}

struct ErrorCase {
  bool FromPlain;  // StartNode: the plain A, else none
  const char16_t* Path;
  CX Usage;
  const char16_t* Message;
};

// Misuse raises rather than returning null: a wrong root name, an absolute path from a start node,
// a predicate with no step, a predicate that is not an attribute test, and an empty path when a
// context is used.
TEST_F(KeyedDoc, MisuseRaises) {
  const ErrorCase cases[] = {
      {false, u"/Q/A", CX::cxNone,
       u"OV Error: Error finding node because requested root \"Q\" is invalid. Correct root is \"R\". Requested XPath "
       u"was \"/Q/A\"."},
      {true, u"/B", CX::cxNone,
       u"OV Error: Relative XPath required when StartNode is not nil. Do not start \"/B\" with \"/\"."},
      {true, u"[@x=\"1\"]", CX::cxNone, u"OV Error: Invalid Syntax in XPath \"[@x=\"1\"]\" at position \"1\""},
      {false, u"A[x]", CX::cxNone, u"OV Error: Invalid Syntax in XPath \"A[x]\" at position \"4\""},
      {false, u"", CX::cxOptional,
       u"OV Error: XPath cannot be blank when using context. Error occurred with StartNode=\"/\" XPath=\"[]\" "
       u"ContextUsage=\"cxOptional\"."},
      {true, u"", CX::cxRequired,
       u"OV Error: XPath cannot be blank when using context. Error occurred with StartNode=\"/R/A[2]\" XPath=\"[]\" "
       u"ContextUsage=\"cxRequired\"."},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Path));
    TWideXmlNode* start = c.FromPlain ? Plain : nullptr;
    EXPECT_EQ(MessageOf([&] { Doc.ONode(start, {c.Path}, c.Usage, false); }), c.Message);
    EXPECT_EQ(MessageOf([&] { Doc.ONodeAttr(start, {c.Path}, c.Usage, TVariant(), u"a"); }), c.Message)
        << "reads raise as well";
  }
  // With edMethodNames, the prefix names the raising method instead of "OV Error"; an empty path
  // with a context reaches OCNodeCommon even from ONode.
  Doc.SetErrorDetailAllowed({TErrorDetailAllowed::edMethodNames});
  EXPECT_EQ(MessageOf([&] { Doc.ONode(Plain, {u"/B"}, CX::cxNone, false); }),
            u"Method \"ONodeCommon\" reports: Relative XPath required when StartNode is not nil. Do not start \"/B\" "
            u"with \"/\".");
  EXPECT_EQ(MessageOf([&] { Doc.ONode(nullptr, {u""}, CX::cxOptional, false); }).substr(0, 30),
            u"Method \"OCNodeCommon\" reports:");
}

// The file methods inherited from TUtf8OvXml raise and point at LoadFile and SaveFile.
TEST_F(KeyedDoc, FileOperationsOfTheBaseAreRefused) {
  EXPECT_EQ(MessageOf([&] { Doc.LoadFromFile("/cfg/R.xml"); }),
            u"OV Error: \"LoadFromFile\" cannot be used with class  TOrvaneXmlDocument. Use \"LoadFile\" instead.");
  Doc.SetErrorDetailAllowed({TErrorDetailAllowed::edMethodNames});
  // A call through the base type still reaches the refusing method, so the refusal does not depend
  // on the static type.
  TUtf8OvXml& base = Doc;
  EXPECT_EQ(MessageOf([&] { base.SaveToFile("/cfg/R.xml"); }),
            u"Method \"SaveToFile\" reports: \"SaveToFile\" cannot be used with class  TOrvaneXmlDocument. Use "
            u"\"SaveFile\" instead.");
}

// One save with Create makes every missing element on the path plus the predicate's attribute:
// KeyGroups, then KeyGroup with name G, then the note attribute.
TEST(KeyedDocSave, CreatesTheWholePathInOneCall) {
  TOrvaneXmlDoc doc(u"", u"OVKeybox", u"", u"context");
  doc.GetRoot()->SetName(u"OVKeybox");
  EXPECT_TRUE(doc.ONodeAttrSave(nullptr, {u"KeyGroups/KeyGroup", u"@name", u"G"}, CX::cxNone, u"v", u"note", true));
  // The second save finds KeyGroups already there and adds a sibling KeyGroup for H; the integer 7
  // is written as "7".
  EXPECT_TRUE(doc.ONodeAttrSave(nullptr, {u"KeyGroups/KeyGroup", u"@name", u"H"}, CX::cxNone, 7, u"n", true));
  EXPECT_EQ(doc.GetRoot()->WriteToString(),
            u"<OVKeybox><KeyGroups><KeyGroup name=\"G\" note=\"v\"/><KeyGroup name=\"H\" n=\"7\"/></KeyGroups>"
            u"</OVKeybox>");
  EXPECT_EQ(doc.GetLastError(), u"");
}

// When a save creates the variant, the context attribute is placed after the attributes the save
// writes, so it is written last.
TEST_F(KeyedDoc, ContextAttributeIsKeptLast) {
  TOrvaneXmlDocAdmin admin(Doc);
  const TXPathParts key = {u"Keys/Key2File", u"@name", u"Log"};
  ASSERT_TRUE(admin.OCNodeAttrSave(nullptr, key, CX::cxRequired, u"Test", u"/a.xml", u"filename", true));
  TWideXmlNode* node = Doc.GetLastNode();
  EXPECT_EQ(node->WriteToString(), u"<Key2File name=\"Log\" filename=\"/a.xml\" context=\"Test\"/>");
  // Without creation the attribute order stays.
  ASSERT_TRUE(admin.OCNodeAttrSave(nullptr, key, CX::cxRequired, u"Test", true, u"other", false));
  EXPECT_EQ(node->WriteToString(), u"<Key2File name=\"Log\" filename=\"/a.xml\" context=\"Test\" other=\"True\"/>");
  // A save with Create on the existing variant moves the context attribute back to the end, behind
  // other.
  ASSERT_TRUE(admin.OCNodeAttrSave(nullptr, key, CX::cxOptional, u"Test", u"2", u"other", true));
  EXPECT_EQ(node->WriteToString(), u"<Key2File name=\"Log\" filename=\"/a.xml\" other=\"2\" context=\"Test\"/>");
  // Without a context usage it stays too.
  ASSERT_TRUE(Doc.ONodeAttrSave(nullptr, {u"A[@context=\"X\"]"}, CX::cxNone, u"v", u"late", true));
  EXPECT_EQ(Variant->WriteToString(), u"<A context=\"X\" late=\"v\"/>");
}

TEST_F(KeyedDoc, ValueSaves) {
  EXPECT_TRUE(Doc.ONodeValueSave(nullptr, {u"A"}, CX::cxOptional, 12, false));
  EXPECT_EQ(Variant->GetValueAsString(), u"12") << "the default context's variant";
  // With cxRequired and Create, a B with context Y is made, and its text is escaped on output as
  // a&lt;b.
  EXPECT_TRUE(TOrvaneXmlDocAdmin(Doc).OCNodeValueSave(nullptr, {u"B"}, CX::cxRequired, u"Y", u"a<b", true));
  EXPECT_EQ(Describe(Doc.GetLastNode()), u"/R/B <B context=\"Y\">a&lt;b</B>");
}

// A context is a value: one that begins with "@" (or holds "]") reaches its
// own variant and never the context-free element.
TEST(KeyedDocSave, ContextsThatLookLikePathSyntaxReachTheirOwnVariant) {
  // Each context gets a fresh document; the required read before the save finds no variant and
  // gives the default "none".
  for (const char16_t* context : {u"@x", u"@", u"a@b", u"x]y"}) {
    SCOPED_TRACE(Utf16ToUtf8(context));
    TOrvaneXmlDoc doc(u"", u"Config", u"", u"context");
    doc.GetRoot()->SetName(u"Config");
    doc.GetRoot()->NodeNew(u"Database")->NodeNew(u"Host")->SetValueAsString(u"plain");
    TOrvaneXmlDocAdmin admin(doc);
    EXPECT_EQ(admin.OCNodeValue(nullptr, {u"Database/Host"}, CX::cxRequired, context, u"none").ToString(), u"none");
    // The save adds a second Host carrying the context attribute and leaves the plain Host as it
    // was.
    ASSERT_TRUE(admin.OCNodeValueSave(nullptr, {u"Database/Host"}, CX::cxRequired, context, u"v", true))
        << Utf16ToUtf8(doc.GetLastError());
    // Once the variant is there, an optional context takes it.
    EXPECT_TRUE(admin.OCNodeAttrSave(nullptr, {u"Database/Host"}, CX::cxOptional, context, u"1", u"port", true));
    EXPECT_EQ(doc.GetRoot()->WriteToString(), u"<Config><Database><Host>plain</Host><Host port=\"1\" context=\"" +
                                                  String(context) + u"\">v</Host></Database></Config>");
    EXPECT_EQ(admin.OCNodeValue(nullptr, {u"Database/Host"}, CX::cxRequired, context, u"none").ToString(), u"v");
    // Without a context, the plain Host is still found.
    EXPECT_EQ(doc.ONodeValue(nullptr, {u"Database/Host"}, CX::cxNone, u"none").ToString(), u"plain");
  }
}

// A save that finds no node and may not create returns false with no error. A malformed path also
// returns false, and the raised text is kept after a prefix naming the save method.
TEST_F(KeyedDoc, SaveFailures) {
  EXPECT_FALSE(Doc.ONodeAttrSave(nullptr, {u"B"}, CX::cxNone, u"v", u"a", false));
  EXPECT_EQ(Doc.GetLastError(), u"") << "a node that is just not there";
  TOrvaneXmlDocAdmin admin(Doc);
  const String bad = u"OV Error: Invalid Syntax in XPath \"A[x]\" at position \"4\"";
  EXPECT_FALSE(Doc.ONodeAttrSave(nullptr, {u"A[x]"}, CX::cxNone, u"v", u"a", true));
  EXPECT_EQ(Doc.GetLastError(), u"Error saving node attribute using method \"ONodeAttrSave\":" + bad);
  EXPECT_FALSE(Doc.ONodeValueSave(nullptr, {u"A[x]"}, CX::cxNone, u"v", true));
  EXPECT_EQ(Doc.GetLastError(), u"Error saving node value using method \"ONodeValueSave\":" + bad);
  // The reported XPath is A[x] with the context predicate appended.
  EXPECT_FALSE(admin.OCNodeAttrSave(nullptr, {u"A[x]"}, CX::cxOptional, u"Y", u"v", u"a", true));
  EXPECT_EQ(Doc.GetLastError(), u"Error saving node attribute using method \"OCNodeAttrSave\":OV Error: Invalid "
                                u"Syntax in XPath \"A[x][@context=\"Y\"]\" at position \"4\"")
      << "the variant is looked for first";
  EXPECT_FALSE(admin.OCNodeValueSave(nullptr, {u""}, CX::cxOptional, u"Y", u"v", true));
  EXPECT_EQ(Doc.GetLastError(),
            u"Error saving node value using method \"OCNodeValueSave\":OV Error: XPath cannot be blank when using "
            u"context. Error occurred with StartNode=\"/\" XPath=\"[]\" ContextUsage=\"cxOptional\".");
  // None of the failed saves added a child.
  EXPECT_EQ(Root->GetNodeCount(), 2);
}

// Nameless elements and attributes would make the file unreadable.
TEST_F(KeyedDoc, SavesRefuseEmptyNames) {
  // An empty step in the path or an empty attribute name fails the save before anything is made;
  // the message shows the whole path from the root.
  const String before = Doc.WriteToString();
  EXPECT_FALSE(Doc.ONodeAttrSave(nullptr, {u"B//C"}, CX::cxNone, u"v", u"a", true));
  EXPECT_EQ(Doc.GetLastError(), u"Error saving node attribute using method \"ONodeAttrSave\":OV Error: An element "
                                u"without a name cannot be created: XPath \"/B//C\" has an empty step");
  // Starting from Plain, the reported path begins at /R/A[2] and ends with the context predicate.
  EXPECT_FALSE(TOrvaneXmlDocAdmin(Doc).OCNodeValueSave(Plain, {u"D//E"}, CX::cxRequired, u"Y", u"v", true));
  EXPECT_EQ(Doc.GetLastError(), u"Error saving node value using method \"OCNodeValueSave\":OV Error: An element "
                                u"without a name cannot be created: XPath \"/R/A[2]/D//E[@context=\"Y\"]\" has an "
                                u"empty step");
  EXPECT_FALSE(Doc.ONodeAttrSave(nullptr, {u"B"}, CX::cxNone, u"v", u"", true));
  EXPECT_EQ(Doc.GetLastError(),
            u"Error saving node attribute using method \"ONodeAttrSave\":The attribute name is empty");
  EXPECT_EQ(Doc.WriteToString(), before) << "nothing was created";
  EXPECT_EQ(Doc.ONode(nullptr, {u"A//C"}, CX::cxNone, false), nullptr) << "a lookup just finds nothing";
}

// Reads convert the found text to the type of the default. A failed conversion returns the default
// and adds a warning instead of raising.
TEST_F(KeyedDoc, ReadsConvertToTheDefaultsType) {
  Plain->SetAttributeByName(u"n", u"12");
  Plain->SetAttributeByName(u"bad", u"abc");
  TWideXmlNode* v = Root->NodeNew(u"V");
  v->SetValueAsString(u"2.5");
  EXPECT_EQ(Doc.ONodeAttr(nullptr, {u"A"}, CX::cxNone, 0, u"n"), TVariant(12));
  EXPECT_EQ(Doc.ONodeAttr(nullptr, {u"A"}, CX::cxNone, TVariant(), u"n"), TVariant(u"12")) << "an empty default: text";
  EXPECT_EQ(Doc.ONodeValue(Root, {u"V"}, CX::cxNone, 0.0), TVariant(2.5));
  EXPECT_EQ(Doc.GetWarnings().GetCount(), 0);

  // The attribute counts as found even though its text did not convert.
  EXPECT_EQ(Doc.ONodeAttr(nullptr, {u"A"}, CX::cxNone, 7, u"bad"), TVariant(7));
  EXPECT_TRUE(Doc.GetLastNodeAttrFound());
  EXPECT_EQ(Doc.GetLastNode(), Plain);
  // 2.5 does not convert to Boolean, which gives the second warning.
  EXPECT_EQ(Doc.ONodeValue(Root, {u"V"}, CX::cxNone, true), TVariant(true));
  ASSERT_EQ(Doc.GetWarnings().GetCount(), 2);
  EXPECT_EQ(Doc.GetWarnings().GetStrings(0),
            u"Error reading value for attribute \"bad\" in XPath \"/A\": Error converting value \"abc\" to a variant "
            u"type of \"Integer\"");
  EXPECT_EQ(Doc.GetWarnings().GetStrings(1),
            u"Error reading value XPath node \"/R/V\": Error converting value \"2.5\" to a variant type of "
            u"\"Boolean\"");
  Doc.ClearWarnings();
  EXPECT_EQ(Doc.GetWarnings().GetCount(), 0);

  // A missing attribute gives the default with LastNodeAttrFound false, while the node itself was
  // found.
  EXPECT_EQ(Doc.ONodeAttr(nullptr, {u"A"}, CX::cxNone, u"d", u"missing"), TVariant(u"d"));
  EXPECT_FALSE(Doc.GetLastNodeAttrFound());
  EXPECT_EQ(Doc.GetLastNode(), Plain);
  // A required context Q has no variant, so no node is found at all.
  EXPECT_EQ(TOrvaneXmlDocAdmin(Doc).OCNodeAttr(nullptr, {u"A"}, CX::cxRequired, u"Q", u"d", u"n"), TVariant(u"d"));
  EXPECT_EQ(Doc.GetLastNode(), nullptr);
  EXPECT_EQ(TOrvaneXmlDocAdmin(Doc).OCNodeValue(nullptr, {u"A"}, CX::cxRequired, u"X", 5), TVariant(5))
      << "the variant has no value";
  EXPECT_TRUE(Doc.GetLastNodeContextUsed());
}

// Once the root is deleted, lookups give null, saves give false with a fixed error, and reads give
// their default; the create flag does not restore a root.
TEST_F(KeyedDoc, WithoutATopElementNothingIsFound) {
  Root->Delete();
  ASSERT_EQ(Doc.GetRoot(), nullptr);
  EXPECT_EQ(Doc.ONode(nullptr, {u"A"}, CX::cxNone, true), nullptr);
  EXPECT_EQ(Doc.GetLastError(), u"The document has no root element");
  EXPECT_EQ(Doc.ONodeAttr(nullptr, {u"/R/A"}, CX::cxOptional, u"d", u"a"), TVariant(u"d"));
  EXPECT_FALSE(Doc.ONodeAttrSave(nullptr, {u"A"}, CX::cxOptional, u"v", u"a", true));
  EXPECT_EQ(Doc.GetLastError(), u"The document has no root element");
}

TEST_F(KeyedDoc, AdminParsesPathsThroughTheDocument) {
  // GetXPathElements splits a relative path into its steps, two here, and raises on an absolute
  // one.
  EXPECT_EQ(TOrvaneXmlDocAdmin(Doc).GetXPathElements(u"A/B[2]").size(), 2u);
  EXPECT_EQ(MessageOf([&] { TOrvaneXmlDocAdmin(Doc).GetXPathElements(u"/A"); }),
            u"OV Error: Invalid Syntax in XPath \"/A\" at position \"1\"");
}

}  // namespace
}  // namespace vrd
