// The data store's handler of a GROUP BY with aggregate functions.
#include "DataStore/DataEngine/Passdown/MDAggregationHandler.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/DataEngine/MDAggregationResult.h"
#include "DataStore/DataEngine/MDBaseTable.h"
#include "DataStore/DataEngine/Passdown/MDValueTypeProbe.h"
#include "DataStore/Metadata/MDTableMetadata.h"
#include "DataStore/Sampling/MDSourceType.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Relational/AEColumnCopies.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/DSIExtColumnRef.h"

#include <sql.h>
#include <sqlext.h>

#include <cstring>

namespace Tolva {
namespace DocODBC {

using VAZAziruz::SEAggrFunctionID;

namespace {

const char* const AGGREGATION_HANDLER_CLASS = "MDAggregationHandler";
const char* const AVG_ACCUMULATOR = "$avg";
const char* const MAX_ACCUMULATOR = "$max";
const char* const MIN_ACCUMULATOR = "$min";
const char* const SUM_ACCUMULATOR = "$sum";
const char* const ALPHA_CHARS = "abcdefghijklmnopqrstuvwxyz";
// The "not implemented" answer of a server to a stage or an operator.
const tolva_uint32 SERVER_NOT_IMPLEMENTED = 238;

// A path every document is read at the same way: no array step, no
// escaped name, no operator-like step.
bool IsGroupablePath(const std::string& in_path)
{
    if (in_path.empty() || (std::string::npos != in_path.find_first_of(std::string("*\0", 2))) ||
        ('.' == in_path.front()) || ('.' == in_path.back()) || (std::string::npos != in_path.find("..")))
    {
        return false;
    }
    return ('$' != in_path.front()) && (std::string::npos == in_path.find(".$"));
}

bool IsSignedIntegerType(tolva_int16 in_type)
{
    return (SQL_INTEGER == in_type) || (SQL_SMALLINT == in_type) || (SQL_TINYINT == in_type) || (SQL_BIGINT == in_type);
}

bool IsDoubleType(tolva_int16 in_type)
{
    return (SQL_DOUBLE == in_type) || (SQL_FLOAT == in_type) || (SQL_REAL == in_type);
}

// What a column's values are to the pipeline: its SQL type, and for a
// collection column the BSON type its values were sampled with (a column
// whose documents hold other types than its SQL type converts in the
// engine in ways no accumulator repeats).
MDAggregationHandler::ValueKind KindOf(const Support::SqlTypeMetadata& in_type, bool in_hasSource,
                                       tolva_uint32 in_sourceType)
{
    using Kind = MDAggregationHandler::ValueKind;
    const tolva_int16 type = in_type.GetSqlType();
    const bool integerSource = (MD_SOURCE_INT32 == in_sourceType) || (MD_SOURCE_INT64 == in_sourceType);
    if (IsSignedIntegerType(type) && !in_type.IsUnsigned() && (!in_hasSource || integerSource))
    {
        return Kind::INTEGER;
    }
    if (IsDoubleType(type) && (!in_hasSource || integerSource || (MD_SOURCE_DOUBLE == in_sourceType)))
    {
        return Kind::DOUBLE;
    }
    if (in_hasSource && (SQL_TYPE_TIMESTAMP == type || SQL_TIMESTAMP == type) && (MD_SOURCE_DATE_TIME == in_sourceType))
    {
        return Kind::ORDERED;
    }
    if (in_hasSource && ((SQL_BIT == type) || (16 == type)) && (MD_SOURCE_BOOLEAN == in_sourceType))
    {
        return Kind::ORDERED;
    }
    return Kind::COUNTABLE;
}

// The BSON type number of a sampled source type; 0 for none.
int BsonTypeOfSource(tolva_uint32 in_sourceType)
{
    static const struct
    {
        tolva_uint32 m_source;
        int m_bson;
    } s_types[] = {{MD_SOURCE_DOUBLE, 1},     {MD_SOURCE_STRING, 2},      {MD_SOURCE_DOCUMENT, 3},
                   {MD_SOURCE_ARRAY, 4},      {MD_SOURCE_BINARY, 5},      {MD_SOURCE_OBJECT_ID, 7},
                   {MD_SOURCE_BOOLEAN, 8},    {MD_SOURCE_DATE_TIME, 9},   {MD_SOURCE_UUID, 5},
                   {MD_SOURCE_INT32, 16},     {MD_SOURCE_INT64, 18},      {MD_SOURCE_MINKEY, -1},
                   {MD_SOURCE_UNDEFINED, 6},  {MD_SOURCE_REGULAR_EXPRESSION, 11},
                   {MD_SOURCE_DBPOINTER, 12}, {MD_SOURCE_JAVASCRIPT, 13}, {MD_SOURCE_SYMBOL, 14},
                   {MD_SOURCE_JAVASCRIPTWITHSCOPE, 15},                   {MD_SOURCE_TIMESTAMP, 17},
                   {MD_SOURCE_MAXKEY, 127},   {MD_SOURCE_DECIMAL128, 19}};
    for (const auto& type : s_types)
    {
        if (type.m_source == in_sourceType)
        {
            return type.m_bson;
        }
    }
    return 0;
}

bool IsTextType(tolva_int16 in_type)
{
    return (SQL_CHAR == in_type) || (SQL_VARCHAR == in_type) || (SQL_LONGVARCHAR == in_type) ||
           (SQL_WCHAR == in_type) || (SQL_WVARCHAR == in_type) || (SQL_WLONGVARCHAR == in_type);
}

void AppendFieldRef(bson_t* io_document, const char* in_key, const std::string& in_field)
{
    const std::string reference = "$" + in_field;
    BSON_APPEND_UTF8(io_document, in_key, reference.c_str());
}

// { "$sum": 1 }.
void AppendCountStar(bson_t* io_document, const char* in_key)
{
    bson_t count;
    BSON_APPEND_DOCUMENT_BEGIN(io_document, in_key, &count);
    BSON_APPEND_INT32(&count, SUM_ACCUMULATOR, 1);
    bson_append_document_end(io_document, &count);
}

// { "$ifNull": [ "$field", null ] }: null for a missing field too.
void AppendIfNull(bson_t* io_document, const char* in_key, const std::string& in_field)
{
    bson_t ifNull;
    bson_t arguments;
    BSON_APPEND_DOCUMENT_BEGIN(io_document, in_key, &ifNull);
    BSON_APPEND_ARRAY_BEGIN(&ifNull, "$ifNull", &arguments);
    AppendFieldRef(&arguments, "0", in_field);
    BSON_APPEND_NULL(&arguments, "1");
    bson_append_array_end(&ifNull, &arguments);
    bson_append_document_end(io_document, &ifNull);
}

// Per document 1 when the field is there and not null, else 0, summed.
void AppendCountField(bson_t* io_document, const char* in_key, const std::string& in_field)
{
    bson_t sum, cond, condArgs, eq, eqArgs;
    BSON_APPEND_DOCUMENT_BEGIN(io_document, in_key, &sum);
    BSON_APPEND_DOCUMENT_BEGIN(&sum, SUM_ACCUMULATOR, &cond);
    BSON_APPEND_ARRAY_BEGIN(&cond, "$cond", &condArgs);
    BSON_APPEND_DOCUMENT_BEGIN(&condArgs, "0", &eq);
    BSON_APPEND_ARRAY_BEGIN(&eq, "$eq", &eqArgs);
    AppendIfNull(&eqArgs, "0", in_field);
    BSON_APPEND_NULL(&eqArgs, "1");
    bson_append_array_end(&eq, &eqArgs);
    bson_append_document_end(&condArgs, &eq);
    BSON_APPEND_INT32(&condArgs, "1", 0);
    BSON_APPEND_INT32(&condArgs, "2", 1);
    bson_append_array_end(&cond, &condArgs);
    bson_append_document_end(&sum, &cond);
    bson_append_document_end(io_document, &sum);
}

// { "$cond": [ { "$eq": [ "$count", 0 ] }, null, "$value" ] }.
void AppendGuarded(bson_t* io_document, const char* in_key, const std::string& in_count, const std::string& in_value)
{
    bson_t cond, condArgs, eq, eqArgs;
    BSON_APPEND_DOCUMENT_BEGIN(io_document, in_key, &cond);
    BSON_APPEND_ARRAY_BEGIN(&cond, "$cond", &condArgs);
    BSON_APPEND_DOCUMENT_BEGIN(&condArgs, "0", &eq);
    BSON_APPEND_ARRAY_BEGIN(&eq, "$eq", &eqArgs);
    AppendFieldRef(&eqArgs, "0", in_count);
    BSON_APPEND_INT32(&eqArgs, "1", 0);
    bson_append_array_end(&eq, &eqArgs);
    bson_append_document_end(&condArgs, &eq);
    BSON_APPEND_NULL(&condArgs, "1");
    AppendFieldRef(&condArgs, "2", in_value);
    bson_append_array_end(&cond, &condArgs);
    bson_append_document_end(io_document, &cond);
}

} // namespace

MDAggregationHandler::MDAggregationHandler(MDClient& in_client, const MDSettings& in_settings,
                                           Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_table,
                                           Support::ILogger* in_logger)
    : m_client(in_client),
      m_settings(in_settings),
      m_tableRef(in_table),
      m_table(dynamic_cast<MDBaseTable*>(in_table.Get())),
      m_aggregate(nullptr),
      m_logger(in_logger)
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_HANDLER_CLASS, "MDAggregationHandler");
    if ((nullptr == m_table) || !m_table->SupportsAggregationPipeline())
    {
        Support::TDWValueSupport::ThrowInvalidArgument("DataEngine/Passdown/MDAggregationHandler", __LINE__);
    }
    const tolva_uint16 count = m_table->GetColumnCount();
    MDTableMetadata metadata;
    std::vector<tolva_uint32> positions;
    const bool hasSource = !m_table->IsAggregationResult() && m_table->GetTableMetadata(metadata);
    if (hasSource)
    {
        metadata.MapColumns(positions);
    }
    m_fieldPaths.assign(count, std::string());
    m_kinds.assign(count, ValueKind::NONE);
    m_readTypes.assign(count, ReadTypes());
    for (tolva_uint16 column = 0; column < count; ++column)
    {
        if (KeyType::KEY_INDEX == m_table->GetKeyType(column))
        {
            continue;
        }
        const bool projected = m_table->IsAggregationResult() && m_table->HasProjectionMap();
        std::string path;
        m_table->GetSourceName(projected ? m_table->GetOriginalColIndex(column) : column, path);
        DSI::IColumn* sqlColumn = m_table->GetSelectColumns()->GetColumn(column);
        if (!IsGroupablePath(path) || (nullptr == sqlColumn) || (nullptr == sqlColumn->GetMetadata()) ||
            (hasSource && (column >= positions.size())))
        {
            continue;
        }
        m_fieldPaths[column] = path;
        const tolva_uint32 sourceType = hasSource ? metadata.m_columns[positions[column]].m_sourceType : 0;
        m_kinds[column] = KindOf(*sqlColumn->GetMetadata(), hasSource, sourceType);
        // The types the server takes as the engine reads them: numbers as
        // numbers, dates and booleans as themselves, text as text; any
        // other value of the column only as the sampled type.
        ReadTypes& types = m_readTypes[column];
        types.m_known = true;
        switch (m_kinds[column])
        {
        case ValueKind::INTEGER: types.m_types = {16, 18}; break;
        case ValueKind::DOUBLE: types.m_types = {1, 16, 18}; break;
        case ValueKind::ORDERED: types.m_types = {BsonTypeOfSource(sourceType)}; break;
        default:
            types.m_text = IsTextType(sqlColumn->GetMetadata()->GetSqlType());
            types.m_known = types.m_text || (0 != BsonTypeOfSource(sourceType));
            types.m_types = {BsonTypeOfSource(sourceType)};
            types.m_arraysRead = (MD_SOURCE_ARRAY == sourceType);
            break;
        }
    }
}

