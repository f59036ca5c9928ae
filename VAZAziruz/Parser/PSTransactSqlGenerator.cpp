// The Transact-SQL dialect of the text generator: scalar functions the server does not know keep the ODBC escape.
#include "VAZAziruz/Parser/PSTransactSqlGenerator.h"

#include "Support/LocalizableStringVecBuilder.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSSqlSyntax.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Renders ODBC scalar function calls and CONVERT as Transact-SQL text, steered by two lookup
// tables. GenerateScalarFn looks the function name up in the list below and, on a match, wraps the
// call in the {fn ...} escape; other names are written as a plain call. GenerateConvertScalarFn
// translates the type name through the second table and moves it in front of the value. Both
// lookups upper-case the name and compare it exactly, so an entry in either table matches only if
// it is itself in upper case.
const tolva_wstring* const s_escapedFunctions[] = {
    &PS_SF_CONCAT_STR,    &PS_SF_CURRENTDATE_STR, &PS_SF_CURRENTTIME_STR, &PS_SF_CURTIME_STR,  &PS_SF_DAYNAME_STR,
    &PS_SF_DAYOFMONTH_STR, &PS_SF_DAYOFWEEK_STR,  &PS_SF_DAYOFYEAR_STR,   &PS_SF_HOUR_STR,     &PS_SF_LCASE_STR,
    &PS_SF_LENGTH_STR,    &PS_SF_LOCATE_STR,      &PS_SF_LOWER_STR,       &PS_SF_MINUTE_STR,   &PS_SF_MOD_STR,
    &PS_SF_MONTHNAME_STR, &PS_SF_NOW_STR,         &PS_SF_QUARTER_STR,     &PS_SF_SECOND_STR,   &PS_SF_TRUNCATE_STR,
    &PS_SF_UCASE_STR,     &PS_SF_UPPER_STR,       &PS_SF_WEEK_STR};

// An exact type, as the server names it.
const tolva_wstring PS_TRANSACT_NUMERIC_STR(L"numeric");

// One row of the type table. The server name is held by address, so building the table does not
// read string objects that another source file constructs, whose initialization order relative to
// this file is not fixed.
struct TransactType
{
    const wchar_t* m_sqlName;
    const tolva_wstring* m_transactName;
};

// Scanned from the top, first match wins. The older and newer ODBC date and time names share a
// server name: SQL_DATE and SQL_TYPE_DATE both give PS_DATE_STR.
const TransactType s_transactTypes[] = {
    {L"SQL_CHAR", &PS_CHAR_STR},
    {L"SQL_VARCHAR", &PS_VARCHAR_STR},
    {L"SQL_LONGVARCHAR", &PS_LONGVARCHAR_STR},
    {L"SQL_WCHAR", &PS_WCHAR_STR},
    {L"SQL_WVARCHAR", &PS_WVARCHAR_STR},
    {L"SQL_WLONGVARCHAR", &PS_WLONGVARCHAR_STR},
    {L"SQL_BINARY", &PS_BINARY_STR},
    {L"SQL_VARBINARY", &PS_VARBINARY_STR},
    {L"SQL_LONGVARBINARY", &PS_LONGVARBINARY_STR},
    {L"SQL_BIT", &PS_BIT_STR},
    {L"SQL_DECIMAL", &PS_DECIMAL_STR},
    {L"SQL_FLOAT", &PS_FLOAT_STR},
    {L"SQL_GUID", &PS_GUID_STR},
    {L"SQL_BIGINT", &PS_BIGINT_STR},
    {L"SQL_INTEGER", &PS_INTEGER_STR},
    {L"SQL_NUMERIC", &PS_TRANSACT_NUMERIC_STR},
    {L"SQL_REAL", &PS_REAL_STR},
    {L"SQL_SMALLINT", &PS_SMALLINT_STR},
    {L"SQL_TINYINT", &PS_TINYINT_STR},
    {L"SQL_DATE", &PS_DATE_STR},
    {L"SQL_TYPE_DATE", &PS_DATE_STR},
    {L"SQL_TIME", &PS_TIME_STR},
    {L"SQL_TYPE_TIME", &PS_TIME_STR},
    {L"SQL_TIMESTAMP", &PS_TIMESTAMP_STR},
    {L"SQL_TYPE_TIMESTAMP", &PS_TIMESTAMP_STR},
};

// Works on a copy, so the caller's text is untouched. The fixed US locale keeps the lookups
// independent of the user's locale, where a letter such as i could otherwise map differently.
tolva_wstring UpperCase(const tolva_wstring& in_text)
{
    tolva_wstring upper = in_text;
    return upper.ToUpper(tolva_wstring::LOCALE_US);
}

} // namespace

