// The user's own temporary folder, as a Windows user's temporary folder is theirs alone:
// a folder "vessrane-<uid>" inside $TMPDIR (or /tmp), made with mode 0700 and used only
// when it is a real folder that this user owns and nobody else may write to.
#pragma once

#include <string>

namespace plat {

// Native path with a trailing slash; empty (with *error when given) when there is none.
std::string UserTempDirectory(std::string* error = nullptr);

}  // namespace plat