bool MDAggregationHandler::FieldsHoldTheirTypes(const std::vector<MDBsonHolder>& in_tableStages) const
{
    MDTableMetadata metadata;
    if (!m_settings.m_enableMixedTypeFilter || m_table->IsAggregationResult() || !m_table->GetTableMetadata(metadata))
    {
        // Trusted, or a result the server computed itself.
        return true;
    }
    MDValueTypeProbe probe;
    std::vector<bool> added(m_fieldPaths.size(), false);
    for (const Item& item : m_items)
    {
        if (!item.m_isColumn || (VAZAziruz::SE_FUNCT_COUNT_STAR == item.m_id && !item.m_isGrouping) ||
            (item.m_column >= m_fieldPaths.size()) || added[item.m_column])
        {
            continue;
        }
        added[item.m_column] = true;
        const ReadTypes& types = m_readTypes[item.m_column];
        if (!types.m_known)
        {
            probe.AddUnknownField();
        }
        else if (types.m_text)
        {
            probe.AddTextField(m_fieldPaths[item.m_column]);
        }
        else
        {
            probe.AddField(m_fieldPaths[item.m_column], types.m_types, types.m_arraysRead);
        }
    }
    if (probe.IsEmpty())
    {
        return true;
    }
    const bool found =
        probe.Finds(m_client, metadata.m_catalogName, metadata.m_sourceName, in_tableStages, m_logger);
    if (found)
    {
        MD_LOG_DEBUG(m_logger, AGGREGATION_HANDLER_CLASS, "CreateResult",
                     "A field of the aggregation on '%s' holds values of other types than its column's; the "
                     "engine aggregates",
                     metadata.m_sourceName.c_str());
    }
    return !found;
}

