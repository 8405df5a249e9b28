#pragma once
// The UTF-16 face of the XML model, through which everything outside it works.
//
// Each operation converts its texts from UTF-16 to UTF-8, calls the UTF-8 operation of the
// same name and converts text results back; its meaning is that of the UTF-8 operation
// (XmlNode.h, XmlDocument.h). Nodes come out typed as TWideXmlNode: every node of a
// TWideOvXml is one. A node of another class met on the way raises EInvalidCast, which
// cannot happen inside a TWideOvXml; null stays null.
//
// The UTF-8 operations stay reachable through the base classes; TWideXmlNode does not
// offer the setters of Parent and Document, since the tree keeps those links itself.
//
// Threads: as for the UTF-8 documents (XmlDocument.h), one thread at a time per document.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlNode.h"
#include "veredav/Source/xml/XmlValues.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TWideOvXml;
class TWideXmlNode;

using TWideXmlNodeCompareFunction = std::function<int(TWideXmlNode* Node1, TWideXmlNode* Node2, void* Info)>;
using TWideXmlNodeCompareEvent =
    std::function<int(TWideOvXml* Sender, TWideXmlNode* Node1, TWideXmlNode* Node2, void* Info)>;
using TWideXmlNodeEvent = std::function<void(TWideOvXml* Sender, TWideXmlNode* Node)>;

// A list of node references; it owns none of them.
class TWideXmlNodeList {
 public:
  int GetCount() const { return static_cast<int>(FItems.size()); }
  // Raise EArgumentOutOfRangeException for an Index outside 0..Count-1.
  TWideXmlNode* GetNodes(int Index) const;
  void SetNodes(int Index, TWideXmlNode* ANode);
  int Add(TWideXmlNode* ANode);
  void Clear() { FItems.clear(); }
  // The first node holding the attribute AName with the decoded value AValue (exactly),
  // or null.
  TWideXmlNode* ByAttribute(std::u16string_view AName, std::u16string_view AValue) const;

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  void CheckIndex(int Index) const;
  std::vector<TWideXmlNode*> FItems;
};

class TWideXmlNode : public TUtf8XmlNode {
 public:
  // The constructors of the UTF-8 node; ADocument is not owned and may be null.
  explicit TWideXmlNode(TWideOvXml* ADocument);
  TWideXmlNode(TWideOvXml* ADocument, std::u16string_view AName);
  TWideXmlNode(TWideOvXml* ADocument, std::u16string_view AName, std::u16string_view AValue);
  TWideXmlNode(TWideOvXml* ADocument, TXmlElementType AType);
  std::unique_ptr<TUtf8XmlNode> CreateNode(TUtf8OvXml* ADocument) const override;

  // ANode as a TWideXmlNode; null for null, EInvalidCast for a node of another class.
  static TWideXmlNode* Cast(TUtf8XmlNode* ANode);

  String GetName() const;
  void SetName(std::u16string_view AName);
  String GetValueAsString() const;
  void SetValueAsString(std::u16string_view AValue);
  TWideXmlNode* GetParent() const;
  TWideOvXml* GetDocument() const;
  String GetFullPath() const;
  String GetCascadedName() const;

