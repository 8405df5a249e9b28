#include "veredav/regex/PcreEngine.h"

#include <dlfcn.h>
#include <pcre.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "veredav/platform/LoadedModule.h"
#include "veredav/regex/RegExCharTables.h"
#include "veredav/regex/RegExOptions.h"

namespace vrd {

namespace EB = EngineBits;
static_assert(EB::kCaseless == PCRE_CASELESS && EB::kMultiline == PCRE_MULTILINE && EB::kDotAll == PCRE_DOTALL &&
              EB::kExtended == PCRE_EXTENDED && EB::kAnchored == PCRE_ANCHORED &&
              EB::kDollarEndOnly == PCRE_DOLLAR_ENDONLY && EB::kExtra == PCRE_EXTRA && EB::kNotBol == PCRE_NOTBOL &&
              EB::kNotEol == PCRE_NOTEOL && EB::kUngreedy == PCRE_UNGREEDY && EB::kNotEmpty == PCRE_NOTEMPTY &&
              EB::kUtf8 == PCRE_UTF8 && EB::kNoAutoCapture == PCRE_NO_AUTO_CAPTURE &&
              EB::kNoUtf8Check == PCRE_NO_UTF8_CHECK && EB::kAutoCallout == PCRE_AUTO_CALLOUT &&
              EB::kPartialSoft == PCRE_PARTIAL_SOFT && EB::kDfaShortest == PCRE_DFA_SHORTEST &&
              EB::kDfaRestart == PCRE_DFA_RESTART && EB::kFirstLine == PCRE_FIRSTLINE &&
              EB::kDupNames == PCRE_DUPNAMES && EB::kNewLineCr == PCRE_NEWLINE_CR &&
              EB::kNewLineLf == PCRE_NEWLINE_LF && EB::kNewLineCrLf == PCRE_NEWLINE_CRLF &&
              EB::kNewLineAny == PCRE_NEWLINE_ANY && EB::kNewLineAnyCrLf == PCRE_NEWLINE_ANYCRLF &&
              EB::kBsrAnyCrLf == PCRE_BSR_ANYCRLF && EB::kBsrUnicode == PCRE_BSR_UNICODE &&
              EB::kJavaScriptCompat == PCRE_JAVASCRIPT_COMPAT && EB::kNoStartOptimize == PCRE_NO_START_OPTIMIZE &&
              EB::kPartialHard == PCRE_PARTIAL_HARD && EB::kNotEmptyAtStart == PCRE_NOTEMPTY_ATSTART &&
              EB::kUcp == PCRE_UCP);
static_assert(kPcreErrorNoMatch == PCRE_ERROR_NOMATCH && kPcreErrorNull == PCRE_ERROR_NULL &&
              kPcreErrorCallout == PCRE_ERROR_CALLOUT && kPcreErrorBadUtf8 == PCRE_ERROR_BADUTF8 &&
              kPcreErrorBadUtf8Offset == PCRE_ERROR_BADUTF8_OFFSET && kPcreErrorPartial == PCRE_ERROR_PARTIAL &&
              kPcreErrorDfaRecurse == PCRE_ERROR_DFA_RECURSE &&
              kPcreErrorRecursionLimit == PCRE_ERROR_RECURSIONLIMIT);

namespace {

pcre* Compiled(TEngineCompiled* ACode) { return reinterpret_cast<pcre*>(ACode); }
pcre_extra* Extra(TEngineExtra* AExtra) { return reinterpret_cast<pcre_extra*>(AExtra); }

// ---- Callouts.
//
// The engine has one callout function for the whole process (pcre_callout), while every module
// that takes in this library has a copy of it, and the program may use the engine itself. So
// each copy puts its dispatcher in front of the one it finds and passes on every callout of a
// match that is not its own; and a copy inside a shared library keeps that library loaded
// once it has done so, as the function pointers of the others may lead to its dispatcher.

// The match of this copy that runs innermost on the thread, by the callout data it passed.
struct TRunningMatch {
  bool Active = false;
  const void* CalloutData = nullptr;
};
thread_local TRunningMatch tRunning;
thread_local std::exception_ptr tCalloutError;

using TCalloutFunction = int (*)(pcre_callout_block*);
// The callout function this copy's dispatcher took the place of; set before the dispatcher
// is put in.
std::atomic<TCalloutFunction> gPassOn{nullptr};

// Marks a match of this copy as running on the thread for its lifetime.
class TMatchRun {
 public:
  explicit TMatchRun(const pcre_extra& AExtra) : FOuter(tRunning) {
    tRunning.Active = true;
    tRunning.CalloutData = (AExtra.flags & PCRE_EXTRA_CALLOUT_DATA) != 0 ? AExtra.callout_data : nullptr;
    tCalloutError = nullptr;
  }
  ~TMatchRun() { tRunning = FOuter; }
  TMatchRun(const TMatchRun&) = delete;
  TMatchRun& operator=(const TMatchRun&) = delete;

