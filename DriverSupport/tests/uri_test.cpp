// Tests of uri: UriParse, UriErrors, UriParts.
#include "ds_test_support.h"

#include "DriverSupport/Uri/Uri.h"

using namespace DSTest;

namespace {

// Feeds URI texts to Uri::ParseUri and pins what comes back: the parts, the printed form, or the
// exception type with its texts. Accepted and refused inputs run through tables, one row per case,
// and the last tests build Uri and Uri::Query objects directly through their setters. No state is
// shared between the tests. Where an exception can turn itself into an ErrorException, ErrorOf
// captures it so that its key, parameters and text can be compared.
typedef Uri::Query::Params Params;

TEST(UriParse, TheWholeGrammarReadsAndPrintsBack)
{
    // The parameter y has no = sign. It must come back as a key with an empty value and print as a
    // bare y again, not as y=.
    const std::string text = "http://user:pw@proxy:8080/a?x=1&y#f";
    const Uri uri = Uri::ParseUri(text);
    EXPECT_EQ(Uri::HTTP, uri.GetScheme());
    EXPECT_EQ("user", uri.GetAuthority().GetUserInfo().m_uid);
    EXPECT_EQ("pw", uri.GetAuthority().GetUserInfo().m_pwd);
    EXPECT_EQ("proxy", uri.GetAuthority().GetHost());
    EXPECT_EQ(8080u, uri.GetAuthority().GetPort());
    EXPECT_EQ("/a", uri.GetPath());
    EXPECT_EQ((Params{{"x", "1"}, {"y", ""}}), uri.GetQuery().GetQueryParams());
    EXPECT_EQ("#f", uri.GetFragment());
    // The flag decides whether the user info is printed: true gives back the input exactly, false
    // drops user:pw together with the @ sign.
    EXPECT_EQ(text, uri.ToString(true));
    EXPECT_EQ("http://proxy:8080/a?x=1&y#f", uri.ToString(false));
}

TEST(UriParse, PrintBackTable)
{
    struct PrintCase
    {
        const char* m_text;
        const char* m_printed;
    };
    const PrintCase cases[] = {
        {"proxyhost", "https://proxyhost"},
        {"https://h", "https://h"},
        {"socks5://h:1080", "socks5://h:1080"},
        {"http://h:0", "http://h"},
        {"http://h:99999", "http://h:99999"},
        {"http://u@h", "http://u@h"},
        {"http://h/p/q?a=b=c", "http://h/p/q?a"},
        {":/only/path", "/only/path"},
        {"//h/", "https://h/"},
        {"http://h:1:2", "http://h"},
        {"", "https:"},
    };
    for (const PrintCase& c : cases)
    {
        EXPECT_EQ(c.m_printed, Uri::ParseUri(c.m_text).ToString(true)) << c.m_text;
    }
    // A leading colon means no scheme at all, which is not the same as a missing one: that falls
    // back to https.
    EXPECT_EQ(Uri::NONE, Uri::ParseUri(":/p").GetScheme());
    // Parsing leaves a missing path empty, whereas SetPath("") stores a single slash.
    EXPECT_EQ("", Uri::ParseUri("proxyhost").GetPath());
}

TEST(UriParse, RefusalsTable)
{
    struct RefusalCase
    {
        const char* m_text;
        const char* m_reason;
    };
    // Reasons are compared as whole texts, so rewording one in Uri fails its row. An empty
    // parameter is refused between two & signs and straight after the question mark, and so is a
    // value without a key.
    const RefusalCase cases[] = {
        {"http://a@b@c", "Authority separator `@` specified, but too many authority strings."},
        {"http://:pw@h", "Userinfo separator `:` specified, but missing username."},
        {"http://@", "Host cannot be empty."},
        {"http://u@:80", "Host cannot be empty."},
        {"http://h?a=1&&b=2", "Query parameters must have at least a key."},
        {"http://h?&a=1", "Query parameters must have at least a key."},
        {"http://h?=v", "Query parameters must have at least a key."},
        {"http:", "Invalid character when parsing: "},
        {"http:x", "Invalid character when parsing: x"},
    };
    for (const RefusalCase& c : cases)
    {
        try
        {
            Uri::ParseUri(c.m_text);
            // Reached only when ParseUri returns normally; without it, a row that is suddenly
            // accepted would still pass.
            ADD_FAILURE() << c.m_text << " parsed";
        }
        catch (const Uri::ParseException& e)
        {
            EXPECT_EQ(c.m_reason, e.GetReason()) << c.m_text;
            EXPECT_EQ(e.GetErrorMessage(), e.what());
        }
    }
    struct SchemeCase
    {
        const char* m_text;
        const char* m_scheme;
    };
    // Text before a colon is read as the scheme, so proxyhost:3128 is refused for its scheme
    // proxyhost, although a bare proxyhost parses as a host. Scheme names are case-sensitive,
    // which is why HTTP is refused and reported in the spelling it was given.
    const SchemeCase schemes[] = {{"proxyhost:3128", "proxyhost"}, {"HTTP://h", "HTTP"}, {"ftp://h", "ftp"}};
    for (const SchemeCase& c : schemes)
    {
        try
        {
            Uri::ParseUri(c.m_text);
            ADD_FAILURE() << c.m_text << " parsed";
        }
        catch (const Uri::UnsupportedSchemeError& e)
        {
            EXPECT_EQ(c.m_scheme, e.GetScheme());
            EXPECT_EQ("Unsupported scheme: " + std::string(c.m_scheme), e.what());
        }
    }
    // A port that is no number, or too long to convert, surfaces as one of the standard exception
    // types that std::stoul also throws. Code that calls ParseUri has to expect these besides the
    // Uri exceptions.
    EXPECT_THROW(Uri::ParseUri("http://h:port"), std::invalid_argument);
    EXPECT_THROW(Uri::ParseUri("http://h:99999999999999999999999"), std::out_of_range);
}

TEST(UriParse, CredentialsNeverReachAParseMessage)
{
    try
    {
        // The user info is well formed here; the empty parameter after the question mark makes the
        // parse fail, so there are credentials to hide in the message.
        Uri::ParseUri("http://alice:hunter2@h?&a=1");
        FAIL();
    }
    catch (const Uri::ParseException& e)
    {
        const std::string message = e.what();
        EXPECT_EQ(std::string::npos, message.find("hunter2")) << message;
        EXPECT_EQ(std::string::npos, message.find("alice")) << message;
        // User name and password are masked together by five asterisks, while the rest of the text
        // stays readable for diagnosis.
        EXPECT_NE(std::string::npos, message.find("http://*****@h?&a=1")) << message;
        // The converted error carries the URI text as a message parameter too, so the masking must
        // hold there as well as in what().
        const ErrorException error = ErrorOf([&]() { e.ThrowAsErrorException(); });
        EXPECT_EQ("UriParseExceptionErrWithReason", KeyOf(error));
        for (const std::string& param : ParamsOf(error))
        {
            EXPECT_EQ(std::string::npos, param.find("hunter2"));
        }
        EXPECT_EQ(std::string::npos, TextOf(error).find("hunter2"));
    }
}

TEST(UriErrors, DiagnosticsOfTheThreeKinds)
{
    const ErrorException withReason =
        ErrorOf([]() { Uri::ParseException("x", "because").ThrowAsErrorException(); });
    EXPECT_EQ("UriParseExceptionErrWithReason", KeyOf(withReason));
    EXPECT_EQ((std::vector<std::string>{"x", "because"}), ParamsOf(withReason));
    EXPECT_EQ(DS_ERROR, withReason.GetComponentId());
    // An empty reason selects the shorter message key, and the message then ends after the URI
    // without a Reason part.
    const ErrorException plain = ErrorOf([]() { Uri::ParseException("x", "").ThrowAsErrorException(); });
    EXPECT_EQ("UriParseExceptionErr", KeyOf(plain));
    EXPECT_EQ("Invalid URI: x.", Uri::ParseException("x", "").GetErrorMessage());
    EXPECT_EQ("Invalid URI: x. Reason: because.", Uri::ParseException("x", "because").GetErrorMessage());
    const ErrorException scheme = ErrorOf([]() { Uri::UnsupportedSchemeError("gopher").ThrowAsErrorException(); });
    EXPECT_EQ("UnsupportedUriSchemeErr", KeyOf(scheme));
    EXPECT_EQ(std::vector<std::string>{"gopher"}, ParamsOf(scheme));
    // Exceptions may be copied while they are thrown and caught, so a copy has to keep its
    // message.
    const Uri::ParseException original("text", "why");
    const Uri::ParseException copy(original);
    EXPECT_STREQ(original.what(), copy.what());
}

TEST(UriParts, SettersNormaliseAndEqualityIgnoresTheFragment)
{
    Uri uri;
    uri.SetPath("abc");
    EXPECT_EQ("/abc", uri.GetPath());
    uri.SetPath("");
    EXPECT_EQ("/", uri.GetPath());
    uri.SetFragment("top");
    EXPECT_EQ("#top", uri.GetFragment());
    uri.SetFragment("");
    EXPECT_EQ("", uri.GetFragment());
    // Whatever follows the scheme name is ignored, but the name itself must match in case, as the
    // refusal of Socks5 shows.
    uri.SetScheme("socks5://ignored");
    EXPECT_EQ(Uri::SOCKS5, uri.GetScheme());
    EXPECT_THROW(uri.SetScheme("Socks5"), Uri::UnsupportedSchemeError);
    EXPECT_THROW(Uri::GetSchemeName(static_cast<Uri::Scheme>(9)), std::out_of_range);

    Uri first = Uri::ParseUri("http://h/p?a=1#one");
    Uri second = Uri::ParseUri("http://h/p?a=1#two");
    EXPECT_TRUE(first == second);
    second.AddQueryParam("b", "2");
    EXPECT_TRUE(first != second);
    EXPECT_TRUE(Uri::ParseUri("host").GetAuthority() == Uri::Authority("host"));
    // Port 0 and no port are the same authority, in line with how port 0 is left out when
    // printing.
    EXPECT_TRUE(Uri::ParseUri("http://host:0").GetAuthority() == Uri::ParseUri("http://host").GetAuthority());
}

TEST(UriParts, QueryEditing)
{
    Uri::Query query;
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_EQ("", query.ToString());
    query.AddParam("a", "1");
    query.AddParam("b", "");
    query.AddParam("a", "2");
    query.AddParam("a", "1");
    EXPECT_EQ("?a=1&b&a=2&a=1", query.ToString());
    // Remove takes out each pair that matches both key and value: the two a=1 entries go and a=2
    // stays. RemoveAll looks at the key alone.
    query.Remove("a", "1");
    EXPECT_EQ("?b&a=2", query.ToString());
    query.RemoveAll("a");
    EXPECT_EQ("?b", query.ToString());
    query.Clear();
    EXPECT_TRUE(query.IsEmpty());
}

} // namespace
