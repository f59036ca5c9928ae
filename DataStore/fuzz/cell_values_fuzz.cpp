// BSON values into the SQL cells of every target type through the data
// store's converter. The input is a column size (its first byte) and a
// BSON document; each top-level value goes into each target. Checks that a
// refusal is an ErrorException, that text and binary read in pieces give
// the bytes of one read, never beyond the column size nor inside a UTF-8
// character, and that what a value converts to matches a direct reading of
// it: integers as themselves, doubles bit for bit or truncated, booleans,
// text, binary bytes, date-times through the date arithmetic, decimals as
// their own text.
#include "DataStore/Core/MDSettings.h"
#include "DataStore/DataEngine/MDValueConverter.h"
#include "DataStore/Metadata/MDTableMetadata.h"
#include "DataStore/Sampling/MDResultSetMetadata.h"
#include "DriverSupport/DateTime/DSConversionUtils.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/IColumn.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "testing/fuzz/FuzzCheck.h"
#include "testing/fuzz/FuzzInternalFault.h"

#include <bson/bson.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <sqlext.h>
#include <string>
#include <vector>

using namespace Tolva;
using namespace Tolva::DocODBC;
using Support::SqlData;

namespace {

// Fuzzes the conversion of BSON values to SQL cells. LLVMFuzzerInitialize installs the
// process-wide type utilities that the conversions rely on; after that, LLVMFuzzerTestOneInput
// splits an input into settings and document and builds one CellColumns for it. Every top-level
// value is read into a fresh cell per target by CellConvert, which turns bytes, NULL or refusal
// into a CellOutcome. Variable-length targets are read a second time in pieces and the two
// outcomes compared. The CellCheck functions then hold the whole read against the source value,
// each passing over the pairs of type it does not cover.
struct CellTarget
{
    tolva_int16 m_sqlType;
    bool m_unsigned;
};

// The position in this table is also the column number given to the converter, since CellColumns
// makes its columns in the same order. SQL_BIGINT stands twice because negative integers are
// treated differently when the cell is unsigned.
const CellTarget CELL_TARGETS[] = {
    {SQL_VARCHAR, false},   {SQL_WVARCHAR, false}, {SQL_LONGVARCHAR, false}, {SQL_BIT, false},
    {SQL_INTEGER, false},   {SQL_BIGINT, false},   {SQL_BIGINT, true},       {SQL_DOUBLE, false},
    {SQL_NUMERIC, false},   {SQL_TYPE_TIMESTAMP, false}, {SQL_GUID, false},  {SQL_VARBINARY, false},
};

// The converter of one column per target, each of the size the input asks for.
class CellColumns
{
public:
    // Builds a one-table schema with a column per target, named "c0", "c1" and so on, then derives
    // result columns, their origins and the converter from it, each step needing the one before.
    explicit CellColumns(tolva_uint32 in_size)
    {
        MDTableMetadata table;
        table.m_catalogName = "db";
        table.m_dsiiName = "c";
        table.m_sourceName = "c";
        for (size_t i = 0; i < sizeof(CELL_TARGETS) / sizeof(CELL_TARGETS[0]); ++i)
        {
            MDColumnMetadata column;
            column.m_dsiiName = "c" + std::to_string(i);
            column.m_sourceName = column.m_dsiiName;
            column.m_dsiiType = CELL_TARGETS[i].m_sqlType;
            column.m_columnLength = in_size;
            table.m_columns.push_back(column);
            // Keeps one size per column, in step with the table's columns.
            m_sizes.push_back(in_size);
        }
        m_columns = MDResultSetMetadata::Create(table.m_catalogName, table, m_settings);
        m_origins.reset(new MDColumnOrigins(m_columns.Get(), Support::tolva_wstring("c")));
        m_converter.reset(new MDValueConverter(*m_origins, m_sizes, nullptr));
    }

