// What the descriptor matrix tests through the driver manager share: the
// kinds of descriptor, a statement with its four implicit descriptors, and
// reading, setting and binding helpers.
#pragma once

#include "dm_client.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace DMTest {

enum DescMxKind
{
    DESC_MX_ARD,
    DESC_MX_APD,
    DESC_MX_IRD,
    DESC_MX_IPD,
    DESC_MX_KINDS
};

const char* const DESC_MX_KIND_NAMES[DESC_MX_KINDS] = {"ARD", "APD", "IRD", "IPD"};

// The four implicit descriptors of a statement prepared on a result of
// two columns, with one column and one parameter bound.
struct DescMxStatement : StatementClient
{
    DescMxStatement()
    {
        EXPECT_EQ(SQL_SUCCESS, SQLPrepare(m_stmt, SqlText("SELECT a, n:INTEGER"), SQL_NTS));
        Rebind();
        const SQLINTEGER attributes[DESC_MX_KINDS] = {SQL_ATTR_APP_ROW_DESC, SQL_ATTR_APP_PARAM_DESC,
                                                      SQL_ATTR_IMP_ROW_DESC, SQL_ATTR_IMP_PARAM_DESC};
        for (int kind = 0; kind < DESC_MX_KINDS; ++kind)
        {
            EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(m_stmt, attributes[kind], &m_desc[kind], 0, nullptr));
        }
    }

    void Rebind()
    {
        EXPECT_EQ(SQL_SUCCESS, SQLBindCol(m_stmt, 1, SQL_C_CHAR, m_text, sizeof(m_text), &m_length));
        EXPECT_EQ(SQL_SUCCESS, SQLBindParameter(m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, m_text,
                                                sizeof(m_text), &m_length));
    }

    std::string DescStates(int in_kind) const { return States(Records(SQL_HANDLE_DESC, m_desc[in_kind])); }

    SQLHDESC m_desc[DESC_MX_KINDS] = {SQL_NULL_HDESC, SQL_NULL_HDESC, SQL_NULL_HDESC, SQL_NULL_HDESC};
    char m_text[32] = {0};
    SQLLEN m_length = 0;
};

// The width an integer field is written in.
inline int DescMxWidth(SQLSMALLINT in_field)
{
    switch (in_field)
    {
        case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        case SQL_DESC_NUM_PREC_RADIX:
        case SQL_DESC_CASE_SENSITIVE:
        case SQL_DESC_AUTO_UNIQUE_VALUE: return 4;
        case SQL_DESC_LENGTH:
        case SQL_DESC_OCTET_LENGTH:
        case SQL_DESC_DISPLAY_SIZE:
        case SQL_DESC_ARRAY_SIZE:
        case SQL_DESC_DATA_PTR:
        case SQL_DESC_INDICATOR_PTR:
        case SQL_DESC_OCTET_LENGTH_PTR:
        case SQL_DESC_ARRAY_STATUS_PTR:
        case SQL_DESC_BIND_OFFSET_PTR:
        case SQL_DESC_ROWS_PROCESSED_PTR: return 8;
        case SQL_DESC_BIND_TYPE: return 4;
        default: return 2;
    }
}

inline bool DescMxIsText(SQLSMALLINT in_field)
{
    switch (in_field)
    {
        case SQL_DESC_TYPE_NAME:
        case SQL_DESC_TABLE_NAME:
        case SQL_DESC_SCHEMA_NAME:
        case SQL_DESC_CATALOG_NAME:
        case SQL_DESC_LABEL:
        case SQL_DESC_BASE_COLUMN_NAME:
        case SQL_DESC_BASE_TABLE_NAME:
        case SQL_DESC_LITERAL_PREFIX:
        case SQL_DESC_LITERAL_SUFFIX:
        case SQL_DESC_LOCAL_TYPE_NAME:
        case SQL_DESC_NAME: return true;
        default: return false;
    }
}

// One field through SQLGetDescField: its return, and in out_value an
// integer field's value of its own width, sign-extended.
inline SQLRETURN DescMxGet(SQLHDESC in_desc, SQLSMALLINT in_rec, SQLSMALLINT in_field, SQLLEN* out_value = nullptr)
{
    if (DescMxIsText(in_field))
    {
        char text[256] = {0};
        SQLINTEGER length = 0;
        return SQLGetDescField(in_desc, in_rec, in_field, text, sizeof(text), &length);
    }
    unsigned char bytes[8];
    std::memset(bytes, 0, sizeof(bytes));
    const SQLRETURN rc = SQLGetDescField(in_desc, in_rec, in_field, bytes, sizeof(bytes), nullptr);
    SQLLEN value = 0;
    switch (DescMxWidth(in_field))
    {
        case 2:
        {
            SQLSMALLINT narrow = 0;
            std::memcpy(&narrow, bytes, sizeof(narrow));
            value = narrow;
            break;
        }
        case 4:
        {
            SQLINTEGER middle = 0;
            std::memcpy(&middle, bytes, sizeof(middle));
            value = middle;
            break;
        }
        default: std::memcpy(&value, bytes, sizeof(value));
    }
    if (nullptr != out_value)
    {
        *out_value = value;
    }
    return rc;
}

inline SQLLEN DescMxValue(SQLHDESC in_desc, SQLSMALLINT in_rec, SQLSMALLINT in_field)
{
    SQLLEN value = -9999;
    EXPECT_EQ(SQL_SUCCESS, DescMxGet(in_desc, in_rec, in_field, &value)) << "field " << in_field;
    return value;
}

inline SQLRETURN DescMxSet(SQLHDESC in_desc, SQLSMALLINT in_rec, SQLSMALLINT in_field, SQLLEN in_value)
{
    return SQLSetDescField(in_desc, in_rec, in_field, reinterpret_cast<SQLPOINTER>(in_value),
                           DescMxIsText(in_field) ? SQL_NTS : 0);
}

// Binds a column or a parameter, as the attribute names, to a number; a
// null buffer unbinds the column and leaves a parameter bound to nothing.
inline void DescMxBindNumber(SQLHSTMT in_stmt, SQLINTEGER in_attribute, SQLUSMALLINT in_number, SQLINTEGER* in_value,
                      SQLLEN* in_length)
{
    if (SQL_ATTR_APP_ROW_DESC == in_attribute)
    {
        EXPECT_EQ(SQL_SUCCESS, SQLBindCol(in_stmt, in_number, SQL_C_SLONG, in_value, 0, in_length));
    }
    else if (nullptr != in_value)
    {
        EXPECT_EQ(SQL_SUCCESS, SQLBindParameter(in_stmt, in_number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                                in_value, 0, in_length));
    }
    else
    {
        EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(in_stmt, SQL_RESET_PARAMS));
    }
}

inline SQLLEN DescMxPointer(const void* in_pointer)
{
    return static_cast<SQLLEN>(reinterpret_cast<intptr_t>(in_pointer));
}

// What a call should end with: "" success, else the SQLSTATE of its error.
// The states are read in the body, after the call has run.
inline std::string DescMxOutcome(SQLRETURN in_rc, SQLHDESC in_desc)
{
    if (SQL_SUCCESS == in_rc)
    {
        return "";
    }
    return ((SQL_ERROR == in_rc) ? "" : "rc " + std::to_string(in_rc) + " ") +
           States(Records(SQL_HANDLE_DESC, in_desc));
}

} // namespace DMTest
