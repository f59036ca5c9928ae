// One digit rule for floating values into exact numbers: a DOUBLE or REAL
// value gives the same NUMERIC digits whether it arrives as a C parameter,
// is cast in SQL or is fetched into SQL_C_NUMERIC.
#include "sqltosql_helpers.h"

using namespace SupportTest;

namespace {

// Sends one floating value through three conversions to NUMERIC at the same precision and scale,
// and compares each text with one expected string. Convert does the work: two directions use the
// inherited Run and RunSql helpers, while the third assembles source data, C target and converter
// by hand because its result lands in a SQL_NUMERIC_STRUCT. Each text ends with the conversion's
// result, so a different status fails the comparison just as a different digit does.
class ApproxToExactTest : public SqlToSqlTest
{
protected:
    // The value in each direction, as the NUMERIC text at the target's scale.
    struct Directions
    {
        std::string m_fromC;
        std::string m_inSql;
        std::string m_intoC;
    };

    Directions Convert(double in_value, bool in_isSingle, tolva_int16 in_precision, tolva_int16 in_scale)
    {
        Directions out;
        const float single = static_cast<float>(in_value);
        // Pointer, size and the source types below all follow in_isSingle; a mismatch would make a
        // converter read 4 bytes as a DOUBLE or half of an 8-byte value as a REAL.
        const void* bytes = in_isSingle ? static_cast<const void*>(&single) : static_cast<const void*>(&in_value);
        const tolva_uint32 size = in_isSingle ? sizeof(single) : sizeof(in_value);
        SqlTypeMetadata& numeric = Sql(TDW_SQL_NUMERIC, OWN_LENGTH, in_precision, in_scale);

        const CToSqlOutcome fromC = Run(C(in_isSingle ? TDW_C_FLOAT : TDW_C_DOUBLE), bytes, size, numeric);
        out.m_fromC = fromC.Value<TDWExactNumericType>().ToString(true) + " " + fromC.m_result;

        const CToSqlOutcome inSql = RunSql(Sql(in_isSingle ? TDW_SQL_REAL : TDW_SQL_DOUBLE), bytes, size, numeric);
        out.m_inSql = inSql.Value<TDWExactNumericType>().ToString(true) + " " + inSql.m_result;

        SqlTypeMetadata& source = Sql(in_isSingle ? TDW_SQL_REAL : TDW_SQL_DOUBLE);
        SqlCTypeMetadata& target = C(TDW_C_NUMERIC);
        // C() was given only the type, so precision and scale are set here, before the target data
        // and the converter are built from it.
        target.SetPrecision(in_precision);
        target.SetScale(in_scale);
        AutoPtr<SqlData> value = m_dataFactory.CreateNewSqlData(source);
        memcpy(value->GetBuffer(), bytes, size);
        SqlCData cTarget(m_cFactory, target);
        AutoPtr<ISqlToCConverter> converter = m_factory.CreateNewSqlToCConverter(*value, cTarget, &m_listener);
        SQL_NUMERIC_STRUCT numericStruct = {};
        // The converter writes straight into the local struct, so the buffer is attached before
        // Convert runs and the struct is read only after it.
        cTarget.SetBuffer(reinterpret_cast<tolva_byte*>(&numericStruct));
        cTarget.SetBufferIsValid(true);
        AutoPtr<ConversionResult> result(converter->Convert(*value, cTarget));
        out.m_intoC = TDWExactNumericType(numericStruct).ToString(true) + " " + ResultText(result.Get());
        return out;
    }
};

} // namespace

TEST_F(ApproxToExactTest, AFloatingValueGivesTheSameDigitsInEveryDirection)
{
    // The digits stop where the type's precision does, and zeros fill the scale. As a double, 1/3
    // would round to 0.333333333333333315 at scale 18, but 15 threes and 000 are expected. As a
    // float, 0.1 is about 0.1000000015, yet scale 9 expects 0.100000000. 16777217 needs 25 bits
    // and a float holds 24, so the narrowing itself makes it 16777216.
    const struct
    {
        double m_value;
        bool m_isSingle;
        tolva_int16 m_precision;
        tolva_int16 m_scale;
        const char* m_expected;
    } cases[] = {
        {0.1, false, 18, 17, "0.10000000000000000 ok"},
        {0.3, false, 2, 1, "0.3 ok"},
        {-0.1, false, 20, 18, "-0.100000000000000000 ok"},
        {1.0 / 3.0, false, 20, 18, "0.333333333333333000 ok"},
        {123456.789, false, 20, 6, "123456.789000 ok"},
        {1e20, false, 25, 0, "100000000000000000000 ok"},
        {0.1, true, 10, 9, "0.100000000 ok"},
        {16777217.0, true, 10, 0, "16777216 ok"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_value) + (c.m_isSingle ? " REAL" : " DOUBLE"));
        const Directions out = Convert(c.m_value, c.m_isSingle, c.m_precision, c.m_scale);
        EXPECT_EQ(c.m_expected, out.m_fromC) << "C parameter";
        EXPECT_EQ(c.m_expected, out.m_inSql) << "SQL cast";
        EXPECT_EQ(c.m_expected, out.m_intoC) << "fetched into SQL_C_NUMERIC";
    }
}