 private:
  TRunningMatch FOuter;
};

int DispatchCallout(pcre_callout_block* ABlock) {
  if (!tRunning.Active || ABlock->callout_data != tRunning.CalloutData) {
    const TCalloutFunction passOn = gPassOn.load(std::memory_order_acquire);
    return passOn != nullptr ? passOn(ABlock) : 0;
  }
  if (ABlock->callout_data == nullptr) return 0;
  if (tCalloutError) return PCRE_ERROR_CALLOUT;
  TPcreCalloutBlock block;
  block.Version = ABlock->version;
  block.CalloutNumber = ABlock->callout_number;
  block.OffsetVector = ABlock->offset_vector;
  block.Subject = ABlock->subject;
  block.SubjectLength = ABlock->subject_length;
  block.StartMatch = ABlock->start_match;
  block.CurrentPosition = ABlock->current_position;
  block.CaptureTop = ABlock->capture_top;
  block.CaptureLast = ABlock->capture_last;
  block.PatternPosition = ABlock->pattern_position;
  block.NextItemLength = ABlock->next_item_length;
  block.Mark = ABlock->mark;
  try {
    return static_cast<TPcreCalloutTarget*>(ABlock->callout_data)->EngineCallOut(block);
  } catch (...) {
    // Unwinding through the engine would skip its cleanup.
    tCalloutError = std::current_exception();
    return PCRE_ERROR_CALLOUT;
  }
}

// Keeps the shared library that holds this copy loaded for the rest of the process; nothing
// in a program.
void KeepModuleLoaded() {
  const Utf8String name = LoadedModuleName(reinterpret_cast<const void*>(&DispatchCallout));
  // Found by the name it was loaded under, which is all that RTLD_NOLOAD compares; the handle
  // is never closed.
  if (!name.empty()) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

// Called before this copy's first pattern.
void StartCallouts() {
  static std::once_flag once;
  std::call_once(once, [] {
    KeepModuleLoaded();
    TCalloutFunction current = __atomic_load_n(&pcre_callout, __ATOMIC_ACQUIRE);
    do {
      gPassOn.store(current, std::memory_order_release);
    } while (!__atomic_compare_exchange_n(&pcre_callout, &current, &DispatchCallout, false, __ATOMIC_ACQ_REL,
                                          __ATOMIC_ACQUIRE));
  });
}

void RethrowCalloutError() {
  if (std::exception_ptr e = std::exchange(tCalloutError, nullptr)) std::rethrow_exception(e);
}

// ---- Stack budget.

struct TStackBounds {
  uintptr_t Low = 0;
  size_t Size = 0;
};

const TStackBounds& ThreadStack() {
  thread_local const TStackBounds bounds = [] {
    TStackBounds b;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* addr = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
        b.Low = reinterpret_cast<uintptr_t>(addr);
        b.Size = size;
      }
      pthread_attr_destroy(&attr);
    }
    return b;
  }();
  return bounds;
}

// Stack left to the engine below the caller, after a reserve for callouts and the engine's
// non-recursive work.
size_t StackBudget() {
  constexpr size_t kUnknownStack = 256 * 1024;
  const TStackBounds& b = ThreadStack();
  const auto sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  const size_t left = b.Size == 0 ? kUnknownStack : (sp > b.Low ? sp - b.Low : 0);
  const size_t reserve = std::max<size_t>(64 * 1024, b.Size / 8);
  return left > reserve ? left - reserve : 0;
}

size_t ExecFrameCost() {
  static const size_t cost = [] {
    size_t frame = static_cast<size_t>(PcreRecursionFrameSize());
    return frame + frame / 4 + 32;
  }();
  return cost;
}

unsigned long EngineDefaultRecursionLimit() {
  static const unsigned long limit = [] {
    unsigned long v = 10000000;
    pcre_config(PCRE_CONFIG_MATCH_LIMIT_RECURSION, &v);
    return v;
  }();
  return limit;
}

int EngineParensLimit() {
  static const int limit = [] {
    unsigned long v = 250;
    pcre_config(PCRE_CONFIG_PARENS_LIMIT, &v);
    return static_cast<int>(std::min<unsigned long>(v, std::numeric_limits<int>::max()));
  }();
  return limit;
}

// The DFA matcher calls itself, with large local vectors, for each assertion, atomic group and
// group call it enters; the engine does not report that frame, so it is measured once with a
// callout at each level of a recursion.
class TDfaFrameProbe final : public TPcreCalloutTarget {
 public:
  int EngineCallOut(const TPcreCalloutBlock&) override {
    FFrames.push_back(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    return 0;
  }
  size_t FrameSize() const {
    std::vector<uintptr_t> f = FFrames;
    std::sort(f.begin(), f.end());
    f.erase(std::unique(f.begin(), f.end()), f.end());
    if (f.size() < 2) return 0;
    return (f.back() - f.front()) / (f.size() - 1);
  }

 private:
  std::vector<uintptr_t> FFrames;
};

size_t DfaFrameCost() {
  static const size_t cost = [] {
    constexpr size_t kFallback = 32 * 1024;
    StartCallouts();
    const char* error = nullptr;
    int offset = 0;
    pcre* re = pcre_compile("(a(?C1)(?1)?)", 0, &error, &offset, nullptr);
    if (re == nullptr) return kFallback;
    TDfaFrameProbe probe;
    pcre_extra extra{};
    extra.flags = PCRE_EXTRA_CALLOUT_DATA;
    extra.callout_data = static_cast<TPcreCalloutTarget*>(&probe);
    int ovector[2];
    std::vector<int> workspace(1000);
    {
      const TMatchRun run(extra);
      pcre_dfa_exec(re, &extra, "aaaaaaaa", 8, 0, 0, ovector, 2, workspace.data(), static_cast<int>(workspace.size()));
    }
    pcre_free(re);
    const size_t frame = probe.FrameSize();
    return frame == 0 ? kFallback : frame + frame / 4 + 64;
  }();
  return cost;
}

// Whether a pattern can call a group ((?R), (?1), (?+1), (?-1), (?&name), (?P>name), \g<...>,
// \g'...'). A false alarm only makes the DFA guard stricter.
bool MayCallGroups(const char* P) {
  for (; *P != 0; ++P) {
    if (P[0] == '(' && P[1] == '?') {
      const char c = P[2];
      if (c == 'R' || (c >= '0' && c <= '9') || c == '+' || c == '&') return true;
      if (c == '-' && P[3] >= '0' && P[3] <= '9') return true;
      if (c == 'P' && P[3] == '>') return true;
    }
    if (P[0] == '\\' && P[1] == 'g' && (P[2] == '<' || P[2] == '\'')) return true;
  }
  return false;
}

// Upper bound of how deeply the DFA matcher's own calls nest without group calls: assertions,
// atomic groups and conditions. A possessive quantifier may make any group atomic, so then
// every group counts.
int CountDfaCallOpenings(const char* P) {
  int special = 0, groups = 0;
  bool possessive = false;
  for (; *P != 0; ++P) {
    if (*P == '(') {
      ++groups;
      if (P[1] == '?' && (P[2] == '=' || P[2] == '!' || P[2] == '>' || P[2] == '(' ||
                          (P[2] == '<' && (P[3] == '=' || P[3] == '!'))))
        ++special;
    }
    if (P[1] == '+' && (P[0] == '+' || P[0] == '*' || P[0] == '?' || P[0] == '}')) possessive = true;
  }
  return possessive ? groups : special;
}

int InfoWhat(TPcreInfo AWhat) {
  switch (AWhat) {
    case TPcreInfo::BackRefMax: return PCRE_INFO_BACKREFMAX;
    case TPcreInfo::CaptureCount: return PCRE_INFO_CAPTURECOUNT;
    case TPcreInfo::Options: return PCRE_INFO_OPTIONS;
    case TPcreInfo::Size: return PCRE_INFO_SIZE;
    case TPcreInfo::FirstByte: return PCRE_INFO_FIRSTBYTE;
    case TPcreInfo::HasCrOrLf: return PCRE_INFO_HASCRORLF;
    case TPcreInfo::JChanged: return PCRE_INFO_JCHANGED;
    case TPcreInfo::LastLiteral: return PCRE_INFO_LASTLITERAL;
    case TPcreInfo::MinLength: return PCRE_INFO_MINLENGTH;
    case TPcreInfo::NameCount: return PCRE_INFO_NAMECOUNT;
    case TPcreInfo::NameEntrySize: return PCRE_INFO_NAMEENTRYSIZE;
    case TPcreInfo::OkPartial: return PCRE_INFO_OKPARTIAL;
    case TPcreInfo::StudySize: return PCRE_INFO_STUDYSIZE;
  }
  return -1;
}

}  // namespace

// ---- Character tables.

TCharInfoTables::TCharInfoTables(const TLocaleCharTables& ATables) {
  // Offsets of the class bitmaps, 32 bytes each.
  enum { kSpace = 0, kXDigit = 32, kDigit = 64, kUpper = 96, kLower = 128, kWord = 160, kGraph = 192,
         kPrint = 224, kPunct = 256, kCntrl = 288 };
  // Character-type bits.
  enum { kTypeSpace = 0x01, kTypeLetter = 0x02, kTypeDigit = 0x04, kTypeXDigit = 0x08, kTypeWord = 0x10,
         kTypeMeta = 0x80 };
  unsigned char* lcc = FBytes.data();
  unsigned char* fcc = lcc + 256;
  unsigned char* cbits = fcc + 256;
  unsigned char* ctypes = cbits + 320;
  for (int c = 0; c < 256; ++c) {
    const uint16_t t = ATables.CType[c];
    const bool upper = (t & kCharUpper) != 0;
    const bool lower = (t & kCharLower) != 0;
    const bool alpha = (t & (kCharUpper | kCharLower | kCharAlpha)) != 0;
    const bool digit = (t & kCharDigit) != 0;
    const bool alnum = alpha || digit;
    const bool space = (t & kCharSpace) != 0;
    const bool xdigit = (t & kCharHexDigit) != 0;
    const bool punct = (t & kCharPunct) != 0;
    const bool cntrl = (t & kCharControl) != 0;
    const bool graph = alnum || punct;
    const bool print = graph || ((t & kCharBlank) != 0 && !cntrl);
    const bool word = alnum || c == '_';

    lcc[c] = ATables.Lower[c];
    fcc[c] = lower ? ATables.Upper[c] : ATables.Lower[c];

    const auto set = [&](int AOffset, bool AOn) {
      if (AOn) cbits[AOffset + c / 8] |= static_cast<unsigned char>(1u << (c & 7));
    };
    set(kDigit, digit);
    set(kUpper, upper);
    set(kLower, lower);
    set(kWord, word);
    set(kSpace, space);
    set(kXDigit, xdigit);
    set(kGraph, graph);
    set(kPrint, print);
    set(kPunct, punct);
    set(kCntrl, cntrl);

    int x = 0;
    if (space) x |= kTypeSpace;
    if (alpha) x |= kTypeLetter;
    if (digit) x |= kTypeDigit;
    if (xdigit) x |= kTypeXDigit;
    if (word) x |= kTypeWord;
    // The engine's builder finds the NUL byte among the meta characters, too.
    if (c == 0 || std::strchr("\\*+?{^.$|()[", c) != nullptr) x |= kTypeMeta;
    ctypes[c] = static_cast<unsigned char>(x);
  }
}

// ---- Extra block.

TPcreExtra::~TPcreExtra() { Reset(); }

TPcreExtra::TPcreExtra(TPcreExtra&& AOther) noexcept : FExtra(std::exchange(AOther.FExtra, nullptr)) {}

TPcreExtra& TPcreExtra::operator=(TPcreExtra&& AOther) noexcept {
  if (this != &AOther) {
    Reset();
    FExtra = std::exchange(AOther.FExtra, nullptr);
  }
  return *this;
}

TPcreExtra TPcreExtra::CreateEmpty() {
  TPcreExtra e;
  void* block = pcre_malloc(sizeof(pcre_extra));
  if (block == nullptr) throw std::bad_alloc();
  std::memset(block, 0, sizeof(pcre_extra));
  e.FExtra = static_cast<TEngineExtra*>(block);
  return e;
}

void TPcreExtra::Reset() {
  if (FExtra != nullptr) pcre_free_study(Extra(FExtra));
  FExtra = nullptr;
}

bool TPcreExtra::HasStudyData() const {
  return FExtra != nullptr && (Extra(FExtra)->flags & PCRE_EXTRA_STUDY_DATA) != 0;
}
bool TPcreExtra::HasMatchLimit() const {
  return FExtra != nullptr && (Extra(FExtra)->flags & PCRE_EXTRA_MATCH_LIMIT) != 0;
}
bool TPcreExtra::HasMatchLimitRecursion() const {
  return FExtra != nullptr && (Extra(FExtra)->flags & PCRE_EXTRA_MATCH_LIMIT_RECURSION) != 0;
}
uint32_t TPcreExtra::GetMatchLimit() const {
  return HasMatchLimit() ? static_cast<uint32_t>(Extra(FExtra)->match_limit) : 0;
}
uint32_t TPcreExtra::GetMatchLimitRecursion() const {
  return HasMatchLimitRecursion() ? static_cast<uint32_t>(Extra(FExtra)->match_limit_recursion) : 0;
}

void TPcreExtra::SetMatchLimit(uint32_t ALimit) {
  if (FExtra == nullptr) *this = CreateEmpty();
  Extra(FExtra)->match_limit = ALimit;
  Extra(FExtra)->flags |= PCRE_EXTRA_MATCH_LIMIT;
}

void TPcreExtra::SetMatchLimitRecursion(uint32_t ALimit) {
  if (FExtra == nullptr) *this = CreateEmpty();
  Extra(FExtra)->match_limit_recursion = ALimit;
  Extra(FExtra)->flags |= PCRE_EXTRA_MATCH_LIMIT_RECURSION;
}

void TPcreExtra::SetCalloutTarget(TPcreCalloutTarget* ATarget) {
  if (ATarget == nullptr) {
    if (FExtra == nullptr) return;
    Extra(FExtra)->callout_data = nullptr;
    Extra(FExtra)->flags &= ~static_cast<unsigned long>(PCRE_EXTRA_CALLOUT_DATA);
    return;
  }
  if (FExtra == nullptr) *this = CreateEmpty();
  Extra(FExtra)->callout_data = ATarget;
  Extra(FExtra)->flags |= PCRE_EXTRA_CALLOUT_DATA;
}

TPcreCalloutTarget* TPcreExtra::GetCalloutTarget() const {
  if (FExtra == nullptr || (Extra(FExtra)->flags & PCRE_EXTRA_CALLOUT_DATA) == 0) return nullptr;
  return static_cast<TPcreCalloutTarget*>(Extra(FExtra)->callout_data);
}

// ---- Compiled pattern.

TPcreCode::~TPcreCode() { Reset(); }

TPcreCode::TPcreCode(TPcreCode&& AOther) noexcept
    : FCode(std::exchange(AOther.FCode, nullptr)),
      FGroupNesting(AOther.FGroupNesting),
      FMayRecurse(AOther.FMayRecurse) {}

TPcreCode& TPcreCode::operator=(TPcreCode&& AOther) noexcept {
  if (this != &AOther) {
    Reset();
    FCode = std::exchange(AOther.FCode, nullptr);
    FGroupNesting = AOther.FGroupNesting;
    FMayRecurse = AOther.FMayRecurse;
  }
  return *this;
}

void TPcreCode::Reset() {
  if (FCode != nullptr) pcre_free(FCode);
  FCode = nullptr;
}

TPcreCode TPcreCode::Compile(const Utf8String& APattern, uint32_t AOptions, const TCharInfoTables* ATables,
                             TPcreCompileError& AError, TPcreMatcher AMatcher) {
  // Before the first pattern: even one without an event may call out (a pattern from outside
  // may hold callouts), and those must not reach a callout function of the program's.
  StartCallouts();
  AError = {};
  const char* text = nullptr;
  int code = 0;
  int offset = 0;
  if (AMatcher == TPcreMatcher::pmDfa) AOptions |= PCRE_NO_AUTO_POSSESS;
  pcre* re = pcre_compile2(APattern.c_str(), static_cast<int>(AOptions), &code, &text, &offset,
                           ATables != nullptr ? ATables->Data() : nullptr);
  TPcreCode result;
  if (re == nullptr) {
    AError.Code = code;
    AError.Text = text != nullptr ? text : "";
    AError.Offset = offset;
    return result;
  }
  result.FCode = reinterpret_cast<TEngineCompiled*>(re);
  result.FGroupNesting = std::min(CountDfaCallOpenings(APattern.c_str()), EngineParensLimit());
  result.FMayRecurse = MayCallGroups(APattern.c_str());
  return result;
}

TPcreExtra TPcreCode::Study(int AOptions, Utf8String& AErrorText) const {
  AErrorText.clear();
  TPcreExtra result;
  if (FCode == nullptr) return result;
  const char* error = nullptr;
  pcre_extra* extra = pcre_study(Compiled(FCode), AOptions, &error);
  if (error != nullptr) AErrorText = error;
  result.FExtra = reinterpret_cast<TEngineExtra*>(extra);
  return result;
}

int TPcreCode::Info(const TPcreExtra* AExtra, TPcreInfo AWhat, int64_t& AValue) const {
  AValue = 0;
  if (FCode == nullptr) return PCRE_ERROR_NULL;
  const pcre_extra* extra = AExtra != nullptr ? Extra(AExtra->FExtra) : nullptr;
  const int what = InfoWhat(AWhat);
  int rc;
  if (AWhat == TPcreInfo::Options) {
    unsigned long v = 0;
    rc = pcre_fullinfo(Compiled(FCode), extra, what, &v);
    AValue = static_cast<int64_t>(v);
  } else if (AWhat == TPcreInfo::Size || AWhat == TPcreInfo::StudySize) {
    size_t v = 0;
    rc = pcre_fullinfo(Compiled(FCode), extra, what, &v);
    AValue = static_cast<int64_t>(v);
  } else {
    int v = 0;
    rc = pcre_fullinfo(Compiled(FCode), extra, what, &v);
    AValue = v;
  }
  return rc;
}

int TPcreCode::NameTable(const TPcreExtra* AExtra, const unsigned char*& ATable) const {
  ATable = nullptr;
  if (FCode == nullptr) return PCRE_ERROR_NULL;
  const pcre_extra* extra = AExtra != nullptr ? Extra(AExtra->FExtra) : nullptr;
  return pcre_fullinfo(Compiled(FCode), extra, PCRE_INFO_NAMETABLE, &ATable);
}

int TPcreCode::StringNumber(const Utf8String& AName) const {
  if (FCode == nullptr) return PCRE_ERROR_NULL;
  return pcre_get_stringnumber(Compiled(FCode), AName.c_str());
}

bool TPcreCode::HasEngineMagic() const {
  // The engine's own value; the first word of every pattern it compiles.
  constexpr uint32_t kMagicNumber = 0x50435245;
  uint32_t word = 0;
  if (FCode != nullptr) std::memcpy(&word, FCode, sizeof(word));
  return word == kMagicNumber;
}

int TPcreCode::Exec(const TPcreExtra* AExtra, const char* ASubject, int ALength, int AStart, int AOptions,
                    int* AOVector, int AOVecSize) const {
  if (FCode == nullptr) return PCRE_ERROR_NULL;
  pcre_extra extra{};
  if (AExtra != nullptr && AExtra->FExtra != nullptr) extra = *Extra(AExtra->FExtra);
  const unsigned long asked =
      (extra.flags & PCRE_EXTRA_MATCH_LIMIT_RECURSION) != 0 ? extra.match_limit_recursion : EngineDefaultRecursionLimit();
  extra.flags |= PCRE_EXTRA_MATCH_LIMIT_RECURSION;
  extra.match_limit_recursion = std::min<unsigned long>(asked, PcreRecursionCap());
  int rc;
  {
    const TMatchRun run(extra);
    rc = pcre_exec(Compiled(FCode), &extra, ASubject, ALength, AStart, AOptions, AOVector, AOVecSize);
  }
  RethrowCalloutError();
  return rc;
}

int TPcreCode::DfaExec(const TPcreExtra* AExtra, const char* ASubject, int ALength, int AStart, int AOptions,
                       int* AOVector, int AOVecSize, int* AWorkspace, int AWorkspaceSize) const {
  if (FCode == nullptr) return PCRE_ERROR_NULL;
  // Worst case of nested matcher calls: every nested assertion or atomic group, and with group
  // calls, each group at each subject position (the engine refuses a call that repeats a group
  // at the same position).
  uint64_t levels = 1 + static_cast<uint64_t>(FGroupNesting);
  if (FMayRecurse) {
    int64_t groups = 0;
    Info(AExtra, TPcreInfo::CaptureCount, groups);
    levels *= static_cast<uint64_t>(groups + 1) * (static_cast<uint64_t>(std::max(ALength, 0)) + 1) + 1;
  }
  if (levels > StackBudget() / DfaFrameCost()) return PCRE_ERROR_DFA_RECURSE;
  // The DFA matcher refuses every call whose block carries a match limit.
  pcre_extra extra{};
  if (AExtra != nullptr && AExtra->FExtra != nullptr) extra = *Extra(AExtra->FExtra);
  extra.flags &= ~static_cast<unsigned long>(PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION);
  int rc;
  {
    const TMatchRun run(extra);
    rc = pcre_dfa_exec(Compiled(FCode), &extra, ASubject, ALength, AStart, AOptions, AOVector, AOVecSize, AWorkspace,
                       AWorkspaceSize);
  }
  RethrowCalloutError();
  return rc;
}

Utf8String PcreVersion() { return pcre_version(); }

int PcreRecursionFrameSize() {
  static const int frame = [] {
    const int rc = pcre_exec(nullptr, nullptr, nullptr, -999, -999, 0, nullptr, 0);
    return rc < 0 && rc != PCRE_ERROR_NULL ? -rc : 1024;
  }();
  return frame;
}

uint32_t PcreRecursionCap() {
  const size_t depth = StackBudget() / ExecFrameCost();
  return static_cast<uint32_t>(std::min<size_t>(depth, std::numeric_limits<uint32_t>::max()));
}

}  // namespace vrd
