// Nanoseconds per cell of converting a column of fixed-width and text
// values into bound C arrays: the bulk converter over a segment of rows,
// and the row-by-row converter of the same pair called once per cell the
// way the row-by-row fetch calls it (target address and capacity set, the
// value converted, the converted length read). Prints ns per cell and the
// ratio; asserts nothing about speed.
//
//   bulkconvert_bench [millions of cells] [repetitions]
#include "bench/common/BenchHelpers.h"
#include "DSI/BulkConversion/SqlToCBulkConverter.h"
#include "DSI/FixedRowSizeColumnSegment.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlApproxNumToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToValueFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCommonToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntegerToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/VelSqlToCConverter.h"
#include "Support/TypedDataWrapper/IBulkConversionListener.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sqlext.h>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace TolvaBench;

namespace {

// Rows handed to the bulk converter in one call. The same buffers are reused for every segment, so
// this also fixes how much memory a run touches, whatever the cell count.
const size_t SEGMENT_ROWS = 1000;

// Counts what the bulk converter reports instead of storing it. Compare only needs to know whether
// the count stayed at zero.
class CountingListener : public IBulkConversionListener
{
public:
    void Post(const ConversionResult&) override { ++m_posts; }
    tolva_unsigned_native& GetRowNumberSource() override { return m_row; }
    // Takes the counter's current value; later changes to in_source do not show in m_row.
    void RegisterRowNumberSource(tolva_unsigned_native& in_source) override { m_row = in_source; }
    tolva_unsigned_native m_row = 1;
    size_t m_posts = 0;
};

// Answers false to every formatting option. Both converters are given the same instance, so
// neither does formatting work that the other skips.
class NoFlags : public IConversionFlagsSource
{
public:
    bool ShouldNumericToStringKeepLeadingZero() override { return false; }
    bool ShouldNumericToStringTruncateZero() override { return false; }
    bool IsPaddingIntervalLeadingField() override { return false; }
    bool IsKeepTimestampZeroFraction() override { return false; }
    bool IsKeepTimeZeroFraction() override { return false; }
};

// Factories and flags shared by all the comparisons. Compare passes the address of m_flags to the
// row converter, so a Setup has to outlive the call.
struct Setup
{
    SqlTypeMetadataFactory m_sqlFactory{nullptr};
    SqlCTypeMetadataFactory m_cFactory;
    SqlDataFactory m_dataFactory;
    NoFlags m_flags;
};

// Times F over in_cells copies of one value both ways; prints both and the ratio.
template <class F>
void Compare(Setup& io_setup, const char* in_what, tolva_int16 in_sqlType, const void* in_value,
             tolva_uint32 in_length, tolva_int16 in_cType, tolva_signed_native in_capacity, size_t in_cells,
             int in_repetitions)
{
    // Both converters, the source value and the target are built from these two metadata objects,
    // which are therefore declared first and destroyed last.
    std::unique_ptr<SqlTypeMetadata> sqlMeta(io_setup.m_sqlFactory.CreateNewSqlTypeMetadata(in_sqlType));
    sqlMeta->SetEncoding(ENC_UTF8);
    AutoPtr<SqlCTypeMetadata> cMeta = io_setup.m_cFactory.CreateNewSqlCTypeMetadata(in_cType);
    cMeta->SetEncoding(ENC_UTF8);
    // Character targets pass their buffer size, such as 16 or 32. Fixed-width targets pass -1,
    // which skips this and leaves the size that the metadata came with.
    if (0 < in_capacity)
    {
        cMeta->SetOctetLength(in_capacity);
    }
    // Read only after the octet length is set, because it sizes the target array and spaces its
    // cells.
    const tolva_signed_native capacity = cMeta->GetCapacity();

    // One segment's worth of source values and C arrays, reused.
    std::vector<unsigned char> values(in_length * SEGMENT_ROWS);
    std::vector<tolva_signed_native> lengths(SEGMENT_ROWS, in_length);
    for (size_t i = 0; i < SEGMENT_ROWS; ++i)
    {
        // Values are packed without gaps: with a length of 24, row 2 starts at byte 48 and the
        // segment takes 24,000 bytes.
        std::memcpy(&values[i * in_length], in_value, in_length);
    }
    std::vector<unsigned char> targets(static_cast<size_t>(capacity) * SEGMENT_ROWS);
    std::vector<tolva_signed_native> outLengths(SEGMENT_ROWS);
    // Whole segments only: 10,000,000 cells give 10,000 segments, and a remainder below
    // SEGMENT_ROWS would be dropped.
    const size_t segments = in_cells / SEGMENT_ROWS;

    DSI::SqlToCBulkConverter<F> bulk(*sqlMeta, *cMeta, io_setup.m_flags);
    CountingListener listener;
    const DSI::FixedRowSizeColumnSegment segment(values.data(), in_length, lengths.data(), sizeof(tolva_signed_native),
                                                 SEGMENT_ROWS);
    const double bulkSeconds = Best(in_repetitions, [&] {
        for (size_t s = 0; s < segments; ++s)
        {
            // Puts the row number back to 1 so that every segment starts from the same state.
            listener.m_row = 1;
            bulk.Convert(segment, targets.data(), capacity, capacity, outLengths.data(), sizeof(tolva_signed_native),
                         listener);
        }
    });

    VelSqlToCConverter<F> single(*sqlMeta, *cMeta);
    single.ProvideConversionFlagsSource(&io_setup.m_flags);
    // Filled once, outside the timed loop, so the row figure covers converting and reading the
    // length but not loading the source value.
    AutoPtr<SqlData> value = io_setup.m_dataFactory.CreateNewSqlData(*sqlMeta);
    value->SetLength(in_length);
    std::memcpy(value->GetBuffer(), in_value, in_length);
    SqlCData target(io_setup.m_cFactory, *cMeta);
    size_t problems = 0;
    const double rowSeconds = Best(in_repetitions, [&] {
        for (size_t s = 0; s < segments; ++s)
        {
            for (size_t i = 0; i < SEGMENT_ROWS; ++i)
            {
                // Moves the target to the next cell of the array the bulk run wrote, so both ways
                // spread their output over the same memory.
                target.SetBuffer(&targets[i * static_cast<size_t>(capacity)]);
                ConversionResult* result = single.Convert(*value, target);
                // Null means there was nothing to report. Otherwise the result belongs to this
                // loop, which must delete it.
                if (nullptr != result)
                {
                    ++problems;
                    delete result;
                }
                outLengths[i] = target.GetConvertedLength();
            }
        }
    });
    // Both counts run over all repetitions. One report is enough to reject the timing, since a
    // conversion that reports does different work from a clean one. The exit ends the whole
    // program, so later comparisons do not run.
    if ((0 != problems) || (0 != listener.m_posts))
    {
        std::fprintf(stderr, "%s: conversions reported a problem\n", in_what);
        std::exit(1);
    }
    // Counts the cells really converted, not the number asked for. For example, 0.05 seconds over
    // 10,000,000 cells prints as 5.00 ns.
    const double cells = static_cast<double>(segments * SEGMENT_ROWS);
    // A ratio above 1 means the bulk converter was faster.
    std::printf("  %-40s %10.2f %10.2f %8.2f\n", in_what, rowSeconds * 1e9 / cells, bulkSeconds * 1e9 / cells,
                rowSeconds / bulkSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    const size_t millions = (argc > 1) ? static_cast<size_t>(std::atoi(argv[1])) : 10;
    const int repetitions = (argc > 2) ? std::atoi(argv[2]) : 3;
    const size_t cells = millions * 1000000;
    SingletonWrapperT<SqlDataTypeUtilities>::SetInstance(new SqlDataTypeUtilities());
    SingletonWrapperT<SqlCDataTypeUtilities>::SetInstance(new SqlCDataTypeUtilities());
    Platform::InitializePlatform(false, Platform::ODBC);
    Setup setup;
    std::printf("%zu million cells, best of %d, segments of %zu rows\n", millions, repetitions, SEGMENT_ROWS);
    std::printf("  %-40s %10s %10s %8s\n", "", "row ns", "bulk ns", "row/bulk");

    // Nine digits fit a 32-bit integer, and as text they need 10 bytes with the terminator, within
    // the 16 given to the SQL_C_CHAR case.
    const tolva_int32 integer = 123456789;
    const double number = 1234.5678;
    // 24 characters without the terminator, matching the length passed below; the 32-byte target
    // leaves room for the terminator.
    const char text[] = "The quick brown fox 0123";
    const char digits[] = "123456789";
    // The functor fixes the conversion at compile time, while the two type codes build the
    // metadata at run time. They must name the same pair, and the length must be the byte size of
    // the value pointed to, here 4.
    Compare<SqlToCFunctor<TDW_SQL_SINTEGER, TDW_C_SLONG>>(setup, "INTEGER -> SQL_C_SLONG", SQL_INTEGER, &integer, 4,
                                                          SQL_C_SLONG, -1, cells, repetitions);
    Compare<SqlToCFunctor<TDW_SQL_SINTEGER, TDW_C_SBIGINT>>(setup, "INTEGER -> SQL_C_SBIGINT", SQL_INTEGER, &integer,
                                                            4, SQL_C_SBIGINT, -1, cells, repetitions);
    Compare<SqlToCFunctor<TDW_SQL_SINTEGER, TDW_C_CHAR>>(setup, "INTEGER -> SQL_C_CHAR", SQL_INTEGER, &integer, 4,
                                                         SQL_C_CHAR, 16, cells, repetitions);
    Compare<SqlToCFunctor<TDW_SQL_DOUBLE, TDW_C_DOUBLE>>(setup, "DOUBLE -> SQL_C_DOUBLE", SQL_DOUBLE, &number, 8,
                                                         SQL_C_DOUBLE, -1, cells, repetitions);
    Compare<SqlToCFunctor<TDW_SQL_DOUBLE, TDW_C_FLOAT>>(setup, "DOUBLE -> SQL_C_FLOAT", SQL_DOUBLE, &number, 8,
                                                        SQL_C_FLOAT, -1, cells, repetitions);
    Compare<CharToCharIdentEncCvtFunctor<1>>(setup, "VARCHAR(24) -> SQL_C_CHAR (copy)", SQL_VARCHAR, text, 24,
                                             SQL_C_CHAR, 32, cells, repetitions);
    // Length 9 leaves out the terminator, so only the digits are parsed.
    Compare<SqlToCFunctor<TDW_SQL_VARCHAR, TDW_C_SLONG>>(setup, "VARCHAR(9 digits) -> SQL_C_SLONG", SQL_VARCHAR, digits,
                                                         9, SQL_C_SLONG, -1, cells, repetitions);
    Platform::UninitializePlatform();
    return 0;
}
