// Signed programs: a program fetched from the network carries an Ed25519 signature of
// its bytes appended to its end, and is trusted only when that signature verifies
// against a public key the deployment configured.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

constexpr size_t kSignatureBytes = 64;
using SigningPublicKey = std::array<uint8_t, 32>;

// Reads a public key written as 64 hexadecimal digits (white space around is ignored);
// false for anything else.
bool ParseSigningPublicKey(const std::string& text, SigningPublicKey* key);

// True when the last 64 bytes of `data` are the Ed25519 signature, by `key`, of every
// byte before them.
bool VerifyAppendedSignature(const uint8_t* data, size_t size, const SigningPublicKey& key);

enum class SignatureCheck { kValid, kUnreadable, kBadSignature };
// The same for a whole file (native path); for an unreadable file *error (when given)
// says why.
SignatureCheck CheckAppendedSignature(const std::string& nativePath, const SigningPublicKey& key, std::string* error = nullptr);

}  // namespace plat
