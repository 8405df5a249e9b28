#pragma once
// The keyed document: the XML document through which everything above the XML model reads
// and writes configuration files. It adds a file name, a required root element name, a
// context attribute with a default context, a record of the last node found, a LastError
// text, warnings, and the variables defined in the document.
//
// Node operations take a path in the XPath mini-syntax given as a list of parts (joined by
// XPathFromConstArray) and a context usage. A configuration element may stand once plain
// and once per context; the variants carry the context attribute.
//
// Threads: a document is used by one thread at a time, on the thread of the map it belongs
// to; documents of separate maps may be used on separate threads at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "veredav/Source/map/OrvaneErrors.h"
#include "veredav/Source/map/XPath.h"
#include "veredav/Source/xml/WideXml.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"
#include "veredav/platform/Variant.h"

namespace vrd {

class TOrvaneKey;
class TOrvanix;

// cxNone: only the plain element counts, context variants are passed over. cxOptional: the
// variant of the context when it exists, else the plain element. cxRequired: only the
// variant of the context.
enum class TContextUsage : uint8_t { cxNone, cxOptional, cxRequired };

// A saved copy of what the last node access found. lndLastError is never copied either way.
struct TLastNodeDetails {
  String lndLastError;
  TWideXmlNode* lndLastNode = nullptr;  // not owned
  bool lndLastNodeAttrFound = false;
  TContextUsage lndLastNodeContextUsage = TContextUsage::cxOptional;
  bool lndLastNodeContextUsed = false;
  String lndLastNodeContextValue;
  String lndLastNodeSelectAttrID;
};

// The deepest nesting of variables inside variables that is expanded.
inline constexpr int kMaxVarNesting = 64;
// The most characters that one expansion produces, the values of nested variables included.
inline constexpr int kMaxVarExpansion = 4 << 20;

// Called when a keyed document reloaded its file; Sender is the document's key.
using TKeyedFileChangedEvent = std::function<void(TOrvaneKey* Sender)>;

class TOrvaneXmlDoc : public TWideOvXml {
 public:
  // An empty document (the base's default content); the file is not read.
  TOrvaneXmlDoc(const String& AFileName, const String& ARequiredRootNodeName, const String& AContextDefault,
                const String& AContextAttributeID);
  // An update still open ends here: the changes are dropped and the file is released.
  ~TOrvaneXmlDoc() override;

  const String& GetFileSpec() const { return FFile.Name; }
  const String& GetRequiredRootNodeName() const { return FRequiredRootNodeName; }
  const String& GetContextAttributeID() const { return FContextAttributeID; }
  const String& GetContextDefault() const { return FContextDefault; }
  // The document's own set; it counts only while the document belongs to no map.
  TErrorDetailAllowedSet GetErrorDetailAllowed() const { return FErrorDetailAllowed; }
  void SetErrorDetailAllowed(TErrorDetailAllowedSet AValue) { FErrorDetailAllowed = AValue; }
  // The text of the last failure; every lookup clears it first.
  const String& GetLastError() const { return FLastError; }
  // Failed value conversions of reads and variables left unexpanded, one line each.
  const TStringList& GetWarnings() const { return FWarnings; }
  void ClearWarnings() { FWarnings.Clear(); }

  // What the last node access found.
  TWideXmlNode* GetLastNode() const { return FLookup.Details.lndLastNode; }
  void SetLastNode(TWideXmlNode* AValue) { FLookup.Details.lndLastNode = AValue; }
  bool GetLastNodeAttrFound() const { return FLookup.Details.lndLastNodeAttrFound; }
  TContextUsage GetLastNodeContextUsage() const { return FLookup.Details.lndLastNodeContextUsage; }
  bool GetLastNodeContextUsed() const { return FLookup.Details.lndLastNodeContextUsed; }
  const String& GetLastNodeContextValue() const { return FLookup.Details.lndLastNodeContextValue; }
  // Cleared with the other details; no operation sets it.
  const String& GetLastNodeSelectAttrID() const { return FLookup.Details.lndLastNodeSelectAttrID; }

