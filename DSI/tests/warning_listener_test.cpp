// Tests of the warning listener base and the batch's intercepting listener:
// every posting overload reaches the same overload of the listener it is
// passed on to, and errors kept during a batch carry what was posted.
#include "test_data_store.h"

#include "DSI/InterceptingWarningListener.h"
#include "DSI/WarningListenerBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace DSITest;

namespace {

// Describes each post it gets, telling every overload apart.
class DescribingListener : public WarningListenerBase
{
public:
    const tolva_string& GetLocale() const override { return m_locale; }
    void SetLocale(const tolva_string& in_locale) override { m_locale = in_locale; }

    // One text for each post, in order of arrival. Tests clear it between cases and compare the
    // texts with those of a direct post.
    std::vector<std::string> m_posts;

protected:
    // Serves posts made with a message key and posts made from an exception. When m_exception is
    // null, m_msgKey must be set, since it is then read without a check. Null parameters add
    // nothing to the text, whereas an empty list would add " ()", so the two stay distinct.
    void PostKeyed(const KeyedPost& in_post) override
    {
        std::string text = Head(in_post.m_isError, in_post.m_isBySQLState, in_post.m_state, in_post.m_sqlState) +
                           " component " + std::to_string(in_post.m_componentId);
        if (nullptr != in_post.m_exception)
        {
            text += " exception " + in_post.m_exception->GetMessageKeyOrText().GetAsUTF8();
        }
        else
        {
            text += " key " + in_post.m_msgKey->GetAsUTF8();
        }
        if (nullptr != in_post.m_msgParams)
        {
            text += " (";
            for (const tolva_wstring& param : *in_post.m_msgParams)
            {
                text += param.GetAsUTF8() + ";";
            }
            text += ")";
        }
        m_posts.push_back(text + Place(in_post.m_rowNum, in_post.m_colNum));
    }

    // Writes "native" and "text" where the keyed form writes "component" and "key", so a finished
    // text cannot be mistaken for a message key.
    void PostFormatted(const FormattedPost& in_post) override
    {
        m_posts.push_back(Head(in_post.m_isError, in_post.m_isBySQLState, in_post.m_state, in_post.m_sqlState) +
                          " native " + std::to_string(in_post.m_nativeErrorCode) + " text " +
                          in_post.m_msgText->GetAsUTF8() + Place(in_post.m_rowNum, in_post.m_colNum));
    }

private:
    // Writes the state, the SQLSTATE and the flag that says which of them the caller used, so a
    // post forwarded through the wrong kind of overload reads differently. An SQLSTATE that is not
    // set shows as "-".
    static std::string Head(bool in_isError, bool in_isBySQLState, DiagState in_state, SQLState in_sqlState)
    {
        return std::string(in_isError ? "error" : "warning") + (in_isBySQLState ? " by-sqlstate" : " by-state") +
               " state " + std::to_string(static_cast<int>(in_state)) + " sqlstate " +
               (in_sqlState.IsSet() ? in_sqlState.c_str() : "-");
    }
    static std::string Place(tolva_signed_native in_row, tolva_int32 in_column)
    {
        return " at " + std::to_string(in_row) + "/" + std::to_string(in_column);
    }

