#pragma once
// The map's exception, the one routine that raises it, and the rule that decides how much
// detail (component, method, file name or path) a text may show.
#include <exception>
#include <optional>

#include "veredav/platform/Component.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Sets.h"
#include "veredav/platform/Strings.h"

namespace vrd {

enum class TErrorDetailAllowed : uint8_t { edFileNames, edFilePathsAndNames, edComponentNames, edMethodNames };
using TErrorDetailAllowedSet = TSet<TErrorDetailAllowed>;

inline constexpr TErrorDetailAllowedSet AllErrorDetails{
    TErrorDetailAllowed::edFileNames, TErrorDetailAllowed::edFilePathsAndNames,
    TErrorDetailAllowed::edComponentNames, TErrorDetailAllowed::edMethodNames};

VRD_DECLARE_EXCEPTION(EOrvaneException, Exception);

// Raises EOrvaneException: "%s.%s: %s" when Component (non-owning, may be null) has a name
// and MethodName is given; else "OV Error: %s" without a method name; else
// "Method \"%s\" reports: %s".
[[noreturn]] void RaiseOrvaneError(const String& Msg, const String& MethodName, const TComponent* Component);

// The raise step of a keyed document: the method is named only with edMethodNames, a
// component never.
[[noreturn]] void RaiseDocumentError(const String& Msg, const String& MethodName, TErrorDetailAllowedSet Allowed);
// The raise step of a key and of the map: the method is named only with edMethodNames, the
// component only with edComponentNames.
[[noreturn]] void RaiseComponentError(const String& Msg, const String& MethodName, const TComponent& Component,
                                      TErrorDetailAllowedSet Allowed);

// The file as a failure text may name it: the full path with edFilePathsAndNames, else the
// name alone with edFileNames, in double quotes; else empty.
String FileNameForError(TErrorDetailAllowedSet Allowed, const String& FileName);

// The failure text of a keyed file: "Unable to %s keyed file for key %s \nReason: %s" for a
// document with a key (KeyDesc: the key's description), "Unable to %s file: \nReason: %s"
// for one without; the reason ends in "\nFilename: " and the file where Allowed names it.
String FileErrorText(TErrorDetailAllowedSet Allowed, const String& FileName, const std::optional<String>& KeyDesc,
                     const String& Verb, const String& Reason);

// The message of a caught exception: our own exceptions' text, else what() as UTF-8.
String ExceptionText(const std::exception& E);

}  // namespace vrd
