// A document built through either facade saves only as XML that another reader (libxml2)
// reads as well-formed and as the values put in; what XML cannot hold is refused, naming the
// node, and the old file stays as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "../platform/TempDir.h"
#include "OtherReader.h"
#include "veredav/Source/xml/CodecStreams.h"
#include "veredav/Source/xml/WideXml.h"
#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/platform/CodePages.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Streams.h"

using namespace vrd;
using vrd::test::OtherReading;

namespace {

// Each save goes over a file that holds these bytes first, so a refused save can be told apart by
// finding them unchanged afterwards.
const std::string kOld = "<old/>";

// Reads in binary mode so line ends and bytes that are not UTF-8 come back exactly as written; a
// file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text T in the facade's own strings.
std::string In(const TUtf8OvXml&, std::string_view T) { return std::string(T); }
// Overloads on the document type, so a generic lambda written once with In(D, ...) hands UTF-8
// text to the UTF-8 facade and converted UTF-16 text to the wide one.
std::u16string In(const TWideOvXml&, std::string_view T) { return Utf8ToUtf16(T); }

// One way of building a document, given to both facades: the root element is "r".
struct TBuild {
  std::function<void(TUtf8OvXml&)> Utf8;
  std::function<void(TWideOvXml&)> Wide;  // null where the facade cannot take the input
};

// AStep is copied into both closures, so it must compile for TUtf8OvXml& and TWideOvXml& alike,
// which a generic lambda using In gives.
template <typename F>
TBuild Both(F AStep) {
  return {[AStep](TUtf8OvXml& D) { AStep(D); }, [AStep](TWideOvXml& D) { AStep(D); }};
}
// For steps that pass raw byte strings to the UTF-8 facade's setters; Run skips the UTF-16 pass
// when Wide is null.
template <typename F>
TBuild Utf8Only(F AStep) {
  return {[AStep](TUtf8OvXml& D) { AStep(D); }, nullptr};
}

// One row of a table test: What labels the trace, Build makes the document, and Refusal and Read
// are the two exclusive outcomes.
struct TCase {
  const char* What;
  TBuild Build;
  // The refusal's message; empty when the document saves.
  std::string Refusal;
  // What libxml2 reads from the saved file (see OtherReading), when it saves.
  std::string Read;
};

// Each test's files live under FDir; paths are reused across cases, so every save overwrites the
// previous case's file.
class SaveWellFormed : public ::testing::Test {
 protected:
  // Saves the document built over a file holding kOld and checks the outcome: the message and
  // the old file, or the file that libxml2 reads as ACase.Read.
  void Check(TUtf8OvXml& ADoc, const TCase& ACase, const char* AFacade) {
    // Run calls Check twice per case, so the trace names the facade as well as the case.
    SCOPED_TRACE(std::string(AFacade) + ": " + ACase.What);
    const std::string path = FDir.Path("doc.xml");
    // The temporary stream is closed at the end of this statement, so kOld is on disk before
    // SaveToFile runs and no earlier case's output is left to compare against.
    std::ofstream(path, std::ios::binary) << kOld;
    std::string message;
    // Only EFilerError is caught; any other exception escapes and fails the test.
    try {
      ADoc.SaveToFile(path);
    } catch (const EFilerError& e) {
      message = e.what();
    }
    const std::string after = ReadFile(path);
    // A case either expects a refusal or a reading, never both; returning here skips the libxml2
    // check of a file that was not written.
    if (!ACase.Refusal.empty()) {
      EXPECT_EQ(message, ACase.Refusal);
      EXPECT_EQ(after, kOld) << "the old file stays";
      return;
    }
    // An empty message means SaveToFile threw no EFilerError.
    EXPECT_EQ(message, "");
    // The default AsRead form compares text with its white space, so ACase.Read must match
    // character for character.
    const std::optional<std::string> read = OtherReading(after);
    ASSERT_TRUE(read.has_value()) << "not well-formed: " << after;
    EXPECT_EQ(*read, ACase.Read) << after;
    // This library reads the file it wrote.
    TUtf8OvXml again;
    EXPECT_NO_THROW(again.LoadFromFile(path)) << after;
  }

  // Each document is built and checked in its own scope and destroyed before the next; the wide
  // one is passed to Check as TUtf8OvXml&, which it derives from.
  void Run(const std::vector<TCase>& ACases) {
    for (const TCase& c : ACases) {
      {
        TUtf8OvXml doc("r");
        c.Build.Utf8(doc);
        Check(doc, c, "UTF-8");
      }
      if (c.Build.Wide) {
        TWideOvXml doc(u"r");
        c.Build.Wide(doc);
        Check(doc, c, "UTF-16");
      }
    }
  }

