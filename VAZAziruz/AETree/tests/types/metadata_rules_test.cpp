// Precision, scale, sizes and octet lengths of results, the comparison type,
// column metadata and collations, and the type of a sum of integers.
#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "type_rules_support.h"

using namespace TypeRulesTest;
using namespace Tolva::VAZAziruz;

namespace {

// Checks the static rules of AEMetadataUtils that work out the type, sizes and column attributes
// of an expression's result from its operands. Most tests walk a local table of cases, build the
// operands with the helpers of the shared support header, make one call per row and compare the
// outcome with the row. Refused input goes through RaisedBy, which hands back the raised error's
// key and parameters, so a failure is checked as data. The tests share no changing state and can
// run in any order. A row states a rule by its numbers, so a changed rule shows up as a failing
// row.
class MetadataRules : public TypeRules
{
};

// The expected values follow from digit counts. ADD keeps the larger scale and the larger count of
// digits before the point, plus one for a carry: (5,0) with (10,4) gives 6 + 4 + 1 = 11. MULTIPLY
// adds both precisions plus one, and both scales: (5,2) with (4,1) gives (10,3). Results stop at
// precision 134 and scale 37, so 100 + 100 + 1 becomes 134 and 30 + 30 becomes 37.
TEST_F(MetadataRules, PrecisionAndScaleOfExactResultsFollowTheOperatorAndStopAtTheLimits)
{
    struct Case
    {
        SEOperatorID m_operator;
        // A row lists precision and scale operand by operand, while the calls below take both
        // precisions first and then both scales. Keep the two orders apart when adding rows.
        tolva_int16 m_p1, m_s1, m_p2, m_s2;
        tolva_int16 m_precision, m_scale;
    };
    const Case cases[] = {
        {SE_OP_ADD, 38, 10, 38, 10, 39, 10},
        {SE_OP_SUBTRACT, 5, 0, 10, 4, 11, 4},
        {SE_OP_ADD, 134, 0, 1, 0, 134, 0},
        {SE_OP_MULTIPLY, 100, 30, 100, 30, 134, 37},
        {SE_OP_MULTIPLY, 5, 2, 4, 1, 10, 3},
        {SE_OP_DIVIDE, 10, 2, 5, 3, 19, 8},
        {SE_OP_DIVIDE, 3, 0, 1, 0, 9, 6},
        {SE_OP_DIVIDE, 134, 0, 134, 0, 134, 37},
        {SE_OP_UNION, 10, 2, 5, 3, 11, 3},
        {SE_OP_EXCEPT, 10, 0, 12, 2, 12, 2},
        {SE_OP_INTERSECT, 20, 19, 2, 0, 21, 19},
    };
    // DIVIDE agrees with a scale of s1 + p2 + 1, at least 6, and a precision of p1 - s1 + s2 +
    // scale: (10,2) by (5,3) gives scale 8 and precision 8 + 3 + 8 = 19, and (3,0) by (1,0) is
    // raised from scale 2 to 6. The set operations need no carry digit: (20,19) with (2,0) gives 2
    // + 19 = 21.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_precision, AEMetadataUtils::CalcPrecision(c.m_operator, c.m_p1, c.m_p2, c.m_s1, c.m_s2))
            << c.m_operator << ": (" << c.m_p1 << "," << c.m_s1 << ") with (" << c.m_p2 << "," << c.m_s2 << ")";
        // The scale comes from a separate call with the same arguments, so both functions have to
        // apply the same limits for the pair to fit together.
        EXPECT_EQ(c.m_scale, AEMetadataUtils::CalcScale(c.m_operator, c.m_p1, c.m_p2, c.m_s1, c.m_s2))
            << c.m_operator << ": (" << c.m_p1 << "," << c.m_s1 << ") with (" << c.m_p2 << "," << c.m_s2 << ")";
    }
    // Operators without an exact numeric result are refused instead of getting a default, by the
    // precision and the scale function alike.
    for (SEOperatorID op : {SE_OP_COMPARE, SE_OP_CONCAT, SE_OP_LIKE})
    {
        EXPECT_EQ("InvalidArgument", RaisedBy([&] { AEMetadataUtils::CalcPrecision(op, 1, 1, 0, 0); }).m_key);
        EXPECT_EQ("InvalidArgument", RaisedBy([&] { AEMetadataUtils::CalcScale(op, 1, 1, 0, 0); }).m_key);
    }
}