  // Children. GetNodes of the base gives the same nodes untyped.
  TWideXmlNode* GetNodesW(int Index) const;
  TWideXmlNode* NodeByName(std::u16string_view AName) const;
  int NodeIndexByName(std::u16string_view AName) const;
  int NodeIndexByNameFrom(std::u16string_view AName, int AFrom) const;
  void NodesByName(std::u16string_view AName, TWideXmlNodeList* AList) const;
  TWideXmlNode* FindNode(std::u16string_view NodeName) const;
  void FindNodes(std::u16string_view NodeName, TWideXmlNodeList* AList) const;
  TWideXmlNode* NodeByAttributeValue(std::u16string_view NodeName, std::u16string_view AttribName,
                                     std::u16string_view AttribValue, bool ShouldRecurse = true) const;
  TWideXmlNode* NodeByElementType(TXmlElementType AElementType) const;
  TWideXmlNode* NodeNew(std::u16string_view AName);
  TWideXmlNode* NodeNewAtIndex(int Index, std::u16string_view AName);
  TWideXmlNode* NodeFindOrCreate(std::u16string_view AName);
  // As the base's; a node they do not take stays with the caller.
  int NodeAdd(std::unique_ptr<TWideXmlNode>&& ANode);
  void NodeInsert(int Index, std::unique_ptr<TWideXmlNode>&& ANode);
  std::unique_ptr<TWideXmlNode> NodeExtract(TWideXmlNode* ANode);
  void SortChildNodes(const TWideXmlNodeCompareFunction& Compare, void* Info = nullptr);

  // Attributes.
  void AttributeAdd(std::u16string_view AName, std::u16string_view AValue);
  void AttributeAdd(std::u16string_view AName, int32_t AValue);
  String GetAttributeByName(std::u16string_view AName) const;
  void SetAttributeByName(std::u16string_view AName, std::u16string_view AValue);
  String GetAttributeByNameWide(std::u16string_view AName) const { return GetAttributeByName(AName); }
  void SetAttributeByNameWide(std::u16string_view AName, std::u16string_view AValue) {
    SetAttributeByName(AName, AValue);
  }
  String GetAttributeName(int Index) const;
  void SetAttributeName(int Index, std::u16string_view AName);
  String GetAttributePair(int Index) const;
  String GetAttributeValue(int Index) const;
  void SetAttributeValue(int Index, std::u16string_view AValue);
  int AttributeIndexByname(std::u16string_view AName) const;
  bool HasAttribute(std::u16string_view AName) const;

  // Typed values of named children and attributes.
  bool ReadBool(std::u16string_view AName, bool ADefault) const;
  int32_t ReadInteger(std::u16string_view AName, int32_t ADefault) const;
  int64_t ReadInt64(std::u16string_view AName, int64_t ADefault) const;
  double ReadFloat(std::u16string_view AName, double ADefault) const;
  TDateTime ReadDateTime(std::u16string_view AName, TDateTime ADefault) const;
  String ReadString(std::u16string_view AName, std::u16string_view ADefault) const;
  String ReadUnicodeString(std::u16string_view AName, std::u16string_view ADefault) const {
    return ReadString(AName, ADefault);
  }
  bool ReadAttributeBool(std::u16string_view AName, bool ADefault) const;
  int32_t ReadAttributeInteger(std::u16string_view AName, int32_t ADefault) const;
  int64_t ReadAttributeInt64(std::u16string_view AName, int64_t ADefault) const;
  double ReadAttributeFloat(std::u16string_view AName, double ADefault) const;
  TDateTime ReadAttributeDateTime(std::u16string_view AName, TDateTime ADefault) const;
  String ReadAttributeString(std::u16string_view AName, std::u16string_view ADefault) const;
  void WriteBool(std::u16string_view AName, bool AValue, bool ADefault);
  void WriteInteger(std::u16string_view AName, int32_t AValue, int32_t ADefault);
  void WriteInt64(std::u16string_view AName, int64_t AValue, int64_t ADefault);
  void WriteFloat(std::u16string_view AName, double AValue, double ADefault);
  void WriteDateTime(std::u16string_view AName, TDateTime AValue, TDateTime ADefault);
  void WriteHex(std::u16string_view AName, int32_t AValue, int Digits, int32_t ADefault);
  void WriteString(std::u16string_view AName, std::u16string_view AValue, std::u16string_view ADefault);
  void WriteUnicodeString(std::u16string_view AName, std::u16string_view AValue, std::u16string_view ADefault) {
    WriteString(AName, AValue, ADefault);
  }
  void WriteAttributeBool(std::u16string_view AName, bool AValue, bool ADefault);
  void WriteAttributeInteger(std::u16string_view AName, int32_t AValue, int32_t ADefault);
  void WriteAttributeInt64(std::u16string_view AName, int64_t AValue, int64_t ADefault);
  void WriteAttributeFloat(std::u16string_view AName, double AValue, double ADefault);
  void WriteAttributeDateTime(std::u16string_view AName, TDateTime AValue, TDateTime ADefault);
  void WriteAttributeString(std::u16string_view AName, std::u16string_view AValue, std::u16string_view ADefault);

