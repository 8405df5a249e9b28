#pragma once
// The client's own strings header, first on its include path: the library's headers must
// never take it for theirs.
#error "the client's platform/Strings.h was included in place of the library's"
