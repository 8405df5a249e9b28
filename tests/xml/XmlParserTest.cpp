#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veredav/Source/xml/CodecStreams.h"
#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlMessages.h"
#include "veredav/Source/xml/XmlParser.h"
#include "veredav/Source/xml/XmlText.h"
#include "XmlTreeDump.h"
#include "veredav/platform/Exceptions.h"

using namespace vrd;

namespace {

// The root level read from UTF-8 text by a document without its root checks: the nodes are
// read one after the other, as the document does.
std::string ParseRootLevel(const std::string& AText, bool ADropComments = false) {
  TUtf8OvXml doc;
  doc.SetDropCommentsOnParse(ADropComments);
  TovUTF8StringStream stream(AText);
  TUtf8XmlNode* container = doc.GetRootNodeList();
  container->NodesClear();
  while (stream.GetPosition() < stream.GetSize()) {
    TUtf8XmlNode* node = container->NodeNew({});
    node->ReadFromStream(stream);
    if (node->IsClear()) node->Delete();
  }
  return DumpDocument(doc);
}

std::string ErrorOf(const std::string& AText) {
  TUtf8XmlNode node(nullptr);
  try {
    node.ReadFromString(AText);
  } catch (const EFilerError& e) {
    return e.what();
  }
  return "no error";
}

struct TParseCase {
  const char* Text;
  const char* Tree;
};

const TParseCase kParseCases[] = {
    {"<a>text</a>", "E:a=\"text\""},
    {"<a>  </a>", "E:a=\"  \""},
    {"<a>  <b/>  </a>", "E:a(E:b)"},
    {"<a>x<b/>y</a>", "E:a=\"x\"(E:b, #:=\"y\")"},
    {"<r><a/><a></A></r>", "E:r(E:a, E:a)"},
    {"<a title='x>y'/>", "E:a[title='x>y']"},
    {"<a b = '1' c='2'/>", "E:a[b='1' c='2']"},
    {"<a b= \"1\" c =\"2\" d=\t'3'/>", "E:a[b=\"1\" c=\"2\" d='3']"},
    {"<a b='é' c=\"日本 語\" d = 'ü'/>", "E:a[b='é' c=\"日本 語\" d='ü']"},
    {"<a x=\"&lt;&amp;\">&gt; b</a>", "E:a[x=\"&lt;&amp;\"]=\"&gt; b\""},
    {"<a bare x='1'/>", "E:a[bare x='1']"},
    // Start tags around the common shape name="value": attributes apart by more than one blank,
    // quotes of the other kind inside a value, long names, and tokens that are not name="value".
    {"<a  b=\"1\"\r\n\tc='2' />", "E:a[b=\"1\" c='2']"},
    {"<a x=\"it's\" y='say \"hi\"'/>", "E:a[x=\"it's\" y='say \"hi\"']"},
    {"<a an-attribute-name-of-thirty-bytes=\"1\" b='0123456789abcdefghij'/>",
     "E:a[an-attribute-name-of-thirty-bytes=\"1\" b='0123456789abcdefghij']"},
    {"<a abcdefghijklmno=\"1\" abcdefghijklmn='2' abcdefghijklm=\"3\"/>",
     "E:a[abcdefghijklmno=\"1\" abcdefghijklmn='2' abcdefghijklm=\"3\"]"},
    {"<a b=\"1\"c=\"2\" d=e f=\"3\"/>", "E:a[b=\"1\"c=\"2\" d=e f=\"3\"]"},
    {"<r><a/b c=\"1\"/><a b=\"1\"/ ></a></r>", "E:r(E:a/b[c=\"1\"], E:a[b=\"1\"/])"},
    {"<r><!-- x --></r>", "E:r(C:Comment=\" x \")"},
    {"<r><![CDATA[a<b]]]></r>", "E:r(D:CData=\"a<b]\")"},
    {"<!doctype html>", "!:Special=\"doctype html\""},
    {"<!-x>", "!:Special=\"-x\""},
    {"<?pi some data?>", "?:Special=\"pi some data\""},
    {"<?xm?>", "?:Special=\"xm\""},
    {"<?xml version=\"1.0\" encoding='UTF-8'?>", "X:xml[version=\"1.0\" encoding='UTF-8']"},
    {"<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\" ?>",
     "S:xml-stylesheet[type=\"text/xsl\" href=\"s.xsl\"]=\"type=\"text/xsl\" href=\"s.xsl\"\""},
    {"<?xml-stylesheet href='s.xsl' don't?>", "S:xml-stylesheet[href='s.xsl' don't]=\"href='s.xsl' don't\""},
    {"<!DOCTYPE d SYSTEM \"d.dtd\">", "T:d=\"SYSTEM \"d.dtd\"\""},
    {"<!DOCTYPE d SYSTEM \"a\r\nb\rc.dtd\">", "T:d=\"SYSTEM \"a\nb\nc.dtd\"\""},
    {"<!DOCTYPE d [<!ENTITY e \"x\"> <!ELEMENT d (#PCDATA)>\r\n]>",
     "T:d(EN:e=\"\"x\"\", EL:d=\"(#PCDATA)\")"},
    // An empty internal subset ends at its "]"; the markup after it is the document's.
    {"<!DOCTYPE x []><x><a v=\"1\"/></x>", "T:x, E:x(E:a[v=\"1\"])"},
    {"<!DOCTYPE x [ ]><x/>", "T:x, E:x"},
    {"<!DOCTYPE x SYSTEM 'x.dtd' [\r\n]>\r\n<x/>", "T:x=\"SYSTEM 'x.dtd'\", E:x"},
    // The byte after "<!DOCTYPE" is a look-ahead that the DOCTYPE's reading never sees.
    {"<!DOCTYPE  d>", "T:d"},
    {"<!DOCTYPEXd>", "T:d"},
    {"<!ATTLIST a b CDATA \"x>y\">", "AL:a=\"b\r\nCDATA\r\n\"x>y\"\""},
    // Unterminated markup ends the input without an error.
    {"<!-- open", "C:Comment"},
    {"<?xml version='1.0'", "X:xml"},
    {"<a>\t<é>1</é></a>", "E:a(E:é=\"1\")"},
    // Text outside markup at the root level leaves no node.
    {"text <a/> more", "E:a"},
    // A CR after the last child's start: the last text loses its trailing line ends; the white
    // space after an earlier text stands between text and text and stays.
    {"<a>\r\n x\r\n <b/> y\t\r\n</a>", "E:a=\"\r\n x\r\n \"(E:b, #:=\" y\t\")"},
    {"<p>Hello <b>x</b>there\r\n</p>", "E:p=\"Hello \"(E:b=\"x\", #:=\"there\")"},
    {"<p>a <b/>b \r\n<c/>\r\n</p>", "E:p=\"a \"(E:b, #:=\"b\", E:c)"},
    // White space alone between elements stays only between text and text.
    {"<p>a<br/>\n<b/>c</p>", "E:p=\"a\"(E:br, #:=\"\n\", E:b, #:=\"c\")"},
    {"<p>a<br/> <b/>\r\n <c/>\r\n</p>", "E:p=\"a\"(E:br, E:b, E:c)"},
    {"<p>\r\n <b/>\r\n <c/>x</p>", "E:p(E:b, E:c, #:=\"x\")"},
    // xml:space="preserve" keeps every run, down to an element that sets "default" again.
    {"<p xml:space=\"preserve\">\r\n <b/> <c/>x \r\n</p>",
     "E:p[xml:space=\"preserve\"]=\"\r\n \"(E:b, #:=\" \", E:c, #:=\"x \r\n\")"},
    {"<r xml:space='preserve'><p> <b/> </p><q xml:space='default'> <b/> </q></r>",
     "E:r[xml:space='preserve'](E:p=\" \"(E:b, #:=\" \"), E:q[xml:space='default'](E:b))"},
    {"<a>x\r\n<b/>y \n</a>", "E:a=\"x\r\n\"(E:b, #:=\"y \n\")"},
    {"<a><!--c-->x</a>", "E:a(C:Comment=\"c\", #:=\"x\")"},
};

TEST(XmlParser, Trees) {
  for (const TParseCase& c : kParseCases) EXPECT_EQ(ParseRootLevel(c.Text), c.Tree) << c.Text;
}

TEST(XmlParser, DropCommentsOnParse) {
  EXPECT_EQ(ParseRootLevel("<!--top--><a>x<!--c-->y<b/><!--d--></a>", true),
            "C:Comment=\"top\", E:a=\"x\"(#:=\"y\", E:b)")
      << "comments inside elements disappear, root-level ones stay";
}

TEST(XmlParser, Messages) {
  const std::pair<const char*, const char*> cases[] = {
      {"<a><b></a>", "Incorrect close tag in element b"},
      {"<a>text", "Missing close tag in element a"},
      {"<a>text<", "Missing data after \"<\" in element a"},
      {"<a>text<  \r\n", "Missing data after \"<\" in element a"},
      {"<a>text</a", "Missing \">\" in close tag of element a"},
      {"<a>text</a title='>", "Missing \">\" in close tag of element a"},
      {"<>", "Missing element name"},
      {"< />", "Missing element name"},
      // After "<" in content blanks are skipped, and the child reads itself from the blank
      // before the name: it has none, which no writing could give back.
      {"<a>< b/></a>", "Missing element name"},
      {"<abc", "Missing element name"},
      {"<a><>x</></a>", "Missing element name"},
      {"<b><a/>", "Missing close tag in element b"},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(ErrorOf(text), message) << text;
}

TEST(XmlParser, StreamIsLeftAfterTheNode) {
  TovUTF8StringStream stream("  <a>1</a><b/>rest");
  TUtf8XmlNode node(nullptr);
  node.ReadFromStream(stream);
  EXPECT_EQ(DumpNode(node), "E:a=\"1\"");
  EXPECT_EQ(stream.GetPosition(), 10);
  node.ReadFromStream(stream);
  EXPECT_EQ(DumpNode(node), "E:b");
  EXPECT_EQ(stream.GetPosition(), 14);
  node.ReadFromStream(stream);
  EXPECT_TRUE(node.IsClear()) << "a byte other than '<' leaves the node empty";
  EXPECT_EQ(stream.GetPosition(), 15) << "and is consumed";
}

TEST(XmlParser, DoctypeNeedsADocument) {
  TUtf8XmlNode node(nullptr);
  node.ReadFromString("<!DOCTYPE d [<!ENTITY e 'x'>]>");
  EXPECT_EQ(DumpNode(node), "T:DTD") << "without a document the content is not read";
}

TEST(XmlParser, ReadOpenTagLookAhead) {
  const struct {
    const char* Text;
    int Row;
    const char* Surplus;
  } cases[] = {
      {"a>", 11, "a"},           {"!--x", 8, "x"},     {"!-x", 9, "-x"},
      {"?xml ", 7, " "},         {"?xml-x", 7, "-x"},  {"?xml-stylesheet ", 6, " "},
      {"![CDATA[x", 0, "x"},     {"!DOCTYPE ", 1, " "}, {"!doctype", 9, "d"},
      {"!NOTATION x", 5, " "},   {"!", 9, ""},         {"", 11, ""},
  };
  for (const auto& c : cases) {
    TovUTF8StringStream stream(c.Text);
    TovParseSource source(stream);
    TovSurplusReader reader(source);
    EXPECT_EQ(xmlparse::ReadOpenTag(reader), c.Row) << c.Text;
    EXPECT_EQ(reader.GetSurplus(), c.Surplus) << c.Text;
  }
}

TEST(XmlParser, ReadStringUntilAndQuotes) {
  TovUTF8StringStream stream("b x='?>'?>-- -->tail");
  TovParseSource source(stream);
  TovSurplusReader reader(source);
  reader.SetSurplus("a ");
  std::string_view value;
  ASSERT_TRUE(xmlparse::ReadStringUntil(reader, "?>", value, true));
  EXPECT_EQ(value, "a b x='?>'");
  ASSERT_TRUE(xmlparse::ReadStringUntil(reader, "-->", value, false));
  EXPECT_EQ(value, "-- ");
  value = "unchanged";
  EXPECT_FALSE(xmlparse::ReadStringUntil(reader, ">", value, true));
  EXPECT_EQ(value, "unchanged");
}

TEST(XmlParser, AttributeTokens) {
  const struct {
    const char* Text;
    std::vector<Utf8String> Tokens;
  } cases[] = {
      {"a = '1'", {"a='1'"}},
      {" a= '1'  b ='2' ", {"a='1'", "b='2'"}},
      {"a='x y' b=\"p q\"", {"a='x y'", "b=\"p q\""}},
      {"x 'y'", {"x", "'y'"}},
      {"a='1' '2'", {"a='1''2'"}},
      {"a='open", {"a='open"}},
  };
  for (const auto& c : cases) {
    std::vector<Utf8String> list{"old"};
    xmlparse::ParseAttributes(c.Text, 1, 100, list);
    EXPECT_EQ(list, c.Tokens) << c.Text;
  }
  std::vector<Utf8String> untouched{"old"};
  xmlparse::ParseAttributes("  \t ", 1, 5, untouched);
  EXPECT_EQ(untouched, std::vector<Utf8String>{"old"});

  const Utf8String text = " ab ";
  int64_t start = -3, end = 99;
  EXPECT_TRUE(xmlparse::TrimPositions(text, start, end));
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 4);
  start = 3, end = 3;
  EXPECT_FALSE(xmlparse::TrimPositions(text, start, end));
}

TEST(XmlParser, StringBuilder) {
  TovStringBuilder b;
  for (int i = 0; i < 100; ++i) b.AddChar(static_cast<char>('a' + i % 26));
  b.AddString("XYZ");
  EXPECT_EQ(b.GetLength(), 103u);
  EXPECT_EQ(b.Data(1), 'a');
  EXPECT_EQ(b.StringCopy(101, 10), "XYZ");
  EXPECT_EQ(b.StringCopy(104, 1), "");
  b.Clear();
  EXPECT_EQ(b.Value(), "");
}

TEST(XmlParser, SurplusReader) {
  TovUTF8StringStream stream(" \r\n\tx");
  TovParseSource source(stream);
  TovSurplusReader reader(source);
  reader.SetSurplus("  ");
  char ch = 0;
  ASSERT_TRUE(reader.ReadCharSkipBlanks(ch));
  EXPECT_EQ(ch, 'x');
  EXPECT_EQ(reader.ReadChar(ch), 0);
  EXPECT_FALSE(reader.ReadCharSkipBlanks(ch));
}

// Events: OnNodeNew before the content, OnProgress and OnNodeLoaded when a node is done, also
// when its reading ends in an error.
struct EventLog : ::testing::Test {
  TUtf8OvXml Doc;
  std::vector<std::string> Log;
  EventLog() {
    Doc.SetOnNodeNew([&](TUtf8OvXml*, TUtf8XmlNode* N) { Log.push_back("new " + N->GetName()); });
    Doc.SetOnNodeLoaded([&](TUtf8OvXml*, TUtf8XmlNode* N) {
      Log.push_back("loaded " + N->GetName() + " " + std::to_string(N->GetNodeCount()));
    });
    Doc.SetOnProgress([&](TUtf8OvXml*, int64_t P) { Log.push_back("at " + std::to_string(P)); });
  }
};

TEST_F(EventLog, Order) {
  Doc.ReadFromString("<a><b/><c>x</c></a>");
  const std::vector<std::string> expected{"at 0",  "new a",      "new b", "at 7",       "loaded b 0", "new c",
                                          "at 15", "loaded c 0", "at 19", "loaded a 2", "at 19"};
  EXPECT_EQ(Log, expected);
}

TEST_F(EventLog, AlsoOnError) {
  EXPECT_THROW(Doc.ReadFromString("<a><b/><c>x</d></a>"), EFilerError);
  const std::vector<std::string> expected{"at 0",  "new a",      "new b", "at 7",       "loaded b 0",
                                          "new c", "at 15",      "loaded c 0", "at 15", "loaded a 2"};
  EXPECT_EQ(Log, expected);
}

TEST(XmlParser, AbortParsingInOnNodeNew) {
  TUtf8OvXml doc;
  int loaded = 0;
  doc.SetOnNodeNew([&](TUtf8OvXml* D, TUtf8XmlNode* N) {
    if (N->GetName() == "b") D->SetAbortParsing(true);
  });
  doc.SetOnNodeLoaded([&](TUtf8OvXml*, TUtf8XmlNode*) { ++loaded; });
  doc.ReadFromString("<a><b><c/></b><d/></a>");
  EXPECT_EQ(DumpDocument(doc), "E:a(E:b)") << "the content of b and everything after is not read";
  EXPECT_EQ(loaded, 0);
}

// Aborting inside a DOCTYPE's internal subset ends the reading there (it used to make empty
// children without end).
TEST(XmlParser, AbortParsingInADoctype) {
  TUtf8OvXml doc;
  doc.SetOnNodeLoaded([&](TUtf8OvXml* D, TUtf8XmlNode* N) {
    if (N->GetName() == "e1") D->SetAbortParsing(true);
  });
  doc.ReadFromString("<!DOCTYPE r [<!ENTITY e1 \"a\"><!ENTITY e2 \"b\">]><r/>");
  EXPECT_EQ(DumpDocument(doc), "T:r(EN:e1=\"\"a\"\")");
}

// The depth limit holds for elements and for DOCTYPEs nested in DOCTYPEs.
TEST(XmlParser, NestingLimit) {
  const auto nested = [](int ADepth, const std::string& AOpen, const std::string& AClose) {
    std::string s;
    for (int i = 0; i <= ADepth; ++i) s += AOpen;
    for (int i = 0; i <= ADepth; ++i) s += AClose;
    return s;
  };
  TUtf8OvXml doc;
  doc.ReadFromString(nested(XmlMaxNestingDepth, "<e>", "</e>"));
  TUtf8XmlNode* deepest = doc.GetRoot();
  while (deepest->GetNodeCount() > 0) deepest = deepest->GetNodes(0);
  EXPECT_EQ(deepest->GetTreeDepth(), XmlMaxNestingDepth);
  // Every walk of the tree copes with that depth.
  const Utf8String text = doc.WriteToString();
  TUtf8OvXml copy;
  copy.Assign(doc);
  EXPECT_EQ(copy.WriteToString(), text);
  EXPECT_EQ(copy.GetRoot()->GetTotalNodeCount(), XmlMaxNestingDepth);

  try {
    doc.ReadFromString(nested(XmlMaxNestingDepth + 1, "<e>", "</e>"));
    FAIL();
  } catch (const EFilerError& e) {
    EXPECT_STREQ(e.what(), "Nesting deeper than 1000 levels in element e");
  }
  EXPECT_THROW(doc.ReadFromString(nested(5000, "<!DOCTYPE d [", "]>") + "<r/>"), EFilerError);
}

// A NUL from a codec stream reads as the end of the input; in UTF-8 text it is a byte.
TEST(XmlParser, NulBytes) {
  const std::string text("<a>x\0y</a>", 10);
  TUtf8XmlNode node(nullptr);
  node.ReadFromString(text);
  EXPECT_EQ(node.GetValueDirect(), std::string("x\0y", 3));

  TovUTF8StringStream raw("\xEF\xBB\xBF" + text);
  TovUtf8Stream codec(&raw);
  try {
    node.ReadFromStream(codec);
    FAIL();
  } catch (const EFilerError& e) {
    EXPECT_STREQ(e.what(), "Missing close tag in element a");
  }
}

// Multi-byte characters and the step back before a child, at every position around the end of
// the first 64 KiB, through the codec (its runs) and through a plain stream (read in pieces).
TEST(XmlParser, PageBoundary) {
  const std::string tail = "<r>é<名 a='ü'>€</名>𝄞<é/>𝄞</r>";
  for (size_t shift = 0; shift < 24; ++shift) {
    const std::string pad(65536 - 12 + shift, ' ');
    const std::string text = "<p>" + pad + tail + "</p>";
    const std::string expected = "E:r=\"é\"(E:名[a='ü']=\"€\", #:=\"𝄞\", E:é, #:=\"𝄞\")";
    TUtf8OvXml doc;
    doc.LoadFromStream(*std::make_unique<TovUTF8StringStream>("\xEF\xBB\xBF" + text));
    ASSERT_EQ(DumpNode(*doc.GetRoot()->GetNodes(0)), expected) << shift;

    TovUTF8StringStream memory(text);
    TovBufferedReadStream plain(memory);
    TUtf8XmlNode node(nullptr);
    node.ReadFromStream(plain);
    ASSERT_EQ(DumpNode(*node.GetNodes(0)), expected) << shift;
    EXPECT_EQ(plain.GetPosition(), static_cast<int64_t>(text.size()));
  }
}

TEST(XmlParser, ElementNamesOfEveryLengthAreReadWhole) {
  // Short names live in the string itself, longer ones on the heap: every length across that
  // border and well past it, with bytes that differ so that a name cut or run long shows.
  for (size_t n = 1; n <= 80; ++n) {
    std::string name;
    for (size_t i = 0; i < n; ++i) name += static_cast<char>('a' + i % 26);
    TUtf8OvXml doc;
    doc.LoadFromStream(
        *std::make_unique<TovUTF8StringStream>("<r><" + name + " v=\"1\"/><" + name + ">x</" + name + "></r>"));
    ASSERT_EQ(DumpDocument(doc), "E:r(E:" + name + "[v=\"1\"], E:" + name + "=\"x\")") << n;
  }
}

// The ways start tags are scanned on this processor: the baseline way, and the wide way where
// the processor has it. A TScanningWay holds one of them while it lives.
std::vector<bool> EveryWayOfScanning() {
  std::vector<bool> ways = {false};
  if (xmlparse::UseWideScan(true)) ways.push_back(true);
  return ways;
}
class TScanningWay {
 public:
  explicit TScanningWay(bool AWide) { xmlparse::UseWideScan(AWide); }
  ~TScanningWay() { xmlparse::UseWideScan(true); }
  TScanningWay(const TScanningWay&) = delete;
  TScanningWay& operator=(const TScanningWay&) = delete;
};

TEST(XmlParser, StartTagsOfEveryLayoutAsTheGeneralRulesHaveThem) {
  // Long start tags are read on bit masks of their first bytes: attributes placed across those
  // bytes' borders, by names of every length up to past them, must come out as the general
  // rules of the tag text have them.
  std::string many, thirty(30, 'x');
  for (int i = 0; i < 33; ++i) many += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  const std::string layouts[] = {
      " a=\"1\" b=\"22\" c=\"333\" d=\"4444\" e=\"55555\"",
      " name=\"Key12\" context=\"Test\" filename=\"/srv/app/test/config12.xml\"",
      " v='single' w=\"double\" x='it\"s' y=\"it's\"",
      " long=\"" + std::string(70, 'v') + "\" after=\"1\"",
      " a=\"" + thirty + "\" b='" + thirty + "' c=\"" + thirty + "\"",
      " a=\"1\"  b=\"2\" c=\"3\"",
      " a=\"1\"\tb=\"2\"\nc=\"3\"\rd=\"4\"",
      " a=\"x>y\" b=\"p q\" c=\"=\" d='\"'",
      " a/b=\"1\" c=\"2\"",
      " a=\"1\"b=\"2\" c=\"3\"",
      " a=1 b=\"2\"",
      " a = \"1\" b=\"2\"",
      " a=\"1\" 'b' c=\"2\"",
      " a=\"\" b=\"\" c=\"\"",
      " a=\"1\" /=\"2\"",
      " a=\"1\" =\"2\" c=\"3\"",
      " a=\"1\"\"2\" c=\"3\"",
      " a==\"1\" b=\"2\"",
      " a=\"1\" b=\"2\"/c=\"3\"",
      " a=\"1\" b=\"2\" \"3\"",
      many,
  };
  for (const bool wide : EveryWayOfScanning()) {
    const TScanningWay way(wide);
    for (const std::string& layout : layouts) {
      for (size_t n = 1; n <= 70; ++n) {
        const std::string name(n, 'n');
        const std::string tag = name + layout;
        TUtf8OvXml doc;
        doc.LoadFromStream(*std::make_unique<TovUTF8StringStream>("<r><" + tag + "/>" + std::string(100, ' ') + "</r>"));
        TUtf8XmlNode expected(nullptr);
        xmlparse::ParseTag(expected, tag, 1, static_cast<int64_t>(tag.size()) + 1);
        ASSERT_EQ(DumpNode(*doc.GetRoot()->GetNodes(0)), DumpNode(expected)) << n << layout << " wide " << wide;
      }
    }
  }
}

// A document's tree, or its error, read as it stands, or with a NUL after it: in the codec's
// text the NUL ends the input where the text ends, and a window that holds one has every start
// tag read the general way.
std::string ReadTheQuickOrTheGeneralWay(const std::string& AText, bool AGeneral) {
  TUtf8OvXml doc;
  try {
    doc.LoadFromStream(*std::make_unique<TovUTF8StringStream>(AGeneral ? AText + '\0' : AText));
  } catch (const EFilerError& e) {
    return std::string("error: ") + e.what();
  }
  return DumpDocument(doc);
}

TEST(XmlParser, QuickStartTagsReadAsTheGeneralWay) {
  // Names and values that end at and next to the borders of 16, 32 and 64 bytes, names with
  // bytes that a quick scan may take for their end, entities, non-ASCII text, the other quote
  // inside a value, shapes the general rules join or refuse, and tags that end at every distance
  // from the end of the input (so that the window ends inside them or right after).
  std::vector<std::string> attributes = {
      "a=\"1\"",       "b='2'",        "x=\"it's\"",      "y='say \"hi\"'", "e=\"&lt;&amp;&#x263A;\"",
      "n=\"Zürich 東京\"", "g=\"x>y /\"",  "a!b=\"1\"",      "a#b='1'",        "a&b=\"1\"",
      "a<b=\"1\"",     "a?b=\"1\"",    "a=b=\"1\"",      "=\"1\"",         "a=1",
      "a/b=\"1\"",     "/x=\"1\"",     "a='1'\"2\"",     "é='ü'",          "a\x01" "b=\"1\"",
  };
  for (size_t n : {14, 15, 16, 17, 31, 32}) attributes.push_back(std::string(n, 'k') + "=\"v\"");
  for (size_t n : {14, 15, 16, 30, 31, 32, 62, 63, 64, 65}) {
    attributes.push_back("v=\"" + std::string(n, 'v') + "\"");
    attributes.push_back("w='" + std::string(n - 2, 'w') + "é'");
  }
  const std::string names[] = {"Setting", "a&b", "n=m", std::string(16, 'm')};
  const std::string tails[] = {"", "<", "</r", "</r>", "</r>" + std::string(20, ' '), "</r>" + std::string(100, ' ')};
  // Each case first, before a few others, and second, after a plain one.
  const std::string others[] = {"a=\"1\"", "b='2'", "a&b=\"1\"", "v=\"" + std::string(63, 'v') + "\"",
                                "w='" + std::string(30, 'w') + "é'"};
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& one : attributes) {
    for (const std::string& other : others) pairs.emplace_back(one, other);
    pairs.emplace_back(others[0], one);
  }
  for (const bool wide : EveryWayOfScanning()) {
    const TScanningWay way(wide);
    for (const std::string& name : names) {
      for (const auto& [first, second] : pairs) {
        for (const char* separator : {" ", "  "}) {
          const std::string tag = name + " " + first + separator + second;
          for (const std::string& end : {std::string("/>"), ">t</" + name + ">"}) {
            for (const std::string& tail : tails) {
              const std::string text = "<r><" + tag + end + tail;
              ASSERT_EQ(ReadTheQuickOrTheGeneralWay(text, false), ReadTheQuickOrTheGeneralWay(text, true))
                  << text << " wide " << wide;
            }
          }
        }
      }
    }
  }
}

