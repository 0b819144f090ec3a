// The settings of the update service, read from the data-version file.
#pragma once

#include <string>

#include "platform/http_request.h"
#include "platform/signature.h"

class CXMLDocument;

struct UpdateSettings {
    std::string host;  // "name" or "name:port"; empty: the game has no update service
    plat::HttpCredentials credentials;
    bool hasPublicKey = false;  // false also when the key is there but malformed
    plat::SigningPublicKey publicKey{};
    plat::HttpOptions options;  // the CA file, as a native path
};

// Reads the settings (defaults when the document is null) and supplies the access code
// to the string table as entry 111, where the request takes it from.
UpdateSettings ReadUpdateSettings(CXMLDocument* fileInfo);

// "https://" + host + the service's path; empty when `host` is not a plain host name
// or address with an optional port, so that no setting can change the path or carry
// credentials of its own.
std::string UpdateServiceUrl(const std::string& host);
