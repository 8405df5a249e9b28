#include "veredav/admin/model/ContextValues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "veredav/Source/xml/WideXml.h"
#include "veredav/platform/Strings.h"
#include "veredav/regex/RegExMulti.h"

namespace vrd {
namespace {

// The context list as the regular-expression component gives it: every match of the context
// pattern over the whole text in UTF-16, group 1 into a sorted list that ignores case and
// duplicates. The collector must give the same list without that text.
String PatternContexts(const Utf8String& AText) {
  TvrlRegExMulti regex(nullptr);
  int32_t id = -1;
  TPatternStatus status;
  EXPECT_TRUE(regex.AddPattern(u"\\scontext=\"(.*?)\"", id, status, TPatternOptions{TPatternOption::poUseDefault}));
  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::dupIgnore);
  // The collection reads the text it was given: it must outlive the matches.
  const String text = Utf8ToUtf16(AText);
  TMatchCollection matches;
  if (regex.Matches(id, matches, text, 1, 0, TMatchOptions{TMatchOption::moUseDefault}))
    for (int32_t i = 0; i < matches.GetMatchCount(); ++i) list.Add(matches.GetItem(i).GroupValue(1));
  return list.GetText();
}

// The collector's list for AText written in pieces of APiece bytes (0: at once).
String CollectedContexts(const Utf8String& AText, size_t APiece) {
  TContextValueCollector collector;
  const size_t step = APiece == 0 ? std::max<size_t>(AText.size(), 1) : APiece;
  for (size_t at = 0; at < AText.size(); at += step)
    collector.Write(AText.data() + at, static_cast<int64_t>(std::min(step, AText.size() - at)));
  return collector.Values().GetText();
}

TEST(ContextValues, TextsGiveThePatternsList) {
  const std::vector<Utf8String> texts = {
      "",
      "context=\"AtTheStart\"",
      " context=\"Test\" x context=\"test\" context=\"TEST\"",
      "<a context=\"b\" CONTEXT=\"Upper\" Context=\"Mixed\" xcontext=\"no\" context =\"no\" context='no'/>",
      "\tcontext=\"tab\"\ncontext=\"lf\"\rcontext=\"cr\"\vcontext=\"vt\"\fcontext=\"ff\"",
      // Line breaks inside a value belong to it; a value without its closing quote is none.
      " context=\"two\r\nlines\" context=\"open to the end",
      // The search goes on after a match's closing quote, not inside it.
      " context=\" context=\"inner\" tail\"",
      " context=\"\" context=\"empty before\"",
      "<!-- context=\"Comment\" --><a><![CDATA[ context=\"CData\"]]> context=\"Text\"</a>",
      "\xC2\xA0" "context=\"nbsp\" \xE2\x80\xA8" "context=\"ls\" \xC2\x85" "context=\"nel\"",
      " context=\"Zürich\" context=\"zürich\" context=\"ZÜRICH\" context=\"東京\" context=\"&quot;x&amp;\"",
      " context=\"a\"context=\"b\" \"context=\"c\" context=\"d\"",
      " contex context=\"\" context=\"x\"\"",
      // The search goes from one "=" to the next: the "=" before a quote opens a value only
      // after "context", the last "=" of a text opens none.
      " context==\"no\" a=\"=\" context=\"yes\" =\"\" context=\"=\"\"= context=\"end\"=",
      "==\"\"=\" context=\"after equals\"",
  };
  // Openings at every place in the blocks a search looks at together, among quotes that follow
  // "=" and a "t" without one.
  Utf8String longText;
  for (size_t pad = 0; pad <= 40; ++pad)
    longText += Utf8String(pad, 'x') + " format=\"f\" context=\"p" + std::to_string(pad) + "\" CONTEXT=\"q\"";
  std::vector<Utf8String> all = texts;
  all.push_back(longText);
  for (const Utf8String& text : all) {
    const String expected = PatternContexts(text);
    for (size_t piece : {size_t{0}, size_t{1}, size_t{2}, size_t{5}, size_t{9}, size_t{10}, size_t{33}})
      EXPECT_EQ(CollectedContexts(text, piece), expected) << text << " in pieces of " << piece;
  }
}

// Every character up to U+3000 before "context": white space is what the pattern takes for it.
TEST(ContextValues, WhiteSpaceIsThePatternsOwn) {
  Utf8String text;
  for (uint32_t c = 1; c < 0x3000; ++c) {
    if (c == '"' || (c >= 0xD800 && c <= 0xDFFF)) continue;
    text += Utf16ToUtf8(String(1, static_cast<char16_t>(c)));
    text += "context=\"U" + std::to_string(c) + "\"";
  }
  EXPECT_EQ(CollectedContexts(text, 0), PatternContexts(text));
  EXPECT_EQ(CollectedContexts(text, 7), PatternContexts(text));
}

// Every XML file of the project's fixtures, examples and fuzz seeds gives the list that the
// pattern gives over its written text.
TEST(ContextValues, ProjectDocumentsGiveThePatternsList) {
  const std::filesystem::path project = std::filesystem::path(VEREDAV_TEST_DATA_DIR).parent_path();
  int compared = 0;
  for (const char* folder : {"tests", "examples", "fuzz/seeds"}) {
    for (const auto& file : std::filesystem::recursive_directory_iterator(project / folder)) {
      if (!file.is_regular_file()) continue;
      const std::string extension = file.path().extension().string();
      if (extension == ".cpp" || extension == ".h" || extension == ".txt" || extension == ".supp") continue;
      TWideOvXml document;
      try {
        document.LoadFromFile(Utf8String(file.path().string()));
      } catch (const std::exception&) {
        continue;
      }
      EXPECT_EQ(DocumentContextValues(document).GetText(), PatternContexts(document.TUtf8OvXml::WriteToString()))
          << file.path();
      ++compared;
    }
  }
  EXPECT_GT(compared, 50);
}

}  // namespace
}  // namespace vrd