MDAggregationHandler::~MDAggregationHandler()
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_HANDLER_CLASS, "~MDAggregationHandler");
}

std::string MDAggregationHandler::GenName(size_t in_n)
{
    std::string reversed;
    while (in_n > 25)
    {
        reversed.push_back(ALPHA_CHARS[in_n % 26]);
        in_n = in_n / 26 - 1;
    }
    reversed.push_back(ALPHA_CHARS[in_n]);
    return std::string(reversed.rbegin(), reversed.rend());
}

Support::SharedPtr<VAZAziruz::DSIExtResultSet> MDAggregationHandler::Passdown(VAZAziruz::AEAggregate* in_node)
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_HANDLER_CLASS, "Passdown");
    m_aggregate = in_node;
    return DSIExtAbstractAggregationHandler::Passdown(in_node);
}

bool MDAggregationHandler::ColumnOf(VAZAziruz::AEValueExpr* in_expr, tolva_uint16& out_column) const
{
    VAZAziruz::DSIExtColumnRef ref;
    if ((nullptr == in_expr) || !VAZAziruz::GetTableColRef(in_expr, ref) || (ref.m_table.Get() != m_tableRef.Get()) ||
        (ref.m_colIndex >= m_fieldPaths.size()) || (ValueKind::NONE == m_kinds[ref.m_colIndex]))
    {
        return false;
    }
    out_column = ref.m_colIndex;
    return true;
}