  // The node's XML text (see XmlWriter.h).
  String WriteToString();
  // Replaces the file's content by the UTF-8 byte-order mark and the node's XML text, as
  // RewriteFile does (EWriteError when that fails). A character that XML cannot hold (see
  // XmlCharacters.h) raises EFilerError first.
  void SaveToFile(std::u16string_view AFileName);

 private:
  friend class TWideOvXml;
  // The node class of TWideOvXml.
  static std::unique_ptr<TUtf8XmlNode> Make(TUtf8OvXml* ADocument);
  using TUtf8XmlNode::SetDocument;
  using TUtf8XmlNode::SetParent;
  friend class TUtf8XmlNode;
  TWideXmlNode(TUtf8XmlNode& AParent, TXmlArena* AArena) : TUtf8XmlNode(AParent, AArena) {}
  std::unique_ptr<TUtf8XmlNode> NewParsedChild(TXmlArena* AArena) override;
};

class TWideOvXml : public TUtf8OvXml {
 public:
  // A document of TWideXmlNodes with the default declaration and an unnamed root element.
  TWideOvXml();
  // The root element named ARootName when that is not empty.
  explicit TWideOvXml(std::u16string_view ARootName);

  TWideXmlNode* GetRoot() const;
  TWideXmlNode* GetRootNodeList() const;
  String GetIndentString() const;
  void SetIndentString(std::u16string_view AValue);
  String WriteToString();

  // The root level's comment, declaration, stylesheet and entities, in UTF-16.
  String GetCommentString() const;
  void SetCommentString(std::u16string_view AValue);
  String GetEncodingString() const;
  void SetEncodingString(std::u16string_view AValue);
  String GetVersionString() const;
  void SetVersionString(std::u16string_view AValue);
  TWideXmlNode* GetStyleSheetNode();
  String GetEntityByName(std::u16string_view AName) const;

  // Reading and saving with UTF-16 text and file names; each forwards to the UTF-8 document's
  // virtual operation of the same name, so a derived document's override covers both.
  using TUtf8OvXml::LoadFromFile;
  using TUtf8OvXml::ReadFromString;
  using TUtf8OvXml::SaveToFile;
  void LoadFromFile(const String& AFileName) { LoadFromFile(Utf16ToUtf8(AFileName)); }
  // The text converted to UTF-8 and read without byte-order-mark or encoding detection.
  void ReadFromString(std::u16string_view AValue) { ReadFromString(std::string_view(Utf16ToUtf8(AValue))); }
  void SaveToFile(const String& AFileName) { SaveToFile(Utf16ToUtf8(AFileName)); }

  // The events of the UTF-8 document, typed; they share its storage.
  TWideXmlNodeCompareEvent GetOnNodeCompare() const;
  void SetOnNodeCompare(TWideXmlNodeCompareEvent AEvent);
  TWideXmlNodeEvent GetOnNodeNew() const;
  void SetOnNodeNew(TWideXmlNodeEvent AEvent);
  TWideXmlNodeEvent GetOnNodeLoaded() const;
  void SetOnNodeLoaded(TWideXmlNodeEvent AEvent);

  // ADocument as a TWideOvXml; null for null, EInvalidCast for a document of another class.
  static TWideOvXml* Cast(TUtf8OvXml* ADocument);
};

}  // namespace vrd