  // The state of the last load or save, and the XsdSummary's settings.
  // The document's text right after the last load attempt, SaveFile or EndUpdate. Unless
  // the document was read in whole or written in a Unicode encoding, it is kept; else it is
  // the text of the unchanged document, or of the file read again once it changed.
  String GetContentBeforeChanges();
  // The file's age at the same moments; the default age when the file did not exist.
  const TFileAge& GetFileAgeBeforeChanges() const { return FFile.AgeBeforeChanges; }
  // The last load succeeded and validated.
  bool GetXmlOK() const { return FFile.Loaded; }
  bool GetContextSupported() const { return FSummary.GetContextSupported(); }
  bool GetDeleteEmptyNodesOnSave() const { return FSummary.GetDeleteEmptyNodesOnSave(); }
  // The document's own copy of its XsdSummary; null when none is set.
  TWideXmlNode* GetXsdSummary() const { return FSummary.Node(); }
  const String& GetXsdUrl() const { return FSummary.GetXsdUrl(); }
  // The slot of the key that owns the document; -1 without a key.
  int32_t GetKeyIndex() const;

  // ---- Node access ---------------------------------------------------------------------
  // StartNode is a node of this document or null; then the path starts at the top element,
  // or at the document level when it begins with "/". With cxNone the path is looked up as
  // it stands; with another usage the variant of ContextDefault is looked for first.
  // Element names match ignoring ASCII case, predicate values exactly (a missing attribute
  // reads as empty). In the last step, unless a predicate names the context attribute,
  // elements that carry it are passed over. With AllowCreate a missing step is made, with
  // its predicates as attributes; a position never stops a new element being added.
  // Bad paths, a wrong top element in an absolute path and an empty path with a context
  // usage raise EOrvaneException. A document without a top element finds nothing.
  TWideXmlNode* ONode(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                      bool AllowCreate);
  // Reads expand variables in the text and convert it to the type of DefaultResult; a
  // failed conversion gives DefaultResult and adds a line to Warnings. A missing node or
  // attribute gives DefaultResult.
  TVariant ONodeAttr(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                     const TVariant& DefaultResult, const String& SelectAttributeID);
  TVariant ONodeValue(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                      const TVariant& DefaultResult);
  // Saves set Value's text form on the node found or created; with AllowCreate and a
  // context usage the context attribute is then moved last. They never raise: a failure is
  // false with its reason in LastError (empty when the node is just not there).
  bool ONodeAttrSave(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                     const TVariant& Value, const String& SelectAttributeID, bool AllowCreate);
  bool ONodeValueSave(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                      const TVariant& Value, bool AllowCreate);

  // ---- Loading, saving and the update transaction (UpdateTransaction.cpp) -------------
  // The file is changed only inside a transaction: BeginUpdate holds it against other
  // writers, the document is changed in memory, EndUpdate validates it and replaces the
  // file (or CancelUpdate throws the changes away). LoadFile and SaveFile are refused while
  // a transaction is open; a document changed in memory outside one cannot begin one. The
  // refusals raise EOrvaneException; every other failure is false with LastError built by
  // FileErrorText.

