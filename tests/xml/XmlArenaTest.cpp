#include "veredav/Source/xml/XmlArena.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "veredav/Source/xml/WideXml.h"
#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlText.h"
#include "XmlTreeDump.h"

namespace vrd {
namespace {

// Enough elements for many blocks, each with attributes, some with text and children.
std::string BigDocument(int ASections) {
  std::string s = "<config>";
  for (int i = 0; i < ASections; ++i) {
    const std::string n = std::to_string(i);
    s += "<s name=\"section" + n + "\" owner='x &amp; y'>";
    for (int k = 0; k < 5; ++k) s += "<v key=\"k" + std::to_string(k) + "\" value=\"" + n + "\"/>";
    s += "<d>text of " + n + " long enough to leave the string's own room</d></s>";
  }
  return s + "</config>";
}

void Scribble(std::vector<char*>& APieces, size_t ASize) {
  for (char* p : APieces) std::memset(p, 0x5A, ASize);
}

TEST(XmlArena, PiecesOutliveTheArenaAndMayBeReleasedAnywhere) {
  std::vector<char*> pieces;
  {
    TXmlArena arena;
    for (int i = 0; i < 3000; ++i) pieces.push_back(static_cast<char*>(TXmlArena::Allocate(&arena, 40)));
    // Too large for a block (a block of its own), and without an arena (from the heap): released
    // the same way.
    pieces.push_back(static_cast<char*>(TXmlArena::Allocate(&arena, 100000)));
    pieces.push_back(static_cast<char*>(TXmlArena::Allocate(nullptr, 40)));
  }
  Scribble(pieces, 40);
  // Half released here, in a batch, the rest on another thread: the blocks go with their last piece.
  {
    const TXmlArena::TReleaseBatch batch;
    for (size_t i = 0; i < pieces.size(); i += 2) TXmlArena::Release(pieces[i], i == 3000 ? 100000 : 40);
  }
  std::thread other([&] {
    for (size_t i = 1; i < pieces.size(); i += 2) TXmlArena::Release(pieces[i], 40);
  });
  other.join();
  TXmlArena::Release(nullptr, 0);
}

// A parsed tree lives in its document's arena; every way a node can leave it must stay sound.
TEST(XmlArena, ParsedNodesLeaveTheirDocument) {
  auto source = std::make_unique<TUtf8OvXml>();
  source->ReadFromString(BigDocument(400));
  TUtf8XmlNode* root = source->GetRoot();
  std::vector<TUtf8XmlNode*> s;
  for (int i = 0; i < 12; ++i) s.push_back(root->GetNodes(i));
  const std::string expected = DumpNode(*s[7]);

  std::unique_ptr<TUtf8XmlNode> kept = root->NodeExtract(s[7]);
  TUtf8OvXml target("target");
  target.GetRoot()->NodeAdd(root->NodeExtract(s[10]));
  s[3]->Delete();
  s[5]->NodesClear();
  s[6]->AttributesClear();
  s[8]->SetAttributeByName("owner", std::string(300, 'o'));
  s[9]->Assign(*s[11]);
  source.reset();

  ASSERT_EQ(DumpNode(*kept), expected);
  kept->SetAttributeByName("name", std::string(500, 'n'));
  kept->NodeNew("added")->AttributeAdd("a", "1");
  kept->GetNodes(0)->Delete();
  EXPECT_EQ(kept->GetNodeCount(), 6);
  EXPECT_EQ(kept->GetNodes(5)->GetAttributeByName("a"), "1");
  TUtf8XmlNode* moved = target.GetRoot()->GetNodes(0);
  EXPECT_EQ(moved, s[10]);
  EXPECT_EQ(moved->GetAttributeByName("name"), "section10");
  EXPECT_EQ(moved->GetNodes(5)->GetValueAsString(), "text of 10 long enough to leave the string's own room");
  moved->DeleteEmptyNodes();
  EXPECT_EQ(moved->GetNodeCount(), 6);
}

TEST(XmlArena, ReadingAgainAndEditingKeepsTheTreeWhole) {
  TUtf8OvXml doc;
  for (int round = 0; round < 3; ++round) {
    doc.ReadFromString(BigDocument(50 + round));
    TUtf8XmlNode* root = doc.GetRoot();
    for (int i = root->GetNodeCount() - 1; i >= 0; i -= 2) root->NodeDelete(i);
    root->GetNodes(0)->NodeExchange(0, 4);
    root->GetNodes(0)->NodeInsert(1, std::make_unique<TUtf8XmlNode>(&doc, "inserted"));
    root->GetNodes(0)->GetNodes(0)->SetAttributeValue(1, "a longer value than it had before");
    ASSERT_EQ(root->GetNodes(0)->GetNodes(1)->GetName(), "inserted");
    EXPECT_EQ(root->GetNodes(0)->GetNodes(0)->GetAttributeValue(1), "a longer value than it had before");
  }
  TUtf8OvXml copy;
  copy.Assign(doc);
  doc.Clear();
  EXPECT_EQ(copy.GetRoot()->GetNodeCount(), 26);
}

// A tree that only its reading and changes in place have touched goes with its arena at once;
// long names and everything the heap gave must go too, and whatever may outlive the tree must
// make the tree go node by node. The sanitizers check both.
TEST(XmlArena, TreesGoAtOnceOrNodeByNode) {
  const std::string text = "<?xml version=\"1.0\"?><!DOCTYPE config [<!ENTITY e \"v\">]><!-- c -->" +
                           BigDocument(300).insert(8, "<a_name_longer_than_sso attribute=\"1\">x<y/>z</a_name_longer_than_sso>");
  const auto load = [&](TUtf8OvXml& ADoc) {
    TovUTF8StringStream stream(text);
    ADoc.LoadFromStream(stream);
  };
  {
    TUtf8OvXml doc;
    load(doc);
    TUtf8XmlNode* root = doc.GetRoot();
    ASSERT_EQ(root->GetNodes(0)->GetName(), "a_name_longer_than_sso");
    // Changes that keep every part where it was.
    root->GetNodes(1)->SetAttributeValue(0, "section9");
    root->GetNodes(1)->GetNodes(5)->SetValueDirect("short");
    root->GetNodes(2)->SetName("another_name_longer_than_sso");
    root->NodeExchange(3, 4);
    load(doc);  // the first tree goes as the second is read
    EXPECT_EQ(DumpNode(*doc.GetRoot()->GetNodes(0)), "E:a_name_longer_than_sso[attribute=\"1\"]=\"x\"(E:y, #:=\"z\")");
  }
  {
    TUtf8OvXml doc;
    load(doc);
    TUtf8XmlNode* root = doc.GetRoot();
    root->GetNodes(2)->NodeNew("from_the_heap_with_a_long_name")->SetValueAsString(std::string(100, 'h'));
    root->GetNodes(3)->SetValueAsString(std::string(200, 'v'));
    root->GetNodes(4)->SetAttributeByName("owner", std::string(300, 'o'));
  }
  std::unique_ptr<TUtf8XmlNode> kept, made, read;
  {
    TUtf8OvXml doc;
    load(doc);
    kept = doc.GetRoot()->NodeExtract(doc.GetRoot()->GetNodes(0));
  }
  EXPECT_EQ(DumpNode(*kept), "E:a_name_longer_than_sso[attribute=\"1\"]=\"x\"(E:y, #:=\"z\")");
  {
    TUtf8OvXml doc;
    // A handler may make nodes while the tree is read, and keep them.
    doc.SetOnNodeLoaded([&](TUtf8OvXml* ADoc, TUtf8XmlNode* ANode) {
      if (!made && ANode->GetName() == "y") {
        made = ANode->CreateNode(ADoc);
        made->ReadFromString("<made_while_reading_the_tree a=\"1\">text</made_while_reading_the_tree>");
      }
    });
    load(doc);
    // A node outside the tree may read itself with the document's settings.
    read = doc.GetRoot()->CreateNode(&doc);
    read->ReadFromString("<read_outside_the_tree b=\"2\"><c/>text that is long enough</read_outside_the_tree>");
  }
  EXPECT_EQ(DumpNode(*made), "E:made_while_reading_the_tree[a=\"1\"]=\"text\"");
  EXPECT_EQ(DumpNode(*read), "E:read_outside_the_tree[b=\"2\"](E:c, #:=\"text that is long enough\")");
}

// Parts too large for a block (a long list of children, a long attribute list, a long value) go
// with the tree like the rest: reading the same text again and again holds no more memory.
TEST(XmlArena, LargePartsGoWithTheTree) {
  std::string children = "<config><many>";
  for (int i = 0; i < 300; ++i) children += "<v/>";
  children += "</many></config>";
  const std::string texts[] = {children, "<config><long a='" + std::string(3000, 'x') + "'/></config>",
                               "<config><value>" + std::string(3000, 'y') + "</value></config>"};
  for (const std::string& text : texts) {
    const auto load = [&] {
      TUtf8OvXml doc;
      doc.ReadFromString(text);
      EXPECT_EQ(doc.WriteToString(), text + "\n");
    };
    load();
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 5; ++i) load();
    EXPECT_EQ(mallinfo2().uordblks, before) << text.substr(0, 20);
  }
}

// A tag stays with its node, is copied with it and goes with it, also when the node's tree goes at
// once: reading and tagging a tree again and again holds no more memory.
TEST(XmlArena, TagsGoWithTheirNodes) {
  const std::string text = BigDocument(20);
  const auto tagged = [&](TUtf8OvXml& ADoc) {
    ADoc.ReadFromString(text);
    TUtf8XmlNode* root = ADoc.GetRoot();
    for (int i = 0; i < root->GetNodeCount(); ++i) root->GetNodes(i)->SetTag(i + 1);
    root->GetNodes(1)->SetTag(0);
  };
  {
    TUtf8OvXml doc, copy;
    tagged(doc);
    copy.Assign(doc);
    for (int i = 0; i < doc.GetRoot()->GetNodeCount(); ++i) {
      ASSERT_EQ(doc.GetRoot()->GetNodes(i)->GetTag(), i == 1 ? 0 : i + 1);
      ASSERT_EQ(copy.GetRoot()->GetNodes(i)->GetTag(), i == 1 ? 0 : i + 1);
    }
  }
  const auto round = [&] {
    TUtf8OvXml doc;
    tagged(doc);
    doc.ReadFromString(text);  // the tagged tree goes as the next one is read
    for (int i = 0; i < doc.GetRoot()->GetNodeCount(); ++i) ASSERT_EQ(doc.GetRoot()->GetNodes(i)->GetTag(), 0);
  };
  round();
  const size_t before = mallinfo2().uordblks;
  for (int i = 0; i < 5; ++i) round();
  EXPECT_EQ(mallinfo2().uordblks, before);
}

TEST(XmlArena, WideNodesOutliveTheirDocument) {
  std::unique_ptr<TWideXmlNode> kept;
  {
    TWideOvXml doc;
    doc.ReadFromString(BigDocument(100));
    kept = doc.GetRoot()->NodeExtract(doc.GetRoot()->GetNodesW(42));
  }
  EXPECT_EQ(kept->GetAttributeByName(u"name"), u"section42");
  EXPECT_EQ(kept->GetNodesW(0)->GetAttributeByName(u"key"), u"k0");
  kept->NodeNew(u"more")->SetValueAsString(u"ü");
  EXPECT_EQ(kept->GetNodeCount(), 7);
}

// The root level a document starts with comes from its arena as a tree read does, and a small
// tree leaves its block to the next: edited, taken out of the tree or kept past the document,
// and replaced by a read, the nodes stay whole.
TEST(XmlArena, TheRootLevelADocumentStartsWithIsANodeTreeLikeAnother) {
  const std::string value(100, 'v');
  std::unique_ptr<TUtf8XmlNode> root, declaration;
  {
    TUtf8OvXml doc("a_root_name_longer_than_sso");
    doc.GetRoot()->NodeNew("child")->SetValueAsString(value);
    doc.GetRoot()->AttributeAdd("a", "1");
    doc.SetEncodingString("windows-1252");
    root = doc.GetRootNodeList()->NodeExtract(doc.GetRoot());
    declaration = doc.GetRootNodeList()->NodeExtract(doc.GetRootNodeList()->GetNodes(0));
  }
  EXPECT_EQ(DumpNode(*root), "E:a_root_name_longer_than_sso[a=\"1\"](E:child=\"" + value + "\")");
  EXPECT_EQ(declaration->GetAttributeByName("encoding"), "windows-1252");
  EXPECT_EQ(declaration->GetAttributeByName("version"), "1.0");
  {
    // Small trees, each in the block the one before took.
    TUtf8OvXml doc("another_root_name_longer_than_sso");
    doc.ReadFromString("<r><s/></r>");
    EXPECT_EQ(DumpNode(*doc.GetRoot()), "E:r(E:s)");
    doc.ReadFromString("<r><s/><t a=\"1\"/></r>");
    std::unique_ptr<TUtf8XmlNode> s = doc.GetRoot()->NodeExtract(doc.GetRoot()->GetNodes(0));
    doc.ReadFromString("<u>" + value + "</u>");
    EXPECT_EQ(DumpNode(*s), "E:s");
    EXPECT_EQ(DumpNode(*doc.GetRoot()), "E:u=\"" + value + "\"");
    TUtf8OvXml unread;
    unread.Assign(doc);
    EXPECT_EQ(DumpNode(*unread.GetRoot()), "E:u=\"" + value + "\"");
  }
  std::unique_ptr<TWideXmlNode> wide;
  {
    TWideOvXml doc(u"wide_root_name_longer_than_sso");
    doc.GetRoot()->NodeNew(u"more")->SetValueAsString(u"\u00FC");
    wide = doc.GetRoot()->NodeExtract(doc.GetRoot()->GetNodesW(0));
  }
  EXPECT_EQ(wide->GetValueAsString(), u"\u00FC");
}

// The packed attribute list copies and moves like a value, also when its buffer came from an arena.
// A document that lives until the program ends (as a kept map's keybox does) is dropped after
// the thread's own storage has gone, and must still free its tree cleanly.
TEST(XmlArenaDeathTest, ATreeDroppedAtExitAfterTheThreadsStorage) {
  EXPECT_EXIT(
      {
        static TUtf8OvXml kept;
        kept.ReadFromString(BigDocument(400));
        {
          TUtf8OvXml dropped;
          dropped.ReadFromString(BigDocument(400));
        }
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

TEST(XmlStringList, CopiesAndMovesKeepTheirOwnItems) {
  TovUTF8StringList copy, moved;
  {
    TUtf8OvXml doc;
    doc.ReadFromString("<a x=\"1\" y='2' z=\"3\"/>");
    const TovUTF8StringList& parsed = doc.GetRoot()->Attributes();
    copy = parsed;
    TovUTF8StringList second(parsed);
    moved = std::move(second);
  }
  moved.Add("w=\"4\"");
  TovUTF8StringList& self = copy;
  copy = self;
  EXPECT_EQ(copy.GetText(), "x=\"1\"\r\ny='2'\r\nz=\"3\"\r\n");
  EXPECT_EQ(moved.GetText(), "x=\"1\"\r\ny='2'\r\nz=\"3\"\r\nw=\"4\"\r\n");
  copy.Delete(0);
  copy.SetItems(0, std::string(300, 'y'));
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.GetItems(1), "z=\"3\"");
}

}  // namespace
}  // namespace vrd
