// Long values of the string functions and the concatenation: built right
// across the copy stretches and the repeated text's phases, whole and in
// pieces; charged to the memory manager, so that one past the memory limit
// is refused before its holder grows and the charge is given back with the
// node; one past the longest value refused with 22001 before anything is
// built; and a cancelled statement or a passed time-out ends the build.
#include "etree_test_support.h"

#include "DSI/CancelFlag.h"
#include "DSI/CancelScope.h"
#include "DSI/MemoryManager.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/ETree/Value/ETArithmeticExprFactory.h"
#include "VAZAziruz/ETree/Value/ETValueBuilder.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnFactory.h"

#include <functional>

using namespace ETreeTest;

// Named: the test programs are built in unity batches.
namespace LongValueTest {

const tolva_uint64 MIB = tolva_uint64(1) << 20;

// A process-wide memory limit of in_bytes (the whole of it for unreserved
// requests) for one test; the driver's default afterwards.
struct MemoryLimit
{
    explicit MemoryLimit(tolva_uint64 in_bytes)
    {
        MemoryManager::SetInstance(new MemoryManager(static_cast<tolva_unsigned_native>(in_bytes), 100));
    }
    ~MemoryLimit() { MemoryManager::SetInstance(nullptr); }
};

class NoTablesEngine : public DSIExtSqlDataEngine
{
public:
    explicit NoTablesEngine(IStatement* in_statement) : DSIExtSqlDataEngine(in_statement, true) {}

    SharedPtr<DSIExtResultSet> OpenTable(const tolva_wstring&, const tolva_wstring&, const tolva_wstring&,
                                         DSIExtTableOpenType) override
    {
        return SharedPtr<DSIExtResultSet>();
    }
    DSIMetadataSource* MakeNewMetadataTable(DSIMetadataTableID, const DSIMetadataRestrictions&, const tolva_wstring&,
                                            const tolva_wstring&, bool) override
    {
        return nullptr;
    }
    using DSIExtSqlDataEngine::MakeNewMetadataTable;
};

// An argument: text of a character type, or a 32-bit integer.
struct Arg
{
    tolva_int16 m_sqlType;
    TestCell m_cell;
};

Arg Nar(const std::string& in_text)
{
    return {SQL_VARCHAR, TestCell::Narrow(in_text)};
}
Arg Wid(const std::string& in_text)
{
    return {SQL_WVARCHAR, TestCell::Wide(in_text)};
}
Arg I32(tolva_int32 in_value)
{
    return {SQL_INTEGER, TestCell::Of(in_value)};
}

// in_length bytes of varied text, so that a misplaced copy shows.
std::string Varied(size_t in_length, char in_first = 'a')
{
    std::string text(in_length, ' ');
    for (size_t i = 0; i < in_length; ++i)
    {
        text[i] = static_cast<char>(in_first + (i * 7 + i / 26) % 26);
    }
    return text;
}

std::string Repeated(const std::string& in_text, size_t in_count)
{
    std::string text;
    text.reserve(in_text.size() * in_count);
    for (size_t i = 0; i < in_count; ++i)
    {
        text += in_text;
    }
    return text;
}

class ETLongValueTest : public ::testing::Test
{
protected:
    ETLongValueTest()
        : m_engine(m_objects.m_objects.m_statement.Get()),
          m_context(SharedPtr<DSIExtDataEngineContext>(m_engine.GetContext()),
                    reinterpret_cast<DSIExtQueryExecutor*>(&m_engine))
    {
    }

    // The node of a scalar function over the arguments; its result is of
    // in_resultType.
    SharedPtr<ETValueExpr> Fn(SEScalarFnID in_id, tolva_int16 in_resultType, const std::vector<Arg>& in_args)
    {
        ETScalarFnCall call;
        call.m_id = in_id;
        call.m_resultMetadata = Keep(NewType(in_resultType));
        AutoPtr<ETValueList> arguments(new ETValueList());
        for (const Arg& arg : in_args)
        {
            call.m_argMetadata.push_back(Keep(NewType(arg.m_sqlType)));
            arguments->AddNode(Value(arg.m_cell));
        }
        SharedPtr<ETValueExpr> node(ETScalarFnFactory::MakeNewScalarFn(call, &m_context, arguments));
        node->Open();
        return node;
    }