    tolva_string m_locale = "en-US";
};

// One posting overload and what is expected of it. The two kept values are empty strings for
// warnings, which are never kept.
struct OverloadCase
{
    const char* m_name;
    bool m_isError;
    std::function<void(IWarningListener&)> m_post;
    // What the exception kept during a batch holds, for the errors.
    const char* m_keptSqlState;
    const char* m_keptKeyOrText;
};

const tolva_wstring KEY("SomeKey");
const tolva_wstring TEXT("finished text");
const std::vector<tolva_wstring> PARAMS = {tolva_wstring("p1"), tolva_wstring("p2")};

// Carries a custom SQLSTATE beside its state key, and row 4 and column 5 where the other cases use
// 2 and 3. This shows whether the state and position really came from the exception.
ErrorException CustomStateError()
{
    return ErrorException(DIAG_INVALID_CURSOR_STATE, SQLState("HY321"), LocalizableDiagnostic(7, KEY, std::vector<LocalizableString>()), 4, 5);
}

// Seven errors and eight warnings, one entry for each overload. Component 7, native code 9, row 2
// and column 3 all differ, so swapped arguments change the description. The names matter too: the
// attached test looks for "params" and "error exception" in them to decide what to expect, so
// renaming an entry can change its checks.
std::vector<OverloadCase> Overloads()
{
    return {
        {"error state params", true,
         [](IWarningListener& l) { l.PostError(DIAG_INVALID_CURSOR_STATE, 7, KEY, PARAMS, 2, 3); }, "24000", "SomeKey"},
        {"error state", true, [](IWarningListener& l) { l.PostError(DIAG_INVALID_CURSOR_STATE, 7, KEY, 2, 3); },
         "24000", "SomeKey"},
        {"error sqlstate params", true, [](IWarningListener& l) { l.PostError(SQLState("HY123"), 7, KEY, PARAMS, 2, 3); },
         "HY123", "SomeKey"},
        {"error sqlstate", true, [](IWarningListener& l) { l.PostError(SQLState("HY123"), 7, KEY, 2, 3); }, "HY123",
         "SomeKey"},
        {"error exception", true, [](IWarningListener& l) { l.PostError(CustomStateError()); }, "HY321", "SomeKey"},
        {"preformatted error state", true,
         [](IWarningListener& l) { l.PostPreformattedError(DIAG_INVALID_CURSOR_STATE, 9, TEXT, 2, 3); }, "24000",
         "finished text"},
        {"preformatted error sqlstate", true,
         [](IWarningListener& l) { l.PostPreformattedError(SQLState("HY123"), 9, TEXT, 2, 3); }, "HY123",
         "finished text"},
        {"preformatted warning state", false,
         [](IWarningListener& l) { l.PostPreformattedWarning(DIAG_GENERAL_WARNING, 9, TEXT, 2, 3); }, "", ""},
        {"preformatted warning sqlstate", false,
         [](IWarningListener& l) { l.PostPreformattedWarning(SQLState("01S99"), 9, TEXT, 2, 3); }, "", ""},
        {"warning state", false, [](IWarningListener& l) { l.PostWarning(DIAG_GENERAL_WARNING, 7, KEY, 2, 3); }, "",
         ""},
        {"warning sqlstate", false, [](IWarningListener& l) { l.PostWarning(SQLState("01S99"), 7, KEY, 2, 3); }, "",
         ""},
        {"warning state params", false,
         [](IWarningListener& l) { l.PostWarning(DIAG_GENERAL_WARNING, 7, KEY, PARAMS, 2, 3); }, "", ""},
        {"warning sqlstate params", false,
         [](IWarningListener& l) { l.PostWarning(SQLState("01S99"), 7, KEY, PARAMS, 2, 3); }, "", ""},
        {"warning exception state", false,
         [](IWarningListener& l) { l.PostWarning(CustomStateError(), DIAG_GENERAL_WARNING); }, "", ""},
        {"warning exception sqlstate", false,
         [](IWarningListener& l) { l.PostWarning(CustomStateError(), SQLState("01S98")); }, "", ""},
    };
}

class WarningListeners : public ::testing::Test
{
protected:
    void SetUp() override { m_objects.m_statement->RegisterWarningListener(&m_target); }
    // m_target is declared after m_objects and so destroyed first. Putting the old listener back
    // keeps the statement from holding a pointer to a destroyed one.
    void TearDown() override { m_objects.m_statement->RegisterWarningListener(&m_objects.m_listener); }

    // The description of posting the case straight to a describing listener.
    static std::string Direct(const OverloadCase& in_case)
    {
        // A new listener each time, so the description never depends on earlier posts. It is "" if
        // the case posted nothing.
        DescribingListener direct;
        in_case.m_post(direct);
        return direct.m_posts.empty() ? "" : direct.m_posts.back();
    }