// The larger operand value wins here, and a cap is applied afterwards if the type is exact. The
// same numbers are passed with an exact and another type to show that the type alone decides on
// the cap.
TEST_F(MetadataRules, ComparedPrecisionAndScaleAreLimitedOnlyForExactResults)
{
    EXPECT_EQ(134, AEMetadataUtils::CalcComparePrecision(SQL_DECIMAL, 200, 10));
    EXPECT_EQ(200, AEMetadataUtils::CalcComparePrecision(SQL_VARCHAR, 200, 10));
    EXPECT_EQ(12, AEMetadataUtils::CalcComparePrecision(SQL_NUMERIC, 5, 12));
    // The larger scale of 10 and 2 is 10, which NUMERIC cuts to the given precision of 5, because
    // a scale cannot exceed its precision. DOUBLE in the next check keeps 10.
    EXPECT_EQ(5, AEMetadataUtils::CalcCompareScale(SQL_NUMERIC, 5, 10, 2));
    EXPECT_EQ(10, AEMetadataUtils::CalcCompareScale(SQL_DOUBLE, 5, 10, 2));
}

// For text and binary data the size comes from the operands: a set operation takes the larger one,
// and ADD on text takes the sum, as in 10 + 20 = 30. The other types have a fixed size whatever
// the operands' sizes are, as the interval row shows with 4 and 4 giving 0.
TEST_F(MetadataRules, ColumnSizeOfAResultByItsType)
{
    struct Case
    {
        tolva_int16 m_type;
        bool m_signed;
        // These are 32-bit values, so a plain sum can wrap: 0xFFFFFFF0 + 0x100 would leave 0xF0, a
        // far too small size. The row for that pair expects the sum to stop at 0xFFFFFFFF.
        tolva_uint32 m_left, m_right;
        SEOperatorID m_operator;
        tolva_uint32 m_size;
    };
    const Case cases[] = {
        {SQL_VARCHAR, true, 10, 20, SE_OP_ADD, 30},
        {SQL_WLONGVARCHAR, true, 10, 20, SE_OP_UNION, 20},
        {SQL_CHAR, true, 30, 20, SE_OP_INTERSECT, 30},
        // A concatenation longer than a size can say stays at the largest size.
        {SQL_LONGVARCHAR, true, 0xFFFFFFF0u, 0x100u, SE_OP_ADD, 0xFFFFFFFFu},
        {SQL_VARBINARY, true, 5, 9, SE_OP_EXCEPT, 9},
        {SQL_DECIMAL, true, 0, 0, SE_OP_ADD, 19},
        {SQL_NUMERIC, true, 0, 0, SE_OP_UNION, 19},
        {SQL_INTEGER, true, 0, 0, SE_OP_ADD, 4},
        {SQL_SMALLINT, true, 0, 0, SE_OP_ADD, 2},
        {SQL_DOUBLE, true, 0, 0, SE_OP_ADD, 8},
        {SQL_TYPE_DATE, true, 0, 0, SE_OP_ADD, 6},
        {SQL_TIME, true, 0, 0, SE_OP_ADD, 6},
        {SQL_TYPE_TIMESTAMP, true, 0, 0, SE_OP_ADD, 16},
        {SQL_GUID, true, 0, 0, SE_OP_UNION, 36},
        {SQL_TINYINT, true, 0, 0, SE_OP_ADD, 1},
        {SQL_BIGINT, true, 0, 0, SE_OP_ADD, 20},
        {SQL_BIGINT, false, 0, 0, SE_OP_ADD, 19},
        {SQL_INTERVAL_DAY, true, 4, 4, SE_OP_ADD, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_size, AEMetadataUtils::CalcColumnSize(c.m_type, c.m_signed, c.m_left, c.m_right, c.m_operator))
            << c.m_type;
    }
    // Text sizes have a rule for ADD and the set operations but none for MULTIPLY, so the operator
    // is refused although the type is known.
    EXPECT_EQ("InvalidArgument",
              RaisedBy([] { AEMetadataUtils::CalcColumnSize(SQL_VARCHAR, true, 1, 2, SE_OP_MULTIPLY); }).m_key);
    // Here the type is what gets refused: a binary result is accepted as SQL_VARBINARY in the
    // table above, but not as SQL_BINARY.
    EXPECT_EQ("InvalidArgument",
              RaisedBy([] { AEMetadataUtils::CalcColumnSize(SQL_BINARY, true, 1, 2, SE_OP_ADD); }).m_key);
}

