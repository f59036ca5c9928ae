// The default base of a data store's statement: the statement properties with their defaults and limits.
#include "DSI/DSIStatement.h"

#include "DSI/DSIPropertyUtilities.h"
#include "DSI/DSIStmtProperties.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/IConnection.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Tolva {
namespace DSI {

namespace {

// Keeps a statement's properties in a map of owned values, seeded with clones of the shared
// defaults. The limits are ordinary entries of the same map, so IsValueSupported and
// GetNewSimilarValue judge a request by what this statement currently stores. SetProperty and
// ClearPropertyValues are the places that change the map; both advance the generation counter and
// pass the query timeout on through KeepQueryTimeout. Log and message source come from the parent
// connection, and custom properties are refused unless a subclass overrides their methods.
std::vector<tolva_wstring> StmtKeyParameter(tolva_int32 in_key)
{
    return std::vector<tolva_wstring>(1, NumberConverter::ConvertInt32ToWString(in_key));
}

} // namespace

// Without the defaults the map starts empty, and GetProperty throws for a key until SetProperty
// has stored it. The connection is kept as a plain pointer and must outlive the statement's use of
// it.
DSIStatement::DSIStatement(IConnection* in_connection, bool in_initializeDefaults)
    : m_warningListener(nullptr), m_connection(in_connection)
{
    if (in_initializeDefaults)
    {
        SetDefaultPropertyValuesAndLimitations();
    }
}

DSIStatement::~DSIStatement()
{
    ClearPropertyValues();
}

void DSIStatement::SetDefaultPropertyValuesAndLimitations()
{
    try
    {
        for (const auto& property : DSIStmtProperties::GetInstance().GetDefaultStatementProperties())
        {
            // Each statement gets its own copy, since SetProperty takes ownership and later
            // deletes what it replaces.
            SetProperty(property.first, property.second->Clone());
        }
    }
    catch (...)
    {
        // When this runs from the constructor, an exception means the destructor will not run. The
        // map holds raw pointers, so the values stored so far must be deleted here.
        ClearPropertyValues();
        TOLVA_RETHROW;
    }
}

void DSIStatement::ClearPropertyValues()
{
    m_propertyGeneration.fetch_add(1, std::memory_order_acq_rel);
    // Null tells the timeout's keeper that no value remains once the map is emptied.
    KeepQueryTimeout(nullptr);
    DSIPropertyUtilities::DeletePropertyValues(m_statementProperties);
}

SharedPtr<IMessageSource> DSIStatement::GetMessageSource()
{
    return m_connection->GetMessageSource();
}

IWarningListener* DSIStatement::GetWarningListener()
{
    return m_warningListener;
}

void DSIStatement::RegisterWarningListener(IWarningListener* in_warningListener)
{
    m_warningListener = in_warningListener;
}

void DSIStatement::ClonePropertyMap(DSIStmtPropertyKeyValueMap& io_propertyMap)
{
    DSIPropertyUtilities::ClonePropertyValues(m_statementProperties, io_propertyMap);
}

AttributeData* DSIStatement::GetCustomProperty(tolva_int32 in_key)
{
    TOLVA_THROW(DSIException(DIAG_INVALID_ATTR_OPT_IDENT, "CustomPropNotFound", StmtKeyParameter(in_key)));
}

AttributeType DSIStatement::GetCustomPropertyType(tolva_int32 in_key)
{
    // Goes through the virtual GetCustomProperty, so a subclass that overrides that one gets the
    // matching type as well.
    return GetCustomProperty(in_key)->GetType();
}

void DSIStatement::SetCustomProperty(tolva_int32 in_key, AttributeData* in_value)
{
    // The value is consumed even when the key is refused, so the caller must not delete it after
    // the exception.
    delete in_value;
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "CustomPropNotFound", StmtKeyParameter(in_key)));
}

bool DSIStatement::IsCustomProperty(tolva_int32 in_key)
{
    return false;
}

ILogger* DSIStatement::GetLog()
{
    return m_connection->GetLog();
}

IConnection* DSIStatement::GetParentConnection()
{
    return m_connection;
}

// The statement still owns the returned value; replacing the property through SetProperty deletes
// it.
const AttributeData* DSIStatement::GetProperty(DSIStmtPropertyKey in_key)
{
    const DSIStmtPropertyKeyValueMap::const_iterator found = m_statementProperties.find(in_key);
    if (m_statementProperties.end() == found)
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "DSIStmtPropNotFound", StmtKeyParameter(in_key)));
    }
    return found->second;
}

