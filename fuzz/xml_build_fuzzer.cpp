// What a program builds through the document model's API, a save either refuses or writes as
// XML that another reader (libxml2) reads as well-formed and as the values put in. The input
// is a list of steps (add an element, an attribute, text, a comment, an instruction, CDATA,
// character data, go up, change the root level or the layout), each with its texts; a shadow
// tree records what was put in. The document is saved as SaveToFile saves it, into UTF-16 and
// into an 8-bit code page as the update transaction writes them; whatever is accepted must read
// back as the shadow tree says.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "veredav/Source/xml/CodecStreams.h"
#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/Source/xml/XmlWriter.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/tests/xml/OtherReader.h"

namespace {

using vrd::TXmlElementType;

class TInput {
 public:
  TInput(const uint8_t* AData, size_t ASize) : FData(AData), FSize(ASize) {}
  bool AtEnd() const { return FPos >= FSize; }
  uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  // A short text: raw bytes, or (with the length byte's top bit) characters of a small
  // alphabet of names, markup and white space.
  std::string Text() {
    static const char* const kAlphabet[] = {"a",  "b", "x",  "_", "-", ".",  "1", "\xC3\xA9", "\xE4\xB8\xAD",
                                            " ",  "\t", "\r", "\n", "<", "&",  ">", "]",        "?",
                                            "\"", "'", "!",  "=",  "/", "--", "]]>", "?>",     "\xF0\x9F\x98\x80"};
    const uint8_t head = Byte();
    const size_t length = head & 0x1F;
    std::string s;
    for (size_t i = 0; i < length && !AtEnd(); ++i) {
      const uint8_t b = Byte();
      if (head & 0x80)
        s += kAlphabet[b % std::size(kAlphabet)];
      else
        s += static_cast<char>(b);
    }
    return s;
  }

 private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

// What was put in, in the form vrd::test::OtherReading gives it.
struct TShadow {
  TXmlElementType Kind = TXmlElementType::xeNormal;
  std::string Name;                                         // element; instruction target
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::string Text;                                         // decoded text, comment, data
  std::vector<std::unique_ptr<TShadow>> Children;
};

// Every XML reader reads CR LF and CR as LF where no reference can stand for them: in comments,
// instructions and CDATA.
std::string LineEndsRead(const std::string& S) {
  std::string out;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] != '\r') {
      out += S[i];
      continue;
    }
    out += '\n';
    if (i + 1 < S.size() && S[i + 1] == '\n') ++i;
  }
  return out;
}

bool Namespaced(const std::string& AName) {
  return AName.find(':') != std::string::npos || AName.compare(0, 5, "xmlns") == 0;
}

// The dump of the children, text runs joined; with AReadable white space is left out of text,
// where the layout adds its own.
void Dump(const std::vector<std::unique_ptr<TShadow>>& AChildren, const std::string* AValue, bool AReadable,
          bool& ANamespaced, std::string& AOut) {
  std::string text;
  bool inText = false;
  const auto flush = [&] {
    if (!inText) return;
    if (AReadable) {
      std::string kept;
      for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') kept += c;
      text = kept;
    }
    AOut += text;
    text.clear();
    inText = false;
  };
  if (AValue && !AValue->empty()) {
    text = *AValue;
    inText = true;
  }
  for (const auto& child : AChildren) {
    switch (child->Kind) {
      case TXmlElementType::xeCharData:
        text += child->Text;
        inText = true;
        continue;
      case TXmlElementType::xeCData:
        text += LineEndsRead(child->Text);
        inText = true;
        continue;
      default: break;
    }
    flush();
    switch (child->Kind) {
      case TXmlElementType::xeNormal:
        ANamespaced = ANamespaced || Namespaced(child->Name);
        AOut += "<" + child->Name;
        for (const auto& [name, value] : child->Attributes) {
          ANamespaced = ANamespaced || Namespaced(name);
          AOut += " " + name + "=\"" + value + "\"";
        }
        AOut += ">";
        Dump(child->Children, &child->Text, AReadable, ANamespaced, AOut);
        AOut += "</" + child->Name + ">";
        break;
      case TXmlElementType::xeComment: AOut += "<!--" + LineEndsRead(child->Text) + "-->"; break;
      case TXmlElementType::xeQuestion: AOut += "<?" + child->Name + " " + LineEndsRead(child->Text) + "?>"; break;
      default: break;
    }
  }
  flush();
}

void Fail(const char* AWhat, const std::string& AExpected, const std::optional<std::string>& ARead,
          const std::string& ABytes) {
  std::fprintf(stderr, "%s\nput:   %s\nread:  %s\nsaved: %s\n", AWhat, AExpected.c_str(),
               ARead ? ARead->c_str() : "(not well-formed)", ABytes.c_str());
  std::abort();
}