// The result object is both input and output: its type, encoding and precision are read, and the
// octet length is written back into it. Text takes the length times the largest number of bytes
// per character in the encoding, so 10 characters need 40 octets in UTF-8 and UTF-16 but 10 in
// Latin-1.
TEST_F(MetadataRules, OctetLengthOfAResultByItsTypeAndEncoding)
{
    struct Case
    {
        tolva_int16 m_type;
        EncodingType m_encoding;
        // An exact result takes its octets from this precision plus two, for the sign and the
        // point: 12 gives 14. The length of 19 in the same row has no effect on it.
        int m_precision;
        tolva_unsigned_native m_length;
        SEOperatorID m_operator;
        tolva_signed_native m_octets;
    };
    const Case cases[] = {
        {SQL_VARCHAR, ENC_UTF8, -1, 10, SE_OP_ADD, 40},
        {SQL_CHAR, ENC_LATIN1, -1, 10, SE_OP_UNION, 10},
        {SQL_WVARCHAR, ENC_UTF16_LE, -1, 10, SE_OP_UNION, 40},
        {SQL_WCHAR, ENC_UTF32_LE, -1, 10, SE_OP_ADD, 40},
        {SQL_DECIMAL, ENC_INVALID, 12, 19, SE_OP_ADD, 14},
        {SQL_NUMERIC, ENC_INVALID, 7, 19, SE_OP_DIVIDE, 9},
        {SQL_INTERVAL_DAY_TO_SECOND, ENC_INVALID, -1, 9, SE_OP_ADD, 34},
        {SQL_TYPE_TIMESTAMP, ENC_INVALID, -1, 0, SE_OP_SUBTRACT, 16},
        {SQL_GUID, ENC_INVALID, -1, 0, SE_OP_UNION, 16},
        {SQL_TIME, ENC_INVALID, -1, 0, SE_OP_ADD, 6},
        {SQL_BIGINT, ENC_INVALID, -1, 0, SE_OP_ADD, 20},
        {SQL_BIT, ENC_INVALID, -1, 0, SE_OP_UNION, 1},
        {SQL_REAL, ENC_INVALID, -1, 0, SE_OP_MULTIPLY, 4},
    };
    // One INTEGER serves as both operands for the whole table, since none of these rows depends on
    // the operands' own types or lengths.
    AutoPtr<SqlTypeMetadata> operand = MakeType(SQL_INTEGER);
    for (const Case& c : cases)
    {
        AutoPtr<SqlTypeMetadata> result = MakeType(c.m_type, -1, c.m_precision);
        // ENC_INVALID in a row means that no encoding is set, so the result keeps what MakeType
        // gave it. The text rows all name an encoding, because their octets depend on it.
        if (ENC_INVALID != c.m_encoding)
        {
            result->SetEncoding(c.m_encoding);
        }
        AEMetadataUtils::CalcOctetLength(c.m_operator, c.m_length, operand.Get(), operand.Get(), result.Get());
        EXPECT_EQ(c.m_octets, result->GetOctetLength()) << c.m_type;
    }

    // Binary results: the larger operand for a set operation, else the sum.
    AutoPtr<SqlTypeMetadata> five = MakeType(SQL_BINARY, 5);
    // The octet length is set explicitly because the binary rule compares or adds the operands'
    // octet lengths: 5 and 9 give 9 for UNION and 14 for ADD.
    five->SetOctetLength(5);
    AutoPtr<SqlTypeMetadata> nine = MakeType(SQL_VARBINARY, 9);
    nine->SetOctetLength(9);
    AutoPtr<SqlTypeMetadata> binary = MakeType(SQL_VARBINARY);
    AEMetadataUtils::CalcOctetLength(SE_OP_UNION, 9, five.Get(), nine.Get(), binary.Get());
    EXPECT_EQ(9, binary->GetOctetLength());
    // The same result object is used again, so this call must overwrite the 9 left by the UNION.
    AEMetadataUtils::CalcOctetLength(SE_OP_ADD, 14, five.Get(), nine.Get(), binary.Get());
    EXPECT_EQ(14, binary->GetOctetLength());

    AutoPtr<SqlTypeMetadata> text = MakeType(SQL_VARCHAR);
    EXPECT_EQ("InvalidArgument", RaisedBy([&] {
                                     AEMetadataUtils::CalcOctetLength(SE_OP_MULTIPLY, 3, text.Get(), text.Get(),
                                                                      text.Get());
                                 }).m_key);
    AutoPtr<SqlTypeMetadata> unknown = MakeType(SQL_UNKNOWN_TYPE);
    const SupportTest::ErrorShape error = RaisedBy([&] {
        AEMetadataUtils::CalcOctetLength(SE_OP_ADD, 3, operand.Get(), operand.Get(), unknown.Get());
    });
    // An unknown result type raises a different key from an unsuitable operator. The parameter
    // count is asserted first, since indexing a shorter vector would be undefined behaviour.
    EXPECT_EQ("InvalidSqlDataType", error.m_key);
    ASSERT_EQ(3u, error.m_params.size());
    EXPECT_EQ("AETree/AEMetadataUtils", error.m_params[1]);
}