void DSIStatement::SetProperty(DSIStmtPropertyKey in_key, AttributeData* in_value)
{
    // Counts every call, even one that stores an equal value, so a changed number means "possibly
    // different".
    m_propertyGeneration.fetch_add(1, std::memory_order_acq_rel);
    // A new key gets a null slot here, which makes the delete below harmless.
    AttributeData*& slot = m_statementProperties[in_key];
    // Storing the pointer already held must not delete it, or the slot would be left dangling.
    if (slot != in_value)
    {
        delete slot;
    }
    slot = in_value;
    if (DSI_STMT_QUERY_TIMEOUT == in_key)
    {
        KeepQueryTimeout(in_value);
    }
}

void DSIStatement::NotifyCursorNameChange(const tolva_wstring& in_cursorName)
{
}

void DSIStatement::OnCancel()
{
}

void DSIStatement::ClearCancel()
{
}

// True means the key has limit keys, not that both bounds exist: either output may be null. On
// false the outputs are left untouched.
bool DSIStatement::ReadLimits(DSIStmtPropertyKey in_key, const AttributeData*& out_max,
                              const AttributeData*& out_min) const
{
    DSIStmtPropertyLimitKeys limits;
    if (!DSIStmtProperties::GetInstance().MapDSIStmtPropKeyToDSIStmtPropLimitations(in_key, limits))
    {
        return false;
    }
    const auto maxLimit = m_statementProperties.find(limits.maxLimit);
    const auto minLimit = m_statementProperties.find(limits.minLimit);
    out_max = (m_statementProperties.end() == maxLimit) ? nullptr : maxLimit->second;
    out_min = (m_statementProperties.end() == minLimit) ? nullptr : minLimit->second;
    // A maximum of 0 bounds nothing.
    if ((nullptr != out_max) && (0 == out_max->GetUIntNativeValue()))
    {
        // By default DSI_STMT_MAX_ROWS has both limits at 0. Dropping the maximum keeps the
        // callers from seeing equal bounds and taking 0 as the one allowed value.
        out_max = nullptr;
    }
    return true;
}

bool DSIStatement::IsValueSupported(DSIStmtPropertyKey in_key, AttributeData* in_value)
{
    // These two are 0 or 1 switches without limit keys, so they must be answered before
    // ReadLimits, whose false leads to an exception.
    if ((DSI_STMT_RETRIEVE_DATA == in_key) || (DSI_STMT_NOSCAN == in_key))
    {
        const tolva_unsigned_native value = in_value->GetUIntNativeValue();
        return (0 == value) || (1 == value);
    }
    const AttributeData* maxLimit = nullptr;
    const AttributeData* minLimit = nullptr;
    if (!ReadLimits(in_key, maxLimit, minLimit))
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "DSIStmtPropLimitNotFound", StmtKeyParameter(in_key)));
    }
    const tolva_unsigned_native value = in_value->GetUIntNativeValue();
    if ((nullptr != minLimit) && (nullptr != maxLimit) &&
        (minLimit->GetUIntNativeValue() == maxLimit->GetUIntNativeValue()))
    {
        return value == maxLimit->GetUIntNativeValue();
    }
    if ((nullptr != maxLimit) && (value > maxLimit->GetUIntNativeValue()))
    {
        return false;
    }
    return (nullptr == minLimit) || (value >= minLimit->GetUIntNativeValue());
}

// With stored limits 10 and 100, a request of 500 gives a copy of 100, 5 gives a copy of 10, and
// 50 gives null. The copy is a new object, separate from the stored limit.
AttributeData* DSIStatement::GetNewSimilarValue(DSIStmtPropertyKey in_key, AttributeData* in_requestedValue)
{
    const AttributeData* maxLimit = nullptr;
    const AttributeData* minLimit = nullptr;
    if (m_statementProperties.empty() || !ReadLimits(in_key, maxLimit, minLimit))
    {
        return nullptr;
    }
    const tolva_unsigned_native value = in_requestedValue->GetUIntNativeValue();
    if ((nullptr != minLimit) && (nullptr != maxLimit) &&
        (minLimit->GetUIntNativeValue() == maxLimit->GetUIntNativeValue()))
    {
        // Equal bounds give no substitute, even for a value that IsValueSupported rejects.
        return nullptr;
    }
    if ((nullptr != maxLimit) && (value > maxLimit->GetUIntNativeValue()))
    {
        return maxLimit->Clone();
    }
    if ((nullptr != minLimit) && (value < minLimit->GetUIntNativeValue()))
    {
        return minLimit->Clone();
    }
    return nullptr;
}

} // namespace DSI
} // namespace Tolva
