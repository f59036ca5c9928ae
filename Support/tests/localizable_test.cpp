// Tests of localizable: LocalizableDiagnostic, LocalizableString, LocalizableStringVecBuilder.
#include "helpers.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/LocalizableDiagnostic.h"
#include "Support/LocalizableDiagnosticBuilder.h"
#include "Support/LocalizableMacros.h"
#include "Support/LocalizableStringVecBuilder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::TableMessageSource;
using SupportTest::U8;
using ::testing::KilledBySignal;

// Checks how a component id, a message key and parameters turn into text for logs and for users.
// The logging form is built from the diagnostic alone, while the localised form looks up the key
// in a message source, here a TableMessageSource filled by the test with templates and native
// codes. Preformatted diagnostics carry their final text and code and skip that lookup. A
// LocalizableString may hold plain text or a diagnostic, and the tests pin down which of these may
// be assigned or swapped into the other. The two builders collect parameters of several types, and
// the diagnostic builder may be used up by its last build.
TEST(LocalizableDiagnostic, LoggingForm)
{
    // With no parameters the whole Params part is left out, not written as an empty list. The
    // component appears as its number, so these texts change if the component ids are renumbered.
    EXPECT_EQ("LocalizableDiagnostic(MessageKey=\"InvalidArgument\" ComponentID=3)",
              U8(VEL_LOCALIZABLE_DIAG(SUPPORT_ERROR, "InvalidArgument").GetStringForLogging()));
    EXPECT_EQ("LocalizableDiagnostic(MessageKey=\"NumberCastError\" ComponentID=3 Params=[7, x])",
              U8(VEL_LOCALIZABLE_DIAG2(SUPPORT_ERROR, "NumberCastError", "7", "x").GetStringForLogging()));
    // Quotes inside the key are escaped with a backslash, so the closing quote of the key can
    // still be told apart.
    EXPECT_EQ("LocalizableDiagnostic(MessageKey=\"say \\\"hi\\\"\" ComponentID=2)",
              U8(VEL_LOCALIZABLE_DIAG(DSI_ERROR, "say \"hi\"").GetStringForLogging()));
    const LocalizableDiagnostic inner = VEL_LOCALIZABLE_DIAG1(SUPPORT_ERROR, "In", "1");
    // A diagnostic given as a parameter is written in place in its own full logging form, brackets
    // included, while a string parameter such as b is written bare.
    EXPECT_EQ("LocalizableDiagnostic(MessageKey=\"Out\" ComponentID=4 Params=[LocalizableDiagnostic(MessageKey=\"In\" "
              "ComponentID=3 Params=[1]), b])",
              U8(VEL_LOCALIZABLE_DIAG2(SQL_ENGINE_ERROR, "Out", inner, L"b").GetStringForLogging()));
}

TEST(LocalizableDiagnostic, NestedDiagnosticsLocaliseInTheSameLocale)
{
    SharedPtr<TableMessageSource> source(new TableMessageSource());
    // The two entries have different native codes, 10 and 20, so the checks below can tell whose
    // code was returned.
    source->Add(SUPPORT_ERROR, "Outer", "outer(%1, %2)", 10);
    source->Add(SUPPORT_ERROR, "Inner", "inner %1", 20);
    const LocalizableDiagnostic diag =
        VEL_LOCALIZABLE_DIAG2(SUPPORT_ERROR, "Outer", VEL_LOCALIZABLE_DIAG1(SUPPORT_ERROR, "Inner", "z"), "lit");
    tolva_int32 code = 0;
    // Both texts carry the fr mark, so the inner diagnostic was looked up with the locale passed
    // to the outer one. Its result "[fr] inner z" replaces %1 and the plain "lit" replaces %2. The
    // code reported is the outer 10; the inner 20 does not overwrite it.
    EXPECT_EQ("[fr] outer([fr] inner z, lit)", U8(diag.GetLocalizedString(*source, "fr", code)));
    EXPECT_EQ(10, code);
    EXPECT_EQ(20, VEL_LOCALIZABLE_DIAG(SUPPORT_ERROR, "Inner").GetNativeErrorCode(*source));
    EXPECT_FALSE(diag.IsPreFormatted());
    EXPECT_EQ(SUPPORT_ERROR, diag.GetComponentID());
    EXPECT_EQ("Outer", U8(diag.GetMessageKeyOrMessage()));
    EXPECT_EQ(2u, diag.GetMessageParameters().size());
    // The overload without a source can answer only for a preformatted diagnostic and aborts the
    // process for others. EXPECT_EXIT runs the call in a child process, so the test program itself
    // goes on.
    EXPECT_EXIT(diag.GetNativeErrorCode(), KilledBySignal(SIGABRT), "Should never be called, is not preformatted!");
}