bool MDAggregationHandler::SetGroupingExpr(VAZAziruz::AEValueExpr* in_expr)
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_HANDLER_CLASS, "SetGroupingExpr");
    tolva_uint16 column = 0;
    // Text groups as the engine's collation compares it, doubles as the
    // engine orders NaN and negative zero: only integers, timestamps and
    // bits group alike on the server.
    if (!ColumnOf(in_expr, column) ||
        ((ValueKind::INTEGER != m_kinds[column]) && (ValueKind::ORDERED != m_kinds[column])))
    {
        return false;
    }
    Item item;
    item.m_isGrouping = true;
    item.m_column = column;
    item.m_isColumn = true;
    m_items.push_back(item);
    return true;
}

bool MDAggregationHandler::SetAggregateFn(SEAggrFunctionID in_fn)
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_HANDLER_CLASS, "SetAggregateFn");
    if (VAZAziruz::SE_FUNCT_COUNT_STAR != in_fn)
    {
        return false;
    }
    Item item;
    item.m_id = in_fn;
    item.m_isColumn = true;
    m_items.push_back(item);
    return true;
}

bool MDAggregationHandler::SetAggregateFn(SEAggrFunctionID in_fn, VAZAziruz::AEValueExpr* in_operand,
                                          bool in_isDistinct)
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_HANDLER_CLASS, "SetAggregateFn");
    const bool count = VAZAziruz::SE_FUNCT_COUNT == in_fn;
    const bool sumOrAvg = (VAZAziruz::SE_FUNCT_SUM == in_fn) || (VAZAziruz::SE_FUNCT_AVG == in_fn);
    const bool minOrMax = (VAZAziruz::SE_FUNCT_MIN == in_fn) || (VAZAziruz::SE_FUNCT_MAX == in_fn);
    if ((nullptr == in_operand) || !(count || sumOrAvg || minOrMax) || (in_isDistinct && !minOrMax))
    {
        return false;
    }
    Item item;
    item.m_id = in_fn;
    item.m_isDistinct = in_isDistinct;
    if (VAZAziruz::AE_NT_VX_LITERAL == in_operand->GetNodeType())
    {
        const VAZAziruz::AELiteral* literal = in_operand->GetAsLiteral();
        if ((nullptr == literal) || minOrMax)
        {
            return false;
        }
        // SUM and AVG of a literal stay with the engine: some servers sum a
        // constant other than 1 to 0 without an error, and a decimal
        // literal's sum keeps the literal's scale only in the engine.
        if (sumOrAvg)
        {
            return false;
        }
        m_items.push_back(item);
        return true;
    }
    tolva_uint16 column = 0;
    if ((VAZAziruz::AE_NT_VX_COLUMN != in_operand->GetNodeType()) || !ColumnOf(in_operand, column))
    {
        return false;
    }
    const ValueKind kind = m_kinds[column];
    const bool numeric = (ValueKind::INTEGER == kind) || (ValueKind::DOUBLE == kind);
    if ((sumOrAvg && !numeric) || (minOrMax && !numeric && (ValueKind::ORDERED != kind)))
    {
        return false;
    }
    item.m_column = column;
    item.m_isColumn = true;
    m_items.push_back(item);
    return true;
}

