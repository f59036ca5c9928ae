// The catalog functions in their narrow and wide forms. Each is a task on
// the statement: its text arguments are cached as wide strings, turned
// with its numbers into the catalog parameters and handed to the
// connection, which lets the statement check them and ask the data engine
// for the catalog result.
#include "ODBC/CInterface/CInterfaceFrame.h"
#include "ODBC/CInterface/CatalogFunctionTask.h"
#include "ODBC/CInterface/DoTask.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

using namespace Tolva;
using namespace Tolva::ODBC;

namespace {

// The common end of each entry point below. T has to be named by the caller, since it appears only
// inside a nested type and cannot be deduced. The parameters are taken by reference, so they must
// match the task's TaskParameters exactly.
template <typename T>
SQLRETURN CatalogCall(const char* in_function, SQLHSTMT in_handle, typename T::TaskParameters& io_parameters)
{
    // As the check sits in this helper, __LINE__ is the same for all catalog functions, and only
    // in_function tells them apart. The handle is not looked at before this point.
    if (!CInterfaceFrame::CheckDriverAlive(in_function, __LINE__))
    {
        return SQL_ERROR;
    }
    // A local object, so its effect lasts until DoTask has returned.
    FPExceptionDisabler floatingPoint;
    return DoTask<T>(in_function, in_handle, io_parameters);
}

// Fills one slot of the arguments with a text and its length. The two must share an index, because
// the task can pair them only by position.
template <bool W>
void CatalogText(CatalogTaskArguments<W>& io_arguments, int in_index, typename CatalogTaskArguments<W>::Char* in_text,
                 SQLSMALLINT in_length)
{
    // Only the address is stored. The application's text is not copied here, so it must stay
    // readable while the task takes its own copy.
    io_arguments.m_texts[in_index] = in_text;
    // The length is kept as given, including SQL_NTS (-3) for a text that ends in a null
    // character. It is not checked or resolved at this point.
    io_arguments.m_lengths[in_index] = in_length;
}

} // namespace

