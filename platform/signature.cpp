/*
 * Decodes an Ed25519 public key from hexadecimal text and checks signatures with libsodium. The
 * file check loads the whole file into memory and hands its bytes to the buffer check, which
 * splits them into message and trailing signature.
 */
#include "platform/signature.h"

#include <sodium.h>

#include <vector>

#include "platform/file.h"

namespace plat {
namespace {

bool SodiumReady() {
    // sodium_init returns 1 when the library was already initialised, so only a negative result
    // counts as failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

bool ParseSigningPublicKey(const std::string& text, SigningPublicKey* key) {
    static_assert(sizeof(SigningPublicKey) == crypto_sign_PUBLICKEYBYTES);
    size_t begin = text.find_first_not_of(" \t\r\n");
    size_t end = text.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos) return false;
    std::string hex = text.substr(begin, end - begin + 1);
    if (hex.size() != key->size() * 2) return false;
    size_t written = 0;
    const char* stop = nullptr;
    if (sodium_hex2bin(key->data(), key->size(), hex.data(), hex.size(), nullptr, &written, &stop) != 0) return false;
    // Given a stop pointer, sodium_hex2bin ends quietly at the first non-hex character, so both
    // the byte count and the stopping place are compared.
    return written == key->size() && stop == hex.data() + hex.size();
}

bool VerifyAppendedSignature(const uint8_t* data, size_t size, const SigningPublicKey& key) {
    static_assert(kSignatureBytes == crypto_sign_BYTES);
    if (!SodiumReady() || size < kSignatureBytes) return false;
    // The size check above keeps this from wrapping below zero: 100 bytes give a 36-byte message
    // with its signature at offset 36.
    size_t signedSize = size - kSignatureBytes;
    return crypto_sign_verify_detached(data + signedSize, data, signedSize, key.data()) == 0;
}

SignatureCheck CheckAppendedSignature(const std::string& nativePath, const SigningPublicKey& key, std::string* error) {
    std::vector<uint8_t> bytes;
    int readError = 0;
    if (!ReadWholeFile(nativePath, bytes, &readError)) {
        if (error) *error = ErrorText(readError);
        return SignatureCheck::kUnreadable;
    }
    return VerifyAppendedSignature(bytes.data(), bytes.size(), key) ? SignatureCheck::kValid : SignatureCheck::kBadSignature;
}

}  // namespace plat
