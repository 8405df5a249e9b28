/*
 * Builds the map's EOrvaneException texts and the failure texts for keyed files.
 * RaiseDocumentError and RaiseComponentError drop the method name and the component unless the
 * allowed detail set includes them, then pass on to RaiseOrvaneError, which picks one of three
 * message forms. FileErrorText gets the file's shown name from FileNameForError and appends it to
 * the reason.
 */
#include "veredav/Source/map/OrvaneErrors.h"

#include "veredav/Source/map/MapMessages.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Format.h"

using namespace vrd::map_texts;

namespace vrd {

void RaiseOrvaneError(const String& Msg, const String& MethodName, const TComponent* Component) {
  // The component form needs all three: a component, a non-empty component name and a method name.
  // A named component with no method name falls to the plain form.
  if (Component != nullptr && !Component->GetName().empty() && !MethodName.empty())
    throw EOrvaneException(Format(kSErrorWithComponent, {Component->GetName(), MethodName, Msg}));
  if (MethodName.empty()) throw EOrvaneException(Format(kSErrorPlain, {Msg}));
  throw EOrvaneException(Format(kSErrorWithMethod, {MethodName, Msg}));
}

void RaiseDocumentError(const String& Msg, const String& MethodName, TErrorDetailAllowedSet Allowed) {
  // An empty method name makes RaiseOrvaneError choose the plain form, and a null component rules
  // out the component form.
  RaiseOrvaneError(Msg, Allowed.Contains(TErrorDetailAllowed::edMethodNames) ? MethodName : String(), nullptr);
}

void RaiseComponentError(const String& Msg, const String& MethodName, const TComponent& Component,
                         TErrorDetailAllowedSet Allowed) {
  RaiseOrvaneError(Msg, Allowed.Contains(TErrorDetailAllowed::edMethodNames) ? MethodName : String(),
                   Allowed.Contains(TErrorDetailAllowed::edComponentNames) ? &Component : nullptr);
}

String FileNameForError(TErrorDetailAllowedSet Allowed, const String& FileName) {
  String name;
  // Full paths are checked first, so when both file flags are set the whole path is shown, not
  // just the name.
  if (Allowed.Contains(TErrorDetailAllowed::edFilePathsAndNames)) name = FileName;
  else if (Allowed.Contains(TErrorDetailAllowed::edFileNames)) name = ExtractFileName(FileName);
  // An empty name stays unquoted, so callers can test it for emptiness before adding the filename
  // label.
  return name.empty() ? name : u"\"" + name + u"\"";
}

String FileErrorText(TErrorDetailAllowedSet Allowed, const String& FileName, const std::optional<String>& KeyDesc,
                     const String& Verb, const String& Reason) {
  String name = FileNameForError(Allowed, FileName);
  if (!name.empty()) name = kSFileNameLine + name;
  if (KeyDesc) return Format(kSUnableToKeyedFile, {Verb, *KeyDesc, Reason + name});
  return Format(kSUnableToFile, {Verb, Reason + name});
}

String ExceptionText(const std::exception& E) {
  if (const auto* own = dynamic_cast<const Exception*>(&E)) return own->Message();
  return Utf8ToUtf16(E.what());
}

}  // namespace vrd
