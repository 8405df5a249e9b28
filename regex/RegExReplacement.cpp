// Replacement texts and build patterns of TvrlRegExBase: the custom-token list, the evaluation
// of a token stream or a match evaluator against a match, and BuildString.
#include <cstring>

#include "veredav/platform/Exceptions.h"
#include "veredav/regex/RegExBase.h"
#include "veredav/regex/RegExError.h"

namespace vrd {

namespace {

using TRecord = TBuildTokenStream::TRecord;
using TRecordKind = TBuildTokenStream::TRecordKind;

// The units of a UTF-16 literal, which the stream holds at any alignment.
String LiteralUnits(const TRecord& ARecord) {
  // The record's Value counts UTF-16 units. The string is sized first and the units are copied
  // byte by byte with memcpy, so an unaligned Units pointer is never read as char16_t. A record of
  // 3 units copies 6 bytes.
  String units(static_cast<size_t>(ARecord.Value), u'\0');
  std::memcpy(units.data(), ARecord.Units, units.size() * sizeof(char16_t));
  return units;
}

// In a byte-encoded stream, Value counts bytes, so the view spans exactly the literal without
// copying. It is valid only while the stream's storage lives.
std::string_view LiteralBytes(const TRecord& ARecord) {
  return {reinterpret_cast<const char*>(ARecord.Units), static_cast<size_t>(ARecord.Value)};
}

// Appends bytes of one 8-bit encoding in another (rceUTF16 stands for UTF-8 bytes).
void AppendRecoded(TByteOutputBuffer& AOutput, std::string_view ABytes, TRegExEncoding AFrom, TRegExEncoding ATo) {
  // Both rceUTF8 and rceUTF16 count as UTF-8 here, because a byte output asked for in UTF-16
  // carries UTF-8 bytes.
  const auto utf8 = [](TRegExEncoding E) { return E == TRegExEncoding::rceUTF8 || E == TRegExEncoding::rceUTF16; };
  // If the encodings are equal, or both are UTF-8 forms, the bytes pass through unchanged. Any
  // other pair is decoded to UTF-16 and then encoded in ATo.
  if (AFrom == ATo || (utf8(AFrom) && utf8(ATo)))
    AOutput.Append(ABytes);
  else
    AOutput.Append(Utf16ToEncoding(EncodingToUtf16(ABytes, AFrom), ATo));
}

}  // namespace

// ---- Custom tokens

void TvrlRegExBase::LoadCustomTokens(std::u16string_view AText) {
  // Commas become line breaks, so "a, b" plus a line "c" yields three lines. Each line is trimmed
  // and stored with its position in the text as its object; that position is the index a
  // custom-token record carries.
  TStringList lines;
  lines.SetText(StringReplaceAll(AText, u",", u"\r\n"));
  // Sorting is off while loading so that entries are appended in text order. It is switched back
  // on afterwards, so list order and token index can differ.
  FCustomTokens.SetSorted(false);
  FCustomTokens.Clear();
  for (int i = 0; i < lines.GetCount(); ++i) FCustomTokens.AddObject(Trim(lines.GetStrings(i)), i);
  FCustomTokens.SetSorted(true);
}

// The text is kept as given and the list is rebuilt from it. The 8 and A setters below keep their
// own form and convert it to UTF-16 for the same parse.
void TvrlRegExBase::SetCustomTokens(const String& AText) {
  FCustomTokensAsString = AText;
  LoadCustomTokens(AText);
}

void TvrlRegExBase::SetCustomTokens8(const Utf8String& AText) {
  FCustomTokensAsString8 = AText;
  LoadCustomTokens(Utf8ToUtf16(AText));
}

// The A form's bytes are converted with Utf8ToUtf16, the same as the 8 form.
void TvrlRegExBase::SetCustomTokensA(const std::string& AText) {
  FCustomTokensAsStringA = AText;
  LoadCustomTokens(Utf8ToUtf16(AText));
}

// Raises unless the index is within the list and an event is set; it returns normally only when
// both hold.
void TvrlRegExBase::CustomTokenCheck(int32_t ATokenIndex, bool AHasEvent, TRegExMethod AMethod) const {
  if (ATokenIndex < 0 || ATokenIndex >= FCustomTokens.GetCount())
    RaiseRegExError(TRegExError::reeCustomTokenIndexInvalid, AMethod, {ATokenIndex});
  // With no event set, the token's name is found by a linear scan for the entry whose object
  // equals the index, because the sorted list is not in index order. If several match, the last
  // one wins.
  if (AHasEvent) return;
  String name;
  for (int i = 0; i < FCustomTokens.GetCount(); ++i)
    if (FCustomTokens.GetObjects(i).AsInt() == ATokenIndex) name = FCustomTokens.GetStrings(i);
  RaiseRegExError(TRegExError::reeReplaceTokenEventNotDefined, AMethod, {name});
}

// ---- Evaluation

namespace {

// Valid group numbers run from 0 to GetGroupCount()-1. With 3 groups, group 3 raises
// reeGroupNumInvalid.
void CheckReplacementGroup(const TMatchResult& AMatchResult, int32_t AGroup, TRegExMethod AMethod) {
  if (AGroup < 0 || AGroup >= AMatchResult.GetGroupCount())
    RaiseRegExError(TRegExError::reeGroupNumInvalid, AMethod, {AGroup});
}

}  // namespace

// Walks the records in order and appends UTF-16 text for each one: literals from the stream, group
// text from the match, and custom tokens from FOnReplaceCustomToken. An error raised partway
// leaves the earlier pieces in AOutput.
void TvrlRegExBase::AppendReplacement(TUtf16OutputBuffer& AOutput, const TMatchResult& AMatchResult,
                                      const TBuildTokenStream& AStream) {
  const TRegExMethod method = TRegExMethod::mnameAppendReplacement;
  const TRegExTarget& target = AMatchResult.FTarget;
  AStream.ForEach([&](const TRecord& ARecord) {
    switch (ARecord.Kind) {
      case TRecordKind::rkLiteral:
        // A UTF-16 stream's literal units are appended as they are; a byte stream's literal is
        // decoded from the stream's encoding.
        if (AStream.IsUtf16())
          AOutput.AppendRaw(ARecord.Units, static_cast<size_t>(ARecord.Value));
        else
          AOutput.Append(EncodingToUtf16(LiteralBytes(ARecord), AStream.GetEncoding()));
        break;
      case TRecordKind::rkGroup:
        // The group number is checked against this match's group count each time a group record is
        // reached.
        CheckReplacementGroup(AMatchResult, ARecord.Value, method);
        // The group text is taken in the target's own form: units for a UTF-16 target, otherwise
        // bytes decoded from TargetEncoding.
        if (target.IsUtf16())
          AOutput.Append(AMatchResult.GroupUnits(ARecord.Value));
        else
          AOutput.Append(EncodingToUtf16(AMatchResult.GroupBytes(ARecord.Value), target.TargetEncoding));
        break;
      case TRecordKind::rkCustomToken: {
        // Raises for a bad index or an unset event before the call below, so an empty
        // FOnReplaceCustomToken is never invoked.
        CustomTokenCheck(ARecord.Value, static_cast<bool>(FOnReplaceCustomToken), method);
        String replacement;
        FOnReplaceCustomToken(*this, ARecord.Value, replacement);
        AOutput.Append(replacement);
        break;
      }
      case TRecordKind::rkEnd: break;
    }
  });
}

void TvrlRegExBase::AppendReplacementR(TByteOutputBuffer& AOutput, const TMatchResult& AMatchResult,
                                       const TBuildTokenStream& AStream, TRegExEncoding AOutputEncoding) {
  const TRegExMethod method = TRegExMethod::mnameAppendReplacementR;
  const TRegExTarget& target = AMatchResult.FTarget;
  // A custom token's event is the one of the target's encoding; a UTF-16 target asks the one
  // of the output.
  const TRegExEncoding tokenEncoding =
      IsAnsiEncoding(AMatchResult.GetEncoding()) ? AMatchResult.GetEncoding() : AOutputEncoding;
  // tokenEncoding selects the event: rceUTF8 uses FOnReplaceCustomToken8 and any other encoding
  // uses FOnReplaceCustomTokenA. For example, a UTF-8 target with UTF-8 output gives rceUTF8 and
  // the 8 event, while an Ansi target always gives its own encoding and the A event.
  const bool utf8 = tokenEncoding == TRegExEncoding::rceUTF8;
  AStream.ForEach([&](const TRecord& ARecord) {
    switch (ARecord.Kind) {
      case TRecordKind::rkLiteral:
        // UTF-16 literal units are first copied out, since they may be unaligned, and then encoded
        // to the output.
        if (AStream.IsUtf16())
          AOutput.Append(Utf16ToEncoding(LiteralUnits(ARecord), AOutputEncoding));
        else
          AppendRecoded(AOutput, LiteralBytes(ARecord), AStream.GetEncoding(), AOutputEncoding);
        break;
      case TRecordKind::rkGroup:
        CheckReplacementGroup(AMatchResult, ARecord.Value, method);
        if (target.IsUtf16())
          AOutput.Append(Utf16ToEncoding(AMatchResult.GroupUnits(ARecord.Value), AOutputEncoding));
        else
          AppendRecoded(AOutput, AMatchResult.GroupBytes(ARecord.Value), target.TargetEncoding, AOutputEncoding);
        break;
      case TRecordKind::rkCustomToken: {
        std::string replacement;
        if (utf8) {
          CustomTokenCheck(ARecord.Value, static_cast<bool>(FOnReplaceCustomToken8), method);
          FOnReplaceCustomToken8(*this, ARecord.Value, replacement);
        } else {
          CustomTokenCheck(ARecord.Value, static_cast<bool>(FOnReplaceCustomTokenA), method);
          FOnReplaceCustomTokenA(*this, ARecord.Value, replacement);
        }
        // The event's bytes are taken to be in tokenEncoding and are recoded only when the output
        // differs.
        AppendRecoded(AOutput, replacement, tokenEncoding, AOutputEncoding);
        break;
      }
      case TRecordKind::rkEnd: break;
    }
  });
}

// The evaluator receives the target's UTF-16 pointer, the groups and their count, and its returned
// text is appended. An Exception it throws becomes reeMatchEvaluatorError carrying its message.
void TvrlRegExBase::AppendReplacementEval(TUtf16OutputBuffer& AOutput, const TMatchResult& AMatchResult,
                                          const TMatchEvaluator& AEvaluator) {
  try {
    AOutput.Append(AEvaluator(AMatchResult.FTarget.PTargetW, AMatchResult.GetGroups(), AMatchResult.FGroupCount));
  } catch (const Exception& e) {
    RaiseRegExError(TRegExError::reeMatchEvaluatorError, TRegExMethod::mnameAppendReplacementEval, {e.Message()});
  }
}

// This is the byte form: the evaluator receives the target's byte pointer, and its result is
// appended without recoding.
void TvrlRegExBase::AppendReplacementEvalR(TByteOutputBuffer& AOutput, const TMatchResult& AMatchResult,
                                           const TMatchEvaluatorR& AEvaluator) {
  try {
    AOutput.Append(AEvaluator(AMatchResult.FTarget.PTarget, AMatchResult.GetGroups(), AMatchResult.FGroupCount));
  } catch (const Exception& e) {
    RaiseRegExError(TRegExError::reeMatchEvaluatorError, TRegExMethod::mnameAppendReplacementEvalR, {e.Message()});
  }
}

// Passes the text, the error's code-point position and the detail as message arguments, and the
// code-point position again on its own.
void TvrlRegExBase::RaiseTokenizeError(TRegExError AKind, TRegExMethod AMethod, TRegExMethod AInnerMethod,
                                       const String& AText, const TBuildTokenError& AError,
                                       const String& ADetail) const {
  RaiseRegExErrorOnClass(AKind, AMethod, AInnerMethod, ClassName(), {AText, AError.ErrorCodePoints, ADetail},
                         AError.ErrorCodePoints);
}

// Returns the match's own encoding when it is Ansi, otherwise UTF-8. As a result, BuildStringA on
// a UTF-8 or UTF-16 target yields UTF-8 bytes.
TRegExEncoding TvrlRegExBase::ByteEncodingOf(const TMatchResult& AMatchResult) {
  const TRegExEncoding encoding = AMatchResult.GetEncoding();
  return IsAnsiEncoding(encoding) ? encoding : TRegExEncoding::rceUTF8;
}

// ---- BuildString

String TvrlRegExBase::BuildString(const TMatchResult& AMatchResult, std::u16string_view ABuildPattern) {
  const TRegExMethod method = TRegExMethod::mnameBuildString;
  // The build pattern is tokenized against the compiled code of the pattern that produced the
  // match and against the current custom-token list.
  const TRegExPattern& slot = Slot(AMatchResult.GetRegExPatternID(), method);
  TBuildTokenError error;
  const auto tokens = TokenizeBuildPattern(ABuildPattern, slot.Code, FCustomTokens, error);
  // A failed tokenize reports the pattern with a detail built from the error's unit offset.
  if (!tokens)
    RaiseTokenizeError(TRegExError::reeBuildPatternError, method, method, String(ABuildPattern), error,
                       BuildPatternErrorDetail(ABuildPattern, error.ErrorUnits));
  // Evaluation writes into a fresh buffer, so a raised error returns no partial text.
  TUtf16OutputBuffer output;
  AppendReplacement(output, AMatchResult, *tokens);
  return output.Finish();
}

// Shared by BuildString8 and BuildStringA. AEncoding is both the build pattern's encoding and the
// output's encoding.
std::string TvrlRegExBase::BuildStringBytes(const TMatchResult& AMatchResult, std::string_view ABuildPattern,
                                            TRegExEncoding AEncoding) {
  const TRegExMethod method = TRegExMethod::mnameBuildString;
  const TRegExPattern& slot = Slot(AMatchResult.GetRegExPatternID(), method);
  TBuildTokenError error;
  const auto tokens = TokenizeBuildPattern8(ABuildPattern, slot.Code, FCustomTokens, AEncoding, error);
  // The pattern is decoded to UTF-16 only for the error report.
  if (!tokens)
    RaiseTokenizeError(TRegExError::reeBuildPatternError, method, method, EncodingToUtf16(ABuildPattern, AEncoding),
                       error, BuildPatternErrorDetail8(ABuildPattern, error.ErrorUnits, AEncoding));
  TByteOutputBuffer output;
  AppendReplacementR(output, AMatchResult, *tokens, AEncoding);
  return output.Finish();
}

Utf8String TvrlRegExBase::BuildString8(const TMatchResult& AMatchResult, std::string_view ABuildPattern) {
  return BuildStringBytes(AMatchResult, ABuildPattern, TRegExEncoding::rceUTF8);
}

std::string TvrlRegExBase::BuildStringA(const TMatchResult& AMatchResult, std::string_view ABuildPattern) {
  return BuildStringBytes(AMatchResult, ABuildPattern, ByteEncodingOf(AMatchResult));
}

}  // namespace vrd
