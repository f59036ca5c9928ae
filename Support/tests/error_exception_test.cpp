// Tests of error exception: ErrorException, SupportExceptions.
#include "helpers.h"

#include "Support/Exceptions/BadPrecisionException.h"
#include "Support/Exceptions/BadScaleException.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/InvalidTypeConversionException.h"
#include "Support/Exceptions/NumberConversionInvalidDataException.h"
#include "Support/Exceptions/NumberConversionOutOfRangeException.h"
#include "Support/Exceptions/StartupInitException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/LocalizableMacros.h"

#include <gtest/gtest.h>
#include <type_traits>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::TableMessageSource;
using SupportTest::U8;

namespace {

// Checks how exceptions carry a diagnostic and turn it into message text. An exception starts with
// a message key and parameters; the first request for its text or native code looks the key up in
// a message source and stores the result, and later requests read that store. The tests therefore
// depend on call order, and the source's load counter shows whether a lookup took place. The later
// tests cover the concrete exception classes, catching through base classes, and the trace written
// at throw sites.
ErrorException InvalidArgumentExample()
{
    return ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "InvalidArgument",
                          std::vector<tolva_wstring>{"x", "42"}, -1, -1);
}

// These two keys are the ones a test can resolve; a key such as "Missing" makes the source throw.
// GetNativeErrorCode returns 1001 or 1002 once the key has been resolved.
SharedPtr<TableMessageSource> MakeSource()
{
    SharedPtr<TableMessageSource> source(new TableMessageSource());
    source->Add(SUPPORT_ERROR, "InvalidArgument", "Invalid argument %1 = %2.", 1001);
    source->Add(SUPPORT_ERROR, "Plain", "Plain text.", 1002);
    return source;
}

} // namespace

TEST(ErrorException, UnformattedText)
{
    const ErrorException e = InvalidArgumentExample();
    // Nothing is resolved yet, so the text describes the raw diagnostic. Row and column -1 print
    // as UNKNOWN, and no custom state appears because the exception was built from a state key.
    // The comparison is exact, down to quotes and spacing.
    const char* expected = "Unformatted ErrorException: {Message=\"LocalizableDiagnostic(MessageKey=\\\"InvalidArgument\\\" "
                           "ComponentID=3 Params=[x, 42])\" ComponentID=3' RowNumber=UNKNOWN ColumnNumber=UNKNOWN "
                           "DiagState=63}";
    EXPECT_EQ(expected, U8(e.ToString()));
    EXPECT_STREQ(expected, e.what());
    EXPECT_FALSE(e.HasPreformattedMessage());
    EXPECT_EQ("InvalidArgument", U8(e.GetMessageKeyOrText()));

    // An empty parameter list drops the Params part, known positions print as numbers, and the
    // custom state is added. DiagState stays 63, as for DIAG_GENERAL_ERROR above.
    ErrorException placed(SQLState("22003"), LocalizableDiagnostic(SUPPORT_ERROR, "K", std::vector<tolva_wstring>()),
                          7, 2);
    EXPECT_EQ("Unformatted ErrorException: {Message=\"LocalizableDiagnostic(MessageKey=\\\"K\\\" ComponentID=3)\" "
              "ComponentID=3' RowNumber=7 ColumnNumber=2 CustomState=\"22003\" DiagState=63}",
              U8(placed.ToString()));
}

