// The form's encoding, the service address and what the client accepts as one.
#include <gtest/gtest.h>

#include "core/base64_url.h"
#include "core/http_client.h"
#include "core/update_settings.h"

// The inputs cover each remainder of a division by three: 3 bytes give 4 characters, 2 give 3 and
// 1 gives 2, with no "=" padding. The bytes FB FF split into the six-bit values 62, 63 and 60,
// hence "-_8".
TEST(Base64UrlEncodeTest, Vectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"abc", "YWJj"},
        {"ab", "YWI"},
        {"a", "YQ"},
        {"abcd", "YWJjZA"},
        {std::string("\xFB\xFF"), "-_8"},
        {std::string("\xFB\xEF\xBE", 3), "----"},
        {std::string("\xFF\xFF\xFF", 3), "____"},
        {std::string("\0\0", 2), "AAA"},
        {"FileInfo.xml", "RmlsZUluZm8ueG1s"},
    };
    // The message gives the length because some inputs are not printable.
    for (const auto& [bytes, text] : cases) EXPECT_EQ(Base64UrlEncode(bytes), text) << "input of " << bytes.size() << " bytes";
}

TEST(Base64UrlEncodeTest, RequestBodyNeedsNoEscaping) {
    EXPECT_EQ(BuildUpdateRequestBody("abc", "ab"), "code=YWJj&name=YWI");
    // Bytes that plain Base64 would turn into "+", "/" and "=" stay form-safe.
    std::string body = BuildUpdateRequestBody(std::string("\xFB\xFF\xFE"), std::string("\xFF"));
    // FB FF FE splits into 62, 63, 63, 62, which is "-__-"; the lone FF splits into 63 and 48,
    // which is "_w".
    EXPECT_EQ(body, "code=-__-&name=_w");
}

// A refused host answers with an empty string. The refused ones include the ports just outside 1
// to 65535, an IPv6 address without its brackets, and characters that would add a user, path,
// query or fragment to the address.
TEST(UpdateServiceUrlTest, OnlyAPlainHostWithAnOptionalPort) {
    const std::string path = "/cgi-bin/storehouse/downloadcontents.cgi";
    EXPECT_EQ(UpdateServiceUrl("update.example.org"), "https://update.example.org" + path);
    EXPECT_EQ(UpdateServiceUrl("127.0.0.1:8443"), "https://127.0.0.1:8443" + path);
    EXPECT_EQ(UpdateServiceUrl("[::1]:8443"), "https://[::1]:8443" + path);
    EXPECT_EQ(UpdateServiceUrl("[::1]"), "https://[::1]" + path);
    for (const char* bad : {"", "user:pw@host", "host/other", "host?x", "https://host", "host:", "host:0", "host:65536",
                            "host:80x", "::1", "host name", "host#frag"})
        EXPECT_EQ(UpdateServiceUrl(bad), "") << bad;
}

TEST(HttpClientTest, ConnectCracksOnlyHttpsAddresses) {
    CHttpClient client({}, {});
    ASSERT_TRUE(client.Connect("https://update.example.org:8443/cgi-bin/storehouse/downloadcontents.cgi"));
    const URL_COMPONENTSA& url = client.GetUrlComponents();
    EXPECT_EQ(url.scheme, URL_COMPONENTSA::INTERNET_SCHEME_HTTPS);
    EXPECT_EQ(url.hostName, "update.example.org");
    EXPECT_EQ(url.port, 8443u);
    EXPECT_EQ(url.urlPath, "/cgi-bin/storehouse/downloadcontents.cgi");
    ASSERT_TRUE(client.Connect("https://update.example.org/x.cgi"));
    // An address that names no port gets the default one of https.
    EXPECT_EQ(client.GetUrlComponents().port, 443u);

    // Plain http would carry the access code and the password in the clear.
    for (const char* bad : {"http://update.example.org/x.cgi", "ftp://update.example.org/x", "update.example.org/x",
                            "", "https://"})
        EXPECT_FALSE(client.Connect(bad)) << bad;
    // A host name of 2048 letters is refused for its length, though the address is otherwise well
    // formed.
    EXPECT_FALSE(client.Connect("https://" + std::string(2048, 'a') + "/x"));
    // Without a connection nothing can be asked.
    EXPECT_FALSE(client.Post("FileInfo.xml"));
}
