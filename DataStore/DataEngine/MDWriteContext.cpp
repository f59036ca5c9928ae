// Carries out INSERT, UPDATE and DELETE on one table as batched MongoDB bulk writes.
#include "DataStore/DataEngine/MDWriteContext.h"

#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/DataEngine/MDQueryContext.h"
#include "DataStore/DataEngine/MDSourceName.h"
#include "DataStore/Metadata/MDTableMetadata.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <cstring>

namespace Tolva {
namespace DocODBC {

namespace {

const char* const WRITE_CONTEXT_CLASS = "MDWriteContext";
const char* const WRITE_CONTEXT_FILE = "DataEngine/MDWriteContext";
const char* const WRITE_CONTEXT_ID_KEY = "_id";

const char* WriteContextDmlName(int in_dmlType)
{
    switch (in_dmlType)
    {
    case 0: return "INSERT";
    case 1: return "UPDATE";
    case 2: return "DELETE";
    default: return "UNKNOWN";
    }
}

Support::tolva_wstring WriteContextNumber(tolva_uint64 in_number)
{
    return Support::tolva_wstring(std::to_string(in_number));
}

[[noreturn]] void WriteContextInvalidOperation(const char* in_function, int in_line)
{
    TOLVA_THROW(Support::InvalidOperationException(
        Support::SupportError(Support::TL_ERR_INVALID_OPR),
        std::vector<Support::tolva_wstring>{Support::tolva_wstring(in_function),
                                            Support::tolva_wstring(WRITE_CONTEXT_FILE),
                                            Support::tolva_wstring(std::to_string(in_line))}));
}

// An index column's value as a 32-bit position; false when it is not a whole number in range.
bool WriteContextIndexValue(const Support::SqlData& in_value, tolva_int32& out_index)
{
    // The const_cast is there only because GetBuffer is not const; the value is only read. A NULL
    // must be turned away by the caller, as WriteData does, since its buffer is read here without
    // a check.
    void* buffer = const_cast<Support::SqlData&>(in_value).GetBuffer();
    tolva_int64 wide = 0;
    // The pointer cast must match the width the type says the buffer holds. Only the four signed
    // integer types are accepted; the default branch refuses the rest, so a text "3" is no
    // position.
    switch (in_value.GetMetadata()->GetTDWType())
    {
    case Support::TDW_SQL_SINTEGER: wide = *static_cast<const tolva_int32*>(buffer); break;
    case Support::TDW_SQL_SBIGINT: wide = *static_cast<const tolva_int64*>(buffer); break;
    case Support::TDW_SQL_SSMALLINT: wide = *static_cast<const tolva_int16*>(buffer); break;
    case Support::TDW_SQL_STINYINT: wide = *static_cast<const tolva_int8*>(buffer); break;
    default: return false;
    }
    // Only a BIGINT can fail this test. 2147483648 is refused here, where a bare cast to 32 bits
    // would turn it into a negative position.
    if ((wide < INT32_MIN) || (wide > INT32_MAX))
    {
        return false;
    }
    out_index = static_cast<tolva_int32>(wide);
    return true;
}

} // namespace

// The client and the query context are kept as references, so both must outlive this object. A
// batch size of 0 becomes 1, which sends each queued row in a bulk of its own.
MDWriteContext::MDWriteContext(MDClient& in_client, const MDQueryContext& in_queryContext, tolva_uint16 in_batchSize,
                               Support::ILogger* in_log, std::shared_ptr<MDExecutionTracker> in_tracker)
    : m_tracker(std::move(in_tracker)),
      m_writtenRows(0),
      m_isFinishing(false),
      m_container(in_client.GetSetting().m_alternativeSourceTypeAsString,
                  in_client.GetSetting().m_enableIdxIndicatorForEmptyVT,
                  in_client.GetSetting().m_enableIdxIndicatorForNullVT),
      m_collection(nullptr),
      m_bulk(nullptr),
      m_dmlType(DML_INSERT),
      m_client(in_client),
      m_queryContext(in_queryContext),
      m_log(in_log),
      m_idColumn(0),
      m_jsonColumn(NO_COLUMN),
      m_batchSize((0 == in_batchSize) ? 1 : in_batchSize),
      m_batchCount(0),
      m_isVirtualTable(false),
      m_hasId(false),
      m_isJsonColumn(false),
      m_hasOtherColumn(false),
      m_lastCopiedColumn(NO_COLUMN),
      m_nullColumnOmitted(false),
      m_indexIndicatorRow(false),
      m_vtDeeperBulk(nullptr),
      m_vtLevel0Bulk(nullptr),
      m_hasDeeperOps(false),
      m_level0Ops(0),
      m_deeperRows(0)
{
}

MDWriteContext::~MDWriteContext()
{
    // The logger may be gone by now: no log line.
    Release();
}

// Lets callers skip turning BSON into JSON text for every row when the line would not be logged. A
// null logger counts as logging off.
bool MDWriteContext::IsDebugLogged() const
{
    return (nullptr != m_log) &&
           ((Support::LOG_DEBUG == m_log->GetLogLevel()) || (Support::LOG_TRACE == m_log->GetLogLevel()));
}

void MDWriteContext::LogOperation(const char* in_function, const char* in_operation, const bson_t* in_filter,
                                  const bson_t* in_update, const bson_t* in_options) const
{
    if (!IsDebugLogged())
    {
        return;
    }
    MD_LOG_DEBUG(m_log, WRITE_CONTEXT_CLASS, in_function, "%s: %s, %s, %s", in_operation,
                 MDBsonConverter::BsonToJsonString(in_filter).c_str(),
                 MDBsonConverter::BsonToJsonString(in_update).c_str(),
                 MDBsonConverter::BsonToJsonString(in_options).c_str());
}

void MDWriteContext::Clear()
{
    MD_LOG_ENTRANCE(m_log, WRITE_CONTEXT_CLASS, "Clear");
    Release();
}

// The container is cleared before the row values are deleted, because it was handed pointers to
// them through SetData. The values go before the type descriptions they were created from. The
// written-row count and the finishing flag are left alone; Initialize resets those.
void MDWriteContext::Release()
{
    m_container.Clear();
    for (Support::SqlData* data : m_rowData)
    {
        delete data;
    }
    m_rowData.clear();
    for (Support::SqlTypeMetadata* type : m_rowTypes)
    {
        delete type;
    }
    m_rowTypes.clear();
    m_columns.clear();
    m_columnKeys.clear();
    m_indexValues.clear();
    if (nullptr != m_collection)
    {
        mongoc_collection_destroy(m_collection);
        m_collection = nullptr;
    }
    // The list holds the addresses of the members, so each one is set to null once destroyed and a
    // second Release, from the destructor after a Clear, does not free it twice. Destroying a bulk
    // that was not executed drops its queued operations.
    for (mongoc_bulk_operation_t** bulk : {&m_bulk, &m_vtDeeperBulk, &m_vtLevel0Bulk})
    {
        if (nullptr != *bulk)
        {
            mongoc_bulk_operation_destroy(*bulk);
            *bulk = nullptr;
        }
    }
    m_preparedParents.clear();
    m_bulkSets.clear();
    m_vtSets.clear();
    m_batchCount = 0;
    m_level0Ops = 0;
    m_deeperRows = 0;
    m_isVirtualTable = false;
    m_hasId = false;
    m_hasDeeperOps = false;
    m_isJsonColumn = false;
    m_hasOtherColumn = false;
}

// Must run before any row is written: it fixes the column numbers, finds the key columns and sizes
// the per-column storage. It starts with Clear, so one object can serve several statements, and
// anything still queued from the one before is dropped.
void MDWriteContext::Initialize(const MDTableMetadata& in_table, int in_dmlType)
{
    static const char* const FUNCTION = "Initialize";
    MD_LOG_ENTRANCE(m_log, WRITE_CONTEXT_CLASS, FUNCTION);
    MD_LOG_DEBUG(m_log, WRITE_CONTEXT_CLASS, FUNCTION, "Starting %s with batch size %hu", WriteContextDmlName(in_dmlType),
                 m_batchSize);
    Clear();
    m_writtenRows = 0;
    m_isFinishing = false;
    m_dmlType = in_dmlType;
    m_tableName = in_table.m_dsiiName;
    m_collection = m_client.GetCollection(in_table.m_catalogName, in_table.m_sourceName);
    if (nullptr == m_collection)
    {
        ThrowKey("MDFileOpenError", {Support::tolva_wstring::CreateFromUTF8(in_table.m_dsiiName)});
    }
    m_isVirtualTable = in_table.IsVirtual();
    std::vector<tolva_int32> levels;
    if (m_isVirtualTable)
    {
        // One slot per array level, -1 meaning that no index column has been found for it yet. An
        // array level of 1 gives two slots, 0 and 1. For a plain table the vector stays empty, so
        // the range check below refuses any index column.
        levels.assign(MDSourceName::CalculateArrayLevel(in_table.m_sourceField) + 1, -1);
    }
    m_idColumn = NO_COLUMN;
    m_jsonColumn = NO_COLUMN;
    for (const MDColumnMetadata& column : in_table.m_columns)
    {
        // Hidden columns take no number. With three columns and the second hidden, the third
        // becomes column 1, and that is the number WriteData expects.
        if (column.m_hidden)
        {
            continue;
        }
        const tolva_uint16 number = static_cast<tolva_uint16>(m_columns.size());
        m_columns.push_back(column);
        if (MDSourceName::DOCUMENT_AS_JSON == column.m_sourceName)
        {
            m_jsonColumn = number;
        }
        tolva_uint32 level = 0;
        if (KeyType::KEY_ID == column.m_keyType)
        {
            if (NO_COLUMN != m_idColumn)
            {
                Support::TDWValueSupport::ThrowInvalidArgument(WRITE_CONTEXT_FILE, __LINE__);
            }
            m_idColumn = number;
        }
        else if (KeyType::KEY_INDEX == column.m_keyType)
        {
            level = MDSourceName::CalculateArrayLevel(column.m_sourceName);
            if (level >= levels.size())
            {
                ThrowKey("MDInvalidSchemaTable", {Support::tolva_wstring::CreateFromUTF8(in_table.m_dsiiName)});
            }
            levels[level] = number;
        }
        m_columnKeys.emplace_back(column.m_keyType, level);
    }
    if (NO_COLUMN == m_idColumn)
    {
        ThrowKey("MDInvalidSchemaTable", {Support::tolva_wstring::CreateFromUTF8(in_table.m_dsiiName)});
    }
    // A DELETE needs only the _id of the read side's current row, so it returns before the index
    // levels are checked and before any value storage is set up.
    if (DML_DELETE == m_dmlType)
    {
        return;
    }
    // Every array level must have its own index column; a slot still at -1 means that the table
    // cannot say where in that array a row belongs.
    for (tolva_int32 column : levels)
    {
        if (-1 == column)
        {
            ThrowKey("MDInvalidSchemaTable", {Support::tolva_wstring::CreateFromUTF8(in_table.m_dsiiName)});
        }
    }
    // Only the size matters here: the column numbers copied in are overwritten with -1 by
    // StartRow. For an UPDATE the vector stays empty, since WriteData refuses to assign key
    // columns before it would use it.
    if (DML_INSERT == m_dmlType)
    {
        m_indexValues = levels;
    }
    const tolva_uint16 count = static_cast<tolva_uint16>(m_columns.size());
    m_container.InitializeRows(in_table, count);
    // The slots start as null and CopyOrInitialize fills them the first time a column gets a
    // value, so unused columns cost no buffer.
    m_rowData.assign(count, nullptr);
    m_rowTypes.assign(count, nullptr);
}

mongoc_bulk_operation_t* MDWriteContext::NewBulk(bool in_ordered)
{
    return m_client.CreateBulkOperation(m_collection, in_ordered, nullptr);
}

// Resets what belongs to a single row, so that nothing given for the last row leaks into the next.
// The value copies in m_rowData stay allocated for reuse. An index of -1 means that no position
// was given.
void MDWriteContext::StartRow()
{
    MD_LOG_ENTRANCE(m_log, WRITE_CONTEXT_CLASS, "StartRow");
    m_container.Unmark();
    for (tolva_int32& index : m_indexValues)
    {
        index = -1;
    }
    m_nullColumnOmitted = false;
    m_indexIndicatorRow = false;
    m_isJsonColumn = false;
    m_hasOtherColumn = false;
    m_lastCopiedColumn = NO_COLUMN;
}

void MDWriteContext::AppendRow()
{
    if (m_isVirtualTable)
    {
        if (nullptr == m_vtLevel0Bulk)
        {
            m_vtLevel0Bulk = NewBulk(false);
            m_level0Ops = 0;
        }
        if (nullptr == m_vtDeeperBulk)
        {
            // Ordered, unlike the level-0 bulk: the server runs these operations in the sequence
            // they were queued and stops at the first error. The counters that describe the bulk
            // are reset together with it.
            m_vtDeeperBulk = NewBulk(true);
            m_hasDeeperOps = false;
            m_deeperRows = 0;
        }
    }
    else if (nullptr == m_bulk)
    {
        // Created on demand, because ExecuteCurrentBatch gives the last one up when it sends it.
        // Being unordered, it lets the server go on with the other rows after one is refused.
        m_bulk = NewBulk(false);
    }
    // Cleared here and not in StartRow because only an INSERT can set it; WriteData refuses an _id
    // in an UPDATE.
    m_hasId = false;
    StartRow();
}

void MDWriteContext::StartUpdate()
{
    if (nullptr == m_bulk)
    {
        m_bulk = NewBulk(false);
    }
    StartRow();
}

// Copies the value into the column's own slot, so the caller's buffer may change afterwards. The
// slot is reused from row to row while the type stays the same. The returned pointer belongs to
// this object and must not be deleted by the caller.
Support::SqlData* MDWriteContext::CopyOrInitialize(const Support::SqlData& in_value, tolva_uint16 in_column)
{
    Support::SqlData*& slot = m_rowData.at(in_column);
    if ((nullptr != slot) && (slot->GetMetadata()->GetTDWType() != in_value.GetMetadata()->GetTDWType()))
    {
        delete slot;
        slot = nullptr;
    }
    if (nullptr == slot)
    {
        // The old description can go only now that the value created from it has been deleted
        // above. On the first use it is null, and deleting null does nothing.
        delete m_rowTypes[in_column];
        m_rowTypes[in_column] = in_value.GetMetadata()->Clone();
        m_rowTypes[in_column]->SetBufferOwnership(Support::TDW_BUFFER_OWNED);
        slot = Support::SingletonWrapperT<Support::SqlDataFactory>::GetInstance()->CreateNewSqlData(
            m_rowTypes[in_column]);
    }
    if (in_value.IsNull())
    {
        // m_lastCopiedColumn is not set for a NULL, so AppendPiece does not take further pieces as
        // belonging to this value.
        slot->SetNull(true);
        return slot;
    }
    m_lastCopiedColumn = in_column;
    const tolva_uint32 length = in_value.GetLength();
    slot->SetLength(length);
    // The length is read back because the slot may have taken less than was asked for, and the
    // memcpy below would then write past its end.
    if (slot->GetLength() < length)
    {
        WriteContextInvalidOperation("CopyOrInitialize", __LINE__);
    }
    if (0 != length)
    {
        memcpy(slot->GetBuffer(), const_cast<Support::SqlData&>(in_value).GetBuffer(), length);
    }
    // A reused slot may still be marked NULL from an earlier row.
    slot->SetNull(false);
    return slot;
}

// Sorts a value by the kind of its column: an _id is copied and flagged, an array index goes to
// m_indexValues, and a data column is mapped into the container. AppendRow or StartUpdate must
// come first, since they reset the flags set here.
void MDWriteContext::WriteData(tolva_uint16 in_column, const Support::SqlData* in_data, bool in_isDefault)
{
    MD_LOG_ENTRANCE(m_log, WRITE_CONTEXT_CLASS, "WriteData");
    const MDColumnMetadata& column = m_columns.at(in_column);
    const MDSettings& settings = m_client.GetSetting();
    bool given = !in_isDefault && (nullptr != in_data);
    const bool isNull = given && in_data->IsNull();
    // Unsetting wins over omitting when both settings are on. An omitted column is never mapped,
    // so if every assigned column is omitted, FinishUpdate finds an empty update and sends
    // nothing.
    if (settings.m_omitNullColumnsOnUpdate && !settings.m_unsetNullColumnsOnUpdate && (DML_UPDATE == m_dmlType) &&
        isNull)
    {
        m_nullColumnOmitted = true;
        return;
    }
    if (MDSourceName::IsArrayCount(column.m_columnType) || MDSourceName::IsAnyMatch(column.m_columnType))
    {
        if (DML_UPDATE == m_dmlType)
        {
            ThrowKey("MDUpdateSpecialColumnError", {Support::tolva_wstring::CreateFromUTF8(column.m_dsiiName)});
        }
        // On INSERT a value for a computed column is dropped as if it had not been given, since
        // nothing is stored for it.
        given = false;
    }
    const tolva_uint32 keyType = m_columnKeys.at(in_column).first;
    if (KeyType::KEY_ID == keyType)
    {
        if (DML_INSERT != m_dmlType)
        {
            ThrowKey("MDUpdateKeyError", {WriteContextNumber(in_column)});
        }
        // A NULL _id is no _id: the document gets a generated one, or the row is refused.
        if (given && !isNull)
        {
            CopyOrInitialize(*in_data, m_idColumn);
            m_hasId = true;
        }
        return;
    }
    if (KeyType::KEY_INDEX == keyType)
    {
        if (DML_INSERT != m_dmlType)
        {
            ThrowKey("MDUpdateKeyError", {WriteContextNumber(in_column)});
        }
        if (!given || isNull)
        {
            return;
        }
        const tolva_uint32 level = m_columnKeys[in_column].second;
        tolva_int32 index = 0;
        if (!WriteContextIndexValue(*in_data, index))
        {
            ThrowKey("MDWriteInvalidValue", {WriteContextNumber(in_column)});
        }
        if (((-3 == index) && settings.m_enableIdxIndicatorForEmptyVT) ||
            ((-4 == index) && settings.m_enableIdxIndicatorForNullVT))
        {
            // The two indicator values are accepted only at the deepest array level. With two
            // levels, level 1 passes (1 + 1 equals 2) and level 0 is refused.
            if (level + 1 != m_indexValues.size())
            {
                ThrowKey("MDWriteInvalidValue", {WriteContextNumber(in_column)});
            }
            m_indexValues[level] = index;
            m_indexIndicatorRow = true;
            return;
        }
        // -1 passes and reads the same as no position given. Everything lower is refused,
        // including -3 and -4 when their settings are off.
        if (index < -1)
        {
            ThrowKey("MDWriteInvalidValue", {WriteContextNumber(in_column)});
        }
        m_indexValues.at(level) = index;
        return;
    }
    if (KeyType::KEY_NONE != keyType)
    {
        return;
    }
    const bool isJson = in_column == m_jsonColumn;
    // Once the row carries an indicator there is no element to hold values, so a data column is
    // only marked as a default and its value is ignored.
    if (m_indexIndicatorRow && (DML_INSERT == m_dmlType))
    {
        m_container.MapColumn(in_column, column.m_sourceName, column.m_sourceType);
        m_container.SetDefault(in_column, true);
        return;
    }
    // An INSERT leaves out what it does not give; NULL too with OmitColumns,
    // and always for the document column (the other columns make the document).
    if ((DML_INSERT == m_dmlType) && (!given || (isNull && (settings.m_omitColumns || isJson))))
    {
        return;
    }
    m_container.MapColumn(in_column, column.m_sourceName, column.m_sourceType);
    // Only an UPDATE gets here without a value, as the INSERT case has returned above. The
    // assignment of DEFAULT is recorded, except for the document column, which is mapped but given
    // nothing.
    if (!given)
    {
        if (!isJson)
        {
            m_container.SetDefault(in_column, false);
            m_hasOtherColumn = true;
        }
        return;
    }
    if (isNull && (DML_UPDATE == m_dmlType) && settings.m_unsetNullColumnsOnUpdate)
    {
        if (isJson)
        {
            ThrowKey("MDUnsetJsonColumnError");
        }
        m_container.SetDefault(in_column, false);
        m_hasOtherColumn = true;
        return;
    }
    if (isJson)
    {
        m_isJsonColumn = true;
    }
    else
    {
        m_hasOtherColumn = true;
    }
    // A NULL can reach this point too, when no setting omits or unsets it; the container then gets
    // a copy marked NULL.
    m_container.SetData(in_column, CopyOrInitialize(*in_data, in_column), isJson);
}

void MDWriteContext::AppendPiece(tolva_uint16 in_column, const Support::SqlData* in_data)
{
    // The first piece was left out (not given, or NULL), so are the rest.
    if ((in_column != m_lastCopiedColumn) || (nullptr == in_data) || in_data->IsNull())
    {
        return;
    }
    Support::SqlData* slot = m_rowData.at(in_column);
    const tolva_uint32 had = slot->GetLength();
    const tolva_uint32 more = in_data->GetLength();
    // Written as a subtraction because the sum could wrap. With 4294967290 bytes held and 10 more,
    // only 5 are left, so the piece is refused; had + more would have come out as 4.
    if (more > UINT32_MAX - had)
    {
        WriteContextInvalidOperation("AppendPiece", __LINE__);
    }
    // The bytes so far are set aside because SetLength may replace the buffer without keeping its
    // content. For the same reason the buffer pointer is fetched again afterwards.
    std::vector<tolva_byte> kept(static_cast<const tolva_byte*>(slot->GetBuffer()),
                                 static_cast<const tolva_byte*>(slot->GetBuffer()) + had);
    slot->SetLength(had + more);
    if (slot->GetLength() < had + more)
    {
        WriteContextInvalidOperation("AppendPiece", __LINE__);
    }
    tolva_byte* buffer = static_cast<tolva_byte*>(slot->GetBuffer());
    if (0 != had)
    {
        memcpy(buffer, kept.data(), had);
    }
    memcpy(buffer + had, const_cast<Support::SqlData*>(in_data)->GetBuffer(), more);
}

void MDWriteContext::FinishRow()
{
    switch (m_dmlType)
    {
    case DML_UPDATE: FinishUpdate(); return;
    case DML_INSERT: FinishInsert(); return;
    // Deleted rows go through RemoveRow, which queues them itself, so finishing a row in a DELETE
    // is a wrong order of calls.
    case DML_DELETE: WriteContextInvalidOperation("FinishRow", __LINE__);
    default: return;
    }
}

void MDWriteContext::BuildJsonInsert(bson_t* io_document)
{
    // The document column gives the whole document: a value of another
    // column in the same row would have nowhere to go.
    if (m_hasOtherColumn)
    {
        ThrowKey("MDWriteJsonColumnConflict", {Support::tolva_wstring::CreateFromUTF8(m_tableName)});
    }
    MDBsonHolder parsed(bson_new());
    m_container.BuildRootDocument(parsed.Get());
    // Without a separate _id the document is taken as it stands. If it holds no _id either, the
    // driver adds a generated one when the insert is queued.
    if (!m_hasId)
    {
        bson_concat(io_document, parsed.Get());
        return;
    }
    MDBsonHolder id(bson_new());
    m_container.GetConverter().AppendBsonField(id.Get(), WRITE_CONTEXT_ID_KEY, m_columns[m_idColumn].m_sourceType,
                                               m_rowData[m_idColumn]);
    bson_iter_t found;
    if (bson_iter_init_find(&found, parsed.Get(), WRITE_CONTEXT_ID_KEY))
    {
        // Both give an _id: only the same one is taken.
        MDBsonHolder fromJson(bson_new());
        bson_append_iter(fromJson.Get(), WRITE_CONTEXT_ID_KEY, -1, &found);
        // bson_equal compares the encoded bytes, so the type counts as well as the value: 5 as a
        // 32-bit integer and 5 as a 64-bit integer are a conflict.
        if (!bson_equal(fromJson.Get(), id.Get()))
        {
            ThrowKey("MDWriteJsonColumnConflict", {Support::tolva_wstring::CreateFromUTF8(m_tableName)});
        }
        bson_concat(io_document, parsed.Get());
        return;
    }
    // Nothing in the document competes with the given _id, so it is put in front as the first
    // field.
    bson_concat(io_document, id.Get());
    bson_concat(io_document, parsed.Get());
}

void MDWriteContext::FinishInsert()
{
    static const char* const FUNCTION = "FinishInsert";
    if (m_isVirtualTable)
    {
        FinishVirtualInsert();
        return;
    }
    // A missing _id is accepted when the column holds object ids, which the driver can generate,
    // or when the document column is given, since its document may bring one.
    if (!m_hasId && (MD_SOURCE_OBJECT_ID != m_columns[m_idColumn].m_sourceType) && !m_isJsonColumn)
    {
        ThrowKey("MDWriteMissingId");
    }
    MDBsonHolder document(bson_new());
    if (m_isJsonColumn)
    {
        BuildJsonInsert(document.Get());
    }
    else
    {
        if (m_hasId)
        {
            m_container.GetConverter().AppendBsonField(document.Get(), WRITE_CONTEXT_ID_KEY,
                                                       m_columns[m_idColumn].m_sourceType, m_rowData[m_idColumn]);
        }
        m_container.BuildInsert(document.Get());
    }
    if (IsDebugLogged())
    {
        MD_LOG_DEBUG(m_log, WRITE_CONTEXT_CLASS, FUNCTION, "bulk_operation_insert: %s",
                     MDBsonConverter::BsonToJsonString(document.Get()).c_str());
    }
    bson_error_t error;
    // The bulk keeps its own copy of the document, so the holder may free it when this method
    // ends. m_bulk must already exist, which AppendRow sees to.
    if (!mongoc_bulk_operation_insert_with_opts(m_bulk, document.Get(), nullptr, &error))
    {
        TOLVA_THROW(MDClient::CreateApiError(error));
    }
    QueueRow();
}

// The set is noted before the bulk can be sent, so that the sets line up with the operations and a
// refused index leads back to its row. With a batch size of 3, the third row raises the count to 3
// and sends the bulk.
void MDWriteContext::QueueRow()
{
    NoteQueuedRow(m_bulkSets);
    ++m_batchCount;
    if (m_batchCount >= m_batchSize)
    {
        ExecuteCurrentBatch();
    }
}

// The _id is looked up by the column number found in Initialize. False also covers a failed
// append, so callers never queue an operation with an empty filter, which would match any
// document.
bool MDWriteContext::AppendCurrentId(bson_t* io_filter) const
{
    const bson_value_t* id = m_queryContext.Get(m_idColumn);
    return (nullptr != id) && bson_append_value(io_filter, WRITE_CONTEXT_ID_KEY, -1, id);
}

void MDWriteContext::FinishUpdate()
{
    for (tolva_uint32 level = 0; level < m_container.GetLevelCount(); ++level)
    {
        // The read side counts levels one higher than the container: container level 0 takes its
        // position from read level 1.
        const std::size_t readLevel = level + 1;
        tolva_int32 index = MDWriteContainer::INDEX_NOT_ARRAY_VAL;
        if (readLevel < m_queryContext.GetLevelCount())
        {
            index = m_queryContext.GetCurrentIndex(readLevel);
            // Position 0 can mean the first element or no array at all; only IsIteratingArray
            // tells them apart.
            if ((0 == index) && !m_queryContext.IsIteratingArray(readLevel))
            {
                index = MDWriteContainer::INDEX_NOT_ARRAY_VAL;
            }
        }
        m_container.SetRowIndex(level, index);
    }
    MDBsonHolder filter(bson_new());
    if (!AppendCurrentId(filter.Get()))
    {
        ThrowKey("MDUpdateError");
    }
    // With upsert off, a document deleted since it was read is not created again by the update.
    MDBsonHolder options(BCON_NEW("upsert", BCON_BOOL(false)));
    MDBsonHolder update(bson_new());
    MDBsonHolder root;
    if (m_isJsonColumn)
    {
        if (m_hasOtherColumn)
        {
            ThrowKey("MDWriteJsonColumnConflict", {Support::tolva_wstring::CreateFromUTF8(m_tableName)});
        }
        root.Reset(bson_new());
        m_container.BuildRootDocument(root.Get());
        // The $set wrapper also keeps the update from being empty in the check below. When the
        // setting asks for a replacement, the bare root document is sent instead.
        BSON_APPEND_DOCUMENT(update.Get(), "$set", root.Get());
    }
    else
    {
        m_container.BuildUpdate(update.Get());
    }
    if (bson_empty(update.Get()))
    {
        // Every assignment was a NULL left out: nothing to send for the row.
        m_nullColumnOmitted = false;
        // The row is not counted, so FinishDML does not execute a bulk that holds no operations.
        return;
    }
    bson_error_t error;
    bool queued = false;
    if (m_isJsonColumn && m_client.GetSetting().m_replaceDocumentAsJsonOnUpdate)
    {
        LogOperation("FinishUpdate", "bulk_operation_replace_one_with_opts", filter.Get(), root.Get(), options.Get());
        queued = mongoc_bulk_operation_replace_one_with_opts(m_bulk, filter.Get(), root.Get(), options.Get(), &error);
    }
    else
    {
        LogOperation("FinishUpdate", "bulk_operation_update_one_with_opts", filter.Get(), update.Get(), options.Get());
        queued = mongoc_bulk_operation_update_one_with_opts(m_bulk, filter.Get(), update.Get(), options.Get(), &error);
    }
    if (!queued)
    {
        TOLVA_THROW(MDClient::CreateApiError(error));
    }
    QueueRow();
}

void MDWriteContext::RemoveRow()
{
    if (nullptr == m_bulk)
    {
        m_bulk = NewBulk(false);
    }
    MDBsonHolder filter(bson_new());
    if (!AppendCurrentId(filter.Get()))
    {
        ThrowKey("MDDeleteError");
    }
    if (IsDebugLogged())
    {
        MD_LOG_DEBUG(m_log, WRITE_CONTEXT_CLASS, "RemoveRow", "bulk_operation_remove_one: %s",
                     MDBsonConverter::BsonToJsonString(filter.Get()).c_str());
    }
    bson_error_t error;
    if (!mongoc_bulk_operation_remove_one_with_opts(m_bulk, filter.Get(), nullptr, &error))
    {
        TOLVA_THROW(MDClient::CreateApiError(error));
    }
    QueueRow();
}

void MDWriteContext::ExecuteCurrentBatch()
{
    static const char* const FUNCTION = "ExecuteCurrentBatch";
    mongoc_bulk_operation_t* bulk = m_bulk;
    // The member gives up the bulk before it is executed, so an exception while reporting cannot
    // leave a destroyed bulk behind for Release to destroy again, and the next row starts a new
    // one.
    m_bulk = nullptr;
    if (nullptr == bulk)
    {
        m_batchCount = 0;
        return;
    }
    MD_LOG_DEBUG(m_log, WRITE_CONTEXT_CLASS, FUNCTION, "Executing Bulk Operation with size %hu", m_batchCount);
    m_batchCount = 0;
    std::vector<size_t> sets;
    // The swap empties m_bulkSets for the next bulk while this one's sets stay at hand for the
    // report.
    sets.swap(m_bulkSets);
    bson_t reply;
    bson_error_t error;
    uint32_t executed = 0;
    {
        // The lock covers executing and destroying the bulk, both of which use the shared client,
        // and is released before the result is logged and reported.
        Support::CriticalSectionLock lock(m_client.GetCriticalSection());
        executed = mongoc_bulk_operation_execute(bulk, &reply, &error);
        mongoc_bulk_operation_destroy(bulk);
    }
    // The driver fills in the reply on failure as well, so it must be destroyed on every way out,
    // including an exception thrown by the report.
    struct Destroy
    {
        bson_t* m_reply;
        ~Destroy() { bson_destroy(m_reply); }
    } destroy{&reply};
    // Zero means failure; any other value is the id of the server that was used.
    if (0 == executed)
    {
        MD_LOG_ERROR(m_log, WRITE_CONTEXT_CLASS, FUNCTION, "bulk_operation_execute error response: %s",
                     MDBsonConverter::BsonToJsonString(&reply).c_str());
        ReportFailedBulk(sets, reply, error);
        return;
    }
    MD_LOG_DEBUG(m_log, WRITE_CONTEXT_CLASS, FUNCTION, "bulk_operation_execute response: %s",
                 MDBsonConverter::BsonToJsonString(&reply).c_str());
    AcknowledgeRows(sets, {});
}

void MDWriteContext::FinishDML()
{
    MD_LOG_ENTRANCE(m_log, WRITE_CONTEXT_CLASS, "FinishDML");
    m_isFinishing = true;
    // The destructor resets the flag even when sending the last batch throws.
    struct Finished
    {
        bool& m_flag;
        ~Finished() { m_flag = false; }
    } finished{m_isFinishing};
    // Sends the rows that did not fill a batch: 10 rows with a batch size of 4 leave 2 for this
    // call. With nothing counted, a bulk that was created but stayed empty is left for Release.
    if (0 != m_batchCount)
    {
        if (m_isVirtualTable && (DML_INSERT == m_dmlType))
        {
            ExecuteCurrentVtInsertBatch();
        }
        else
        {
            ExecuteCurrentBatch();
        }
    }
}

} // namespace DocODBC
} // namespace Tolva