  // Reads the file and validates it. ContentBeforeChanges and FileAgeBeforeChanges are
  // recorded also when it fails.
  bool LoadFile();
  // Validates and replaces the file with a UTF-8 byte-order mark and the document's text;
  // allowed only after a successful LoadFile. With DeleteEmptyNodesOnSave the empty nodes
  // are deleted first.
  bool SaveFile();
  // Holds the file against other writers. When it changed on disk since the last load or
  // save, it is read again first (FileReloaded true) and the map's OnKeyedFileReloaded is
  // called with the key. False, holding nothing, when the file is missing, held by another
  // writer or fails to load again.
  bool BeginUpdate(bool& FileReloaded);
  // Validates the document (deleting empty nodes first when asked) and replaces the held
  // file with its text, in the encoding the file was read in: UTF-16 with its byte-order
  // mark, UTF-8 and the 8-bit code page without one. The whole text is encoded before the
  // file is touched, and the file is replaced whole or not at all. An invalid document is
  // cancelled. A file that another process replaced or changed meanwhile is not written:
  // the document is read again from it and the result is false. Ends the transaction in
  // every case.
  bool EndUpdate();
  // The document goes back to ContentBeforeChanges and the file is released.
  void CancelUpdate();
  // Whether the file's age differs from FileAgeBeforeChanges (always, when it is missing);
  // false without a file name.
  bool HasChangedOnDisk() const;

  // ---- XsdSummary and validation (XsdSummary.cpp) --------------------------------------
  // A summary is an element S whose first child describes the top element; each
  // description lists the allowed element children in their order, and one without
  // children is a leaf. S carries "xsd" (the schema location the top element must
  // declare), "contextSupported" and "deleteEmptyNodes" ("true" or "false", any case).
  // Each form returns true exactly when ErrorMsg is empty and never raises. A failed node or
  // string form leaves the document without a summary and with its earlier settings.

  // Keeps a deep copy of the summary element; only once per document.
  bool SetXsdSummary(const TUtf8XmlNode* XsdSummaryRootNodeToCopy, String& ErrorMsg);
  // The summary element as XML text; only once per document.
  bool SetXsdSummary(const String& XsdSummaryAsString, String& ErrorMsg);
  // Only the schema location and the two flags, no element sequence. May be repeated until
  // a node or string form succeeded.
  bool SetXsdSummary(const String& AXsdUrl, bool AContextSupported, bool ADeleteEmptyNodesOnSave, String& ErrorMsg);
  // Checks the top element's name (exactly), its declared schema location (ignoring ASCII
  // case) and, with a summary element, the element sequence of the whole tree. A failure
  // text starts with "Validation failed\n".
  bool ValidatesOK(String& ErrorMsg);

  // A keyed document is read and written by LoadFile and SaveFile: these always raise.
  [[noreturn]] void LoadFromFile(const Utf8String& AFileName) override;
  [[noreturn]] void SaveToFile(const Utf8String& AFileName) override;

  // ---- Variables (Variables.cpp) -------------------------------------------------------
  // The "Variables" element below the top element holds the delimiters in "begin" and
  // "end"; its "Var" children carry "name" and "value". A use is begin + name + end.
  // Names are matched exactly; an empty name never names a variable.

  // The delimiters; true when both are non-empty.
  bool VarGetDelimiters(String& BeginDelim, String& EndDelim);
  // The value of the variable, with the variables it uses expanded; empty when it is not
  // defined.
  String VarValue(const String& AVarName);
  // AValue with every use of a defined variable with a value replaced by that value. A use
  // inside the value of the variable it names (directly or through others), one nested
  // deeper than kMaxVarNesting, or one whose value would take the expansion past
  // kMaxVarExpansion characters, stays as written and adds a warning. The last-node details
  // are left as they were. ANode plays no part.
  String ExpandVarsIn(const String& AValue, TWideXmlNode* ANode = nullptr);
  // Whether a value or attribute value anywhere below the top element holds both
  // delimiters.
  bool VarDelimitersInUse();
  // Whether a value or attribute value below ParentNode (the top element when null) holds
  // a use of the variable.
  bool VarIsInUse(TWideXmlNode* ParentNode, const String& AVarName);
  // These change the document in memory; a refusal is false with the reason in LastError.
  bool SaveVarDelimiters(const String& BeginDelimiter, const String& EndDelimiter);
  bool SaveVar(TWideXmlNode* ParentNode, const String& VarName, const String& Value);
  bool DeleteVar(TWideXmlNode* ParentNode, const String& VarName);