TEST(LocalizableDiagnostic, PreFormatted)
{
    SharedPtr<TableMessageSource> source(new TableMessageSource());
    // Text and native code are fixed at construction. There is no key to look up, so the component
    // id reads 0, the parameter list is empty, and the getter for key or message returns the text.
    const LocalizableDiagnostic diag(tolva_wstring("final text"), 77);
    EXPECT_TRUE(diag.IsPreFormatted());
    EXPECT_TRUE(diag.IsLocalizedDiagnostic());
    EXPECT_EQ(0, diag.GetComponentID());
    EXPECT_TRUE(diag.GetMessageParameters().empty());
    EXPECT_EQ("final text", U8(diag.GetMessageKeyOrMessage()));
    EXPECT_EQ("final text", U8(diag.GetStringForLogging()));
    tolva_int32 code = 0;
    EXPECT_EQ("final text", U8(diag.GetLocalizedString(*source, "en", code)));
    EXPECT_EQ(77, code);
    EXPECT_EQ(77, diag.GetNativeErrorCode());
    EXPECT_EQ(77, diag.GetNativeErrorCode(*source));
    // The source was handed to two of the calls above, yet its load count is still 0: both text
    // and code came from the diagnostic itself.
    EXPECT_EQ(0, source->Loads());
}

TEST(LocalizableString, AssignmentKeepsLiteralsOutOfDiagnostics)
{
    LocalizableDiagnostic diag = VEL_LOCALIZABLE_DIAG(SUPPORT_ERROR, "K");
    const LocalizableString literal(tolva_wstring("text"));
    EXPECT_FALSE(literal.IsLocalizedDiagnostic());
    try
    {
        // This compiles, so the refusal has to come at run time, from looking at what the
        // right-hand side holds.
        diag = literal;
        FAIL() << "assigned";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("CannotAssignLocalizableStringToLocalizableDiagnostic", U8(e.GetMessageKeyOrText()));
        EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
    }
    // The refused assignment leaves the target as it was. The check must therefore come before any
    // member is replaced.
    EXPECT_EQ("K", U8(diag.GetMessageKeyOrMessage()));
    // A temporary on the right is refused in the same way, so moving is no way round the check.
    EXPECT_THROW(diag = LocalizableString(tolva_wstring("moved")), ErrorException);

    // A plain holder takes either, and may then go into a diagnostic holder.
    LocalizableString holder(tolva_wstring("a"));
    holder = diag;
    EXPECT_EQ(U8(diag.GetStringForLogging()), U8(holder.GetStringForLogging()));
    LocalizableDiagnostic other = VEL_LOCALIZABLE_DIAG(SUPPORT_ERROR, "Other");
    // The holder has the same static type as the refused literal, but it now contains the
    // diagnostic K. What it holds decides, not its type.
    EXPECT_NO_THROW(other = holder);
    EXPECT_EQ("K", U8(other.GetMessageKeyOrMessage()));

    LocalizableString swapped(tolva_wstring("b"));
    // Swapping would leave plain text in the diagnostic, so it throws as the assignment did. Two
    // plain holders, below, may be swapped freely.
    EXPECT_THROW(other.Swap(swapped), ErrorException);
    LocalizableString first(tolva_wstring("1"));
    LocalizableString second(tolva_wstring("2"));
    first.Swap(second);
    EXPECT_EQ("2", U8(first.GetStringForLogging()));

    // A moved-from holder still holds its text.
    LocalizableString source(tolva_wstring("kept"));
    LocalizableString target(std::move(source));
    EXPECT_EQ("kept", U8(source.GetStringForLogging()));
}

