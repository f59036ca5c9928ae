// The IRD of a statement: the current result's columns as the data store
// reports them. It keeps no records: every field is computed from the
// attached column list when it is read.
#pragma once

#include "ODBC/Descriptor/Descriptor.h"

namespace Tolva {
namespace DSI {
class IColumn;
class IColumns;
} // namespace DSI

namespace ODBC {

class Statement;

class ImplRowDescriptor : public Descriptor
{
public:
    ImplRowDescriptor(SharedPtr<IMessageSource> in_messageSource, ILogger* in_log, Statement& in_statement);

    void GetField(IWarningListener* in_warnings, SQLSMALLINT in_recNumber, SQLSMALLINT in_field,
                  SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength,
                  bool in_lengthsInChars) const override;
    void SetField(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER in_value,
                  SQLINTEGER in_bufferLength) override;
    bool DynamicHasRecord(SQLSMALLINT in_recNumber) const override { return HasRecord(in_recNumber); }
    void CopyDesc(const Descriptor& in_source) override;
    void GetRecord(IWarningListener* in_warnings, SQLSMALLINT in_recNumber, SQLWCHAR* out_name,
                   SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength, SQLSMALLINT* out_type,
                   SQLSMALLINT* out_subType, SQLLEN* out_length, SQLSMALLINT* out_precision, SQLSMALLINT* out_scale,
                   SQLSMALLINT* out_nullable) const override;
    void SetRecord(SQLSMALLINT in_recNumber, SQLSMALLINT in_type, SQLSMALLINT in_subType, SQLLEN in_length,
                   SQLSMALLINT in_precision, SQLSMALLINT in_scale, SQLPOINTER in_data, SQLLEN* in_stringLength,
                   SQLLEN* in_indicator) override;
    void RejectReadOnlyField(SQLSMALLINT in_field) const override;
    bool IsSupportedHeaderField(SQLSMALLINT in_field) const override;

    // The list must outlive the attachment; null attaches no columns.
    void PopulateRecords(const DSI::IColumns* in_columns);
    void Reset();
    bool IsPopulated() const { return m_isPopulated; }
    const DSI::IColumns* GetColumns() const { return m_columns; }
    bool HasRecord(SQLSMALLINT in_recNumber) const;
    // SQL_NO_DATA for a column the result does not have.
    DSI::IColumn& GetColumn(SQLSMALLINT in_recNumber) const;
    void GetRecordField(IWarningListener* in_warnings, DSI::IColumn& in_column, SQLSMALLINT in_field,
                        SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength,
                        bool in_lengthsInChars) const;

private:
    tolva_int64 GetOctetLength(DSI::IColumn& in_column) const;

    const DSI::IColumns* m_columns;
    bool m_isPopulated;
    Statement& m_statement;
};

} // namespace ODBC
} // namespace Tolva