    MDValueConverter& Converter() { return *m_converter; }

private:
    // Members are destroyed in reverse order, so the converter goes before the origins, columns
    // and sizes it was built from. Keep the converter last.
    MDSettings m_settings;
    std::vector<tolva_uint32> m_sizes;
    Support::AutoPtr<DSI::DSIResultSetColumns> m_columns;
    std::unique_ptr<MDColumnOrigins> m_origins;
    std::unique_ptr<MDValueConverter> m_converter;
};

// The key and state are filled only after a refusal, when the bytes are empty and m_null is false.
// A converted value has its content in m_bytes, joined from however many reads it took.
struct CellOutcome
{
    bool m_failed = false;
    std::string m_key;
    std::string m_state;
    bool m_null = false;
    std::string m_bytes;
};

// The length is passed explicitly, so zero bytes inside binary or text content are kept.
std::string CellBytes(SqlData& in_data)
{
    return std::string(static_cast<const char*>(in_data.GetBuffer()), in_data.GetLength());
}

// One read of the whole value (in_piece -1), or the value read in pieces of
// in_piece bytes, joined.
CellOutcome CellConvert(MDValueConverter& io_converter, tolva_uint16 in_column, const bson_value_t& in_value,
                        SqlData& io_data, tolva_signed_native in_piece)
{
    CellOutcome outcome;
    try
    {
        tolva_signed_native offset = 0;
        bool more = true;
        for (int pieces = 0; more; ++pieces)
        {
            // Bounds the loop: a converter that kept reporting more data would otherwise hang the
            // run instead of failing it.
            DocodbcFuzz::Check(pieces < 100000, "a value read in pieces comes to an end");
            more = io_converter.Convert(in_column, &in_value, &io_data, offset, in_piece);
            outcome.m_null = io_data.IsNull();
            // A NULL cell has no content to collect, so reading stops whatever the converter said
            // about more data.
            if (outcome.m_null)
            {
                break;
            }
            const std::string piece = CellBytes(io_data);
            DocodbcFuzz::Check(more || (0 > in_piece) || (piece.size() <= static_cast<size_t>(in_piece)),
                               "a piece is no longer than asked for");
            // An empty piece would leave the offset where it is, and the next read would ask for
            // the same place again.
            DocodbcFuzz::Check(!more || !piece.empty(), "a piece with more to come is not empty");
            outcome.m_bytes += piece;
            // Moves on by the bytes received and not by in_piece, so a piece shortened to end at a
            // character boundary loses nothing. With pieces of 3, eight single-byte characters are
            // read at offsets 0, 3 and 6.
            offset += static_cast<tolva_signed_native>(piece.size());
            if (0 > in_piece)
            {
                DocodbcFuzz::Check(!more, "a whole read leaves nothing");
            }
        }
    }
    catch (const Support::ErrorException& e)
    {
        // A refusal is an acceptable outcome, an internal fault is not. Exceptions of other types
        // are not caught here and leave the function.
        DocodbcFuzz::CheckNotInternal(e, "reading a cell");
        // Drops pieces gathered before the refusal, so a value that fails halfway through compares
        // equal to one that fails on the whole read.
        outcome = CellOutcome();
        outcome.m_failed = true;
        outcome.m_key = e.GetMessageKeyOrText().GetAsUTF8();
        outcome.m_state = Support::SQLState::GetSQLStateText(e.GetStateKey());
    }
    return outcome;
}

// Copies the bytes instead of casting the pointer, which avoids alignment and aliasing trouble.
// The copy is limited to the smaller of the two sizes, so a short cell cannot be read past its
// end; what it does not cover keeps its initial value.
template <typename T>
T CellValue(const CellOutcome& in_outcome)
{
    T value{};
    std::memcpy(&value, in_outcome.m_bytes.data(), std::min(sizeof(T), in_outcome.m_bytes.size()));
    return value;
}

// The integer a BSON integer or boolean is, when it is one.
bool CellInteger(const bson_value_t& in_value, tolva_int64& out_integer)
{
    switch (in_value.value_type)
    {
    case BSON_TYPE_INT32: out_integer = in_value.value.v_int32; return true;
    case BSON_TYPE_INT64: out_integer = in_value.value.v_int64; return true;
    // Booleans become 1 or 0 and so run through the same numeric checks as the integers.
    case BSON_TYPE_BOOL: out_integer = in_value.value.v_bool ? 1 : 0; return true;
    default: return false;
    }
}

// Expects an exact result for the numeric targets. Values that are not integers or booleans return
// at once, and targets without a case are left to the general checks in the caller.
void CellCheckIntegers(const bson_value_t& in_value, tolva_int16 in_sqlType, bool in_unsigned,
                       const CellOutcome& in_outcome)
{
    tolva_int64 integer = 0;
    if (!CellInteger(in_value, integer))
    {
        return;
    }
    switch (in_sqlType)
    {
    case SQL_INTEGER:
        // Reachable only from a 64-bit source: 2147483648 is one past the range and must be
        // refused with state 22003.
        if ((integer < INT32_MIN) || (integer > INT32_MAX))
        {
            DocodbcFuzz::Check(in_outcome.m_failed && ("22003" == in_outcome.m_state), "INTEGER refuses beyond 32 bits");
        }
        else
        {
            DocodbcFuzz::Check(!in_outcome.m_failed && (integer == CellValue<tolva_int32>(in_outcome)),
                               "INTEGER holds the integer");
        }
        return;
    case SQL_BIGINT:
        // A negative value has no unsigned form, and the expected answer is NULL and not a
        // refusal: -1 must give a NULL cell.
        if (in_unsigned && (integer < 0))
        {
            DocodbcFuzz::Check(!in_outcome.m_failed && in_outcome.m_null, "an unsigned BIGINT reads a negative integer as NULL");
        }
        else
        {
            DocodbcFuzz::Check(!in_outcome.m_failed && (integer == CellValue<tolva_int64>(in_outcome)),
                               "BIGINT holds the integer");
        }
        return;
    case SQL_DOUBLE:
        // Large integers may lose low digits: 9007199254740993 has no exact double and is expected
        // as 9007199254740992.
        DocodbcFuzz::Check(!in_outcome.m_failed &&
                               (static_cast<double>(integer) == CellValue<double>(in_outcome)),
                           "DOUBLE holds the integer's nearest double");
        return;
    case SQL_BIT:
        DocodbcFuzz::Check(!in_outcome.m_failed && ((0 != integer) == (0 != CellValue<tolva_uint8>(in_outcome))),
                           "BIT is 1 for a non-zero integer");
        return;
    case SQL_VARCHAR:
        // Booleans are left out because their text form is not tested here.
        if (BSON_TYPE_BOOL != in_value.value_type)
        {
            const std::string text = std::to_string(integer);
            // Compares a prefix, since the column size may cut the digits: 12345 in a column of 3
            // passes as "123".
            DocodbcFuzz::Check(!in_outcome.m_failed && (0 == text.compare(0, in_outcome.m_bytes.size(),
                                                                          in_outcome.m_bytes)),
                               "VARCHAR holds the integer's digits", in_outcome.m_bytes);
        }
        return;
    default:
        return;
    }
}

void CellCheckDouble(const bson_value_t& in_value, tolva_int16 in_sqlType, bool in_unsigned,
                     const CellOutcome& in_outcome)
{
    if (BSON_TYPE_DOUBLE != in_value.value_type)
    {
        return;
    }
    const double value = in_value.value.v_double;
    if (SQL_DOUBLE == in_sqlType)
    {
        const double cell = CellValue<double>(in_outcome);
        // Compares bytes because == would call a NaN unequal to itself and would not tell 0.0 from
        // -0.0.
        DocodbcFuzz::Check(!in_outcome.m_failed && (0 == std::memcmp(&cell, &value, sizeof(cell))),
                           "DOUBLE holds the double bit for bit");
    }
    else if ((SQL_BIGINT == in_sqlType) && !in_unsigned)
    {
        // The lower bound, -2^63, is included and the upper, 2^63, is not: the largest 64-bit
        // integer is 2^63 - 1, which has no exact double. NaN is outside the range.
        const bool fits = !std::isnan(value) && (value >= -9223372036854775808.0) && (value < 9223372036854775808.0);
        // Exactly one of the two must hold: the value fits, or the conversion was refused.
        DocodbcFuzz::Check(fits != in_outcome.m_failed, "BIGINT takes exactly the doubles in its range");
        // The range test has to come before the cast below, as casting a double outside the range
        // is undefined behaviour.
        if (fits && !in_outcome.m_failed)
        {
            // Truncation is toward zero, so -2.7 is expected as -2.
            DocodbcFuzz::Check(static_cast<tolva_int64>(std::trunc(value)) == CellValue<tolva_int64>(in_outcome),
                               "BIGINT holds the double truncated");
        }
    }
}

// Checks a text cell from four sides: its length limit, no needless cut, the right content, and a
// cut that falls between characters.
void CellCheckText(const bson_value_t& in_value, tolva_int16 in_sqlType, tolva_uint32 in_size,
                   const CellOutcome& in_outcome)
{
    if ((BSON_TYPE_UTF8 != in_value.value_type) || (SQL_VARCHAR != in_sqlType))
    {
        return;
    }
    // Built from the stored length, so a text with a zero byte inside is compared in full.
    const std::string text(in_value.value.v_utf8.str, in_value.value.v_utf8.len);
    DocodbcFuzz::Check(!in_outcome.m_failed, "VARCHAR takes any text");
    // The column size counts characters (UTF-8 lead bytes), and a text
    // that fits is never cut.
    const auto characters = [](const std::string& in_text) {
        std::size_t count = 0;
        for (const char c : in_text)
        {
            // Continuation bytes have 10 as their top two bits and are not counted. The bytes C3
            // A9 form one character: C3 masked with C0 is C0 and counts, A9 masked is 80 and does
            // not.
            count += (0x80 != (static_cast<unsigned char>(c) & 0xC0)) ? 1 : 0;
        }
        return count;
    };
    // A size of 0 is taken as no limit, here and in the next check.
    DocodbcFuzz::Check((0 == in_size) || (characters(in_outcome.m_bytes) <= in_size),
                       "text stays within the column size");
    // Either the text has more characters than the column allows, or the whole of it must be
    // there. "abcde" must come back with 5 bytes in a column of 10, but may be shorter in a column
    // of 3.
    DocodbcFuzz::Check(((0 != in_size) && (characters(text) > in_size)) || (in_outcome.m_bytes.size() == text.size()),
                       "text within the column size is whole");
    DocodbcFuzz::Check(0 == text.compare(0, in_outcome.m_bytes.size(), in_outcome.m_bytes), "text is the value's start");
    // Looks at the first byte left out, which must begin a character. The index is in range
    // because the cell is known to be a prefix of the text and, past the first condition, a
    // shorter one. Cutting C3 A9 after one byte would leave A9 next and fail.
    DocodbcFuzz::Check((in_outcome.m_bytes.size() == text.size()) ||
                           (0x80 != (static_cast<unsigned char>(text[in_outcome.m_bytes.size()]) & 0xC0)),
                       "text is not cut inside a character");
}

// Covers date-times, decimals and generic binary, each against its matching target; other pairs
// fall through all three tests.
void CellCheckOther(const bson_value_t& in_value, tolva_int16 in_sqlType, tolva_uint32 in_size,
                    const CellOutcome& in_outcome)
{
    if ((BSON_TYPE_DATE_TIME == in_value.value_type) && (SQL_TYPE_TIMESTAMP == in_sqlType))
    {
        Support::TDWTimestamp expected;
        // The expected value needs both a successful conversion and a valid timestamp; a refusal
        // is right exactly when either is lacking.
        const bool valid =
            DriverSupport::DSConversionUtils::ConvertMsToTimestamp(in_value.value.v_datetime, expected) &&
            expected.IsValid();
        DocodbcFuzz::Check(valid == !in_outcome.m_failed, "a date-time converts exactly when a timestamp holds it");
        DocodbcFuzz::Check(valid || ("22008" == in_outcome.m_state), "a date-time beyond a timestamp is 22008");
        if (valid)
        {
            DocodbcFuzz::Check(expected.ToString(9, false) == CellValue<Support::TDWTimestamp>(in_outcome).ToString(9, false),
                               "TIMESTAMP holds the date-time");
        }
    }
    // A refused decimal is accepted here without looking at the reason; the check concerns the
    // values that did convert.
    if ((BSON_TYPE_DECIMAL128 == in_value.value_type) && (SQL_NUMERIC == in_sqlType) && !in_outcome.m_failed)
    {
        // BSON_DECIMAL128_STRING is the library's buffer size for the longest decimal text, its
        // terminator included.
        char text[BSON_DECIMAL128_STRING];
        bson_decimal128_to_string(&in_value.value.v_decimal128, text);
        Support::TDWExactNumericType expected;
        expected.Set(text, false);
        const Support::TDWExactNumericType cell = CellValue<Support::TDWExactNumericType>(in_outcome);
        // Skips the comparison when either side is not a valid number, as Compare would then have
        // nothing meaningful to compare.
        if (expected.IsValid() && cell.IsValid())
        {
            DocodbcFuzz::Check(0 == expected.Compare(cell), "NUMERIC holds the decimal", text);
        }
    }
    // Restricted to the generic subtype; binaries of other subtypes are not held to this rule.
    if ((BSON_TYPE_BINARY == in_value.value_type) && (BSON_SUBTYPE_BINARY == in_value.value.v_binary.subtype) &&
        (SQL_VARBINARY == in_sqlType))
    {
        const std::string bytes(reinterpret_cast<const char*>(in_value.value.v_binary.data),
                                in_value.value.v_binary.data_len);
        // The limit counts bytes here, unlike the character count used for text, and a size of 0
        // again stands for no limit.
        DocodbcFuzz::Check(!in_outcome.m_failed && (0 == bytes.compare(0, in_outcome.m_bytes.size(), in_outcome.m_bytes)) &&
                               ((0 == in_size) || (in_outcome.m_bytes.size() <= in_size)),
                           "VARBINARY holds the binary's bytes within the column size");
    }
}

// Names the targets that are also read in pieces. The fixed-size ones are read once, since their
// cells are taken as a whole.
bool CellIsVariable(tolva_int16 in_sqlType)
{
    return (SQL_VARCHAR == in_sqlType) || (SQL_WVARCHAR == in_sqlType) || (SQL_LONGVARCHAR == in_sqlType) ||
           (SQL_VARBINARY == in_sqlType);
}

} // namespace