    // The concatenation operator over two narrow texts.
    SharedPtr<ETValueExpr> Joined(const std::string& in_left, const std::string& in_right)
    {
        return SharedPtr<ETValueExpr>(ETArithmeticExprFactory::MakeNewBinaryExpr(
            SE_ARITH_ADDITION, Keep(NewType(SQL_VARCHAR)), Value(TestCell::Bytes(in_left)),
            Value(TestCell::Bytes(in_right)), nullptr));
    }

    SqlTypeMetadata* Keep(SqlTypeMetadata* in_type)
    {
        m_types.push_back(AutoPtr<SqlTypeMetadata>(in_type));
        return in_type;
    }

    ETreeObjects m_objects;
    NoTablesEngine m_engine;
    DSIExtExecutorContext m_context;
    std::vector<AutoPtr<SqlTypeMetadata>> m_types;
};

struct LongCase
{
    const char* m_name;
    std::function<SharedPtr<ETValueExpr>()> m_node;
    tolva_int16 m_resultType;
    std::string m_expected;
};

// Each case is longer than a copy stretch; read whole and in pieces of a
// length that is a multiple of neither the stretch nor any repeated text,
// so every piece starts at another phase.
TEST_F(ETLongValueTest, LongValuesAreBuiltRightWholeAndInPieces)
{
    const std::string big = Varied(6 * MIB + 5);
    const std::string other = Varied(5 * MIB + 3, 'A');
    const std::string unit = Varied(ETValueBuilder::BUILD_STRETCH + 11);
    // Few matches, far apart: the cases are about the copies, not the search.
    const std::string marked = Repeated(Varied(1021) + "#", 5000);
    const std::string replaced = Repeated(Varied(1021) + "<xyz>", 5000);
    const std::string shortMarked = Repeated("ab#", 30000);
    const std::string shortReplaced = Repeated("ab<xyz>", 30000);
    const std::string blanks = "  \t\n" + big + " \r\n ";
    const std::vector<LongCase> cases = {
        {"REPEAT of a short text", [&] { return Fn(SE_FN_REPEAT, SQL_VARCHAR, {Nar("abc"), I32(3 * MIB + 1)}); },
         SQL_VARCHAR, Repeated("abc", 3 * MIB + 1)},
        {"REPEAT of a text longer than a stretch", [&] { return Fn(SE_FN_REPEAT, SQL_VARCHAR, {Nar(unit), I32(3)}); },
         SQL_VARCHAR, Repeated(unit, 3)},
        {"CONCAT", [&] { return Fn(SE_FN_CONCAT, SQL_VARCHAR, {Nar(big), Nar(other)}); }, SQL_VARCHAR, big + other},
        {"||", [&] { return Joined(big, other); }, SQL_VARCHAR, big + other},
        {"REPLACE growing", [&] { return Fn(SE_FN_REPLACE, SQL_VARCHAR, {Nar(marked), Nar("#"), Nar("<xyz>")}); },
         SQL_VARCHAR, replaced},
        {"REPLACE shrinking", [&] { return Fn(SE_FN_REPLACE, SQL_VARCHAR, {Nar(replaced), Nar("<xyz>"), Nar("#")}); },
         SQL_VARCHAR, marked},
        {"INSERT", [&] { return Fn(SE_FN_INSERT, SQL_VARCHAR, {Nar(big), I32(7), I32(3), Nar(other)}); },
         SQL_VARCHAR, big.substr(0, 6) + other + big.substr(9)},
        {"LEFT", [&] { return Fn(SE_FN_LEFT, SQL_VARCHAR, {Nar(big), I32(5 * MIB)}); }, SQL_VARCHAR,
         big.substr(0, 5 * MIB)},
        {"RIGHT", [&] { return Fn(SE_FN_RIGHT, SQL_VARCHAR, {Nar(big), I32(5 * MIB)}); }, SQL_VARCHAR,
         big.substr(big.size() - 5 * MIB)},
        {"SUBSTRING from", [&] { return Fn(SE_FN_SUBSTRING2, SQL_VARCHAR, {Nar(big), I32(3)}); }, SQL_VARCHAR,
         big.substr(2)},
        {"SUBSTRING of a length", [&] { return Fn(SE_FN_SUBSTRING3, SQL_VARCHAR, {Nar(big), I32(3), I32(5 * MIB)}); },
         SQL_VARCHAR, big.substr(2, 5 * MIB)},
        {"LTRIM", [&] { return Fn(SE_FN_LTRIM, SQL_VARCHAR, {Nar(blanks)}); }, SQL_VARCHAR, big + " \r\n "},
        {"RTRIM", [&] { return Fn(SE_FN_RTRIM, SQL_VARCHAR, {Nar(blanks)}); }, SQL_VARCHAR, "  \t\n" + big},
        {"wide REPLACE", [&] { return Fn(SE_FN_REPLACE, SQL_WVARCHAR, {Wid(shortMarked), Wid("#"), Wid("<xyz>")}); },
         SQL_WVARCHAR, ToWide(shortReplaced)},
        {"wide INSERT", [&] { return Fn(SE_FN_INSERT, SQL_WVARCHAR, {Wid(shortMarked), I32(2), I32(0), Wid("xy")}); },
         SQL_WVARCHAR, ToWide(shortMarked.substr(0, 1) + "xy" + shortMarked.substr(1))},
    };
    const tolva_signed_native piece = static_cast<tolva_signed_native>(3 * MIB + 1);
    for (const LongCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SharedPtr<ETValueExpr> node = c.m_node();
        AutoPtr<SqlTypeMetadata> type(NewType(c.m_resultType));
        const std::string whole = ReadValue(*node, *type);
        EXPECT_EQ(c.m_expected.size(), whole.size());
        EXPECT_TRUE(c.m_expected == whole);
        std::vector<size_t> pieces;
        const std::string pieced = ReadValueInPieces(*node, *type, piece, &pieces);
        EXPECT_TRUE(c.m_expected == pieced);
        EXPECT_EQ((c.m_expected.size() + piece - 1) / piece, pieces.size());
    }
}

// Under a limit of 8 MiB: a value past it is the memory error, raised
// before its holder grows; a value within it is charged while its node
// lives; a long value read in pieces is charged a piece at a time; values
// of the usual sizes are charged nothing.
TEST_F(ETLongValueTest, LongValuesAreChargedToTheMemoryLimit)
{
    MemoryLimit limit(8 * MIB);
    MemoryManager& manager = *MemoryManager::GetInstance();
    const std::string five = Varied(5 * MIB);
    const std::string as(5 * MIB, 'a');
    const std::vector<LongCase> beyond = {
        {"REPEAT", [&] { return Fn(SE_FN_REPEAT, SQL_VARCHAR, {Nar("8"), I32(2147483647)}); }, SQL_VARCHAR, ""},
        {"CONCAT", [&] { return Fn(SE_FN_CONCAT, SQL_VARCHAR, {Nar(five), Nar(five)}); }, SQL_VARCHAR, ""},
        {"||", [&] { return Joined(five, five); }, SQL_VARCHAR, ""},
        {"REPLACE", [&] { return Fn(SE_FN_REPLACE, SQL_VARCHAR, {Nar(as), Nar("a"), Nar("xy")}); }, SQL_VARCHAR,
         ""},
        {"INSERT", [&] { return Fn(SE_FN_INSERT, SQL_VARCHAR, {Nar(five), I32(1), I32(0), Nar(five)}); }, SQL_VARCHAR,
         ""},
        {"wide REPLACE", [&] { return Fn(SE_FN_REPLACE, SQL_WVARCHAR, {Wid(as), Wid("a"), Wid("xy")}); },
         SQL_WVARCHAR, ""},
    };
    AutoPtr<SqlTypeMetadata> narrow(NewType(SQL_VARCHAR));
    for (const LongCase& c : beyond)
    {
        SCOPED_TRACE(c.m_name);
        SharedPtr<ETValueExpr> node = c.m_node();
        AutoPtr<SqlTypeMetadata> type(NewType(c.m_resultType));
        const ErrorException error = ErrorOf([&] { ReadValue(*node, *type); });
        EXPECT_EQ("DSIMemAllocErr", KeyOf(error));
        EXPECT_EQ("HY000", SqlStateOf(error));
        EXPECT_EQ(0u, manager.GetAllocatedMemorySize());
    }

    {
        SharedPtr<ETValueExpr> node = Fn(SE_FN_REPEAT, SQL_VARCHAR, {Nar("ab"), I32(3 * MIB)});
        EXPECT_EQ(6 * MIB, ReadValue(*node, *narrow).size());
        EXPECT_EQ(6 * MIB, manager.GetAllocatedMemorySize());
        // A shorter value keeps the charge: the holder keeps its buffer.
        EXPECT_EQ(6 * MIB, ReadValueInPieces(*node, *narrow, 2 * MIB).size());
        EXPECT_EQ(6 * MIB, manager.GetAllocatedMemorySize());
    }
    EXPECT_EQ(0u, manager.GetAllocatedMemorySize());

    // Read in pieces of 2 MiB, a value of 2 GiB - 1 is charged one piece.
    SharedPtr<ETValueExpr> longest = Fn(SE_FN_REPEAT, SQL_VARCHAR, {Nar("8"), I32(2147483647)});
    ETDataRequest request(Keep(NewType(SQL_VARCHAR)), true);
    request.SetOffset(2147483647 - 3 * MIB);
    request.SetMaxSize(static_cast<tolva_signed_native>(2 * MIB));
    EXPECT_TRUE(longest->RetrieveData(request));
    EXPECT_EQ(2 * MIB, request.GetSqlData()->GetLength());
    EXPECT_EQ(2 * MIB, manager.GetAllocatedMemorySize());
    longest.Reset();

    SharedPtr<ETValueExpr> usual = Fn(SE_FN_REPEAT, SQL_VARCHAR, {Nar("8"), I32(4000)});
    EXPECT_EQ(std::string(4000, '8'), ReadValue(*usual, *narrow));
    EXPECT_EQ(0u, manager.GetAllocatedMemorySize());
}

// Results whose length is known before they are built are refused with
// 22001 when a value's 32-bit length cannot say it: nothing is built.
TEST_F(ETLongValueTest, ResultsPastTheLongestValueAreRefusedBeforeTheyAreBuilt)
{
    const std::string million(1000000, 'a');
    const std::string thousands = Varied(3000);
    const std::vector<std::pair<const char*, std::function<SharedPtr<ETValueExpr>()>>> cases = {
        {"REPEAT", [&] { return Fn(SE_FN_REPEAT, SQL_VARCHAR, {Nar("ab"), I32(2147483647)}); }},
        {"REPLACE", [&] { return Fn(SE_FN_REPLACE, SQL_VARCHAR, {Nar(million), Nar("a"), Nar(thousands)}); }},
        {"wide REPLACE", [&] { return Fn(SE_FN_REPLACE, SQL_WVARCHAR, {Wid(million), Wid("a"), Wid(thousands)}); }},
    };
    AutoPtr<SqlTypeMetadata> type(NewType(SQL_VARCHAR));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        SharedPtr<ETValueExpr> node = c.second();
        const ErrorException error = ErrorOf([&] { ReadValue(*node, *type); });
        EXPECT_EQ("RightDataTruncation", KeyOf(error));
        EXPECT_EQ("22001", SqlStateOf(error));
    }
}