class TBuilder {
 public:
  explicit TBuilder(TInput& AInput) : FIn(AInput), FDoc("r") {
    FRootLevel.Kind = TXmlElementType::xeNormal;
    auto root = std::make_unique<TShadow>();
    root->Name = "r";
    FPath.push_back({FDoc.GetRoot(), root.get()});
    FRootLevel.Children.push_back(std::move(root));
  }

  void Run() {
    for (int steps = 0; steps < 64 && !FIn.AtEnd(); ++steps) Step(FIn.Byte());
  }

  void Check() {
    std::string expected;
    bool namespaced = false;
    Dump(FRootLevel.Children, nullptr, FDoc.GetXmlFormat() == vrd::TXmlFormatType::xfReadable, namespaced, expected);
    CheckSaved(Saved(), expected, namespaced, "UTF-8");
    CheckSaved(Encoded(vrd::TStringEncodingType::seUTF16LE, 0), expected, namespaced, "UTF-16");
    CheckSaved(Encoded(vrd::TStringEncodingType::seAnsi, 1252), expected, namespaced, "windows-1252");
  }

 private:
  struct TLevel {
    vrd::TUtf8XmlNode* Node;
    TShadow* Shadow;
  };

  vrd::TUtf8XmlNode& Node() { return *FPath.back().Node; }
  TShadow& Shadow() { return *FPath.back().Shadow; }

  // A child of the current element of kind AKind, recorded with the text it reads back as.
  TShadow& Add(TXmlElementType AKind, const std::string& AName, vrd::TUtf8XmlNode*& ANew) {
    ANew = Node().NodeNew("");
    try {
      if (!AName.empty()) ANew->SetName(AName);
    } catch (...) {
      ANew->Delete();
      ANew = nullptr;
      throw;
    }
    ANew->SetElementType(AKind);
    auto shadow = std::make_unique<TShadow>();
    shadow->Kind = AKind;
    shadow->Name = AName;
    TShadow& added = *shadow;
    Shadow().Children.push_back(std::move(shadow));
    return added;
  }

  void Step(uint8_t AOp) {
    vrd::TUtf8XmlNode* node = nullptr;
    try {
      switch (AOp % 16) {
        case 0:
        case 1: {
          const std::string name = FIn.Text();
          TShadow& shadow = Add(TXmlElementType::xeNormal, name, node);
          if (FPath.size() < 12) FPath.push_back({node, &shadow});
          break;
        }
        case 2:
        case 3: {
          const std::string name = FIn.Text(), value = FIn.Text();
          if (AOp & 0x10)
            Node().SetAttributeByName(name, value);
          else
            Node().AttributeAdd(name, value);
          auto& items = Shadow().Attributes;
          bool replaced = false;
          // The item replaced is the first whose stored text begins with the name and "=",
          // ASCII letters ignoring case: a name that holds "=" may stand for another.
          if (AOp & 0x10)
            for (auto& item : items) {
              const std::string stored = item.first + "=\"" + vrd::EscapeAttributeString(item.second) + "\"";
              if (!replaced && vrd::TextMatchesAt(name + "=", stored, 1)) item = {name, value}, replaced = true;
            }
          if (!replaced) items.emplace_back(name, value);
          break;
        }
        case 4: {
          const std::string value = FIn.Text();
          Node().SetValueAsString(value);
          Shadow().Text = value;
          break;
        }
        case 5: {
          const std::string value = FIn.Text();
          TShadow& shadow = Add(TXmlElementType::xeComment, "", node);
          if (AOp & 0x10) {
            node->SetValueDirect(value);
            shadow.Text = value;
          } else {
            node->SetValueAsString(value);
            shadow.Text = vrd::EscapeString(value);  // kept in its stored form
          }
          break;
        }
        case 6: {
          const std::string value = FIn.Text();
          TShadow& shadow = Add(TXmlElementType::xeQuestion, "", node);
          node->SetValueDirect(value);
          const size_t end = value.find_first_of(" \t\r\n");
          shadow.Name = value.substr(0, end);
          const size_t data = end == std::string::npos ? end : value.find_first_not_of(" \t\r\n", end);
          shadow.Text = data == std::string::npos ? "" : value.substr(data);
          break;
        }
        case 7: {
          const std::string value = FIn.Text();
          Add(TXmlElementType::xeCData, "", node).Text = value;
          node->SetValueDirect(value);
          break;
        }
        case 8: {
          const std::string value = FIn.Text();
          Add(TXmlElementType::xeCharData, "", node).Text = value;
          node->SetValueAsString(value);
          break;
        }
        case 9:
        case 10:
          if (FPath.size() > 1) FPath.pop_back();
          break;
        case 11:
          FDoc.SetXmlFormat(FDoc.GetXmlFormat() == vrd::TXmlFormatType::xfReadable ? vrd::TXmlFormatType::xfCompact
                                                                                  : vrd::TXmlFormatType::xfReadable);
          break;
        case 12:
          FDoc.SetIndentString(FIn.Text());
          break;
        case 13: {
          // A comment or an instruction before or after the root element.
          const std::string value = FIn.Text();
          const bool before = AOp & 0x10;
          vrd::TUtf8XmlNode& top = *FDoc.GetRootNodeList();
          const int at = before ? 1 : top.GetNodeCount();
          vrd::TUtf8XmlNode* added = top.NodeNewAtIndex(std::min(at, top.GetNodeCount()), "");
          added->SetElementType(TXmlElementType::xeComment);
          added->SetValueDirect(value);
          auto shadow = std::make_unique<TShadow>();
          shadow->Kind = TXmlElementType::xeComment;
          shadow->Text = value;
          auto& list = FRootLevel.Children;
          // The declaration is no shadow: position 1 is the first shadow.
          list.insert(before ? list.begin() : list.end(), std::move(shadow));
          break;
        }
        case 14:
          FDoc.SetVersionString(FIn.Text());
          break;
        case 15:
          // A second root element, or none.
          if (AOp & 0x10) {
            FDoc.GetRootNodeList()->NodeNew("s");
            auto shadow = std::make_unique<TShadow>();
            shadow->Name = "s";
            FRootLevel.Children.push_back(std::move(shadow));
          } else {
            // The first root element goes; the steps end, as they stood in it.
            FDoc.GetRoot()->Delete();
            FPath.clear();
            auto& list = FRootLevel.Children;
            for (auto it = list.begin(); it != list.end(); ++it)
              if ((*it)->Kind == TXmlElementType::xeNormal) {
                list.erase(it);
                break;
              }
            FStop = true;
          }
          break;
      }
    } catch (const vrd::Exception&) {
      // A name with white space is refused when set: nothing was put in.
      if (node) {
        node->Delete();
        Shadow().Children.pop_back();
      }
    }
    if (FStop) throw TStop();
  }