// The comparison type of two operands and its sizes.
struct ComparedCase
{
    const char* m_what;
    AutoPtr<SqlTypeMetadata> m_left;
    AutoPtr<SqlTypeMetadata> m_right;
    // A literal flag changes which side decides the type, so it is passed beside the metadata,
    // which does not show whether an operand is a literal.
    bool m_leftLiteral;
    bool m_rightLiteral;
    ExpectedType m_expected;
};

// A comparison needs a type that holds both operands without loss, but no carry digit.
// DECIMAL(14,13) with INTEGER needs 10 digits before the point and 13 after it, hence (23,13).
// Unsigned BIGINT with BIGINT goes to DECIMAL(20,0), because the largest unsigned 64-bit value has
// 20 digits and negative values must fit too.
TEST_F(MetadataRules, ComparedOperandsMeetInTheirCommonTypeWithItsSizes)
{
    // The three numbers of an expected type are precision, scale and length or leading interval
    // precision. ANY fills the places about which a row makes no claim.
    const int ANY = ANY_SIZE;
    ComparedCase cases[] = {
        {"VARCHAR(10) = VARCHAR(20)", MakeType(SQL_VARCHAR, 10), MakeType(SQL_VARCHAR, 20), false, false,
         {SQL_VARCHAR, true, ANY, ANY, 20}},
        {"DAY(2) = DAY TO HOUR(5)", MakeType(SQL_INTERVAL_DAY, 2), MakeType(SQL_INTERVAL_DAY_TO_HOUR, 5), false, false,
         {SQL_INTERVAL_DAY_TO_HOUR, true, ANY, ANY, 5}},
        {"DAY(2) = HOUR(5)", MakeType(SQL_INTERVAL_DAY, 2), MakeType(SQL_INTERVAL_HOUR, 5), false, false,
         {SQL_INTERVAL_DAY_TO_HOUR, true, ANY, ANY, 9}},
        {"SECOND(3, 6) = MINUTE TO SECOND(4, 2)", MakeType(SQL_INTERVAL_SECOND, 3, 6),
         MakeType(SQL_INTERVAL_MINUTE_TO_SECOND, 4, 2), false, false, {SQL_INTERVAL_MINUTE_TO_SECOND, true, 6, ANY, 9}},
        {"DECIMAL(10,2) = DECIMAL(20,5)", MakeType(SQL_DECIMAL, -1, 10, 2), MakeType(SQL_DECIMAL, -1, 20, 5), false,
         false, {SQL_DECIMAL, true, 20, 5, ANY}},
        {"NUMERIC(30,3) = INTEGER", MakeType(SQL_NUMERIC, -1, 30, 3), MakeType(SQL_INTEGER), false, false,
         {SQL_NUMERIC, true, 30, 3, ANY}},
        // The type holds both operands' digits before the point and the
        // larger scale after it: an average compared with an INTEGER.
        {"DECIMAL(14,13) = INTEGER", MakeType(SQL_DECIMAL, -1, 14, 13), MakeType(SQL_INTEGER), false, false,
         {SQL_DECIMAL, true, 23, 13, ANY}},
        {"DECIMAL(5,4) = DECIMAL(10,0)", MakeType(SQL_DECIMAL, -1, 5, 4), MakeType(SQL_DECIMAL, -1, 10, 0), false,
         false, {SQL_DECIMAL, true, 14, 4, ANY}},
        {"unsigned INTEGER = INTEGER", MakeUnsigned(SQL_INTEGER), MakeType(SQL_INTEGER), false, false,
         {SQL_BIGINT, false, ANY, ANY, ANY}},
        {"unsigned INTEGER = unsigned SMALLINT", MakeUnsigned(SQL_INTEGER), MakeUnsigned(SQL_SMALLINT), false, false,
         {SQL_INTEGER, true, ANY, ANY, ANY}},
        {"unsigned BIGINT = BIGINT", MakeUnsigned(SQL_BIGINT), MakeType(SQL_BIGINT), false, false,
         {SQL_DECIMAL, true, 20, 0, ANY}},
        // An approximate result keeps the type's own sizes.
        {"FLOAT = REAL", MakeType(SQL_FLOAT), MakeType(SQL_REAL), false, false, {SQL_REAL, true, 24, ANY, ANY}},
        // A character-string literal takes the other side's type, even where
        // the table would give another type or none.
        {"INTEGER = 'literal' (LONGVARCHAR)", MakeType(SQL_INTEGER), MakeType(SQL_LONGVARCHAR, 3), false, true,
         {SQL_INTEGER, false, ANY, ANY, ANY}},
        {"INTERVAL DAY = 'literal'", MakeType(SQL_INTERVAL_DAY, 2), MakeType(SQL_VARCHAR, 2), false, true,
         {SQL_INTERVAL_DAY, true, ANY, ANY, 9}},
        {"two literals", MakeType(SQL_LONGVARCHAR, 3), MakeType(SQL_INTEGER), true, true,
         {SQL_LONGVARCHAR, true, ANY, ANY, ANY}},
        // A fractional-seconds precision comes only from datetimes and intervals.
        {"TIME = INTEGER", MakeType(SQL_TYPE_TIME), MakeType(SQL_INTEGER), false, false,
         {SQL_TYPE_TIME, true, 0, ANY, ANY}},
        {"TIMESTAMP(3) = DOUBLE", MakeType(SQL_TYPE_TIMESTAMP, -1, 3), MakeType(SQL_DOUBLE), false, false,
         {SQL_TYPE_TIMESTAMP, true, 3, ANY, ANY}},
        {"DATE = TIME", MakeType(SQL_TYPE_DATE), MakeType(SQL_TYPE_TIME), false, false,
         {SQL_TYPE_DATE, true, ANY, ANY, ANY}},
    };
    for (ComparedCase& c : cases)
    {
        // Intervals with the same leading field keep the larger leading precision: DAY(2) with DAY
        // TO HOUR(5) gives 5. With different leading fields, as in DAY(2) with HOUR(5), it becomes
        // 9, since converting one field into another can need more digits.
        AutoPtr<SqlTypeMetadata> type =
            AEMetadataUtils::CoerceComparisonType(c.m_left.Get(), c.m_right.Get(), c.m_leftLiteral, c.m_rightLiteral);
        ExpectType(c.m_expected, type.Get(), c.m_what);
    }
}