// The builds have cancel points: under a statement's flag raised by a
// cancel each long build ends with HY008, under one raised by the time-out
// with HYT00.
TEST_F(ETLongValueTest, ACancelOrATimeOutEndsALongBuild)
{
    const std::string big = Varied(9 * MIB);
    const std::vector<std::pair<const char*, std::function<SharedPtr<ETValueExpr>()>>> builds = {
        {"REPEAT", [&] { return Fn(SE_FN_REPEAT, SQL_VARCHAR, {Nar("8"), I32(9 * MIB)}); }},
        {"CONCAT", [&] { return Fn(SE_FN_CONCAT, SQL_VARCHAR, {Nar(big), Nar("x")}); }},
        {"||", [&] { return Joined(big, "x"); }},
        {"REPLACE", [&] { return Fn(SE_FN_REPLACE, SQL_VARCHAR, {Nar(big), Nar("a"), Nar("bb")}); }},
        {"INSERT", [&] { return Fn(SE_FN_INSERT, SQL_VARCHAR, {Nar(big), I32(1), I32(0), Nar("x")}); }},
        {"LEFT", [&] { return Fn(SE_FN_LEFT, SQL_VARCHAR, {Nar(big), I32(9 * MIB)}); }},
    };
    const std::vector<std::pair<CancelFlag::Reason, const char*>> reasons = {
        {CancelFlag::CANCEL_REQUESTED, "HY008"}, {CancelFlag::CANCEL_TIMED_OUT, "HYT00"}};
    AutoPtr<SqlTypeMetadata> type(NewType(SQL_VARCHAR));
    for (const auto& reason : reasons)
    {
        for (const auto& c : builds)
        {
            SCOPED_TRACE(std::string(c.first) + " " + reason.second);
            SharedPtr<ETValueExpr> node = c.second();
            CancelFlag flag;
            const CancelScope scope(flag, 0);
            flag.Raise(reason.first);
            EXPECT_EQ(reason.second, SqlStateOf(ErrorOf([&] { ReadValue(*node, *type); })));
        }
    }
}

} // namespace LongValueTest