 private:
  friend class TOrvaneXmlDocAdmin;
  // The map and the key that own documents use the operations of the next section and the
  // loading and lookup steps below it, never the members.
  friend class TOrvanix;
  friend class TOrvaneKey;

  // ---- For the map and the key -----------------------------------------------------
  // Ties the document to the map it belongs to and to the key that owns it (null for a
  // keybox).
  void AttachTo(TOrvanix& AOrvanix, TOrvaneKey* AOrvaneKey);
  bool BelongsTo(const TOrvanix& AOrvanix) const { return FOrvanix == &AOrvanix; }
  // LastError for a key's file that is not there: it was not found where it was located.
  void NoteFileNotFound();
  // The last read found a file of that name.
  bool GetFileFound() const { return FFile.Found; }
  bool GetUpdateInProgress() const { return FFile.UpdateInProgress; }
  // What the last-node details say after a context lookup.
  void NoteContextLookup(bool ContextUsed, TContextUsage ContextUsage, const String& Context);

  // The set that decides the detail of texts: the map's once the document belongs to one.
  TErrorDetailAllowedSet ErrorDetailInUse() const;
  [[noreturn]] void RaiseError(const String& Msg, const String& MethodName) const;

  // What the document's key and map give it (KeyAndMap.cpp): the key's description for
  // failure texts (none without a key), and the call of the map's OnKeyedFileReloaded.
  std::optional<String> KeyDescription() const;
  void DoKeyedFileReloaded();
  // FileErrorText for this document's file and key.
  String FileError(const String& Verb, const String& Reason) const;

  // LoadFile of the file opened on FileSpec (TUtf8OvXml::OpenIfPresent), for a map's Reset.
  bool LoadFile(std::unique_ptr<TFileStream> Opened);
  // The steps of LoadFile after its refusal, on Opened when given; true when the file loaded
  // and validated.
  bool ReadFile(std::unique_ptr<TFileStream> Opened = nullptr);
  // For a map's Reset: when this document loaded AFileName whole and valid, holds it as the
  // file is now, unchanged in memory, outside a transaction and without an XsdSummary, it
  // becomes what a new document with AContextDefault would be after LoadFile (the last-node
  // details, LastError and Warnings cleared) and the result is true.
  bool TakeAgainAsLoaded(const String& AFileName, const String& AContextDefault);
  // The state before changes: the document's text kept, or the file as it is at Age holds
  // it; both with the document's change count, by which a change is known.
  void RecordContentAsText();
  void RecordContentInFile(const TFileAge& Age);
  bool ChangedSinceRecorded() const;
  // The tree read from the file, replacing the one the document has; false, with nothing read,
  // when no file has that name. Age: the file's as it was opened.
  bool ReadContentFrom(const Utf8String& FileName, TFileAge& Age, std::unique_ptr<TFileStream> Opened = nullptr);
  // After the document's text was written to the file: InFile, the file holds it exactly
  // (a Unicode encoding); else the text is kept.
  void RecordStateBeforeChanges(bool InFile);
  // The same with the file's age already known.
  void RecordStateBeforeChanges(bool InFile, const TFileAge& age);
  // After a write that failed: the recorded state follows what the failure left on disk.
  // OldFileWasRecorded: the file replaced was the one last loaded or saved.
  void RecordStateAfterFailedWrite(TRewriteOutcome Outcome, bool OldFileWasRecorded, bool InFile);
  // Writes the document's text to Out in the encoding it was read in, as the file is to hold
  // it; raises EFilerError for a character that XML cannot hold.
  void WriteEncodedText(TStream& Out);
  void DeleteEmptyNodesWhenAsked();
  // Whether the held file is still the one the path names, unchanged since it was recorded.
  bool HeldFileUnchanged() const;
  // Ends the transaction: the file is released.
  void CloseUpdate();
  [[noreturn]] void RaiseInvalidDuringUpdate(const char16_t* MethodName) const;

