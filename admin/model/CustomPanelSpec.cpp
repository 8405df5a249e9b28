/*
 * Reads a panel specification document into the lookups a custom panel uses: its title and links,
 * the configuration files it edits, custom types, node visages, shared hints and finally its node
 * tree. Init reads these in a fixed order. The configuration-file entries must exist before custom
 * types resolve their select documents, and the tree is read only when nothing earlier failed.
 * Each configuration file is activated through the branch's map object, given an XSD summary or
 * flags, validated, and has its context values collected at once or on FillDeferredContextValues.
 * Dynamic files take freed slots of the same entry vector. Any error replaces the tree with an
 * error panel that offers a refresh and file actions.
 */
#include "veredav/admin/model/CustomPanelSpec.h"

#include <utility>

#include "veredav/Source/map/OrvaneErrors.h"

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/Source/map/Orvanix.h"
#include "veredav/admin/model/ConfigLocationIDs.h"
#include "veredav/admin/model/ContextValues.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/admin/model/PanelNode.h"
#include "veredav/admin/model/PanelText.h"
#include "veredav/admin/model/ScreenScaling.h"
#include "veredav/admin/model/SettingReading.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Format.h"

using namespace vrd::model_texts;

namespace vrd {

namespace {

// Name of visage index 0, the visage that IndexOfNodeVisage falls back to.
constexpr char16_t kDefaultVisage[] = u"default";

// Six hexadecimal digits RRGGBB after an optional "#", blanks around them ignored; else 0.
TColor FontColorFromText(const String& AText) {
  // Only the first "#" is removed, wherever it stands, and the text is trimmed after that.
  String text = AText;
  const size_t hash = text.find(u'#');
  if (hash != String::npos) text.erase(hash, 1);
  text = Trim(text);
  // Any other length gives 0, e.g. "#FFF" or an empty attribute.
  if (text.size() != 6) return 0;
  uint32_t rgb = 0;
  for (char16_t c : text) {
    uint32_t digit = 0;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else return 0;
    // Each hex digit shifts four more bits in, so "FF8000" builds rgb 0xFF8000.
    rgb = rgb * 16 + digit;
  }
  // Red and blue bytes swap places: 0xFF8000 becomes 0x0080FF, so red ends in the low byte.
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

void ReadVisage(const TWideXmlNode* Element, TNodeVisageSpec& Visage) {
  // With no "image" attribute the index is 0, the default passed to SpecNumber.
  Visage.nvsImageIndex = SpecNumber(Element, u"image", 0);
  Visage.nvsFontColor = FontColorFromText(SpecAttr(Element, u"fontcolor"));
  Visage.nvsFontStyles = CaptionStyleFromText(SpecAttr(Element, u"fontstyle"), false);
}

// The root element a configuration file must have: the one its summary describes first, else
// AGiven.
String RequiredRootOf(const TWideXmlNode* ASummary, const String& AGiven) {
  // A summary with no element in it also falls back to AGiven.
  const TWideXmlNode* description = ASummary != nullptr ? FirstSpecElement(ASummary) : nullptr;
  return description != nullptr ? description->GetName() : AGiven;
}

}  // namespace

TOVCustomPanelSpec::TOVCustomPanelSpec()
    : FConfigFolderIDs(std::make_unique<TConfigLocationIDs>()),
      FConfigFileNameIDs(std::make_unique<TConfigLocationIDs>()) {
  // Both name lists are sorted so that Find can look names up; their objects hold indexes into the
  // matching vectors.
  FNodeVisageNames.SetSorted(true);
  FSharedHintsIDs.SetSorted(true);
}

TOVCustomPanelSpec::~TOVCustomPanelSpec() { ClearPanelSpec(); }

void TOVCustomPanelSpec::ClearPanelSpec() {
  // The tree goes first: its settings take their IDs out of the location lists, and its
  // loaded dynamic files out of the entries and the map.
  FRootNode.reset();
  // The entries are cleared only after the tree, whose dynamic files are removed from these
  // entries as it goes.
  FConfigFileSpecs.clear();
  FConfigFileSpecsUnused.clear();
  FDeferredContextValues.clear();
  FCustomTypeSpecs.clear();
  FNodeVisageSpecs.clear();
  FNodeVisageNames.Clear();
  FSharedHints.clear();
  FSharedHintsIDs.Clear();
  FConfigManagerLinks.Clear();
  FConfigFileXsdSummaries.reset();
  FConfigFolderIDs.reset();
  FConfigFileNameIDs.reset();
  // Frees every configuration document, each once, with the keys that own them.
  FOrvanix.reset();
}

// The folder part of the specification's own file spec, as ExtractFilePath gives it.
String TOVCustomPanelSpec::GetXmlSpecFolder() const { return ExtractFilePath(FXmlSpecFileSpec); }

// ---- Init ----------------------------------------------------------------------------------

bool TOVCustomPanelSpec::Init(TOrvaneXmlDoc& XmlPanelSpec) {
  // Starts as success; any line gathered in FLastError below turns it false at the end.
  FInitOk = true;
  FLastError.clear();
  FXmlSpecFileSpec = XmlPanelSpec.GetFileSpec();
  TWideXmlNode* root = XmlPanelSpec.GetRoot();

  FConfigManagerTitle = SpecAttr(root, u"name");
  FConfigManagerVersion = SpecAttr(root, u"version");
  const TWideXmlNode* logo = root != nullptr ? root->NodeByName(u"Logo") : nullptr;
  FConfigManagerLogoFileName = SpecAttr(logo, u"filename");
  const TWideXmlNode* links = root != nullptr ? root->NodeByName(u"Links") : nullptr;
  FConfigManagerLinksTitle = SpecAttr(links, u"title");
  FConfigManagerLinks.Clear();
  if (links != nullptr) {
    TWideXmlNodeList list;
    links->NodesByName(u"Link", &list);
    for (TWideXmlNode* link : list)
      FConfigManagerLinks.Add(link->GetAttributeByName(u"visiblePhrase") + u"=" + link->GetAttributeByName(u"url"));
  }

  // "Unknown" is passed as the default value for the name attribute of newpanel.
  FPanelTitle = XmlPanelSpec.ONodeAttr(nullptr, {TVariant(u"newpanel")}, TContextUsage::cxNone,
                                       TVariant(u"Unknown"), u"name")
                    .ToString();
  // minHeight defaults to 200 scaled for the screen's DPI, and is narrowed to 32 bits.
  FMinHeight = static_cast<int32_t>(XmlPanelSpec
                                        .ONodeAttr(nullptr, {TVariant(u"newpanel")}, TContextUsage::cxNone,
                                                   TVariant(ScaleForDpi(200)), u"minHeight")
                                        .AsInt64());

  TWideXmlNode* configFiles = root != nullptr ? root->NodeByName(u"configfiles") : nullptr;
  // Without a configfiles element there is no map object and no file entries, so the error panel
  // is all that is built.
  if (configFiles == nullptr) {
    AppendLine(FLastError, kSRequiredConfigFilesMissing);
  } else {
    FBranch = configFiles->GetAttributeByName(u"branch");
    FKeyGroup = configFiles->GetAttributeByName(u"keygroup");
    FOrvanix = TOrvanixAdmin::CreateForBranch(FBranch);
    if (FOrvanix == nullptr) {
      AppendLine(FLastError, kSUnableToCreateOrvanix + FBranch);
    } else {
      // Starts with no active keys; each configfile entry read below activates its own.
      FOrvanix->DeactivateAllKeys();
      // The map's default context is the filter used whenever a keyed file is looked up below.
      FFilterContext = FOrvanix->GetDefaultMapContext();
      String expandErrors;
      if (!FXmlSpecExpanded) ExpandSharedSpecs(XmlPanelSpec, expandErrors);
      // A summaries file that was missing when the document was expanded may be there now.
      else LoadExternalXsdSummaries(XmlPanelSpec, expandErrors);
      if (!expandErrors.empty()) AppendLine(FLastError, expandErrors);
      // Summaries come first, because each configfile entry looks its summary up by ID.
      ReadXsdSummaries(root);
      ReadConfigFileEntries(configFiles);
      // Custom types come after the file entries, since a stSelectXml type resolves its document
      // among them.
      ReadCustomTypes(root);
      ReadNodeVisages(root);
      ReadSharedHints(root);
      // ReadTree clears FLastError before it starts, so it runs only when there is nothing earlier
      // to lose.
      if (FLastError.empty()) {
        // A refusal of the XML model or the map while the tree is read is one more error line.
        try {
          ReadTree(root);
        } catch (const std::exception& e) {
          AppendLine(FLastError, ExceptionText(e));
        }
      }
    }
  }
  if (!FLastError.empty()) {
    FInitOk = false;
    // Replaces whatever tree was read with the error panel.
    BuildErrorPanel();
  }
  return FInitOk;
}

void TOVCustomPanelSpec::ReadXsdSummaries(TWideXmlNode* Root) {
  // The summaries are copied into a document of their own, so that XsdSummaryElement can find one
  // by id with an XPath.
  FConfigFileXsdSummaries.reset();
  const TWideXmlNode* holder = Root->NodeByName(u"ConfigFilesXsdSummaries");
  if (holder == nullptr) return;
  // The first element: a comment in front of it is no summary.
  const TWideXmlNode* summaries = FirstSpecElement(holder);
  // Only an element named XsdSummaries is taken; anything else leaves no summaries.
  if (summaries == nullptr || summaries->GetName() != u"XsdSummaries") return;
  FConfigFileXsdSummaries = std::make_unique<TOrvaneXmlDoc>(String(), u"XsdSummaries", String(), u"context");
  FConfigFileXsdSummaries->GetRoot()->Assign(*summaries);
}

TWideXmlNode* TOVCustomPanelSpec::XsdSummaryElement(const String& Id) const {
  // No summaries document, or an empty id, means no summary.
  if (FConfigFileXsdSummaries == nullptr || Id.empty()) return nullptr;
  // For Id "cfg1" the path is xsdsummary[@id="cfg1"].
  return FConfigFileXsdSummaries->ONode(nullptr, {TVariant(u"xsdsummary[@id=\"" + Id + u"\"]")},
                                        TContextUsage::cxNone, false);
}

void TOVCustomPanelSpec::ReadConfigFileEntries(TWideXmlNode* ConfigFiles) {
  TWideXmlNodeList entries;
  ConfigFiles->NodesByName(u"configfile", &entries);
  FConfigFileSpecs.clear();
  // One slot per configfile element plus slot 0 for the branch keybox. Three elements give four
  // slots, a fixed count of 4, and entries read into slots 1 to 3.
  FConfigFileSpecs.resize(static_cast<size_t>(entries.GetCount()) + 1);
  FConfigFileSpecsFixedCount = static_cast<int32_t>(FConfigFileSpecs.size());

  // The keybox entry comes from the map object itself and is always marked OK, without validation.
  TConfigFileSpec& keybox = FConfigFileSpecs[0];
  keybox.cfid = kBranchKeyboxConfigFileID;
  keybox.cfConfigFileType = TConfigFileType::cftBranchKeybox;
  keybox.cfkey = kSBranchKeyboxKey;
  keybox.cfFileSpec = FOrvanix->GetBranchKeybox();
  keybox.cfConfigFileDoc = FOrvanix->GetBranchKeyboxXml();
  keybox.cfFileOK = true;

  for (int32_t i = 1; i < FConfigFileSpecsFixedCount; ++i) {
    const TWideXmlNode* element = entries.GetNodes(i - 1);
    TConfigFileSpec& entry = FConfigFileSpecs[static_cast<size_t>(i)];
    entry.cfid = element->GetAttributeByName(u"id");
    entry.cfConfigFileType = TConfigFileType::cftViaOrvaneKey;
    entry.cfkey = element->GetAttributeByName(u"key");
    entry.cfXsdSummaryId = element->GetAttributeByName(u"xsdSummaryId");

    TWideXmlNode* summary = XsdSummaryElement(entry.cfXsdSummaryId);
    const String requiredRoot = RequiredRootOf(summary, element->GetAttributeByName(u"root"));
    // A summary, when found, supplies the root element and all three flags, and the entry's own
    // attributes are then ignored.
    const TWideXmlNode* flags = summary != nullptr ? summary : element;
    const String xsd = SpecAttr(flags, u"xsd");
    const bool contextSupported = SpecFlag(flags, u"contextSupported");
    const bool deleteEmptyNodes = SpecFlag(flags, u"deleteEmptyNodes");

    // The file the key names, asked first so that the map's last error stays the activation's.
    const String keyedFile = FOrvanix->KeyedFileNameEx(FKeyGroup, entry.cfkey, TContextUsage::cxOptional, FFilterContext,
                                                       TUserNameUsage::usrNone, String(), String());
    TOrvaneXmlDoc* doc = FOrvanix->ActivateKeyDocEx(FKeyGroup, entry.cfkey, TContextUsage::cxOptional, FFilterContext,
                                                    TUserNameUsage::usrNone, String(), requiredRoot, String());
    // A key that cannot be activated leaves a null document and an error entry; the next element
    // is read.
    if (doc == nullptr) {
      // The reason also stands with the file, whose error node shows it and acts on the file
      // the key names (none when the key names none).
      entry.cfErrorMsg = FOrvanix->GetKeyLastError();
      entry.cfFileSpec = keyedFile;
      AppendLine(FLastError, entry.cfErrorMsg);
      continue;
    }
    entry.cfConfigFileDoc = doc;
    entry.cfFileSpec = doc->GetFileSpec();
    String attachError;
    // A summary is attached whole; otherwise the xsd attribute and the two flags are.
    if (summary != nullptr) doc->SetXsdSummary(summary, attachError);
    else doc->SetXsdSummary(xsd, contextSupported, deleteEmptyNodes, attachError);
    if (ValidateConfigFileSpec(i)) {
      // Only documents that support contexts get a context list; with deferral on, only the slot
      // index is kept for later.
      if (!doc->GetContextSupported()) continue;
      if (FContextValuesDeferred) FDeferredContextValues.push_back(i);
      else FillContextValues(entry);
    } else {
      AppendLine(FLastError, entry.cfErrorMsg);
    }
  }
}

// Revalidates one entry's document; on failure cfErrorMsg gets a header, the branch, group and key
// lines, then the validator's detail.
bool TOVCustomPanelSpec::ValidateConfigFileSpec(int32_t Index) {
  TConfigFileSpec& entry = FConfigFileSpecs[static_cast<size_t>(Index)];
  entry.cfErrorMsg.clear();
  entry.cfFileOK = entry.cfConfigFileDoc->ValidatesOK(entry.cfErrorMsg);
  if (!entry.cfFileOK) {
    entry.cfErrorMsg = String(kSErrorReadingConfigFile) + u"\r\n" + kSBranchIs + FBranch + u"\"\r\n" + kSGroupIs +
                       FKeyGroup + u"\"\r\n" + kSKeyIs + entry.cfkey + u"\"\r\n" + kSDetail + u"\r\n" +
                       entry.cfErrorMsg + u"\r\n";
  }
  return entry.cfFileOK;
}

void TOVCustomPanelSpec::FillDeferredContextValues() {
  // Deferral ends first, so entries read from now on are filled at once. The exchange empties the
  // pending list, so a second call finds nothing to do.
  FContextValuesDeferred = false;
  const std::vector<int32_t> entries = std::exchange(FDeferredContextValues, {});
  for (const int32_t index : entries) {
    // An entry that a failed read of the panel file emptied has no list to make.
    if (static_cast<size_t>(index) >= FConfigFileSpecs.size()) continue;
    TConfigFileSpec& entry = FConfigFileSpecs[static_cast<size_t>(index)];
    // The document is checked again, since a slot may have been emptied or reused since its index
    // was kept.
    if (entry.cfConfigFileDoc != nullptr && entry.cfConfigFileDoc->GetContextSupported()) FillContextValues(entry);
  }
}

void TOVCustomPanelSpec::FillContextValues(TConfigFileSpec& Entry) {
  // What the context pattern finds in the document's text, found while the text is written,
  // without keeping it.
  Entry.cfContextValues = DocumentContextValues(*Entry.cfConfigFileDoc);
}

void TOVCustomPanelSpec::ReadCustomTypes(TWideXmlNode* Root) {
  FCustomTypeSpecs.clear();
  const TWideXmlNode* holder = Root->NodeByName(u"customtypes");
  if (holder == nullptr) return;
  TWideXmlNodeList types;
  holder->NodesByName(u"customtype", &types);
  for (TWideXmlNode* element : types) {
    TCustomTypeSpec type;
    type.ctsName = element->GetAttributeByName(u"name");
    type.ctsType = SettingTypeFromText(element->GetAttributeByName(u"type"));
    // A missing size, cols or rows is read as -1.
    type.ctsSize = SpecNumber(element, u"size", -1);
    type.ctsSizeCols = SpecNumber(element, u"cols", -1);
    type.ctsSizeRows = SpecNumber(element, u"rows", -1);
    type.ctsRegExMask = element->GetAttributeByName(u"regexMask");
    type.ctsSelectConfigFileID = element->GetAttributeByName(u"selectConfigFileID");
    // Only stSelectXml types need their document now; an empty or unknown ID adds an error line to
    // FLastError.
    if (type.ctsType == TSettingType::stSelectXml) {
      int32_t index = -1;
      type.ctsSelectConfigfileDoc = GetConfigFileDoc(type.ctsSelectConfigFileID, u"selectConfigFileID",
                                                     kSPanelSpecSource, element, true, index, FLastError);
    }
    type.ctsSelectParentXPath = element->GetAttributeByName(u"selectParentXpath");
    type.ctsSelectXpath = element->GetAttributeByName(u"selectXpath");
    type.ctsSelectAttribute = element->GetAttributeByName(u"selectAttribute");
    type.ctsSelectOptions = element->GetAttributeByName(u"options");
    type.ctsSelectBlankAllowed = SpecFlag(element, u"selectBlankAllowed");
    FCustomTypeSpecs.push_back(std::move(type));
  }
}

void TOVCustomPanelSpec::ReadNodeVisages(TWideXmlNode* Root) {
  FNodeVisageNames.Clear();
  FNodeVisageSpecs.clear();
  // Index 0 always exists, with image 0, color 0 and no styles, even when no NodeVisages element
  // is given.
  FNodeVisageSpecs.push_back(TNodeVisageSpec{kDefaultVisage, 0, 0, {}});
  FNodeVisageNames.AddObject(kDefaultVisage, 0);
  const TWideXmlNode* holder = Root->NodeByName(u"NodeVisages");
  if (holder == nullptr) return;
  TWideXmlNodeList visages;
  holder->NodesByName(u"NodeVisage", &visages);
  bool defaultTaken = false;
  for (TWideXmlNode* element : visages) {
    const String id = element->GetAttributeByName(u"id");
    // The first visage whose id is "default", in any case, overwrites index 0 instead of being
    // appended; a later one with that id is appended like any other.
    if (!defaultTaken && SameText(id, kDefaultVisage)) {
      defaultTaken = true;
      ReadVisage(element, FNodeVisageSpecs[0]);
      continue;
    }
    TNodeVisageSpec visage;
    visage.nvsName = id;
    ReadVisage(element, visage);
    FNodeVisageSpecs.push_back(std::move(visage));
    FNodeVisageNames.AddObject(id, static_cast<int32_t>(FNodeVisageSpecs.size() - 1));
  }
}

void TOVCustomPanelSpec::ReadSharedHints(TWideXmlNode* Root) {
  FSharedHints.clear();
  FSharedHintsIDs.Clear();
  const TWideXmlNode* holder = Root->NodeByName(u"SharedHints");
  if (holder == nullptr) return;
  TWideXmlNodeList hints;
  holder->NodesByName(u"SharedHint", &hints);
  for (TWideXmlNode* element : hints) {
    // The text goes into the vector, and its ID maps to that vector index in the sorted name list.
    FSharedHints.push_back(element->GetAttributeByName(u"text"));
    FSharedHintsIDs.AddObject(element->GetAttributeByName(u"id"), static_cast<int32_t>(FSharedHints.size() - 1));
  }
}

void TOVCustomPanelSpec::ReadTree(TWideXmlNode* Root) {
  FLastError.clear();
  TWideXmlNode* newPanel = Root->NodeByName(u"newpanel");
  TWideXmlNode* treeView = newPanel != nullptr ? newPanel->NodeByName(u"treeview") : nullptr;
  TWideXmlNode* node = treeView != nullptr ? treeView->NodeByName(u"node") : nullptr;
  // Only the first missing level is reported: newpanel, then treeview, then node.
  if (newPanel == nullptr) AppendLine(FLastError, kSRequiredNewPanel);
  else if (treeView == nullptr) AppendLine(FLastError, kSRequiredTreeView);
  else if (node == nullptr) AppendLine(FLastError, kSRequiredTreeNode);
  else {
    FRootNode = std::make_unique<TcpsNode>(nullptr, this);
    ParseNode(*this, node, *FRootNode, FLastError);
  }
}

// ---- Lookups -------------------------------------------------------------------------------

int32_t TOVCustomPanelSpec::IndexOfConfigFileID(const String& ID) const {
  // Case-insensitive; unused slots are skipped.
  for (size_t i = 0; i < FConfigFileSpecs.size(); ++i) {
    const TConfigFileSpec& entry = FConfigFileSpecs[i];
    if (entry.cfConfigFileType != TConfigFileType::cftUnused && SameText(entry.cfid, ID))
      return static_cast<int32_t>(i);
  }
  return -1;
}

TOrvaneXmlDoc* TOVCustomPanelSpec::GetConfigFileDoc(const String& ConfigFileID, int32_t& Index) const {
  Index = IndexOfConfigFileID(ConfigFileID);
  // Gives -1 and null when the ID is unknown; a known entry whose activation failed also gives a
  // null document.
  return Index < 0 ? nullptr : FConfigFileSpecs[static_cast<size_t>(Index)].cfConfigFileDoc;
}

TOrvaneXmlDoc* TOVCustomPanelSpec::GetConfigFileDoc(const String& ConfigFileID, const String& AttributeName,
                                                    const String& SourceFile, const TWideXmlNode* XPSNode,
                                                    bool Required, int32_t& Index, String& ErrorMessage) const {
  // An empty ID is reported only when it is required.
  if (Required && ConfigFileID.empty()) {
    Index = -1;
    AppendSpecError(ErrorMessage, AttributeName + kSIsARequiredAttribute, SourceFile, XPSNode);
    return nullptr;
  }
  TOrvaneXmlDoc* doc = GetConfigFileDoc(ConfigFileID, Index);
  if (Index < 0) AppendSpecError(ErrorMessage, AttributeName + u"=\"" + ConfigFileID + kSIsInvalid, SourceFile, XPSNode);
  return doc;
}

TConfigFileSpec TOVCustomPanelSpec::GetConfigfileSpec(const String& ConfigFileID, int32_t& Index) const {
  Index = IndexOfConfigFileID(ConfigFileID);
  // Returns a copy; an unknown ID gives the empty specification.
  return Index < 0 ? FEmptyConfigFileSpec : FConfigFileSpecs[static_cast<size_t>(Index)];
}

// The pointer stays valid only until the vector grows, as AddDynamicConfigFile's emplace_back may
// do.
TConfigFileSpec* TOVCustomPanelSpec::ConfigFileSpecAt(int32_t Index) {
  if (Index < 0 || Index >= static_cast<int32_t>(FConfigFileSpecs.size())) return nullptr;
  return &FConfigFileSpecs[static_cast<size_t>(Index)];
}

String TOVCustomPanelSpec::HintText(const TWideXmlNode* HintElement) const {
  if (HintElement == nullptr) return String();
  // A literal backslash-n in the text becomes CR LF, so "a\nb" shows on two lines.
  String text = StringReplaceAll(HintElement->GetAttributeByName(u"text"), u"\\n", u"\r\n");
  // The shared hint is used only when the text attribute is empty, and it is taken unconverted.
  if (text.empty()) {
    int index = -1;
    if (FSharedHintsIDs.Find(HintElement->GetAttributeByName(u"sharedHintID"), index))
      text = FSharedHints[static_cast<size_t>(FSharedHintsIDs.GetObjects(index).AsInt())];
  }
  return text;
}

int32_t TOVCustomPanelSpec::IndexOfNodeVisage(const String& Name) const {
  int index = -1;
  // An empty or unknown name gives index 0, the default visage.
  if (Name.empty() || !FNodeVisageNames.Find(Name, index)) return 0;
  return static_cast<int32_t>(FNodeVisageNames.GetObjects(index).AsInt());
}

int32_t TOVCustomPanelSpec::IndexOfCustomType(const String& Name) const {
  // Case-insensitive; -1 when no custom type has the name.
  for (size_t i = 0; i < FCustomTypeSpecs.size(); ++i)
    if (SameText(FCustomTypeSpecs[i].ctsName, Name)) return static_cast<int32_t>(i);
  return -1;
}

// ---- Refresh and reload --------------------------------------------------------------------

bool TOVCustomPanelSpec::RefreshPanelSpec(bool ReloadConfigReqd) {
  String errors;
  // Dynamic files are always removed first; the reload and the tree refresh run only while every
  // step so far succeeded.
  bool ok = RemoveAllDynamicConfigFiles(errors);
  if (ReloadConfigReqd && ok) {
    String reloadErrors;
    ok = ReloadConfigFiles(reloadErrors);
    if (!reloadErrors.empty()) AppendLine(errors, reloadErrors);
  }
  if (ok && FRootNode != nullptr) {
    String treeErrors;
    FRootNode->Refresh(false, treeErrors);
    if (!treeErrors.empty()) AppendLine(errors, treeErrors);
  }
  // Replaces FLastError with this refresh's errors alone, so an earlier Init error no longer
  // counts once a refresh succeeds.
  FLastError = errors;
  if (!FLastError.empty()) BuildErrorPanel();
  FRefreshOk = FLastError.empty();
  return FRefreshOk;
}

bool TOVCustomPanelSpec::ReloadConfigFiles(String& ErrorMessage) {
  ErrorMessage.clear();
  bool result = true;
  // Starts at 1, so the branch keybox in slot 0 is never reloaded. Dynamic and unused slots are
  // skipped too.
  for (size_t i = 1; i < FConfigFileSpecs.size(); ++i) {
    TConfigFileSpec& entry = FConfigFileSpecs[i];
    const bool fixed = entry.cfConfigFileType == TConfigFileType::cftBranchKeybox ||
                       entry.cfConfigFileType == TConfigFileType::cftViaOrvaneKey;
    if (!fixed || entry.cfConfigFileDoc == nullptr) continue;
    String reason;
    bool failed = true;
    if (!entry.cfConfigFileDoc->LoadFile()) {
      entry.cfFileOK = false;
      reason = entry.cfConfigFileDoc->GetLastError();
    } else if (!ValidateConfigFileSpec(static_cast<int32_t>(i))) {
      reason = entry.cfErrorMsg;
    } else {
      failed = false;
      if (entry.cfConfigFileDoc->GetContextSupported()) FillContextValues(entry);
    }
    if (failed) {
      result = false;
      // The header is added once, before the first failure's reason; each further failure adds
      // only its reason.
      if (ErrorMessage.empty()) ErrorMessage = kSErrorReloadingConfigFiles;
      AppendLine(ErrorMessage, reason);
    }
  }
  return result;
}

void TOVCustomPanelSpec::BuildErrorPanel() {
  // The old tree is destroyed before its replacement is made.
  FRootNode.reset();
  FRootNode = std::make_unique<TcpsNode>(nullptr, this);
  FRootNode->NodeType = TcpsNodeType::ntError;
  FRootNode->Caption = kSErrorPanelDisabled;
  TcpsMenuItem refresh;
  refresh.miCaption = kSErrorRefresh;
  refresh.miAction = TmiAction::miaRefreshAfterError;
  FRootNode->MenuItems.push_back(std::move(refresh));
  for (size_t i = 0; i < FConfigFileSpecs.size(); ++i) {
    const TConfigFileSpec& entry = FConfigFileSpecs[i];
    // A free slot of a removed dynamic file is no file of the panel.
    if (entry.cfFileOK || entry.cfConfigFileType == TConfigFileType::cftUnused) continue;
    TcpsNode* node = FRootNode->AddNode(FRootNode.get(), this);
    node->NodeType = TcpsNodeType::ntFileError;
    node->NodeVisageSpecsIndex = 0;
    // Dynamic entries never set a key, so their caption gets an empty one.
    node->Caption = Format(kSErrorInFile, {entry.cfkey});
    node->NodeConfigFileSpecsIndex = static_cast<int32_t>(i);
    // Without a file spec there is nothing to edit, view or open, so the node keeps no menu items.
    if (entry.cfFileSpec.empty()) continue;
    const std::pair<const char16_t*, TmiAction> actions[] = {
        {kSEditFile, TmiAction::miaEditConfigFileSpecsIndexFile},
        {kSViewFile, TmiAction::miaViewConfigFileSpecsIndexFile},
        {kSOpenFilesFolder, TmiAction::miaOpenConfigFileSpecsIndexFileFolder}};
    for (const auto& [caption, action] : actions) {
      TcpsMenuItem item;
      item.miCaption = caption;
      item.miAction = action;
      node->MenuItems.push_back(std::move(item));
    }
  }
}

// ---- Dynamic configuration files -----------------------------------------------------------

bool TOVCustomPanelSpec::AddDynamicConfigFile(const String& ConfigFileID, const String& FileSpec,
                                              const String& RootNodeName, const String& XsdSummaryID,
                                              bool ContextSupported, String& ErrorMessage) {
  // IDs are unique, compared without case, among the slots in use.
  if (IndexOfConfigFileID(ConfigFileID) >= 0) {
    AppendLine(ErrorMessage, kSAddExistingConfigFileID + ConfigFileID + u"\"");
    return false;
  }
  size_t slot = FConfigFileSpecs.size();
  // The most recently freed slot is reused first: after slots 4 and 6 are removed, the next add
  // takes 6.
  if (!FConfigFileSpecsUnused.empty()) {
    slot = static_cast<size_t>(FConfigFileSpecsUnused.back());
    FConfigFileSpecsUnused.pop_back();
  } else {
    FConfigFileSpecs.emplace_back();
  }
  TConfigFileSpec& entry = FConfigFileSpecs[slot];
  // Resets the slot, so nothing of a former occupant, such as its context list, survives.
  entry = TConfigFileSpec();
  entry.cfid = ConfigFileID;
  entry.cfConfigFileType = TConfigFileType::cftDynamic;
  entry.cfXsdSummaryId = XsdSummaryID;

  TWideXmlNode* summary = XsdSummaryElement(XsdSummaryID);
  const String requiredRoot = RequiredRootOf(summary, RootNodeName);
  entry.cfFileSpec = FileSpec;
  // A dynamic file is activated from its file spec directly, not through a key of the key group.
  entry.cfConfigFileDoc = FOrvanix->ActivateTempKeyDoc(FileSpec, requiredRoot);

  if (entry.cfConfigFileDoc != nullptr) {
    TOrvaneXmlDoc* doc = entry.cfConfigFileDoc;
    // Without a summary, only the context flag is given: no xsd and no deletion of empty nodes.
    const bool attached = summary != nullptr ? doc->SetXsdSummary(summary, entry.cfErrorMsg)
                                             : doc->SetXsdSummary(String(), ContextSupported, false, entry.cfErrorMsg);
    if (!attached) {
      // A failed attach is also added to the panel's own error text, besides ErrorMessage below.
      AppendLine(FLastError, entry.cfErrorMsg);
    } else {
      entry.cfErrorMsg.clear();
      // Validation messages land in cfErrorMsg; context values are collected only for a valid
      // document that supports contexts.
      if (doc->ValidatesOK(entry.cfErrorMsg) && doc->GetContextSupported()) FillContextValues(entry);
    }
  } else {
    AppendLine(entry.cfErrorMsg, FOrvanix->GetKeyLastError());
  }
  // The entry is OK exactly when no message was left in cfErrorMsg.
  entry.cfFileOK = entry.cfErrorMsg.empty();
  if (!entry.cfFileOK) AppendLine(ErrorMessage, entry.cfErrorMsg);
  return entry.cfFileOK;
}

bool TOVCustomPanelSpec::RemoveDynamicConfigFile(const String& ConfigFileID, String& ErrorMessage) {
  ErrorMessage.clear();
  const int32_t index = IndexOfConfigFileID(ConfigFileID);
  if (index < 0) {
    ErrorMessage = kSRemoveInvalidConfigFileID + ConfigFileID + u"\"";
    return false;
  }
  TConfigFileSpec& entry = FConfigFileSpecs[static_cast<size_t>(index)];
  // Keybox and keyed entries belong to the panel specification and cannot be removed.
  if (entry.cfConfigFileType != TConfigFileType::cftDynamic) {
    ErrorMessage = kSRemoveFixedConfigFileID + ConfigFileID + u"\"";
    return false;
  }
  entry.cfid.clear();
  entry.cfXsdSummaryId.clear();
  entry.cfFileSpec.clear();
  // The slot becomes unused, so ID lookups skip it, and its index goes on the free list for the
  // next add.
  entry.cfConfigFileType = TConfigFileType::cftUnused;
  // The document's key is deactivated in the map object by its key index.
  if (entry.cfConfigFileDoc != nullptr) FOrvanix->DeactivateKey(entry.cfConfigFileDoc->GetKeyIndex());
  entry.cfConfigFileDoc = nullptr;
  entry.cfContextValues.reset();
  FConfigFileSpecsUnused.push_back(index);
  return true;
}

bool TOVCustomPanelSpec::RemoveAllDynamicConfigFiles(String& ErrorMessage) {
  ErrorMessage.clear();
  std::vector<String> ids;
  // The IDs are gathered first; each removal then finds its own entry by ID.
  for (const TConfigFileSpec& entry : FConfigFileSpecs)
    if (entry.cfConfigFileType == TConfigFileType::cftDynamic) ids.push_back(entry.cfid);
  for (const String& id : ids) {
    String message;
    RemoveDynamicConfigFile(id, message);
    if (!message.empty()) AppendLine(ErrorMessage, message);
  }
  // True when no removal reported a message.
  return ErrorMessage.empty();
}

}  // namespace vrd