    TestObjects m_objects;
    DescribingListener m_target;
};

TEST_F(WarningListeners, EachOverloadIsADifferentPost)
{
    std::set<std::string> seen;
    for (const OverloadCase& overload : Overloads())
    {
        // insert() reports false for a text already seen. The other tests rest on this: if two
        // overloads read alike, forwarding one as the other would go unnoticed.
        EXPECT_TRUE(seen.insert(Direct(overload)).second) << overload.m_name << ": " << Direct(overload);
    }
    EXPECT_EQ(15u, seen.size());
}

TEST_F(WarningListeners, DetachedEveryPostReachesTheSameOverloadOfTheStatementsListener)
{
    // Attach() is not called here, so errors as well as warnings must go straight through to the
    // statement's listener.
    InterceptingWarningListener intercepting(*m_objects.m_statement);
    for (const OverloadCase& overload : Overloads())
    {
        // Cleared for each case, so the count of one below also shows that nothing was posted
        // twice.
        m_target.m_posts.clear();
        overload.m_post(intercepting);
        ASSERT_EQ(1u, m_target.m_posts.size()) << overload.m_name;
        EXPECT_EQ(Direct(overload), m_target.m_posts[0]) << overload.m_name;
    }
}

TEST_F(WarningListeners, AttachedErrorsAreKeptAndWarningsPassThrough)
{
    InterceptingWarningListener intercepting(*m_objects.m_statement);
    // From here errors are held back until they are taken or the listener is detached.
    intercepting.Attach();
    for (const OverloadCase& overload : Overloads())
    {
        m_target.m_posts.clear();
        overload.m_post(intercepting);
        if (!overload.m_isError)
        {
            ASSERT_EQ(1u, m_target.m_posts.size()) << overload.m_name;
            EXPECT_EQ(Direct(overload), m_target.m_posts[0]) << overload.m_name;
            continue;
        }
        EXPECT_TRUE(m_target.m_posts.empty()) << overload.m_name;
        std::vector<ErrorException> kept;
        // Taking the errors also empties the store. Otherwise the second error case would find two
        // entries, and the single post expected after Detach() would be several.
        intercepting.TakeInterceptedErrors(kept);
        ASSERT_EQ(1u, kept.size()) << overload.m_name;
        const ErrorException& error = kept[0];
        // A custom SQLSTATE wins over the state key. The exception case has both and must give
        // HY321, while DIAG_INVALID_CURSOR_STATE alone converts to 24000.
        const SQLState state = error.HasCustomState() ? error.GetCustomState() : SQLState(error.GetStateKey());
        EXPECT_STREQ(overload.m_keptSqlState, state.c_str()) << overload.m_name;
        EXPECT_EQ(overload.m_keptKeyOrText, error.GetMessageKeyOrText().GetAsUTF8()) << overload.m_name;
        const bool fromException = (0 == std::string(overload.m_name).compare("error exception"));
        // The exception keeps its own position, 4 and 5. The other errors carry the row and column
        // passed to the posting call.
        EXPECT_EQ(fromException ? 4 : 2, error.GetRowNumber()) << overload.m_name;
        EXPECT_EQ(fromException ? 5 : 3, error.GetColumnNumber()) << overload.m_name;
        const bool hasParams = (std::string(overload.m_name).find("params") != std::string::npos);
        EXPECT_EQ(hasParams, error.HasMessageParams()) << overload.m_name;
    }
    // An error left at the end is posted to the statement's own listener.
    intercepting.PostError(DIAG_INVALID_CURSOR_STATE, 7, KEY, 2, 3);
    // Cleared after the error is posted and before Detach(), so the one post found below can only
    // come from detaching. The loop's last warning would otherwise still be in the list too.
    m_target.m_posts.clear();
    intercepting.Detach();
    ASSERT_EQ(1u, m_target.m_posts.size());
    // A kept error is handed on as an exception, so the text says "exception SomeKey" although it
    // was first posted with a plain key.
    EXPECT_NE(std::string::npos, m_target.m_posts[0].find("exception SomeKey"));
    // Once detached, the statement must answer with its own listener and not with the interceptor.
    EXPECT_EQ(&m_target, m_objects.m_statement->GetWarningListener());
}

} // namespace
