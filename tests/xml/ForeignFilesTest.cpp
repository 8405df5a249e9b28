// Files that other tools wrote: loaded, saved and loaded again, they read the same, in this
// system and in another XML reader (libxml2); what cannot be written back so is refused at load.
// And the reading stays inside the bytes it has, wherever a markup meets the end of a page or of
// the input, through every loader.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../platform/TempDir.h"
#include "FileBytes.h"
#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlText.h"
#include "XmlTreeDump.h"
#include "veredav/platform/CodePages.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Streams.h"

using namespace vrd;

namespace {

void Quiet(void*, const char*, ...) {}

std::string Text(const xmlChar* S) { return S ? reinterpret_cast<const char*>(S) : ""; }

bool Blank(const std::string& S) { return S.find_first_not_of(" \t\r\n") == std::string::npos; }

void Picture(const xmlNode* ANode, std::string& AOut);

void Children(const xmlNode* AFirst, std::string& AOut) {
  AOut += "(";
  for (const xmlNode* n = AFirst; n; n = n->next) Picture(n, AOut);
  AOut += ")";
}

// Another reader's reading of a node: its kind, name and content; white space alone between
// markup is left out (this system keeps it only between text).
void Picture(const xmlNode* ANode, std::string& AOut) {
  switch (ANode->type) {
    case XML_ELEMENT_NODE:
      AOut += "<" + Text(ANode->name);
      for (const xmlAttr* a = ANode->properties; a; a = a->next) {
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
        AOut += " " + Text(a->name) + "=" + Text(value);
        xmlFree(value);
      }
      AOut += ">";
      Children(ANode->children, AOut);
      break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
      if (!Blank(Text(ANode->content))) AOut += "'" + Text(ANode->content) + "'";
      break;
    case XML_PI_NODE: AOut += "?" + Text(ANode->name) + " " + Text(ANode->content) + "?"; break;
    case XML_COMMENT_NODE: AOut += "!--" + Text(ANode->content) + "--"; break;
    case XML_ENTITY_REF_NODE: AOut += "&" + Text(ANode->name) + ";"; break;
    case XML_DTD_NODE: {
      const auto* dtd = reinterpret_cast<const xmlDtd*>(ANode);
      AOut += "DOCTYPE " + Text(dtd->name) + " [" + Text(dtd->ExternalID) + "] [" + Text(dtd->SystemID) + "]";
      Children(dtd->children, AOut);
      break;
    }
    case XML_ENTITY_DECL: {
      const auto* entity = reinterpret_cast<const xmlEntity*>(ANode);
      AOut += "ENTITY " + std::to_string(entity->etype) + " " + Text(entity->name) + " '" + Text(entity->content) + "'";
      break;
    }
    case XML_ELEMENT_DECL: AOut += "ELEMENT " + Text(ANode->name); break;
    case XML_ATTRIBUTE_DECL: AOut += "ATTLIST " + Text(ANode->name); break;
    default: AOut += "node" + std::to_string(ANode->type); break;
  }
  AOut += " ";
}

// nullopt when the other reader refuses the bytes.
std::optional<std::string> OtherReading(const std::string& ABytes) {
  xmlSetGenericErrorFunc(nullptr, Quiet);
  xmlDocPtr doc = xmlReadMemory(ABytes.data(), static_cast<int>(ABytes.size()), "mem.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return std::nullopt;
  std::string picture;
  Children(doc->children, picture);
  xmlFreeDoc(doc);
  return picture;
}

// The root level without the declaration, whose encoding a save to UTF-8 names anew.
std::string Tree(const TUtf8OvXml& ADoc) {
  std::string s;
  for (int i = 0; i < ADoc.GetRootNodeList()->GetNodeCount(); ++i) {
    const TUtf8XmlNode& node = *ADoc.GetRootNodeList()->GetNodes(i);
    if (node.GetElementType() != TXmlElementType::xeDeclaration) s += DumpNode(node) + ", ";
  }
  return s;
}

struct ForeignFiles : ::testing::Test {
  TempDir Dir;
  std::string Path = Dir.Path("in.xml");
  std::string SavedPath = Dir.Path("saved.xml");
};

const char* const kDecl = "<?xml version=\"1.0\"?>\n";

struct TRoundTrip {
  const char* Name;
  std::string Bytes;
  // What the root element's value reads as (UTF-8); null: not looked at.
  const char* RootValue = nullptr;
  // Whether the file is well-formed, so that the other reader reads it.
  bool WellFormed = true;
};

std::vector<TRoundTrip> RoundTrips() {
  return {
      {"xml-stylesheet", std::string(kDecl) + "<?xml-stylesheet href=\"s.xsl\" type=\"text/xsl\"?>\n<cfg/>"},
      {"bare xml-stylesheet", "<?xml-stylesheet?><cfg/>"},
      {"xml-stylesheet with blanks around its equals signs", "<?xml-stylesheet  href = 'a b.xsl'\ttype=\"text/xsl\"?><cfg/>"},
      {"xml-model without a declaration", "<?xml-model href=\"s.rng\"?><cfg>\xC3\xA9</cfg>", "\xC3\xA9"},
      {"xml-model", std::string(kDecl) + "<?xml-model href=\"s.rng\" type=\"application/xml\"?>\n<cfg/>"},
      {"xmlfoo", "<?xmlfoo bar?><r/>"},
      {"processing instructions inside", "<r><?xml-model a?><?xml-stylesheetx?><?pi data?></r>"},
      {"parameter entity", "<!DOCTYPE doc [ <!ENTITY % e \"<!ELEMENT doc (#PCDATA)>\"> %e; ]> <doc></doc>"},
      {"subset with a comment and a processing instruction",
       "<!DOCTYPE r [\n<!-- c -->\n<?pi x?>\n<!ELEMENT r ANY>\n<!ENTITY e \"v\">\n<!ENTITY % p \"<!ATTLIST r a CDATA #IMPLIED>\">\n%p;\n]>\n<r>&e;</r>"},
      {"unknown declaration in the subset", "<!DOCTYPE r [<!X \"<x/>\">]><r/>", nullptr, false},
      {"public literal with an apostrophe and a blank",
       "<!DOCTYPE student PUBLIC \"-'()+,./:=?;!*#@$_% \" \"student.dtd\"[ ]><student/>"},
      {"public, no subset", "<!DOCTYPE r PUBLIC '-//A b c//EN' \"r's dtd.dtd\"><r/>"},
      {"system literal with blanks and a quote", "<!DOCTYPE r SYSTEM \"it's a [1] > b.dtd\" [<!ENTITY e 'x'>]><r/>"},
      {"system literal in apostrophes", "<!DOCTYPE r SYSTEM 'say \"r\".dtd'><r/>"},
      {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\x80\x9F\xA0\xFF</r>",
       "\xC2\x80\xC2\x9F\xC2\xA0\xC3\xBF"},
      {"ISO-8859-2", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><r a=\"Jelent\xF5s\">Jelent\xF5s</r>",
       "Jelent\xC5\x91s"},
      {"KOI8-R", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><r>\xF0\xD2\xC9\xD7\xC5\xD4</r>",
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {"Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r t=\"\x83\x5C\">\x93\xFA\x96\x7B\x83\x5C</r>",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE3\x82\xBD"},
      {"EUC-KR", "<?xml version=\"1.0\" encoding=\"euc-kr\"?><r>\xC7\xD1\xB1\xB9</r>", "\xED\x95\x9C\xEA\xB5\xAD"},
      // A processing instruction's data runs to the first "?>", whatever quotes it holds.
      {"stylesheet data with an apostrophe", "<?xml-stylesheet don't?><r/>"},
      {"stylesheet data with an apostrophe, inside", "<r><?xml-stylesheet don't?></r>"},
      {"stylesheet attributes before an apostrophe", "<?xml-stylesheet href='s.xsl' don't?><r>x</r>", "x"},
      // Only "<?xml" and white space is a declaration that could name another encoding.
      {"processing instruction that begins like a declaration", "<?xmp \xC3\xA9?><r>\xC3\xA9</r>", "\xC3\xA9"},
      {"processing instruction that begins like a declaration, with a mark inside", "<?xmp \xEF\xBB\xBF?><r/>"},
      // A DOCTYPE's literals keep their characters; their line ends read as LF.
      {"system literal across a line end", "<!DOCTYPE r SYSTEM 's\r\nt.dtd'><r/>"},
      {"literals with CR alone and tabs", "<!DOCTYPE r PUBLIC '-//A  b\n//EN' \"s\tt\rx.dtd\"><r/>"},
  };
}

TEST_F(ForeignFiles, LoadSaveLoadReadsTheSameHereAndInAnotherReader) {
  // One case at a time: a case that fails stops only itself.
  const auto roundTrip = [&](const TRoundTrip& c) {
    WriteBytes(Path, c.Bytes);
    TUtf8OvXml doc;
    ASSERT_NO_THROW(doc.LoadFromFile(Path));
    if (c.RootValue) {
      EXPECT_EQ(doc.GetRoot()->GetValueAsString(), c.RootValue);
    }
    doc.SaveToFile(SavedPath);
    const std::string saved = ReadBytes(SavedPath);
    TUtf8OvXml again;
    ASSERT_NO_THROW(again.LoadFromFile(SavedPath)) << saved;
    EXPECT_EQ(Tree(again), Tree(doc)) << saved;
    const std::optional<std::string> original = OtherReading(c.Bytes);
    ASSERT_EQ(original.has_value(), c.WellFormed) << "the other reader reads a well-formed file";
    EXPECT_EQ(OtherReading(saved), original) << saved;

    // Written back in the encoding it was read in, as an update does.
    TMemoryStream back;
    TovUtf8Stream codec(&back);
    codec.SetEncoding(doc.GetExternalEncoding());
    codec.SetCodePage(doc.GetExternalCodePage());
    doc.WriteToStream(codec);
    const std::string backBytes = back.TakeBytes();
    EXPECT_EQ(OtherReading(backBytes), original) << backBytes;
    WriteBytes(Path, backBytes);
    TUtf8OvXml third;
    ASSERT_NO_THROW(third.LoadFromFile(Path));
    EXPECT_EQ(DumpDocument(third), DumpDocument(doc)) << backBytes;
  };
  for (const TRoundTrip& c : RoundTrips()) {
    SCOPED_TRACE(c.Name);
    roundTrip(c);
  }
}

// Markup that no writing could give back, and text outside the elements, are refused with a
// message rather than lost or written so that no reader reads it.
TEST_F(ForeignFiles, WhatCannotBeWrittenBackIsRefused) {
  const std::pair<std::string, const char*> cases[] = {
      {"<a>1</a>\ntrailing text\n<!--c-->", "Text found outside the root element in xml"},
      {"text<a>1</a>", "Text found outside the root element in xml"},
      {"<r>< a=\"1\">x</r>", "Missing element name"},
      {"<r a = \"1\" \"2\"/>", "Attribute value without a name in element r"},
      {"<!DOCTYPE r [< !x/>]><r/>", "Missing element name"},
      {std::string("<!DOCTYPE v SYSTEM \"a", 21) + '\0' + "\"><r/>", "Unterminated literal in DOCTYPE"},
      {std::string("<!DOCTYPE r [<!\0ENTITY e \"x\">]><r/>", 35),
       "Markup \"<!ENTITY e \"x\"\" would be read as another kind of node when written back"},
      {std::string("<r><?\0xml version=\"1.0\"?></r>", 29),
       "Markup \"<?xml version=\"1.0\" would be read as another kind of node when written back"},
      {"<r><b a='1' '2' '3'/></r>", "Attribute value without a name in element b"},
      // The empty items a declaration's writing drops would leave a quoted item right after one
      // that holds "=", and the reading would join them.
      {"<?xml \"=\" 7 \"\"=>?><t></t>", "Attribute value without a name in element xml"},
      {"<?xml version=\"1.0\" standalone 'x'=\"y\"?><r/>", "Attribute value without a name in element xml"},
      {"<?xml a=1 b= c \"d\"=2?><r/>", "Attribute value without a name in element xml"},
      {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\x81<x/></r>",
       "The bytes at offset 45 are not text in the encoding Shift_JIS"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-7\"?>\n<r>\xAE</r>",
       "The bytes at offset 47 are not text in the encoding ISO-8859-7"},
  };
  for (const auto& [bytes, message] : cases) {
    SCOPED_TRACE(bytes);
    WriteBytes(Path, bytes);
    TUtf8OvXml doc;
    try {
      doc.LoadFromFile(Path);
      ADD_FAILURE() << "loaded: " << doc.WriteToString();
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
  // An attribute item or a name of broken markup that ends in "/" does not close the tag when read
  // again.
  for (const char* text : {"<r a=2//>", "<r><e a=2//>x</r>", "<r><e a=\"1\"b=2/ /></r>", "<r1//>",
                           "<r><e//>x</r>", "<r><e/ >x</e/></r>"}) {
    TUtf8OvXml doc;
    doc.ReadFromString(text);
    TUtf8OvXml again;
    ASSERT_NO_THROW(again.ReadFromString(doc.WriteToString())) << doc.WriteToString();
    EXPECT_EQ(DumpDocument(again), DumpDocument(doc));
  }
  // The empty items of a declaration are dropped when it is written, and what is left, where
  // it does not join, reads back the same.
  for (const char* text : {"<?xml version=\"1.0\" standalone encoding=\"UTF-8\"?><r/>",
                           "<?xml \"=\" 7 x=\"1\"?><r/>", "<?xml 7 \"a\"=1 b=''?><r/>"}) {
    SCOPED_TRACE(text);
    TUtf8OvXml doc;
    doc.ReadFromString(text);
    const Utf8String written = doc.WriteToString();
    TUtf8OvXml again;
    ASSERT_NO_THROW(again.ReadFromString(written)) << written;
    EXPECT_EQ(DumpDocument(again), DumpDocument(doc)) << written;
  }
  // A stylesheet whose text holds a byte that is not UTF-8 is written back as it was read.
  {
    TUtf8OvXml doc;
    doc.ReadFromString("<?xml-stylesheet h\x88" "ef=\"s\"  t = 'x'?><a/>");
    TUtf8OvXml again;
    again.ReadFromString(doc.WriteToString());
    EXPECT_EQ(DumpDocument(again), DumpDocument(doc));
  }
  // A control character between the declarations of a subset is kept, and so the save refuses
  // it rather than write the subset without it.
  {
    TUtf8OvXml doc;
    doc.ReadFromString("<!DOCTYPE r [<!ENTITY e \"x\">\x0B<!ENTITY f \"y\">]><r/>");
    EXPECT_THROW(doc.SaveToFile(SavedPath), EFilerError);
  }
  // Blanks, and a byte-order mark read as text at the very start, are no text.
  TUtf8OvXml doc;
  EXPECT_NO_THROW(doc.ReadFromString("\xEF\xBB\xBF <a/> \r\n"));
}

TEST_F(ForeignFiles, AnEncodingTheConverterDoesNotKnowIsReadAsBefore) {
  WriteBytes(Path, "<?xml version=\"1.0\" encoding=\"x-mac-roman\"?><r>\x80</r>");
  TUtf8OvXml doc;
  doc.LoadFromFile(Path);
  EXPECT_EQ(doc.GetExternalCodePage(), CP_ACP);
  EXPECT_EQ(doc.GetRoot()->GetValueAsString(), "\xE2\x82\xAC") << "the system's code page";
}

// Reads through the three loaders: the whole file (LoadFromFile), a page buffer under the codec
// over a file stream (LoadFromStream) and the parser's own pieces over a file stream
// (ReadFromStream).
std::vector<std::string> ThreeReadings(const std::string& APath) {
  std::vector<std::string> readings;
  const auto read = [&](auto ALoad) {
    TUtf8OvXml doc;
    try {
      ALoad(doc);
      readings.push_back(DumpDocument(doc));
    } catch (const Exception& e) {
      readings.push_back(std::string("error: ") + e.what());
    }
  };
  read([&](TUtf8OvXml& D) { D.LoadFromFile(APath); });
  read([&](TUtf8OvXml& D) {
    TFileStream file(APath, TFileMode::fmOpenRead);
    D.LoadFromStream(file);
  });
  read([&](TUtf8OvXml& D) {
    TFileStream file(APath, TFileMode::fmOpenRead);
    D.ReadFromStream(file);
  });
  return readings;
}

// Every scan that looks ahead, its markup placed so that it crosses the end of the first 64 KiB
// page or ends the input: the three loaders read what the text reads (under the sanitizers, no
// byte past the window is read).
TEST_F(ForeignFiles, ScansStayInsideTheirBytes) {
  const std::string longName(100, 'n');
  const std::string shapes[] = {
      "<" + longName + "/>",
      "<" + longName + " a=\"1\"/>",
      "<e " + longName + "=\"" + longName + "\" b='2'/>",
      "<e a=\"1\" b=\"22\" c=\"333\" d=\"4444\" e=\"55555\" f=\"666666\" g=\"7\" h=\"8\"/>",
      "<e a='" + longName + "'>x</e>",
      "<e>text</e>",
      "<!-- " + longName + " -->",
      "<![CDATA[" + longName + "]]>",
  };
  constexpr size_t kPage = 65536;
  for (const std::string& shape : shapes) {
    for (size_t cut = 0; cut <= shape.size(); cut += std::max<size_t>(1, shape.size() / 13)) {
      // The shape starts cut bytes before the page's end.
      const std::string head = "<r>";
      const std::string filler(kPage - cut - head.size(), ' ');
      const std::string text = head + filler + shape + "</r>";
      SCOPED_TRACE(shape + " at " + std::to_string(cut));
      WriteBytes(Path, text);
      TUtf8OvXml model;
      model.ReadFromString(text);
      for (const std::string& reading : ThreeReadings(Path)) EXPECT_EQ(reading, DumpDocument(model));
    }
  }
  // A name to the end of the input, and to the end of the first page.
  for (const std::string& text : {"<" + std::string(kPage - 1, 'a'), "<" + std::string(2 * kPage, 'a'),
                                  "<r " + std::string(kPage, 'a'), "<r a=\"" + std::string(kPage, 'a')}) {
    WriteBytes(Path, text);
    TUtf8OvXml model;
    std::string expected;
    try {
      model.ReadFromString(text);
      expected = DumpDocument(model);
    } catch (const Exception& e) {
      expected = std::string("error: ") + e.what();
    }
    for (const std::string& reading : ThreeReadings(Path)) EXPECT_EQ(reading, expected);
    TovUTF8StringStream memory(text);
    TUtf8OvXml fromMemory;
    EXPECT_THROW(fromMemory.LoadFromStream(memory), EFilerError);
  }
}

// A stream that counts the bytes read from it.
class TCountingStream : public TStream {
 public:
  explicit TCountingStream(TStream& AStream) : FStream(AStream) {}
  int64_t Read(void* Buffer, int64_t Count) override {
    const int64_t n = FStream.Read(Buffer, Count);
    FRead += std::max<int64_t>(0, n);
    return n;
  }
  int64_t Write(const void* Buffer, int64_t Count) override { return FStream.Write(Buffer, Count); }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override { return FStream.Seek(Offset, Origin); }
  int64_t GetSize() override { return FStream.GetSize(); }
  int64_t BytesRead() const { return FRead; }

 private:
  TStream& FStream;
  int64_t FRead = 0;
};

// The root level is read through one buffer: many small root-level nodes read the file about
// once, not a page per node.
TEST_F(ForeignFiles, TheRootLevelIsReadOnce) {
  std::string text = "<r/>";
  for (int i = 0; i < 20000; ++i) text += "<!---->";
  WriteBytes(Path, text);
  for (const bool codec : {false, true}) {
    SCOPED_TRACE(codec ? "LoadFromStream" : "ReadFromStream");
    TFileStream file(Path, TFileMode::fmOpenRead);
    TCountingStream counting(file);
    TUtf8OvXml doc;
    if (codec)
      doc.LoadFromStream(counting);
    else
      doc.ReadFromStream(counting);
    EXPECT_EQ(doc.GetRootNodeList()->GetNodeCount(), 20001);
    EXPECT_LE(counting.BytesRead(), 3 * static_cast<int64_t>(text.size()));
  }
}

}  // namespace