TEST(LocalizableStringVecBuilder, EveryParameterKind)
{
    const wchar_t wide[] = L"wide";
    // Nine parameters follow, so the 2 given here is not an upper limit.
    LocalizableStringVecBuilder builder(2);
    // Each call returns the builder, which allows the chain. TOLVA_NTS takes the text up to its
    // terminator, whereas an explicit count of 2 cuts "wide" to "wi". The smallest 64-bit value is
    // spelt as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal.
    builder.AddParameter(tolva_wstring("ws"))
        .AddParameter(std::string("str"))
        .AddParameter("bytes\xC3\xA9", TOLVA_NTS, ENC_UTF8)
        .AddParameter(std::wstring(L"stdw"))
        .AddParameter(wide, TOLVA_NTS)
        .AddParameter(wide, 2)
        .DoAddParameter(static_cast<tolva_int64>(-9223372036854775807LL - 1))
        .DoAddParameter(static_cast<tolva_uint64>(18446744073709551615ULL))
        .AddParameter(VEL_LOCALIZABLE_DIAG(SUPPORT_ERROR, "D"));
    const char* expected[] = {"ws",   "str", "bytes\xC3\xA9", "stdw", "wide", "wi", "-9223372036854775808",
                              "18446744073709551615", "LocalizableDiagnostic(MessageKey=\"D\" ComponentID=3)"};
    // Stops the test on a wrong count, since the loop reads indexes 0 to 8 and a smaller builder
    // would throw there.
    ASSERT_EQ(9u, builder.GetNumParameters());
    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(expected[i], U8(builder.GetParameter(i).GetStringForLogging())) << i;
    }
    EXPECT_EQ(U8(builder.GetParameter(4).GetStringForLogging()), "wide");
    EXPECT_THROW(builder.GetParameter(9), std::out_of_range);
    builder.Clear();
    EXPECT_EQ(0u, builder.GetNumParameters());
}

TEST(LocalizableDiagnosticBuilder, BuildAndConsume)
{
    LocalizableDiagnosticBuilder builder(SUPPORT_ERROR, "Key", 3);
    builder.AddParameter(tolva_wstring("a")).AddParameter(static_cast<tolva_int64>(-5)).AddParameter(
        static_cast<tolva_uint64>(5));
    // Passing true keeps the parameters in the builder, so a second build gives an equal
    // diagnostic.
    const LocalizableDiagnostic first = builder.Build(true);
    const LocalizableDiagnostic second = builder.Build(true);
    EXPECT_EQ(U8(first.GetStringForLogging()), U8(second.GetStringForLogging()));
    EXPECT_EQ("LocalizableDiagnostic(MessageKey=\"Key\" ComponentID=3 Params=[a, -5, 5])",
              U8(first.GetStringForLogging()));
    // Passing false hands the parameters over: the result equals the earlier ones, but the builder
    // is left with none and accepts no further work.
    const LocalizableDiagnostic consumed = builder.Build(false);
    EXPECT_EQ(U8(first.GetStringForLogging()), U8(consumed.GetStringForLogging()));
    EXPECT_EQ(0u, builder.GetNumParameters());

    // Step 0 tries to build from the consumed builder and step 1 tries to add to it; both must
    // throw.
    for (int step = 0; step < 2; ++step)
    {
        try
        {
            if (0 == step)
            {
                builder.Build(true);
            }
            else
            {
                builder.AddParameter(tolva_wstring("late"));
            }
            // ADD_FAILURE records the failure without leaving the test, so step 1 still runs if
            // step 0 did not throw.
            ADD_FAILURE() << "step " << step;
        }
        catch (const InvalidOperationException& e)
        {
            EXPECT_EQ("InvalidOperation", U8(e.GetMessageKeyOrText()));
            const std::vector<tolva_wstring>& params = *e.GetMessageParams();
            ASSERT_EQ(3u, params.size());
            EXPECT_EQ((0 == step) ? "LocalizableDiagnosticBuilder::Build" : "LocalizableDiagnosticBuilder::AddParameter",
                      U8(params[0]));
            // A search instead of an equality check, since the folder in front of the file name
            // depends on the build.
            EXPECT_NE(std::string::npos, U8(params[1]).find("LocalizableDiagnosticBuilder.cpp"));
        }
    }
    // An empty key is refused at construction, before any parameter can be added.
    EXPECT_THROW(LocalizableDiagnosticBuilder(SUPPORT_ERROR, tolva_wstring()), InvalidOperationException);
}
