// One bound of an index seek as raw bytes in the index column's own type,
// read from a value expression. A listener: it reads again only after what
// the value depends on (a parameter, an outer row) said it changed, so the
// first update always reads. The converting form converts to the index
// column's type and says how the conversion came out, so that the seek can
// widen, narrow or empty its range.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "VAZAziruz/ETree/ETCacheInvalidationListener.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

#include <string>
#include <utility>

namespace Tolva {
namespace DSI {
class IConnection;
} // namespace DSI
namespace Support {
class IWarningListener;
class SqlData;
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

enum ETSeekConditionDataConversionStatus
{
    ET_SEEK_DATA_EXACT = 0,
    // Below or above the index type's range: no value to seek.
    ET_SEEK_DATA_TOO_SMALL = 1,
    ET_SEEK_DATA_TOO_LARGE = 2,
    // Converted with its fraction rounded down or up.
    ET_SEEK_DATA_ROUNDED_DOWN = 3,
    ET_SEEK_DATA_ROUNDED_UP = 4
};

class ETSeekConditionDataSource : public ETCacheInvalidationListener
{
public:
    const Support::SharedPtr<ETValueExpr>& GetValueExpr() const { return m_valueExpr; }
    // The bytes handed out and their length; out of range throws
    // SEInvalidOperationException naming GetData.
    std::pair<const void*, tolva_uint32> GetData() const;
    // True when the value was read again, false when the handed-out value
    // still holds; out_status tells how the value now handed out came out.
    virtual bool UpdateData(ETSeekConditionDataConversionStatus& out_status) = 0;
    // UpdateData as the seek-condition generators call it. A value that
    // reads rows of other relations (an outer row, whose moves need not be
    // announced) is read at every call and counts as re-read only when it
    // differs from the value handed out before.
    bool Refresh(ETSeekConditionDataConversionStatus& out_status);
    void SetReadsRows(bool in_readsRows) { m_readsRows = in_readsRows; }
    bool ReadsRows() const { return m_readsRows; }

protected:
    // A null value or type throws SEInvalidArgumentException; a type whose
    // buffer is not owned SEInvalidOperationException.
    ETSeekConditionDataSource(Support::SharedPtr<ETValueExpr> in_valueExpr, Support::SqlTypeMetadata* in_metadata,
                              bool in_nullAsEmpty);

    // Reads the value, one trailing terminator removed.
    Support::SqlData& ReadValue();
    // NULL is an empty value with in_nullAsEmpty, else no bytes.
    void SetData(Support::SqlData& in_data);
    void ClearData();
    // Drops one trailing all-zero code unit of a character value.
    static void RemoveNullTerminator(Support::SqlData& io_data);

    Support::SharedPtr<ETValueExpr> m_valueExpr;
    ETDataRequest m_valueRequest;
    ETSeekConditionDataConversionStatus m_status;
    const void* m_data;
    tolva_uint32 m_dataLength;
    bool m_nullAsEmpty;

private:
    bool m_readsRows = false;
    // The value last handed out, for a value that reads rows.
    bool m_hasLast = false;
    bool m_lastIsNull = false;
    const void* m_lastData = nullptr;
    ETSeekConditionDataConversionStatus m_lastStatus = ET_SEEK_DATA_EXACT;
    std::string m_lastBytes;
};

class ETConversionlessSeekConditionDataSource : public ETSeekConditionDataSource
{
public:
    // The value arrives in the index column's type.
    ETConversionlessSeekConditionDataSource(Support::SharedPtr<ETValueExpr> in_valueExpr,
                                            Support::SqlTypeMetadata* in_indexColumnMetadata, bool in_nullAsEmpty);

    bool UpdateData(ETSeekConditionDataConversionStatus& out_status) override;
};

class ETConvertingSeekConditionDataSource : public ETSeekConditionDataSource
{
public:
    // in_valueSize is the value column's character or binary size. A null
    // listener, or a pair of types the index cannot use, throws
    // SEInvalidArgumentException. Without a connection the process's
    // converter factory converts.
    ETConvertingSeekConditionDataSource(Support::SharedPtr<ETValueExpr> in_valueExpr,
                                        Support::SqlTypeMetadata* in_valueMetadata, tolva_uint32 in_valueSize,
                                        Support::SqlTypeMetadata* in_indexColumnMetadata,
                                        Support::IWarningListener* in_warningListener, bool in_nullAsEmpty,
                                        DSI::IConnection* in_connection);

    bool UpdateData(ETSeekConditionDataConversionStatus& out_status) override;

private:
    ETDataRequest m_target;
    Support::AutoPtr<Support::ISqlToSqlConverter> m_converter;
    Support::IWarningListener* m_warningListener;
};

} // namespace VAZAziruz
} // namespace Tolva