  // Path builds a file name inside the temporary directory.
  TempDir FDir;
};

TEST_F(SaveWellFormed, NamesAreXmlNamesAndAttributesStandOnce) {
  // A node's path in the messages joins names with "/" from the root level: child "a<b" of root
  // "r" is "/r/a<b", the root-level list itself is "/", and an unnamed child is "/r/".
  Run({
      {"element name with <", Both([](auto& D) { D.GetRoot()->NodeNew(In(D, "a<b")); }),
       "\"a<b\" cannot be saved in XML: it is not an XML name; it stands as the name of node \"/r/a<b\"", ""},
      {"element name with a digit first", Both([](auto& D) { D.GetRoot()->NodeNew(In(D, "1a")); }),
       "\"1a\" cannot be saved in XML: it is not an XML name; it stands as the name of node \"/r/1a\"", ""},
      {"element name with /", Both([](auto& D) { D.GetRoot()->NodeNew(In(D, "a/b")); }),
       "\"a/b\" cannot be saved in XML: it is not an XML name; it stands as the name of node \"/r/a/b\"", ""},
      {"element named like a comment", Both([](auto& D) { D.GetRoot()->NodeNew(In(D, "!--")); }),
       "\"!--\" cannot be saved in XML: it is not an XML name; it stands as the name of node \"/r/!--\"", ""},
      {"unnamed root", Both([](auto& D) { D.GetRoot()->SetName(In(D, "")); }),
       "\"\" cannot be saved in XML: it is not an XML name; it stands as the name of node \"/\"", ""},
      {"unnamed child", Both([](auto& D) { D.GetRoot()->NodeNew(In(D, "")); }),
       "\"\" cannot be saved in XML: it is not an XML name; it stands as the name of node \"/r/\"", ""},
      {"attribute name with a blank", Both([](auto& D) { D.GetRoot()->AttributeAdd(In(D, "a b"), In(D, "1")); }),
       "\"a b\" cannot be saved in XML: it is not an XML name; it stands as an attribute name of node \"/r\"", ""},
      {"attribute name with a quote", Both([](auto& D) { D.GetRoot()->AttributeAdd(In(D, "a\"b"), In(D, "1")); }),
       "\"a\"b\" cannot be saved in XML: it is not an XML name; it stands as an attribute name of node \"/r\"", ""},
      {"attribute read as a bare word", Both([](auto& D) { D.ReadFromString(In(D, "<r b c='1'/>")); }),
       "The attribute \"b\" cannot be saved in XML: it has no quoted value in node \"/r\"", ""},
      {"attribute twice", Both([](auto& D) {
         // Adding the same name twice is accepted here; the refusal only comes when saving.
         D.GetRoot()->AttributeAdd(In(D, "a"), In(D, "1"));
         D.GetRoot()->AttributeAdd(In(D, "a"), In(D, "2"));
       }),
       "The attribute \"a\" cannot be saved in XML: it stands more than once in node \"/r\"", ""},
      {"attribute twice among many", Both([](auto& D) {
         // Twelve attributes, "a" to "l", then a second "f": the duplicate is found far from the
         // first, not only beside it.
         for (char c = 'a'; c <= 'l'; ++c) D.GetRoot()->AttributeAdd(In(D, std::string(1, c)), In(D, "v"));
         D.GetRoot()->AttributeAdd(In(D, "f"), In(D, "2"));
       }),
       "The attribute \"f\" cannot be saved in XML: it stands more than once in node \"/r\"", ""},
      {"attribute names differing in case", Both([](auto& D) {
         // Attribute names compare case-sensitively, so "a" and "A" are two names and save.
         D.GetRoot()->AttributeAdd(In(D, "a"), In(D, "1"));
         D.GetRoot()->AttributeAdd(In(D, "A"), In(D, "2"));
       }),
       "", "<r a=\"1\" A=\"2\"></r>"},
      {"processing instruction target", Both([](auto& D) {
         // For an instruction, the first word of the direct value is the target: "1x data" gives
         // target "1x", not the node name "p".
         auto* pi = D.GetRoot()->NodeNew(In(D, "p"));
         pi->SetElementType(TXmlElementType::xeQuestion);
         pi->SetValueDirect("1x data");
       }),
       "\"1x\" cannot be saved in XML: it is not an XML name; it stands as the target of node \"/r/p\"", ""},
      {"DOCTYPE name", Both([](auto& D) {
         // Index 0 of the root-level list holds the declaration, so index 1 places the DOCTYPE
         // between it and the root.
         auto* dt = D.GetRootNodeList()->NodeNewAtIndex(1, In(D, "1d"));
         dt->SetElementType(TXmlElementType::xeDoctype);
       }),
       "\"1d\" cannot be saved in XML: it is not an XML name; it stands as the name of node \"/1d\"", ""},
      {"two colons", Both([](auto& D) { D.GetRoot()->NodeNew(In(D, "a:b:c")); }),
       "\"a:b:c\" cannot be saved in XML: its colons do not make a prefix and a local name; it stands as the name of "
       "node \"/r/a:b:c\"",
       ""},
      {"local name with a digit first", Both([](auto& D) { D.GetRoot()->AttributeAdd(In(D, "p:1"), In(D, "v")); }),
       "\"p:1\" cannot be saved in XML: its colons do not make a prefix and a local name; it stands as an attribute "
       "name of node \"/r\"",
       ""},
      {"colon first", Both([](auto& D) { D.GetRoot()->NodeNew(In(D, ":a")); }),
       "\":a\" cannot be saved in XML: its colons do not make a prefix and a local name; it stands as the name of node "
       "\"/r/:a\"",
       ""},
      {"names beyond ASCII", Both([](auto& D) {
         // Non-ASCII letters may start and fill a name, and "-", "." and U+00B7 may follow the
         // first character; "_" may start an attribute name.
         D.GetRoot()->NodeNew(In(D, "\xC3\xA9l\xC3\xA9ment:x-1.\xC2\xB7"))->AttributeAdd(In(D, "_\xE4\xB8\xAD"), In(D, "v"));
       }),
       "", "<r><\xC3\xA9l\xC3\xA9ment:x-1.\xC2\xB7 _\xE4\xB8\xAD=\"v\"></\xC3\xA9l\xC3\xA9ment:x-1.\xC2\xB7></r>"},
  });
}

TEST_F(SaveWellFormed, CommentsInstructionsAndCDataHoldWhatTheirMarkupCan) {
  // ADirect chooses SetValueDirect, which takes the bytes as given, over SetValueAsString; both
  // routes must be refused the same way.
  const auto comment = [](auto& D, std::string_view AText, bool ADirect) {
    auto* c = D.GetRoot()->NodeNew(In(D, "c"));
    c->SetElementType(TXmlElementType::xeComment);
    if (ADirect)
      c->SetValueDirect(AText);
    else
      c->SetValueAsString(In(D, AText));
  };
  // "-a-b" saves as "<!---a-b-->": a dash may follow the opening "<!--" as long as no "--" appears
  // inside and the text does not end in "-".
  Run({
      {"comment with -- as a string", Both([&](auto& D) { comment(D, "a--b", false); }),
       "The text \"--\" cannot be saved in XML: it stands in the value of node \"/r/c\"", ""},
      {"comment with -- direct", Both([&](auto& D) { comment(D, "a--b", true); }),
       "The text \"--\" cannot be saved in XML: it stands in the value of node \"/r/c\"", ""},
      {"comment ending in -", Both([&](auto& D) { comment(D, "a-", false); }),
       "The value of node \"/r/c\" cannot be saved in XML: a comment cannot end in \"-\"", ""},
      {"document comment with --", Both([](auto& D) { D.SetCommentString(In(D, "x--y")); }),
       "The text \"--\" cannot be saved in XML: it stands in the value of node \"/Comment\"", ""},
      {"comment with single dashes", Both([&](auto& D) { comment(D, "-a-b", false); }), "", "<r><!---a-b--></r>"},
      {"instruction holding ?>", Both([](auto& D) {
         // Target "pi", data "a?>b": the "?>" would close the instruction early, so it is refused.
         auto* pi = D.GetRoot()->NodeNew(In(D, "p"));
         pi->SetElementType(TXmlElementType::xeQuestion);
         pi->SetValueDirect("pi a?>b");
       }),
       "The text \"?>\" cannot be saved in XML: it stands in the value of node \"/r/p\"", ""},
      {"instruction named xml inside", Both([](auto& D) {
         auto* pi = D.GetRoot()->NodeNew(In(D, "p"));
         pi->SetElementType(TXmlElementType::xeQuestion);
         // The target here is "XML" from the value; the node name "p" plays no part in the check.
         pi->SetValueDirect("XML version=\"1.0\"");
       }),
       "\"XML\" cannot be saved in XML as the target of node \"/r/p\": it is kept for the declaration", ""},
      {"declaration inside", Both([](auto& D) {
         // A node of the declaration type is refused anywhere but the root level, even with a
         // valid version attribute.
         auto* decl = D.GetRoot()->NodeNew(In(D, "xml"));
         decl->SetElementType(TXmlElementType::xeDeclaration);
         decl->AttributeAdd(In(D, "version"), In(D, "1.0"));
       }),
       "The declaration \"/r/xml\" cannot be saved in XML below the root level", ""},
      {"instruction", Both([](auto& D) {
         // "?" and ">" apart do not close the instruction, so this saves as written.
         auto* pi = D.GetRoot()->NodeNew(In(D, "p"));
         pi->SetElementType(TXmlElementType::xeQuestion);
         pi->SetValueDirect("pi a?b>");
       }),
       "", "<r><?pi a?b>?></r>"},
      {"CDATA holding ]]>", Both([](auto& D) {
         // Saves even though the text holds "]]>"; because OtherReading joins adjacent text and
         // CDATA, the expected reading holds however the writer splits the sections.
         auto* cd = D.GetRoot()->NodeNew(In(D, "d"));
         cd->SetElementType(TXmlElementType::xeCData);
         cd->SetValueDirect("a]]>b]]>");
       }),
       "", "<r>a]]>b]]></r>"},
  });
}

TEST_F(SaveWellFormed, BytesThatAreNotUtf8AreRefused) {
  // Offsets count bytes within the value: "caf\xE9" fails at byte 3, "a\xC0\xAF" at byte 1 (an
  // overlong form), and "0123456789\xC3" at byte 10, a lead byte with nothing after it.
  Run({
      {"Latin-1 byte in a value", Utf8Only([](auto& D) { D.GetRoot()->SetValueAsString("caf\xE9"); }),
       "The bytes at offset 3 cannot be saved in XML: they are not UTF-8; they stand in the value of node \"/r\"", ""},
      {"overlong slash", Utf8Only([](auto& D) { D.GetRoot()->NodeNew("k")->SetValueAsString("a\xC0\xAF"); }),
       "The bytes at offset 1 cannot be saved in XML: they are not UTF-8; they stand in the value of node \"/r/k\"", ""},
      {"lone lead byte at the end", Utf8Only([](auto& D) { D.GetRoot()->SetValueAsString("0123456789\xC3"); }),
       "The bytes at offset 10 cannot be saved in XML: they are not UTF-8; they stand in the value of node \"/r\"", ""},
      {"in an attribute", Utf8Only([](auto& D) { D.GetRoot()->AttributeAdd("a", "x\xFFy"); }),
       "The bytes at offset 1 cannot be saved in XML: they are not UTF-8; they stand in attribute \"a\" of node \"/r\"", ""},
      {"in a name", Utf8Only([](auto& D) { D.GetRoot()->NodeNew("n\xE9"); }),
       // The message is text: the byte that is not UTF-8 shows as U+FFFD.
       "\"n\xEF\xBF\xBD\" cannot be saved in XML: it is not an XML name; it stands as the name of node \"/r/n\xEF\xBF\xBD\"",
       ""},
      {"in a comment", Utf8Only([](auto& D) { D.SetCommentString("\x80"); }),
       "The bytes at offset 0 cannot be saved in XML: they are not UTF-8; they stand in the value of node \"/Comment\"", ""},
      {"four-byte character", Utf8Only([](auto& D) { D.GetRoot()->SetValueAsString("\xF0\x9F\x98\x80"); }), "",
       "<r>\xF0\x9F\x98\x80</r>"},
  });
  // Through a UTF-16 output as well: the bytes do not become U+FFFD.
  TUtf8OvXml doc("r");
  doc.GetRoot()->SetValueAsString("caf\xE9");
  // A memory stream keeps this check off the disk; only the exception is tested.
  TMemoryStream out;
  TovUtf8Stream codec(&out);
  // The output encoding is UTF-16LE, yet the checked write still sees the document's own bytes as
  // invalid and throws.
  codec.SetEncoding(TStringEncodingType::seUTF16LE);
  EXPECT_THROW(doc.WriteCheckedToStream(codec), EFilerError);
}

TEST_F(SaveWellFormed, TheRootLevelHoldsOneRootAfterTheDeclaration) {
  Run({
      {"no root element", Both([](auto& D) { D.GetRoot()->Delete(); }), "No root element found in xml", ""},
      {"two root elements", Both([](auto& D) { D.GetRootNodeList()->NodeNew(In(D, "s")); }),
       "More than one root element found in xml", ""},
      {"comment before the declaration", Both([](auto& D) {
         // Index 0 puts the comment ahead of the declaration.
         D.GetRootNodeList()->NodeNewAtIndex(0, In(D, "c"))->SetElementType(TXmlElementType::xeComment);
       }),
       "Xml declaration must be first element", ""},
      {"empty version", Both([](auto& D) { D.SetVersionString(In(D, "")); }),
       "The attribute \"version\" cannot be saved in XML: a declaration holds version, encoding and standalone, in that "
       "order, in node \"/xml\"",
       ""},
      {"version 2.0", Both([](auto& D) { D.SetVersionString(In(D, "2.0")); }),
       "The attribute \"version\" cannot be saved in XML: a declaration holds version, encoding and standalone, in that "
       "order, in node \"/xml\"",
       ""},
      {"text beside the root", Both([](auto& D) {
         // An unnamed node of type xeCharData at the root level is text there.
         auto* text = D.GetRootNodeList()->NodeNew(In(D, ""));
         text->SetElementType(TXmlElementType::xeCharData);
         text->SetValueDirect("t");
       }),
       "Text found outside the root element in xml", ""},
      {"CDATA beside the root", Both([](auto& D) {
         // The CDATA node is empty, yet it is refused for where it stands.
         D.GetRootNodeList()->NodeNew(In(D, ""))->SetElementType(TXmlElementType::xeCData);
       }),
       "No CDATA allowed in root", ""},
      {"indent that is text", Both([](auto& D) {
         // The indent only matters in the readable layout; a child makes it appear in the output.
         D.SetXmlFormat(TXmlFormatType::xfReadable);
         D.SetIndentString(In(D, "x"));
         D.GetRoot()->NodeNew(In(D, "a"));
       }),
       "The IndentString \"x\" cannot be saved in XML: it is not white space", ""},
      {"indent that is markup", Both([](auto& D) {
         // Refused without any child, so the indent string is checked itself, not only where it
         // would be written.
         D.SetXmlFormat(TXmlFormatType::xfReadable);
         D.SetIndentString(In(D, "<"));
       }),
       "The IndentString \"<\" cannot be saved in XML: it is not white space", ""},
      {"indent of tabs", Both([](auto& D) {
         // Expected reading "<r>\n\t<a></a>\n</r>": the layout puts a line break and one tab
         // before the child and a line break before the closing tag.
         D.SetXmlFormat(TXmlFormatType::xfReadable);
         D.SetIndentString(In(D, "\t"));
         D.GetRoot()->NodeNew(In(D, "a"));
       }),
       "", "<r>\n\t<a></a>\n</r>"},
      {"version 1.1 and standalone", Both([](auto& D) {
         // GetNodes(0) at the root level is the declaration; version 1.1 with standalone is
         // accepted, and the reading shows only the element tree.
         D.SetVersionString(In(D, "1.1"));
         D.GetRootNodeList()->GetNodes(0)->AttributeAdd("standalone", "yes");
       }),
       "", "<r></r>"},
  });
}

// Values that XML readers change unless written as references: read back by libxml2 and by this
// library to what was put in.
TEST_F(SaveWellFormed, WhiteSpaceInValuesReadsBackAsItWasPut) {
  // Each value holds a tab, CR or LF, which an XML reader turns into a space in an attribute or
  // folds into LF in text unless written as a character reference.
  const std::string values[] = {"a\tb", "a\rb", "a\nb", "a\r\nb", "\t\r\n", "x\r"};
  for (const std::string& value : values) {
    for (const bool wide : {false, true}) {
      SCOPED_TRACE(testing::PrintToString(value) + (wide ? " UTF-16" : " UTF-8"));
      // Either facade goes behind a pointer to TUtf8OvXml, as TWideOvXml derives from it.
      std::unique_ptr<TUtf8OvXml> doc = wide ? std::make_unique<TWideOvXml>(u"r") : std::make_unique<TUtf8OvXml>("r");
      TUtf8XmlNode& root = *doc->GetRoot();
      if (wide) {
        // Cast views the same root node through the wide interface, so values go in as UTF-16.
        TWideXmlNode& w = *TWideXmlNode::Cast(&root);
        w.AttributeAdd(u"v", Utf8ToUtf16(value));
        // Wrapping in "<" and ">" keeps the white space away from the ends, which this library
        // trims from an element's value, and makes the writer escape markup as well.
        w.NodeNew(u"t")->SetValueAsString(Utf8ToUtf16("<" + value + ">"));
      } else {
        root.AttributeAdd("v", value);
        root.NodeNew("t")->SetValueAsString("<" + value + ">");
      }
      const std::string path = FDir.Path("ws.xml");
      doc->SaveToFile(path);
      const std::optional<std::string> read = OtherReading(ReadFile(path));
      ASSERT_TRUE(read.has_value());
      // The expected text is the wrapped value exactly: a CR must survive, not become LF.
      std::string lf = "<" + value + ">";
      EXPECT_EQ(*read, "<r v=\"" + value + "\"><t>" + lf + "</t></r>");
      TUtf8OvXml again;
      again.LoadFromFile(path);
      // This library must read back the same bytes, CRs and tabs included.
      EXPECT_EQ(again.GetRoot()->GetAttributeByName("v"), value);
      EXPECT_EQ(again.GetRoot()->GetNodes(0)->GetValueAsString(), "<" + value + ">");
    }
  }
}

// Written into windows-1252, checked or not.
std::string InCodePage1252(TUtf8OvXml& ADoc, bool AChecked) {
  // The codec turns the document's text into code page 1252; the function returns the raw bytes
  // written.
  TovUTF8StringStream out;
  TovUtf8Stream codec(&out);
  codec.SetEncoding(TStringEncodingType::seAnsi);
  codec.SetCodePage(1252);
  // The checked write throws EFilerError on what cannot be saved; the unchecked one writes anyway.
  if (AChecked)
    ADoc.WriteCheckedToStream(codec);
  else
    ADoc.WriteToStream(codec);
  return out.DataString();
}

// An 8-bit code page: a character it lacks is a reference in text and attribute values, and
// refused in a name; an unchecked write that loses one tells the document.
template <typename TDoc>
void CheckEightBitOutput(TDoc& ADoc) {
  const std::string zhong = "\xE4\xB8\xAD";  // U+4E2D
  int losses = 0;
  // Counts OnUnicodeLoss calls; writes that replace characters by references must not raise it.
  ADoc.SetOnUnicodeLoss([&](TUtf8OvXml*) { ++losses; });
  // U+4E2D is not in windows-1252, so it is written as a reference: 0x4E2D is 20013, giving
  // "&#20013;", while "é" becomes the single byte 0xE9.
  ADoc.GetRoot()->AttributeAdd(In(ADoc, "a"), In(ADoc, zhong + "\xC3\xA9"));
  ADoc.GetRoot()->NodeNew(In(ADoc, "t"))->SetValueAsString(In(ADoc, "x" + zhong));
  ADoc.GetRoot()->NodeNew(In(ADoc, "u"))->SetValueAsString(In(ADoc, "\xC3\xA9\xC2\x81"));  // U+0081: no byte
  const std::string bytes = InCodePage1252(ADoc, true);
  // Searched for rather than compared whole, since the output also holds a declaration naming the
  // code page.
  EXPECT_NE(bytes.find("<r a=\"&#20013;\xE9\"><t>x&#20013;</t><u>\xE9&#129;</u></r>"), std::string::npos) << bytes;
  EXPECT_EQ(losses, 0);
  // Read back by libxml2 (the declaration names the code page) and by this library.
  const std::optional<std::string> read = OtherReading(bytes);
  ASSERT_TRUE(read.has_value()) << bytes;
  // libxml2 resolves the references and converts from 1252, so its reading equals the UTF-8 put
  // in.
  EXPECT_EQ(*read, "<r a=\"" + zhong + "\xC3\xA9\"><t>x" + zhong + "</t><u>\xC3\xA9\xC2\x81</u></r>");
  TUtf8OvXml again;
  TovUTF8StringStream in(bytes);
  again.LoadFromStream(in);
  // This library's reading is checked for the attribute and the first child.
  EXPECT_EQ(again.GetRoot()->GetAttributeByName("a"), zhong + "\xC3\xA9");
  EXPECT_EQ(again.GetRoot()->GetNodes(0)->GetValueAsString(), "x" + zhong);

  // A name cannot hold a character reference, so a name with U+4E2D has no form in this code page.
  ADoc.GetRoot()->NodeNew(In(ADoc, zhong));
  std::string message;
  try {
    InCodePage1252(ADoc, true);
  } catch (const EFilerError& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "The character U+4E2D cannot be saved in windows-1252: it stands in the name of node \"/r/" + zhong + "\"");
  // Written unchecked, the name loses the character, and the document hears of it.
  EXPECT_NE(InCodePage1252(ADoc, false).find("<?/>"), std::string::npos);
  // One call in all: the refused checked write reported no loss, and the unchecked write reported
  // the lost name character once.
  EXPECT_EQ(losses, 1);
  // A comment has no references: refused as well.
  ADoc.GetRoot()->NodeDelete(ADoc.GetRoot()->GetNodeCount() - 1);
  ADoc.SetCommentString(In(ADoc, zhong));
  EXPECT_THROW(InCodePage1252(ADoc, true), EFilerError);
}

TEST_F(SaveWellFormed, EightBitOutputRefersToCharactersTheCodePageLacks) {
  {
    SCOPED_TRACE("UTF-8");
    TUtf8OvXml doc("r");
    // The template lets In choose the string type for each facade.
    CheckEightBitOutput(doc);
  }
  {
    SCOPED_TRACE("UTF-16");
    TWideOvXml doc(u"r");
    CheckEightBitOutput(doc);
  }
}

TEST_F(SaveWellFormed, LoneSurrogatesOfTheUtf16FacadeAreRefused) {
  // The literal is split because "\xD800b" would read the "b" as another hex digit; lone holds
  // three units: "a", U+D800, "b".
  const std::u16string lone = u"a\xD800" u"b";
  struct TWideCase {
    const char* What;
    std::function<void(TWideOvXml&)> Put;
    std::string Refusal;
  };
  // The last case, a surrogate pair, is valid UTF-16 and must save with no message.
  const TWideCase cases[] = {
      {"value", [&](TWideOvXml& D) { D.GetRoot()->SetValueAsString(lone); },
       "The character U+D800 cannot be saved in XML: it stands in the value of node \"/r\""},
      {"low half alone", [&](TWideOvXml& D) { D.GetRoot()->NodeNew(u"k")->SetValueAsString(u"\xDC00"); },
       "The character U+DC00 cannot be saved in XML: it stands in the value of node \"/r/k\""},
      {"name", [&](TWideOvXml& D) { D.GetRoot()->NodeNew(lone); },
       "The character U+D800 cannot be saved in XML: it stands in the name of node \"/r/a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
       "b\""},
      {"attribute", [&](TWideOvXml& D) { D.GetRoot()->AttributeAdd(u"v", lone); },
       "The character U+D800 cannot be saved in XML: it stands in attribute \"v\" of node \"/r\""},
      {"attribute set by name", [&](TWideOvXml& D) { D.GetRoot()->SetAttributeByName(u"v", lone); },
       "The character U+D800 cannot be saved in XML: it stands in attribute \"v\" of node \"/r\""},
      {"pair", [&](TWideOvXml& D) { D.GetRoot()->SetValueAsString(u"\xD83D\xDE00"); }, ""},
  };
  // Unlike Run, these cases check only the message and the old file, not a libxml2 reading.
  for (const TWideCase& c : cases) {
    SCOPED_TRACE(c.What);
    TWideOvXml doc(u"r");
    c.Put(doc);
    const std::string path = FDir.Path("lone.xml");
    // Written anew for each case, as the pair case leaves its saved document in the file.
    std::ofstream(path, std::ios::binary) << kOld;
    std::string message;
    try {
      doc.SaveToFile(path);
    } catch (const EFilerError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.Refusal);
    // Only a refusal must leave kOld; a successful save replaces it.
    if (!c.Refusal.empty()) {
      EXPECT_EQ(ReadFile(path), kOld);
    }
  }
}

// The readable layout adds white space between markup only: a value followed by character
// data keeps its characters.
TEST_F(SaveWellFormed, TheReadableLayoutLeavesTextAsItIs) {
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "UTF-16" : "UTF-8");
    std::unique_ptr<TUtf8OvXml> doc = wide ? std::make_unique<TWideOvXml>(u"r") : std::make_unique<TUtf8OvXml>("r");
    doc->SetXmlFormat(TXmlFormatType::xfReadable);
    // The UTF-8 node interface is shared by both facades, so the same calls build the wide
    // document.
    TUtf8XmlNode& e = *doc->GetRoot()->NodeNew("e");
    e.SetValueAsString("ab");
    // An unnamed xeCharData child after the element's value adds text "cd" next to "ab", with
    // element "f" after it.
    TUtf8XmlNode& text = *e.NodeNew("");
    text.SetElementType(TXmlElementType::xeCharData);
    text.SetValueDirect("cd");
    e.NodeNew("f");
    const std::string path = FDir.Path("readable.xml");
    doc->SaveToFile(path);
    // Trimmed form: the indentation the layout adds around "<f>" lands in text, and trimming drops
    // it while any white space put between "ab" and "cd" would still show.
    const std::optional<std::string> read = OtherReading(ReadFile(path), vrd::test::TXmlTextForm::Trimmed);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, "<r><e>abcd<f></f></e></r>") << ReadFile(path);
    TUtf8OvXml again;
    again.LoadFromFile(path);
    // This library reads the value and the following character data back as one value.
    EXPECT_EQ(again.GetRoot()->GetNodes(0)->GetValueAsString(), "abcd");
  }
}

}  // namespace

