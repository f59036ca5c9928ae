// The kind of statement a result came from: its ODBC dynamic-function code
// and that code's text.
#pragma once

#include "DSI/DSITypes.h"

// X(constant, code, description), in the order they are built.
#define TOLVA_DSI_EXECUTED_SQL_KINDS(X)                                                                    \
    X(ALTER_DOMAIN, 3, "ALTER DOMAIN")                                                                      \
    X(ALTER_TABLE, 4, "ALTER TABLE")                                                                        \
    X(CREATE_ASSERTION, 6, "CREATE ASSERTION")                                                              \
    X(CREATE_CHARACTER_SET, 8, "CREATE CHARACTER SET")                                                      \
    X(CREATE_COLLATION, 10, "CREATE COLLATION")                                                             \
    X(CREATE_INDEX, -1, "CREATE INDEX")                                                                     \
    X(CREATE_TABLE, 77, "CREATE TABLE")                                                                     \
    X(CREATE_VIEW, 84, "CREATE VIEW")                                                                       \
    X(SELECT_CURSOR, 85, "SELECT CURSOR")                                                                   \
    X(DYNAMIC_DELETE_CURSOR, 38, "DYNAMIC DELETE CURSOR")                                                   \
    X(DELETE_WHERE, 19, "DELETE WHERE")                                                                     \
    X(CREATE_DOMAIN, 23, "CREATE DOMAIN")                                                                   \
    X(DROP_ASSERTION, 24, "DROP ASSERTION")                                                                 \
    X(DROP_CHARACTER_SET, 25, "DROP CHARACTER SET")                                                         \
    X(DROP_COLLATION, 26, "DROP COLLATION")                                                                 \
    X(DROP_DOMAIN, 27, "DROP DOMAIN")                                                                       \
    X(DROP_INDEX, -2, "DROP INDEX")                                                                         \
    X(DROP_SCHEMA, 31, "DROP SCHEMA")                                                                       \
    X(DROP_TABLE, 32, "DROP TABLE")                                                                         \
    X(DROP_TRANSLATION, 33, "DROP TRANSLATION")                                                             \
    X(DROP_VIEW, 36, "DROP VIEW")                                                                           \
    X(GRANT, 48, "GRANT")                                                                                   \
    X(INSERT, 50, "INSERT")                                                                                 \
    X(CALL, 7, "CALL")                                                                                      \
    X(REVOKE, 59, "REVOKE")                                                                                 \
    X(CREATE_SCHEMA, 64, "CREATE SCHEMA")                                                                   \
    X(CREATE_TRANSLATION, 79, "CREATE TRANSLATION")                                                         \
    X(DYNAMIC_UPDATE_CURSOR, 81, "DYNAMIC UPDATE CURSOR")                                                   \
    X(UPDATE_WHERE, 82, "UPDATE WHERE")                                                                     \
    X(UPSERT, 82, "UPSERT")                                                                                 \
    X(UNKNOWN_STATEMENT, 0, "")

namespace Tolva {
namespace DSI {

// A code and text pair with value semantics. The named kinds are static members of the class
// itself, declared here and defined in ExecutedSQLInfo.cpp from the same list, so adding a kind
// means adding one row there and nothing else. The code does not identify a kind on its own:
// UPDATE_WHERE and UPSERT both carry 82 and differ in constant and text only.
class ExecutedSQLInfo
{
public:
// Uses the name and drops the code and text, because a static member of the class's own type can
// only be declared while the class is incomplete. The values are supplied where the constants are
// defined.
#define TOLVA_DSI_EXECUTED_SQL_CONSTANT(name, code, text) static const ExecutedSQLInfo name;
    // Each row becomes one declaration: X(GRANT, 48, "GRANT") yields static const ExecutedSQLInfo
    // GRANT. The initializer of a static object in another source file cannot rely on these
    // constants being built already.
    TOLVA_DSI_EXECUTED_SQL_KINDS(TOLVA_DSI_EXECUTED_SQL_CONSTANT)
#undef TOLVA_DSI_EXECUTED_SQL_CONSTANT

    // Code 0 and a null text.
    ExecutedSQLInfo() : m_code(0) {}
    // Neither argument is checked against the list, so a pair that matches no named constant is
    // accepted as it is.
    ExecutedSQLInfo(tolva_int16 in_code, const tolva_wstring& in_description)
        : m_code(in_code), m_description(in_description)
    {
    }

    // Code 0 comes from a default-built object as well as from UNKNOWN_STATEMENT, and 82 from two
    // kinds, so compare the text too where that difference matters.
    tolva_int16 GetCode() const { return m_code; }
    // The reference points into this object and must not outlive it; take a copy when the source
    // is a temporary.
    const tolva_wstring& GetDescription() const { return m_description; }

private:
    // Signed, since CREATE_INDEX and DROP_INDEX use -1 and -2.
    tolva_int16 m_code;
    tolva_wstring m_description;
};

} // namespace DSI
} // namespace Tolva
