/*
 * Tests the UTF-16 facade over the UTF-8 XML tree, where TWideOvXml and TWideXmlNode take and
 * return String values while the stored text stays UTF-8. The tests check that every node the
 * document makes, copies or loads is of the wide class, and that a node of another class is
 * refused as an invalid cast. They also check that names and attribute names match regardless of
 * ASCII case, and that ownership moves through unique_ptr only when an insert or add succeeds.
 * Typed events, output settings and file saves and loads must round-trip text, including
 * characters outside the BMP.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../platform/TempDir.h"
#include "veredav/Source/xml/WideXml.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Streams.h"

using namespace vrd;

namespace {

// The tree keeps its own links: the facade offers no way to set them.
template <typename N>
concept CanSetLinks = requires(N& ANode) {
  ANode.SetParent(nullptr);
} || requires(N& ANode) { ANode.SetDocument(nullptr); };
// The wide node must expose neither link setter; the second assert keeps the concept from passing
// vacuously by showing it does detect them on the UTF-8 node.
static_assert(!CanSetLinks<TWideXmlNode>);
static_assert(CanSetLinks<TUtf8XmlNode>);

// Root is initialised from Doc, so Doc must stay declared before it: members are built in
// declaration order.
struct WideFixture : ::testing::Test {
  TWideOvXml Doc{u"config"};
  TWideXmlNode* Root = Doc.GetRoot();
};

// Names are collected in list order, so a comparison with a vector also checks the order the
// search produced.
std::vector<String> Names(const TWideXmlNodeList& AList) {
  std::vector<String> names;
  for (TWideXmlNode* node : AList) names.push_back(node->GetName());
  return names;
}

TEST_F(WideFixture, EveryNodeOfTheDocumentIsWide) {
  // The root level hangs under a container node with no parent, and the declaration and root
  // element are its children.
  TWideXmlNode* container = Doc.GetRootNodeList();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->GetParent(), nullptr);
  EXPECT_EQ(Root->GetParent(), container) << "a root-level node's parent is the container";
  EXPECT_EQ(Root->GetDocument(), &Doc);
  EXPECT_EQ(Root->GetName(), u"config");
  EXPECT_NE(dynamic_cast<TWideXmlNode*>(container->GetNodes(0)), nullptr) << "the declaration too";

  TWideXmlNode* child = Root->NodeNew(u"a");
  EXPECT_EQ(child->GetDocument(), &Doc);
  EXPECT_EQ(child->GetParent(), Root);
  // "A" finds the existing "a" because names match ignoring case, so no second node is made.
  EXPECT_EQ(Root->NodeFindOrCreate(u"A"), child);
  EXPECT_NE(Root->NodeFindOrCreate(u"b"), nullptr);
  // Root has two children here (a and b), so index 5 is past the end and the call makes nothing
  // and returns null rather than appending.
  EXPECT_EQ(Root->NodeNewAtIndex(5, u"c"), nullptr);
  TWideXmlNode* first = Root->NodeNewAtIndex(0, u"first");
  EXPECT_EQ(Root->GetNodesW(0), first);
  // An index past the end reads as null, unlike a TWideXmlNodeList, which throws.
  EXPECT_EQ(Root->GetNodesW(9), nullptr);

  // Copies are built with the node class of the document.
  child->NodeNew(u"deep")->SetValueAsString(u"1");
  TWideXmlNode* copy = Root->NodeNew(u"copy");
  // Assign rebuilds child's subtree under copy, and the checks below show the rebuilt nodes are
  // wide and belong to Doc.
  copy->Assign(*child);
  EXPECT_EQ(copy->GetNodesW(0)->GetValueAsString(), u"1");
  EXPECT_EQ(copy->GetNodesW(0)->GetDocument(), &Doc);

  TWideOvXml unnamed;
  EXPECT_EQ(unnamed.WriteToString(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<></>\n");
  EXPECT_EQ(Doc.GetRoot()->GetFullPath(), u"/config");
  EXPECT_EQ(child->GetCascadedName(), u"0000_config0000_a0000");
}

TEST_F(WideFixture, ANodeOfAnotherClassIsAnInvalidCast) {
  // The base-class NodeAdd bypasses the facade, so the tree now holds a node that is not a
  // TWideXmlNode.
  Root->TUtf8XmlNode::NodeAdd(std::make_unique<TUtf8XmlNode>(nullptr, "plain"));
  EXPECT_THROW(Root->GetNodesW(0), EInvalidCast);
  EXPECT_THROW(Root->NodeByName(u"plain"), EInvalidCast);
  // A name that matches nothing returns null without any cast being attempted.
  EXPECT_EQ(Root->NodeByName(u"none"), nullptr);
  EXPECT_NE(Root->GetNodes(0), nullptr) << "the untyped access still works";

  TUtf8OvXml plainDoc;
  TWideXmlNode loose(nullptr);
  EXPECT_EQ(loose.GetDocument(), nullptr);
  // A plain UTF-8 document cannot be viewed as a wide one.
  EXPECT_THROW(TWideOvXml::Cast(&plainDoc), EInvalidCast);
}

TEST_F(WideFixture, NonBmpTextThroughTheFacade) {
  // One code point outside the BMP, so it takes two UTF-16 units and four UTF-8 bytes.
  const String smile = u"\U0001F600";
  TWideXmlNode* node = Root->NodeNew(u"k" + smile);
  node->SetValueAsString(smile + u"<");
  node->SetAttributeByName(u"v", smile);
  node->WriteString(u"s", smile, u"");
  // The base getter shows what is stored: UTF-8 bytes, so the facade converts on every call.
  EXPECT_EQ(node->TUtf8XmlNode::GetName(), "k\xF0\x9F\x98\x80");
  // The value is stored with "<" escaped, and GetValueAsString undoes the escaping.
  EXPECT_EQ(node->GetValueDirect(), "\xF0\x9F\x98\x80&lt;");
  EXPECT_EQ(node->GetName(), u"k" + smile);
  EXPECT_EQ(node->GetValueAsString(), smile + u"<");
  EXPECT_EQ(node->GetAttributeByName(u"V"), smile);
  EXPECT_EQ(node->GetAttributeValue(0), smile);
  EXPECT_EQ(node->ReadString(u"s", u""), smile);
  EXPECT_EQ(Root->NodeByName(u"K" + smile), node);
  // A single node writes without a declaration or line breaks, attributes first, then the value,
  // then the children.
  EXPECT_EQ(node->WriteToString(), u"<k" + smile + u" v=\"" + smile + u"\">" + smile + u"&lt;<s>" + smile +
                                       u"</s></k" + smile + u">");
}

TEST_F(WideFixture, AttributesByNameIgnoreAsciiCase) {
  // The "&" is kept as given for reading back and escaped only in the written pair.
  Root->AttributeAdd(u"context", u"a&b");
  Root->AttributeAdd(u"Index", 3);
  EXPECT_EQ(Root->GetAttributeByName(u"Context"), u"a&b");
  EXPECT_EQ(Root->GetAttributeByNameWide(u"CONTEXT"), u"a&b");
  EXPECT_EQ(Root->GetAttributePair(0), u"context=\"a&amp;b\"");
  EXPECT_EQ(Root->AttributeIndexByname(u"index"), 1);
  EXPECT_TRUE(Root->HasAttribute(u"INDEX"));
  EXPECT_FALSE(Root->HasAttribute(u"none"));
  EXPECT_EQ(Root->GetAttributeByName(u"none"), u"");
  // Renaming and revaluing by index keep the attribute's position, so index 1 still names it
  // afterwards.
  Root->SetAttributeName(1, u"n");
  Root->SetAttributeValue(1, u"\"4\"");
  EXPECT_EQ(Root->GetAttributeName(1), u"n");
  EXPECT_EQ(Root->GetAttributeValue(1), u"\"4\"");
  // An index past the two attributes reads as an empty string, not an error.
  EXPECT_EQ(Root->GetAttributeValue(5), u"");
  // Setting by a name that differs only in case replaces the stored name as well, as the pair
  // shows.
  Root->SetAttributeByNameWide(u"CONTEXT", u"c");
  EXPECT_EQ(Root->GetAttributePair(0), u"CONTEXT=\"c\"");
}

TEST_F(WideFixture, ListsOfChildrenAndDescendants) {
  for (const char16_t* name : {u"Key", u"key", u"Keys"}) Root->NodeNew(name);
  // Only Keys (index 2) gets a child, so descendant searches find one more node than child
  // searches.
  Root->GetNodesW(2)->NodeNew(u"key")->AttributeAdd(u"id", u"7");
  TWideXmlNodeList list;
  // The match is on the whole name ignoring case: "Keys" is not taken.
  Root->NodesByName(u"Key", &list);
  EXPECT_EQ(Names(list), (std::vector<String>{u"Key", u"key"}));
  Root->NodesByName(u"", &list);
  EXPECT_EQ(list.GetCount(), 2) << "an empty name leaves the list untouched";
  // The list is refilled rather than appended to: the three matches (Key, key and Keys/key) give
  // 3, not 5.
  Root->FindNodes(u"key", &list);
  EXPECT_EQ(list.GetCount(), 3);
  // A path starting at the document level selects only the nested key.
  Root->FindNodes(u"/config/Keys/key", &list);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(Root->FindNode(u"/config/keys/KEY"), list.GetNodes(0));
  EXPECT_EQ(Root->NodeByAttributeValue(u"key", u"ID", u"7"), list.GetNodes(0));
  EXPECT_EQ(Root->NodeIndexByName(u"KEYS"), 2);
  // The search starts at index 1 and finds "key" there, so "Key" at index 0 is never considered.
  EXPECT_EQ(Root->NodeIndexByNameFrom(u"key", 1), 1);

  EXPECT_EQ(list.ByAttribute(u"Id", u"7"), list.GetNodes(0));
  EXPECT_EQ(list.ByAttribute(u"id", u"8"), nullptr);
  list.SetNodes(0, Root);
  EXPECT_EQ(list.GetNodes(0), Root);
  // The list holds one node, so index 1 and index -1 are both out of range and throw.
  EXPECT_THROW(list.GetNodes(1), EArgumentOutOfRangeException);
  EXPECT_THROW(list.GetNodes(-1), EArgumentOutOfRangeException);
  EXPECT_THROW(list.SetNodes(1, Root), EArgumentOutOfRangeException);
}

TEST_F(WideFixture, InsertAndExtractKeepOwnershipClear) {
  // The node knows Doc but is not yet in the tree, so the caller owns it.
  auto node = std::make_unique<TWideXmlNode>(&Doc, u"n", u"v");
  TWideXmlNode* raw = node.get();
  // Root has no children yet, so index 3 is out of range and the insert does nothing; the
  // unique_ptr is consumed only on success.
  Root->NodeInsert(3, std::move(node));
  ASSERT_NE(node, nullptr) << "an ignored insert leaves the node with the caller";
  Root->NodeInsert(0, std::move(node));
  EXPECT_EQ(Root->GetNodesW(0), raw);
  std::unique_ptr<TWideXmlNode> detached = Root->NodeExtract(raw);
  // Inserting a node into itself is refused by throwing, and ownership stays with detached.
  EXPECT_THROW(raw->NodeInsert(0, std::move(detached)), EInvalidOperation);
  EXPECT_EQ(detached.get(), raw) << "a refused node stays with the caller";
  EXPECT_THROW(raw->NodeAdd(std::move(detached)), EInvalidOperation);
  EXPECT_EQ(detached.get(), raw);

  // Built without a document, so its whole subtree has none until it joins a tree.
  std::unique_ptr<TWideXmlNode> cycle = std::make_unique<TWideXmlNode>(nullptr, u"c");
  TWideXmlNode* inner = cycle->NodeNew(u"inner");
  EXPECT_EQ(inner->GetDocument(), nullptr);
  // The node is appended at index 0 because the earlier extract left Root empty.
  EXPECT_EQ(Root->NodeAdd(std::move(cycle)), 0);
  EXPECT_EQ(inner->GetDocument(), &Doc) << "NodeAdd hands its document down";
  // inner's parent is the node moved out of cycle, so that whole subtree comes back to the caller
  // with no parent.
  std::unique_ptr<TWideXmlNode> extracted = Root->NodeExtract(inner->GetParent());
  ASSERT_NE(extracted, nullptr);
  EXPECT_EQ(extracted->GetParent(), nullptr);
  // A node that is no longer a child of Root cannot be extracted again and gives null.
  EXPECT_EQ(Root->NodeExtract(extracted.get()), nullptr);
}

TEST_F(WideFixture, TypedValuesAndSorting) {
  // The hex write pads 0xBEEF to eight digits behind "$", which is the exact text ReadString
  // returns below.
  Root->WriteHex(u"mask", 0xBEEF, 8, 0);
  Root->WriteInt64(u"big", int64_t(1) << 40, 0);
  Root->WriteFloat(u"f", 0.25, 0);
  Root->WriteBool(u"b", true, false);
  Root->WriteDateTime(u"d", EncodeDate(1999, 12, 31), 0);
  Root->WriteAttributeInteger(u"i", 12, 0);
  Root->WriteAttributeBool(u"ok", false, true);
  EXPECT_EQ(Root->ReadString(u"mask", u""), u"$0000BEEF");
  // ReadInteger parses the "$" hex form back, and "MASK" finds "mask" regardless of case.
  EXPECT_EQ(Root->ReadInteger(u"MASK", 0), 0xBEEF);
  EXPECT_EQ(Root->ReadInt64(u"big", 0), int64_t(1) << 40);
  EXPECT_EQ(Root->ReadFloat(u"f", 0), 0.25);
  EXPECT_TRUE(Root->ReadBool(u"b", false));
  EXPECT_EQ(Root->ReadDateTime(u"d", 0), EncodeDate(1999, 12, 31));
  EXPECT_EQ(Root->ReadAttributeInteger(u"I", 0), 12);
  EXPECT_FALSE(Root->ReadAttributeBool(u"ok", true));
  EXPECT_EQ(Root->ReadString(u"missing", u"def"), u"def");
  Root->NodeNew(u"empty");
  // The default applies only to a missing node; an existing empty node reads as an empty string.
  EXPECT_EQ(Root->ReadUnicodeString(u"empty", u"def"), u"");

  // The document's event, typed, shares the storage of the UTF-8 document's.
  Doc.SetOnNodeCompare([](TWideOvXml*, TWideXmlNode* Node1, TWideXmlNode* Node2, void*) {
    // Reversed arguments sort descending: mask, f, empty, d, big, b.
    return CompareText(Node2->GetName(), Node1->GetName());
  });
  // The base document sees the handler set through the facade, so both views use the same stored
  // event.
  ASSERT_TRUE(Doc.TUtf8OvXml::GetOnNodeCompare());
  // With no comparer given, sorting uses the document's event, so the descending order puts mask
  // first.
  Root->SortChildNodes({});
  EXPECT_EQ(Root->GetNodesW(0)->GetName(), u"mask");
  Root->SortChildNodes([](TWideXmlNode* Node1, TWideXmlNode* Node2, void*) {
    return CompareText(Node1->GetName(), Node2->GetName());
  });
  EXPECT_EQ(Root->GetNodesW(0)->GetName(), u"b");
  const TWideXmlNodeCompareEvent event = Doc.GetOnNodeCompare();
  // After the ascending sort, nodes 0 and 1 are b and big, and the reversed event compares "big"
  // with "b", which is positive.
  EXPECT_GT(event(&Doc, Root->GetNodesW(0), Root->GetNodesW(1), nullptr), 0);
  Doc.SetOnNodeCompare({});
  EXPECT_FALSE(Doc.GetOnNodeCompare());
}

TEST_F(WideFixture, NodeEventsAreTyped) {
  std::vector<TWideXmlNode*> seen;
  Doc.SetOnNodeNew([&](TWideOvXml* Sender, TWideXmlNode* Node) {
    EXPECT_EQ(Sender, &Doc);
    seen.push_back(Node);
  });
  // The same typed handler is reused for the loaded event, so each fire below appends Root once.
  Doc.SetOnNodeLoaded(Doc.GetOnNodeNew());
  Doc.DoNodeNew(Root);
  Doc.DoNodeLoaded(Root);
  EXPECT_EQ(seen, (std::vector<TWideXmlNode*>{Root, Root}));
  // Clearing one event leaves the other in place.
  Doc.SetOnNodeNew({});
  EXPECT_FALSE(Doc.GetOnNodeNew());
  EXPECT_TRUE(Doc.GetOnNodeLoaded());
}

TEST_F(WideFixture, SettingsAndTextInUtf16) {
  Doc.SetIndentString(u"\t");
  EXPECT_EQ(Doc.GetIndentString(), u"\t");
  Doc.SetXmlFormat(TXmlFormatType::xfReadable);
  Root->NodeNew(u"item")->SetValueAsString(u"\u00e9");
  // The readable format ends each line with CRLF and indents one level with the tab set above, and
  // é is written as itself.
  EXPECT_EQ(Doc.WriteToString(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config>\r\n\t<item>\u00e9</item>\r\n</config>\r\n");
  EXPECT_EQ(Root->ToString(), Root->WriteToString());
  // A name containing a space is rejected when it is set, not only when it is written.
  EXPECT_THROW(Root->SetName(u"a b"), Exception);
}

TEST_F(WideFixture, NodeSaveToFileWritesTheMarkAndTheNodeText) {
  const TempDir dir;
  const std::string path = dir.Path("n\xC3\xA9.xml");
  Root->NodeNew(u"k")->SetValueAsString(u"\U0001F600");
  // The old content is longer than what the save writes, so the expected bytes show the file was
  // replaced rather than partly overwritten.
  RewriteFile(path, "old content, longer than the new one");
  Root->SaveToFile(Utf8ToUtf16(path));
  // A node's own save writes the byte-order mark and just that node's text, with no declaration.
  EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF<config><k>\xF0\x9F\x98\x80</k></config>");
  EXPECT_THROW(Root->SaveToFile(Utf8ToUtf16(dir.Path("missing/n.xml"))), EWriteError);

  // As the document's SaveToFile: a character XML cannot hold is refused, the file stays.
  Root->NodeNew(u"c")->SetValueAsString(u"a\x01" u"b");
  try {
    Root->SaveToFile(Utf8ToUtf16(path));
    ADD_FAILURE() << "saved a control character";
  } catch (const EFilerError& e) {
    EXPECT_STREQ(e.what(), "The character U+0001 cannot be saved in XML: it stands in the value of node \"/config/c\"");
  }
  // The refused save left the earlier file as it was.
  EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF<config><k>\xF0\x9F\x98\x80</k></config>");
}

TEST(WideDocument, LoadSaveAndRootLevelTextInUtf16) {
  const TempDir dir;
  const String path = Utf8ToUtf16(dir.Path("d\xC3\xA9.xml"));
  TWideOvXml doc;
  // The internal subset defines an entity, which GetEntityByName reads back as UTF-16.
  doc.ReadFromString(u"<?xml version=\"1.0\"?><!DOCTYPE c [<!ENTITY e \"\u00e9\">]><c v=\"\U0001F600\"/>");
  EXPECT_EQ(doc.GetRoot()->GetName(), u"c");
  EXPECT_EQ(doc.GetRoot()->GetAttributeByName(u"v"), u"\U0001F600");
  EXPECT_EQ(doc.GetVersionString(), u"1.0");
  EXPECT_EQ(doc.GetEntityByName(u"e"), u"\u00e9");
  doc.SetCommentString(u"\u00fcber");
  EXPECT_EQ(doc.GetCommentString(), u"\u00fcber");
  doc.SaveToFile(path);

  TWideOvXml back;
  // Loading the saved file must bring back both the root-level comment and the non-BMP attribute.
  back.LoadFromFile(path);
  EXPECT_EQ(back.GetCommentString(), u"\u00fcber");
  EXPECT_EQ(back.GetRoot()->GetAttributeByName(u"v"), u"\U0001F600");
  ASSERT_NE(back.GetStyleSheetNode(), nullptr);  // made on request
  EXPECT_EQ(back.GetStyleSheetNode()->GetName(), u"xml-stylesheet");
}

}  // namespace