  // The parsed path with each step tied to its XsdSummary description, when the document
  // has a summary element. The walk starts at StartNode; with SkipFirst the first step
  // names StartNode itself. A step outside the summary raises.
  TXPathElements GetXPathElementsEx(TWideXmlNode* StartNode, const String& XPath, bool SkipFirst);
  TLastNodeDetails GetLastNodeDetails() const;
  void SetLastNodeDetails(const TLastNodeDetails& ADetails);
  // The reset of the last-node details and LastError that starts every lookup.
  void BeginLookup();

  // The find-or-create rule on a path text.
  TWideXmlNode* ONodeCommon(TWideXmlNode* StartNode, const String& XPath, bool AllowCreate);
  // The context lookup.
  TWideXmlNode* OCNodeCommon(TWideXmlNode* StartNode, const String& XPath, TContextUsage ContextUsage,
                             const String& Context, bool AllowCreate);
  // The walk of parsed steps from Current, from step First on; sets LastNode. Indexed: a step
  // with a "name" predicate and no position looks among the children through the name index.
  TWideXmlNode* FindElements(TWideXmlNode* Current, const TXPathElements& Elements, size_t First, bool AllowCreate,
                             bool Indexed = false);
  // The first child of Parent that step E finds, its "name" predicate being Name, taken from
  // the name index (built for Parent when it has no entry yet).
  TWideXmlNode* IndexedChild(const TWideXmlNode& Parent, const TXPathElement& E, const String& Name,
                             const Utf8String* SkipAttr);
  // A new element for step E under Parent. Without an XsdSummary description it is
  // appended; with one it goes beside its same-named siblings, or after the nearest
  // earlier sibling kind of the summary, else first. PlainLeaf: E is the last step and
  // names no context, so the plain element of a leaf goes before its variants.
  TWideXmlNode* PlaceNewElement(TWideXmlNode* Parent, const TXPathElement& E, bool PlainLeaf);

  // The ONode lookup (Context null: ContextDefault, cxNone plain) or the OCNode lookup.
  TWideXmlNode* Lookup(TWideXmlNode* StartNode, const String& XPath, TContextUsage ContextUsage,
                       const String* Context, bool AllowCreate);
  TVariant ReadAttr(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                    const String* Context, const TVariant& DefaultResult, const String& SelectAttributeID);
  TVariant ReadValue(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                     const String* Context, const TVariant& DefaultResult);
  // SelectAttributeID null: the element's value is saved.
  bool Save(const char16_t* MethodName, TWideXmlNode* StartNode, const TXPathParts& XPath,
            TContextUsage ContextUsage, const String* Context, const TVariant& Value,
            const String* SelectAttributeID, bool AllowCreate);
  void MoveContextAttributeLast(TWideXmlNode* Node) const;

  // The "Variables" element below the top element, as ONode finds it with cxNone. Every
  // expansion asks for it, so without an XsdSummary to tie the step to, no path is parsed.
  TWideXmlNode* FindVariables();
  // The "Var" of that name inside "Variables" below ParentNode (the top element when
  // null), looked up as a node access with cxNone.
  TWideXmlNode* FindVar(TWideXmlNode* ParentNode, const String& VarName, bool AllowCreate);
  String ExpandUses(const String& AValue);
  void AddWarningOnce(const String& Warning);

  // ---- The members, one job each ----------------------------------------------------

