/*
 * Tests that an exception keeps its message as UTF-16, gives it as UTF-8 through what(), and can
 * be built from either form. It also checks that each exception type can be caught through its
 * base classes.
 */
#include "veredav/platform/Exceptions.h"

#include <gtest/gtest.h>

namespace vrd {
namespace {

TEST(Exception, MessageInUtf16AndUtf8) {
  const EConvertError e(u"caf\u00E9 \U0001F600");
  EXPECT_EQ(e.Message(), u"caf\u00E9 \U0001F600");
  // é takes two UTF-8 bytes and U+1F600 four.
  EXPECT_STREQ(e.what(), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(Exception("\xC3\xA9").Message(), u"\u00E9");
  Exception changed("old");
  changed.SetMessage(u"new");
  // SetMessage changes what() as well as Message().
  EXPECT_STREQ(changed.what(), "new");
  const EOSError os(u"failed", 13);
  EXPECT_EQ(os.ErrorCode, 13);
}

TEST(Exception, FamilyCatchesByBase) {
  // Each throw must be caught as the named base type.
  EXPECT_THROW(throw EFilerError("x"), EStreamError);
  EXPECT_THROW(throw EReadError("x"), EFilerError);
  EXPECT_THROW(throw EStringListError("x"), EListError);
  EXPECT_THROW(throw EArgumentOutOfRangeException("x"), EArgumentException);
  EXPECT_THROW(throw EFOpenError("x"), Exception);
  EXPECT_THROW(throw EConvertError("x"), std::exception);
}

}  // namespace
}  // namespace vrd
