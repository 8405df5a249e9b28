#pragma once
// The exception family: every exception of the system derives from `Exception`, which
// carries a UTF-16 message. `what()` gives the message in UTF-8.
#include <exception>
#include <string>

#include "veredav/platform/Strings.h"

namespace vrd {

class Exception : public std::exception {
 public:
  explicit Exception(String AMessage) : FMessage(std::move(AMessage)), FWhat(Utf16ToUtf8(FMessage)) {}
  explicit Exception(std::string_view AUtf8Message) : Exception(Utf8ToUtf16(AUtf8Message)) {}
  explicit Exception(const char* AUtf8Message) : Exception(std::string_view(AUtf8Message)) {}

  const String& Message() const noexcept { return FMessage; }
  void SetMessage(String AMessage) {
    FMessage = std::move(AMessage);
    FWhat = Utf16ToUtf8(FMessage);
  }
  const char* what() const noexcept override { return FWhat.c_str(); }

 private:
  String FMessage;
  Utf8String FWhat;
};

#define VRD_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {              \
   public:                                \
    using Base::Base;                     \
  }

VRD_DECLARE_EXCEPTION(EConvertError, Exception);         // text to value conversions
VRD_DECLARE_EXCEPTION(EStreamError, Exception);          // streams
VRD_DECLARE_EXCEPTION(EFilerError, EStreamError);        // malformed stored data
VRD_DECLARE_EXCEPTION(EReadError, EFilerError);
VRD_DECLARE_EXCEPTION(EWriteError, EFilerError);
VRD_DECLARE_EXCEPTION(EFOpenError, EStreamError);        // a file that cannot be opened
VRD_DECLARE_EXCEPTION(EFCreateError, EStreamError);      // a file that cannot be created
VRD_DECLARE_EXCEPTION(EArgumentException, Exception);
VRD_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException);
VRD_DECLARE_EXCEPTION(EListError, Exception);            // list index out of bounds and the like
VRD_DECLARE_EXCEPTION(EStringListError, EListError);
VRD_DECLARE_EXCEPTION(EInvalidCast, Exception);
VRD_DECLARE_EXCEPTION(EInvalidOperation, Exception);

// An operating-system call failed; ErrorCode is the errno captured where it failed.
class EOSError : public Exception {
 public:
  EOSError(String AMessage, int AErrorCode) : Exception(std::move(AMessage)), ErrorCode(AErrorCode) {}
  int ErrorCode;
};

}  // namespace vrd