TEST(ErrorException, ResolutionIsCachedAndTheFirstWins)
{
    SharedPtr<TableMessageSource> source = MakeSource();
    ErrorException e = InvalidArgumentExample();
    // Must be taken before the first GetMessageText call, because the test later checks that
    // resolving e does not reach it.
    const ErrorException copyBefore = e;

    EXPECT_EQ("[en-US] Invalid argument x = 42.", U8(e.GetMessageText(source, "en-US")));
    EXPECT_TRUE(e.HasPreformattedMessage());
    EXPECT_EQ("[en-US] Invalid argument x = 42.", U8(e.GetMessageKeyOrText()));
    EXPECT_EQ("[en-US] Invalid argument x = 42.", U8(e.ToString()));
    EXPECT_STREQ("[en-US] Invalid argument x = 42.", e.what());
    // Both the native code and the "fr-FR" request are answered from the stored result, so the
    // text stays in en-US and the load count stays at 1.
    EXPECT_EQ(1001, e.GetNativeErrorCode(source, "en-US"));
    EXPECT_EQ("[en-US] Invalid argument x = 42.", U8(e.GetMessageText(source, "fr-FR")));
    EXPECT_EQ(1, source->Loads());

    // A copy made before keeps its own, unresolved cache; one made after shares.
    EXPECT_FALSE(copyBefore.HasPreformattedMessage());
    const ErrorException copyAfter = e;
    EXPECT_TRUE(copyAfter.HasPreformattedMessage());
    // Starts with another state and key, so the match after the assignment shows that the stored
    // text came over from e.
    ErrorException assigned = ErrorException(DIAG_GENERAL_WARNING, SUPPORT_ERROR, "Plain");
    assigned = e;
    EXPECT_EQ("[en-US] Invalid argument x = 42.", U8(assigned.GetMessageKeyOrText()));

    ErrorException unresolved = InvalidArgumentExample();
    ErrorException resolvedCopy = unresolved;
    resolvedCopy.GetMessageText(source, "de");
    EXPECT_FALSE(unresolved.HasPreformattedMessage());

    // The native code alone resolves and caches too.
    ErrorException plain(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "Plain");
    // Asking for the code stores the text as well. The next call can therefore pass a null source
    // and locale "y" and still get the text made for "x".
    EXPECT_EQ(1002, plain.GetNativeErrorCode(source.Get(), "x"));
    EXPECT_EQ("[x] Plain text.", U8(plain.GetMessageText(nullptr, "y")));
}

TEST(ErrorException, NullMessageSource)
{
    SharedPtr<TableMessageSource> source = MakeSource();
    ErrorException e = InvalidArgumentExample();
    // A null source gives a fixed fallback text instead of a failure, and that text is stored like
    // a real result. The source passed next is not asked: the load count stays 0 and the native
    // code is -1.
    EXPECT_EQ("Cannot create a message with a NULL message source.", U8(e.GetMessageText(nullptr, "")));
    EXPECT_EQ("Cannot create a message with a NULL message source.", U8(e.GetMessageText(source, "")));
    EXPECT_EQ(-1, e.GetNativeErrorCode(source, ""));
    EXPECT_EQ(0, source->Loads());
}

TEST(ErrorException, FailingSourceLeavesTheCacheAlone)
{
    SharedPtr<TableMessageSource> source = MakeSource();
    ErrorException e(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "Missing");
    // The source's own std::runtime_error passes through to the caller. Nothing was stored, so the
    // exception still reports its key.
    EXPECT_THROW(e.GetMessageText(source, ""), std::runtime_error);
    EXPECT_FALSE(e.HasPreformattedMessage());
    EXPECT_EQ("Missing", U8(e.GetMessageKeyOrText()));
}

TEST(ErrorException, PreformattedMessage)
{
    SharedPtr<TableMessageSource> source = MakeSource();
    // The leading true selects a ready-made message with native code 42. No source is needed to
    // read it, so a null one is accepted, and the component id is 0.
    ErrorException e(true, DIAG_COMM_LINK_FAILURE, 42, "socket closed", -1, -1);
    EXPECT_TRUE(e.HasPreformattedMessage());
    EXPECT_EQ("socket closed", U8(e.GetMessageText(source, "en")));
    EXPECT_EQ(42, e.GetNativeErrorCode(source, "en"));
    EXPECT_EQ(42, e.GetNativeErrorCode(nullptr, "en"));
    EXPECT_EQ(0, e.GetComponentId());
    EXPECT_EQ("socket closed", U8(e.ToString()));
    EXPECT_STREQ("socket closed", e.what());
    EXPECT_FALSE(e.HasMessageParams());
    EXPECT_TRUE(e.GetMessageParams()->empty());
    EXPECT_EQ(0, source->Loads());

    const ErrorException custom(true, SQLState("08S01"), 5, "down");
    EXPECT_EQ(DIAG_GENERAL_ERROR, custom.GetStateKey());
    EXPECT_TRUE(custom.HasCustomState());
    EXPECT_STREQ("08S01", custom.GetCustomState().c_str());
    EXPECT_FALSE(e.HasCustomState());
}