  std::optional<std::string> Saved() {
    try {
      const std::optional<vrd::TWrittenBytes> bytes = FDoc.WriteCheckedUtf8("\xEF\xBB\xBF", 0);
      if (!bytes) return std::nullopt;
      return std::string(bytes->View());
    } catch (const vrd::EFilerError&) {
      return std::nullopt;
    }
  }

  std::optional<std::string> Encoded(vrd::TStringEncodingType AEncoding, int ACodePage) {
    vrd::TovUTF8StringStream out;
    try {
      vrd::TovUtf8Stream codec(&out);
      codec.SetEncoding(AEncoding);
      codec.SetCodePage(ACodePage);
      FDoc.WriteCheckedToStream(codec);
    } catch (const vrd::EFilerError&) {
      return std::nullopt;
    }
    return out.DataString();
  }

  void CheckSaved(const std::optional<std::string>& ABytes, const std::string& AExpected, bool ANamespaced,
                  const char* AEncoding) {
    if (!ABytes) return;
    const std::optional<std::string> read = vrd::test::OtherReading(*ABytes);
    if (!read) Fail(AEncoding, AExpected, read, *ABytes);
    // libxml2 splits names with a prefix and keeps namespace declarations apart: such a tree
    // only has to be well-formed.
    if (!ANamespaced) {
      const bool readable = FDoc.GetXmlFormat() == vrd::TXmlFormatType::xfReadable;
      const std::optional<std::string> compared = vrd::test::OtherReading(
          *ABytes, readable ? vrd::test::TXmlTextForm::WithoutBlanks : vrd::test::TXmlTextForm::AsRead);
      if (*compared != AExpected) Fail(AEncoding, AExpected, compared, *ABytes);
    }
    vrd::TUtf8OvXml again;
    try {
      vrd::TovUTF8StringStream stream(*ABytes);
      again.LoadFromStream(stream);
    } catch (const vrd::Exception& e) {
      Fail(e.what(), AExpected, read, *ABytes);
    }
  }

 public:
  struct TStop {};

 private:
  TInput& FIn;
  vrd::TUtf8OvXml FDoc;
  TShadow FRootLevel;
  std::vector<TLevel> FPath;
  bool FStop = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TInput input(Data, Size);
  TBuilder builder(input);
  try {
    builder.Run();
  } catch (const TBuilder::TStop&) {
  }
  builder.Check();
  return 0;
}
