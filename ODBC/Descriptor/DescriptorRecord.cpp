// What application and parameter records share: the verbose type and the datetime or interval code.
#include "ODBC/Descriptor/DescriptorRecord.h"

#include "DSI/IConnection.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "Support/Exceptions/BadPrecisionException.h"
#include "Support/Exceptions/BadScaleException.h"
#include "Support/Exceptions/BadTypeMetadataException.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/TypeMetadata.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Holds a record's verbose type and its datetime or interval code, and keeps them in step with the
// concise type, which is passed in or set through SetConciseType. Setting the type or the code
// derives a concise type once the two fit together, and SetTypeAndIntervalCode goes the other way,
// from concise type to the pair. A pair that does not fit yet may be stored, and CheckConsistency
// judges it later. The connection supplies the type utilities and must not be null.
DescriptorRecord::DescriptorRecord(DSI::IConnection* in_connection, SQLSMALLINT in_type, SQLSMALLINT in_intervalCode)
    : m_type(in_type), m_intervalCode(in_intervalCode), m_connection(in_connection),
      m_sqlTypeUtilities(in_connection->GetSqlDataTypeUtilities()),
      m_cTypeUtilities(in_connection->GetSqlCDataTypeUtilities()), m_isConsistencyVerified(false)
{
}

// The copy takes over type, code and connection but starts unverified, so it has to pass
// CheckConsistency itself even when the source already had.
DescriptorRecord::DescriptorRecord(const DescriptorRecord& in_other)
    : m_type(in_other.m_type), m_intervalCode(in_other.m_intervalCode), m_connection(in_other.m_connection),
      m_sqlTypeUtilities(in_other.m_sqlTypeUtilities), m_cTypeUtilities(in_other.m_cTypeUtilities),
      m_isConsistencyVerified(false)
{
}

// Success is remembered: while the flag is set, neither argument is looked at. The tests run from
// the verbose type to the concise type, the code and then the metadata, and the first failure
// decides the error reported.
void DescriptorRecord::CheckConsistency(SQLSMALLINT in_conciseType, const TypeMetadata* in_metadata)
{
    if (m_isConsistencyVerified)
    {
        return;
    }
    if (!IsLegalType(m_type, in_conciseType))
    {
        DescriptorHelper::ThrowDescKey(DIAG_INCONSISTENT_DSCPTR_INFO, "IllegalDescType");
    }
    if (!IsLegalConciseType(in_conciseType))
    {
        DescriptorHelper::ThrowDescKey(DIAG_INCONSISTENT_DSCPTR_INFO, "IllegalDescConciseType");
    }
    // Catches a datetime type that was stored while its code was missing or wrong, for example
    // SQL_DATETIME with code 0.
    if ((SQL_DATETIME == m_type) && !DescriptorHelper::IsDatetimeCode(m_intervalCode))
    {
        DescriptorHelper::ThrowDescKey(DIAG_INCONSISTENT_DSCPTR_INFO, "InvalidDatetimeCodeIdent");
    }
    if ((SQL_INTERVAL == m_type) && !DescriptorHelper::IsIntervalCode(m_intervalCode))
    {
        DescriptorHelper::ThrowDescKey(DIAG_INCONSISTENT_DSCPTR_INFO, "InvalidIntervalCode");
    }
    // The metadata is optional; with null the type and code tests alone decide.
    if (nullptr != in_metadata)
    {
        // Translates the metadata's exceptions into diagnostics: precision and scale faults share
        // one state and other metadata faults count as inconsistent descriptor information. The
        // original localizable message is kept in each case.
        try
        {
            in_metadata->CheckValidity();
        }
        catch (const BadPrecisionException& e)
        {
            TOLVA_THROW(ErrorException(DIAG_INVALID_PRECISION_OR_SCALE, e.GetLocalizableDiagnostic(), -1, -1));
        }
        catch (const BadScaleException& e)
        {
            TOLVA_THROW(ErrorException(DIAG_INVALID_PRECISION_OR_SCALE, e.GetLocalizableDiagnostic(), -1, -1));
        }
        catch (const BadTypeMetadataException& e)
        {
            TOLVA_THROW(ErrorException(DIAG_INCONSISTENT_DSCPTR_INFO, e.GetLocalizableDiagnostic(), -1, -1));
        }
    }
    // Set last, so a check that throws leaves the record unverified and the next call runs all the
    // tests again.
    m_isConsistencyVerified = true;
}