extern "C" {

// The slots follow the argument order of ODBC: catalog, schema, table, then the table types.
// Length0 to Length3 count characters of the narrow text, as the application passed them.
SQLRETURN SQL_API SQLTables(SQLHSTMT StatementHandle, SQLCHAR* Text0, SQLSMALLINT Length0, SQLCHAR* Text1, SQLSMALLINT Length1, SQLCHAR* Text2, SQLSMALLINT Length2, SQLCHAR* Text3, SQLSMALLINT Length3)
{
    // The arguments live on this stack frame and are lent to the task by reference until
    // CatalogCall returns.
    CatalogTaskArguments<false> arguments;
    CatalogText<false>(arguments, 0, Text0, Length0);
    CatalogText<false>(arguments, 1, Text1, Length1);
    CatalogText<false>(arguments, 2, Text2, Length2);
    CatalogText<false>(arguments, 3, Text3, Length3);
    // The task type alone decides which catalog function runs; the slots themselves carry no hint
    // of it.
    return CatalogCall<SQLTablesTask<false>>("SQLTables", StatementHandle, arguments);
}

// Differs from SQLTables only in the true argument, which makes the slots hold SQLWCHAR pointers.
// Lengths then count wide units. The flag has to agree in the arguments, the CatalogText calls and
// the task.
SQLRETURN SQL_API SQLTablesW(SQLHSTMT StatementHandle, SQLWCHAR* Text0, SQLSMALLINT Length0, SQLWCHAR* Text1, SQLSMALLINT Length1, SQLWCHAR* Text2, SQLSMALLINT Length2, SQLWCHAR* Text3, SQLSMALLINT Length3)
{
    CatalogTaskArguments<true> arguments;
    CatalogText<true>(arguments, 0, Text0, Length0);
    CatalogText<true>(arguments, 1, Text1, Length1);
    CatalogText<true>(arguments, 2, Text2, Length2);
    CatalogText<true>(arguments, 3, Text3, Length3);
    return CatalogCall<SQLTablesTask<true>>("SQLTablesW", StatementHandle, arguments);
}

// Slots 0 to 2 are the same as for SQLTables, but slot 3 is a column name instead of a list of
// table types. The two bodies look alike, so the task name on the last line is what keeps them
// apart.
SQLRETURN SQL_API SQLColumns(SQLHSTMT StatementHandle, SQLCHAR* Text0, SQLSMALLINT Length0, SQLCHAR* Text1, SQLSMALLINT Length1, SQLCHAR* Text2, SQLSMALLINT Length2, SQLCHAR* Text3, SQLSMALLINT Length3)
{
    CatalogTaskArguments<false> arguments;
    CatalogText<false>(arguments, 0, Text0, Length0);
    CatalogText<false>(arguments, 1, Text1, Length1);
    CatalogText<false>(arguments, 2, Text2, Length2);
    CatalogText<false>(arguments, 3, Text3, Length3);
    return CatalogCall<SQLColumnsTask<false>>("SQLColumns", StatementHandle, arguments);
}

// The wide twin fills the same four slots, so a change to the slot order must be made in both
// forms.
SQLRETURN SQL_API SQLColumnsW(SQLHSTMT StatementHandle, SQLWCHAR* Text0, SQLSMALLINT Length0, SQLWCHAR* Text1, SQLSMALLINT Length1, SQLWCHAR* Text2, SQLSMALLINT Length2, SQLWCHAR* Text3, SQLSMALLINT Length3)
{
    CatalogTaskArguments<true> arguments;
    CatalogText<true>(arguments, 0, Text0, Length0);
    CatalogText<true>(arguments, 1, Text1, Length1);
    CatalogText<true>(arguments, 2, Text2, Length2);
    CatalogText<true>(arguments, 3, Text3, Length3);
    return CatalogCall<SQLColumnsTask<true>>("SQLColumnsW", StatementHandle, arguments);
}

// Uses the layout of SQLColumns: catalog, schema, table and column. Whether a text is a pattern or
// an exact name is not settled here; the slots only carry it.
SQLRETURN SQL_API SQLColumnPrivileges(SQLHSTMT StatementHandle, SQLCHAR* Text0, SQLSMALLINT Length0, SQLCHAR* Text1, SQLSMALLINT Length1, SQLCHAR* Text2, SQLSMALLINT Length2, SQLCHAR* Text3, SQLSMALLINT Length3)
{
    CatalogTaskArguments<false> arguments;
    CatalogText<false>(arguments, 0, Text0, Length0);
    CatalogText<false>(arguments, 1, Text1, Length1);
    CatalogText<false>(arguments, 2, Text2, Length2);
    CatalogText<false>(arguments, 3, Text3, Length3);
    return CatalogCall<SQLColumnPrivilegesTask<false>>("SQLColumnPrivileges", StatementHandle, arguments);
}

// The wide texts go into the slots as they are, with the function name of the wide form passed
// along for the task.
SQLRETURN SQL_API SQLColumnPrivilegesW(SQLHSTMT StatementHandle, SQLWCHAR* Text0, SQLSMALLINT Length0, SQLWCHAR* Text1, SQLSMALLINT Length1, SQLWCHAR* Text2, SQLSMALLINT Length2, SQLWCHAR* Text3, SQLSMALLINT Length3)
{
    CatalogTaskArguments<true> arguments;
    CatalogText<true>(arguments, 0, Text0, Length0);
    CatalogText<true>(arguments, 1, Text1, Length1);
    CatalogText<true>(arguments, 2, Text2, Length2);
    CatalogText<true>(arguments, 3, Text3, Length3);
    return CatalogCall<SQLColumnPrivilegesTask<true>>("SQLColumnPrivilegesW", StatementHandle, arguments);
}

// The one catalog function here with six texts. Slots 0 to 2 name the primary key table by
// catalog, schema and table, and slots 3 to 5 name the foreign key table in the same way.
SQLRETURN SQL_API SQLForeignKeys(SQLHSTMT StatementHandle, SQLCHAR* Text0, SQLSMALLINT Length0, SQLCHAR* Text1, SQLSMALLINT Length1, SQLCHAR* Text2, SQLSMALLINT Length2, SQLCHAR* Text3, SQLSMALLINT Length3, SQLCHAR* Text4, SQLSMALLINT Length4, SQLCHAR* Text5, SQLSMALLINT Length5)
{
    CatalogTaskArguments<false> arguments;
    CatalogText<false>(arguments, 0, Text0, Length0);
    CatalogText<false>(arguments, 1, Text1, Length1);
    CatalogText<false>(arguments, 2, Text2, Length2);
    // The second table starts here. Exchanging the two groups of three would still compile, but
    // would ask for the keys in the opposite direction.
    CatalogText<false>(arguments, 3, Text3, Length3);
    CatalogText<false>(arguments, 4, Text4, Length4);
    CatalogText<false>(arguments, 5, Text5, Length5);
    return CatalogCall<SQLForeignKeysTask<false>>("SQLForeignKeys", StatementHandle, arguments);
}

// Keeps the two groups of three in the same order as the narrow form: primary key table first,
// foreign key table second.
SQLRETURN SQL_API SQLForeignKeysW(SQLHSTMT StatementHandle, SQLWCHAR* Text0, SQLSMALLINT Length0, SQLWCHAR* Text1, SQLSMALLINT Length1, SQLWCHAR* Text2, SQLSMALLINT Length2, SQLWCHAR* Text3, SQLSMALLINT Length3, SQLWCHAR* Text4, SQLSMALLINT Length4, SQLWCHAR* Text5, SQLSMALLINT Length5)
{
    CatalogTaskArguments<true> arguments;
    CatalogText<true>(arguments, 0, Text0, Length0);
    CatalogText<true>(arguments, 1, Text1, Length1);
    CatalogText<true>(arguments, 2, Text2, Length2);
    CatalogText<true>(arguments, 3, Text3, Length3);
    CatalogText<true>(arguments, 4, Text4, Length4);
    CatalogText<true>(arguments, 5, Text5, Length5);
    return CatalogCall<SQLForeignKeysTask<true>>("SQLForeignKeysW", StatementHandle, arguments);
}

// Takes a single table, so catalog, schema and table fill slots 0 to 2 and slot 3 is not set.
SQLRETURN SQL_API SQLPrimaryKeys(SQLHSTMT StatementHandle, SQLCHAR* Text0, SQLSMALLINT Length0, SQLCHAR* Text1, SQLSMALLINT Length1, SQLCHAR* Text2, SQLSMALLINT Length2)
{
    CatalogTaskArguments<false> arguments;
    CatalogText<false>(arguments, 0, Text0, Length0);
    CatalogText<false>(arguments, 1, Text1, Length1);
    CatalogText<false>(arguments, 2, Text2, Length2);
    return CatalogCall<SQLPrimaryKeysTask<false>>("SQLPrimaryKeys", StatementHandle, arguments);
}

// Three wide texts with the same positions as in SQLPrimaryKeys.
SQLRETURN SQL_API SQLPrimaryKeysW(SQLHSTMT StatementHandle, SQLWCHAR* Text0, SQLSMALLINT Length0, SQLWCHAR* Text1, SQLSMALLINT Length1, SQLWCHAR* Text2, SQLSMALLINT Length2)
{
    CatalogTaskArguments<true> arguments;
    CatalogText<true>(arguments, 0, Text0, Length0);
    CatalogText<true>(arguments, 1, Text1, Length1);
    CatalogText<true>(arguments, 2, Text2, Length2);
    return CatalogCall<SQLPrimaryKeysTask<true>>("SQLPrimaryKeysW", StatementHandle, arguments);
}

// Here slot 2 is a procedure name and slot 3 one of its columns or parameters, not a table and its
// column.
SQLRETURN SQL_API SQLProcedureColumns(SQLHSTMT StatementHandle, SQLCHAR* Text0, SQLSMALLINT Length0, SQLCHAR* Text1, SQLSMALLINT Length1, SQLCHAR* Text2, SQLSMALLINT Length2, SQLCHAR* Text3, SQLSMALLINT Length3)
{
    CatalogTaskArguments<false> arguments;
    CatalogText<false>(arguments, 0, Text0, Length0);
    CatalogText<false>(arguments, 1, Text1, Length1);
    CatalogText<false>(arguments, 2, Text2, Length2);
    CatalogText<false>(arguments, 3, Text3, Length3);
    return CatalogCall<SQLProcedureColumnsTask<false>>("SQLProcedureColumns", StatementHandle, arguments);
}

// Same slots as the narrow form, so the wide task can read procedure and column from the same
// positions.
SQLRETURN SQL_API SQLProcedureColumnsW(SQLHSTMT StatementHandle, SQLWCHAR* Text0, SQLSMALLINT Length0, SQLWCHAR* Text1, SQLSMALLINT Length1, SQLWCHAR* Text2, SQLSMALLINT Length2, SQLWCHAR* Text3, SQLSMALLINT Length3)
{
    CatalogTaskArguments<true> arguments;
    CatalogText<true>(arguments, 0, Text0, Length0);
    CatalogText<true>(arguments, 1, Text1, Length1);
    CatalogText<true>(arguments, 2, Text2, Length2);
    CatalogText<true>(arguments, 3, Text3, Length3);
    return CatalogCall<SQLProcedureColumnsTask<true>>("SQLProcedureColumnsW", StatementHandle, arguments);
}

// Catalog, schema and procedure name only. Compared with SQLProcedureColumns, the fourth text is
// missing.
SQLRETURN SQL_API SQLProcedures(SQLHSTMT StatementHandle, SQLCHAR* Text0, SQLSMALLINT Length0, SQLCHAR* Text1, SQLSMALLINT Length1, SQLCHAR* Text2, SQLSMALLINT Length2)
{
    CatalogTaskArguments<false> arguments;
    CatalogText<false>(arguments, 0, Text0, Length0);
    CatalogText<false>(arguments, 1, Text1, Length1);
    CatalogText<false>(arguments, 2, Text2, Length2);
    return CatalogCall<SQLProceduresTask<false>>("SQLProcedures", StatementHandle, arguments);
}

// As SQLProcedures, with wide pointers in the three slots.
SQLRETURN SQL_API SQLProceduresW(SQLHSTMT StatementHandle, SQLWCHAR* Text0, SQLSMALLINT Length0, SQLWCHAR* Text1, SQLSMALLINT Length1, SQLWCHAR* Text2, SQLSMALLINT Length2)
{
    CatalogTaskArguments<true> arguments;
    CatalogText<true>(arguments, 0, Text0, Length0);
    CatalogText<true>(arguments, 1, Text1, Length1);
    CatalogText<true>(arguments, 2, Text2, Length2);
    return CatalogCall<SQLProceduresTask<true>>("SQLProceduresW", StatementHandle, arguments);
}

// The numbers stand on both sides of the texts in the ODBC signature, but are gathered into
// m_numbers in the order they appear: IdentifierType, Scope, Nullable.
SQLRETURN SQL_API SQLSpecialColumns(SQLHSTMT StatementHandle, SQLUSMALLINT IdentifierType, SQLCHAR* Text0, SQLSMALLINT Length0, SQLCHAR* Text1, SQLSMALLINT Length1, SQLCHAR* Text2, SQLSMALLINT Length2, SQLUSMALLINT Scope, SQLUSMALLINT Nullable)
{
    CatalogTaskArguments<false> arguments;
    CatalogText<false>(arguments, 0, Text0, Length0);
    CatalogText<false>(arguments, 1, Text1, Length1);
    CatalogText<false>(arguments, 2, Text2, Length2);
    // A call with SQL_BEST_ROWID, SQL_SCOPE_SESSION and SQL_NULLABLE stores 1, 2 and 1. All three
    // are unsigned small integers, so the compiler would not notice a wrong index.
    arguments.m_numbers[0] = IdentifierType;
    arguments.m_numbers[1] = Scope;
    arguments.m_numbers[2] = Nullable;
    return CatalogCall<SQLSpecialColumnsTask<false>>("SQLSpecialColumns", StatementHandle, arguments);
}

// The numbers do not depend on the character type, so they take the same three positions as in the
// narrow form.
SQLRETURN SQL_API SQLSpecialColumnsW(SQLHSTMT StatementHandle, SQLUSMALLINT IdentifierType, SQLWCHAR* Text0, SQLSMALLINT Length0, SQLWCHAR* Text1, SQLSMALLINT Length1, SQLWCHAR* Text2, SQLSMALLINT Length2, SQLUSMALLINT Scope, SQLUSMALLINT Nullable)
{
    CatalogTaskArguments<true> arguments;
    CatalogText<true>(arguments, 0, Text0, Length0);
    CatalogText<true>(arguments, 1, Text1, Length1);
    CatalogText<true>(arguments, 2, Text2, Length2);
    arguments.m_numbers[0] = IdentifierType;
    arguments.m_numbers[1] = Scope;
    arguments.m_numbers[2] = Nullable;
    return CatalogCall<SQLSpecialColumnsTask<true>>("SQLSpecialColumnsW", StatementHandle, arguments);
}

// Three texts name the table. The two numbers reuse m_numbers with another meaning than in
// SQLSpecialColumns, so a position can be read only together with the task type.
SQLRETURN SQL_API SQLStatistics(SQLHSTMT StatementHandle, SQLCHAR* Text0, SQLSMALLINT Length0, SQLCHAR* Text1, SQLSMALLINT Length1, SQLCHAR* Text2, SQLSMALLINT Length2, SQLUSMALLINT Unique, SQLUSMALLINT Reserved)
{
    CatalogTaskArguments<false> arguments;
    CatalogText<false>(arguments, 0, Text0, Length0);
    CatalogText<false>(arguments, 1, Text1, Length1);
    CatalogText<false>(arguments, 2, Text2, Length2);
    // Unique comes first and Reserved second: SQL_INDEX_ALL with SQL_QUICK is stored as 1 and 0.
    // The values are not checked here.
    arguments.m_numbers[0] = Unique;
    arguments.m_numbers[1] = Reserved;
    return CatalogCall<SQLStatisticsTask<false>>("SQLStatistics", StatementHandle, arguments);
}

// The wide form changes the texts only; Unique and Reserved keep positions 0 and 1.
SQLRETURN SQL_API SQLStatisticsW(SQLHSTMT StatementHandle, SQLWCHAR* Text0, SQLSMALLINT Length0, SQLWCHAR* Text1, SQLSMALLINT Length1, SQLWCHAR* Text2, SQLSMALLINT Length2, SQLUSMALLINT Unique, SQLUSMALLINT Reserved)
{
    CatalogTaskArguments<true> arguments;
    CatalogText<true>(arguments, 0, Text0, Length0);
    CatalogText<true>(arguments, 1, Text1, Length1);
    CatalogText<true>(arguments, 2, Text2, Length2);
    arguments.m_numbers[0] = Unique;
    arguments.m_numbers[1] = Reserved;
    return CatalogCall<SQLStatisticsTask<true>>("SQLStatisticsW", StatementHandle, arguments);
}

// Has the same three slots as SQLPrimaryKeys, without the column name that SQLColumnPrivileges
// takes.
SQLRETURN SQL_API SQLTablePrivileges(SQLHSTMT StatementHandle, SQLCHAR* Text0, SQLSMALLINT Length0, SQLCHAR* Text1, SQLSMALLINT Length1, SQLCHAR* Text2, SQLSMALLINT Length2)
{
    CatalogTaskArguments<false> arguments;
    CatalogText<false>(arguments, 0, Text0, Length0);
    CatalogText<false>(arguments, 1, Text1, Length1);
    CatalogText<false>(arguments, 2, Text2, Length2);
    return CatalogCall<SQLTablePrivilegesTask<false>>("SQLTablePrivileges", StatementHandle, arguments);
}

// Wide texts in slots 0 to 2, in the order of the narrow form.
SQLRETURN SQL_API SQLTablePrivilegesW(SQLHSTMT StatementHandle, SQLWCHAR* Text0, SQLSMALLINT Length0, SQLWCHAR* Text1, SQLSMALLINT Length1, SQLWCHAR* Text2, SQLSMALLINT Length2)
{
    CatalogTaskArguments<true> arguments;
    CatalogText<true>(arguments, 0, Text0, Length0);
    CatalogText<true>(arguments, 1, Text1, Length1);
    CatalogText<true>(arguments, 2, Text2, Length2);
    return CatalogCall<SQLTablePrivilegesTask<true>>("SQLTablePrivilegesW", StatementHandle, arguments);
}

// Has no text arguments, so no slot is filled and the requested type travels in m_dataType.
// SQL_ALL_TYPES, which is 0, is passed on like any other value.
SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT StatementHandle, SQLSMALLINT DataType)
{
    CatalogTaskArguments<false> arguments;
    arguments.m_dataType = DataType;
    return CatalogCall<SQLGetTypeInfoTask>("SQLGetTypeInfo", StatementHandle, arguments);
}

// With no text to convert, the wide form uses the same task and the narrow argument type. Only the
// function name differs, and switching to CatalogTaskArguments<true> would no longer match the
// parameters the task takes.
SQLRETURN SQL_API SQLGetTypeInfoW(SQLHSTMT StatementHandle, SQLSMALLINT DataType)
{
    CatalogTaskArguments<false> arguments;
    arguments.m_dataType = DataType;
    return CatalogCall<SQLGetTypeInfoTask>("SQLGetTypeInfoW", StatementHandle, arguments);
}

} // extern "C"