bool MDAggregationHandler::BuildPipeline(std::vector<MDBsonHolder>& out_stages, std::vector<std::string>& out_names,
                                         std::vector<SEAggrFunctionID>& out_ids)
{
    std::vector<tolva_uint16> grouping;
    for (const Item& item : m_items)
    {
        if (item.m_isGrouping)
        {
            grouping.push_back(item.m_column);
        }
    }
    MDBsonHolder group(bson_new());
    bson_t groupBody;
    BSON_APPEND_DOCUMENT_BEGIN(group.Get(), "$group", &groupBody);
    std::vector<std::string> groupNames(grouping.size());
    if (grouping.empty())
    {
        BSON_APPEND_NULL(&groupBody, "_id");
    }
    else if (1 == grouping.size())
    {
        AppendFieldRef(&groupBody, "_id", m_fieldPaths[grouping[0]]);
        groupNames[0] = "_id";
    }
    else
    {
        // A missing field is its own group key beside null inside a key
        // document; SQL has one NULL group, so both become null.
        bson_t key;
        BSON_APPEND_DOCUMENT_BEGIN(&groupBody, "_id", &key);
        for (size_t i = 0; i < grouping.size(); ++i)
        {
            const std::string name = GenName(i);
            AppendIfNull(&key, name.c_str(), m_fieldPaths[grouping[i]]);
            groupNames[i] = "_id." + name;
        }
        bson_append_document_end(&groupBody, &key);
    }

    MDBsonHolder project(bson_new());
    bson_t projectBody;
    BSON_APPEND_DOCUMENT_BEGIN(project.Get(), "$project", &projectBody);
    std::vector<std::string> countNames(m_fieldPaths.size());
    size_t g = 0;
    size_t p = 0;
    size_t nextGrouping = 0;
    bool needProject = false;
    bool refused = false;
    for (const Item& item : m_items)
    {
        if (item.m_isGrouping)
        {
            out_names.push_back(groupNames[nextGrouping++]);
            out_ids.push_back(static_cast<SEAggrFunctionID>(-1));
            continue;
        }
        const std::string output = GenName(p);
        const std::string member = GenName(g);
        const std::string path = item.m_isColumn ? m_fieldPaths[item.m_column] : std::string();
        switch (item.m_id)
        {
        case VAZAziruz::SE_FUNCT_COUNT_STAR:
            AppendCountStar(&groupBody, member.c_str());
            AppendFieldRef(&projectBody, output.c_str(), member);
            ++g;
            break;
        case VAZAziruz::SE_FUNCT_COUNT:
            if (!item.m_isColumn)
            {
                AppendCountStar(&groupBody, member.c_str());
                AppendFieldRef(&projectBody, output.c_str(), member);
                ++g;
            }
            else if (countNames[item.m_column].empty())
            {
                countNames[item.m_column] = member;
                AppendCountField(&groupBody, member.c_str(), path);
                AppendFieldRef(&projectBody, output.c_str(), member);
                ++g;
            }
            else
            {
                AppendFieldRef(&projectBody, output.c_str(), countNames[item.m_column]);
                needProject = true;
            }
            break;
        case VAZAziruz::SE_FUNCT_SUM:
        case VAZAziruz::SE_FUNCT_AVG:
        {
            const char* accumulator = (VAZAziruz::SE_FUNCT_SUM == item.m_id) ? SUM_ACCUMULATOR : AVG_ACCUMULATOR;
            if (!item.m_isColumn)
            {
                refused = true;
                break;
            }
            bson_t value;
            BSON_APPEND_DOCUMENT_BEGIN(&groupBody, member.c_str(), &value);
            AppendFieldRef(&value, accumulator, path);
            bson_append_document_end(&groupBody, &value);
            if (countNames[item.m_column].empty())
            {
                countNames[item.m_column] = GenName(g + 1);
                AppendCountField(&groupBody, countNames[item.m_column].c_str(), path);
                g += 2;
            }
            else
            {
                g += 1;
            }
            // Also when the count member came from an earlier COUNT: a
            // group whose values are all NULL sums to NULL, not 0.
            needProject = true;
            AppendGuarded(&projectBody, output.c_str(), countNames[item.m_column], member);
            break;
        }
        case VAZAziruz::SE_FUNCT_MAX:
        case VAZAziruz::SE_FUNCT_MIN:
        {
            bson_t value;
            BSON_APPEND_DOCUMENT_BEGIN(&groupBody, member.c_str(), &value);
            AppendFieldRef(&value, (VAZAziruz::SE_FUNCT_MAX == item.m_id) ? MAX_ACCUMULATOR : MIN_ACCUMULATOR, path);
            bson_append_document_end(&groupBody, &value);
            AppendFieldRef(&projectBody, output.c_str(), member);
            ++g;
            break;
        }
        default: refused = true; break;
        }
        if (refused)
        {
            return false;
        }
        out_names.push_back(output);
        out_ids.push_back(item.m_id);
        ++p;
    }
    bson_append_document_end(group.Get(), &groupBody);
    bson_append_document_end(project.Get(), &projectBody);
    out_stages.push_back(std::move(group));
    if (needProject)
    {
        out_stages.push_back(std::move(project));
    }
    return true;
}

