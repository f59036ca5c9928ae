// The hooks through which a data store bends the ODBC layer's standard
// behaviour; every default keeps that behaviour.
#pragma once

#include "DSI/DSITypes.h"

namespace Tolva {
namespace Support {
// Declares the set of virtual hooks that a data store can override to observe or adjust single
// ODBC calls. The ODBC layer calls them around its own work: pre-hooks receive arguments before
// they are used, post-hooks receive results or metadata afterwards, and the boolean hooks select a
// behaviour. Changes travel back through the reference and pointer parameters whose names start
// with io_ or out_, or through the return value. The class holds no data, and a few hooks must be
// overridden in pairs to stay consistent.
class SqlCData;
class SqlCTypeMetadata;
class SqlTypeMetadata;
} // namespace Support

namespace DSI {

class IColumn;
class IConnection;
class IQueryExecutor;
class IStatement;

// Usable as it stands, since no hook is pure virtual. A derived class must repeat a signature
// exactly, including const, or it adds an overload instead of replacing the default.
class ODBCSemantics
{
public:
    enum ConnectionMethod
    {
        SQL_BROWSE_CONNECT = 0,
        SQL_CONNECT = 1,
        SQL_DRIVER_CONNECT = 2
    };

    // The values matter: the default of FetchAndConvertExtraDataToComputeConvertedLength compares
    // the context with 2 instead of naming the enumerators.
    enum FetchAndConvertContext
    {
        FETCHING_AND_CONVERTING_BOUND_COLUMN = 0,
        FETCHING_AND_CONVERTING_BOUND_OUTPUT_PARAMETER = 1
    };

    // Virtual so that a derived object can be deleted through a pointer to this class.
    virtual ~ODBCSemantics() {}

    virtual void NotifyConnectionMethod(IConnection& in_connection, ConnectionMethod in_method) const;
    virtual void OnSqlDescribeParamReturnsZeroSize(IStatement& in_statement) const;
    // 0: no limit.
    virtual tolva_uint64 GetRowLimit(IStatement& in_statement) const;
    virtual void GetSensitiveKeyValue(IConnection& in_connection, const tolva_wstring& in_key,
                                      tolva_wstring& io_value, const DSIConnSettingRequestMap& in_odbcSectionSettings);
    // Must be overridden together with GetRowLimit.
    virtual void OnRowLimitReached(IStatement& in_statement) const;
    // True: the ODBC layer keeps the statuses itself.
    virtual bool HandleParameterSetStatuses(IQueryExecutor& in_executor, tolva_uint16* io_statusArray,
                                            tolva_uint16* io_secondArray, tolva_unsigned_native in_setCount);
    // The binding's own arguments arrive by value, so an override can alter just the two metadata
    // objects. To change the arguments themselves, use SqlBindParameterPreHook.
    virtual void SqlBindParameterPostHook(IStatement& in_statement, tolva_uint16 in_parameterNumber,
                                          DSIParameterType in_ioType, tolva_int16 in_cType, tolva_int16 in_sqlType,
                                          tolva_unsigned_native in_columnSize, tolva_int16 in_decimalDigits,
                                          bool in_flag, tolva_signed_native in_value, SqlTypeMetadata& io_sqlMetadata,
                                          SqlCTypeMetadata& io_cMetadata);
    virtual tolva_wstring::CaseInsensitiveBehaviour
    GetCaseInsensitiveBehaviourForConnSettings(IConnection& in_connection);
    // Everything but the statement is a non-const reference, the two pointers included, so an
    // override can replace the parameter number, types, sizes or buffers.
    virtual void SqlBindParameterPreHook(IStatement& in_statement, tolva_uint16& io_parameterNumber,
                                         tolva_int16& io_ioType, tolva_int16& io_cType, tolva_int16& io_sqlType,
                                         tolva_unsigned_native& io_columnSize, tolva_int16& io_decimalDigits,
                                         void*& io_value, tolva_signed_native& io_bufferLength,
                                         tolva_signed_native*& io_lengthIndicator);
    // The column number and SQL metadata are read-only here; io_target is what an override can
    // modify.
    virtual void SqlGetDataPreHook(IStatement& in_statement, tolva_uint16 in_column,
                                   const SqlTypeMetadata& in_sqlMetadata, SqlCData& io_target);
    // False: SqlGetDataPreHook does nothing, and a cursor (asking once) skips
    // it on every call. Must be overridden together with SqlGetDataPreHook.
    virtual bool HasSqlGetDataPreHook() const;
    virtual bool AllowFakeTransactions(IConnection& in_connection);
    // The connection's current catalog, whatever the table.
    virtual tolva_wstring GetFilterForNullCatalog(DSIMetadataTableID in_tableId, IStatement& in_statement);
    virtual bool EnableAutoIPDByDefault(IConnection& in_connection);
    // An override changes the numeric attribute by writing to io_value; the default leaves the
    // value already there.
    virtual void SQLColAttributeNumericPostHook(IStatement& in_statement, const IColumn& in_column,
                                                tolva_uint16 in_fieldIdentifier, tolva_signed_native& io_value);
    // Results are changed by writing through the four pointers, while in_metadata is there to be
    // consulted. The default writes nothing.
    virtual void SQLDescribeParamPostHook(IStatement& in_statement, tolva_uint16 in_parameter,
                                          tolva_int16* io_dataType, tolva_unsigned_native* io_parameterSize,
                                          tolva_int16* io_decimalDigits, tolva_int16* io_nullable,
                                          const SqlTypeMetadata& in_metadata);
    // The name is part of the interface.
    virtual bool StrictFowardOnlyCursorOrientation(IConnection& in_connection);
    // True by default for any metadata, which is not examined.
    virtual bool IsLengthKnown(const SqlTypeMetadata& in_metadata);
    virtual bool FetchAndConvertExtraDataToComputeConvertedLength(FetchAndConvertContext in_context,
                                                                  const SqlTypeMetadata& in_metadata);
    // Answers through two separate flags, one for the user name and one for the authentication
    // string; by default both are false.
    virtual void SQLConnectEmptyStringAsNull(bool& out_userNameEmptyIsNull, bool& out_authenticationEmptyIsNull);
};

} // namespace DSI
} // namespace Tolva