TEST(ErrorException, ParametersAsText)
{
    const LocalizableDiagnostic inner(SUPPORT_ERROR, "Inner", std::vector<tolva_wstring>{"7"});
    // A parameter that is itself a diagnostic has to become text without a source, so it is
    // written in unresolved form with its key, component and own parameters.
    ErrorException e(DIAG_GENERAL_ERROR, VEL_LOCALIZABLE_DIAG2(SUPPORT_ERROR, "Outer", "lit", inner));
    ASSERT_TRUE(e.HasMessageParams());
    const std::vector<tolva_wstring>* params = e.GetMessageParams();
    ASSERT_EQ(2u, params->size());
    EXPECT_EQ("lit", U8((*params)[0]));
    EXPECT_EQ("LocalizableDiagnostic(MessageKey=\"Inner\" ComponentID=3 Params=[7])", U8((*params)[1]));
    EXPECT_EQ(params, e.GetMessageParams());
}

TEST(ErrorException, RowColumnAndCause)
{
    ErrorException e(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "K", 3, -1);
    // The flag decides whether a known position may be replaced: with false the row stays 3, with
    // true it becomes 5. A column of -1 counts as unknown, so false still lets 4 in.
    e.SetRowNumber(5, false);
    EXPECT_EQ(3, e.GetRowNumber());
    e.SetRowNumber(5, true);
    EXPECT_EQ(5, e.GetRowNumber());
    e.SetColumnNumber(4, false);
    EXPECT_EQ(4, e.GetColumnNumber());
    e.SetStateKey(DIAG_NUM_VAL_OUT_OF_RANGE);

    SharedPtr<TableMessageSource> source = MakeSource();
    ErrorException cause(SQLState("HY001"), SUPPORT_ERROR, "Plain", 9, 8);
    // Resolved before wrapping so that a stored text exists. The wrapper takes the custom state,
    // row 9 and column 8 from the cause, but its message comes from the new diagnostic and starts
    // unresolved.
    cause.GetMessageText(source, "");
    const ErrorException wrapped(cause, LocalizableDiagnostic(SUPPORT_ERROR, "InvalidArgument",
                                                              std::vector<tolva_wstring>{"a", "b"}));
    EXPECT_EQ(DIAG_GENERAL_ERROR, wrapped.GetStateKey());
    EXPECT_STREQ("HY001", wrapped.GetCustomState().c_str());
    EXPECT_EQ(9, wrapped.GetRowNumber());
    EXPECT_EQ(8, wrapped.GetColumnNumber());
    EXPECT_FALSE(wrapped.HasPreformattedMessage());
    EXPECT_EQ("InvalidArgument", U8(wrapped.GetMessageKeyOrText()));
}

