// Pattern slots of TvrlRegExBase: compiling into a slot, releasing it, and the per-pattern
// information.
#include <algorithm>
#include <bit>
#include <type_traits>

#include "veredav/platform/CodePages.h"
#include "veredav/regex/PcreUtf16.h"
#include "veredav/regex/RegExBase.h"
#include "veredav/regex/RegExCharTables.h"
#include "veredav/regex/RegExError.h"

namespace vrd {

namespace {

// Asks the engine for one fact about the slot's compiled pattern. The engine's return code is
// dropped, so the caller gets whatever Info left in value, which starts at 0. The callers here use
// it only on slots that a successful compile or Slot() has just checked.
int64_t InfoValue(const TRegExPattern& ASlot, TPcreInfo AWhat) {
  int64_t value = 0;
  ASlot.Code.Info(&ASlot.Extra, AWhat, value);
  return value;
}

}  // namespace

// Finds the block from the step number AIndex / kGrowth + 1, whose highest set bit is the block
// number. Example: AIndex 45 gives step 3, bit width 2, block 1. Block 1 starts at 20 * (2 - 1) =
// 20, so the slot is element 25 of that 40-slot block. AIndex 60 gives step 4, block 2, start 60.
// The block must already exist, which holds for any index below GetCapacity() because Grow
// allocates at least as far as the capacity.
TRegExPattern* TPatternSlotArray::Locate(int32_t AIndex) const {
  const auto step = static_cast<uint32_t>(AIndex) / kGrowth + 1;
  const int block = std::bit_width(step) - 1;
  const int32_t first = kGrowth * ((int32_t{1} << block) - 1);
  return &FBlocks[block][AIndex - first];
}

// Capacity rises by kGrowth on every call, but a block is made only when the capacity has caught
// up with what is allocated, and each block is twice the one before. From empty, the first call
// makes block 0 of 20 (capacity 20). The next makes block 1 of 40 (allocated 60, capacity 40). The
// third raises capacity to 60 with no allocation. The fourth makes block 2 of 80 (allocated 140,
// capacity 80). Earlier blocks are never reallocated, so references to existing slots stay valid.
void TPatternSlotArray::Grow() {
  if (FCapacity == FAllocated) {
    const int block = std::bit_width(static_cast<uint32_t>(FAllocated) / kGrowth + 1) - 1;
    const int32_t size = kGrowth << block;
    FBlocks[block] = std::make_unique<TRegExPattern[]>(static_cast<size_t>(size));
    FAllocated += size;
  }
  FCapacity += kGrowth;
}

// Destroys every block and with it every slot's text, compiled code and study data. Any reference
// into the array is left dangling, and the next Grow starts again at block 0.
void TPatternSlotArray::Clear() {
  for (auto& block : FBlocks) block.reset();
  FCapacity = 0;
  FAllocated = 0;
}

void ResetPatternStatus(TPatternStatus& AStatus) {
  AStatus.PatternOK = false;
  AStatus.ErrorType = TRegExError::reeNone;
  AStatus.ErrorDetail.clear();
  AStatus.ErrorMessage.clear();
  AStatus.ErrorCode = 0;
  AStatus.ErrorOffsetInCodeUnits = 0;
  AStatus.ErrorOffsetInCodePoints = 0;
}

// The message is built from ADetail before ADetail is moved into the status, since the move leaves
// ADetail in an unspecified state.
void SetPatternStatusError(TPatternStatus& AStatus, TRegExError AKind, String ADetail, int32_t APosition) {
  AStatus.ErrorType = AKind;
  AStatus.ErrorMessage = PatternStatusMessage(AKind, ADetail, APosition);
  AStatus.ErrorDetail = std::move(ADetail);
}

// Options equal to the defaults take the component's stored default bits and auto-study flag. Any
// other options are turned into bits and a study flag here.
void TvrlRegExBase::CompileSettings(TPatternOptions AOptions, uint32_t& ACompileBits, bool& AAutoStudy) const {
  if (IsDefaultPatternOptions(AOptions)) {
    ACompileBits = FDefaultCompileOptionBits;
    AAutoStudy = FDefaultAutoStudy;
  } else {
    ACompileBits = GetCompileOptionBits(AOptions);
    AAutoStudy = PatternOptionsAutoStudy(AOptions);
  }
}

// UTF-8 and UTF-16 are refused because a pattern's Ansi encoding must be a code page. Any other
// encoding goes through ResolveAnsiEncoding with the component's default Ansi encoding.
TRegExEncoding TvrlRegExBase::ResolvePatternAnsiEncoding(TRegExEncoding AEncoding, TRegExMethod AMethod) const {
  if (AEncoding == TRegExEncoding::rceUTF8 || AEncoding == TRegExEncoding::rceUTF16)
    RaiseRegExErrorOnClass(TRegExError::reePatternAnsiEncodingInvalid, AMethod, ClassName(), {EncodingName(AEncoding)});
  return ResolveAnsiEncoding(AEncoding, FDefaultAnsiEncoding);
}

// A freed slot keeps its index below FPatternCount but has no Code, so an ID on the unused stack
// reports false.
bool TvrlRegExBase::IsPatternIDValid(int32_t APatternID) const {
  return APatternID >= 0 && APatternID < FPatternCount && FPattern[APatternID].Code;
}

// The slot is reset and filled before compiling, so that any failure can hand it back to
// RemovePattern whole. On success the status holds the new ID and the slot a new tag. On a table,
// compile or study failure the slot is freed again, and both APatternID and StoredPatternID become
// -1.
bool TvrlRegExBase::CompilePattern(const Utf8String& AText, const String& ATextW, uint32_t ACompileBits,
                                   bool AAutoStudy, TRegExEncoding AEncoding, int32_t& APatternID,
                                   TPatternStatus& APatternStatus) {
  const TRegExEncoding encoding = ResolveAnsiEncoding(AEncoding, FDefaultAnsiEncoding);
  // The ID freed last is reused first. Only when the unused stack is empty is a slot appended,
  // growing the array when the count reaches its capacity.
  if (!FPatternUnused.empty()) {
    APatternID = FPatternUnused.back();
    FPatternUnused.pop_back();
  } else {
    if (FPatternCount == FPattern.GetCapacity()) FPattern.Grow();
    APatternID = FPatternCount++;
  }
  TRegExPattern& slot = FPattern[APatternID];
  slot.Text = AText;
  slot.TextW = ATextW;
  ResetPatternStatus(APatternStatus);
  slot.Code.Reset();
  slot.Extra.Reset();
  slot.CompileOptionBitsUsed = ACompileBits;
  slot.Studied = AAutoStudy;
  slot.Encoding = encoding;
  slot.MatchLimit = FDefaultMatchLimit;
  slot.MatchLimitRecursion = FDefaultMatchLimitRecursion;

  // The default Ansi encoding reuses the component's cached tables. Otherwise UTF-8, UTF-16 and
  // Windows-1252 get null tables, which leave the engine its built-in ones. Any other code page
  // loads its own tables; a load error is recorded as the status error, and that skips the compile
  // below.
  const TCharInfoTables* tables = nullptr;
  if (encoding == FDefaultAnsiEncoding) {
    tables = FDefaultCharInfoTables;
  } else if (encoding != TRegExEncoding::rceUTF8 && encoding != TRegExEncoding::rceUTF16 &&
             encoding != TRegExEncoding::rceWindows1252_Latin1) {
    int error = 0;
    tables = GetCharInfoTables(encoding, error);
    if (error != 0)
      SetPatternStatusError(APatternStatus, TRegExError::reePatternAnsiEncodingUnavailable, EncodingName(encoding));
  }

  if (APatternStatus.ErrorType == TRegExError::reeNone) {
    TPcreCompileError error;
    Utf8String compiledText;  // the text the error offset refers to
    // The matcher kind follows the component's DFA mode as it is at compile time.
    const TPcreMatcher matcher = IsDfa() ? TPcreMatcher::pmDfa : TPcreMatcher::pmBacktracking;
    // UTF-16 text goes through PcreCompileUtf16, which also returns the UTF-8 text it compiled, so
    // a compile error offset can be mapped against that text. UTF-8 text gets the engine's UTF-8
    // bit added here, while CompileOptionBitsUsed keeps the bits without it.
    if (encoding == TRegExEncoding::rceUTF16) {
      slot.Code = PcreCompileUtf16(ATextW, ACompileBits, error, compiledText, matcher);
    } else {
      const uint32_t bits = encoding == TRegExEncoding::rceUTF8 ? ACompileBits | EngineBits::kUtf8 : ACompileBits;
      slot.Code = TPcreCode::Compile(AText, bits, tables, error, matcher);
    }
    if (!slot.Code) {
      APatternStatus.ErrorCode = error.Code;
      APatternStatus.ErrorOffsetInCodeUnits = error.Offset;
      // The engine's offset counts code units of the text it compiled. UTF-16 patterns therefore
      // map it through compiledText, UTF-8 patterns through AText, and Ansi patterns through
      // ErrorPositionAnsi.
      const int32_t position = encoding == TRegExEncoding::rceUTF16 ? ErrorPositionUtf8(compiledText, error.Offset)
                               : encoding == TRegExEncoding::rceUTF8 ? ErrorPositionUtf8(AText, error.Offset)
                                                                     : ErrorPositionAnsi(error.Offset);
      APatternStatus.ErrorOffsetInCodePoints = position;
      SetPatternStatusError(APatternStatus, TRegExError::reePatternCompileFailed,
                            CompileErrorText(error.Code, error.Text), position);
    }
  }

  // Study runs only after a successful compile and only when auto-study is on. A study error does
  // not clear Code, but the error it sets sends the slot to RemovePattern below.
  if (slot.Code && AAutoStudy) {
    slot.Extra.Reset();
    String studyError;
    if (encoding == TRegExEncoding::rceUTF16) {
      slot.Extra = PcreStudyUtf16(slot.Code, studyError);
    } else {
      Utf8String error;
      slot.Extra = slot.Code.Study(0, error);
      // The engine's study message comes as bytes, which are read as code page 1252 to give the
      // UTF-16 detail.
      studyError = CodePageToUtf16(error, 1252);
    }
    if (!studyError.empty()) SetPatternStatusError(APatternStatus, TRegExError::reePatternStudyFailed, studyError);
  }

  if (APatternStatus.ErrorType == TRegExError::reeNone) {
    ApplyPatternExtras(APatternID);
    // Sizes are in integers, three per capturing group plus three for the whole match. A pattern
    // with 2 capturing groups gives (2 + 1) * 3 = 9. One whose highest back reference is 0 gives 3
    // for the no-capture size.
    slot.OVectorSize = static_cast<int32_t>(InfoValue(slot, TPcreInfo::CaptureCount) + 1) * 3;
    slot.OVectorSizeNoCapture = static_cast<int32_t>(InfoValue(slot, TPcreInfo::BackRefMax) + 1) * 3;
    // The tag is the next value of FPatternTagGen, so a reused ID carries a tag different from the
    // pattern that held it before. CheckPatternUnchanged relies on this.
    slot.PatternTag = ++FPatternTagGen;
    APatternStatus.PatternOK = true;
  } else {
    RemovePattern(APatternID);
    APatternID = -1;
  }
  APatternStatus.StoredPatternID = APatternID;
  return APatternStatus.PatternOK;
}

// Runs after compile and study, so Extra may already hold study data. The slot's limits record the
// component defaults in every case. When both limits are at the engine default and no callout
// handler is set, Extra is left as it is, possibly empty. Otherwise an empty Extra is made if
// needed, and only the non-default limits and the callout target (this component) are written into
// it.
void TvrlRegExBase::ApplyPatternExtras(int32_t APatternID) {
  TRegExPattern& slot = FPattern[APatternID];
  slot.MatchLimit = FDefaultMatchLimit;
  slot.MatchLimitRecursion = FDefaultMatchLimitRecursion;
  if (FDefaultMatchLimit == kEngineDefaultLimit && FDefaultMatchLimitRecursion == kEngineDefaultLimit && !FOnCallOut)
    return;
  if (!slot.Extra) slot.Extra = TPcreExtra::CreateEmpty();
  if (FDefaultMatchLimit != kEngineDefaultLimit) slot.Extra.SetMatchLimit(FDefaultMatchLimit);
  if (FDefaultMatchLimitRecursion != kEngineDefaultLimit) slot.Extra.SetMatchLimitRecursion(FDefaultMatchLimitRecursion);
  if (FOnCallOut) slot.Extra.SetCalloutTarget(this);
}

// Out-of-range IDs raise, and an ID already freed returns without change. The slot keeps its index
// but loses its text, code, study data and tag. Its ID goes on top of the unused stack for the
// next compile.
void TvrlRegExBase::RemovePattern(int32_t APatternID) {
  if (APatternID < 0 || APatternID >= FPatternCount)
    RaiseRegExErrorOnClass(TRegExError::reePatternIDInvalid, TRegExMethod::mnameRemovePattern, ClassName(),
                           {APatternID});
  // A second removal would put the ID on the stack twice, and two patterns would share a slot.
  if (std::find(FPatternUnused.begin(), FPatternUnused.end(), APatternID) != FPatternUnused.end()) return;
  TRegExPattern& slot = FPattern[APatternID];
  slot.Text.clear();
  slot.TextW.clear();
  ReleaseEngineData(slot);
  slot.PatternTag = 0;
  FPatternUnused.push_back(APatternID);
}

void TvrlRegExBase::ReleaseEngineData(TRegExPattern& ASlot) {
  // While any match is running, the engine data is moved to the retired lists instead of being
  // freed, so a match already using this slot is not left with freed data. The Resets then leave
  // the slot empty in both cases.
  if (FRunning > 0) {
    if (ASlot.Code) FRetiredCode.push_back(std::move(ASlot.Code));
    if (ASlot.Extra) FRetiredExtra.push_back(std::move(ASlot.Extra));
  }
  ASlot.Code.Reset();
  ASlot.Extra.Reset();
}

void TvrlRegExBase::CheckPatternIDFor(int32_t APatternID, TRegExMethod AMethod, TRegExMethod AInnerMethod,
                                   std::u16string_view AClassName) const {
  // An ID of -1 in single-pattern mode means no pattern is active, which gets its own error rather
  // than the invalid-ID one.
  if (APatternID < 0 || APatternID >= FPatternCount) {
    if (APatternID == -1 && IsSinglePattern())
      RaiseRegExErrorOnClass(TRegExError::reePatternNoneActive, AMethod, AInnerMethod, AClassName);
    RaiseRegExErrorOnClass(TRegExError::reePatternIDInvalid, AMethod, AInnerMethod, AClassName, {APatternID});
  }
  // An ID in range whose slot was freed has no Code, so it raises the nil-code error.
  if (!FPattern[APatternID].Code)
    RaiseRegExErrorOnClass(TRegExError::reePatternCodeIsNil, AMethod, AInnerMethod, AClassName);
}

void TvrlRegExBase::CheckPatternUnchanged(const TMatchRequest& ARequest, TRegExMethod AMethod,
                                          TRegExMethod AInnerMethod, std::u16string_view AClassName) const {
  CheckPatternIDFor(ARequest.FRegExPatternID, AMethod, AInnerMethod, AClassName);
  // The ID alone cannot tell a freed and recompiled slot from the one the request was built for,
  // but the tag can: a freed slot has tag 0 and each compile takes a new one.
  if (FPattern[ARequest.FRegExPatternID].PatternTag != ARequest.FRegExPatternTag)
    RaiseRegExErrorOnClass(TRegExError::reePatternChanged, AMethod, AInnerMethod, AClassName);
}

void TvrlRegExBase::CheckPatternID(int32_t APatternID, TRegExMethod AMethod) const {
  CheckPatternIDFor(APatternID, AMethod, AMethod, ClassName());
}

const TRegExPattern& TvrlRegExBase::Slot(int32_t APatternID, TRegExMethod AMethod) const {
  CheckPatternID(APatternID, AMethod);
  return FPattern[APatternID];
}

// No ID check is made here, so an out-of-range ID reaches Locate unchecked; the caller must pass
// an ID it has already validated.
int32_t TvrlRegExBase::GetOVectorSize(int32_t APatternID, bool ACapturing) const {
  const TRegExPattern& slot = FPattern[APatternID];
  return ACapturing ? slot.OVectorSize : slot.OVectorSizeNoCapture;
}

String TvrlRegExBase::GetPattern(int32_t APatternID) const {
  const TRegExPattern& slot = Slot(APatternID, TRegExMethod::mnameGetPattern);
  // UTF-16 patterns return their stored text. Others convert Text from the slot's encoding, which
  // is UTF-8 or an Ansi code page.
  if (slot.Encoding == TRegExEncoding::rceUTF16) return slot.TextW;
  return EncodingToUtf16(slot.Text, slot.Encoding);
}

Utf8String TvrlRegExBase::GetPattern8(int32_t APatternID) const {
  const TRegExPattern& slot = Slot(APatternID, TRegExMethod::mnameGetPattern);
  if (slot.Encoding == TRegExEncoding::rceUTF16) return Utf16ToUtf8(slot.TextW);
  return EncodingToUtf8(slot.Text, slot.Encoding);
}

std::string TvrlRegExBase::GetPatternA(int32_t APatternID) const {
  const TRegExPattern& slot = Slot(APatternID, TRegExMethod::mnameGetPattern);
  // Only Ansi patterns hold a byte text in their own code page, and it is returned unconverted.
  // UTF-8 and UTF-16 patterns raise.
  if (!IsAnsiEncoding(slot.Encoding))
    RaiseRegExErrorOnClass(TRegExError::reeAnsiEncodingRequired, TRegExMethod::mnameGetPatternA, ClassName());
  return slot.Text;
}

TPatternInfo TvrlRegExBase::GetPatternInfo(int32_t APatternID) const {
  const TRegExPattern& slot = Slot(APatternID, TRegExMethod::mnameGetPatternInfo);
  TPatternInfo info;
  int rc = 0;
  // Each query runs only while all earlier ones succeeded. After the first nonzero rc the
  // remaining fields keep their defaults, and the end of the method raises for that rc.
  const auto ask = [&](TPcreInfo AWhat, auto& AField) {
    if (rc != 0) return;
    int64_t value = 0;
    rc = slot.Code.Info(&slot.Extra, AWhat, value);
    AField = static_cast<std::remove_reference_t<decltype(AField)>>(value);
  };
  ask(TPcreInfo::BackRefMax, info.BackRefMax);
  ask(TPcreInfo::CaptureCount, info.CapturingGroupCount);
  ask(TPcreInfo::Options, info.CompileOptionBits);
  ask(TPcreInfo::Size, info.CompiledSize);
  // The encoding comes from the slot, not from the engine.
  info.Encoding = slot.Encoding;
  ask(TPcreInfo::FirstByte, info.FirstByte);
  ask(TPcreInfo::HasCrOrLf, info.HasCrOrLf);
  ask(TPcreInfo::JChanged, info.JChanged);
  ask(TPcreInfo::LastLiteral, info.LastLiteralByte);
  ask(TPcreInfo::MinLength, info.MinMatchLength);
  ask(TPcreInfo::NameCount, info.NameCount);
  ask(TPcreInfo::NameEntrySize, info.NameEntrySize);
  if (rc == 0) rc = slot.Code.NameTable(&slot.Extra, info.NameTable);
  ask(TPcreInfo::OkPartial, info.OkPartial);
  ask(TPcreInfo::StudySize, info.StudySize);
  if (rc == 0) return info;
  const TRegExMethod method = TRegExMethod::mnameGetPatternInfo;
  // Return codes -4, -3 and -2 map to their own errors. Any other nonzero code raises the unknown
  // error with the code attached.
  switch (rc) {
    case -4: RaiseRegExErrorOnClass(TRegExError::reePatternBadMagic, method, ClassName());
    case -3: RaiseRegExErrorOnClass(TRegExError::reePatternBadOption, method, ClassName());
    case -2: RaiseRegExErrorOnClass(TRegExError::reePatternCodeIsNil, method, ClassName());
    default: RaiseRegExErrorOnClass(TRegExError::reeUnknownError, method, ClassName(), {rc});
  }
}

TRegExEncoding TvrlRegExBase::GetPatternEncoding(int32_t APatternID) const {
  return Slot(APatternID, TRegExMethod::mnameGetPatternEncoding).Encoding;
}

int32_t TvrlRegExBase::GetPatternNamedGroupCount(int32_t APatternID) const {
  return static_cast<int32_t>(InfoValue(Slot(APatternID, TRegExMethod::mnameGetPatternNamedGroupCount),
                                        TPcreInfo::NameCount));
}

// Each name-table entry is NameEntrySize bytes: a two-byte group number, then the name as
// zero-terminated bytes from offset 2. Example: with entry size 7, entry 1 starts at byte 7 and
// its name at byte 9. With no table the result is empty.
std::vector<std::string> TvrlRegExBase::NamedGroupNames(int32_t APatternID) const {
  const TRegExPattern& slot = Slot(APatternID, TRegExMethod::mnameGetPatternNamedGroupNames);
  const unsigned char* table = nullptr;
  slot.Code.NameTable(&slot.Extra, table);
  const int64_t count = InfoValue(slot, TPcreInfo::NameCount);
  const int64_t entrySize = InfoValue(slot, TPcreInfo::NameEntrySize);
  std::vector<std::string> names;
  for (int64_t i = 0; table != nullptr && i < count; ++i)
    names.emplace_back(reinterpret_cast<const char*>(table + i * entrySize + 2));
  return names;
}

std::vector<String> TvrlRegExBase::GetPatternNamedGroupNames(int32_t APatternID) const {
  std::vector<String> names;
  // Each name's bytes are read as UTF-8 when converted to UTF-16.
  for (const std::string& name : NamedGroupNames(APatternID)) names.push_back(Utf8ToUtf16(name));
  return names;
}

// The byte forms return each name's bytes as the table holds them.
std::vector<Utf8String> TvrlRegExBase::GetPatternNamedGroupNames8(int32_t APatternID) const {
  return NamedGroupNames(APatternID);
}

std::vector<std::string> TvrlRegExBase::GetPatternNamedGroupNamesA(int32_t APatternID) const {
  return NamedGroupNames(APatternID);
}

std::vector<int32_t> TvrlRegExBase::GetPatternNamedGroupNumbers(int32_t APatternID) const {
  const TRegExPattern& slot = Slot(APatternID, TRegExMethod::mnameGetPatternNamedGroupNumbers);
  const unsigned char* table = nullptr;
  slot.Code.NameTable(&slot.Extra, table);
  const int64_t count = InfoValue(slot, TPcreInfo::NameCount);
  const int64_t entrySize = InfoValue(slot, TPcreInfo::NameEntrySize);
  std::vector<int32_t> numbers;
  for (int64_t i = 0; table != nullptr && i < count; ++i) {
    const unsigned char* entry = table + i * entrySize;
    // The group number is big-endian in the first two bytes of the entry: 0x01 0x02 gives 258.
    numbers.push_back(entry[0] << 8 | entry[1]);
  }
  return numbers;
}

uint32_t TvrlRegExBase::GetPatternMatchLimit(int32_t APatternID) const {
  // Returns the limit recorded at compile time, which was the component's default then, even if
  // that default has changed since.
  return Slot(APatternID, TRegExMethod::mnameGetPatternMatchLimit).MatchLimit;
}

uint32_t TvrlRegExBase::GetPatternMatchLimitRecursion(int32_t APatternID) const {
  return Slot(APatternID, TRegExMethod::mnameGetPatternMatchLimitRecursion).MatchLimitRecursion;
}

TPatternOptions TvrlRegExBase::GetPatternOptions(int32_t APatternID) const {
  const TRegExPattern& slot = Slot(APatternID, TRegExMethod::mnameGetPatternOptions);
  // The options are rebuilt from the bits as requested and the study flag, so the UTF-8 bit added
  // at compile time does not appear.
  return PatternOptionsFromBits(slot.CompileOptionBitsUsed, slot.Studied);
}

int32_t TvrlRegExBase::GroupNumberFromName(int32_t APatternID, const Utf8String& AName,
                                           std::u16string_view AShownName, TRegExMethod AMethod) const {
  const TRegExPattern& slot = Slot(APatternID, TRegExMethod::mnamePatternGroupNumberFromName);
  // StringNumber gives a positive group number for a known name. Anything else raises, with the
  // name in the form the caller passed.
  const int number = slot.Code.StringNumber(AName);
  if (number > 0) return number;
  RaiseRegExErrorOnClass(TRegExError::reeGroupNameUnknown, AMethod, ClassName(), {AShownName});
}

int32_t TvrlRegExBase::PatternGroupNumberFromName(int32_t APatternID, std::u16string_view AGroupName) const {
  return GroupNumberFromName(APatternID, Utf16ToUtf8(AGroupName), AGroupName,
                             TRegExMethod::mnamePatternGroupNumberFromName);
}

int32_t TvrlRegExBase::PatternGroupNumberFromName8(int32_t APatternID, std::string_view AGroupName) const {
  return GroupNumberFromName(APatternID, Utf8String(AGroupName), Utf8ToUtf16(AGroupName),
                             TRegExMethod::mnamePatternGroupNumberFromName8);
}

int32_t TvrlRegExBase::PatternGroupNumberFromNameA(int32_t APatternID, std::string_view AGroupName) const {
  // The Ansi name bytes go to the lookup unconverted. Only the name shown in an error message is
  // converted from the pattern's code page.
  const TRegExEncoding encoding = Slot(APatternID, TRegExMethod::mnamePatternGroupNumberFromName).Encoding;
  return GroupNumberFromName(APatternID, Utf8String(AGroupName), EncodingToUtf16(AGroupName, encoding),
                             TRegExMethod::mnamePatternGroupNumberFromNameA);
}

}  // namespace vrd