// libFuzzer calls this once, before the first input. The objects installed here stay in place for
// the inputs that follow.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Support::tolva_wstring::InitializeAppCharEncoding();
    using Support::SingletonWrapperT;
    SingletonWrapperT<Support::SqlDataTypeUtilities>::SetInstance(new Support::SqlDataTypeUtilities());
    SingletonWrapperT<Support::SqlCDataTypeUtilities>::SetInstance(new Support::SqlCDataTypeUtilities());
    // LLVMFuzzerTestOneInput fetches this factory to describe each cell, so it has to be installed
    // before an input runs.
    SingletonWrapperT<Support::SqlTypeMetadataFactory>::SetInstance(new Support::SqlTypeMetadataFactory());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    // One byte for the settings and at least one for the document; anything shorter is skipped.
    if (in_size < 2)
    {
        return 0;
    }
    static const tolva_uint32 SIZES[] = {0, 1, 3, 10, 255};
    const tolva_uint32 columnSize = SIZES[in_data[0] % 5];
    // The same byte gives both settings: the remainder by 5 picks the column size, the quotient a
    // piece of 1 to 7 bytes. For 42, 42 % 5 = 2 picks size 3, and 42 / 5 = 8, 8 % 7 = 1 gives
    // pieces of 2. Any 35 consecutive quotient and remainder pairs from 0 to 34 cover the
    // combinations.
    const tolva_signed_native piece = 1 + (in_data[0] / 5) % 7;
    bson_t document;
    // The document is a view of the input and not a copy, so it needs no cleanup. A length that
    // does not match its header is rejected here.
    if (!bson_init_static(&document, in_data + 1, in_size - 1))
    {
        return 0;
    }
    size_t offset = 0;
    // Malformed documents are skipped, so the iterator below walks a sound structure. The flag
    // asks for structure alone, without the optional checks on content.
    if (!bson_validate(&document, BSON_VALIDATE_NONE, &offset))
    {
        return 0;
    }
    // One set of columns serves the whole document, so the converter is reused from value to
    // value.
    CellColumns columns(columnSize);
    Support::SqlTypeMetadataFactory* metadataFactory =
        Support::SingletonWrapperT<Support::SqlTypeMetadataFactory>::GetInstance();
    Support::SqlDataFactory dataFactory;
    bson_iter_t iterator;
    bson_iter_init(&iterator, &document);
    // Visits top-level elements; nested documents and arrays are passed on as single values and
    // not entered.
    while (bson_iter_next(&iterator))
    {
        // The pointer refers to storage inside the iterator and is valid until it advances, which
        // is why the value is used up within this pass.
        const bson_value_t* value = bson_iter_value(&iterator);
        for (size_t target = 0; target < sizeof(CELL_TARGETS) / sizeof(CELL_TARGETS[0]); ++target)
        {
            const CellTarget& cell = CELL_TARGETS[target];
            Support::AutoPtr<Support::SqlTypeMetadata> metadata(
                metadataFactory->CreateNewSqlTypeMetadata(cell.m_sqlType, cell.m_unsigned));
            // A new cell for each target keeps a value left by one conversion from showing up in
            // the next.
            Support::AutoPtr<SqlData> data(dataFactory.CreateNewSqlData(metadata.Get()));
            const tolva_uint16 column = static_cast<tolva_uint16>(target);
            const CellOutcome whole = CellConvert(columns.Converter(), column, *value, *data, -1);
            if (CellIsVariable(cell.m_sqlType))
            {
                // Reuses the cell of the whole read, so the second read must also replace what the
                // first one left there.
                const CellOutcome pieces = CellConvert(columns.Converter(), column, *value, *data, piece);
                // Failure, NULL and the joined bytes must all agree.
                DocodbcFuzz::Check((whole.m_failed == pieces.m_failed) && (whole.m_null == pieces.m_null) &&
                                       (whole.m_bytes == pieces.m_bytes),
                                   "a value read in pieces is the value read whole");
            }
            // Other values are NULL too where the type cannot read them.
            DocodbcFuzz::Check(whole.m_null || (BSON_TYPE_NULL != value->value_type), "the BSON null is NULL");
            // The checks run for every pair of value and target and sort out for themselves which
            // ones concern them.
            CellCheckIntegers(*value, cell.m_sqlType, cell.m_unsigned, whole);
            CellCheckDouble(*value, cell.m_sqlType, cell.m_unsigned, whole);
            CellCheckText(*value, cell.m_sqlType, columnSize, whole);
            CellCheckOther(*value, cell.m_sqlType, columnSize, whole);
        }
    }
    return 0;
}
