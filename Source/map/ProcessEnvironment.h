#pragma once
// What the map learns from the process it runs in: environment variables, the files of the
// program and of the library that hold it, and the user it runs for.
#include <cstdint>

#include "veredav/platform/Strings.h"

namespace vrd {

// The environment variable as text; empty when it is unset.
String EnvironmentText(const char* AName);
// The environment variable as a file name (FileNameFromSystem); empty when it is unset.
String EnvironmentFileName(const char* AName);

// The running program's file, as the system names it (/proc/self/exe, never argv[0]);
// empty when it cannot be read.
String ProgramFileName();

// The file of the shared library that holds this code; empty when the code is linked into
// the program itself.
String LibraryFileName();

// USERNAME, else USER, else LOGNAME, else the account name of the effective user.
String DefaultUserNameOfProcess();
// The effective user of the process.
int64_t EffectiveUserId();
// The account name of a user from the account database; empty when it has none. The answer
// for the last user asked is kept: each answer reads the whole database.
String AccountNameOfUser(int64_t AUser);
// The user name the environment gives (USERNAME, USER, LOGNAME in turn); empty when none does.
String UserNameFromEnvironment();

}  // namespace vrd