TEST(XmlParser, RunsOfChildElementsReadAsTheGeneralWay) {
  // Child elements after white space alone are read in a run of their own: every content that
  // such a run meets and hands over (text, markup of other kinds, kept white space, a tag of
  // another shape, a wrong or missing close tag, the input's end) must read as the general way.
  const std::string contents[] = {
      "<r>\r\n  <a/>\r\n  <b x=\"1\" y='2'/>\r\n  <c  z=\"3\"/>\r\n</r>",
      "<r> <a/>text<b/> </r>",
      "<r>text <a/> <b/> tail</r>",
      "<r> <a/>\t<b/>\r<c/>\n<d/></r>",
      "<r>\r\n <s>\r\n  <a/>\r\n  <b>v</b>\r\n </s>\r\n <s><c></c><d>  </d></s>\r\n</r>",
      "<r>\r\n  <a/>\r\n  last text\r\n  \r\n</r>",
      "<r> <a/> &amp; <b/> </r>",
      "<r xml:space=\"preserve\">\r\n <a/>\r\n</r>",
      "<r> <a xml:space=\"preserve\"> <b/> </a> <c/> </r>",
      "<r> <!-- note --> <a/> <![CDATA[x]]> <b/> <?pi x?> <c/> </r>",
      "<r> <a/> < b/></r>",
      "<r> <a/> <b x=1/></r>",
      "<r> <a/> <b/></R>",
      "<r> <a/> <b",
      "<r> <a/> <b/>",
      "<r>\r\n" + std::string(70, ' ') + "<a/>" + std::string(15, ' ') + "<b/></r>",
      "<r>text <a/>\r\n</r>",
      "<r>text <a>\r\n</a> <b></b> <c> <d/> </c></r>",
      // Elements with text alone.
      "<r> <a>x &amp; y\r\n z</a> <b>\r\n</b> <c></c> <d> </d> </r>",
      "<r> <a>x</A> <b>y</b > <c>z</ c> <d>w</dd> </r>",
      "<r> <a>x</a",
      "<r> <a>x<",
      "<r> <a xml:space=\"preserve\">  </a> <b xml:space=\"default\"> </b></r>",
      "<r> <a>x<!-- c --></a> <b>y<![CDATA[z]]></b> <c>&lt;<d/></c></r>",
  };
  for (const bool wide : EveryWayOfScanning()) {
    const TScanningWay way(wide);
    for (const std::string& text : contents)
      EXPECT_EQ(ReadTheQuickOrTheGeneralWay(text, false), ReadTheQuickOrTheGeneralWay(text, true))
          << text << " wide " << wide;
  }
}

TEST(XmlParser, NonAsciiChildNameThroughTheCodec) {
  const std::string text = "<a><ñame>1</ñame></a>";
  for (TStringEncodingType encoding : {TStringEncodingType::seUTF8, TStringEncodingType::seUTF16LE}) {
    TovUTF8StringStream file;
    {
      TovUtf8Stream out(&file);
      out.SetEncoding(encoding);
      if (encoding == TStringEncodingType::seUTF8) file.Write("\xEF\xBB\xBF", 3);
      out.Write(text.data(), static_cast<int64_t>(text.size()));
    }
    TUtf8OvXml doc;
    doc.LoadFromStream(file);
    EXPECT_EQ(DumpDocument(doc), "E:a(E:ñame=\"1\")");
  }
}

}  // namespace