namespace {

// Attributes found good are not looked at again until they change: every change is seen.
TEST_F(SaveWellFormed, AChangeAfterASaveIsCheckedAgain) {
  // Change makes node "k" unsavable and Undo restores attributes a="1" and b="2", so each row
  // starts from a document that saves.
  struct TChange {
    const char* What;
    std::function<void(TUtf8XmlNode&)> Change;
    std::function<void(TUtf8XmlNode&)> Undo;
  };
  // "added twice" appends a second "a" at index 2; "renamed alike" turns "b" into a duplicate "a";
  // the escaped value "<" is not valid as a stored escaped form; "set by name" adds an attribute
  // named "c d".
  const TChange changes[] = {
      {"added twice", [](TUtf8XmlNode& N) { N.AttributeAdd("a", "2"); }, [](TUtf8XmlNode& N) { N.AttributeDelete(2); }},
      {"renamed", [](TUtf8XmlNode& N) { N.SetAttributeName(1, "1b"); }, [](TUtf8XmlNode& N) { N.SetAttributeName(1, "b"); }},
      {"renamed alike", [](TUtf8XmlNode& N) { N.SetAttributeName(1, "a"); }, [](TUtf8XmlNode& N) { N.SetAttributeName(1, "b"); }},
      {"value given escaped", [](TUtf8XmlNode& N) { N.SetAttributeValueDirect(0, "<"); },
       [](TUtf8XmlNode& N) { N.SetAttributeValue(0, "1"); }},
      {"set by name", [](TUtf8XmlNode& N) { N.SetAttributeByName("c d", "x"); },
       [](TUtf8XmlNode& N) { N.AttributeDelete(2); }},
  };
  TUtf8OvXml doc("r");
  TUtf8XmlNode& node = *doc.GetRoot()->NodeNew("k");
  node.AttributeAdd("a", "1");
  node.AttributeAdd("b", "2");
  const std::string path = FDir.Path("again.xml");
  for (const TChange& c : changes) {
    SCOPED_TRACE(c.What);
    // This save checks the attributes and finds them good, so the refusal after the change can
    // only come from seeing that change.
    EXPECT_NO_THROW(doc.SaveToFile(path));
    c.Change(node);
    EXPECT_THROW(doc.SaveToFile(path), EFilerError);
    c.Undo(node);
  }
  // The list of another node taken over, and one read anew, are checked as well.
  EXPECT_NO_THROW(doc.SaveToFile(path));
  // Reading accepts duplicate attributes; the refusal only comes when saving.
  TUtf8OvXml bad;
  bad.ReadFromString("<r><k a='1' a='2'/></r>");
  // The assigned tree carries the duplicate, which must be checked anew rather than counted as
  // already good.
  doc.Assign(bad);
  EXPECT_THROW(doc.SaveToFile(path), EFilerError);
  // Each read replaces the content: a good read saves, and a bad read after it is refused again.
  doc.ReadFromString("<r><k a='1'/></r>");
  EXPECT_NO_THROW(doc.SaveToFile(path));
  doc.ReadFromString("<r><k a='1' a='2'/></r>");
  EXPECT_THROW(doc.SaveToFile(path), EFilerError);
}

}  // namespace
