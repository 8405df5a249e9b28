/*
 * Tests the XML writer by comparing the text that documents and single nodes write with exact
 * expected strings, in compact and readable layout. A shared fixture builds a small tree that
 * several tests reshape before writing: a root with one valued, attributed item and one empty
 * element. A stream with a fixed byte budget forces short writes. The tests cover every element
 * kind, escaping, the doctype internal subset, progress callbacks and the nesting limit. The last
 * two tests check FindNonXmlCharacter, MayHoldNonXmlCharacter and CopyNotingSuspects against each
 * other at every length and position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "veredav/Source/xml/XmlCharacters.h"
#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlNode.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/platform/Exceptions.h"

using namespace vrd;

namespace {

// Expected document texts are kDecl, then a line break ("\n" compact, "\r\n" readable), then the
// root; the declaration itself is never followed by indentation.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The default declaration and config(item name="a" = 1, empty).
struct ExampleFixture : ::testing::Test {
  // Members are initialised in declaration order and each one below uses the one above, so Doc
  // must stay first and Config before Item and Empty.
  TUtf8OvXml Doc{"config"};
  TUtf8XmlNode* Config = Doc.GetRoot();
  // Item is created before Empty, so it is child 0 of the root and Empty is child 1.
  TUtf8XmlNode* Item = Config->NodeNew("item");
  TUtf8XmlNode* Empty = Config->NodeNew("empty");
  ExampleFixture() {
    Item->AttributeAdd("name", "a");
    Item->SetValueAsString("1");
  }
};

// A stream that takes at most Room bytes in all.
class TFullStream : public TMemoryStream {
 public:
  // ARoom is a budget shared by all later Write calls, not a per-call limit.
  explicit TFullStream(int64_t ARoom) : FRoom(ARoom) {}
  int64_t Write(const void* Buffer, int64_t Count) override {
    // With FRoom 10 and a 38-byte write, 10 bytes go through and FRoom drops to 0; every later
    // call writes 0 bytes, so the caller sees fewer bytes than it asked for.
    const int64_t n = TMemoryStream::Write(Buffer, std::min(Count, FRoom));
    FRoom -= n;
    return n;
  }

 private:
  int64_t FRoom;
};

// Compact layout adds no whitespace inside the tree; readable layout puts each element on its own
// "\r\n" line, indented once per level with the indent string.
TEST_F(ExampleFixture, BothLayouts) {
  EXPECT_EQ(Doc.WriteToString(), kDecl + "\n<config><item name=\"a\">1</item><empty/></config>\n");
  Doc.SetXmlFormat(TXmlFormatType::xfReadable);
  EXPECT_EQ(Doc.WriteToString(), kDecl + "\r\n<config>\r\n  <item name=\"a\">1</item>\r\n  <empty/>\r\n</config>\r\n");
  Doc.SetIndentString("\t");
  // A node written on its own gets no trailing line break, unlike a whole document.
  EXPECT_EQ(Config->WriteToString(), "<config>\r\n\t<item name=\"a\">1</item>\r\n\t<empty/>\r\n</config>");
  Item->NodeNew("deep");
  // "deep" is at depth 2, so it carries two copies of the tab indent even though nothing else is
  // written.
  EXPECT_EQ(Item->GetNodes(0)->WriteToString(), "\t\t<deep/>") << "a node alone is indented by its depth";
  EXPECT_EQ(Doc.RootLineBreak(), "\r\n");
}

// InnerTagText is the start-tag text after the element name: each attribute with a leading blank,
// plus "/" for an element without value or children unless full nodes are set.
TEST_F(ExampleFixture, EmptyElementTags) {
  EXPECT_EQ(Empty->InnerTagText(), "/");
  EXPECT_EQ(Item->InnerTagText(), " name=\"a\"");
  Empty->AttributeAdd("k", "v");
  EXPECT_EQ(Empty->InnerTagText(), " k=\"v\"/");
  Doc.SetUseFullNodes(true);
  EXPECT_EQ(Empty->InnerTagText(), " k=\"v\"");
  EXPECT_EQ(Doc.WriteToString(), kDecl + "\n<config><item name=\"a\">1</item><empty k=\"v\"></empty></config>\n");

  // The root element is never written as an empty-element tag.
  EXPECT_EQ(TUtf8OvXml("config").WriteToString(), kDecl + "\n<config></config>\n");
  // A document without a root name still writes a start and end tag, both with an empty name.
  EXPECT_EQ(TUtf8OvXml().WriteToString(), kDecl + "\n<></>\n");
  // A node with a null document writes compact and still uses a full end tag for itself.
  EXPECT_EQ(TUtf8XmlNode(nullptr, "alone").WriteToString(), "<alone></alone>");

  // Only elements close themselves; a node without a document writes compact.
  TUtf8XmlNode parent(nullptr, "p");
  parent.NodeNew("c")->NodeNew("g");
  parent.NodeNew("d")->SetElementType(TXmlElementType::xeComment);
  EXPECT_EQ(parent.WriteToString(), "<p><c><g/></c><!----></p>");
}

// Readable layout writes an element's own value right after its start tag. A character-data child
// is written in place, with no break or indent before it or before the sibling or end tag that
// follows.
TEST_F(ExampleFixture, ValueBeforeChildrenAndCharDataInPlace) {
  Doc.SetXmlFormat(TXmlFormatType::xfReadable);
  Config->SetValueAsString("text");
  Item->AttributesClear();
  Item->SetValueDirect("");
  // Character data gets an empty name; only its value is written.
  Config->NodeNew("")->SetElementType(TXmlElementType::xeCharData);
  Config->GetNodes(2)->SetValueDirect("y");
  Config->NodeNew("c")->SetValueAsString("z");
  EXPECT_EQ(Config->WriteToString(), "<config>text\r\n  <item/>\r\n  <empty/>y<c>z</c>\r\n</config>");

  // Children are item 0, empty 1, char data 2 and c 3; the swap moves the character data after c.
  Config->NodeExchange(2, 3);  // the character data last
  EXPECT_EQ(Config->WriteToString(), "<config>text\r\n  <item/>\r\n  <empty/>\r\n  <c>z</c>y</config>");
  Doc.SetXmlFormat(TXmlFormatType::xfCompact);
  EXPECT_EQ(Config->WriteToString(), "<config>text<item/><empty/><c>z</c>y</config>");
}

// Each case is read, written and read again in readable layout; the second write must equal the
// first.
TEST(XmlWriterReadable, MixedContentReadsBackAsItWasWritten) {
  // Saving again what was read gives the same file: the writer's own line breaks and indents
  // do not pile up in the texts that stand beside them.
  const char* cases[] = {
      "<r>a<b/>c<d/>e<f/>g</r>",
      "<r><s>a<b/>c<d/>e<f/>g</s></r>",
      "<Settings>\r\n  Some description\r\n  <Item>1</Item>\r\n  more\r\n  <Item>2</Item>\r\n</Settings>",
      "<Settings>\n  Some description\n  <Item>1</Item>\n</Settings>",
      "<r>lead\r\n  <a>x</a>tail\r\n</r>",
      "<p>Hello <b>x</b> there <!--c--> end\n</p>",
      "<p>one \r\n<i>two</i>\t<?pi x?>\r\n three\r\n</p>",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    TUtf8OvXml first;
    first.SetXmlFormat(TXmlFormatType::xfReadable);
    first.ReadFromString(text);
    const std::string once = first.WriteToString();
    TUtf8OvXml second;
    second.SetXmlFormat(TXmlFormatType::xfReadable);
    second.ReadFromString(once);
    EXPECT_EQ(second.WriteToString(), once);
    // The words stay where they were.
    const auto texts = [](const TUtf8XmlNode& ARoot) {
      std::string all = TrimWhiteSpace(ARoot.GetValueDirect());
      for (int i = 0; i < ARoot.GetNodeCount(); ++i)
        if (ARoot.GetNodes(i)->GetElementType() == TXmlElementType::xeCharData)
          all += "|" + TrimWhiteSpace(ARoot.GetNodes(i)->GetValueDirect());
      return all;
    };
    EXPECT_EQ(texts(*second.GetRoot()), texts(*first.GetRoot()));
  }
}

// Each kind is written as a child of the root in readable layout. By the table, normal elements
// write attributes and value; declarations and stylesheets write attributes only; the DTD kinds
// write name and value; the exclamation, question and unknown kinds write only the value.
TEST(XmlWriterKinds, EveryKindHasItsMarkup) {
  // Written one level below the root element: indented, except character data.
  const std::pair<TXmlElementType, std::string> cases[] = {
      {TXmlElementType::xeNormal, "  <n a=\"1\">v</n>"},
      {TXmlElementType::xeComment, "  <!--v-->"},
      {TXmlElementType::xeCData, "  <![CDATA[v]]>"},
      {TXmlElementType::xeDeclaration, "  <?xml a=\"1\"?>"},
      {TXmlElementType::xeStylesheet, "  <?xml-stylesheet a=\"1\"?>"},
      {TXmlElementType::xeDoctype, "  <!DOCTYPE n v>"},
      {TXmlElementType::xeElement, "  <!ELEMENT n v>"},
      {TXmlElementType::xeAttList, "  <!ATTLIST n v>"},
      {TXmlElementType::xeEntity, "  <!ENTITY n v>"},
      {TXmlElementType::xeNotation, "  <!NOTATION n v>"},
      {TXmlElementType::xeExclam, "  <!v>"},
      {TXmlElementType::xeQuestion, "  <?v?>"},
      {TXmlElementType::xeCharData, "v"},
      {TXmlElementType::xeUnknown, "  <v>"},
  };
  TUtf8OvXml doc;
  doc.SetXmlFormat(TXmlFormatType::xfReadable);
  for (const auto& [kind, text] : cases) {
    TUtf8XmlNode* node = doc.GetRoot()->NodeNew("n");
    node->SetElementType(kind);
    node->SetValueDirect("v");
    node->AttributeAdd("a", "1");
    EXPECT_EQ(node->WriteToString(), text);
    // Deleting the node leaves the root empty again, so every case is written at the same depth.
    node->Delete();
  }
}

TEST(XmlWriterKinds, DoctypeWithInternalSubset) {
  TUtf8OvXml doc("d");
  // Index 1 puts the doctype after the declaration at index 0 and before the root element.
  TUtf8XmlNode* doctype = doc.GetRootNodeList()->NodeNewAtIndex(1, "d");
  doctype->SetElementType(TXmlElementType::xeDoctype);
  doctype->SetValueDirect("SYSTEM \"d.dtd\"");
  TUtf8XmlNode* entity = doctype->NodeNew("e");
  entity->SetElementType(TXmlElementType::xeEntity);
  entity->SetValueDirect("\"x\"");
  doctype->NodeNew("c")->SetElementType(TXmlElementType::xeComment);
  // Children of a doctype form its internal subset inside " [ ... ]"; readable layout puts each
  // child on its own indented line and "]>" on a line of its own.
  EXPECT_EQ(doc.WriteToString(), kDecl + "\n<!DOCTYPE d SYSTEM \"d.dtd\" [<!ENTITY e \"x\"><!---->]>\n<d></d>\n");
  doc.SetXmlFormat(TXmlFormatType::xfReadable);
  EXPECT_EQ(doc.WriteToString(),
            kDecl + "\r\n<!DOCTYPE d SYSTEM \"d.dtd\" [\r\n  <!ENTITY e \"x\">\r\n  <!---->\r\n]>\r\n<d></d>\r\n");
}

TEST_F(ExampleFixture, EscapedTextAndDeclarationCleanup) {
  Item->SetValueAsString("a<b");
  Item->SetAttributeByName("name", "say \"hi\"");
  // Text given by SetAttributeByName and SetValueAsString is escaped on the way in.
  EXPECT_EQ(Item->WriteToString(), "<item name=\"say &quot;hi&quot;\">a&lt;b</item>");
  Item->SetAttributeValueDirect(0, "it's \"raw\"");
  EXPECT_EQ(Item->WriteToString(), "<item name='it's \"raw\"'>a&lt;b</item>") << "stored text is written as it is";

  TUtf8XmlNode* declaration = Doc.GetRootNodeList()->GetNodes(0);
  declaration->SetAttributeByName("encoding", "");
  // The first 23 bytes are the 21-byte declaration without encoding, the line break and the "<" of
  // the root.
  EXPECT_EQ(Doc.WriteToString().substr(0, 23), "<?xml version=\"1.0\"?>\n<");
  EXPECT_EQ(declaration->GetAttributeCount(), 1) << "the empty attribute is gone for good";
  EXPECT_FALSE(declaration->HasAttribute("encoding"));
}

// Progress reports the bytes written so far. In this compact tree it fires at 0, after the
// declaration and before its break, after each child of the root, after the root end tag, and at
// the full size.
TEST_F(ExampleFixture, RootElementAndProgress) {
  std::vector<int64_t> progress;
  Doc.SetOnProgress([&](TUtf8OvXml* Sender, int64_t Size) {
    EXPECT_EQ(Sender, &Doc);
    progress.push_back(Size);
  });
  const std::string text = Doc.WriteToString();
  const std::vector<int64_t> expected = {0,
                                         int64_t(kDecl.size()),
                                         int64_t(text.find("</item>") + 7),
                                         int64_t(text.find("<empty/>") + 8),
                                         int64_t(text.find("</config>") + 9),
                                         int64_t(text.size())};
  EXPECT_EQ(progress, expected);

  Config->Delete();
  // With the root deleted, only the declaration and its break are written.
  EXPECT_EQ(Doc.WriteToString(), kDecl + "\n") << "without ParserWarnings nothing is checked";
  Doc.SetParserWarnings(true);
  TovUTF8StringStream stream;
  progress.clear();
  // With ParserWarnings on, a missing root raises EFilerError before any byte is written or any
  // progress is reported.
  try {
    Doc.WriteToStream(stream);
    ADD_FAILURE();
  } catch (const EFilerError& e) {
    EXPECT_STREQ(e.what(), "XML root element not defined.");
  }
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_TRUE(progress.empty());
}

// An indentation changed by a progress handler is the one the nodes after it are written with.
TEST_F(ExampleFixture, IndentationChangedWhileWriting) {
  Doc.SetXmlFormat(TXmlFormatType::xfReadable);
  size_t calls = 0;
  // Each call sets the indent to as many dots as calls so far. Call 2 follows the declaration, so
  // item gets ".."; call 3 follows item, so empty gets "...".
  Doc.SetOnProgress([&](TUtf8OvXml*, int64_t) { Doc.SetIndentString(std::string(++calls, '.')); });
  EXPECT_EQ(Doc.WriteToString(), kDecl + "\r\n<config>\r\n..<item name=\"a\">1</item>\r\n...<empty/>\r\n</config>\r\n");
}

// Attribute items of every kind of stored length, short ones beside long ones (255 bytes and
// more), are written as they are stored, each after a blank.
TEST(XmlWriterAttributes, ShortAndLongItemsAsStored) {
  const size_t lengths[] = {0, 1, 11, 12, 13, 249, 250, 251, 252, 300};  // items 4 bytes longer
  for (const size_t first : lengths)
    for (const size_t second : lengths) {
      TUtf8OvXml doc("r");
      TUtf8XmlNode* e = doc.GetRoot()->NodeNew("e");
      e->AttributeAdd("a", std::string(first, 'x'));
      e->AttributeAdd("b", std::string(second, 'y'));
      e->AttributeAdd("c", "1");
      const std::string expected = "<e a=\"" + std::string(first, 'x') + "\" b=\"" + std::string(second, 'y') + "\" c=\"1\"/>";
      SCOPED_TRACE(testing::Message() << first << " and " << second);
      EXPECT_EQ(doc.GetRoot()->WriteToString(), "<r>" + expected + "</r>");
      // Dropping the leading "<e" and the final ">" leaves the attributes and the "/" of the
      // empty-element tag.
      EXPECT_EQ(e->InnerTagText(), expected.substr(2, expected.size() - 3));
    }
}

TEST_F(ExampleFixture, AShortWriteRaises) {
  // All three budgets are below the 48-byte text of the root node, so both the document write and
  // the node write fall short.
  for (int64_t room : {0, 10, 40}) {
    TFullStream stream(room);
    try {
      Doc.WriteToStream(stream);
      ADD_FAILURE() << room;
    } catch (const EWriteError& e) {
      EXPECT_STREQ(e.what(), "Cannot write to output stream");
    }
    TFullStream nodeStream(room);
    EXPECT_THROW(Config->WriteToStream(nodeStream), EWriteError);
  }
  TFullStream roomy(1000);
  // 1000 bytes is enough for the whole document, so the stream holds exactly what WriteToString
  // gives.
  Doc.WriteToStream(roomy);
  EXPECT_EQ(roomy.Bytes(), Doc.WriteToString());
}

TEST(XmlDeepTree, WriteAssignAndFreeAtTheNestingLimit) {
  TUtf8OvXml doc("n");
  TUtf8XmlNode* deepest = doc.GetRoot();
  // The root is depth 0, so the chain ends with a node at exactly XmlMaxNestingDepth.
  for (int depth = 1; depth <= XmlMaxNestingDepth; ++depth) deepest = deepest->NodeNew("n");
  ASSERT_EQ(deepest->GetTreeDepth(), XmlMaxNestingDepth);

  std::string compact;
  for (int i = 0; i < XmlMaxNestingDepth; ++i) compact += "<n>";
  compact += "<n/>";
  for (int i = 0; i < XmlMaxNestingDepth; ++i) compact += "</n>";
  EXPECT_EQ(doc.WriteToString(), kDecl + "\n" + compact + "\n");

  doc.SetXmlFormat(TXmlFormatType::xfReadable);
  const std::string readable = doc.WriteToString();
  // The deepest node's line is indented two spaces per level.
  const std::string deepLine = "\r\n" + std::string(2 * XmlMaxNestingDepth, ' ') + "<n/>\r\n";
  EXPECT_NE(readable.find(deepLine), std::string::npos);

  TUtf8OvXml copy;
  copy.GetRootNodeList()->Assign(doc);
  copy.SetXmlFormat(TXmlFormatType::xfReadable);
  EXPECT_EQ(copy.WriteToString(), readable);
  // The copy holds the declaration plus the root chain of XmlMaxNestingDepth + 1 elements.
  EXPECT_EQ(copy.GetRootNodeList()->GetTotalNodeCount(), XmlMaxNestingDepth + 2);
  EXPECT_EQ(copy.GetRoot()->FindNode("none"), nullptr);
  deepest->Assign(*doc.GetRoot());  // the whole chain copied below its own end
  EXPECT_EQ(doc.GetRoot()->GetTotalNodeCount(), 2 * XmlMaxNestingDepth);

  // No node in the copied chain has a value, attributes or text, so the whole chain under the root
  // is removed.
  copy.GetRoot()->DeleteEmptyNodes();
  EXPECT_EQ(copy.GetRoot()->GetNodeCount(), 0);
}  // both documents freed here

// Every length and every place between characters, through the sixteen-byte looks, the
// eight-byte ones and the last bytes: the first character XML cannot hold is found where it
// stands, and characters that share its first byte (U+D7FF, U+FF01, U+FFFD) are not taken for one.
TEST(XmlCharacters, FoundWhereverTheyStand) {
  // Allowed characters of one to three bytes, including tab and CRLF, so boundaries fall at many
  // byte offsets.
  const std::vector<std::string> characters = {"a", "\xED\x9F\xBF", "b", "\t", "\xEF\xBC\x81", "cd",
                                               "\xEF\xBF\xBD", "efghijk", "\r\n", "lmnop"};
  // Up to 24 characters pushes the text past several 16-byte and 8-byte steps and leaves every
  // possible tail length.
  for (size_t count = 0; count <= 24; ++count) {
    std::string text;
    std::vector<size_t> boundaries = {0};
    for (size_t i = 0; i < count; ++i) {
      text += characters[i % characters.size()];
      boundaries.push_back(text.size());
    }
    char32_t c = 0;
    ASSERT_EQ(FindNonXmlCharacter(text, c), std::string_view::npos) << text;
    // Each bad sequence is inserted at every character boundary; the reported index must equal the
    // insertion offset.
    for (const std::string& bad : {std::string("\x01"), std::string("\xEF\xBF\xBE"), std::string("\xED\xA0\x80")}) {
      for (const size_t at : boundaries) {
        const std::string probe = text.substr(0, at) + bad + text.substr(at);
        SCOPED_TRACE(testing::Message() << "length " << text.size() << " at " << at);
        EXPECT_EQ(FindNonXmlCharacter(probe, c), at);
        EXPECT_TRUE(MayHoldNonXmlCharacter(probe));
      }
    }
  }
  EXPECT_FALSE(MayHoldNonXmlCharacter("plain text, long enough for two looks at sixteen bytes"));
}

// The copy that notes suspect bytes on its way, for every length through the word and
// sixteen-byte steps and every place of the byte: each byte copied, none beyond, and the
// answer MayHoldNonXmlCharacter gives.
TEST(XmlCharacters, CopiedAndNotedWhereverTheyStand) {
  const std::string plain = "plain text, long enough for more than two looks at sixteen bytes";
  // The buffer is one byte longer than S and filled with '#'. Exactly S.size() bytes must change,
  // and the suspect flag must match MayHoldNonXmlCharacter.
  const auto copied = [](const std::string& S) {
    std::string to(S.size() + 1, '#');
    const bool hit = CopyNotingSuspects(to.data(), S);
    EXPECT_EQ(to, S + "#");
    EXPECT_EQ(hit, MayHoldNonXmlCharacter(S)) << S;
    return hit;
  };
  for (size_t length = 0; length <= 40; ++length) {
    const std::string text = plain.substr(0, length);
    EXPECT_FALSE(copied(text));
    // Each single byte is inserted at every offset from 0 to length, covering word-sized and
    // 16-byte positions.
    for (const char bad : {'\x01', '\x1F', '\xED', '\xEF'})
      for (size_t at = 0; at <= length; ++at) {
        SCOPED_TRACE(testing::Message() << "length " << length << " at " << at);
        EXPECT_TRUE(copied(text.substr(0, at) + bad + text.substr(at)));
      }
  }
}

}  // namespace
