/*
 * Tests TUtf8OvXml as a whole document. It checks the defaults and what Clear and Assign keep, the
 * root-level nodes (declaration, comment, stylesheet, doctype) and the checks a read makes on
 * them, and how the external encoding is found from byte-order marks and declarations. Saves go to
 * files, pipes and devices; a file save must replace the file atomically, keep its mode and links,
 * and refuse characters XML cannot hold while leaving the old file untouched. Entity resolution is
 * tested for attribute order, bare words in a start tag and limits on expansion. The helpers turn
 * a thrown library error into its message, so expected errors compare as plain strings.
 */
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../platform/TempDir.h"
#include "veredav/Source/xml/CodecStreams.h"
#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlText.h"
#include "XmlTreeDump.h"
#include "veredav/platform/Exceptions.h"

using namespace vrd;

namespace {

// The declaration every new document writes, and the UTF-8 byte-order mark that a file save puts
// in front of it.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kBom = "\xEF\xBB\xBF";

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, because
// the stream gives no characters.
std::string ReadFile(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Truncates the file and writes exactly the given bytes, with binary mode so nothing is
// translated.
void WriteFile(const std::string& APath, const std::string& ABytes) {
  std::ofstream(APath, std::ios::binary) << ABytes;
}

// The message of the TError the action raises, "none" without one.
template <typename TError, typename F>
std::string ErrorOf(F&& AAction) {
  // Only TError is caught. Any other exception escapes to gtest and fails the test, and an action
  // that throws nothing gives "none".
  try {
    AAction();
  } catch (const TError& e) {
    return e.what();
  }
  return "none";
}

template <typename F>
std::string FilerError(F&& AAction) {
  return ErrorOf<EFilerError>(std::forward<F>(AAction));
}

// Of any error of the library.
template <typename F>
std::string AnyError(F&& AAction) {
  return ErrorOf<Exception>(std::forward<F>(AAction));
}

// Checks the output settings a freshly built document starts with, which the later tests rely on.
TEST(XmlDocument, NewDocuments) {
  TUtf8OvXml doc;
  EXPECT_EQ(doc.WriteToString(), kDecl + "\n<></>\n");
  EXPECT_TRUE(doc.IsEmpty());
  EXPECT_EQ(TUtf8OvXml("config").WriteToString(), kDecl + "\n<config></config>\n");
  EXPECT_EQ(doc.GetExternalEncoding(), TStringEncodingType::seUTF8);
  EXPECT_EQ(doc.GetBinaryEncoding(), TBinaryEncodingType::xbeBase64);
  EXPECT_EQ(doc.GetIndentString(), "  ");
  EXPECT_EQ(doc.GetXmlFormat(), TXmlFormatType::xfCompact);
  EXPECT_TRUE(doc.GetWriteOnDefault());
}

TEST(XmlDocument, ClearRestoresDefaultsButKeepsParserWarnings) {
  TUtf8OvXml doc;
  int progress = 0;
  doc.SetParserWarnings(true);
  doc.SetXmlFormat(TXmlFormatType::xfReadable);
  doc.SetExternalEncoding(TStringEncodingType::seUTF16LE);
  doc.SetOnProgress([&](TUtf8OvXml*, int64_t) { ++progress; });
  doc.SetOnNodeNew([](TUtf8OvXml*, TUtf8XmlNode*) {});
  doc.ReadFromString("<a><b/></a>");
  // Clear resets the format, the encoding and the node event, but keeps the parser-warnings flag
  // and the progress handler. It leaves the default declaration and an unnamed root, as the dump
  // below shows.
  doc.Clear();
  EXPECT_TRUE(doc.GetParserWarnings());
  EXPECT_EQ(doc.GetXmlFormat(), TXmlFormatType::xfCompact);
  EXPECT_EQ(doc.GetExternalEncoding(), TStringEncodingType::seUTF8);
  EXPECT_FALSE(doc.GetOnNodeNew());
  EXPECT_TRUE(doc.GetOnProgress());
  EXPECT_EQ(DumpDocument(doc), "X:xml[version=\"1.0\" encoding=\"UTF-8\"], E:");
}

TEST(XmlDocument, LoadingKeepsTheSettings) {
  TUtf8OvXml doc;
  doc.SetXmlFormat(TXmlFormatType::xfReadable);
  doc.ReadFromString("<a><b/></a>");
  EXPECT_EQ(doc.GetXmlFormat(), TXmlFormatType::xfReadable);
  // The read text has no declaration, so the default one is gone: a read replaces the whole root
  // level.
  EXPECT_EQ(DumpDocument(doc), "E:a(E:b)") << "the root level is replaced";
}

TEST(XmlDocument, Assign) {
  TUtf8OvXml source;
  source.ReadFromString("<!--c--><r a='1'><x>t</x></r>");
  source.SetXmlFormat(TXmlFormatType::xfReadable);
  source.SetUseFullNodes(true);
  source.SetIndentString("\t");
  source.SetFloatSignificantDigits(3);
  source.SetExternalEncoding(TStringEncodingType::seAnsi);
  TUtf8OvXml doc;
  doc.Assign(source);
  EXPECT_EQ(DumpDocument(doc), DumpDocument(source));
  EXPECT_EQ(doc.GetXmlFormat(), TXmlFormatType::xfReadable);
  EXPECT_TRUE(doc.GetUseFullNodes());
  EXPECT_EQ(doc.GetIndentString(), "\t");
  EXPECT_EQ(doc.GetExternalEncoding(), TStringEncodingType::seAnsi);
  // The source asked for 3 significant digits, yet the copy still has the default 6.
  EXPECT_EQ(doc.GetFloatSignificantDigits(), 6) << "the float settings are not copied";
  // The copied nodes belong to the new document and are not shared with the source.
  EXPECT_EQ(doc.GetRoot()->GetNodes(0)->GetDocument(), &doc);
  EXPECT_NE(doc.GetRoot(), source.GetRoot());

  // Assigning from a node puts its children at the root level: r's only child x becomes the root,
  // and r's attribute is not kept.
  doc.Assign(*source.GetRoot());
  EXPECT_EQ(DumpDocument(doc), "E:x=\"t\"") << "a node's children become the root level";
  // A null source leaves the document unchanged.
  doc.AssignIfSet(nullptr);
  EXPECT_EQ(DumpDocument(doc), "E:x=\"t\"");
}

TEST(XmlDocument, CommentEncodingVersionAndStylesheet) {
  TUtf8OvXml doc("r");
  EXPECT_EQ(doc.GetCommentString(), "");
  doc.SetCommentString("");
  // The root level still holds only the declaration and r, so 2.
  EXPECT_EQ(doc.GetRootNodeList()->GetNodeCount(), 2) << "an empty text makes no comment";
  doc.SetCommentString("a & b");
  // The comment goes between the declaration and the root, and its "&" is escaped when written.
  EXPECT_EQ(doc.WriteToString(), kDecl + "\n<!--a &amp; b-->\n<r></r>\n");
  EXPECT_EQ(doc.GetCommentString(), "a & b");

  EXPECT_EQ(doc.GetEncodingString(), "UTF-8");
  EXPECT_EQ(doc.GetVersionString(), "1.0");
  doc.SetEncodingString("ISO-8859-1");
  EXPECT_EQ(doc.GetEncodingString(), "ISO-8859-1");

  TUtf8XmlNode* sheet = doc.GetStyleSheetNode();
  // The stylesheet node is made on the first call at index 1, after the declaration and before the
  // comment; later calls return the same node.
  EXPECT_EQ(doc.GetRootNodeList()->NodeIndexOf(sheet), 1);
  EXPECT_EQ(doc.GetStyleSheetNode(), sheet);
  sheet->SetAttributeByName("href", "s.xsl");
  EXPECT_EQ(doc.WriteToString(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<?xml-stylesheet href=\"s.xsl\"?>\n<!--a &amp; b-->\n"
            "<r></r>\n");

  // A first node that is no declaration gets one in front of it.
  TUtf8OvXml other;
  other.ReadFromString("<!--c--><r/>");
  // The read text has no declaration, so there is no encoding to report.
  EXPECT_EQ(other.GetEncodingString(), "");
  // With no declaration, an empty version creates nothing.
  other.SetVersionString("");
  EXPECT_EQ(DumpDocument(other), "C:Comment=\"c\", E:r");
  other.SetEncodingString("UTF-8");
  // Setting the encoding puts a declaration in front of the comment.
  EXPECT_EQ(DumpDocument(other), "X:xml[encoding=\"UTF-8\"], C:Comment=\"c\", E:r");
  other.SetVersionString("1.0");
  // Attributes keep the order they were set in, so version follows encoding here.
  EXPECT_EQ(DumpDocument(other), "X:xml[encoding=\"UTF-8\" version=\"1.0\"], C:Comment=\"c\", E:r");
}

TEST(XmlDocument, EntityByName) {
  TUtf8OvXml doc;
  doc.ReadFromString("<!DOCTYPE d [<!ENTITY e \"x\"><!ENTITY q ' &amp; '>]><d/>");
  // Entity names match case-sensitively ("E" finds nothing), and a missing entity gives an empty
  // string.
  EXPECT_EQ(doc.GetEntityByName("e"), "x");
  EXPECT_EQ(doc.GetEntityByName("E"), "");
  EXPECT_EQ(doc.GetEntityByName("q"), " &amp; ") << "trimmed outside the quotes, not decoded";
  EXPECT_EQ(doc.GetEntityByName("none"), "");
}

TEST(XmlDocument, RootChecks) {
  // Each case gives the text, the error when warnings are off and the error when they are on
  // ("none" for no error). With warnings off, only a missing root fails. With warnings on, each
  // structural irregularity fails, and the last case shows that line breaks between root-level
  // parts pass in both modes.
  const struct {
    const char* Text;
    const char* Plain;
    const char* Warnings;
  } cases[] = {
      {"<?xml version=\"1.0\"?>", "No root element found in xml", "No root element found in xml"},
      {"", "No root element found in xml", "No root element found in xml"},
      {"<a/><b/>", "none", "More than one root element found in xml"},
      {"<?xml version=\"1.0\"?><?xml version=\"1.0\"?><a/>", "none", "More than one xml declaration found in xml"},
      {"<!--c--><?xml version=\"1.0\"?><a/>", "none", "Xml declaration must be first element"},
      {"<!DOCTYPE a><!DOCTYPE a><a/>", "none", "More than one doctype declaration found in root"},
      {"<a/><!DOCTYPE a>", "none", "Doctype declaration found after root element"},
      {"<![CDATA[x]]><a/>", "none", "No CDATA allowed in root"},
      {"<?xml version=\"1.0\"?>\r\n<!DOCTYPE a>\r\n<a/>\r\n", "none", "none"},
  };
  for (const auto& c : cases) {
    TUtf8OvXml doc;
    // The same document is read twice per case: the second read replaces what the first left.
    EXPECT_EQ(FilerError([&] { doc.ReadFromString(c.Text); }), c.Plain) << c.Text;
    doc.SetParserWarnings(true);
    EXPECT_EQ(FilerError([&] { doc.ReadFromString(c.Text); }), c.Warnings) << c.Text;
  }
  TUtf8OvXml doc;
  EXPECT_EQ(FilerError([&] { doc.ReadFromString("<a><b></a>"); }), "Incorrect close tag in element b");
  // The read fails at the mismatched close tag, but the nodes built before the error stay in the
  // document.
  EXPECT_EQ(DumpDocument(doc), "E:a(E:b)") << "what was read up to the error stays";
}

TEST(XmlDocument, ReadFromUTF8StringAddsTheEncoding) {
  TUtf8OvXml doc;
  doc.ReadFromUTF8String("<?xml version=\"1.0\"?><a/>");
  // ReadFromUTF8String adds encoding="UTF-8" to a declaration that lacks one, while ReadFromString
  // below does not.
  EXPECT_EQ(doc.GetEncodingString(), "UTF-8");
  doc.ReadFromString("<?xml version=\"1.0\"?><a/>");
  EXPECT_EQ(doc.GetEncodingString(), "");
  doc.ReadFromUTF8String("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>");
  // A declaration that already names UTF-8 is kept as read, with no second encoding attribute.
  EXPECT_EQ(DumpDocument(doc), "X:xml[version=\"1.0\" encoding=\"UTF-8\"], E:a");
}

// One document in every encoding the codec reads: its bytes, the encoding it is read in, and
// whether writing it back in that encoding gives the same bytes.
struct TEncodedFixture {
  const char* Name;
  std::string Bytes;
  TStringEncodingType Encoding;
  // False where writing in the detected encoding gives different bytes, so for those cases only
  // the reading side is checked.
  bool SameBytesBack;
};

// Each UTF-16 unit becomes two bytes, high byte first for big-endian. For example, "<" (0x003C)
// gives 3C 00 in little-endian and 00 3C in big-endian. Characters outside the BMP arrive as two
// surrogate units and are written in the same way.
std::string Utf16(const std::u16string& S, bool ABigEndian) {
  std::string out;
  for (char16_t c : S) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += ABigEndian ? hi : lo;
    out += ABigEndian ? lo : hi;
  }
  return out;
}

std::vector<TEncodedFixture> EncodedFixtures() {
  // The same element in three declaration variants; é, Ω and 𝄞 take two, two and four UTF-8 bytes,
  // and 𝄞 needs a surrogate pair in UTF-16.
  const std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"é\">Ω𝄞</r>\n";
  const std::u16string noEncoding = u"<?xml version=\"1.0\"?>\n<r a=\"é\">Ω𝄞</r>\n";
  const std::u16string utf16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<r a=\"é\">Ω𝄞</r>\n";
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"é\">Ω𝄞</r>\n";
  using E = TStringEncodingType;
  return {
      {"UTF-8 with mark", kBom + utf8, E::seUTF8, false},
      {"UTF-8 by declaration", utf8, E::seUTF8, true},
      {"UTF-8 without encoding", "<?xml version=\"1.0\"?>\n<r a=\"é\">Ω𝄞</r>\n", E::seUTF8, true},
      {"UTF-16 LE with mark", "\xFF\xFE" + Utf16(utf16, false), E::seUTF16LE, true},
      {"UTF-16 BE with mark", "\xFE\xFF" + Utf16(utf16, true), E::seUTF16BE, true},
      // Written back, the declaration names UTF-16.
      {"UTF-16 LE with mark, declaring UTF-8", "\xFF\xFE" + Utf16(text, false), E::seUTF16LE, false},
      {"UTF-16 LE with mark, no encoding", "\xFF\xFE" + Utf16(noEncoding, false), E::seUTF16LE, true},
      {"UTF-16 LE without mark", Utf16(utf16, false), E::seUTF16LE, false},
      {"UTF-16 BE without mark", Utf16(utf16, true), E::seUTF16BE, false},
  };
}

TEST(XmlDocument, LoadAndSaveInEveryEncoding) {
  for (const TEncodedFixture& f : EncodedFixtures()) {
    TUtf8OvXml doc;
    TovUTF8StringStream in(f.Bytes);
    doc.LoadFromStream(in);
    EXPECT_EQ(doc.GetExternalEncoding(), f.Encoding) << f.Name;
    EXPECT_EQ(DumpNode(*doc.GetRoot()), "E:r[a=\"é\"]=\"Ω𝄞\"") << f.Name;
    TovUTF8StringStream out;
    {
      // The codec is scoped so that it ends before out is compared with the original bytes.
      TovUtf8Stream codec(&out);
      codec.SetEncoding(doc.GetExternalEncoding());
      doc.WriteToStream(codec);
    }
    if (f.SameBytesBack) {
      EXPECT_EQ(out.Bytes(), f.Bytes) << f.Name;
    }
  }
}

TEST(XmlDocument, EightBitFiles) {
  // No mark, and a declaration that names another encoding: the system's code page.
  TUtf8OvXml doc;
  // There is no mark, and the declaration names another encoding, so the bytes are read in the
  // system's code page and stored as UTF-8.
  TovUTF8StringStream in("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>");
  doc.LoadFromStream(in);
  EXPECT_EQ(doc.GetExternalEncoding(), TStringEncodingType::seAnsi);
  EXPECT_EQ(doc.GetRoot()->GetValueAsString(), "é");

  const std::pair<std::string, const char*> refused[] = {
      {"", "The input is empty: there is no XML to read"},
      {std::string("\x00\x00\xFE\xFF<\0\0\0", 8), "Unsupported string encoding"},
  };
  // Each refused input must throw an EStreamError with its exact message.
  for (const auto& [bytes, message] : refused) {
    TUtf8OvXml d;
    d.SetExternalEncoding(TStringEncodingType::seUTF16BE);
    TovUTF8StringStream s(bytes);
    try {
      d.LoadFromStream(s);
      ADD_FAILURE();
    } catch (const EStreamError& e) {
      EXPECT_STREQ(e.what(), message);
    }
    // The encoding the document had before the failed load is not overwritten.
    EXPECT_EQ(d.GetExternalEncoding(), TStringEncodingType::seUTF16BE) << "kept after a failed load";
  }
}

TEST(XmlDocument, UnicodeLossReachesTheDocument) {
  TUtf8OvXml doc;
  int losses = 0;
  doc.SetOnUnicodeLoss([&](TUtf8OvXml* D) {
    EXPECT_EQ(D, &doc);
    ++losses;
  });
  // The little-endian text holds an unpaired surrogate unit between the tags, which cannot become
  // UTF-8.
  TovUTF8StringStream in("\xFF\xFE" + Utf16(u"<r>", false) + std::string("\x00\xD8", 2) + Utf16(u"</r>", false));
  doc.LoadFromStream(in);
  EXPECT_EQ(losses, 1);
  // The lost unit becomes the replacement character, and the loss handler is called once.
  EXPECT_EQ(doc.GetRoot()->GetValueAsString(), "\xEF\xBF\xBD");
}

struct FileFixture : ::testing::Test {
  TempDir Dir;
  // Path is built from Dir, so Dir must stay declared first.
  std::string Path = Dir.Path("doc.xml");
};

TEST_F(FileFixture, SaveToFileWritesTheMarkAndTheText) {
  TUtf8OvXml doc("config");
  TUtf8XmlNode* item = doc.GetRoot()->NodeNew("item");
  item->AttributeAdd("name", "a");
  item->SetValueAsString("1");
  doc.GetRoot()->NodeNew("empty");
  doc.SetXmlFormat(TXmlFormatType::xfReadable);
  doc.SaveToFile(Path);
  // In the readable format the empty child is written self-closed, and lines end with CRLF.
  EXPECT_EQ(ReadFile(Path), kBom + kDecl +
                                "\r\n<config>\r\n  <item name=\"a\">1</item>\r\n  <empty/>\r\n</config>\r\n");
}

TEST_F(FileFixture, LoadSaveLoadKeepsTheBytes) {
  const std::string text = kBom + kDecl + "\n<!-- c -->\n<?xml-stylesheet href=\"s\"?>\n"
                           "<r a=\"1\" b='q'><s>t&amp;u</s><e/>mixed<![CDATA[<x>]]><?pi d?></r>\n";
  const std::string doctype = kBom + kDecl + "\n<!DOCTYPE r SYSTEM \"r.dtd\" [\r\n<!ENTITY e \"x\">\r\n]>\n<r/>\n";
  // The first text must come back byte for byte. The doctype text is only required to be stable
  // from the first save on, since that save may change it.
  for (const std::string& original : {text, doctype}) {
    WriteFile(Path, original);
    TUtf8OvXml doc;
    doc.LoadFromFile(Path);
    doc.SaveToFile(Path);
    const std::string once = ReadFile(Path);
    // Addresses tell the two loop items apart, because only the first has to match its source
    // exactly.
    if (&original == &text) {
      EXPECT_EQ(once, text);
    }
    TUtf8OvXml again;
    again.LoadFromFile(Path);
    again.SaveToFile(Path);
    EXPECT_EQ(ReadFile(Path), once);
  }
}

TEST_F(FileFixture, FilesShorterThanAnEncodingRowReadAsTheirText) {
  // A few bytes that only begin a row of the detection table are no sign of that encoding: a
  // file of them reports what the same text read from a string reports.
  for (const std::string text : {"<", "<a", "<a>", " <", "\t<", "<!", "<?"}) {
    SCOPED_TRACE(testing::PrintToString(text));
    WriteFile(Path, text);
    // The string read is the reference: a file or a stream with the same few bytes must give the
    // same error, or "none".
    const std::string fromString = AnyError([&] { TUtf8OvXml().ReadFromString(text); });
    EXPECT_EQ(AnyError([&] { TUtf8OvXml().LoadFromFile(Path); }), fromString);
    TovUTF8StringStream stream(text);
    EXPECT_EQ(AnyError([&] { TUtf8OvXml().LoadFromStream(stream); }), fromString);
  }
  // A byte-order mark alone is an empty text in its encoding; an empty file is refused as empty.
  const std::pair<std::string, const char*> marks[] = {
      {"\xFF\xFE", "No root element found in xml"},
      {"\xFE\xFF", "No root element found in xml"},
      {kBom, "No root element found in xml"},
      {"", "The input is empty: there is no XML to read"},
  };
  for (const auto& [bytes, message] : marks) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    WriteFile(Path, bytes);
    EXPECT_EQ(AnyError([&] { TUtf8OvXml().LoadFromFile(Path); }), message);
  }
}

TEST_F(FileFixture, SaveToFileReplacesAtomically) {
  WriteFile(Path, "old");
  // The odd mode shows whether the replacement file took over the old file's permissions.
  ASSERT_EQ(::chmod(Path.c_str(), 0640), 0);
  const std::string real = Dir.Path("real.xml");
  WriteFile(real, "old");
  const std::string link = Dir.Path("link.xml");
  // The link is relative, so saving through it has to resolve it to real.xml in the same folder.
  ASSERT_EQ(::symlink("real.xml", link.c_str()), 0);

  TUtf8OvXml doc("r");
  doc.SaveToFile(Path);
  doc.SaveToFile(link);
  struct stat st {};
  ASSERT_EQ(::stat(Path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the file keeps its mode";
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "a link stays a link";
  EXPECT_EQ(ReadFile(real), kBom + kDecl + "\n<r></r>\n");
  int files = 0;
  // Only doc.xml, real.xml and link.xml may remain, so any temporary file from the saves would
  // raise the count.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Dir.Path())) ++files;
  EXPECT_EQ(files, 3) << "no temporary file is left";

  // A failing write leaves the old file as it was.
  doc.SetParserWarnings(true);
  // With warnings on and no root, writing fails, which shows a failed save leaves the earlier file
  // content.
  doc.GetRoot()->Delete();
  EXPECT_THROW(doc.SaveToFile(Path), EFilerError);
  EXPECT_EQ(ReadFile(Path), kBom + kDecl + "\n<r></r>\n");
  // A missing folder fails when the file is opened, which is a stream error rather than a filer
  // error.
  EXPECT_THROW(doc.SaveToFile(Dir.Path("missing/doc.xml")), EStreamError);
}

TEST_F(FileFixture, SaveToFileRefusesCharactersXmlCannotHold) {
  WriteFile(Path, "old");
  struct Case {
    std::function<void(TUtf8XmlNode&)> Put;
    const char* Message;
  };
  // Each message names the code point, where it stands (attribute, value or name) and the node's
  // path. The cases cover an attribute past a 300-character run, a nested node, two characters
  // that are not characters in XML, an encoded surrogate and a name.
  const Case cases[] = {
      {[](TUtf8XmlNode& N) { N.AttributeAdd("value", std::string("a\0b", 3)); },
       "The character U+0000 cannot be saved in XML: it stands in attribute \"value\" of node \"/r/k\""},
      {[](TUtf8XmlNode& N) {
         N.AttributeAdd("short", "s");
         N.AttributeAdd("long", std::string(300, 'l') + "\x01");
       },
       "The character U+0001 cannot be saved in XML: it stands in attribute \"long\" of node \"/r/k\""},
      {[](TUtf8XmlNode& N) { N.SetValueAsString("a\x01"); },
       "The character U+0001 cannot be saved in XML: it stands in the value of node \"/r/k\""},
      {[](TUtf8XmlNode& N) { N.NodeNew("c")->SetValueAsString("\x1f"); },
       "The character U+001F cannot be saved in XML: it stands in the value of node \"/r/k/c\""},
      {[](TUtf8XmlNode& N) { N.SetValueAsString("\xEF\xBF\xBE"); },
       "The character U+FFFE cannot be saved in XML: it stands in the value of node \"/r/k\""},
      {[](TUtf8XmlNode& N) { N.SetValueAsString("x\xEF\xBF\xBF"); },
       "The character U+FFFF cannot be saved in XML: it stands in the value of node \"/r/k\""},
      {[](TUtf8XmlNode& N) { N.SetValueAsString("\xED\xA0\x80"); },
       "The character U+D800 cannot be saved in XML: it stands in the value of node \"/r/k\""},
      {[](TUtf8XmlNode& N) { N.SetName(std::string("k\x0b", 2)); },
       "The character U+000B cannot be saved in XML: it stands in the name of node \"/r/k\x0b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    TUtf8OvXml doc("r");
    c.Put(*doc.GetRoot()->NodeNew("k"));
    EXPECT_EQ(FilerError([&] { doc.SaveToFile(Path); }), c.Message);
    // The same refusal applies when saving to an existing file and to a new one.
    EXPECT_EQ(FilerError([&] { doc.SaveToFile(Dir.Path("new.xml")); }), c.Message);
  }
  EXPECT_EQ(ReadFile(Path), "old");
  // The refused save into new.xml created no file at all.
  EXPECT_FALSE(std::filesystem::exists(Dir.Path("new.xml")));

  // Places that are not written are checked too, and a refused document is left as it was:
  // its declaration keeps the empty attribute that writing drops.
  {
    TUtf8OvXml doc;
    // The empty standalone attribute is dropped when written, so its survival shows the check did
    // not change the document.
    doc.ReadFromString("<?xml version=\"1.0\" standalone=\"\"?><!--c--><r><k/>t</r>");
    TUtf8XmlNode& text = *doc.GetRoot()->GetNodes(1);
    ASSERT_EQ(text.GetElementType(), TXmlElementType::xeCharData);
    // The character-data node gets a bad name, and the save is still refused.
    text.SetName(std::string("n\x02", 2));
    EXPECT_EQ(FilerError([&] { doc.SaveToFile(Path); }),
              "The character U+0002 cannot be saved in XML: it stands in the name of node \"/r/n\x02\"");
    EXPECT_EQ(doc.GetRootNodeList()->GetNodes(0)->GetAttributeCount(), 2);
    text.SetName("n");
    // Root-level node 1 is the comment, so the bad character sits in a child of it.
    doc.GetRootNodeList()->GetNodes(1)->NodeNew("x")->SetValueAsString("\x03");
    EXPECT_NE(FilerError([&] { doc.SaveToFile(Path); }).find("U+0003"), std::string::npos);
    EXPECT_EQ(doc.GetRootNodeList()->GetNodes(0)->GetAttributeCount(), 2);
    EXPECT_EQ(ReadFile(Path), "old");
  }

  // Tab, line feed, carriage return (as references, which a reader keeps in an attribute value)
  // and the characters beyond U+001F are written.
  TUtf8OvXml doc("r");
  doc.GetRoot()->AttributeAdd("a", "\t\n\r\x7f\xC2\x85\xEF\xBF\xBD");
  doc.SaveToFile(Path);
  // Tab, LF and CR go out as character references so a reader keeps them in the attribute value;
  // 0x7F, U+0085 and U+FFFD are written as they are.
  EXPECT_NE(ReadFile(Path).find("a=\"&#9;&#10;&#13;\x7f\xC2\x85\xEF\xBF\xBD\""), std::string::npos);
}

// A pipe named in the file system is read to its end, however its writer hands out the text,
// and a save into a pipe or a device goes into it: neither is replaced by a file.
TEST_F(FileFixture, PipesAndDevicesAreReadAndWrittenAsTheyAre) {
  const std::string fifo = Dir.Path("pipe.xml");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A writer whose reader gave up is told so, instead of being ended.
  struct TIgnoredPipeSignal {
    // SIGPIPE is ignored for the test and restored on exit, so a writer whose reader left gets an
    // error instead of ending the process.
    void (*Was)(int) = std::signal(SIGPIPE, SIG_IGN);
    ~TIgnoredPipeSignal() { std::signal(SIGPIPE, Was); }
  } ignored;
  // The pieces are written separately, and the last one is large, so the load must keep reading
  // across many partial reads until the writer closes.
  const std::vector<std::string> pieces = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<r><a v=\"1\"/>",
                                           "<b>te", std::string(70000, 'x') + "</b></r>"};
  std::thread writer([&] {
    // Opening for writing blocks until LoadFromFile opens the pipe for reading.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    for (const std::string& piece : pieces) {
      (void)!::write(fd, piece.data(), piece.size());
      std::this_thread::yield();
    }
    ::close(fd);
  });
  TUtf8OvXml doc;
  EXPECT_NO_THROW(doc.LoadFromFile(fifo));
  writer.join();
  ASSERT_NE(doc.GetRoot(), nullptr);
  EXPECT_EQ(doc.GetRoot()->NodeByName("b")->GetValueAsString(), "te" + std::string(70000, 'x'));

  std::string read;
  std::thread reader([&] {
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) read.append(buf, static_cast<size_t>(n));
    ::close(fd);
  });
  // The save writes into the pipe itself, not into a temporary file renamed over it.
  EXPECT_NO_THROW(doc.SaveToFile(fifo));
  // The reader ends once no writer holds the pipe any more.
  reader.join();
  EXPECT_EQ(read.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(read.find("<b>te" + std::string(70000, 'x') + "</b>"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "still a pipe";

  // Where the process may make a device (the one that takes every byte and keeps none).
  const std::string device = Dir.Path("null");
  // Making a device may be refused to an unprivileged process, and then this part is skipped.
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    EXPECT_NO_THROW(doc.SaveToFile(device));
    ASSERT_EQ(::lstat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "still a device";
  }
}

// A save into a pipe whose reader leaves before it has read everything fails with the reason,
// in a program that left SIGPIPE as it comes: neither ended by the signal nor left waiting.
TEST_F(FileFixture, ASaveIntoAPipeItsReaderLeftFails) {
  const std::string fifo = Dir.Path("pipe.xml");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The save runs in a child so that SIGPIPE can be left at its default without risking the test
  // process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGPIPE, SIG_DFL);
    ::alarm(20);
    TUtf8OvXml doc("r");
    // A megabyte is far more than the parent reads, so the save is still writing when the reader
    // closes.
    doc.GetRoot()->SetValueAsString(std::string(1 << 20, 'x'));
    try {
      doc.SaveToFile(fifo);
    } catch (const EStreamError& e) {
      ::_exit(std::string(e.what()).find("Broken pipe") != std::string::npos ? 0 : 3);
    }
    ::_exit(2);
  }
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
  char some[100];
  EXPECT_GT(::read(fd, some, sizeof some), 0);
  ::close(fd);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Death by signal means SIGPIPE reached the child instead of the save reporting an error.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the save succeeded; 3: another reason";
}

// A save into a pipe waits for its reader, as any writer of a pipe does: a reader that opens
// the pipe only after the save began still gets the whole document.
TEST_F(FileFixture, ASaveIntoAPipeWaitsForAReaderWhoComesLate) {
  const std::string fifo = Dir.Path("pipe.xml");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  std::thread reader([&] {
    // The delay lets the save start before any reader exists.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Opened without waiting, then polled with a limit, so that a save that gave up leaves
    // no reader waiting for good.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 20000) == 1 && (ready.revents & POLLIN) != 0) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      char buf[4096];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) read.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
  });
  TUtf8OvXml doc("r");
  doc.GetRoot()->SetValueAsString("late");
  EXPECT_NO_THROW(doc.SaveToFile(fifo));
  reader.join();
  EXPECT_NE(read.find("<r>late</r>"), std::string::npos) << read;
}

TEST_F(FileFixture, LoadFromFileRefusesMissingAndLockedFiles) {
  TUtf8OvXml doc;
  EXPECT_THROW(doc.LoadFromFile(Path), EFOpenError);
  WriteFile(Path, "<r/>");
  const int writer = ::open(Path.c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // An open-file-description lock conflicts even with opens from this same process, unlike a
  // classic record lock, so the load sees the file as locked.
  ASSERT_EQ(::fcntl(writer, F_OFD_SETLK, &lock), 0);
  EXPECT_THROW(doc.LoadFromFile(Path), EFOpenError);
  ::close(writer);
  // With the lock released by the close, the same load succeeds.
  doc.LoadFromFile(Path);
  EXPECT_EQ(doc.GetRoot()->GetName(), "r");
}

TEST_F(FileFixture, LoadFromFileReportsWhatTheSystemCannotRead) {
  // A folder opens for reading, but reading it fails: that is the error, not an empty text in
  // an unknown encoding.
  const std::string folder = Dir.Path("folder.xml");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  TUtf8OvXml doc;
  try {
    doc.LoadFromFile(folder);
    ADD_FAILURE() << "loaded a folder";
  } catch (const EReadError& e) {
    // The message carries the path and the system's error number and text for reading a folder.
    EXPECT_EQ(std::string(e.what()), "Cannot read file \"" + folder + "\". 21: Is a directory");
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  TFileAge age;
  // A folder does not count as a present document.
  EXPECT_FALSE(doc.LoadFromFileIfPresent(folder, age));
}

TEST(XmlDocument, ResolveEntityReferences) {
  TUtf8OvXml doc;
  doc.ReadFromString(
      "<!DOCTYPE r [<!ENTITY m \"<b>1</b><c/>\"><!ENTITY t 'text'>]>"
      "<r a=\"&t;-&t;&none;&amp;t;\" z='&'>v&m; after<x/>y&m;w</r>");
  doc.ResolveEntityReferences();
  // Each reference to m becomes the b and c elements, splitting the text around it into
  // character-data nodes; the z attribute's bare "&" is written escaped.
  EXPECT_EQ(DumpNode(*doc.GetRoot()),
            "E:r[a=\"text-text&amp;none;text\" z=\"&amp;\"]=\"v\"(E:b=\"1\", E:c, #:=\" after\", E:x, #:=\"y\", E:b=\"1\", "
            "E:c, #:=\"w\")");
}

TEST(XmlDocument, ResolvingKeepsBareWordsInAStartTag) {
  // A word without "=" has no value to resolve: it stays as it was read, beside values that
  // change and values that do not, and the document reads again as it was written.
  const std::pair<const char*, const char*> cases[] = {
      {"<!DOCTYPE r [<!ENTITY e 'x'>]><r foo a='&e;' bar/>", "x"},
      {"<r foo a='1' bar/>", "1"},
  };
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    TUtf8OvXml doc;
    doc.ReadFromString(text);
    doc.ResolveEntityReferences();
    const TUtf8XmlNode& root = *doc.GetRoot();
    // The bare words foo and bar keep their places around the resolved attribute.
    ASSERT_EQ(root.GetAttributeCount(), 3);
    EXPECT_EQ(root.GetAttributePair(0), "foo");
    EXPECT_EQ(root.GetAttributeValue(1), value);
    EXPECT_EQ(root.GetAttributePair(2), "bar");
    TUtf8OvXml again;
    // The written text must read back without any error.
    EXPECT_EQ(AnyError([&] { again.ReadFromString(doc.WriteToString()); }), "none");
  }
}

TEST(XmlDocument, EntityReferencesInManyAttributesKeepTheirOrder) {
  // Every third attribute refers to an entity, every fifth is single-quoted.
  std::string text = "<!DOCTYPE r [<!ENTITY t 'T'>]><r";
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "a" + std::to_string(i);
    const char quote = i % 5 == 0 ? '\'' : '"';
    // For example, i=0 gives a0='&t;0' and i=1 gives a1="v1".
    text += " " + name + "=" + quote + (i % 3 == 0 ? "&t;" : "v") + std::to_string(i) + quote;
    // Every item comes back double-quoted after resolving, so a0 is expected as a0="T0".
    expected += (i == 0 ? "" : ", ") + name + "=\"" + (i % 3 == 0 ? "T" : "v") + std::to_string(i) + "\"";
  }
  TUtf8OvXml doc;
  doc.ReadFromString(text + "/>");
  doc.ResolveEntityReferences();
  const TUtf8XmlNode& root = *doc.GetRoot();
  ASSERT_EQ(root.GetAttributeCount(), 3000);
  std::string items;
  // Iterating Attributes yields each stored name="value" item in order.
  for (const std::string_view item : root.Attributes()) items += (items.empty() ? "" : ", ") + std::string(item);
  EXPECT_EQ(items, expected);

  // Without a reference an item is still written back as a value is written.
  TUtf8OvXml plain;
  plain.ReadFromString("<r a='1' b=\"&amp;\"/>");
  plain.ResolveEntityReferences();
  // Even without a reference, resolving rewrites a single-quoted item with double quotes, and the
  // escaped "&amp;" stays escaped.
  EXPECT_EQ(plain.GetRoot()->GetAttributePair(0), "a=\"1\"");
  EXPECT_EQ(plain.GetRoot()->GetAttributePair(1), "b=\"&amp;\"");
}

TEST(XmlDocument, EntityBombsAreRefused) {
  // Each level doubles the one below: 2^40 copies at the top.
  std::string bomb = "<!DOCTYPE r [<!ENTITY e0 \"<a>x</a>\">";
  for (int i = 1; i <= 40; ++i)
    bomb += "<!ENTITY e" + std::to_string(i) + " \"<a>&e" + std::to_string(i - 1) + ";&e" +
            std::to_string(i - 1) + ";</a>\">";
  bomb += "]><r>&e40;</r>";
  TUtf8OvXml doc;
  // The definitions only read; the failure comes when the 2^40-fold expansion is resolved.
  doc.ReadFromString(bomb);
  EXPECT_THROW(doc.ResolveEntityReferences(), EFilerError);

  TUtf8OvXml self;
  self.ReadFromString("<!DOCTYPE r [<!ENTITY s \"<a>&s;</a>\">]><r>&s;</r>");
  // An entity that refers to itself is stopped by the nesting limit.
  EXPECT_EQ(FilerError([&] { self.ResolveEntityReferences(); }), "Entity references nested deeper than 32 levels");

  TUtf8OvXml wide;
  const std::string big(1 << 20, 'x');
  wide.ReadFromString("<!DOCTYPE r [<!ENTITY b '" + big + "'>]><r a=''/>");
  std::string refs;
  for (int i = 0; i < 3; ++i) refs += "&b;";
  wide.GetRoot()->SetAttributeValue(0, refs);
  // Three references to a 1 MiB entity make 3145728 bytes, above the 2097152 limit; two would make
  // exactly 2097152, which is not more than the limit.
  EXPECT_EQ(FilerError([&] { wide.ResolveEntityReferences(); }), "Entity references expand to more than 2097152 bytes");
}

TEST(XmlDocument, FuzzRegressions) {
  const char* data = std::getenv("VEREDAV_TEST_DATA");
  // Without the data location the test skips rather than failing.
  if (data == nullptr) GTEST_SKIP() << "VEREDAV_TEST_DATA names the test data (CTest sets it)";
  const std::filesystem::path folder = std::filesystem::path(data) / "xml" / "fuzz-regressions";
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no regression inputs";
  // Each input is loaded, resolved, written and read again as text. Library errors are expected
  // and swallowed, so only a crash or an exception from outside the library fails the test.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = ReadFile(entry.path());
    TUtf8OvXml doc;
    try {
      TovUTF8StringStream in(bytes);
      doc.LoadFromStream(in);
      doc.ResolveEntityReferences();
    } catch (const Exception&) {
    }
    doc.SetXmlFormat(TXmlFormatType::xfReadable);
    try {
      doc.WriteToString();
      TUtf8OvXml text;
      text.ReadFromString(bytes);
    } catch (const Exception&) {
    }
  }
}

}  // namespace
