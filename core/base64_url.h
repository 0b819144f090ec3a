// Base64 with the URL-safe alphabet ("-" for 62, "_" for 63) and no "=" padding, as the
// update service reads its form fields: the text needs no escaping in a form body.
#pragma once

#include <string>

// A last partial group is filled with zero bits on the right; no input gives "".
std::string Base64UrlEncode(const std::string& bytes);