// Binary operands are refused before the literal rule gets a say: the second check marks the text
// side as a literal, which would otherwise take the other side's type, and still gets the binary
// error.
TEST_F(MetadataRules, ComparisonsRefuseBinaryOperandsAndIncompatiblePairs)
{
    AutoPtr<SqlTypeMetadata> binary = MakeType(SQL_VARBINARY, 4);
    AutoPtr<SqlTypeMetadata> text = MakeType(SQL_CHAR, 4);
    AutoPtr<SqlTypeMetadata> interval = MakeType(SQL_INTERVAL_DAY);
    AutoPtr<SqlTypeMetadata> integer = MakeType(SQL_INTEGER);
    EXPECT_EQ("CompareBinaryTypesNotSupported",
              RaisedBy([&] { AEMetadataUtils::CoerceComparisonType(binary.Get(), binary.Get(), false, false); }).m_key);
    EXPECT_EQ("CompareBinaryTypesNotSupported",
              RaisedBy([&] { AEMetadataUtils::CoerceComparisonType(binary.Get(), text.Get(), false, true); }).m_key);
    // Neither side is a literal here. With a literal on the right, an INTERVAL DAY would be
    // accepted, as the table of compared operands shows.
    const SupportTest::ErrorShape error =
        RaisedBy([&] { AEMetadataUtils::CoerceComparisonType(interval.Get(), integer.Get(), false, false); });
    EXPECT_EQ("IncompatibleBinaryOperandTypes", error.m_key);
    // The error names the left type, the right type and the kind of operation, in that order.
    EXPECT_EQ((std::vector<std::string>{"SQL_INTERVAL_DAY", "SQL_INTEGER", "boolean operation"}), error.m_params);
}

