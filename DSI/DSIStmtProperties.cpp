// The fixed tables of the statement properties: names, types, defaults.
#include "DSI/DSIStmtProperties.h"

#include "DSI/DSIPropertyUtilities.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"

#include <algorithm>
#include <sqlext.h>
#include <stdexcept>

namespace Tolva {
namespace DSI {

namespace {

// Describes the statement properties in one constant table and answers lookups from it. The single
// DSIStmtProperties instance walks the table once, building the names, the list of public keys and
// the default values, and offers only const access afterwards. Lookups by key use a binary search,
// so the rows must stay in ascending key order; lookups by ODBC attribute or for limits scan the
// rows. Names are found by row position, which ties m_names to the table's order. The constant
// below marks rows that answer no ODBC attribute.
const tolva_int32 NO_STMT_ATTRIBUTE = -1;

// One property per row. A new property needs its row at the place its key sorts to.
struct StmtPropertyRow
{
    DSIStmtPropertyKey m_key;
    const char* m_name;
    // False only for DSI_STMT_ALL, whose type and default are fillers; that row gets no default
    // value.
    bool m_hasType;
    AttributeType m_type;
    tolva_uint64 m_default;
    tolva_int32 m_attribute;
    // Decides whether GetPropertyList shows the key. The two rowset size limits are left out
    // there, yet still have defaults.
    bool m_isListed;
    // The two limit keys below mean something only when this is true; other rows fill them with
    // DSI_STMT_ALL.
    bool m_isBounded;
    DSIStmtPropertyKey m_maxLimit;
    DSIStmtPropertyKey m_minLimit;
};

// The name is made from the key's own spelling, so the two cannot drift apart.
#define TOLVA_DSI_STMT_ROW(key, type, value, attribute, listed) \
    {key, #key, true, type, value, attribute, listed, false, DSI_STMT_ALL, DSI_STMT_ALL}
// Fixes the type to ATTR_UINT_NATIVE and the default to 0. DSI_STMT_ROWSET_SIZE is bounded too,
// but is written out in full because its default is 1.
#define TOLVA_DSI_STMT_BOUNDED_ROW(key, attribute, listed, maxKey, minKey) \
    {key, #key, true, ATTR_UINT_NATIVE, 0, attribute, listed, true, maxKey, minKey}

// Sorted by key.
const StmtPropertyRow s_stmtPropertyRows[] = {
    {DSI_STMT_ALL, "DSI_STMT_ALL", false, ATTR_POINTER, 0, NO_STMT_ATTRIBUTE, false, false, DSI_STMT_ALL, DSI_STMT_ALL},
    TOLVA_DSI_STMT_BOUNDED_ROW(DSI_STMT_MAX_LENGTH, SQL_ATTR_MAX_LENGTH, true, DSI_STMT_MAX_LENGTH_MAX_LIMIT,
                               DSI_STMT_MAX_LENGTH_MIN_LIMIT),
    TOLVA_DSI_STMT_BOUNDED_ROW(DSI_STMT_MAX_ROWS, SQL_ATTR_MAX_ROWS, true, DSI_STMT_MAX_ROWS_MAX_LIMIT,
                               DSI_STMT_MAX_ROWS_MIN_LIMIT),
    TOLVA_DSI_STMT_BOUNDED_ROW(DSI_STMT_QUERY_TIMEOUT, SQL_ATTR_QUERY_TIMEOUT, true, DSI_STMT_QUERY_TIMEOUT_MAX_LIMIT,
                               DSI_STMT_QUERY_TIMEOUT_MIN_LIMIT),
    TOLVA_DSI_STMT_ROW(DSI_STMT_ADVANCED_CURSOR_TYPES, ATTR_UINT16, 0, NO_STMT_ATTRIBUTE, true),
    TOLVA_DSI_STMT_ROW(DSI_STMT_RETRIEVE_DATA, ATTR_UINT_NATIVE, 1, SQL_ATTR_RETRIEVE_DATA, true),
    {DSI_STMT_ROWSET_SIZE, "DSI_STMT_ROWSET_SIZE", true, ATTR_UINT_NATIVE, 1, NO_STMT_ATTRIBUTE, true, true,
     DSI_STMT_ROWSET_SIZE_MAX_LIMIT, DSI_STMT_ROWSET_SIZE_MIN_LIMIT},
    TOLVA_DSI_STMT_ROW(DSI_STMT_MAX_LENGTH_MAX_LIMIT, ATTR_UINT_NATIVE, 4294967295u, NO_STMT_ATTRIBUTE, true),
    TOLVA_DSI_STMT_ROW(DSI_STMT_MAX_LENGTH_MIN_LIMIT, ATTR_UINT_NATIVE, 0, NO_STMT_ATTRIBUTE, true),
    TOLVA_DSI_STMT_ROW(DSI_STMT_MAX_ROWS_MAX_LIMIT, ATTR_UINT_NATIVE, 0, NO_STMT_ATTRIBUTE, true),
    TOLVA_DSI_STMT_ROW(DSI_STMT_MAX_ROWS_MIN_LIMIT, ATTR_UINT_NATIVE, 0, NO_STMT_ATTRIBUTE, true),
    TOLVA_DSI_STMT_ROW(DSI_STMT_QUERY_TIMEOUT_MAX_LIMIT, ATTR_UINT_NATIVE, 0, NO_STMT_ATTRIBUTE, true),
    TOLVA_DSI_STMT_ROW(DSI_STMT_QUERY_TIMEOUT_MIN_LIMIT, ATTR_UINT_NATIVE, 0, NO_STMT_ATTRIBUTE, true),
    TOLVA_DSI_STMT_ROW(DSI_STMT_ROWSET_SIZE_MAX_LIMIT, ATTR_UINT_NATIVE, 0, NO_STMT_ATTRIBUTE, false),
    TOLVA_DSI_STMT_ROW(DSI_STMT_ROWSET_SIZE_MIN_LIMIT, ATTR_UINT_NATIVE, 0, NO_STMT_ATTRIBUTE, false),
    TOLVA_DSI_STMT_ROW(DSI_STMT_NOSCAN, ATTR_UINT_NATIVE, 0, SQL_ATTR_NOSCAN, true),
};

#undef TOLVA_DSI_STMT_ROW
#undef TOLVA_DSI_STMT_BOUNDED_ROW

// The key must have a row. The search yields the first row not below the key, so a key past the
// last row gives the end, and one falling in a gap gives the next higher row; the two assertions
// cover these cases in that order.
const StmtPropertyRow& FindStmtPropertyRow(DSIStmtPropertyKey in_key)
{
    const StmtPropertyRow* end = std::end(s_stmtPropertyRows);
    const StmtPropertyRow* it = std::lower_bound(
        std::begin(s_stmtPropertyRows), end, in_key,
        [](const StmtPropertyRow& in_row, DSIStmtPropertyKey in_wanted) { return in_row.m_key < in_wanted; });
    TOLVA_ASSERT_AS(end != it, "m_entries.end() != it");
    TOLVA_ASSERT_AS(it->m_key == in_key, "it->first == in_key");
    return *it;
}

} // namespace

const DSIStmtProperties& DSIStmtProperties::GetInstance()
{
    // Built on first use, and the language makes that initialisation safe across threads.
    static const DSIStmtProperties s_instance;
    return s_instance;
}

DSIStmtProperties::DSIStmtProperties()
{
    for (const StmtPropertyRow& row : s_stmtPropertyRows)
    {
        // Every row adds a name, listed or not, because GetPropertyName uses the row's position as
        // the index.
        m_names.emplace_back(row.m_name);
        if (row.m_isListed)
        {
            m_propertyList.push_back(row.m_key);
        }
        if (row.m_hasType)
        {
            m_defaultProps[row.m_key] = DSIPropertyUtilities::MakeNumericValue(row.m_type, row.m_default);
        }
    }
    // Every listed key has a name.
    for (DSIStmtPropertyKey key : m_propertyList)
    {
        // The result is dropped; the call matters for its assertions, which can reveal a row
        // placed out of key order.
        FindStmtPropertyRow(key);
    }
}

DSIStmtProperties::~DSIStmtProperties()
{
    DSIPropertyUtilities::DeletePropertyValues(m_defaultProps);
}

const DSIStmtProperties::PropList& DSIStmtProperties::GetPropertyList() const
{
    return m_propertyList;
}

bool DSIStmtProperties::MapStmtAttrKeyToDSIStmtPropKey(tolva_int32 in_attribute, DSIStmtPropertyKey& out_key) const
{
    // Unmapped rows carry this same -1, so without the test a request for -1 would match the first
    // row and return DSI_STMT_ALL.
    if (NO_STMT_ATTRIBUTE == in_attribute)
    {
        return false;
    }
    for (const StmtPropertyRow& row : s_stmtPropertyRows)
    {
        if (row.m_attribute == in_attribute)
        {
            out_key = row.m_key;
            return true;
        }
    }
    return false;
}

bool DSIStmtProperties::MapDSIStmtPropKeyToDSIStmtPropLimitations(DSIStmtPropertyKey in_key,
                                                                  DSIStmtPropertyLimitKeys& out_limits) const
{
    for (const StmtPropertyRow& row : s_stmtPropertyRows)
    {
        // A key without a row simply gives false here, where FindStmtPropertyRow would assert.
        if ((row.m_key == in_key) && row.m_isBounded)
        {
            out_limits.maxLimit = row.m_maxLimit;
            out_limits.minLimit = row.m_minLimit;
            return true;
        }
    }
    return false;
}

const DSIStmtPropertyKeyValueMap& DSIStmtProperties::GetDefaultStatementProperties() const
{
    return m_defaultProps;
}

const tolva_wstring& DSIStmtProperties::GetPropertyName(DSIStmtPropertyKey in_key) const
{
    // Subtracting the table's start turns the row's address into its index: DSI_STMT_ALL is 0,
    // DSI_STMT_MAX_ROWS is 2.
    return m_names[&FindStmtPropertyRow(in_key) - std::begin(s_stmtPropertyRows)];
}

AttributeType DSIStmtProperties::GetPropertyType(DSIStmtPropertyKey in_key) const
{
    // DSI_STMT_ALL does have a row, so without this test the lookup would succeed and return its
    // filler type, ATTR_POINTER.
    if (DSI_STMT_ALL == in_key)
    {
        TOLVA_THROW(std::runtime_error(
            "Tolva::DSI::DSIStmtProperties::GetPropertyType(): DSI_STMT_ALL does not have a type!"));
    }
    return FindStmtPropertyRow(in_key).m_type;
}

} // namespace DSI
} // namespace Tolva
