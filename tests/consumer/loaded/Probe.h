#pragma once
// What a module's own copy of the library answers, in the module the copy lives in: the local
// keybox beside the module (plain and with the module's name as prefix), the default context
// beside it, a key through the kept maps, and regular expressions whose callouts count and
// throw, in a code page and with the DFA matcher.
#include <stdexcept>
#include <string>

#include "veredav/Source/map/Orvanix.h"
#include "veredav/platform/Strings.h"
#include "veredav/regex/RegExCustomDfa.h"
#include "veredav/regex/RegExSingle.h"

// Internal linkage: in a program that exports its symbols, a module's calls would otherwise
// go to the program's copy of these functions, and so to the program's copy of the library.
namespace probe {
namespace {

inline std::string Text(const vrd::String& AText) { return vrd::Utf16ToUtf8(AText); }

inline std::string ModuleValue(vrd::TOrvanix& AMap) {
  return Text(AMap.KeyedValue(u"Consumer", u"Module", vrd::TContextUsage::cxNone, vrd::TUserNameUsage::usrNone,
                              u"(not found)"));
}

// The local keybox and the context file this copy's maps find.
inline std::string MapAnswers() {
  auto map = vrd::TOrvanix::CreateForBranch(u"");
  std::string out = "keybox " + ModuleValue(*map) + ", context " + Text(map->GetDefaultMapContext());
  map->SetLocalKeyboxPrefixEnabled(true);
  out += ", prefixed " + ModuleValue(*map) + " (" + Text(map->GetLibraryNameNoExt()) + ")";
  vrd::TKeyedDetail detail;
  const vrd::String file = vrd::KeyedFileNameForBranch(u"", u"Consumer", u"File", vrd::TContextUsage::cxNone,
                                                       vrd::TUserNameUsage::usrNone, u"(not found)", detail);
  out += ", kept " + Text(vrd::ExtractFileName(file));
  return out;
}

// Callouts of this copy reach this copy's event, and what the event throws leaves this copy's
// match; a DFA match takes the measure of the matcher's frames once, through a callout too.
inline std::string RegexAnswers(const char* AThrown) {
  vrd::TvrlRegExSingle regex(nullptr);
  // Callouts without an event, before any event is set, reach no one.
  std::string out = regex.IsMatch8("n(?C4)", "n", 1, 0, {}, {}) ? "silent matched" : "silent unmatched";
  int calls = 0;
  regex.SetOnCallOut([&](const vrd::TPcreCalloutBlock&, int&) { ++calls; });
  const bool matched = regex.IsMatch8("a(?C1)b(?C2)", "xab", 1, 0, {}, {});
  out += ", callouts " + std::to_string(calls) + (matched ? " matched" : " unmatched");
  regex.SetOnCallOut([&](const vrd::TPcreCalloutBlock&, int&) { throw std::runtime_error(AThrown); });
  try {
    regex.IsMatch8("c(?C3)", "c", 1, 0, {}, {});
    out += ", nothing thrown";
  } catch (const std::runtime_error& e) {
    out += std::string(", thrown ") + e.what();
  } catch (const std::exception& e) {
    out += std::string(", failed: ") + e.what();
  }
  // Upper and lower case of Greek letters are known from the copy's tables for the code page.
  out += regex.IsMatchA("\xE1", "\xC1", 1, 0, {}, {vrd::TPatternOption::poIgnoreCase},
                        vrd::TRegExEncoding::rceWindows1253_Greek)
             ? ", greek caseless"
             : ", greek case kept";
  vrd::TvrlRegExCustomDfa dfa(nullptr);
  out += dfa.IsMatch8("(?=d)d+", "xddd", 1, 0, {}, {}) ? ", dfa matched" : ", dfa unmatched";
  return out;
}

}  // namespace
}  // namespace probe
