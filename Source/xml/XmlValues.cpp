// Typed values, binary values, comparing and sorting of TUtf8XmlNode.
#include "veredav/Source/xml/XmlValues.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlMessages.h"
#include "veredav/Source/xml/XmlNode.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/NumberText.h"

using namespace vrd::xml_texts;

namespace vrd {

namespace {

// ---- The document's settings, with the defaults of a node without one ------------------

int SignificantDigits(const TUtf8XmlNode& ANode) {
  // A node outside any document falls back to 6 significant digits here, scientific notation
  // allowed below and no local bias further down. Otherwise each setting is read from the document
  // at the moment of the call, so a changed setting applies to every later conversion.
  const TUtf8OvXml* doc = ANode.GetDocument();
  return doc ? doc->GetFloatSignificantDigits() : 6;
}

bool AllowScientific(const TUtf8XmlNode& ANode) {
  const TUtf8OvXml* doc = ANode.GetDocument();
  return doc ? doc->GetFloatAllowScientific() : true;
}

bool UseLocalBias(const TUtf8XmlNode& ANode) {
  const TUtf8OvXml* doc = ANode.GetDocument();
  return doc ? doc->GetUseLocalBias() : false;
}

// ---- Text forms -------------------------------------------------------------------------

Utf8String FloatText(const TUtf8XmlNode& ANode, double AValue) {
  // SetValueAsFloat and WriteAttributeFloat both come through here, so element and attribute
  // floats of one document share one format.
  return FloatToText(AValue, SignificantDigits(ANode), AllowScientific(ANode));
}

// A float written with "," or "." as the decimal separator.
bool TextToFloat(std::string_view S, double& V) {
  Utf8String text(S);
  // Every comma is replaced in a copy, so "3,5" parses as 3.5 while the caller's text is left as
  // it was.
  std::replace(text.begin(), text.end(), ',', '.');
  return TryStrToFloat(text, V);
}

// T/Y true, F/N false, by the first character; false when it is none of them.
bool FirstCharToBool(std::string_view S, bool& V) {
  // Only the first character counts: "Yes" and "yellow" both give true, while "1" and "0" are
  // refused, which leaves the caller's default.
  if (S.empty()) return false;
  switch (UpCaseAscii(S[0])) {
    case 'T': case 'Y': V = true; return true;
    case 'F': case 'N': V = false; return true;
    default: return false;
  }
}

// TextToBool's rule (1/T/Y, 0/F/N) without raising.
bool TryTextToBool(std::string_view S, bool& V) {
  if (S.empty()) return false;  // the common case of an absent attribute, without raising
  try {
    // Unlike FirstCharToBool, this accepts "1" and "0"; any Exception that TextToBool raises for
    // other text is caught, so a bad truth value never escapes an attribute read.
    V = TextToBool(S);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// The value Convert makes of S, or ADefault when it cannot.
template <typename T>
T ConvertedOr(bool (*Convert)(std::string_view, T&), std::string_view S, T ADefault) {
  // value stays unset when Convert fails, but it is then never read, because ADefault is returned
  // instead.
  T value;
  return Convert(S, value) ? value : ADefault;
}

// Floats and dates differ numerically; a NaN differs from everything.
bool Differs(double A, double B) { return !(A == B); }

// ---- Binary values ----------------------------------------------------------------------

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Removing white space lets counting and decoding skip the line breaks and indentation that
// StoreBinary inserted.
Utf8String BinaryText(const TUtf8XmlNode& ANode) { return RemoveWhiteSpace(ANode.GetValueAsString()); }

int64_t EncodedLength(std::string_view S, TBinaryEncodingType AEncoding) {
  const auto length = static_cast<int64_t>(S.size());
  // Base64 needs whole groups of 4 characters, each giving 3 bytes, less one byte for each
  // trailing '=', with at most two counted. "QUJD" gives 3, "QUI=" gives 2 and "QQ==" gives 1.
  if (AEncoding == TBinaryEncodingType::xbeBase64) {
    if (length % 4 != 0) throw EFilerError(kSErrorCalculatingStreamLength);
    int64_t result = length / 4 * 3;
    for (size_t i = 0; i < 2 && i < S.size() && S[S.size() - 1 - i] == '='; ++i) --result;
    return result;
  }
  // BinHex takes 2 characters per byte, so "0AFF" gives 2; an odd length raises EFilerError, as
  // does a base64 length that is no multiple of 4.
  if (length % 2 != 0) throw EFilerError(kSErrorCalculatingStreamLength);
  return length / 2;
}

// A character that is no hexadecimal digit counts as 0, as base64 does with its own.
unsigned HexValue(char C) {
  if (C >= '0' && C <= '9') return static_cast<unsigned>(C - '0');
  if (C >= 'a' && C <= 'f') return static_cast<unsigned>(C - 'a' + 10);
  if (C >= 'A' && C <= 'F') return static_cast<unsigned>(C - 'A' + 10);
  return 0;
}

void DecodeBinary(std::string_view S, TBinaryEncodingType AEncoding, void* Buffer, int64_t Count) {
  // A zero or negative Count writes nothing to Buffer and checks nothing in S.
  if (Count <= 0) return;
  if (AEncoding == TBinaryEncodingType::xbeBase64) {
    DecodeBase64(S, Buffer, Count);
    return;
  }
  // The text must hold at least Count pairs. Characters after them are ignored, so a Count below
  // BufferLength reads only the leading bytes.
  if (static_cast<int64_t>(S.size() / 2) < Count) throw EFilerError(kSMissingDataInBinaryStream);
  // Each pair gives one byte, with the first character as the high nibble: "4A" gives 0x4A, and
  // "G1" gives 0x01 because G counts as 0.
  auto* out = static_cast<unsigned char*>(Buffer);
  for (int64_t i = 0; i < Count; ++i)
    out[i] = static_cast<unsigned char>(HexValue(S[2 * i]) << 4 | HexValue(S[2 * i + 1]));
}

Utf8String EncodeBinary(const void* Buffer, int64_t Count, TBinaryEncodingType AEncoding) {
  // The layout matches DecodeBinary: byte 0x4A becomes "4A" in upper case, high nibble first.
  if (Count <= 0) return {};
  if (AEncoding == TBinaryEncodingType::xbeBase64) return EncodeBase64(Buffer, Count);
  const auto* in = static_cast<const unsigned char*>(Buffer);
  Utf8String text;
  text.reserve(static_cast<size_t>(Count) * 2);
  for (int64_t i = 0; i < Count; ++i) {
    text.push_back(kHexDigits[in[i] >> 4]);
    text.push_back(kHexDigits[in[i] & 15]);
  }
  return text;
}

// The text between the lines of a binary value: the writer's line break and the node's
// indentation; nothing in the compact format.
Utf8String BinaryLineBreak(const TUtf8XmlNode& ANode) {
  const TUtf8OvXml* doc = ANode.GetDocument();
  // Example: at tree depth 2 with an indent string of two blanks, the separator is CR LF followed
  // by four blanks.
  if (!doc || doc->GetXmlFormat() != TXmlFormatType::xfReadable) return {};
  Utf8String text = "\r\n";
  for (int i = 0; i < ANode.GetTreeDepth(); ++i) text += doc->GetIndentString();
  return text;
}

// The line breaks are the layout's, which a reader of the encoded text skips: they stand as they are.
void StoreBinary(TUtf8XmlNode& ANode, const void* Buffer, int64_t Count, TBinaryEncodingType AEncoding) {
  // Order of steps: encode, cut into lines of 76 characters joined by the separator, then escape.
  // SetValueDirect therefore receives text that is already escaped, and BinaryText strips the
  // separator again on the way back.
  ANode.SetValueDirect(EscapeString(InsertLineBreaks(EncodeBinary(Buffer, Count, AEncoding), BinaryLineBreak(ANode), 76)));
}

// The encoding of BinaryString: base64 whenever there is a document to set it on.
TBinaryEncodingType BinaryStringEncoding(const TUtf8XmlNode& ANode) {
  // This ignores the document's encoding setting, so GetBinaryString and SetBinaryString use
  // base64 in any document and BinHex outside one, whatever GetBinaryEncoding reports.
  return ANode.GetDocument() ? TBinaryEncodingType::xbeBase64 : TBinaryEncodingType::xbeBinHex;
}

// ---- Comparing --------------------------------------------------------------------------

bool SameText(std::string_view A, std::string_view B) { return Utf8CompareText(A, B) == 0; }

// Whether ANode differs from AOther in what Options ask of the node itself.
bool OwnPartsDiffer(const TUtf8XmlNode& ANode, const TUtf8XmlNode& AOther, TXmlCompareOptions Options) {
  using enum TXmlCompareOption;
  // Each requested option is tested in turn, and the first difference ends the check.
  if (Options.Contains(xcNodeName) && !SameText(ANode.GetName(), AOther.GetName())) return true;
  if (Options.Contains(xcNodeType) && ANode.GetElementType() != AOther.GetElementType()) return true;
  if (Options.Contains(xcNodeValue) && !SameText(ANode.GetValueAsString(), AOther.GetValueAsString())) return true;
  if (Options.Contains(xcAttribCount) && ANode.GetAttributeCount() != AOther.GetAttributeCount()) return true;
  if (Options.Contains(xcAttribNames) || Options.Contains(xcAttribValues)) {
    // Only ANode's attributes are walked, so an attribute found only on AOther shows up only
    // through xcAttribCount. A missing attribute counts only under xcAttribNames; under
    // xcAttribValues alone it is skipped and not compared with empty text.
    for (int i = 0; i < ANode.GetAttributeCount(); ++i) {
      const Utf8String name = ANode.GetAttributeName(i);
      if (!AOther.HasAttribute(name)) {
        if (Options.Contains(xcAttribNames)) return true;
      } else if (Options.Contains(xcAttribValues) &&
                 !SameText(ANode.GetAttributeValue(i), AOther.GetAttributeByName(name))) {
        return true;
      }
    }
  }
  return Options.Contains(xcChildCount) && ANode.GetNodeCount() != AOther.GetNodeCount();
}

}  // namespace

// ---- Values of the node -----------------------------------------------------------------

bool TUtf8XmlNode::GetValueAsBool() const { return TextToBool(GetValueAsString()); }

void TUtf8XmlNode::SetValueAsBool(bool AValue) { SetValueAsString(BoolToText(AValue)); }

// StrToInt raises on text it cannot parse, while ValueAsIntegerDef returns its default instead.
int32_t TUtf8XmlNode::GetValueAsInteger() const { return StrToInt(GetValueAsString()); }

void TUtf8XmlNode::SetValueAsInteger(int32_t AValue) { SetValueAsString(IntToUtf8(AValue)); }

int64_t TUtf8XmlNode::GetValueAsInt64() const { return StrToInt64(GetValueAsString()); }

void TUtf8XmlNode::SetValueAsInt64(int64_t AValue) { SetValueAsString(Int64ToUtf8(AValue)); }

double TUtf8XmlNode::GetValueAsFloat() const {
  double value;
  // TextToFloat lets "," serve as the decimal separator, and text that still fails to parse raises
  // here.
  if (!TextToFloat(GetValueAsString(), value)) throw Exception(kSCannotConvertValueToFloat);
  return value;
}

void TUtf8XmlNode::SetValueAsFloat(double AValue) { SetValueAsString(FloatText(*this, AValue)); }

TDateTime TUtf8XmlNode::GetValueAsDateTime() const {
  // Reading here and writing in SetValueAsDateTime both take the document's local-bias setting at
  // the time of the call.
  return IsoTextToDateTime(GetValueAsString(), UseLocalBias(*this));
}

void TUtf8XmlNode::SetValueAsDateTime(TDateTime AValue) {
  SetValueAsString(DateTimeToIsoText(AValue, UseLocalBias(*this)));
}

bool TUtf8XmlNode::ValueAsBoolDef(bool ADefault) const {
  // Only the first character is read, unlike GetValueAsBool: "Yes" gives true, and "1" gives
  // ADefault.
  return ConvertedOr(FirstCharToBool, GetValueAsString(), ADefault);
}

int32_t TUtf8XmlNode::ValueAsIntegerDef(int32_t ADefault) const {
  return ConvertedOr(TryStrToInt, GetValueAsString(), ADefault);
}

int64_t TUtf8XmlNode::ValueAsInt64Def(int64_t ADefault) const {
  return ConvertedOr(TryStrToInt64, GetValueAsString(), ADefault);
}

double TUtf8XmlNode::ValueAsFloatDef(double ADefault) const {
  return ConvertedOr(TextToFloat, GetValueAsString(), ADefault);
}

TDateTime TUtf8XmlNode::ValueAsDateTimeDef(TDateTime ADefault) const {
  // The local bias is off here whatever the document's setting is; ReadDateTime and
  // ReadAttributeDateTime read the same way.
  return IsoTextToDateTimeDef(GetValueAsString(), ADefault, false);
}

// ---- Named children ---------------------------------------------------------------------
// A missing child reads as empty text, which no conversion accepts.

bool TUtf8XmlNode::ReadBool(std::string_view AName, bool ADefault) const {
  // A child with empty text falls to the default just as a missing one does, and so does text that
  // fails to convert.
  return ConvertedOr(FirstCharToBool, ReadString(AName, {}), ADefault);
}

int32_t TUtf8XmlNode::ReadInteger(std::string_view AName, int32_t ADefault) const {
  return ConvertedOr(TryStrToInt, ReadString(AName, {}), ADefault);
}

int64_t TUtf8XmlNode::ReadInt64(std::string_view AName, int64_t ADefault) const {
  return ConvertedOr(TryStrToInt64, ReadString(AName, {}), ADefault);
}

double TUtf8XmlNode::ReadFloat(std::string_view AName, double ADefault) const {
  return ConvertedOr(TextToFloat, ReadString(AName, {}), ADefault);
}

TDateTime TUtf8XmlNode::ReadDateTime(std::string_view AName, TDateTime ADefault) const {
  return IsoTextToDateTimeDef(ReadString(AName, {}), ADefault, false);
}

// A missing child gives ADefault as text here. The typed readers pass an empty default, which
// converts to nothing and so yields their own default.
Utf8String TUtf8XmlNode::ReadString(std::string_view AName, std::string_view ADefault) const {
  const TUtf8XmlNode* child = NodeByName(AName);
  return child ? child->GetValueAsString() : Utf8String(ADefault);
}

String TUtf8XmlNode::ReadUnicodeString(std::string_view AName, std::u16string_view ADefault) const {
  const TUtf8XmlNode* child = NodeByName(AName);
  return child ? child->GetValueAsUnicodeString() : String(ADefault);
}

void TUtf8XmlNode::WriteBool(std::string_view AName, bool AValue, bool ADefault) {
  // The literal words True and False are written, and ReadBool reads them back by their first
  // letter. With WriteOnDefault off, a value equal to the default creates no child and leaves any
  // existing child's text as it was.
  if (GetWriteOnDefault() || AValue != ADefault) NodeFindOrCreate(AName)->SetValueAsString(AValue ? "True" : "False");
}

void TUtf8XmlNode::WriteInteger(std::string_view AName, int32_t AValue, int32_t ADefault) {
  if (GetWriteOnDefault() || AValue != ADefault) NodeFindOrCreate(AName)->SetValueAsInteger(AValue);
}

void TUtf8XmlNode::WriteInt64(std::string_view AName, int64_t AValue, int64_t ADefault) {
  if (GetWriteOnDefault() || AValue != ADefault) NodeFindOrCreate(AName)->SetValueAsInt64(AValue);
}

void TUtf8XmlNode::WriteFloat(std::string_view AName, double AValue, double ADefault) {
  // Differs treats NaN as unequal to everything, so a NaN value is written even when ADefault is
  // NaN.
  if (GetWriteOnDefault() || Differs(AValue, ADefault)) NodeFindOrCreate(AName)->SetValueAsFloat(AValue);
}

void TUtf8XmlNode::WriteDateTime(std::string_view AName, TDateTime AValue, TDateTime ADefault) {
  if (GetWriteOnDefault() || Differs(AValue, ADefault)) NodeFindOrCreate(AName)->SetValueAsDateTime(AValue);
}

void TUtf8XmlNode::WriteHex(std::string_view AName, int32_t AValue, int Digits, int32_t ADefault) {
  // The same skip rule as the other writers, written as an early return.
  if (!GetWriteOnDefault() && AValue == ADefault) return;
  Utf8String text = "$";
  // IntToHex yields UTF-16, which is converted before it is joined to the "$" prefix.
  text += Utf16ToUtf8(IntToHex(AValue, Digits));
  NodeFindOrCreate(AName)->SetValueAsString(text);
}

void TUtf8XmlNode::WriteString(std::string_view AName, std::string_view AValue, std::string_view ADefault) {
  if (GetWriteOnDefault() || AValue != ADefault) NodeFindOrCreate(AName)->SetValueAsString(AValue);
}

void TUtf8XmlNode::WriteUnicodeString(std::string_view AName, std::u16string_view AValue,
                                      std::u16string_view ADefault) {
  if (GetWriteOnDefault() || AValue != ADefault) NodeFindOrCreate(AName)->SetValueAsUnicodeString(AValue);
}

// ---- Attributes -------------------------------------------------------------------------

bool TUtf8XmlNode::ReadAttributeBool(std::string_view AName, bool ADefault) const {
  // TryTextToBool accepts "1" and "0" as well as T/Y/F/N words, whereas ReadBool on a child leaves
  // the default for "1".
  return ConvertedOr(TryTextToBool, GetAttributeByName(AName), ADefault);
}

int32_t TUtf8XmlNode::ReadAttributeInteger(std::string_view AName, int32_t ADefault) const {
  return ConvertedOr(TryStrToInt, GetAttributeByName(AName), ADefault);
}

int64_t TUtf8XmlNode::ReadAttributeInt64(std::string_view AName, int64_t ADefault) const {
  return ConvertedOr(TryStrToInt64, GetAttributeByName(AName), ADefault);
}

double TUtf8XmlNode::ReadAttributeFloat(std::string_view AName, double ADefault) const {
  return ConvertedOr(TextToFloat, GetAttributeByName(AName), ADefault);
}

TDateTime TUtf8XmlNode::ReadAttributeDateTime(std::string_view AName, TDateTime ADefault) const {
  const Utf8String value = GetAttributeByName(AName);
  // Empty text gives ADefault without parsing, whether the attribute is missing or present but
  // empty.
  return value.empty() ? ADefault : IsoTextToDateTimeDef(value, ADefault, false);
}

Utf8String TUtf8XmlNode::ReadAttributeString(std::string_view AName, std::string_view ADefault) const {
  // An attribute present with an empty value cannot be told apart from a missing one: both give
  // ADefault.
  Utf8String value = GetAttributeByName(AName);
  return value.empty() ? Utf8String(ADefault) : value;
}

void TUtf8XmlNode::WriteAttributeBool(std::string_view AName, bool AValue, bool ADefault) {
  // Attributes take BoolToText's form, while WriteBool writes "True" or "False" to children.
  if (GetWriteOnDefault() || AValue != ADefault) SetAttributeByName(AName, BoolToText(AValue));
}

void TUtf8XmlNode::WriteAttributeInteger(std::string_view AName, int32_t AValue, int32_t ADefault) {
  if (GetWriteOnDefault() || AValue != ADefault) SetAttributeByName(AName, IntToUtf8(AValue));
}

void TUtf8XmlNode::WriteAttributeInt64(std::string_view AName, int64_t AValue, int64_t ADefault) {
  if (GetWriteOnDefault() || AValue != ADefault) SetAttributeByName(AName, Int64ToUtf8(AValue));
}

void TUtf8XmlNode::WriteAttributeFloat(std::string_view AName, double AValue, double ADefault) {
  if (GetWriteOnDefault() || Differs(AValue, ADefault)) SetAttributeByName(AName, FloatText(*this, AValue));
}

void TUtf8XmlNode::WriteAttributeDateTime(std::string_view AName, TDateTime AValue, TDateTime ADefault) {
  if (GetWriteOnDefault() || Differs(AValue, ADefault))
    SetAttributeByName(AName, DateTimeToIsoText(AValue, UseLocalBias(*this)));
}

void TUtf8XmlNode::WriteAttributeString(std::string_view AName, std::string_view AValue, std::string_view ADefault) {
  if (GetWriteOnDefault() || AValue != ADefault) SetAttributeByName(AName, AValue);
}

// ---- Binary values ----------------------------------------------------------------------

TBinaryEncodingType TUtf8XmlNode::GetBinaryEncoding() const {
  // A node outside any document uses BinHex, and SetBinaryEncoding does nothing for it.
  return FDocument ? FDocument->GetBinaryEncoding() : TBinaryEncodingType::xbeBinHex;
}

void TUtf8XmlNode::SetBinaryEncoding(TBinaryEncodingType AValue) {
  // The setting lives on the document, so it changes the encoding of every node in that document.
  // Values already stored are then read with the new encoding.
  if (FDocument) FDocument->SetBinaryEncoding(AValue);
}

// Callers size the target buffer from this before calling BufferRead. It raises EFilerError when
// the stripped text has the wrong length for the encoding.
int64_t TUtf8XmlNode::BufferLength() const { return EncodedLength(BinaryText(*this), GetBinaryEncoding()); }

void TUtf8XmlNode::BufferRead(void* TargetBuf, int64_t Count) const {
  DecodeBinary(BinaryText(*this), GetBinaryEncoding(), TargetBuf, Count);
}

void TUtf8XmlNode::BufferWrite(const void* Buffer, int64_t Count) {
  StoreBinary(*this, Buffer, Count, GetBinaryEncoding());
}

std::string TUtf8XmlNode::GetBinaryString() const {
  const TBinaryEncodingType encoding = BinaryStringEncoding(*this);
  const Utf8String text = BinaryText(*this);
  // The string is sized by EncodedLength before decoding, so a bad length raises before any byte
  // is decoded.
  std::string bytes(static_cast<size_t>(EncodedLength(text, encoding)), '\0');
  DecodeBinary(text, encoding, bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

void TUtf8XmlNode::SetBinaryString(std::string_view AValue) {
  // Empty input clears the value through SetValueAsString and does not reach the encoder.
  if (AValue.empty()) {
    SetValueAsString({});
    return;
  }
  StoreBinary(*this, AValue.data(), static_cast<int64_t>(AValue.size()), BinaryStringEncoding(*this));
}

// ---- Comparing and sorting --------------------------------------------------------------

// Walks both trees with a stack of its own, so that no depth can exhaust the call stack.
// The mismatch list changes in the same order as a recursive comparison would change it.
bool TUtf8XmlNode::IsEqualTo(const TUtf8XmlNode* ANode, TXmlCompareOptions Options, TUtf8XmlNodeList* MismatchNodes) {
  using enum TXmlCompareOption;
  // A null node never equals this one, and nothing is added to MismatchNodes.
  if (!ANode) return false;
  // With no child option set, only the two root nodes' own parts are compared.
  const bool walkChildren =
      Options.Contains(xcChildNames) || Options.Contains(xcChildValues) || Options.Contains(xcRecursive);
  struct TFrame {
    TUtf8XmlNode* Mine;
    const TUtf8XmlNode* Other;
    int NextChild;
    bool ChildrenOK;
  };
  // Each frame pairs a node of this tree with its counterpart, holds the index of its next child
  // and records whether every child checked so far matched.
  std::vector<TFrame> stack{{this, ANode, 0, true}};
  const auto mismatch = [&](TUtf8XmlNode* N, bool AtFront) {
    // A child mismatch is appended when found. A node whose own parts differ is inserted at the
    // front once its children are done, so parents end up before their children.
    if (MismatchNodes) MismatchNodes->insert(AtFront ? MismatchNodes->begin() : MismatchNodes->end(), N);
  };
  for (;;) {
    // The reference is fetched again each turn because push_back below may move the stack's
    // storage.
    TFrame& frame = stack.back();
    if (walkChildren && frame.NextChild < frame.Mine->GetNodeCount()) {
      TUtf8XmlNode* child = frame.Mine->GetNodes(frame.NextChild++);
      // The counterpart is found by name, so child order does not matter. A child with no
      // counterpart counts only under xcChildNames and is never descended into.
      const TUtf8XmlNode* match = frame.Other->NodeByName(child->GetName());
      if (!match) {
        if (Options.Contains(xcChildNames)) {
          mismatch(child, false);
          frame.ChildrenOK = false;
        }
        continue;
      }
      if (Options.Contains(xcChildValues) && !SameText(child->GetValueAsString(), match->GetValueAsString())) {
        mismatch(child, false);
        frame.ChildrenOK = false;
      }
      // Only xcRecursive descends. The pushed frame is handled next, so a whole subtree is
      // finished before the following sibling.
      if (Options.Contains(xcRecursive)) stack.push_back({child, match, 0, true});
      continue;
    }
    // All children are done at this point. Example: this node has children A and B, ANode has only
    // A, and the option is xcChildNames. B goes to the list, ChildrenOK turns false, and the call
    // returns false.
    bool equal = frame.ChildrenOK;
    if (OwnPartsDiffer(*frame.Mine, *frame.Other, Options)) {
      mismatch(frame.Mine, true);
      equal = false;
    }
    stack.pop_back();
    if (stack.empty()) return equal;
    // A differing subtree marks its parent unequal as well, so any difference below makes the
    // whole result false.
    if (!equal) stack.back().ChildrenOK = false;
  }
}

// A quicksort over the child list whose scans never leave the range being sorted, so an
// inconsistent comparison only gives some order. The larger part waits on a stack of its
// own while the smaller is sorted, which keeps that stack short.
void TUtf8XmlNode::SortChildNodes(const TXmlNodeCompareFunction& Compare, void* Info) {
  // With zero or one child the list is already in order.
  if (GetNodeCount() < 2) return;
  TUtf8OvXml* doc = FDocument;
  // The first available comparer decides: the Compare argument, then the document's OnNodeCompare
  // handler, then the node names. Only the sign of the result counts.
  const auto order = [&](TUtf8XmlNode* Node1, TUtf8XmlNode* Node2) {
    if (Compare) return Compare(Node1, Node2, Info);
    if (doc && doc->GetOnNodeCompare()) return doc->GetOnNodeCompare()(doc, Node1, Node2, Info);
    return Utf8CompareText(Node1->GetName(), Node2->GetName());
  };
  // Each entry is an inclusive range of child indexes still to be sorted.
  std::vector<std::pair<int, int>> pending{{0, GetNodeCount() - 1}};
  while (!pending.empty()) {
    auto [lo, hi] = pending.back();
    pending.pop_back();
    while (lo < hi) {
      // The pivot is held as a node, not an index, so exchanges that move it do not change what is
      // compared against.
      TUtf8XmlNode* pivot = GetNodes(lo + (hi - lo) / 2);
      int i = lo;
      int j = hi;
      // Afterwards lo..j holds nodes not after the pivot and i..hi nodes not before it. Example
      // with names C, A, B: pivot A, so C and A swap, giving A, C, B with i 1 and j 0. Range 1..2
      // is pushed; there pivot C swaps with B, giving A, B, C.
      while (i <= j) {
        while (i < hi && order(GetNodes(i), pivot) < 0) ++i;
        while (j > lo && order(GetNodes(j), pivot) > 0) --j;
        // Nodes equal to the pivot are exchanged too, which stops both scans on runs of equal
        // names while still moving i and j on.
        if (i <= j) NodeExchange(i++, j--);
      }
      // Both parts are shorter than lo..hi: the first exchange or a crossing moves i past lo
      // and j before hi.
      if (j - lo < hi - i) {
        // The larger part is pushed only when it holds at least two nodes. The loop goes on with
        // the smaller part by narrowing hi or lo.
        if (i < hi) pending.emplace_back(i, hi);
        hi = j;
      } else {
        if (lo < j) pending.emplace_back(lo, j);
        lo = i;
      }
    }
  }
}

}  // namespace vrd