TEST(SupportExceptions, BuiltFromSupportErrors)
{
    // The error code supplies the message key, and the two numbers become row 7 and column 2.
    // State and component default to DIAG_GENERAL_ERROR and SUPPORT_ERROR.
    const SupportException e(SupportError(TL_ERR_SEM_MAX_VALUE, 7, 2));
    EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
    EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
    EXPECT_EQ("ErrSemaphoreMaxValue", U8(e.GetMessageKeyOrText()));
    EXPECT_EQ(7, e.GetRowNumber());
    EXPECT_EQ(2, e.GetColumnNumber());

    const BadPrecisionException precision(SupportError(TL_ERR_PREC_EXCEEDED), VEL_LOCALIZABLE_STRING_VEC1("40"));
    EXPECT_EQ(1u, precision.GetMessageParams()->size());
    const BadScaleException scale(SupportError(TL_ERR_SCALE_LESS_THAN_ZERO), std::vector<tolva_wstring>{"-1"});
    EXPECT_EQ("ScaleLessThanZero", U8(scale.GetMessageKeyOrText()));
    // Checked at compile time: a change to the accepted parameter types breaks the build, not a
    // test run.
    static_assert(!std::is_constructible<BadScaleException, SupportError, std::vector<LocalizableString> >::value,
                  "no LocalizableString parameters for BadScaleException");
    static_assert(std::is_constructible<BadPrecisionException, SupportError, std::vector<LocalizableString> >::value,
                  "BadPrecisionException takes them");

    const InvalidArgumentException argument(SupportError(TL_ERR_INVALID_ARG_PARAM),
                                            VEL_LOCALIZABLE_STRING_VEC3("in_x", "f.cpp", "12"));
    EXPECT_EQ("InvalidArgumentParam", U8(argument.GetMessageKeyOrText()));
    const InvalidArgumentException otherComponent(SupportError(TL_ERR_INVALID_ARG), DSI_ERROR,
                                                  VEL_LOCALIZABLE_STRING_VEC2("f.cpp", "1"));
    EXPECT_EQ(DSI_ERROR, otherComponent.GetComponentId());
    const InvalidOperationException operation(DIAG_FUNC_SQNCE_ERR, ODBC_ERROR, SupportError(TL_ERR_INVALID_OPR),
                                              VEL_LOCALIZABLE_STRING_VEC3("Fn", "f.cpp", "3"));
    EXPECT_EQ(DIAG_FUNC_SQNCE_ERR, operation.GetStateKey());
    EXPECT_EQ(ODBC_ERROR, operation.GetComponentId());
    const InvalidOperationException byKey(DIAG_GENERAL_ERROR, SQL_ENGINE_ERROR, "EngineKey",
                                          std::vector<tolva_wstring>());
    EXPECT_EQ(SQL_ENGINE_ERROR, byKey.GetComponentId());

    const StartupInitException startup("BadSetting");
    EXPECT_EQ(DIAG_GENERAL_ERROR, startup.GetStateKey());
    EXPECT_EQ(SUPPORT_ERROR, startup.GetComponentId());
    const NumberConversionOutOfRangeException range(LocalizableDiagnostic(DSI_ERROR, "Range", std::vector<tolva_wstring>()));
    EXPECT_EQ(DSI_ERROR, range.GetComponentId());

    // Each can be caught through its bases.
    try
    {
        // Thrown as the derived type and caught by reference to a base, so the message key must
        // survive without slicing.
        TOLVA_THROW(NumberConversionInvalidDataException("NotANumber"));
    }
    catch (const NumberConversionException& caught)
    {
        EXPECT_EQ("NotANumber", U8(caught.GetMessageKeyOrText()));
    }
    try
    {
        TOLVA_THROW(InvalidTypeConversionException(SupportError(TL_ERR_DATA_CONV_NOT_SUPPORTED)));
    }
    catch (const SupportException& caught)
    {
        EXPECT_EQ("DataConvNotSupported", U8(caught.GetMessageKeyOrText()));
    }
}

TEST(ErrorException, ThrowSitesTrace)
{
    ToolsTest::TraceCapture trace(1);
    try
    {
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "Traced"));
    }
    catch (const ErrorException&)
    {
        try
        {
            // A rethrow needs a current exception, so it runs inside the handler; the inner try
            // keeps it from leaving the test.
            TOLVA_RETHROW;
        }
        catch (const ErrorException&)
        {
        }
    }
    const std::string text = trace.Text();
    // The trace holds the throw's argument as written in the source, so changing that expression
    // above means changing this text too.
    EXPECT_NE(std::string::npos, text.find("Throwing: ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, \"Traced\")"));
    EXPECT_NE(std::string::npos, text.find("Current stack trace:"));
    EXPECT_NE(std::string::npos, text.find("Rethrowing current exception"));
}
