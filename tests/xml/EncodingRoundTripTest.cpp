// Files in every encoding the reader meets are read, saved, and the saved bytes read by another
// XML reader (libxml2): nothing may change on the way.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "../platform/TempDir.h"
#include "FileBytes.h"
#include "veredav/Source/xml/CodecStreams.h"
#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/platform/CodePages.h"
#include "veredav/platform/Streams.h"
#include "veredav/platform/Strings.h"

using namespace vrd;

namespace {

using E = TStringEncodingType;

// What another reader makes of the bytes: the root's text and its attribute t, as UTF-8.
struct TOtherReading {
  std::string Text;
  std::string Attribute;
};

// A libxml2 generic error handler that drops every message.
void Quiet(void*, const char*, ...) {}

std::optional<TOtherReading> OtherReader(const std::string& ABytes) {
  // A refused file is an answer here, not something to print.
  xmlSetGenericErrorFunc(nullptr, Quiet);
  // XML_PARSE_NONET keeps libxml2 off the network; XML_PARSE_NOERROR and XML_PARSE_NOWARNING
  // suppress reports, so a refused file only yields a null doc.
  xmlDocPtr doc = xmlReadMemory(ABytes.data(), static_cast<int>(ABytes.size()), "mem.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return std::nullopt;
  const xmlNode* root = xmlDocGetRootElement(doc);
  TOtherReading reading;
  // Both strings are copied into the result before xmlFree, and the document is freed after them.
  if (xmlChar* text = xmlNodeGetContent(root)) {
    reading.Text = reinterpret_cast<const char*>(text);
    xmlFree(text);
  }
  if (xmlChar* t = xmlGetProp(root, reinterpret_cast<const xmlChar*>("t"))) {
    reading.Attribute = reinterpret_cast<const char*>(t);
    xmlFree(t);
  }
  xmlFreeDoc(doc);
  return reading;
}

// UTF-8 text as UTF-16 bytes.
std::string Utf16Bytes(const std::string& AUtf8, bool ABigEndian) {
  std::string bytes;
  for (char16_t unit : Utf8ToUtf16(AUtf8)) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += ABigEndian ? high : low;
    bytes += ABigEndian ? low : high;
  }
  return bytes;
}

struct TEncodingCase {
  const char* Name;
  std::string Bytes;
  const char* Chars;  // what the root's text and attribute t read as, UTF-8
  // The encoding the document must report after loading.
  TStringEncodingType Encoding;
  // The code page the document must report; with kConverter, any code page IsConverterCodePage
  // accepts is enough.
  int CodePage;  // kConverter: a code page of the system's converter
  // Whether other readers read the file itself to the same characters; a name that no built-in
  // code page stands for is read in the system's, as it always was.
  bool OthersAgree;
  // What other readers read from the bytes written back in the encoding read (null: Chars;
  // "": they refuse them, as they refuse the file itself).
  const char* OthersBack = nullptr;
};

// Marks cases whose code page comes from the system's converter and so has no fixed number to
// compare.
constexpr int kConverter = -1;

// The same characters go into attribute t, the text and a comment, so all three pass through the
// codec; e.g. Doc("", "e") gives <a t="e">e<!--e--></a>.
std::string Doc(const char* ADeclaration, const char* AChars) {
  return std::string(ADeclaration) + "<a t=\"" + AChars + "\">" + AChars + "<!--" + AChars + "--></a>";
}

const std::string kBom8 = "\xEF\xBB\xBF";

// A few cases need a word. After a blank, the declaration is not applied and "é" reads as two
// 8-bit characters, C3 83 C2 A9. With a mark, the mark wins over a declared ISO-8859-1. Undeclared
// non-UTF-8 text is refused by libxml2, both as read and as written back.
std::vector<TEncodingCase> Cases() {
  const char* decl8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string utf16Text = Doc("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  const std::string utf16Bare = Doc("<?xml version=\"1.0\"?>", "\xD0\xAF");
  return {
      {"declared UTF-8", Doc(decl8, "\xC3\xA9"), "\xC3\xA9", E::seUTF8, 0, true},
      {"mark and UTF-8", kBom8 + Doc(decl8, "\xE2\x82\xAC"), "\xE2\x82\xAC", E::seUTF8, 0, true},
      {"mark over a declared ISO-8859-1", kBom8 + Doc("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "\xC3\xA9"),
       "\xC3\xA9", E::seUTF8, 0, false},
      {"ISO-8859-1", Doc("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "\xE9"), "\xC3\xA9", E::seAnsi, kConverter,
       true},
      {"TIS-620", Doc("<?xml version=\"1.0\" encoding=\"TIS-620\"?>", "\xA1"), "\xE0\xB8\x81", E::seAnsi, kConverter,
       true},
      {"windows-1252", Doc("<?xml version=\"1.0\" encoding=\"windows-1252\"?>", "\x80\xE9"), "\xE2\x82\xAC\xC3\xA9",
       E::seAnsi, 1252, true},
      {"windows-1250", Doc("<?xml version=\"1.0\" encoding=\"windows-1250\"?>", "\xB9\x8A"), "\xC4\x85\xC5\xA0",
       E::seAnsi, 1250, true},
      {"CP1251", Doc("<?xml version='1.0' encoding='CP1251'?>", "\xC0\xFF"), "\xD0\x90\xD1\x8F", E::seAnsi, 1251,
       true},
      {"windows-1253", Doc("<?xml version=\"1.0\" encoding=\"windows-1253\"?>", "\xE1"), "\xCE\xB1", E::seAnsi,
       1253, true},
      {"windows-1254", Doc("<?xml version=\"1.0\" encoding=\"windows-1254\"?>", "\xF0"), "\xC4\x9F", E::seAnsi,
       1254, true},
      {"windows-1255", Doc("<?xml version=\"1.0\" encoding=\"windows-1255\"?>", "\xE0"), "\xD7\x90", E::seAnsi,
       1255, true},
      {"windows-1256", Doc("<?xml version=\"1.0\" encoding=\"windows-1256\"?>", "\xC7"), "\xD8\xA7", E::seAnsi,
       1256, true},
      {"windows-1257", Doc("<?xml version=\"1.0\" encoding=\"windows-1257\"?>", "\xE0"), "\xC4\x85", E::seAnsi,
       1257, true},
      {"windows-1258", Doc("<?xml version=\"1.0\" encoding=\"windows-1258\"?>", "\xC3"), "\xC4\x82", E::seAnsi,
       1258, true},
      {"windows-874", Doc("<?xml version=\"1.0\" encoding=\"windows-874\"?>", "\xA1\x80"), "\xE0\xB8\x81\xE2\x82\xAC",
       E::seAnsi, 874, true},
      {"no declaration, valid UTF-8", Doc("", "\xC3\xA9"), "\xC3\xA9", E::seUTF8, 0, true},
      {"no declaration, ASCII", Doc("", "e"), "e", E::seUTF8, 0, true},
      {"no declaration, not UTF-8", Doc("", "\xE9"), "\xC3\xA9", E::seAnsi, 0, false, ""},
      {"declaration after a blank, not exact", "\n" + Doc("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "\xC3\xA9"),
       "\xC3\x83\xC2\xA9", E::seAnsi, kConverter, false},
      {"UTF-16LE with mark", "\xFF\xFE" + Utf16Bytes(utf16Text, false), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       E::seUTF16LE, 0, true},
      {"UTF-16BE with mark", "\xFE\xFF" + Utf16Bytes(utf16Text, true), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       E::seUTF16BE, 0, true},
      {"UTF-16LE without mark", Utf16Bytes(utf16Text, false), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", E::seUTF16LE, 0,
       true},
      {"UTF-16BE without mark or encoding", Utf16Bytes(utf16Bare, true), "\xD0\xAF", E::seUTF16BE, 0, true},
  };
}

struct EncodingRoundTrip : ::testing::Test {
  TempDir Dir;
  std::string Path = Dir.Path("doc.xml");
};

TEST_F(EncodingRoundTrip, SavedFilesReadTheSameInAnotherReader) {
  for (const TEncodingCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    WriteBytes(Path, c.Bytes);
    TUtf8OvXml doc;
    ASSERT_NO_THROW(doc.LoadFromFile(Path));
    EXPECT_EQ(doc.GetRoot()->GetValueAsString(), c.Chars);
    EXPECT_EQ(doc.GetRoot()->GetAttributeByName("t"), c.Chars);
    EXPECT_EQ(doc.GetExternalEncoding(), c.Encoding);
    // Converter code pages have no fixed number, so only their kind is checked.
    if (c.CodePage == kConverter)
      EXPECT_TRUE(IsConverterCodePage(doc.GetExternalCodePage())) << doc.GetExternalCodePage();
    else
      EXPECT_EQ(doc.GetExternalCodePage(), c.CodePage);
    // Where other readers do not read the file itself alike, the original bytes are not compared.
    if (c.OthersAgree) {
      const std::optional<TOtherReading> original = OtherReader(c.Bytes);
      ASSERT_TRUE(original);
      EXPECT_EQ(original->Text, c.Chars);
    }

    // SaveToFile writes UTF-8 with a mark.
    const std::string saved = Dir.Path("saved.xml");
    doc.SaveToFile(saved);
    const std::optional<TOtherReading> other = OtherReader(ReadBytes(saved));
    ASSERT_TRUE(other) << ReadBytes(saved);
    EXPECT_EQ(other->Text, c.Chars) << ReadBytes(saved);
    EXPECT_EQ(other->Attribute, c.Chars);
    TUtf8OvXml again;
    // Our reader must also get the same characters back from the saved file.
    again.LoadFromFile(saved);
    EXPECT_EQ(again.GetRoot()->GetValueAsString(), c.Chars);

    // Written back in the encoding it was read in, as an update does: other readers read what
    // they read before.
    TMemoryStream back;
    TovUtf8Stream codec(&back);
    // Encoding and code page as read make the codec write the bytes an update would.
    codec.SetEncoding(doc.GetExternalEncoding());
    codec.SetCodePage(doc.GetExternalCodePage());
    doc.WriteToStream(codec);
    const std::string backBytes = back.TakeBytes();
    const std::optional<TOtherReading> after = OtherReader(backBytes);
    // An empty OthersBack expects libxml2 to refuse the bytes; a null one expects Chars.
    if (c.OthersBack && !*c.OthersBack) {
      EXPECT_FALSE(after) << backBytes;
    } else {
      ASSERT_TRUE(after) << backBytes;
      EXPECT_EQ(after->Text, c.OthersBack ? c.OthersBack : c.Chars) << backBytes;
      EXPECT_EQ(after->Attribute, c.OthersBack ? c.OthersBack : c.Chars);
    }
    // Our reader must read its own written-back bytes to the same characters.
    WriteBytes(Path, backBytes);
    again.LoadFromFile(Path);
    EXPECT_EQ(again.GetRoot()->GetValueAsString(), c.Chars);
  }
}

// The saved file's declaration names UTF-8 and keeps standalone="yes", and byte E9 is saved as C3
// A9 with a trailing newline. The document's own declaration stays ISO-8859-1, as WriteToString
// and GetEncodingString show.
TEST_F(EncodingRoundTrip, TheDocumentKeepsItsOwnDeclaration) {
  WriteBytes(Path, Doc("<?xml version=\"1.0\" encoding='ISO-8859-1' standalone=\"yes\"?>", "\xE9"));
  TUtf8OvXml doc;
  doc.LoadFromFile(Path);
  const std::string before = doc.WriteToString();
  doc.SaveToFile(Dir.Path("saved.xml"));
  EXPECT_EQ(ReadBytes(Dir.Path("saved.xml")),
            kBom8 + "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<a t=\"\xC3\xA9\">\xC3\xA9<!--\xC3\xA9--></a>\n");
  EXPECT_EQ(doc.WriteToString(), before) << "only the written declaration names the written encoding";
  EXPECT_EQ(doc.GetEncodingString(), "ISO-8859-1");
}

// A declaration of broken markup that names neither version nor encoding gets the encoding it is
// written in as a new item; read again, the new item and the ones read stay items of their own.
TEST_F(EncodingRoundTrip, AnEncodingAddedToABrokenDeclarationStaysAnItemOfItsOwn) {
  // Each pair is a broken declaration and how it must be written in windows-1252. The encoding is
  // appended after items that are no proper attributes, but placed before standalone.
  const std::pair<const char*, const char*> cases[] = {
      {"<?xml \"a\"=b?>", "<?xml \"a\"=b encoding=\"windows-1252\"?>"},
      {"<?xml 'a'=b c=\"d\"?>", "<?xml 'a'=b c=\"d\" encoding=\"windows-1252\"?>"},
      {"<?xml =a?>", "<?xml =a encoding=\"windows-1252\"?>"},
      {"<?xml standalone=\"yes\"?>", "<?xml encoding=\"windows-1252\" standalone=\"yes\"?>"},
  };
  for (const auto& [declaration, want] : cases) {
    SCOPED_TRACE(declaration);
    TUtf8OvXml doc;
    doc.ReadFromString(std::string(declaration) + "<r>\xC3\xA9</r>");
    TMemoryStream back;
    TovUtf8Stream codec(&back);
    codec.SetEncoding(E::seAnsi);
    codec.SetCodePage(1252);
    doc.WriteToStream(codec);
    const std::string bytes = back.TakeBytes();
    // Only the written declaration, up to its first ">", is compared.
    EXPECT_EQ(bytes.substr(0, bytes.find('>') + 1), want);
    WriteBytes(Path, bytes);
    TUtf8OvXml again;
    ASSERT_NO_THROW(again.LoadFromFile(Path)) << bytes;
    // The first node of the root node list is the declaration, so both sides compare declaration
    // items.
    const TUtf8XmlNode& read = *doc.GetRootNodeList()->GetNodes(0);
    const TUtf8XmlNode& written = *again.GetRootNodeList()->GetNodes(0);
    // Read again, the declaration must have exactly one item more, named encoding, and each item
    // read before must keep its own pair.
    ASSERT_EQ(written.GetAttributeCount(), read.GetAttributeCount() + 1) << bytes;
    EXPECT_EQ(written.GetAttributeValue(written.AttributeIndexByname("encoding")), "windows-1252") << bytes;
    for (int i = 0; i < read.GetAttributeCount(); ++i) {
      const int at = written.AttributeIndexByname(read.GetAttributeName(i));
      ASSERT_GE(at, 0) << read.GetAttributePair(i);
      EXPECT_EQ(written.GetAttributePair(at), read.GetAttributePair(i));
    }
    EXPECT_EQ(again.GetRoot()->GetValueAsString(), "\xC3\xA9");
  }
}

// nullopt means the current name can stay, and otherwise the name to write is given. The match
// ignores case, as "utf-8" shows. With code page 0 the 8-bit answer is windows-1252. An 8-bit name
// that no code page stands for is kept.
TEST(DeclaredEncodingFor, NamesWhatIsWritten) {
  const struct {
    std::optional<std::string_view> Current;
    TStringEncodingType Encoding;
    int CodePage;
    std::optional<std::string> Want;
  } cases[] = {
      {std::nullopt, E::seUTF8, 0, std::nullopt},
      {"utf-8", E::seUTF8, 0, std::nullopt},
      {"ISO-8859-1", E::seUTF8, 0, "UTF-8"},
      {"UTF-16", E::seUTF16LE, 0, std::nullopt},
      {"UTF-8", E::seUTF16BE, 0, "UTF-16"},
      {std::nullopt, E::se16BitLE, 0, "UTF-16LE"},
      // 8-bit: a name that no code page stands for is kept with the bytes read under it; one
      // that names another code page than the one written is replaced.
      {"x-unknown-8bit", E::seAnsi, 0, std::nullopt},
      {"ISO-8859-1", E::seAnsi, 0, "windows-1252"},
      {"TIS-620", E::seAnsi, 0, "windows-1252"},
      {"iso-8859-2", E::seAnsi, ConverterCodePageOfName("ISO-8859-2"), std::nullopt},
      {"ISO-8859-1", E::seAnsi, ConverterCodePageOfName("ISO-8859-2"), "ISO-8859-2"},
      {"windows-1250", E::seAnsi, 1250, std::nullopt},
      {"windows-1250", E::seAnsi, 0, "windows-1252"},
      {"UTF-8", E::seAnsi, 1251, "windows-1251"},
      {"UTF-16", E::seAnsi, 0, "windows-1252"},
      {std::nullopt, E::seAnsi, 874, "windows-874"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DeclaredEncodingFor(c.Current, c.Encoding, c.CodePage), c.Want)
        << (c.Current ? *c.Current : "none") << " " << static_cast<int>(c.Encoding);
}

// Only windows and cp names with a known number match, whatever their case, including the x-cp and
// cswindows forms. Unknown numbers, leading zeros, ISO, TIS and latin1 names, and truncated names
// give 0.
TEST(CodePageOfEncodingName, OnlyNamesThatMatchByteForByte) {
  const std::pair<const char*, int> cases[] = {
      {"windows-1250", 1250}, {"WINDOWS-1258", 1258}, {"cp1252", 1252},    {"x-cp1251", 1251},
      {"cswindows1256", 1256}, {"windows-874", 874},  {"CP874", 874},      {"windows-1259", 0},
      {"windows-01252", 0},    {"ISO-8859-1", 0},     {"ISO-8859-11", 0},  {"TIS-620", 0},
      {"latin1", 0},           {"cp", 0},             {"windows-", 0},     {"UTF-8", 0},
  };
  for (const auto& [name, codePage] : cases) EXPECT_EQ(CodePageOfEncodingName(name), codePage) << name;
}

// Without a declaration the whole text decides, also past the first page.
TEST_F(EncodingRoundTrip, ValidUtf8IsJudgedOverTheWholeText) {
  // 100000 bytes of filler push the deciding bytes well past the first page.
  const std::string filler(100000, 'x');
  for (const bool valid : {true, false}) {
    SCOPED_TRACE(valid ? "valid" : "one byte of 8-bit text at the end");
    const std::string text = "<a>" + filler + "\xC3\xA9" + (valid ? "" : "\xE9") + "</a>";
    // With the trailing E9 the whole text is 8-bit: the earlier C3 A9 becomes two characters, C3
    // 83 C2 A9, and E9 becomes C3 A9.
    const std::string chars = valid ? "\xC3\xA9" : "\xC3\x83\xC2\xA9\xC3\xA9";
    WriteBytes(Path, text);
    TUtf8OvXml fromFile;
    fromFile.LoadFromFile(Path);
    TovUTF8StringStream stream(text);
    TUtf8OvXml fromStream;
    fromStream.LoadFromStream(stream);
    // Loading from a file and from a stream must reach the same encoding and text.
    for (const TUtf8OvXml* doc : {&fromFile, &fromStream}) {
      EXPECT_EQ(doc->GetExternalEncoding(), valid ? E::seUTF8 : E::seAnsi);
      EXPECT_EQ(doc->GetRoot()->GetValueAsString(), filler + chars);
    }
  }
}

// Mixed content keeps the white space between its words, in our reading and in another's.
TEST_F(EncodingRoundTrip, MixedContentKeepsItsWords) {
  // Runs of blanks become one space and blanks at either end are dropped; e.g. "Hello xthere\r\n"
  // gives "Hello xthere", so only a space appearing or vanishing between words changes the result.
  const auto words = [](std::string S) {
    std::string out;
    bool blank = false;
    for (char c : S) {
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        blank = true;
        continue;
      }
      if (blank && !out.empty()) out += ' ';
      blank = false;
      out += c;
    }
    return out;
  };
  const char* cases[] = {
      "<p>Hello <b>x</b>there\r\n</p>",
      "<p>a<br/>\n<b/>c</p>",
      "<p>one <i>two</i> <b>three</b>\r\n four\r\n</p>",
      "<p xml:space=\"preserve\">  <b>x</b>  <c/>  </p>",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    WriteBytes(Path, text);
    TUtf8OvXml doc;
    doc.LoadFromFile(Path);
    doc.SaveToFile(Dir.Path("saved.xml"));
    const std::optional<TOtherReading> original = OtherReader(text);
    const std::optional<TOtherReading> saved = OtherReader(ReadBytes(Dir.Path("saved.xml")));
    ASSERT_TRUE(original && saved);
    EXPECT_EQ(words(saved->Text), words(original->Text)) << ReadBytes(Dir.Path("saved.xml"));
  }
  // Under xml:space="preserve" the text is "  x    ", two spaces before x and two after each of b
  // and c, kept whole through saving.
  WriteBytes(Path, "<p xml:space=\"preserve\">  <b>x</b>  <c/>  </p>");
  TUtf8OvXml doc;
  doc.LoadFromFile(Path);
  doc.SaveToFile(Dir.Path("saved.xml"));
  EXPECT_EQ(OtherReader(ReadBytes(Dir.Path("saved.xml")))->Text, "  x    ") << "preserved runs stay whole";
}

}  // namespace