namespace Tolva {
namespace VAZAziruz {

bool IsUnRecognizedTransactFn(const tolva_wstring& in_name)
{
    const tolva_wstring upper = UpperCase(in_name);
    for (const tolva_wstring* name : s_escapedFunctions)
    {
        if (upper == *name)
        {
            return true;
        }
    }
    return false;
}

// The returned reference is to a namespace-level constant, so it stays valid after the call. For
// example, sql_type_date becomes SQL_TYPE_DATE and yields PS_DATE_STR.
const tolva_wstring& GetMappedTransactType(const tolva_wstring& in_name)
{
    const tolva_wstring upper = UpperCase(in_name);
    for (const TransactType& type : s_transactTypes)
    {
        if (upper == tolva_wstring(type.m_sqlName))
        {
            return *type.m_transactName;
        }
    }
    // The error carries the upper-cased name, not the caller's spelling. The throw is the only way
    // out here, so callers never receive an empty type name.
    LocalizableStringVecBuilder parameters(1);
    parameters.AddParameter(upper);
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE_SPECIFIED), parameters.GetParameters()));
}

} // namespace VAZAziruz
} // namespace Tolva

PSTransactSqlGenerator::PSTransactSqlGenerator() : PSSql92Generator(true, false)
{
}

PSTransactSqlGenerator::~PSTransactSqlGenerator()
{
}

// Expects the name as the first child of the function node and the argument list as the second.
// The opening and closing braces depend on the same flag, so they stay paired.
tolva_wstring PSTransactSqlGenerator::GenerateScalarFn(PSNonTerminalParseNode* in_node)
{
    if (!IsKind(in_node, PS_NT_SCALAR_OR_AGGR_FN))
    {
        SETHROW_INVALID_ARG("PSTransactSqlGenerator");
    }
    PSParseNode* function = in_node->GetChild(0);
    const tolva_wstring& name = function->GetChild(0)->ToString();
    const bool escaped = IsUnRecognizedTransactFn(name);
    tolva_wstring sql(PS_EMPTY_STR);
    if (escaped)
    {
        AddWord(sql, PS_LBRACE_STR);
        AddWordWithSpace(sql, PS_FN_STR);
    }
    AddWord(sql, name);
    // CURRENT_TIMESTAMP takes no parentheses in Transact-SQL, so its argument child is not even
    // read. Any other function gets them, also with no arguments: a null argument node leaves an
    // empty pair.
    if (UpperCase(name) != PS_SF_CURRENTTIMESTAMP_STR)
    {
        AddWord(sql, PS_LPAREN_STR);
        PSParseNode* arguments = function->GetChild(1);
        if (!IsNullNode(arguments))
        {
            AddWord(sql, GenerateParameterList(arguments->GetAsNonTerminalParseNode()));
        }
        AddWord(sql, PS_RPAREN_STR);
        AddWord(sql, PS_SPACE_STR);
    }
    if (escaped)
    {
        AddWord(sql, PS_RBRACE_STR);
        AddWord(sql, PS_SPACE_STR);
    }
    return sql;
}

// Turns the ODBC order (value, type, attributes) into the server's order. CONVERT(x, SQL_DECIMAL,
// 10, 2) has x as child 0, the type as child 1 and the attributes from child 2 on; the output is
// the mapped type, then (10, 2), then x.
tolva_wstring PSTransactSqlGenerator::GenerateConvertScalarFn(PSNonTerminalParseNode* in_node)
{
    PSParseNode* function = in_node->GetChild(0);
    // The name is compared as it stands, without upper-casing, so the node must hold exactly the
    // spelling of the constant.
    if ((PS_DT_PARENT != function->GetDataType()) || (function->GetChild(0)->ToString() != PS_SF_CONVERT_STR))
    {
        SETHROW_INVALID_ARG("PSTransactSqlGenerator");
    }
    PSParseNode* arguments = function->GetChild(1);
    // The value and the type are both required, and the later reads of children 0 and 1 rely on
    // this check.
    if (!IsKind(arguments, PS_NT_PARAMETER_LIST) || (arguments->GetChildCount() < 2))
    {
        SETHROW_INVALID_ARG("PSTransactSqlGenerator");
    }
    tolva_wstring sql(PS_EMPTY_STR);
    AddWordWithSpace(sql, PS_SF_CONVERT_STR);
    AddWord(sql, PS_LPAREN_STR);
    // The parser names the type with an identifier: its own text is the type name, not its quoted form.
    PSParseNode* type = arguments->GetChild(1);
    AddWord(sql, GetMappedTransactType((PS_DT_IDENTIFIER == type->GetDataType()) ? type->ToString() : Text(type)));
    bool written = false;
    // Null attributes are skipped, so the flag and not the index decides between an opening
    // parenthesis and a comma. A null followed by 2 gives (2); with nothing but nulls no
    // parentheses appear at all.
    for (tolva_size_t i = 2; i < arguments->GetChildCount(); ++i)
    {
        PSParseNode* attribute = arguments->GetChild(i);
        if (IsNullNode(attribute))
        {
            continue;
        }
        AddWord(sql, written ? PS_COMMA_STR + PS_SPACE_STR : PS_LPAREN_STR);
        AddWord(sql, attribute->ToString());
        written = true;
    }
    if (written)
    {
        AddWord(sql, PS_RPAREN_STR);
    }
    AddWordWithComma(sql, PS_EMPTY_STR);
    AddWord(sql, Text(arguments->GetChild(0)));
    AddWord(sql, PS_RPAREN_STR);
    return sql;
}