// Sets the five attributes that the merge test compares and leaves the rest, the collation
// included, as the default constructor made them.
DSIColumnMetadata Metadata(DSINullable in_nullable, DSIColumnSearchable in_searchable,
                           DSIColumnUpdatable in_updatable, bool in_caseSensitive = false, bool in_autoUnique = false)
{
    DSIColumnMetadata metadata;
    metadata.m_nullable = in_nullable;
    metadata.m_searchable = in_searchable;
    metadata.m_updatable = in_updatable;
    metadata.m_caseSensitive = in_caseSensitive;
    metadata.m_autoUnique = in_autoUnique;
    return metadata;
}

// The result may promise no more than both operands do. NULLABLE outweighs NULLABLE_UNKNOWN, which
// outweighs NO_NULLS. READ_ONLY outweighs READWRITE_UNKNOWN, which outweighs WRITE. PRED_BASIC
// with PRED_CHAR gives PRED_CHAR. The two flags are set as soon as one operand has them.
TEST_F(MetadataRules, ColumnMetadataOfAResultTakesTheWeakerGuaranteeOfEachOperand)
{
    struct Case
    {
        DSIColumnMetadata m_left;
        DSIColumnMetadata m_right;
        DSINullable m_nullable;
        DSIColumnSearchable m_searchable;
        DSIColumnUpdatable m_updatable;
        bool m_caseSensitive;
        bool m_autoUnique;
    };
    const Case cases[] = {
        {Metadata(DSI_NO_NULLS, DSI_SEARCHABLE, DSI_WRITE), Metadata(DSI_NO_NULLS, DSI_SEARCHABLE, DSI_WRITE),
         DSI_NO_NULLS, DSI_SEARCHABLE, DSI_WRITE, false, false},
        {Metadata(DSI_NO_NULLS, DSI_PRED_BASIC, DSI_WRITE), Metadata(DSI_NULLABLE_UNKNOWN, DSI_PRED_CHAR, DSI_WRITE),
         DSI_NULLABLE_UNKNOWN, DSI_PRED_CHAR, DSI_WRITE, false, false},
        {Metadata(DSI_NULLABLE, DSI_PRED_NONE, DSI_READWRITE_UNKNOWN, true),
         Metadata(DSI_NULLABLE_UNKNOWN, DSI_SEARCHABLE, DSI_WRITE, false, true), DSI_NULLABLE, DSI_PRED_NONE,
         DSI_READWRITE_UNKNOWN, true, true},
        {Metadata(DSI_NO_NULLS, DSI_SEARCHABLE, DSI_READWRITE_UNKNOWN),
         Metadata(DSI_NULLABLE, DSI_PRED_BASIC, DSI_READ_ONLY), DSI_NULLABLE, DSI_PRED_BASIC, DSI_READ_ONLY, false,
         false},
    };
    for (const Case& c : cases)
    {
        // Runs each row twice: once into a separate object and once with the result being the left
        // operand itself. The second pass fails if an attribute of the left operand is overwritten
        // before it has been read.
        for (bool intoLeft : {false, true})
        {
            // A new copy for each pass keeps the row's own data unchanged when the merge writes
            // into the left operand.
            DSIColumnMetadata left = c.m_left;
            DSIColumnMetadata fresh;
            DSIColumnMetadata& result = intoLeft ? left : fresh;
            AEMetadataUtils::CoerceColumnMetadata(SE_OP_ADD, left, c.m_right, result);
            EXPECT_EQ(c.m_nullable, result.m_nullable);
            EXPECT_EQ(c.m_searchable, result.m_searchable);
            EXPECT_EQ(c.m_updatable, result.m_updatable);
            EXPECT_EQ(c.m_caseSensitive, result.m_caseSensitive);
            EXPECT_EQ(c.m_autoUnique, result.m_autoUnique);
        }
    }
}

