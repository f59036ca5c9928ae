// The engine's small enumerations shared by the trees, the names and the
// data store's handlers.
#pragma once

namespace Tolva {
namespace VAZAziruz {

enum SEComparisonType : int
{
    SE_COMP_EQ = 0,
    SE_COMP_NE = 1,
    SE_COMP_GT = 2,
    SE_COMP_GE = 3,
    SE_COMP_LT = 4,
    SE_COMP_LE = 5
};

// The quantifier of a quantified comparison; SOME is ANY.
enum SEQuantifierType : int
{
    SE_QUANT_ALL = 0,
    SE_QUANT_ANY = 1
};

// The field that EXTRACT takes; SE_EXTRACT_NONE for a name that is none.
enum SEExtractType : int
{
    SE_EXTRACT_YEAR = 0,
    SE_EXTRACT_MONTH = 1,
    SE_EXTRACT_DAY = 2,
    SE_EXTRACT_HOUR = 3,
    SE_EXTRACT_MINUTE = 4,
    SE_EXTRACT_SECOND = 5,
    SE_EXTRACT_WEEK = 6,
    SE_EXTRACT_QUARTER = 7,
    SE_EXTRACT_DAYOFWEEK = 8,
    SE_EXTRACT_NONE = 9
};

enum SEAggrFunctionID : int
{
    SE_FUNCT_AVG = 0,
    SE_FUNCT_COUNT = 1,
    SE_FUNCT_COUNT_STAR = 2,
    SE_FUNCT_MAX = 3,
    SE_FUNCT_MIN = 4,
    SE_FUNCT_STDDEV = 5,
    SE_FUNCT_STDDEV_POP = 6,
    SE_FUNCT_SUM = 7,
    SE_FUNCT_VAR = 8,
    SE_FUNCT_VAR_POP = 9
};

enum SESetQuantifier : int
{
    SE_SQ_ALL = 0,
    SE_SQ_DISTINCT = 1
};

// The operation whose result a type rule derives (precision, scale, sizes,
// collation); 6 is not used.
enum SEOperatorID : int
{
    SE_OP_COMPARE = -1,
    SE_OP_ADD = 0,
    SE_OP_SUBTRACT = 1,
    SE_OP_MULTIPLY = 2,
    SE_OP_DIVIDE = 3,
    SE_OP_CONCAT = 4,
    SE_OP_INSERT = 5,
    SE_OP_LIKE = 7,
    SE_OP_UNION = 8,
    SE_OP_EXCEPT = 9,
    SE_OP_INTERSECT = 10
};

enum SEArithmeticExprType : int
{
    SE_ARITH_ADDITION = 0,
    SE_ARITH_SUBTRACTION = 1,
    SE_ARITH_MULTIPLICATION = 2,
    SE_ARITH_DIVISION = 3,
    SE_ARITH_NEGATION = 4
};

// X(enumerator, name): the built-in scalar functions in id order from 0; a
// trailing digit tells a form apart by its arguments.
#define SE_SCALAR_FN_ROWS(X) \
    X(SE_FN_ASCII, "ASCII") X(SE_FN_CHAR, "CHAR") X(SE_FN_CONCAT, "CONCAT") X(SE_FN_INSERT, "INSERT") \
    X(SE_FN_LCASE, "LCASE") X(SE_FN_LEFT, "LEFT") X(SE_FN_LENGTH, "LENGTH") X(SE_FN_LOCATE2, "LOCATE2") \
    X(SE_FN_LOCATE3, "LOCATE3") X(SE_FN_LTRIM, "LTRIM") X(SE_FN_REPEAT, "REPEAT") X(SE_FN_REPLACE, "REPLACE") \
    X(SE_FN_RIGHT, "RIGHT") X(SE_FN_RTRIM, "RTRIM") X(SE_FN_SOUNDEX, "SOUNDEX") X(SE_FN_SPACE, "SPACE") \
    X(SE_FN_SUBSTRING3, "SUBSTRING3") X(SE_FN_SUBSTRING2, "SUBSTRING2") X(SE_FN_UCASE, "UCASE") \
    X(SE_FN_CURDATE, "CURDATE") X(SE_FN_CURTIME, "CURTIME") X(SE_FN_CURRENT_DATE, "CURRENT_DATE") \
    X(SE_FN_CURRENT_TIME, "CURRENT_TIME") X(SE_FN_CURRENT_TIME1, "CURRENT_TIME1") \
    X(SE_FN_CURRENT_TIMESTAMP, "CURRENT_TIMESTAMP") X(SE_FN_CURRENT_TIMESTAMP1, "CURRENT_TIMESTAMP1") \
    X(SE_FN_DAYNAME, "DAYNAME") X(SE_FN_DAYOFMONTH, "DAYOFMONTH") X(SE_FN_DAYOFWEEK, "DAYOFWEEK") \
    X(SE_FN_DAYOFYEAR, "DAYOFYEAR") X(SE_FN_EXTRACT, "EXTRACT") X(SE_FN_HOUR, "HOUR") X(SE_FN_MINUTE, "MINUTE") \
    X(SE_FN_MONTH, "MONTH") X(SE_FN_MONTHNAME, "MONTHNAME") X(SE_FN_NOW, "NOW") X(SE_FN_QUARTER, "QUARTER") \
    X(SE_FN_SECOND, "SECOND") X(SE_FN_TIMESTAMPADD, "TIMESTAMPADD") X(SE_FN_TIMESTAMPDIFF, "TIMESTAMPDIFF") \
    X(SE_FN_WEEK, "WEEK") X(SE_FN_WEEK_ISO, "WEEK_ISO") X(SE_FN_YEAR, "YEAR") X(SE_FN_ABS, "ABS") \
    X(SE_FN_ACOS, "ACOS") X(SE_FN_ASIN, "ASIN") X(SE_FN_ATAN, "ATAN") X(SE_FN_ATAN2, "ATAN2") \
    X(SE_FN_CEILING, "CEILING") X(SE_FN_COS, "COS") X(SE_FN_COT, "COT") X(SE_FN_DEGREES, "DEGREES") \
    X(SE_FN_EXP, "EXP") X(SE_FN_FLOOR, "FLOOR") X(SE_FN_LOG, "LOG") X(SE_FN_LOG10, "LOG10") X(SE_FN_MOD, "MOD") \
    X(SE_FN_PI, "PI") X(SE_FN_POWER, "POWER") X(SE_FN_RADIANS, "RADIANS") X(SE_FN_RAND0, "RAND0") \
    X(SE_FN_RAND1, "RAND1") X(SE_FN_ROUND, "ROUND") X(SE_FN_SIGN, "SIGN") X(SE_FN_SIN, "SIN") X(SE_FN_SQRT, "SQRT") \
    X(SE_FN_TAN, "TAN") X(SE_FN_TRUNCATE, "TRUNCATE") X(SE_FN_DATABASE, "DATABASE") X(SE_FN_IFNULL, "IFNULL") \
    X(SE_FN_NULL, "NULL") X(SE_FN_USER, "USER") X(SE_FN_CONVERT, "CONVERT") X(SE_FN_CAST, "CAST") \
    X(SE_FN_LOWER, "LOWER") X(SE_FN_UPPER, "UPPER") X(SE_FN_CHAR_LENGTH, "CHAR_LENGTH") \
    X(SE_FN_OCTET_LENGTH, "OCTET_LENGTH") X(SE_FN_DIFFERENCE, "DIFFERENCE")

enum SEScalarFnID : int
{
#define SE_SCALAR_FN_ENUMERATOR(name, text) name,
    SE_SCALAR_FN_ROWS(SE_SCALAR_FN_ENUMERATOR)
#undef SE_SCALAR_FN_ENUMERATOR
    // No built-in function.
    SE_FN_NONE
};

} // namespace VAZAziruz
} // namespace Tolva