// Custom types of the C side and of the SQL side are both accepted, since application and
// parameter records share this check.
bool DescriptorRecord::IsLegalConciseType(SQLSMALLINT in_conciseType)
{
    return IsLegalGeneralType(in_conciseType) || m_sqlTypeUtilities.IsDatetimeType(in_conciseType) ||
           m_sqlTypeUtilities.IsIntervalType(in_conciseType) || m_cTypeUtilities.IsSupportedCustomType(in_conciseType) ||
           m_sqlTypeUtilities.IsSupportedCustomType(in_conciseType);
}

// The last two alternatives tie the verbose type to its family: SQL_INTERVAL passes there with
// concise type 107 but not with 93.
bool DescriptorRecord::IsLegalType(SQLSMALLINT in_type, SQLSMALLINT in_conciseType)
{
    return IsLegalGeneralType(in_type) || m_cTypeUtilities.IsSupportedCustomType(in_type) ||
           m_sqlTypeUtilities.IsSupportedCustomType(in_type) ||
           ((SQL_DATETIME == in_type) && m_sqlTypeUtilities.IsDatetimeType(in_conciseType)) ||
           ((SQL_INTERVAL == in_type) && m_sqlTypeUtilities.IsIntervalType(in_conciseType));
}

void DescriptorRecord::SetType(SQLSMALLINT in_type)
{
    // SQL_DATETIME and SQL_INTERVAL take their concise type from the code;
    // set before its code, the type waits for it, and until then the
    // consistency check refuses the record.
    if (SQL_DATETIME == in_type)
    {
        if (!DescriptorHelper::IsDatetimeCode(m_intervalCode))
        {
            m_type = in_type;
            return;
        }
        // With code 3 already stored, SQL_DATETIME leads to SQL_TYPE_TIMESTAMP. This path leaves
        // m_type to SetConciseType.
        SetConciseType(DescriptorHelper::GetConciseTypeForDatetimeSubcode(m_intervalCode));
        return;
    }
    if (SQL_INTERVAL == in_type)
    {
        if (!DescriptorHelper::IsIntervalCode(m_intervalCode))
        {
            m_type = in_type;
            return;
        }
        SetConciseType(DescriptorHelper::GetConciseTypeForIntervalSubcode(m_intervalCode));
        return;
    }
    // Checked before any member changes, so a refused type leaves the record as it was.
    if (!IsLegalGeneralType(in_type))
    {
        DescriptorHelper::ThrowDescKey(DIAG_INCONSISTENT_DSCPTR_INFO, "IllegalDescType");
    }
    // Stored before the call, so SetConciseType already sees the new type.
    m_type = in_type;
    SetConciseType(in_type);
}

// The result tells whether the code changed, not whether it is valid: a code out of range is
// stored and still gives true.
bool DescriptorRecord::SetDatetimeIntervalCode(SQLSMALLINT in_code)
{
    if (in_code == m_intervalCode)
    {
        return false;
    }
    m_intervalCode = in_code;
    // The code of a datetime or interval record names its concise type; a
    // code that does not fit the type waits for the consistency check.
    if ((SQL_DATETIME == m_type) && DescriptorHelper::IsDatetimeCode(in_code))
    {
        SetConciseType(DescriptorHelper::GetConciseTypeForDatetimeSubcode(in_code));
    }
    else if ((SQL_INTERVAL == m_type) && DescriptorHelper::IsIntervalCode(in_code))
    {
        // For an interval record, code 7 selects concise type 107.
        SetConciseType(DescriptorHelper::GetConciseTypeForIntervalSubcode(in_code));
    }
    return true;
}

// Does no validation and overwrites both members. 93 gives SQL_DATETIME with code 3, 107 gives
// SQL_INTERVAL with code 7, and SQL_INTEGER gives itself with code 0.
void DescriptorRecord::SetTypeAndIntervalCode(SQLSMALLINT in_conciseType)
{
    m_type = DescriptorHelper::GetDescTypeFromConciseType(in_conciseType);
    m_intervalCode = DescriptorHelper::GetIntervalCodeFromConciseType(in_conciseType);
}

} // namespace ODBC
} // namespace Tolva