// L and R: the coercibility of each operand's collation (A or B).
struct CollationCase
{
    // The coercibility says how firmly a collation is bound to its operand, and with the operator
    // it decides whose name wins.
    DSICollatingCoercibility m_left;
    const char* m_leftName;
    DSICollatingCoercibility m_right;
    const char* m_rightName;
    SEOperatorID m_operator;
    // The result's coercibility and collation name, or the error key.
    DSICollatingCoercibility m_coercibility;
    // A row that expects an error holds the CLASH pointer here. Its coercibility is then not
    // checked, as no result exists.
    const char* m_result;
};

const DSICollatingCoercibility CO = DSI_COLLATING_COERCIBLE;
const DSICollatingCoercibility IM = DSI_COLLATING_IMPLICIT;
const DSICollatingCoercibility EX = DSI_COLLATING_EXPLICIT;
const DSICollatingCoercibility NO = DSI_COLLATING_NONE;
const char* const CLASH = "IncompatibleCollations";
// The default collation of a result without one of its own.
const char* const DEFAULT = "BINARY";

// An explicit collation beats the weaker kinds, and an implicit one beats a coercible one. Two
// coercible ones take the left. Two different implicit ones leave no collation, which is an error
// for a comparison, while ADD and UNION go on with the default. Two different explicit ones are
// refused for ADD as well.
const CollationCase s_collations[] = {
    {CO, "A", CO, "B", SE_OP_COMPARE, CO, "A"},
    {CO, "A", IM, "B", SE_OP_COMPARE, IM, "B"},
    {CO, "A", EX, "B", SE_OP_COMPARE, EX, "B"},
    {CO, "A", NO, "B", SE_OP_COMPARE, NO, CLASH},
    {CO, "A", NO, "B", SE_OP_ADD, NO, DEFAULT},
    {IM, "A", CO, "B", SE_OP_COMPARE, IM, "A"},
    {IM, "A", IM, "A", SE_OP_COMPARE, IM, "A"},
    {IM, "A", IM, "B", SE_OP_COMPARE, NO, CLASH},
    {IM, "A", IM, "B", SE_OP_ADD, NO, DEFAULT},
    {IM, "A", IM, "B", SE_OP_UNION, NO, DEFAULT},
    {IM, "A", EX, "B", SE_OP_COMPARE, EX, "B"},
    {IM, "A", NO, "B", SE_OP_LIKE, NO, DEFAULT},
    {EX, "A", EX, "A", SE_OP_COMPARE, EX, "A"},
    {EX, "A", EX, "B", SE_OP_COMPARE, NO, CLASH},
    {EX, "A", EX, "B", SE_OP_ADD, NO, CLASH},
    {EX, "A", IM, "B", SE_OP_COMPARE, EX, "A"},
    {EX, "A", NO, "B", SE_OP_COMPARE, EX, "A"},
    {NO, "A", EX, "B", SE_OP_COMPARE, EX, "B"},
    {NO, "A", CO, "B", SE_OP_COMPARE, NO, CLASH},
    {NO, "A", NO, "A", SE_OP_UNION, NO, DEFAULT},
};

TEST_F(MetadataRules, CollationOfAResultFollowsTheCoercibilityOfBothOperands)
{
    for (const CollationCase& c : s_collations)
    {
        DSIColumnMetadata left(Collation(c.m_leftName));
        left.m_collatingCoercibility = c.m_left;
        DSIColumnMetadata right(Collation(c.m_rightName));
        right.m_collatingCoercibility = c.m_right;
        DSIColumnMetadata result;
        const std::string what = std::to_string(c.m_left) + c.m_leftName + " with " + std::to_string(c.m_right) +
                                 c.m_rightName + " for " + std::to_string(c.m_operator);
        // The result is filled inside the lambda and captured by reference, so it can be examined
        // below when no error was raised.
        const SupportTest::ErrorShape error =
            RaisedBy([&] { AEMetadataUtils::CoerceColumnMetadata(c.m_operator, left, right, result); });
        // This compares addresses, not text. It works because the rows store CLASH itself, so a
        // new error row must use the constant and not a literal with the same words.
        if (CLASH == c.m_result)
        {
            EXPECT_EQ(CLASH, error.m_key) << what;
            continue;
        }
        // An empty key means that nothing was raised, so the checks of the result below are
        // meaningful.
        EXPECT_EQ("", error.m_key) << what;
        EXPECT_EQ(c.m_coercibility, result.m_collatingCoercibility) << what;
        // Stops the test on a null collation, which the next line would otherwise dereference.
        ASSERT_FALSE(result.m_collation.IsNull()) << what;
        EXPECT_EQ(c.m_result, NameOf(result.m_collation->GetCollationName())) << what;
    }
}

