// The map component: construction, Reset with its keyboxes and default context, the
// property setters, the warnings and the property list.
#include "veredav/Source/map/Orvanix.h"

#include <array>
#include <exception>
#include <mutex>
#include <unordered_map>

#include "veredav/Source/map/EnvironmentVariable.h"
#include "veredav/Source/map/MapMessages.h"
#include "veredav/Source/map/OrvaneKey.h"
#include "veredav/Source/map/OrvanixBranch.h"
#include "veredav/Source/map/ProcessEnvironment.h"
#include "veredav/Source/map/PropertyInfo.h"
#include "veredav/Source/xml/WideXml.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/NumberText.h"
#include "veredav/platform/Variant.h"

using namespace vrd::map_texts;

namespace vrd {

namespace {

// Adds one '/' only when it is missing, and leaves an empty path empty, so that an unset root
// stays empty. Example: "a" becomes "a/", while "a/" and "" are unchanged.
String WithTrailingDelimiter(const String& Path) {
  return Path.empty() || Path.back() == u'/' ? Path : Path + u'/';
}

bool IsAsciiDigit(char16_t C) { return C >= u'0' && C <= u'9'; }

// The name of a module's file without its extension: for a shared library, ".so" and the
// version numbers that may follow it (libfoo.so.1.2 is libfoo).
String NameWithoutExtension(const String& FileName) {
  String name = ExtractFileName(FileName);
  // Tries every ".so" in the name, because only the one that ends the name (after any dotted
  // version numbers) counts. Example: "foo.sonic" fails at its ".so" and falls through to the
  // last-dot rule, giving "foo".
  for (size_t so = name.find(u".so"); so != String::npos; so = name.find(u".so", so + 1)) {
    size_t at = so + 3;
    // Each pass takes one ".digits" group. Example "libfoo.so.1.2": at moves from 9 to 11, then to
    // 13, which is the size.
    while (at < name.size() && name[at] == u'.' && at + 1 < name.size() && IsAsciiDigit(name[at + 1])) {
      ++at;
      while (at < name.size() && IsAsciiDigit(name[at])) ++at;
    }
    // The test so > 0 keeps a name that begins with ".so" from being cut down to nothing here.
    if (so > 0 && at == name.size()) return name.erase(so);
  }
  // Any other name loses only its last extension: "a.b.exe" becomes "a.b".
  const size_t dot = name.rfind(u'.');
  if (dot != String::npos) name.erase(dot);
  return name;
}

bool FileExists16(const String& FileName) { return FileExists(FileNameToSystem(FileName)); }

// The "value" of the first "DefaultContext" below the root of FileName when the root is
// named RootName (ignoring case); empty when the file is missing (Missing then true) or cannot
// be read (a folder of that name cannot).
// Age: the file's as it was opened; the default age when there is none or it cannot be opened.
String ReadDefaultContext(const Utf8String& FileName, const char16_t* RootName, TFileAge& Age, bool& Missing) {
  Missing = false;
  try {
    // A null stream means the file is absent. Any other failure is left to the load below, which
    // gives an empty value with Missing still false.
    std::unique_ptr<TFileStream> file = TWideOvXml::OpenIfPresent(FileName);
    if (file == nullptr) {
      Missing = true;
      return String();
    }
    TWideOvXml doc;
    if (!doc.LoadFromFileIfPresent(std::move(file), Age)) return String();
    const TWideXmlNode* root = doc.GetRoot();
    // The root name is compared as text, ignoring case. A document with another root yields an
    // empty value, just as an unreadable one does.
    if (root == nullptr || !SameText(root->GetName(), RootName)) return String();
    const TWideXmlNode* element = root->NodeByName(kSDefaultContextElement);
    return element != nullptr ? element->GetAttributeByName(kSValueAttribute) : String();
  } catch (const std::exception&) {
    return String();
  }
}

// The default-context values read in this process, by file, with the root name asked for and
// the age of the file they came from: any map's Reset takes a value again while its file keeps
// that age, as it would read it again.
class TContextValues {
 public:
  // True with Value and Age when the file is known and still has the age it was read at, or
  // is gone (Value empty, Age the default); false when it must be read.
  bool Find(const Utf8String& FileName, const char16_t* RootName, String& Value, TFileAge& Age) {
    {
      // The lock covers only the map. The file-system calls below run without it, so one slow disk
      // check does not hold up other maps.
      const std::lock_guard<std::mutex> hold(FLock);
      const auto known = FValues.find(FileName);
      // The root name is compared as a pointer, not as text. The same file asked for with another
      // root constant counts as unknown and is read again.
      if (known == FValues.end() || known->second.RootName != RootName) return false;
      Age = known->second.Age;
      Value = known->second.Value;
    }
    // A file that has gone since it was read answers at once with an empty value and its absent
    // age, with no read.
    const TFileAge now = FileAgeOf(FileName);
    if (!now.Exists) {
      Value.clear();
      Age = now;
      return true;
    }
    if (FileChangedSince(FileName, Age)) return false;
    // A later look that found the same bytes is kept for the next one.
    const std::lock_guard<std::mutex> hold(FLock);
    // The entry is looked up again because another thread may have replaced it or cleared the map
    // while the lock was free. Only an entry with the same age takes the new look time.
    if (const auto known = FValues.find(FileName); known != FValues.end() && known->second.Age == Age)
      known->second.Age.LookedAtNs = Age.LookedAtNs;
    return true;
  }
  void Keep(const Utf8String& FileName, const char16_t* RootName, const TFileAge& Age, const String& Value) {
    const std::lock_guard<std::mutex> hold(FLock);
    // Past kMostFiles entries, the whole cache is dropped rather than trimmed. Memory stays
    // bounded, and the only cost is one more read per file.
    if (FValues.size() >= kMostFiles) FValues.clear();
    FValues[FileName] = TValue{RootName, Age, Value};
  }