  // The file and its transaction (UpdateTransaction.cpp): the name, what the last read found,
  // the file's age and the document's content at the last load or save, and the handle held
  // while an update is open.
  struct TFileTransaction {
    String Name;
    bool Found = false;   // the last read found a file of that name
    bool Loaded = false;  // the last load read the file and it validated
    // With the hash of what the file held, where that is known; a check that reads the same
    // bytes again notes when.
    mutable TFileAge AgeBeforeChanges;
    // Kept only when the file cannot give the text back (ContentInFile false); the change
    // count tells a change since.
    String ContentBeforeChanges;
    bool ContentInFile = false;
    uint64_t ChangeCountBeforeChanges = 0;
    std::unique_ptr<TFileUpdateHandle> Held;  // while an update is open
    bool UpdateInProgress = false;

    Utf8String SystemName() const;
    // Whether the file differs from AgeBeforeChanges (FileChangedSince); a file that cannot
    // be queried always differs.
    bool ChangedOnDisk() const;
    // Whether the held file's age or what it holds (read afresh) differs from
    // AgeBeforeChanges.
    bool HeldDiffers() const;
  };

  // The XsdSummary and the validation against it (XsdSummary.cpp).
  class TSummaryRules {
   public:
    // The checks and the copy shared by the node and the string forms; the failure text,
    // empty when the summary was taken.
    String Take(const TUtf8XmlNode* S, const String& RequiredRootNodeName);
    // The schema location and the two flags alone.
    void TakeSettings(const String& AXsdUrl, bool AContextSupported, bool ADeleteEmptyNodesOnSave);
    // The failure text of the validation of the document's top element (null when it has
    // none), without its heading; empty when it is valid.
    String Check(const TWideXmlNode* Top, const String& RequiredRootNodeName,
                 const String& ContextAttributeID) const;

    // A node or string form succeeded.
    bool IsSet() const { return FSet; }
    // Nothing was taken: no summary, no schema location, both flags false.
    bool IsEmpty() const;
    TWideXmlNode* Node() const { return FCopy.get(); }
    // The description of the top element in the copy: its first element; null without one.
    TWideXmlNode* TopDescription() const;
    const String& GetXsdUrl() const { return FXsdUrl; }
    bool GetContextSupported() const { return FContextSupported; }
    bool GetDeleteEmptyNodesOnSave() const { return FDeleteEmptyNodesOnSave; }

   private:
    std::unique_ptr<TWideXmlNode> FCopy;
    bool FSet = false;
    String FXsdUrl;
    bool FContextSupported = false;
    bool FDeleteEmptyNodesOnSave = false;
  };

  // The variable expansion under way (Variables.cpp): the variables whose values are being
  // expanded, outermost first; the characters it may still produce; the uses it left as
  // written; and the values it expanded whole.
  class TExpansionState {
   public:
    // One expansion call: the outermost starts the budget and the values and drops the
    // values after it.
    class TScope {
     public:
      explicit TScope(TExpansionState& AState);
      ~TScope();
      TScope(const TScope&) = delete;
      TScope& operator=(const TScope&) = delete;

     private:
      TExpansionState& FState;
    };
    // The expansion of one variable's value: the variable is being expanded while it lasts.
    class TInValue {
     public:
      TInValue(TExpansionState& AState, const String& AVarName);
      ~TInValue();
      // The value expanded: kept for the rest of the expansion when no use in it was left
      // as written, for it is then part of no cycle and the same wherever it is used.
      void Expanded(const String& Value);
      TInValue(const TInValue&) = delete;
      TInValue& operator=(const TInValue&) = delete;

     private:
      TExpansionState& FState;
      const String& FVarName;
      int FCutsBefore;
    };

    // The value this expansion already gave the variable; null when none.
    const String* Known(const String& AVarName) const;
    // Why a use of the variable stays as written (in its own value, nested too deep, the
    // budget spent), counted as a cut; empty when it may be expanded.
    String Refusal(const String& AVarName);
    // Takes a value's characters from the budget; false, the budget spent and a cut counted,
    // when it holds fewer.
    bool Spend(size_t Characters);

    // No expansion call is under way.
    bool Outermost() const { return FDepth == 0; }
    // The cuts counted so far: an expansion that added none left every use it met expanded.
    int Cuts() const { return FCuts; }