TEST_F(MetadataRules, ACollationComesSharedFromItsOperand)
{
    DSIColumnMetadata left(Collation("A"));
    DSIColumnMetadata right(Collation("B"));
    right.m_collatingCoercibility = DSI_COLLATING_EXPLICIT;
    // The left operand is also the result, so its own collation A is replaced while the merge is
    // still using both operands.
    AEMetadataUtils::CoerceCollationMetadata(SE_OP_COMPARE, left, right, left);
    // Comparing the pointers, not the names, shows that the collation object is shared and not
    // copied.
    EXPECT_EQ(right.m_collation.Get(), left.m_collation.Get());
    EXPECT_EQ(DSI_COLLATING_EXPLICIT, left.m_collatingCoercibility);
}

TEST_F(MetadataRules, BothOperandsMustCarryACollation)
{
    DSIColumnMetadata with(Collation("A"));
    DSIColumnMetadata without;
    // Cleared on purpose: a default-constructed column already has a collation, so leaving this
    // out would test an ordinary merge.
    without.m_collation = SharedPtr<ICollation>();
    DSIColumnMetadata result;
    EXPECT_EQ("InvalidArgument",
              RaisedBy([&] { AEMetadataUtils::CoerceCollationMetadata(SE_OP_ADD, with, without, result); }).m_key);
    EXPECT_EQ("InvalidArgument",
              RaisedBy([&] { AEMetadataUtils::CoerceCollationMetadata(SE_OP_ADD, without, with, result); }).m_key);
}

// Integers up to 32 bits sum into a BIGINT: at the extreme of a signed INTEGER, about 2^32 rows
// fit before 64 bits run out. A BIGINT operand has no such room, so its sum becomes
// NUMERIC(134,0). The unsigned flag is kept for BIGINT sums but not for NUMERIC ones.
TEST_F(MetadataRules, ASumOfIntegersIsExact)
{
    struct Case
    {
        AutoPtr<SqlTypeMetadata> m_operand;
        tolva_int16 m_type;
        bool m_unsigned;
        int m_precision;
    };
    Case cases[] = {
        // BIT values are unsigned.
        {MakeType(SQL_BIT), SQL_BIGINT, true, -1},
        {MakeType(SQL_SMALLINT), SQL_BIGINT, false, -1},
        {MakeType(SQL_INTEGER), SQL_BIGINT, false, -1},
        {MakeUnsigned(SQL_INTEGER), SQL_BIGINT, true, -1},
        {MakeType(SQL_BIGINT), SQL_NUMERIC, false, 134},
        {MakeUnsigned(SQL_BIGINT), SQL_NUMERIC, false, 134},
    };
    for (Case& c : cases)
    {
        AutoPtr<SqlTypeMetadata> sum = AEMetadataUtils::CoerceIntegerSumType(*c.m_operand);
        EXPECT_EQ(c.m_type, sum->GetSqlType()) << c.m_operand->GetSqlType();
        EXPECT_EQ(c.m_unsigned, sum->IsUnsigned()) << c.m_operand->GetSqlType();
        // A precision of -1 marks the BIGINT rows, for which sizes are not checked. The NUMERIC
        // rows expect 134 digits plus two octets, which makes 136.
        if (c.m_precision >= 0)
        {
            EXPECT_EQ(c.m_precision, sum->GetPrecision());
            EXPECT_EQ(0, sum->GetScale());
            EXPECT_EQ(136, sum->GetOctetLength());
        }
    }
    AutoPtr<SqlTypeMetadata> approximate = MakeType(SQL_DOUBLE);
    // An approximate operand is refused, so a caller has to sort out such types before asking for
    // an integer sum.
    EXPECT_EQ("InvalidArgument", RaisedBy([&] { AEMetadataUtils::CoerceIntegerSumType(*approximate); }).m_key);
}

} // namespace
