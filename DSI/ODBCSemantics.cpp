// The hooks through which a data store bends the ODBC layer's standard behaviour.
#include "DSI/ODBCSemantics.h"

#include "DSI/IConnection.h"
#include "DSI/IStatement.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Supplies the default answers for the data store hooks, so that a store overrides just the
// behaviour it needs to change. The notification, pre- and post-hooks have empty bodies and leave
// their reference and pointer arguments as the caller set them, while the query hooks return fixed
// answers. Two pairs depend on each other: OnRowLimitReached calls the virtual GetRowLimit to
// choose its abort message, and HasSqlGetDataPreHook tells the caller whether SqlGetDataPreHook is
// worth calling. No state is kept between calls.
void ODBCSemantics::NotifyConnectionMethod(IConnection& in_connection, ConnectionMethod in_method) const
{
}

void ODBCSemantics::OnSqlDescribeParamReturnsZeroSize(IStatement& in_statement) const
{
}

tolva_uint64 ODBCSemantics::GetRowLimit(IStatement& in_statement) const
{
    return 0;
}

// The empty body leaves io_value as the caller passed it in, so an override that does not know
// in_key can simply return.
void ODBCSemantics::GetSensitiveKeyValue(IConnection& in_connection, const tolva_wstring& in_key,
                                         tolva_wstring& io_value,
                                         const DSIConnSettingRequestMap& in_odbcSectionSettings)
{
}

// Both paths abort, because with the default limit of 0 there is no limit to reach.
void ODBCSemantics::OnRowLimitReached(IStatement& in_statement) const
{
    // The call is virtual, so it sees a derived class's limit. With an override that returns 100
    // the first message names the missing partner override; with the default 0 the second one
    // reports a call that should not happen.
    if (0 != GetRowLimit(in_statement))
    {
        TOLVA_ABORT("OnRowLimitReached must be overriden if GetRowLimit is.");
    }
    TOLVA_ABORT("Should never be called, unless GetRowLimit is overriden.");
}

// Answers false without reading or writing either status array, and in_setCount plays no part.
bool ODBCSemantics::HandleParameterSetStatuses(IQueryExecutor& in_executor, tolva_uint16* io_statusArray,
                                               tolva_uint16* io_secondArray, tolva_unsigned_native in_setCount)
{
    return false;
}

void ODBCSemantics::SqlBindParameterPostHook(IStatement& in_statement, tolva_uint16 in_parameterNumber,
                                             DSIParameterType in_ioType, tolva_int16 in_cType, tolva_int16 in_sqlType,
                                             tolva_unsigned_native in_columnSize, tolva_int16 in_decimalDigits,
                                             bool in_flag, tolva_signed_native in_value,
                                             SqlTypeMetadata& io_sqlMetadata, SqlCTypeMetadata& io_cMetadata)
{
}

tolva_wstring::CaseInsensitiveBehaviour
ODBCSemantics::GetCaseInsensitiveBehaviourForConnSettings(IConnection& in_connection)
{
    return tolva_wstring::CIB_DEFAULT;
}

void ODBCSemantics::SqlBindParameterPreHook(IStatement& in_statement, tolva_uint16& io_parameterNumber,
                                            tolva_int16& io_ioType, tolva_int16& io_cType, tolva_int16& io_sqlType,
                                            tolva_unsigned_native& io_columnSize, tolva_int16& io_decimalDigits,
                                            void*& io_value, tolva_signed_native& io_bufferLength,
                                            tolva_signed_native*& io_lengthIndicator)
{
}

void ODBCSemantics::SqlGetDataPreHook(IStatement& in_statement, tolva_uint16 in_column,
                                      const SqlTypeMetadata& in_sqlMetadata, SqlCData& io_target)
{
}

bool ODBCSemantics::HasSqlGetDataPreHook() const
{
    return false;
}

bool ODBCSemantics::AllowFakeTransactions(IConnection& in_connection)
{
    return false;
}

// Follows the statement to its parent connection and returns the current catalog by value. Each
// step is dereferenced directly, so the connection must exist and its property must hold a wide
// string.
tolva_wstring ODBCSemantics::GetFilterForNullCatalog(DSIMetadataTableID in_tableId, IStatement& in_statement)
{
    return *in_statement.GetParentConnection()->GetProperty(DSI_CONN_CURRENT_CATALOG)->GetWStringValue();
}

bool ODBCSemantics::EnableAutoIPDByDefault(IConnection& in_connection)
{
    return true;
}

void ODBCSemantics::SQLColAttributeNumericPostHook(IStatement& in_statement, const IColumn& in_column,
                                                   tolva_uint16 in_fieldIdentifier, tolva_signed_native& io_value)
{
}

void ODBCSemantics::SQLDescribeParamPostHook(IStatement& in_statement, tolva_uint16 in_parameter,
                                             tolva_int16* io_dataType, tolva_unsigned_native* io_parameterSize,
                                             tolva_int16* io_decimalDigits, tolva_int16* io_nullable,
                                             const SqlTypeMetadata& in_metadata)
{
}

bool ODBCSemantics::StrictFowardOnlyCursorOrientation(IConnection& in_connection)
{
    return true;
}

bool ODBCSemantics::IsLengthKnown(const SqlTypeMetadata& in_metadata)
{
    return true;
}

bool ODBCSemantics::FetchAndConvertExtraDataToComputeConvertedLength(FetchAndConvertContext in_context,
                                                                     const SqlTypeMetadata& in_metadata)
{
    // Both declared contexts pass: 0 for a bound column and 1 for a bound output parameter. A
    // context added with the value 2 or more would get false until this test is changed.
    return in_context < 2;
}

void ODBCSemantics::SQLConnectEmptyStringAsNull(bool& out_userNameEmptyIsNull, bool& out_authenticationEmptyIsNull)
{
    // Both flags are assigned here, so the caller need not initialise them. An override has to set
    // both as well.
    out_userNameEmptyIsNull = false;
    out_authenticationEmptyIsNull = false;
}

} // namespace DSI
} // namespace Tolva