bool MDAggregationHandler::ServerRunsPipeline(const std::vector<MDBsonHolder>& in_stages) const
{
    MDBsonHolder pipeline(bson_new());
    bson_t stages;
    BSON_APPEND_ARRAY_BEGIN(pipeline.Get(), "pipeline", &stages);
    bson_t limit;
    BSON_APPEND_DOCUMENT_BEGIN(&stages, "0", &limit);
    BSON_APPEND_INT32(&limit, "$limit", 1);
    bson_append_document_end(&stages, &limit);
    for (size_t i = 0; i < in_stages.size(); ++i)
    {
        const std::string key = std::to_string(i + 1);
        BSON_APPEND_DOCUMENT(&stages, key.c_str(), in_stages[i].Get());
    }
    bson_append_array_end(pipeline.Get(), &stages);

    Support::tolva_wstring catalog;
    Support::tolva_wstring collectionName;
    MDTableMetadata metadata;
    std::string database;
    std::string name;
    if (!m_table->IsAggregationResult() && m_table->GetTableMetadata(metadata))
    {
        database = metadata.m_catalogName;
        name = metadata.m_sourceName;
    }
    else
    {
        m_table->GetCatalogName(catalog);
        m_table->GetTableName(collectionName);
        database = catalog.GetAsUTF8();
        name = collectionName.GetAsUTF8();
    }
    mongoc_collection_t* collection = m_client.GetCollection(database, name);
    if (nullptr == collection)
    {
        return false;
    }
    bson_error_t error;
    bool failed = false;
    {
        Support::CriticalSectionLock lock(m_client.GetCriticalSection());
        mongoc_cursor_t* cursor = m_client.QueryAggregate(collection, pipeline.Get(), nullptr);
        const bson_t* document = nullptr;
        while ((nullptr != cursor) && mongoc_cursor_next(cursor, &document))
        {
        }
        failed = (nullptr == cursor) || mongoc_cursor_error(cursor, &error);
        if (nullptr != cursor)
        {
            mongoc_cursor_destroy(cursor);
        }
    }
    mongoc_collection_destroy(collection);
    if (failed)
    {
        const bool notImplemented = (SERVER_NOT_IMPLEMENTED == error.code) ||
                                    (nullptr != std::strstr(error.message, "not implemented"));
        MD_LOG_DEBUG(m_logger, AGGREGATION_HANDLER_CLASS, "CreateResult",
                     "The server does not run the aggregation pipeline%s: %s (code: %u); the engine aggregates",
                     notImplemented ? " (not implemented)" : "", error.message, error.code);
    }
    return !failed;
}

