/*
 * Reads the update service's settings from an XML document and turns a host setting into the
 * request address. Each text goes through Read, which falls back to the key's default when there
 * is no document. UpdateServiceUrl checks the spelling of the host and port, not whether the host
 * exists.
 */
#include "core/update_settings.h"

#include <cctype>

#include "core/config_keys.h"
#include "core/xml_document.h"
#include "platform/path.h"
#include "res/string_table.h"

namespace {

std::string Read(CXMLDocument* document, const TextKey& key) {
    return document ? document->GetString(key.path, key.def) : std::string(key.def);
}

bool IsPort(const std::string& text) {
    // Five digits at most keep stoul from overflowing: 99999 still parses and is then refused by
    // the range test, as is 0.
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    unsigned long port = std::stoul(text);
    return port > 0 && port < 65536;
}

bool IsHostName(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    return true;
}

bool IsBracketedIpv6(const std::string& text) {
    if (text.size() < 3 || text.front() != '[' || text.back() != ']') return false;
    for (size_t i = 1; i + 1 < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])) && text[i] != ':' && text[i] != '.') return false;
    return true;
}

}  // namespace

UpdateSettings ReadUpdateSettings(CXMLDocument* fileInfo) {
    UpdateSettings settings;
    settings.host = Read(fileInfo, config_keys::kUpdateHost);
    settings.credentials.user = Read(fileInfo, config_keys::kUpdateUserName);
    settings.credentials.password = Read(fileInfo, config_keys::kUpdatePassword);
    settings.hasPublicKey = plat::ParseSigningPublicKey(Read(fileInfo, config_keys::kUpdatePublicKey), &settings.publicKey);
    std::string caFile = Read(fileInfo, config_keys::kUpdateCAFile);
    // An empty setting leaves the option at its default instead of converting empty text to a
    // path.
    if (!caFile.empty()) settings.options.caFile = plat::NativePath(caFile);
    res::SupplyString(111, Read(fileInfo, config_keys::kUpdateAccessCode));
    return settings;
}

std::string UpdateServiceUrl(const std::string& host) {
    std::string name = host;
    size_t colon = host.rfind(':');
    // The last colon starts a port only when no "]" follows it: "[::1]" has no port, while
    // "[::1]:8080" splits into "[::1]" and "8080".
    if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
        if (!IsPort(host.substr(colon + 1))) return std::string();
        name = host.substr(0, colon);
    }
    if (!IsHostName(name) && !IsBracketedIpv6(name)) return std::string();
    return "https://" + host + "/cgi-bin/storehouse/downloadcontents.cgi";
}
