/*
 * Tests for the typed value layer of TUtf8XmlNode: booleans, integers, hex, floats, dates, strings
 * and binary buffers, written and read as child nodes or attributes. They also cover the defaults
 * used for missing or unconvertible text, the document settings that steer formatting, and node
 * comparison and child sorting. ValuesFixture gives each test a fresh document whose root is the
 * node under test, and CompareFixture builds two nearly equal trees in separate documents. Digits,
 * bias, write-on-default and binary encoding are set on the document, and several tests use a node
 * made with a null document to show the behaviour without one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlNode.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/Source/xml/XmlValues.h"
#include "veredav/platform/DateTime.h"
#include "veredav/platform/Exceptions.h"

using namespace vrd;
using enum TXmlCompareOption;

namespace {

// A document's root element to read and write on.
struct ValuesFixture : ::testing::Test {
  // Doc is declared before Root, so it is built first and GetRoot is called on a finished
  // document.
  TUtf8OvXml Doc{"root"};
  TUtf8XmlNode* Root = Doc.GetRoot();
};

// kDate has no time part, so it is written in date-only form; kDateTime adds 03:04:05.006.
const double kDate = EncodeDate(2020, 1, 2);
const double kDateTime = EncodeDateTime(2020, 1, 2, 3, 4, 5, 6);

// One write, the text it stores (in child "v", or in the item of attribute "v"), and
// whether reading that text back gives the value written.
struct TTypedCase {
  // Names the case in the trace output.
  const char* Label;
  std::function<void(TUtf8XmlNode&)> Write;
  // A child's value, or for attribute writes the whole name="value" pair.
  const char* Stored;
  // Returns true when the value read back from the node equals the one written.
  std::function<bool(const TUtf8XmlNode&)> ReadsBack;
};

// Child bools store True and False capitalised, but attribute bools store lower case. Hex carries
// a $ prefix and negative values use two's complement, so -2 at width 2 still gives eight digits.
// The int64 child also checks that ReadInteger returns its default for a value wider than 32 bits.
const TTypedCase kTypedCases[] = {
    {"bool child", [](TUtf8XmlNode& N) { N.WriteBool("v", true, false); }, "True",
     [](const TUtf8XmlNode& N) { return N.ReadBool("v", false); }},
    {"bool child false", [](TUtf8XmlNode& N) { N.WriteBool("v", false, true); }, "False",
     [](const TUtf8XmlNode& N) { return !N.ReadBool("v", true); }},
    {"bool attribute", [](TUtf8XmlNode& N) { N.WriteAttributeBool("v", true, false); }, "v=\"true\"",
     [](const TUtf8XmlNode& N) { return N.ReadAttributeBool("v", false); }},
    {"integer", [](TUtf8XmlNode& N) { N.WriteInteger("v", -42, 0); }, "-42",
     [](const TUtf8XmlNode& N) { return N.ReadInteger("v", 0) == -42; }},
    {"int64 child", [](TUtf8XmlNode& N) { N.WriteInt64("v", int64_t(1) << 40, 0); }, "1099511627776",
     [](const TUtf8XmlNode& N) { return N.ReadInt64("v", 0) == int64_t(1) << 40 && N.ReadInteger("v", 7) == 7; }},
    {"int64 attribute", [](TUtf8XmlNode& N) { N.WriteAttributeInt64("v", -(int64_t(1) << 40), 0); },
     "v=\"-1099511627776\"", [](const TUtf8XmlNode& N) { return N.ReadAttributeInt64("v", 0) == -(int64_t(1) << 40); }},
    {"hex", [](TUtf8XmlNode& N) { N.WriteHex("v", 255, 4, 0); }, "$00FF",
     [](const TUtf8XmlNode& N) { return N.ReadInteger("v", 0) == 255 && N.ReadInt64("v", 0) == 255; }},
    {"hex negative", [](TUtf8XmlNode& N) { N.WriteHex("v", -2, 2, 0); }, "$FFFFFFFE",
     [](const TUtf8XmlNode& N) { return N.ReadInteger("v", 0) == -2; }},
    {"float", [](TUtf8XmlNode& N) { N.WriteFloat("v", -2.5, 0); }, "-2.5",
     [](const TUtf8XmlNode& N) { return N.ReadFloat("v", 0) == -2.5; }},
    {"float below one", [](TUtf8XmlNode& N) { N.WriteFloat("v", 0.5, 0); }, ".5",
     [](const TUtf8XmlNode& N) { return N.ReadFloat("v", 0) == 0.5; }},
    {"float scientific", [](TUtf8XmlNode& N) { N.WriteFloat("v", 0.001, 0); }, "1E-3",
     [](const TUtf8XmlNode& N) { return N.ReadFloat("v", 0) == 0.001; }},
    {"float large", [](TUtf8XmlNode& N) { N.WriteFloat("v", 1e9, 0); }, "1.00000E9",
     [](const TUtf8XmlNode& N) { return N.ReadFloat("v", 0) == 1e9; }},
    {"float attribute", [](TUtf8XmlNode& N) { N.WriteAttributeFloat("v", 1.25, 0); }, "v=\"1.25\"",
     [](const TUtf8XmlNode& N) { return N.ReadAttributeFloat("v", 0) == 1.25; }},
    {"date", [](TUtf8XmlNode& N) { N.WriteDateTime("v", kDate, 0); }, "2020-01-02",
     [](const TUtf8XmlNode& N) { return N.ReadDateTime("v", 0) == kDate; }},
    {"date and time", [](TUtf8XmlNode& N) { N.WriteDateTime("v", kDateTime, 0); }, "2020-01-02T03:04:05.006Z",
     [](const TUtf8XmlNode& N) { return std::abs(N.ReadDateTime("v", 0) - kDateTime) < 1e-9; }},
    {"date attribute", [](TUtf8XmlNode& N) { N.WriteAttributeDateTime("v", kDate, 0); }, "v=\"2020-01-02\"",
     [](const TUtf8XmlNode& N) { return N.ReadAttributeDateTime("v", 0) == kDate; }},
    {"string", [](TUtf8XmlNode& N) { N.WriteString("v", "a<b", ""); }, "a&lt;b",
     [](const TUtf8XmlNode& N) { return N.ReadString("v", "") == "a<b"; }},
    {"unicode string", [](TUtf8XmlNode& N) { N.WriteUnicodeString("v", u"\u00e9&", u""); }, "\xC3\xA9&amp;",
     [](const TUtf8XmlNode& N) { return N.ReadUnicodeString("v", u"") == u"\u00e9&"; }},
    {"string attribute", [](TUtf8XmlNode& N) { N.WriteAttributeString("v", "say \"hi\"", ""); },
     "v=\"say &quot;hi&quot;\"", [](const TUtf8XmlNode& N) { return N.ReadAttributeString("v", "") == "say \"hi\""; }},
};

TEST_F(ValuesFixture, TypedWritesStoreTheirTextAndReadBack) {
  for (const TTypedCase& c : kTypedCases) {
    SCOPED_TRACE(c.Label);
    // Each case writes into its own new child n, so cases share no state.
    TUtf8XmlNode* node = Root->NodeNew("n");
    c.Write(*node);
    const TUtf8XmlNode* child = node->NodeByName("v");
    // When no child v was created, the write went to an attribute, and its first pair is compared.
    EXPECT_EQ(child ? child->GetValueDirect() : node->GetAttributePair(0), c.Stored);
    EXPECT_TRUE(c.ReadsBack(*node));
    // A second write replaces rather than adds.
    c.Write(*node);
    // After the second write, exactly one child or one attribute remains.
    EXPECT_EQ(node->GetNodeCount() + node->GetAttributeCount(), 1);
  }
}

TEST_F(ValuesFixture, DefaultsForMissingEmptyAndUnconvertibleTexts) {
  struct TCase {
    const char* Text;
    char BoolDef;       // ValueAsBoolDef: 'T', 'F' or '-' for the default
    char AttribBool;    // ReadAttributeBool: the same
    int32_t Integer;    // ValueAsIntegerDef(-1)
    double Float;       // ValueAsFloatDef(-1)
  };
  // ValueAsBoolDef takes only words such as yes, True and n, and falls back on digits.
  // ReadAttributeBool also takes 1 and 0, reads 1,5 and 12x as true, and gives the default for 2.
  // The integer readers accept $ hex but not exponents or a comma; the float readers accept a
  // comma, an exponent and surrounding spaces, but not $ hex.
  const TCase cases[] = {
      {"yes", 'T', 'T', -1, -1},   {"True", 'T', 'T', -1, -1},   {"n", 'F', 'F', -1, -1},
      {"1", '-', 'T', 1, 1},       {"0", '-', 'F', 0, 0},        {"", '-', '-', -1, -1},
      {"$1F", '-', '-', 31, -1},   {"1,5", '-', 'T', -1, 1.5},   {" -2.5E3 ", '-', '-', -1, -2500},
      {"12x", '-', 'T', -1, -1},   {"2", '-', '-', 2, 2},
  };
  // Maps a rule letter to the expected result for one default.
  const auto expected = [](char Rule, bool ADefault) { return Rule == '-' ? ADefault : Rule == 'T'; };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TUtf8XmlNode* node = Root->NodeNew("n");
    // The same text goes into the node's value and into attribute a, so both reader families see
    // identical input.
    node->SetValueAsString(c.Text);
    node->AttributeAdd("a", c.Text);
    // Both defaults are tried, so a fallback can be told apart from a parsed result.
    for (bool def : {false, true}) {
      EXPECT_EQ(node->ValueAsBoolDef(def), expected(c.BoolDef, def));
      EXPECT_EQ(node->ReadAttributeBool("a", def), expected(c.AttribBool, def));
    }
    EXPECT_EQ(node->ValueAsIntegerDef(-1), c.Integer);
    EXPECT_EQ(node->ReadAttributeInteger("a", -1), c.Integer);
    EXPECT_EQ(node->ValueAsFloatDef(-1), c.Float);
    EXPECT_EQ(node->ReadAttributeFloat("a", -1), c.Float);
  }

  // Missing children and attributes give the default; an empty child gives empty text.
  Root->NodeNew("empty");
  EXPECT_EQ(Root->ReadString("missing", "def"), "def");
  EXPECT_EQ(Root->ReadString("empty", "def"), "");
  EXPECT_EQ(Root->ReadUnicodeString("missing", u"def"), u"def");
  EXPECT_EQ(Root->ReadAttributeString("missing", "def"), "def");
  Root->AttributeAdd("blank", "");
  // An empty attribute gives the default, unlike the empty child above, which gives empty text.
  EXPECT_EQ(Root->ReadAttributeString("blank", "def"), "def");
  EXPECT_EQ(Root->ReadAttributeDateTime("blank", 7), 7);
  EXPECT_EQ(Root->ReadAttributeDateTime("missing", 7), 7);
  EXPECT_EQ(Root->ReadAttributeFloat("missing", 7), 7);
  EXPECT_EQ(Root->ReadInteger("missing", 7), 7);
  EXPECT_EQ(Root->ReadBool("missing", true), true);
  // Typed reads of an empty child fall back to the default.
  EXPECT_EQ(Root->ReadDateTime("empty", 7), 7);
  EXPECT_EQ(Root->ReadInt64("empty", 7), 7);
  EXPECT_EQ(Root->ReadFloat("empty", 7), 7);
  // A decimal text too small for a double reads as zero, not as the default.
  Root->NodeNew("tiny")->SetValueAsString("1e-400");
  Root->AttributeAdd("tiny", "1e-400");
  EXPECT_EQ(Root->ReadFloat("tiny", 7), 0);
  EXPECT_EQ(Root->ReadAttributeFloat("tiny", 7), 0);
  EXPECT_EQ(Root->NodeByName("tiny")->GetValueAsFloat(), 0);
}

TEST_F(ValuesFixture, StrictValuesRaiseAndReadTheDecodedValue) {
  Root->SetValueDirect(" &#52;2\r\n");  // "42" once decoded and trimmed
  EXPECT_EQ(Root->GetValueAsInteger(), 42);
  EXPECT_EQ(Root->GetValueAsInt64(), 42);
  EXPECT_EQ(Root->GetValueAsFloat(), 42);

  // "maybe" is neither a bool, a number nor a date, so every strict getter below raises.
  Root->SetValueAsString("maybe");
  try {
    (void)Root->GetValueAsBool();
    ADD_FAILURE();
  } catch (const Exception& e) {
    // what() carries the same message as a narrow string.
    EXPECT_STREQ(e.what(), "Cannot convert value to bool");
  }
  try {
    (void)Root->GetValueAsFloat();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Cannot convert value to float");
  }
  // These failures are checked only by type, EConvertError.
  EXPECT_THROW((void)Root->GetValueAsInteger(), EConvertError);
  EXPECT_THROW((void)Root->GetValueAsInt64(), EConvertError);
  EXPECT_THROW((void)Root->GetValueAsDateTime(), EConvertError);
  // The Def form returns the fallback where the strict form raised.
  EXPECT_EQ(Root->ValueAsDateTimeDef(3), 3);

  Root->SetValueAsBool(true);
  // SetValueAsBool writes lower case, unlike the capitalised child text of WriteBool.
  EXPECT_EQ(Root->GetValueDirect(), "true");
  EXPECT_TRUE(Root->GetValueAsBool());
  Root->SetValueAsInt64(INT64_MIN);
  EXPECT_EQ(Root->GetValueAsInt64(), INT64_MIN);
  Root->SetValueAsFloat(1.5);
  EXPECT_EQ(Root->GetValueAsFloat(), 1.5);
  Root->SetValueAsDateTime(kDateTime);
  EXPECT_NEAR(Root->GetValueAsDateTime(), kDateTime, 1e-9);
}

TEST_F(ValuesFixture, FloatAndDateSettingsComeFromTheDocument) {
  // Three significant digits turn 3.14159 into 3.14.
  Doc.SetFloatSignificantDigits(3);
  Root->WriteFloat("pi", 3.14159, 0);
  EXPECT_EQ(Root->ReadString("pi", ""), "3.14");
  // With exponent form turned off, 1e9 is written in full, through an attribute as well.
  Doc.SetFloatAllowScientific(false);
  Root->WriteAttributeFloat("big", 1e9, 0);
  EXPECT_EQ(Root->GetAttributeByName("big"), "1000000000");

  TUtf8XmlNode loose(nullptr);  // no document: 6 digits, scientific allowed
  loose.SetValueAsFloat(1e9);
  EXPECT_EQ(loose.GetValueDirect(), "1.00000E9");

  // Written with the local offset, read back to the same clock time with or without it.
  const TimeBiasOverride bias(-120);
  // Bias -120 prints as +02:00. The clock time stays 03:04:05.006 and reads back unchanged through
  // ReadDateTime and GetValueAsDateTime.
  Doc.SetUseLocalBias(true);
  Root->WriteDateTime("when", kDateTime, 0);
  EXPECT_EQ(Root->ReadString("when", ""), "2020-01-02T03:04:05.006+02:00");
  EXPECT_NEAR(Root->ReadDateTime("when", 0), kDateTime, 1e-9);
  EXPECT_NEAR(Root->NodeByName("when")->GetValueAsDateTime(), kDateTime, 1e-9);
  Root->WriteAttributeDateTime("at", kDateTime, 0);
  EXPECT_EQ(Root->GetAttributeByName("at"), "2020-01-02T03:04:05.006+02:00");
}

TEST_F(ValuesFixture, WithoutWriteOnDefaultOnlyOtherValuesAreWritten) {
  // A write whose value equals its default creates nothing, for children and attributes alike, so
  // none of the eight writes below leaves a trace.
  Doc.SetWriteOnDefault(false);
  Root->WriteInteger("i", 5, 5);
  Root->WriteBool("b", true, true);
  Root->WriteString("s", "x", "x");
  Root->WriteFloat("f", 1.5, 1.5);
  Root->WriteDateTime("d", kDate, kDate);
  Root->WriteHex("h", 16, 2, 16);
  Root->WriteAttributeString("a", "x", "x");
  Root->WriteAttributeInt64("a64", 5, 5);
  EXPECT_EQ(Root->GetNodeCount(), 0);
  EXPECT_EQ(Root->GetAttributeCount(), 0);

  Root->WriteInteger("i", 1, 5);
  Root->WriteInteger("i", 5, 5);  // the default again: the old value stays
  EXPECT_EQ(Root->ReadString("i", ""), "1");
  Root->WriteFloat("f", 2, 1.5);
  Root->WriteString("s", "X", "x");  // texts compare byte for byte
  Root->WriteAttributeBool("a", false, true);
  // Children i, f and s now exist, while the bool went to attribute a.
  EXPECT_EQ(Root->GetNodeCount(), 3);
  EXPECT_EQ(Root->GetAttributePair(0), "a=\"false\"");

  TUtf8XmlNode loose(nullptr);  // without a document every value is written
  loose.WriteInteger("i", 5, 5);
  EXPECT_EQ(loose.GetNodeCount(), 1);
}

// ---- Binary values --------------------------------------------------------------------------

TEST_F(ValuesFixture, BufferLengthByEncoding) {
  // One case: the encoding set on Root, the stored text, and the byte count it should decode to.
  struct TCase {
    TBinaryEncodingType Encoding;
    const char* Text;
    int64_t Length;  // -1: "Error while calculating streamlength"
  };
  using enum TBinaryEncodingType;
  // Base64 gives 3 bytes per 4 characters, minus one per '=' pad, and a length that is not a
  // multiple of 4 raises. BinHex gives one byte per two digits, and an odd count raises. Both
  // ignore spaces, CR and LF.
  const TCase cases[] = {
      {xbeBase64, "QUJD", 3}, {xbeBase64, "QUI=", 2},      {xbeBase64, "QQ==", 1},
      {xbeBase64, "QUJ", -1}, {xbeBase64, "QU\r\n J D", 3}, {xbeBase64, "", 0},
      {xbeBinHex, "4142", 2}, {xbeBinHex, "414", -1},       {xbeBinHex, " 41 42\r\n43", 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Root->SetBinaryEncoding(c.Encoding);
    Root->SetValueDirect(c.Text);
    // A length of 0 or more is a success row; -1 rows expect the exception.
    if (c.Length >= 0) {
      EXPECT_EQ(Root->BufferLength(), c.Length);
      continue;
    }
    try {
      (void)Root->BufferLength();
      ADD_FAILURE();
    } catch (const EFilerError& e) {
      EXPECT_STREQ(e.what(), "Error while calculating streamlength");
    }
  }
}

TEST_F(ValuesFixture, BufferWriteAndRead) {
  std::string bytes(100, '\0');
  // Byte i is i*37 cut to 8 bits. Since 37 is odd, all 100 values differ, and they include 0 and
  // bytes above 0x7F.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37);
  std::string back(bytes.size(), '\0');
  TUtf8XmlNode* node = Root->NodeNew("bin");

  for (auto encoding : {TBinaryEncodingType::xbeBase64, TBinaryEncodingType::xbeBinHex}) {
    Doc.SetXmlFormat(TXmlFormatType::xfCompact);
    Doc.SetBinaryEncoding(encoding);
    node->BufferWrite(bytes.data(), 100);
    const std::string compact(node->GetValueDirect());
    EXPECT_EQ(compact.find_first_of("\r\n "), std::string::npos);
    // 100 bytes give 34 Base64 groups of 4 (the last padded), so 136 characters, or 200 hex
    // digits.
    EXPECT_EQ(compact.size(), encoding == TBinaryEncodingType::xbeBase64 ? 136u : 200u);

    // Readable: lines of 76 characters, each after CR LF and the node's indentation.
    Doc.SetXmlFormat(TXmlFormatType::xfReadable);
    node->BufferWrite(bytes.data(), 100);
    // CR LF followed by two spaces, the indentation of bin one level below the root.
    const std::string brk = "\r\n  ";
    std::string lines;
    // Rebuilds the expected readable text from the compact form: a break before each 76-character
    // line and one after the last.
    for (size_t at = 0; at < compact.size(); at += 76) lines += brk + compact.substr(at, 76);
    EXPECT_EQ(node->GetValueDirect(), lines + brk);
    // ASSERT stops the test here, so BufferRead is not asked for 100 bytes from a value holding
    // another count.
    ASSERT_EQ(node->BufferLength(), 100);
    node->BufferRead(back.data(), 100);
    EXPECT_EQ(back, bytes);
  }

  Doc.SetBinaryEncoding(TBinaryEncodingType::xbeBinHex);
  // Writing zero bytes leaves a value of length 0.
  node->BufferWrite(bytes.data(), 0);
  EXPECT_EQ(node->BufferLength(), 0);
  node->SetValueDirect("41ZZ");  // a character that is no digit counts as 0
  node->BufferRead(back.data(), 2);
  EXPECT_EQ(back.substr(0, 2), std::string("A\0", 2));
  // QUJD holds 3 bytes in Base64 but only 2 in BinHex, so asking for 4 raises in both encodings.
  for (auto encoding : {TBinaryEncodingType::xbeBase64, TBinaryEncodingType::xbeBinHex}) {
    Doc.SetBinaryEncoding(encoding);
    node->SetValueDirect("QUJD");
    try {
      node->BufferRead(back.data(), 4);
      ADD_FAILURE();
    } catch (const EFilerError& e) {
      EXPECT_STREQ(e.what(), "Missing data in binary stream");
    }
  }
}

TEST_F(ValuesFixture, BinaryStringIsBase64AndLeavesTheSetting) {
  // The literal is split after \xFF so that "ab" is not read as part of the hex escape; the length
  // 5 keeps the leading NUL.
  const std::string bytes("\0\xFF" "ab\x80", 5);
  // The document uses BinHex, yet SetBinaryString writes Base64 (5 bytes give 8 characters with
  // one pad) and leaves the setting as it was.
  Doc.SetBinaryEncoding(TBinaryEncodingType::xbeBinHex);
  Root->SetBinaryString(bytes);
  EXPECT_EQ(Root->GetValueDirect(), "AP9hYoA=");
  EXPECT_EQ(Root->GetBinaryString(), bytes);
  EXPECT_EQ(Root->GetBinaryEncoding(), TBinaryEncodingType::xbeBinHex);
  // "QUJ" is no whole Base64 group, so the read raises, and the encoding is still BinHex
  // afterwards.
  Root->SetValueDirect("QUJ");
  EXPECT_THROW((void)Root->GetBinaryString(), EFilerError);
  EXPECT_EQ(Root->GetBinaryEncoding(), TBinaryEncodingType::xbeBinHex);
  Root->SetBinaryString("");
  EXPECT_EQ(Root->GetValueDirect(), "");
  EXPECT_EQ(Root->GetBinaryString(), "");

  // Without a document the encoding is BinHex and cannot be changed.
  TUtf8XmlNode loose(nullptr);
  loose.SetBinaryEncoding(TBinaryEncodingType::xbeBase64);
  EXPECT_EQ(loose.GetBinaryEncoding(), TBinaryEncodingType::xbeBinHex);
  loose.SetBinaryString(bytes);
  // Two hex digits per byte: 5 bytes give 10 characters.
  EXPECT_EQ(loose.GetValueDirect(), "00FF616280");
  EXPECT_EQ(loose.GetBinaryString(), bytes);
}

// ---- Comparing ------------------------------------------------------------------------------

// Root(x, y(z), Last) below Root.
void BuildTree(TUtf8XmlNode* Root, const char* First, const char* Last) {
  Root->NodeNew(First);
  Root->NodeNew("y")->NodeNew("z");
  Root->NodeNew(Last);
}

// Two trees to compare: mine Key(x, y(z), w) and theirs KEY(X, y(z), v).
struct CompareFixture : ::testing::Test {
  // Mine and Theirs are declared before A and B, so both documents exist when their roots are
  // taken.
  TUtf8OvXml Mine{"Key"};
  TUtf8OvXml Theirs{"KEY"};
  TUtf8XmlNode* A = Mine.GetRoot();
  TUtf8XmlNode* B = Theirs.GetRoot();
  // The roots and the first children differ only in case; the last children differ entirely.
  CompareFixture() {
    BuildTree(A, "x", "w");
    BuildTree(B, "X", "v");
  }
};

TEST_F(CompareFixture, OptionsDecideWhatCounts) {
  // The list starts non-empty, to show that a null comparand returns false and leaves it
  // untouched.
  TUtf8XmlNodeList mismatches{B};
  EXPECT_FALSE(A->IsEqualTo(nullptr, {xcNodeName}, &mismatches));
  EXPECT_EQ(mismatches, TUtf8XmlNodeList{B}) << "null adds nothing";
  // Names compare without case, so Key and KEY, and x and X, match; the differing last children w
  // and v only count toward the child total.
  EXPECT_TRUE(A->IsEqualTo(B, {xcNodeName, xcNodeType, xcNodeValue, xcChildCount}, &mismatches));
  // With no options nothing is checked, so the trees are equal.
  EXPECT_TRUE(A->IsEqualTo(B, {}, nullptr));

  struct TCase {
    const char* Label;
    std::function<void()> Change;  // applied to B or its children
    TXmlCompareOptions Options;
    bool Equal;
  };
  // Each case rebuilds identical trees and applies one change, so each row tests one option.
  // Values ignore case and surrounding spaces, attribute names match without case, and attribute
  // checks look only for A's attributes in B, so an extra attribute in B passes. Child checks stay
  // at one level unless xcRecursive is set.
  const TCase cases[] = {
      {"name", [&] { B->SetName("other"); }, {xcNodeName}, false},
      {"name not asked", [&] { B->SetName("other"); }, {xcNodeType}, true},
      {"type", [&] { B->SetElementType(TXmlElementType::xeComment); }, {xcNodeType}, false},
      {"value case", [&] { A->SetValueAsString("v"); B->SetValueAsString(" V "); }, {xcNodeValue}, true},
      {"value", [&] { B->SetValueAsString("w"); }, {xcNodeValue}, false},
      {"attribute count", [&] { B->AttributeAdd("a", "1"); }, {xcAttribCount}, false},
      {"attribute missing", [&] { A->AttributeAdd("a", "1"); }, {xcAttribNames}, false},
      {"missing, values only", [&] { A->AttributeAdd("a", "1"); }, {xcAttribValues}, true},
      {"extra attribute there", [&] { B->AttributeAdd("a", "1"); }, {xcAttribNames}, true},
      {"attribute value", [&] { A->AttributeAdd("a", "1"); B->AttributeAdd("A", "2"); }, {xcAttribValues}, false},
      {"attribute value case", [&] { A->AttributeAdd("a", "x&y"); B->AttributeAdd("A", "X&Y"); },
       {xcAttribNames, xcAttribValues}, true},
      {"child count", [&] { B->NodeNew("u"); }, {xcChildCount}, false},
      {"child names", [&] { B->NodeByName("w")->SetName("v"); }, {xcChildNames}, false},
      {"child values", [&] { B->NodeByName("x")->SetValueAsString("1"); }, {xcChildValues}, false},
      {"grandchild, flat", [&] { B->NodeByName("y")->NodeByName("z")->SetName("q"); }, {xcChildValues}, true},
      {"grandchild, recursive", [&] { B->NodeByName("y")->NodeByName("z")->SetName("q"); },
       {xcRecursive, xcChildNames}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    // After Clear, the roots are taken again rather than reusing the old pointers.
    Mine.Clear();
    Theirs.Clear();
    A = Mine.GetRoot();
    B = Theirs.GetRoot();
    BuildTree(A, "x", "w");
    BuildTree(B, "x", "w");
    c.Change();
    // No list is passed, so only the boolean result is checked.
    EXPECT_EQ(A->IsEqualTo(B, c.Options), c.Equal);
  }
}

TEST_F(CompareFixture, MismatchesInTheOrderFound) {
  // A child whose value differs is appended as its parent compares it, and put in front
  // again when its own comparison ends; w finds no match and is appended.
  TUtf8XmlNode* x = A->GetNodes(0);
  TUtf8XmlNode* z = A->GetNodes(1)->GetNodes(0);
  TUtf8XmlNode* w = A->GetNodes(2);
  x->SetValueAsString("1");
  z->SetValueAsString("1");
  A->SetValueAsString("1");
  TUtf8XmlNodeList mismatches;
  EXPECT_FALSE(A->IsEqualTo(B, {xcNodeValue, xcChildNames, xcChildValues, xcRecursive}, &mismatches));
  // x and z each appear twice: once from the parent's child-value check and once from their own
  // node-value check. w appears once, since B has no child w.
  EXPECT_EQ(mismatches, (TUtf8XmlNodeList{A, z, x, x, z, w}));

  mismatches.clear();
  EXPECT_FALSE(A->IsEqualTo(B, {xcChildValues}, &mismatches));
  EXPECT_EQ(mismatches, TUtf8XmlNodeList{x}) << "no recursion, no name check";
}

TEST(XmlCompare, TreesFarDeeperThanTheNestingLimit) {
  // The walk has a stack of its own: depth costs no call stack.
  const int depth = 50 * XmlMaxNestingDepth;
  TUtf8XmlNode a(nullptr, "n");
  TUtf8XmlNode b(nullptr, "n");
  TUtf8XmlNode* deepA = &a;
  TUtf8XmlNode* deepB = &b;
  for (int i = 0; i < depth; ++i) {
    deepA = deepA->NodeNew("n");
    deepB = deepB->NodeNew("n");
  }
  const TXmlCompareOptions all{xcNodeName, xcNodeValue, xcChildNames, xcChildValues, xcRecursive};
  EXPECT_TRUE(a.IsEqualTo(&b, all));
  // Only the deepest node of b's chain differs.
  deepB->SetValueAsString("x");
  TUtf8XmlNodeList mismatches;
  EXPECT_FALSE(a.IsEqualTo(&b, all, &mismatches));
  EXPECT_EQ(mismatches, (TUtf8XmlNodeList{deepA, deepA})) << "as a child value, then as a node";
}

// ---- Sorting --------------------------------------------------------------------------------

std::vector<std::string> ChildNames(const TUtf8XmlNode& ANode) {
  // Child names in order, for comparing whole orderings.
  std::vector<std::string> names;
  for (int i = 0; i < ANode.GetNodeCount(); ++i) names.push_back(ANode.GetNodes(i)->GetName());
  return names;
}

TEST_F(ValuesFixture, SortByNameByDocumentEventAndByFunction) {
  // Each child's value is its own name.
  for (const char* name : {"c", "A", "b", "a2"}) Root->NodeNew(name)->SetValueAsString(name);
  // With no function and no compare event, children sort by name without case: A before a2, then b
  // and c.
  Root->SortChildNodes({});
  EXPECT_EQ(ChildNames(*Root), (std::vector<std::string>{"A", "a2", "b", "c"}));

  int info = 0;
  // The event gets the document, the two nodes and the info pointer passed to SortChildNodes;
  // swapping the nodes sorts in descending order.
  Doc.SetOnNodeCompare([&](TUtf8OvXml* Sender, TUtf8XmlNode* Node1, TUtf8XmlNode* Node2, void* Info) {
    EXPECT_EQ(Sender, &Doc);
    EXPECT_EQ(Info, &info);
    return Utf8CompareText(Node2->GetName(), Node1->GetName());
  });
  Root->SortChildNodes({}, &info);
  EXPECT_EQ(ChildNames(*Root), (std::vector<std::string>{"c", "b", "a2", "A"}));

  // A function given wins over the event.
  Root->SortChildNodes([](TUtf8XmlNode* Node1, TUtf8XmlNode* Node2, void*) {
    return static_cast<int>(Node1->GetName().size()) - static_cast<int>(Node2->GetName().size());
  });
  // Sorting by name length puts a2, the only two-character name, last; the order of the single
  // letters is not checked.
  EXPECT_EQ(ChildNames(*Root)[3], "a2");

  TUtf8XmlNode* only = Root->NodeNew("only");
  only->NodeNew("z");
  // The comparison is never called for a single child; if it were, the throw would fail the test.
  only->SortChildNodes([](TUtf8XmlNode*, TUtf8XmlNode*, void*) -> int { throw std::logic_error("not called"); });
}

TEST_F(ValuesFixture, SortMatchesAReferenceOrder) {
  // A fixed seed makes the names repeatable. Five letters times four digits give only 20 names, so
  // duplicates occur, and equal names are indistinguishable, so stability does not matter.
  std::mt19937 random(7);
  for (int count : {2, 3, 10, 257}) {
    Root->NodesClear();
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      names.push_back(std::string(1, static_cast<char>('a' + random() % 5)) + std::to_string(random() % 4));
      Root->NodeNew(names.back());
    }
    Root->SortChildNodes({});
    // std::sort is the reference. Every name is a lowercase letter followed by a digit, so byte
    // order and the case-folding comparison give the same order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(ChildNames(*Root), names) << count;
  }
}

TEST_F(ValuesFixture, SortStaysInBoundsWithAnInconsistentComparison) {
  std::mt19937 random(11);
  // Comparisons that break ordering rules: always less, always greater, random, and one that never
  // reports equality and checks that it receives real nodes.
  const std::vector<TXmlNodeCompareFunction> comparisons = {
      [](TUtf8XmlNode*, TUtf8XmlNode*, void*) { return -1; },
      [](TUtf8XmlNode*, TUtf8XmlNode*, void*) { return 1; },
      [&](TUtf8XmlNode*, TUtf8XmlNode*, void*) { return static_cast<int>(random() % 3) - 1; },
      [&](TUtf8XmlNode* Node1, TUtf8XmlNode* Node2, void*) {
        EXPECT_NE(Node1, nullptr);
        EXPECT_NE(Node2, nullptr);
        return Node1 == Node2 ? -1 : 1;
      },
  };
  for (int count : {2, 3, 50, 1000}) {
    Root->NodesClear();
    for (int i = 0; i < count; ++i) Root->NodeNew(std::to_string(i));
    // Only the set of names is required to survive, so both lists are sorted before comparing and
    // any order is accepted.
    std::vector<std::string> before = ChildNames(*Root);
    std::sort(before.begin(), before.end());
    for (const auto& compare : comparisons) {
      Root->SortChildNodes(compare);
      std::vector<std::string> after = ChildNames(*Root);
      std::sort(after.begin(), after.end());
      EXPECT_EQ(after, before) << count;
    }
  }
}

}  // namespace
