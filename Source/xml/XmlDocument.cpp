#include "Source/xml/XmlDocument.h"

namespace vrd {

namespace {

std::unique_ptr<TUtf8XmlNode> CreateUtf8Node(TUtf8OvXml* ADocument) {
  return std::make_unique<TUtf8XmlNode>(ADocument);
}

}  // namespace

TUtf8OvXml::TUtf8OvXml() : TUtf8OvXml(&CreateUtf8Node, {}) {}

TUtf8OvXml::TUtf8OvXml(std::string_view ARootName) : TUtf8OvXml(&CreateUtf8Node, ARootName) {}

TUtf8OvXml::TUtf8OvXml(TNodeClass ANodeClass, std::string_view ARootName) : FRootNodes(ANodeClass(this)) {
  Clear();
  if (!ARootName.empty()) GetRoot()->SetName(ARootName);
}

TUtf8OvXml::~TUtf8OvXml() = default;

void TUtf8OvXml::SetDefaults() {
  FBinaryEncoding = TBinaryEncodingType::xbeBase64;
  FDropCommentsOnParse = false;
  FFloatAllowScientific = true;
  FFloatSignificantDigits = 6;
  FIndentString = "  ";
  FUseFullNodes = false;
  FUseLocalBias = false;
  FWriteOnDefault = true;
  FXmlFormat = TXmlFormatType::xfCompact;
  FOnNodeNew = nullptr;
  FOnNodeLoaded = nullptr;
}

void TUtf8OvXml::Clear() {
  SetDefaults();
  FRootNodes->Clear();
  TUtf8XmlNode* declaration = FRootNodes->NodeNew("xml");
  declaration->SetElementType(TXmlElementType::xeDeclaration);
  declaration->AttributeAdd("version", "1.0");
  declaration->AttributeAdd("encoding", "UTF-8");
  FRootNodes->NodeNew({});
}

bool TUtf8OvXml::IsEmpty() const {
  const TUtf8XmlNode* root = GetRoot();
  return !root || root->IsClear();
}

TUtf8XmlNode* TUtf8OvXml::GetRoot() const { return FRootNodes->NodeByElementType(TXmlElementType::xeNormal); }

void TUtf8OvXml::DoNodeNew(TUtf8XmlNode* ANode) {
  if (FOnNodeNew) FOnNodeNew(this, ANode);
}

void TUtf8OvXml::DoNodeLoaded(TUtf8XmlNode* ANode) {
  if (FOnNodeLoaded) FOnNodeLoaded(this, ANode);
}

void TUtf8OvXml::DoProgress(int64_t ASize) {
  if (FOnProgress) FOnProgress(this, ASize);
}

}  // namespace vrd
