// Groups of connection properties that belong together: catalog, schema, stored-procedure and transaction support.
#include "DSI/DSIPropertyUtilities.h"

#include "DSI/IConnection.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

namespace {

// Reads and writes sets of connection properties that together express one capability, so that the
// individual keys stay consistent. Each Set method writes the values that the Has or IsReadOnly
// method of the same group tests, and all state lives in the connection passed in. Flags are the
// texts "Y" and "N", held once here and used for both storing and comparing. MakeNumericValue
// stands apart: it builds a value of a type chosen at run time.
const tolva_wstring& PropertyYes()
{
    static const tolva_wstring s_yes("Y");
    return s_yes;
}

const tolva_wstring& PropertyNo()
{
    static const tolva_wstring s_no("N");
    return s_no;
}

// The key must be present and hold a wide string, as both returned pointers are dereferenced
// directly.
const tolva_wstring& PropertyText(IConnection* in_connection, DSIConnPropertyKey in_key)
{
    return *in_connection->GetProperty(in_key)->GetWStringValue();
}

// The new value is handed over to the connection; nothing here keeps or deletes it.
void SetTextProperty(IConnection* in_connection, DSIConnPropertyKey in_key, const tolva_wstring& in_value)
{
    in_connection->SetProperty(in_key, AttributeData::MakeNewWStringAttributeData(in_value));
}

} // namespace

bool DSIPropertyUtilities::HasCatalogSupport(IConnection* in_connection)
{
    TOLVA_ASSERT(in_connection);
    // Only an exact "N" rules catalogs out at this step; any other text goes on to the term and
    // usage tests. HasStoredProcedureSupport is stricter and wants an exact "Y".
    if (PropertyText(in_connection, DSI_CONN_CATALOG_NAME) == PropertyNo())
    {
        return false;
    }
    if (PropertyText(in_connection, DSI_CONN_CATALOG_TERM).IsEmpty())
    {
        return false;
    }
    // The usage is a bit mask, so any bit set counts as support.
    return 0 != in_connection->GetProperty(DSI_CONN_CATALOG_USAGE)->GetUInt32Value();
}

bool DSIPropertyUtilities::HasSchemaSupport(IConnection* in_connection)
{
    TOLVA_ASSERT(in_connection);
    if (PropertyText(in_connection, DSI_CONN_SCHEMA_TERM).IsEmpty())
    {
        return false;
    }
    return 0 != in_connection->GetProperty(DSI_CONN_SCHEMA_USAGE)->GetUInt32Value();
}

bool DSIPropertyUtilities::HasStoredProcedureSupport(IConnection* in_connection)
{
    TOLVA_ASSERT(in_connection);
    if (PropertyText(in_connection, DSI_CONN_PROCEDURE_TERM).IsEmpty())
    {
        return false;
    }
    return PropertyText(in_connection, DSI_CONN_PROCEDURES) == PropertyYes();
}

bool DSIPropertyUtilities::HasTransactionSupport(IConnection* in_connection)
{
    TOLVA_ASSERT(in_connection);
    const AttributeData* attrData = in_connection->GetProperty(DSI_CONN_TXN_CAPABLE);
    TOLVA_ASSERT(attrData);
    return 0 != attrData->GetUInt16Value();
}

bool DSIPropertyUtilities::IsReadOnly(IConnection* in_connection)
{
    TOLVA_ASSERT(in_connection);
    // Either source is enough: a "Y" from the data source decides at once, and otherwise an access
    // mode of 1 does.
    if (PropertyText(in_connection, DSI_CONN_DATA_SOURCE_READ_ONLY) == PropertyYes())
    {
        return true;
    }
    return 1 == in_connection->GetProperty(DSI_CONN_ACCESS_MODE)->GetUInt32Value();
}

// Writes all three properties that HasCatalogSupport reads, because any one of them left at its
// negative value would make it answer false. Switching off stores "N", an empty term and 0.
void DSIPropertyUtilities::SetCatalogSupport(IConnection* in_connection, bool in_isSupported)
{
    TOLVA_ASSERT_AS(nullptr != in_connection, "NULL != in_connection");
    SetTextProperty(in_connection, DSI_CONN_CATALOG_NAME, in_isSupported ? PropertyYes() : PropertyNo());
    SetTextProperty(in_connection, DSI_CONN_CATALOG_TERM,
                    in_isSupported ? tolva_wstring("catalog") : tolva_wstring::Empty());
    // 31 sets the five lowest bits of the mask; 0 clears it, which HasCatalogSupport takes as no
    // support.
    in_connection->SetProperty(DSI_CONN_CATALOG_USAGE, AttributeData::MakeNewUInt32AttributeData(in_isSupported ? 31 : 0));
}

