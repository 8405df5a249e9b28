#pragma once
// The binding to the regular-expression engine (the 8-bit library with UTF-8 and Unicode
// properties). Every call into the engine is made in this module; the rest of the library
// sees only the types declared here, which own the engine's memory.
//
// Matching is safe on any pattern and subject: the engine recurses on the thread's stack,
// so the recursion limit in force is capped from the stack that is left (a deeper match fails
// with kPcreErrorRecursionLimit), and a DFA match whose worst-case depth does not fit fails
// with kPcreErrorDfaRecurse before it starts. The DFA matcher takes no match limits: it runs
// without those of the extra block.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "veredav/platform/Strings.h"

namespace vrd {

struct TLocaleCharTables;

// Engine results the library tests for.
constexpr int kPcreErrorNoMatch = -1;
constexpr int kPcreErrorNull = -2;
constexpr int kPcreErrorCallout = -9;
constexpr int kPcreErrorBadUtf8 = -10;
constexpr int kPcreErrorBadUtf8Offset = -11;
constexpr int kPcreErrorPartial = -12;
constexpr int kPcreErrorDfaRecurse = -20;
constexpr int kPcreErrorRecursionLimit = -21;

// A character-table block in the engine's layout, built from locale tables: lower-case map,
// case-flip map, class bitmaps and character types, as the engine's own table builder lays them.
class TCharInfoTables {
 public:
  static constexpr size_t kSize = 1088;
  explicit TCharInfoTables(const TLocaleCharTables& ATables);
  const unsigned char* Data() const { return FBytes.data(); }

 private:
  std::array<unsigned char, kSize> FBytes{};
};

// What a callout sees; offsets are the engine's (bytes of the subject).
struct TPcreCalloutBlock {
  int Version = 0;
  int CalloutNumber = 0;
  int* OffsetVector = nullptr;  // the match's group array (not owned)
  const char* Subject = nullptr;
  int SubjectLength = 0;
  int StartMatch = 0;
  int CurrentPosition = 0;
  int CaptureTop = 0;
  int CaptureLast = 0;
  int PatternPosition = 0;
  int NextItemLength = 0;
  const unsigned char* Mark = nullptr;
};

// Receives the callouts of the patterns whose extra block names it. The result goes back to the
// engine: 0 continue, positive fail here, negative end the match with that result. An exception
// ends the match and leaves the matching call.
class TPcreCalloutTarget {
 public:
  virtual int EngineCallOut(const TPcreCalloutBlock& ABlock) = 0;

 protected:
  ~TPcreCalloutTarget() = default;
};

struct TEngineCompiled;  // the engine's compiled pattern
struct TEngineExtra;     // the engine's extra block

// Owns an engine extra block: study data, match limits and callout data.
class TPcreExtra {
 public:
  TPcreExtra() = default;
  ~TPcreExtra();
  TPcreExtra(TPcreExtra&& AOther) noexcept;
  TPcreExtra& operator=(TPcreExtra&& AOther) noexcept;
  TPcreExtra(const TPcreExtra&) = delete;
  TPcreExtra& operator=(const TPcreExtra&) = delete;

  // A zeroed block.
  static TPcreExtra CreateEmpty();
  explicit operator bool() const { return FExtra != nullptr; }
  void Reset();

  bool HasStudyData() const;
  bool HasMatchLimit() const;
  bool HasMatchLimitRecursion() const;
  uint32_t GetMatchLimit() const;
  uint32_t GetMatchLimitRecursion() const;
  void SetMatchLimit(uint32_t ALimit);
  void SetMatchLimitRecursion(uint32_t ALimit);
  // Null clears the callout data and its flag. The target is not owned.
  void SetCalloutTarget(TPcreCalloutTarget* ATarget);
  TPcreCalloutTarget* GetCalloutTarget() const;

 private:
  friend class TPcreCode;
  TEngineExtra* FExtra = nullptr;
};

enum class TPcreInfo {
  BackRefMax,
  CaptureCount,
  Options,
  Size,
  FirstByte,
  HasCrOrLf,
  JChanged,
  LastLiteral,
  MinLength,
  NameCount,
  NameEntrySize,
  OkPartial,
  StudySize,
};

struct TPcreCompileError {
  int Code = 0;
  Utf8String Text;  // the engine's own text
  int Offset = 0;   // in bytes of the pattern
};

// The matcher a pattern is compiled for. For the DFA matcher the engine keeps every repeat able
// to give back (it makes none possessive by itself), so that every match length is reported.
enum class TPcreMatcher : uint8_t { pmBacktracking, pmDfa };

// Owns an engine compiled pattern.
class TPcreCode {
 public:
  TPcreCode() = default;
  ~TPcreCode();
  TPcreCode(TPcreCode&& AOther) noexcept;
  TPcreCode& operator=(TPcreCode&& AOther) noexcept;
  TPcreCode(const TPcreCode&) = delete;
  TPcreCode& operator=(const TPcreCode&) = delete;

  // The engine reads the pattern up to its first NUL byte. ATables (not owned, may be null for
  // the built-in tables) must outlive the compiled pattern. On failure the result is empty and
  // AError tells why.
  static TPcreCode Compile(const Utf8String& APattern, uint32_t AOptions, const TCharInfoTables* ATables,
                           TPcreCompileError& AError, TPcreMatcher AMatcher = TPcreMatcher::pmBacktracking);
  explicit operator bool() const { return FCode != nullptr; }
  void Reset();

  // An empty block when the engine learnt nothing; AErrorText is empty unless it failed.
  TPcreExtra Study(int AOptions, Utf8String& AErrorText) const;
  // 0 or the engine's negative error code.
  int Info(const TPcreExtra* AExtra, TPcreInfo AWhat, int64_t& AValue) const;
  // The engine's name table (entries of NameEntrySize bytes: group number high byte first,
  // then the NUL-terminated name); it lives as long as the compiled pattern.
  int NameTable(const TPcreExtra* AExtra, const unsigned char*& ATable) const;
  // The group number of a name, or a negative error code.
  int StringNumber(const Utf8String& AName) const;
  // Whether the compiled pattern begins with the engine's magic number.
  bool HasEngineMagic() const;

  // The engine's result: pairs set, 0 when the vector was too small, or a negative error code.
  int Exec(const TPcreExtra* AExtra, const char* ASubject, int ALength, int AStart, int AOptions, int* AOVector,
           int AOVecSize) const;
  int DfaExec(const TPcreExtra* AExtra, const char* ASubject, int ALength, int AStart, int AOptions, int* AOVector,
              int AOVecSize, int* AWorkspace, int AWorkspaceSize) const;

 private:
  TEngineCompiled* FCode = nullptr;
  // Upper bound of how deeply the DFA matcher calls itself without group calls, and whether
  // the pattern can call a group.
  int FGroupNesting = 0;
  bool FMayRecurse = false;
};

// The engine's version text.
Utf8String PcreVersion();
// Stack the engine takes per level of backtracking recursion, as it reports it.
int PcreRecursionFrameSize();
// The deepest backtracking recursion the calling thread's remaining stack allows now.
uint32_t PcreRecursionCap();

}  // namespace vrd
