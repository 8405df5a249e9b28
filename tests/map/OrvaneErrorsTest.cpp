/*
 * Checks the texts of raised map errors. RaiseOrvaneError takes one of three forms depending on
 * the component's name and the method name. RaiseDocumentError and RaiseComponentError drop the
 * method or component name when the allowed detail set lacks it. FileErrorText and
 * FileNameForError name a file fully, by last part only or not at all, as the set allows. Each
 * raise is run inside MessageOf, whose returned message is compared.
 */
#include "veredav/Source/map/OrvaneErrors.h"

#include <gtest/gtest.h>

#include "RaisedMessage.h"

namespace vrd {
namespace {

using ED = TErrorDetailAllowed;

// A named component gives "Map1.DeactivateKey:". An unnamed or null component gives "Method ...
// reports:". An empty method name gives "OV Error:" even with a named component.
TEST(RaiseOrvaneError, ThreeForms) {
  TComponent named(nullptr), unnamed(nullptr);
  named.SetName(u"Map1");
  EXPECT_EQ(MessageOf([&] { RaiseOrvaneError(u"boom", u"DeactivateKey", &named); }), u"Map1.DeactivateKey: boom");
  EXPECT_EQ(MessageOf([&] { RaiseOrvaneError(u"boom", u"DeactivateKey", &unnamed); }),
            u"Method \"DeactivateKey\" reports: boom");
  EXPECT_EQ(MessageOf([&] { RaiseOrvaneError(u"boom", u"DeactivateKey", nullptr); }),
            u"Method \"DeactivateKey\" reports: boom");
  EXPECT_EQ(MessageOf([&] { RaiseOrvaneError(u"boom", u"", &named); }), u"OV Error: boom");
}

TEST(RaiseOrvaneError, RaiseStepsFollowTheDetailSet) {
  const String msg = u"Invalid use of BeginUpdate - BeginUpdate has already been called.";
  EXPECT_EQ(MessageOf([&] { RaiseDocumentError(msg, u"BeginUpdate", AllErrorDetails); }),
            u"Method \"BeginUpdate\" reports: " + msg);
  EXPECT_EQ(MessageOf([&] {
              RaiseDocumentError(msg, u"BeginUpdate", TErrorDetailAllowedSet(AllErrorDetails).Exclude(ED::edMethodNames));
            }),
            u"OV Error: " + msg);
  EXPECT_EQ(MessageOf([&] { RaiseDocumentError(msg, u"BeginUpdate", {}); }), u"OV Error: " + msg);

  TComponent map(nullptr);
  map.SetName(u"Map1");
  struct Case {
    TErrorDetailAllowedSet Allowed;
    const char16_t* Expected;
  };
  // The component form needs both names allowed. With only edComponentNames the text falls to "OV
  // Error:", because the method name is not allowed.
  const Case cases[] = {
      {AllErrorDetails, u"Map1.DeactivateKey: m"},
      {{ED::edMethodNames}, u"Method \"DeactivateKey\" reports: m"},
      {{ED::edComponentNames}, u"OV Error: m"},
      {{}, u"OV Error: m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageOf([&] { RaiseComponentError(u"m", u"DeactivateKey", map, c.Allowed); }), c.Expected);
  // An unnamed component with every detail allowed falls back to the method form.
  map.SetName(u"");
  EXPECT_EQ(MessageOf([&] { RaiseComponentError(u"m", u"DeactivateKey", map, AllErrorDetails); }),
            u"Method \"DeactivateKey\" reports: m");
}

TEST(FileErrorText, NamesTheFileAsTheSetAllows) {
  const String file = u"/srv/ov/Branch/app.xml";
  struct Case {
    TErrorDetailAllowedSet Allowed;
    const char16_t* Name;
  };
  // edFilePathsAndNames gives the full path and wins when edFileNames is also set. edFileNames
  // alone gives "app.xml". With neither, no Filename line is added.
  const Case cases[] = {
      {{ED::edFilePathsAndNames}, u"\nFilename: \"/srv/ov/Branch/app.xml\""},
      {{ED::edFilePathsAndNames, ED::edFileNames}, u"\nFilename: \"/srv/ov/Branch/app.xml\""},
      {{ED::edFileNames}, u"\nFilename: \"app.xml\""},
      {{ED::edComponentNames, ED::edMethodNames}, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileErrorText(c.Allowed, file, u"Group.Key", u"load", u"File not found"),
              u"Unable to load keyed file for key Group.Key \nReason: File not found" + String(c.Name));
    // Without a key name, the text takes the "Unable to save file:" form with no key part.
    EXPECT_EQ(FileErrorText(c.Allowed, file, std::nullopt, u"save", u"disk full"),
              u"Unable to save file: \nReason: disk full" + String(c.Name));
  }
  // An empty file name gives empty text rather than a pair of quotes.
  EXPECT_EQ(FileNameForError({ED::edFileNames}, u""), u"");
  EXPECT_EQ(FileNameForError({ED::edFileNames}, u"plain.xml"), u"\"plain.xml\"");
}

}  // namespace
}  // namespace vrd