void DSIPropertyUtilities::SetSchemaSupport(IConnection* in_connection, bool in_isSupported)
{
    TOLVA_ASSERT_AS(nullptr != in_connection, "NULL != in_connection");
    SetTextProperty(in_connection, DSI_CONN_SCHEMA_TERM,
                    in_isSupported ? tolva_wstring("schema") : tolva_wstring::Empty());
    in_connection->SetProperty(DSI_CONN_SCHEMA_USAGE, AttributeData::MakeNewUInt32AttributeData(in_isSupported ? 31 : 0));
    // The name length follows the switch too, 256 or 0, although HasSchemaSupport does not look at
    // it.
    in_connection->SetProperty(DSI_CONN_MAX_SCHEMA_NAME_LEN,
                               AttributeData::MakeNewUInt16AttributeData(in_isSupported ? 256 : 0));
}

void DSIPropertyUtilities::SetStoredProcedureSupport(IConnection* in_connection, bool in_isSupported)
{
    TOLVA_ASSERT_AS(nullptr != in_connection, "NULL != in_connection");
    SetTextProperty(in_connection, DSI_CONN_PROCEDURE_TERM,
                    in_isSupported ? tolva_wstring("procedure") : tolva_wstring::Empty());
    SetTextProperty(in_connection, DSI_CONN_PROCEDURES, in_isSupported ? PropertyYes() : PropertyNo());
}

void DSIPropertyUtilities::SetTransactionSupport(IConnection* in_connection, unsigned int in_level)
{
    TOLVA_ASSERT_AS(nullptr != in_connection, "NULL != in_connection");
    // Levels run from 0 to 4, so the cast to 16 bits below loses nothing. Level 0, DSI_TC_NONE, is
    // the one for which HasTransactionSupport answers false.
    TOLVA_ASSERT(in_level <= DSI_TC_DDL_IGNORE);
    in_connection->SetProperty(DSI_CONN_TXN_CAPABLE,
                               AttributeData::MakeNewUInt16AttributeData(static_cast<tolva_uint16>(in_level)));
}

void DSIPropertyUtilities::SetReadOnly(IConnection* in_connection, bool in_isReadOnly)
{
    TOLVA_ASSERT_AS(nullptr != in_connection, "NULL != in_connection");
    // IsReadOnly also answers true for an access mode of 1, so the mode is put back to 0 first.
    // Without this, SetReadOnly(false) after a mode of 1 would still read as read-only.
    in_connection->SetProperty(DSI_CONN_ACCESS_MODE, AttributeData::MakeNewUInt32AttributeData(0));
    SetTextProperty(in_connection, DSI_CONN_DATA_SOURCE_READ_ONLY, in_isReadOnly ? PropertyYes() : PropertyNo());
}

// The value travels as 64 unsigned bits and is cast to the wanted type without a range check:
// 65537 as ATTR_UINT16 becomes 1. Types outside the six cases, such as ATTR_POINTER, end in the
// abort.
AttributeData* DSIPropertyUtilities::MakeNumericValue(AttributeType in_type, tolva_uint64 in_value)
{
    switch (in_type)
    {
        case ATTR_INT16: return AttributeData::MakeNewInt16AttributeData(static_cast<tolva_int16>(in_value));
        case ATTR_UINT16: return AttributeData::MakeNewUInt16AttributeData(static_cast<tolva_uint16>(in_value));
        case ATTR_INT32: return AttributeData::MakeNewInt32AttributeData(static_cast<tolva_int32>(in_value));
        case ATTR_UINT32: return AttributeData::MakeNewUInt32AttributeData(static_cast<tolva_uint32>(in_value));
        case ATTR_INT_NATIVE:
            return AttributeData::MakeNewIntNativeAttributeData(static_cast<tolva_signed_native>(in_value));
        case ATTR_UINT_NATIVE:
            return AttributeData::MakeNewUIntNativeAttributeData(static_cast<tolva_unsigned_native>(in_value));
        default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_type));
    }
}

} // namespace DSI
} // namespace Tolva