    // What a whole expansion of a text gave and the LastError it left: an outermost call
    // depends on nothing but the text, the tree and the context attribute (fixed for the
    // document), so one that made no cut gives the same again while the change count holds.
    struct TKept {
      String Result;
      String LastError;
    };
    // The kept expansion of AValue on the tree of ChangeCount; null when none (all are
    // dropped once the count moved on).
    const TKept* KeptFor(const String& AValue, uint64_t ChangeCount);
    // Keeps an expansion of AValue made on the tree of ChangeCount; long texts are not kept.
    void Keep(const String& AValue, uint64_t ChangeCount, const String& Result, const String& LastError);

   private:
    std::vector<String> FExpandingVars;
    int FDepth = 0;  // the expansion calls under way, the outermost included
    int64_t FLeft = 0;
    int FCuts = 0;
    std::unordered_map<String, String> FExpandedVars;
    std::unordered_map<String, TKept> FKept;
    uint64_t FKeptCount = 0;  // the change count FKept holds for
  };

  // The lookup state (OrvaneXmlDoc.cpp): what the last node access found, and the name index.
  class TLookupState {
   public:
    // Per element name in lower case and decoded "name" value, the children of one parent,
    // in document order.
    using TChildrenByName = std::unordered_map<Utf8String, std::vector<TUtf8XmlNode*>>;

    // What the last node access found; its lndLastError stays empty, as LastError holds it.
    TLastNodeDetails Details;
    // The name index's entry for Parent, built when it has none. The index holds for the
    // change count it was built at and is dropped at the first lookup after any change, so
    // it never answers for a tree that is gone.
    const TChildrenByName& ChildrenByName(const TUtf8XmlNode& Parent, uint64_t ChangeCount);

   private:
    std::unordered_map<const TUtf8XmlNode*, TChildrenByName> FNameIndex;
    uint64_t FNameIndexCount = 0;
  };

  // Not owned; set for the documents of keys and maps, null for documents made directly.
  [[maybe_unused]] TOrvaneKey* FOrvaneKey = nullptr;
  [[maybe_unused]] TOrvanix* FOrvanix = nullptr;
  String FContextAttributeID;
  String FContextDefault;
  TErrorDetailAllowedSet FErrorDetailAllowed;
  String FLastError;
  String FRequiredRootNodeName;
  TStringList FWarnings;
  TFileTransaction FFile;
  TSummaryRules FSummary;
  TExpansionState FExpansion;
  TLookupState FLookup;
};

// The operations with an explicit context, for the panel specification model and the main
// window. It is a view over any keyed document (not owned), made where it is needed:
// TOrvaneXmlDocAdmin(Doc).OCNode(...). Each operation is its ONode form with Context in
// place of ContextDefault; with cxNone only the variant of Context is looked for.
class TOrvaneXmlDocAdmin {
 public:
  explicit TOrvaneXmlDocAdmin(TOrvaneXmlDoc& ADocument) : FDocument(ADocument) {}

  // The parser of the mini-syntax, raising through the document.
  TXPathElements GetXPathElements(const String& XPath) const;
  TWideXmlNode* OCNode(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                       const String& Context, bool AllowCreate);
  TVariant OCNodeAttr(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                      const String& Context, const TVariant& DefaultResult, const String& SelectAttributeID);
  TVariant OCNodeValue(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                       const String& Context, const TVariant& DefaultResult);
  bool OCNodeAttrSave(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                      const String& Context, const TVariant& Value, const String& SelectAttributeID,
                      bool AllowCreate);
  bool OCNodeValueSave(TWideXmlNode* StartNode, const TXPathParts& XPath, TContextUsage ContextUsage,
                       const String& Context, const TVariant& Value, bool AllowCreate);

 private:
  TOrvaneXmlDoc& FDocument;
};

}  // namespace vrd