Support::SharedPtr<VAZAziruz::DSIExtResultSet> MDAggregationHandler::CreateResult()
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_HANDLER_CLASS, "CreateResult");
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> none;
    if ((nullptr == m_aggregate) || (m_items.size() != m_aggregate->GetColumnCount()))
    {
        return none;
    }
    std::vector<MDBsonHolder> stages;
    m_table->GetAggregationPipeline(stages);
    std::vector<MDBsonHolder> tableStages;
    for (const MDBsonHolder& stage : stages)
    {
        tableStages.emplace_back(bson_copy(stage.Get()));
    }
    std::vector<std::string> names;
    std::vector<SEAggrFunctionID> ids;
    const bool built = BuildPipeline(stages, names, ids);
    const bool typed = built && FieldsHoldTheirTypes(tableStages);
    m_items.clear();
    if (!typed || !ServerRunsPipeline(stages))
    {
        return none;
    }
    Support::AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
    for (tolva_uint16 i = 0; i < m_aggregate->GetColumnCount(); ++i)
    {
        columns->AddColumn(VAZAziruz::AEColumnCopies::CopyColumn(*m_aggregate->GetColumn(i)));
    }
    const bool grouped = m_aggregate->HasGroupingList() && (0 != m_aggregate->GetGroupingList()->GetChildCount());
    Support::tolva_wstring catalog;
    Support::tolva_wstring collection;
    MDTableMetadata metadata;
    if (!m_table->IsAggregationResult() && m_table->GetTableMetadata(metadata))
    {
        catalog = Support::tolva_wstring::CreateFromUTF8(metadata.m_catalogName);
        collection = Support::tolva_wstring::CreateFromUTF8(metadata.m_sourceName);
    }
    else
    {
        m_table->GetCatalogName(catalog);
        m_table->GetTableName(collection);
    }
    return Support::SharedPtr<VAZAziruz::DSIExtResultSet>(
        new MDAggregationResult(m_settings, m_client, catalog, collection, columns, m_logger,
                                m_table->GetWarningListener(), names, ids, stages, grouped));
}

} // namespace DocODBC
} // namespace Tolva