 private:
  static constexpr size_t kMostFiles = 256;
  struct TValue {
    const char16_t* RootName;
    TFileAge Age;
    String Value;
  };
  std::mutex FLock;
  std::unordered_map<Utf8String, TValue> FValues;
};

// One cache for every map in the process. It is built on first use, and that start is thread-safe.
TContextValues& ContextValues() {
  static TContextValues values;
  return values;
}

// What a keybox that is not there leaves in its warnings.
const String& NotFoundWarning(const char16_t* WarningText) {
  // Both texts are formatted once and shared. Any WarningText pointer other than the local one
  // gets the branch text.
  static const String local = Format(kSErrorLoadingLocalKeybox, {kSFileNotFound});
  static const String branch = Format(kSErrorLoadingBranchKeybox, {kSFileNotFound});
  return WarningText == kSErrorLoadingLocalKeybox ? local : branch;
}

// ---- The property list -------------------------------------------------------------------

String BoolText(bool B) { return TVariant(B).ToString(); }

// kNames is indexed by the enum's value, so its order must follow TErrorDetailAllowed. Example: a
// set with the first and last members gives "[edFileNames,edMethodNames]", and an empty set gives
// "[]".
String DetailSetText(TErrorDetailAllowedSet Set) {
  static constexpr const char16_t* kNames[] = {u"edFileNames", u"edFilePathsAndNames", u"edComponentNames",
                                               u"edMethodNames"};
  String text = u"[";
  for (int i = 0; i < 4; ++i) {
    if (!Set.Contains(static_cast<TErrorDetailAllowed>(i))) continue;
    if (text.size() > 1) text += u',';
    text += kNames[i];
  }
  return text + u"]";
}

String LocationText(TLocalKeyboxLocation L) {
  static constexpr const char16_t* kNames[] = {u"klExecutablePath", u"klLibraryPath", u"klCustom"};
  // Indexed by the enum's value, like DetailSetText, so the three names follow
  // TLocalKeyboxLocation's order.
  return kNames[static_cast<int>(L)];
}

// An event shows whether a handler is assigned; the property list itself shows nothing.
String EventText(bool Assigned) { return Assigned ? u"(assigned)" : String(); }

using TTextOf = String (*)(TOrvanix&);
struct TListedProperty {
  std::u16string_view Name;
  TTextOf Text;
};

constexpr TListedProperty kComponentListed[] = {
    {u"Name", [](TOrvanix& M) { return M.GetName(); }},
    {u"Tag", [](TOrvanix& M) { return IntToStr(M.GetTag()); }},
};

constexpr TListedProperty kOrvanixListed[] = {
    {u"BranchKeybox", [](TOrvanix& M) { return M.GetBranchKeybox(); }},
    {u"BranchKeyboxExists", [](TOrvanix& M) { return BoolText(M.GetBranchKeyboxExists()); }},
    {u"BranchKeyboxXmlOK", [](TOrvanix& M) { return BoolText(M.GetBranchKeyboxXmlOK()); }},
    {u"BranchKeyboxWarnings", [](TOrvanix& M) { return M.GetBranchKeyboxWarnings(); }},
    {u"DefaultMapContext", [](TOrvanix& M) { return M.GetDefaultMapContext(); }},
    {u"DefaultUserName", [](TOrvanix& M) { return M.GetDefaultUserName(); }},
    {u"ErrorDetailAllowed", [](TOrvanix& M) { return DetailSetText(M.GetErrorDetailAllowed()); }},
    {u"ExecutableNameNoExt", [](TOrvanix& M) { return M.GetExecutableNameNoExt(); }},
    {u"ExecutablePath", [](TOrvanix& M) { return M.GetExecutablePath(); }},
    {u"KeyLastError", [](TOrvanix& M) { return M.GetKeyLastError(); }},
    {u"LibraryNameNoExt", [](TOrvanix& M) { return M.GetLibraryNameNoExt(); }},
    {u"LibraryPath", [](TOrvanix& M) { return M.GetLibraryPath(); }},
    {u"LocalKeybox", [](TOrvanix& M) { return M.GetLocalKeybox(); }},
    {u"LocalKeyboxExists", [](TOrvanix& M) { return BoolText(M.GetLocalKeyboxExists()); }},
    {u"LocalKeyboxLocation", [](TOrvanix& M) { return LocationText(M.GetLocalKeyboxLocation()); }},
    {u"LocalKeyboxPath", [](TOrvanix& M) { return M.GetLocalKeyboxPath(); }},
    {u"LocalKeyboxPrefix", [](TOrvanix& M) { return M.GetLocalKeyboxPrefix(); }},
    {u"LocalKeyboxPrefixEnabled", [](TOrvanix& M) { return BoolText(M.GetLocalKeyboxPrefixEnabled()); }},
    {u"LocalKeyboxWarnings", [](TOrvanix& M) { return M.GetLocalKeyboxWarnings(); }},
    {u"LocalKeyboxXmlOK", [](TOrvanix& M) { return BoolText(M.GetLocalKeyboxXmlOK()); }},
    {u"PropertyList", [](TOrvanix& M) {
       (void)M.GetPropertyList();
       // Reading this property calls GetPropertyList while it is already building the list. Its
       // busy flag makes that inner call return at once, and the entry shows no text.
       return String();
     }},
    {u"OrvaneBranch", [](TOrvanix& M) { return M.GetOrvaneBranch(); }},
    {u"OrvaneKeyCount", [](TOrvanix& M) { return IntToStr(M.GetOrvaneKeyCount()); }},
    {u"OrvanixEnvVarExists", [](TOrvanix& M) { return BoolText(M.GetOrvanixEnvVarExists()); }},
    {u"OrvanixRootFolder", [](TOrvanix& M) { return M.GetOrvanixRootFolder(); }},
    {u"OnDestroy", [](TOrvanix& M) { return EventText(bool(M.GetOnDestroy())); }},
    {u"OnKeyedFileReloaded", [](TOrvanix& M) { return EventText(bool(M.GetOnKeyedFileReloaded())); }},
};

// Marks an entry readable when it has a reader. Every entry in both lists has one, so all are
// listed.
template <size_t N>
constexpr std::array<TPropertyInfo, N> InfosOf(const TListedProperty (&Listed)[N]) {
  std::array<TPropertyInfo, N> infos{};
  for (size_t i = 0; i < N; ++i) infos[i] = {Listed[i].Name, Listed[i].Text != nullptr};
  return infos;
}

constexpr auto kComponentInfos = InfosOf(kComponentListed);
constexpr auto kOrvanixInfos = InfosOf(kOrvanixListed);
constexpr TPropertyTable kComponentTable{nullptr, kComponentInfos};
// The map's table names the component table as its parent, so the two lists form one chain of
// properties.
constexpr TPropertyTable kOrvanixTable{&kComponentTable, kOrvanixInfos};

// The component list is searched first. An unknown name gives nullptr, so a name passed in must
// come from one of the two lists.
TTextOf ReaderOf(std::u16string_view Name) {
  for (const TListedProperty& p : kComponentListed)
    if (p.Name == Name) return p.Text;
  for (const TListedProperty& p : kOrvanixListed)
    if (p.Name == Name) return p.Text;
  return nullptr;
}

}  // namespace

// An unset variable gives an empty root. Reset takes that emptiness as the variable's absence.
String OrvanixRootFromEnvironment() { return WithTrailingDelimiter(EnvironmentFileName(kOrvanixEnvironmentVariable)); }

// ---- Construction ----------------------------------------------------------------------

TOrvanix::TOrvanix(TComponent* AOwner) : TOrvanix(AOwner, TStartLater()) { Reset(); }

// This constructor takes the module paths but does not Reset. The public one and MakeForBranch
// each add exactly one Reset.
TOrvanix::TOrvanix(TComponent* AOwner, TStartLater)
    : TComponent(AOwner), FDefaultUserName(UserNameFromEnvironment()) {
  // The account name is looked up only when the environment gives none. It is taken lazily, in
  // GetDefaultUserName.
  if (FDefaultUserName.empty()) FAccountUser = EffectiveUserId();
  TakeModulePaths();
}

const String& TOrvanix::GetDefaultUserName() const {
  // call_once runs the lookup at most once per object, even from several threads, and only when
  // FAccountUser holds an id.
  if (FAccountUser >= 0)
    std::call_once(FAccountNameTaken, [this] { FDefaultUserName = AccountNameOfUser(FAccountUser); });
  return FDefaultUserName;
}

void TOrvanix::StartForBranch(const String& AOrvaneBranch) {
  // A Reset for the empty branch first would read the same files again and keep nothing.
  SetOrvaneBranch(AOrvaneBranch);
  // SetOrvaneBranch resets only on a change. An empty branch (or "/", which becomes empty) equals
  // the start value, so the Reset here is the only one.
  if (FOrvaneBranch.empty()) Reset();
}

TOrvanix::~TOrvanix() {
  // The handler runs first, while keys and keyboxes are still intact. Keys are then deactivated
  // before the documents they may use are freed.
  if (FOnDestroy) FOnDestroy(this);
  DeactivateAllKeys();
  FLocalKeybox.Xml.reset();
  FBranchKeybox.Xml.reset();
}

template <typename TMap>
std::unique_ptr<TMap> TOrvanix::MakeForBranch(const String& AOrvaneBranch) {
  auto map = std::make_unique<TMap>(nullptr, TStartLater());
  map->StartForBranch(AOrvaneBranch);
  return map;
}

template <typename TMap>
TMap& TOrvanix::MakeForBranch(TComponent& AOwner, const String& AOrvaneBranch) {
  // The object is made with TStartLater, so StartForBranch's Reset is the only one it gets.
  auto* map = new TMap(&AOwner, TStartLater());  // owned by AOwner from here on
  map->StartForBranch(AOrvaneBranch);
  return *map;
}

std::unique_ptr<TOrvanix> TOrvanix::CreateForBranch(const String& AOrvaneBranch) {
  return MakeForBranch<TOrvanix>(AOrvaneBranch);
}

TOrvanix& TOrvanix::CreateForBranch(TComponent& AOwner, const String& AOrvaneBranch) {
  return MakeForBranch<TOrvanix>(AOwner, AOrvaneBranch);
}

std::unique_ptr<TOrvanix> TOrvanix::CreateForService(const String& AOrvaneBranch, const String& ALocalKeyboxPrefix) {
  auto map = CreateForBranch(AOrvaneBranch);
  // The prefix is stored directly, after the branch start has already run its Reset.
  map->FLocalKeyboxPrefix = ALocalKeyboxPrefix;
  return map;
}

TOrvanix& TOrvanix::CreateForService(TComponent& AOwner, const String& AOrvaneBranch,
                                     const String& ALocalKeyboxPrefix) {
  TOrvanix& map = CreateForBranch(AOwner, AOrvaneBranch);
  map.FLocalKeyboxPrefix = ALocalKeyboxPrefix;
  return map;
}

std::unique_ptr<TOrvanixAdmin> TOrvanixAdmin::CreateForBranch(const String& AOrvaneBranch) {
  return MakeForBranch<TOrvanixAdmin>(AOrvaneBranch);
}

TOrvanixAdmin& TOrvanixAdmin::CreateForBranch(TComponent& AOwner, const String& AOrvaneBranch) {
  return MakeForBranch<TOrvanixAdmin>(AOwner, AOrvaneBranch);
}

// Fills the executable pair and the library pair, then derives the default keybox location, prefix
// and path from them. Calling it again overwrites any location or prefix that was set before.
void TOrvanix::TakeModulePaths() {
  FExecutablePath.clear();
  FExecutableNameNoExt.clear();
  FLibraryPath.clear();
  FLibraryNameNoExt.clear();
  // With project options, the paths come from the top-level owner's build target. Only the pair
  // matching that target is filled, and the other pair stays empty.
  if (FProjectOptions) {
    const TComponent* top = this;
    while (top->GetOwner() != nullptr) top = top->GetOwner();
    String& path = FProjectOptions->BuildsLibrary(top) ? FLibraryPath : FExecutablePath;
    String& name = FProjectOptions->BuildsLibrary(top) ? FLibraryNameNoExt : FExecutableNameNoExt;
    path = FProjectOptions->OutputFolder(top);
    name = NameWithoutExtension(FProjectOptions->TargetFileName(top));
  } else {
    const String program = ProgramFileName();
    FExecutablePath = ExtractFilePath(program);
    FExecutableNameNoExt = NameWithoutExtension(program);
    const String library = LibraryFileName();
    FLibraryPath = ExtractFilePath(library);
    FLibraryNameNoExt = NameWithoutExtension(library);
  }
  // Inside a library the keybox sits with the library; otherwise it sits with the executable.
  const bool inLibrary = InsideLibrary();
  FLocalKeyboxLocation = inLibrary ? TLocalKeyboxLocation::klLibraryPath : TLocalKeyboxLocation::klExecutablePath;
  FLocalKeyboxPrefix = inLibrary ? FLibraryNameNoExt : FExecutableNameNoExt;
  FLocalKeyboxPath = inLibrary ? FLibraryPath : FExecutablePath;
}

bool TOrvanix::InsideLibrary() const {
  if (FProjectOptions) {
    const TComponent* top = this;
    while (top->GetOwner() != nullptr) top = top->GetOwner();
    return FProjectOptions->BuildsLibrary(top);
  }
  // With no project options, a non-empty library path is what marks code as running inside a
  // library.
  return !FLibraryPath.empty();
}

// ---- Reset -------------------------------------------------------------------------------

void TOrvanix::Reset() {
  // Keys go first because the reload below replaces the documents they use.
  DeactivateAllKeys();
  FOrvanixRoot = OrvanixRootFromEnvironment();
  FOrvanixEnvVarExists = !FOrvanixRoot.empty();
  // A branch that does not name a folder below the root is kept, but no file is read through it.
  const String branchRefusal = GetBranchRefusal();
  // Both the list of files read and the per-round missing-file record start empty. A file found
  // missing is then not opened again within this Reset.
  FFilesRead.clear();
  FLookups = TMissingFileRound();
  // The local side runs first. It sets FDefaultMapContext, which each keybox document made or
  // taken again uses.
  ResetLocalSide(branchRefusal.empty());
  ResetBranchSide(branchRefusal);
}

String TOrvanix::GetBranchRefusal() const {
  if (FOrvaneBranch.empty()) return String();
  // The branch always ends in '/' after SetOrvaneBranch, so that '/' is dropped before the name is
  // checked. Example: "a/b/" is checked as "a/b".
  return BranchNameRefusal(std::u16string_view(FOrvaneBranch).substr(0, FOrvaneBranch.size() - 1));
}

String TOrvanix::DefaultContextOf(const String& FileName, const char16_t* RootName) {
  const Utf8String name = FileNameToSystem(FileName);
  String value;
  TFileAge age;
  // A cached value still valid for its file avoids the read. So does a file already found missing
  // in this Reset.
  if (!ContextValues().Find(name, RootName, value, age) && !FLookups.KnownMissing(name)) {
    // The age is taken before the file is read: a change while it is read shows next time.
    bool missing = false;
    value = ReadDefaultContext(name, RootName, age, missing);
    if (missing) FLookups.Missing(name);
    // Only a file that exists is cached. A missing one goes into FLookups, which lasts for this
    // Reset only.
    if (age.Exists) ContextValues().Keep(name, RootName, age, value);
  }
  // Every file asked for is recorded, found or not, with the age known for it (the default age
  // when it is absent).
  FFilesRead.push_back({name, age});
  return value;
}

void TOrvanix::ResetLocalSide(bool BranchUsable) {
  // The old document is kept aside. LoadKeyboxDocument can take it again when its file has not
  // changed.
  std::unique_ptr<TOrvaneXmlDoc> previous = FLocalKeybox.Clear();
  FLocalKeyboxSuffix = kSKeyboxFileName;
  FKeyLastError.clear();

  // The first non-empty value wins, searched in this order: the context file beside the local
  // keybox, the branch folder's context file, then the global file under the root.
  FDefaultMapContext = DefaultContextOf(FLocalKeyboxPath + kSContextFileName, kSContextRoot);
  if (FDefaultMapContext.empty() && FOrvanixEnvVarExists) {
    if (BranchUsable)
      FDefaultMapContext = DefaultContextOf(FOrvanixRoot + FOrvaneBranch + kSContextFileName, kSContextRoot);
    if (FDefaultMapContext.empty())
      FDefaultMapContext = DefaultContextOf(FOrvanixRoot + kSGlobalFileName, kSGlobalRoot);
  }

  // The file name is path + optional prefix + suffix. Example: with path "/opt/app/" and prefix
  // "app" enabled, it is "/opt/app/app" followed by the keybox file name.
  LoadKeybox(FLocalKeybox,
             FLocalKeyboxPath + (FLocalKeyboxPrefixEnabled ? FLocalKeyboxPrefix : String()) + FLocalKeyboxSuffix,
             kSErrorLoadingLocalKeybox, std::move(previous));
}

void TOrvanix::ResetBranchSide(const String& BranchRefusal) {
  std::unique_ptr<TOrvaneXmlDoc> previous = FBranchKeybox.Clear();

  // Each early return leaves only a warning and no document. The previous document is freed here
  // as well.
  if (FOrvaneBranch.empty()) {
    FBranchKeybox.Warnings = Format(kSErrorLoadingBranchKeybox, {kSBranchNotSpecified});
    return;
  }
  if (!FOrvanixEnvVarExists) {
    FBranchKeybox.Warnings = Format(kSErrorLoadingBranchKeybox, {kSEnvVarNotFound});
    return;
  }
  if (!BranchRefusal.empty()) {
    FBranchKeybox.Warnings = Format(kSErrorLoadingBranchKeybox, {BranchRefusal});
    return;
  }
  LoadKeybox(FBranchKeybox, FOrvanixRoot + FOrvaneBranch + kSKeyboxFileName, kSErrorLoadingBranchKeybox,
             std::move(previous));
}

// Empties the slot and hands its document to the caller, leaving Xml null.
std::unique_ptr<TOrvaneXmlDoc> TOrvanix::TKeyboxSlot::Clear() {
  FileName.clear();
  Exists = false;
  FileAge = TFileAge();
  Warnings.clear();
  return std::move(Xml);
}

void TOrvanix::LoadKeybox(TKeyboxSlot& Keybox, const String& FileName, const char16_t* WarningText,
                          std::unique_ptr<TOrvaneXmlDoc> Previous) {
  Keybox.FileName = FileName;
  const Utf8String name = FileNameToSystem(FileName);
  TFileAge seen;
  Keybox.Xml = LoadKeyboxDocument(Keybox, name, WarningText, seen, std::move(Previous));
  // Each keybox looked at is recorded, the missing ones too, with the age seen for it.
  FFilesRead.push_back({name, seen});
}

std::unique_ptr<TOrvaneXmlDoc> TOrvanix::LoadKeyboxDocument(TKeyboxSlot& Keybox, const Utf8String& Name,
                                                            const char16_t* WarningText, TFileAge& Seen,
                                                            std::unique_ptr<TOrvaneXmlDoc> Previous) {
  // The age a document records is the file's just before it was read.
  if (Previous != nullptr && Previous->BelongsTo(*this) &&
      Previous->TakeAgainAsLoaded(Keybox.FileName, FDefaultMapContext)) {
    // The old document is taken again only when it belongs to this map and accepts the same file
    // name and context without a read.
    Keybox.Exists = true;
    Keybox.FileAge = Seen = Previous->GetFileAgeBeforeChanges();
    return Previous;
  }
  Previous.reset();
  // The open tells whether the file is there: no document is made for a file that is not. A
  // file that cannot be opened is left to the document's load, which says why.
  std::unique_ptr<TFileStream> file;
  try {
    // A file already found missing in this Reset is not opened again and gets the same not-found
    // warning.
    const bool knownMissing = FLookups.KnownMissing(Name);
    if (!knownMissing) file = TUtf8OvXml::OpenIfPresent(Name);
    if (file == nullptr) {
      if (!knownMissing) FLookups.Missing(Name);
      Keybox.Exists = false;
      Keybox.Warnings = NotFoundWarning(WarningText);
      return nullptr;
    }
  } catch (const std::exception&) {
    // Opened again by the load below, which reports the failure.
  }
  // When the open above threw, file is still null, and LoadFile() opens the file itself, so its
  // error text says why.
  try {
    auto doc = std::make_unique<TOrvaneXmlDoc>(Keybox.FileName, kSKeyboxRoot, FDefaultMapContext, kSContextAttribute);
    doc->AttachTo(*this, nullptr);
    // Written back as every keyed file is, one element to a line.
    doc->SetXmlFormat(TXmlFormatType::xfReadable);
    const bool loaded = file != nullptr ? doc->LoadFile(std::move(file)) : doc->LoadFile();
    Keybox.Exists = doc->GetFileFound();
    Seen = doc->GetFileAgeBeforeChanges();
    if (loaded) {
      Keybox.FileAge = Seen;
      return doc;
    }
    // A failed load of a file that exists shows the document's error. A name that is a folder gets
    // its own text. Any other name counts as not found.
    if (Keybox.Exists)
      Keybox.Warnings = Format(WarningText, {doc->GetLastError()});
    else
      Keybox.Warnings = DirectoryExists(Name) ? Format(WarningText, {kSNameIsAFolder}) : NotFoundWarning(WarningText);
  } catch (const std::exception& e) {
    // After an exception, existence and age are taken again straight from the file system.
    Keybox.Exists = FileExists16(Keybox.FileName);
    Seen = FileAgeOf(Name);
    Keybox.Warnings = Format(WarningText, {ExceptionText(e)});
  }
  return nullptr;
}

// ---- Warnings ----------------------------------------------------------------------------

String TOrvanix::KeyboxWarnings(const TKeyboxSlot& Keybox) const {
  // An empty warning stays empty. Any other warning gets the file name, shown only as far as
  // FErrorDetailAllowed allows.
  if (Keybox.Warnings.empty()) return Keybox.Warnings;
  return Keybox.Warnings + u" " + FileNameForError(FErrorDetailAllowed, Keybox.FileName);
}

String TOrvanix::GetBranchKeyboxWarnings() const { return KeyboxWarnings(FBranchKeybox); }

String TOrvanix::GetLocalKeyboxWarnings() const { return KeyboxWarnings(FLocalKeybox); }

// ---- Setters -----------------------------------------------------------------------------

void TOrvanix::RaiseError(const String& Msg, const String& MethodName) const {
  RaiseComponentError(Msg, MethodName, *this, FErrorDetailAllowed);
}

void TOrvanix::RefuseWhileKeysActive(const String& PropertyName, const String& MethodName) const {
  // Setters call this after their no-change test, so setting the current value is allowed even
  // while keys are active.
  if (GetOrvaneKeyCount() > 0) RaiseError(Format(kSPropertyLockedByKeys, {PropertyName}), MethodName);
}

void TOrvanix::SetOrvaneBranch(const String& AValue) {
  String branch = AValue;
  if (!branch.empty()) {
    branch = WithTrailingDelimiter(branch);
    // A leading '/' is dropped after the trailing one is added. Example: "/sales" becomes
    // "sales/", and "/" becomes "".
    if (branch[0] == u'/') branch.erase(0, 1);
  }
  if (branch == FOrvaneBranch) return;
  RefuseWhileKeysActive(kSPropOrvaneBranch, kSMethodSetOrvaneBranch);
  FOrvaneBranch = branch;
  Reset();
}

void TOrvanix::SetLocalKeyboxPrefix(const String& AValue) {
  if (AValue == FLocalKeyboxPrefix) return;
  RefuseWhileKeysActive(kSPropLocalKeyboxPrefix, kSMethodSetLocalKeyboxPrefix);
  FLocalKeyboxPrefix = AValue;
  Reset();
}

void TOrvanix::SetLocalKeyboxPrefixEnabled(bool AValue) {
  if (AValue == FLocalKeyboxPrefixEnabled) return;
  RefuseWhileKeysActive(kSPropLocalKeyboxPrefixEnabled, kSMethodSetLocalKeyboxPrefixEnabled);
  FLocalKeyboxPrefixEnabled = AValue;
  Reset();
}

// The location is checked against active keys and reloaded on every call, even when it has not
// changed.
void TOrvanix::SetLocalKeyboxLocation(TLocalKeyboxLocation ALocalKeyboxLocation, const String& ACustomPath) {
  RefuseWhileKeysActive(kSPropLocalKeyboxLocation, kSMethodSetLocalKeyboxLocation);
  String path;
  switch (ALocalKeyboxLocation) {
    case TLocalKeyboxLocation::klExecutablePath:
      path = FExecutablePath;
      break;
    case TLocalKeyboxLocation::klLibraryPath:
      // klLibraryPath needs code running inside a library, and klCustom needs a non-empty path.
      if (!InsideLibrary()) RaiseError(kSLibraryPathOutsideLibrary, kSMethodSetLocalKeyboxLocation);
      path = FLibraryPath;
      break;
    case TLocalKeyboxLocation::klCustom:
      if (ACustomPath.empty()) RaiseError(kSCustomPathRequired, kSMethodSetLocalKeyboxLocation);
      path = ACustomPath;
      break;
  }
  FLocalKeyboxLocation = ALocalKeyboxLocation;
  FLocalKeyboxPath = path;
  Reset();
}

// There is no check against active keys. The module paths are taken again, which puts the keybox
// location, prefix and path back to their defaults, and then Reset runs.
void TOrvanix::SetProjectOptions(std::shared_ptr<IOrvaneProjectOptions> AValue) {
  FProjectOptions = std::move(AValue);
  TakeModulePaths();
  Reset();
}

// ---- Property list -----------------------------------------------------------------------

const TStringList& TOrvanix::GetPropertyList() {
  // This guard turns the PropertyList entry's own nested call into a no-op.
  if (FPropertyListBusy) return FPropertyList;
  FPropertyListBusy = true;
  // The flag is cleared on every exit, including one by exception, so a failed build does not
  // leave the list locked.
  struct TDone {
    bool& Busy;
    ~TDone() { Busy = false; }
  } done{FPropertyListBusy};
  FPropertyList.Clear();
  for (const TPropertyInfo& info : GetPropertyInfos(kOrvanixTable)) {
    if (!PropertyIsReadable(info)) continue;
    // Each line is "Name=text". Example: a tag of 3 gives "Tag=3".
    FPropertyList.Add(String(info.Name) + u"=" + ReaderOf(info.Name)(*this));
  }
  return FPropertyList;
}

}  // namespace vrd
