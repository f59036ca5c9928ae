// The envelope in which one value travels up the execution tree: the value
// holder to fill (owned or borrowed), the SQL type wanted, the byte offset
// of the piece and the most bytes one call may write (RETRIEVE_ALL_DATA, -1,
// for the whole rest), and the DEFAULT marker. Nodes keep their operands'
// requests and refill them row after row; only the constructors, Initialize
// and CreateSqlData allocate.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaAbort.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {
class SqlData;
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ETDataRequest
{
public:
    // Empty: no holder, no type.
    ETDataRequest();
    // A new type of the SQL type and signedness and a holder for it, both owned.
    ETDataRequest(tolva_int16 in_sqlType, bool in_isUnsigned);
    // A holder for the type, owned; with in_ownsMetadata a private copy of
    // the type is made (the caller keeps its own), else the type is borrowed.
    ETDataRequest(Support::SqlTypeMetadata* in_metadata, bool in_ownsMetadata);
    // Borrows the caller's holder; a null holder throws SEInvalidArgumentException.
    explicit ETDataRequest(Support::SqlData* in_sqlData);
    // Borrows the caller's holder for one piece; a null holder is a broken invariant.
    ETDataRequest(Support::SqlData* in_sqlData, tolva_signed_native in_offset, tolva_signed_native in_maxSize)
        : m_metadata(nullptr), m_sqlData(in_sqlData), m_offset(in_offset), m_maxSize(in_maxSize),
          m_ownsSqlData(false), m_ownsMetadata(false), m_isDefault(false)
    {
        TOLVA_ASSERT(in_sqlData);
    }
    // An owning request's copy has a holder (and a type, when the source
    // owns one) of its own; a borrowing request's copy borrows the same holder.
    ETDataRequest(const ETDataRequest& in_another);
    ETDataRequest& operator=(const ETDataRequest& in_another);
    ~ETDataRequest();

    // Fills an empty request: its own holder for the type (and its own copy
    // of the type when it owns its metadata). A null type throws
    // SEInvalidArgumentException; a request that holds data already is a
    // broken invariant.
    void Initialize(Support::SqlTypeMetadata* in_metadata);
    // Start over in place, as the matching constructor.
    void CreateSqlData(tolva_int16 in_sqlType, bool in_isUnsigned);
    void CreateSqlData(Support::SqlTypeMetadata* in_metadata, bool in_ownsMetadata);
    void SetSqlData(Support::SqlData* in_sqlData);
    void Swap(ETDataRequest& io_another);

    // Wide text converted to the holder's encoding, the piece from the
    // offset; a null text makes the value NULL. True while more remains.
    bool SatisfyWith(const Support::tolva_wstring& in_text);
    // Raw bytes: piecewise for binary and character holders; a fixed-size
    // holder takes exactly its own length (another length throws
    // SEInvalidOperationException). A null source makes the value NULL.
    bool SatisfyWith(const void* in_source, tolva_uint32 in_length);
    // The source's value (or NULL) as raw bytes.
    bool SatisfyWith(Support::SqlData& in_source);

    Support::SqlData* GetSqlData() const { return m_sqlData; }
    // Null when the request borrows a holder.
    Support::SqlTypeMetadata* GetMetadata() const { return m_metadata; }
    tolva_signed_native GetOffset() const { return m_offset; }
    tolva_signed_native GetMaxSize() const { return m_maxSize; }
    void SetOffset(tolva_signed_native in_offset) { m_offset = in_offset; }
    void SetMaxSize(tolva_signed_native in_maxSize) { m_maxSize = in_maxSize; }
    bool IsDefault() const { return m_isDefault; }
    void SetDefault(bool in_isDefault) { m_isDefault = in_isDefault; }

private:
    Support::SqlTypeMetadata* m_metadata;
    Support::SqlData* m_sqlData;
    tolva_signed_native m_offset;
    tolva_signed_native m_maxSize;
    bool m_ownsSqlData;
    bool m_ownsMetadata;
    bool m_isDefault;
};

} // namespace VAZAziruz
} // namespace Tolva
