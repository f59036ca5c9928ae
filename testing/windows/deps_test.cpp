// The libraries cross-built for Windows load and work under Wine: BSON, the
// MongoDB client over OpenSSL, ICU and expat; and the client reaches the
// test server (DOCODBC_TEST_URI_JAVA) from Windows.
#include "testing/support/TestServers.h"

#include <bson/bson.h>
#include <cstdlib>
#include <cstring>
#include <expat.h>
#include <gtest/gtest.h>
#include <mongoc/mongoc.h>
#include <string>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

namespace {

// Calls each library through its own C interface and checks one small result, so that a library
// that links but misbehaves shows up by itself. The tests share no state, and what a library
// allocates goes back through that library's own free function. The two client tests hold the
// MongoDB client's start-up and shutdown in a scope object, made before any URI or client so that
// the shutdown comes after both are destroyed. The last test alone needs a server.
struct MongocScope
{
    MongocScope() { mongoc_init(); }
    ~MongocScope() { mongoc_cleanup(); }
};

} // namespace

TEST(WindowsDependencies, BsonRoundTripsADocument)
{
    // The number is 2^53 + 1, which a double cannot hold: a detour through floating point would
    // give ...992.
    bson_t* document = BCON_NEW("name", BCON_UTF8("caf\xc3\xa9"), "n", BCON_INT64(9007199254740993));
    char* json = bson_as_canonical_extended_json(document, nullptr);
    EXPECT_STREQ("{ \"name\" : \"caf\xc3\xa9\", \"n\" : { \"$numberLong\" : \"9007199254740993\" } }", json);
    bson_free(json);
    bson_destroy(document);
}

TEST(WindowsDependencies, IcuConvertsBetweenCodePages)
{
    UErrorCode status = U_ZERO_ERROR;
    UChar text[8];
    // The capacity and the returned length count bytes, not characters: 3 input bytes become 3
    // UTF-16 units, so 6.
    const int32_t length = ucnv_convert("UTF-16LE", "windows-1252", reinterpret_cast<char*>(text), sizeof(text),
                                        "\xe9t\xe9", 3, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    ASSERT_EQ(6, length);
    EXPECT_EQ(0x00E9, text[0]);
    EXPECT_EQ(u't', text[1]);
}

TEST(WindowsDependencies, ExpatParsesAMessageFile)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    int elements = 0;
    XML_SetUserData(parser, &elements);
    // A lambda without captures converts to the C callback type, so the counter travels as user
    // data.
    XML_SetStartElementHandler(parser, [](void* io_count, const XML_Char*, const XML_Char**) {
        ++*static_cast<int*>(io_count);
    });
    const char xml[] = "<Messages><Package><Error Key=\"K\">text</Error></Package></Messages>";
    // The final 1 marks the last piece of input, so an unclosed element would be an error here.
    EXPECT_EQ(XML_STATUS_OK, XML_Parse(parser, xml, static_cast<int>(strlen(xml)), 1));
    EXPECT_EQ(3, elements);
    XML_ParserFree(parser);
}

TEST(WindowsDependencies, TheClientParsesUrisAndTakesTlsOptions)
{
    MongocScope scope;
    bson_error_t error;
    mongoc_uri_t* uri = mongoc_uri_new_with_error("mongodb://u:p@127.0.0.1:27017/db?tls=true&authSource=admin",
                                                  &error);
    ASSERT_NE(nullptr, uri) << error.message;
    EXPECT_TRUE(mongoc_uri_get_tls(uri));
    EXPECT_STREQ("admin", mongoc_uri_get_auth_source(uri));
    mongoc_client_t* client = mongoc_client_new_from_uri(uri);
    ASSERT_NE(nullptr, client);
    // The defaults are shared and constant, so the test changes a copy.
    mongoc_ssl_opt_t tls = *mongoc_ssl_opt_get_default();
    tls.weak_cert_validation = false;
    mongoc_client_set_ssl_opts(client, &tls);
    mongoc_client_destroy(client);
    mongoc_uri_destroy(uri);
}

TEST(WindowsDependencies, TheClientReachesTheServer)
{
    const char* text = getenv("DOCODBC_TEST_URI_JAVA");
    DOCODBC_REQUIRE_SERVER((nullptr != text) && ('\0' != text[0]), "no test server (DOCODBC_TEST_URI_JAVA)");
    MongocScope scope;
    bson_error_t error;
    mongoc_uri_t* uri = mongoc_uri_new_with_error(text, &error);
    ASSERT_NE(nullptr, uri) << error.message;
    mongoc_client_t* client = mongoc_client_new_from_uri(uri);
    bson_t* ping = BCON_NEW("ping", BCON_INT32(1));
    bson_t reply;
    const bool ok = mongoc_client_command_simple(client, "admin", ping, nullptr, &reply, &error);
    EXPECT_TRUE(ok) << error.message;
    // The client sets up the reply even when the command fails, so it is destroyed either way.
    bson_destroy(&reply);
    bson_destroy(ping);
    mongoc_client_destroy(client);
    mongoc_uri_destroy(uri);
}
