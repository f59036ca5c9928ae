// The data store's handler of a GROUP BY with aggregate functions.
#include "DataStore/DataEngine/Passdown/MDAggregationHandler.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/DataEngine/MDAggregationResult.h"
#include "DataStore/DataEngine/MDBaseTable.h"
#include "DataStore/DataEngine/Passdown/MDBSONBuilder.h"
#include "DataStore/DataEngine/Passdown/MDValueTypeProbe.h"
#include "DataStore/DataEngine/Passdown/SqlDataUtilities.h"
#include "DataStore/Metadata/MDTableMetadata.h"
#include "DataStore/Sampling/MDSourceType.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Relational/AEColumnCopies.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/DSIExtColumnRef.h"

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <functional>
#include <limits>
#include <map>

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

// The field path of a source name: escaped names ("*x*") unescaped, and,
// for an array table over in_array, the element step after the array taken
// out (the pipeline unwinds the array first). Any other array step, an
// operator-like or empty step: no path.
std::string PipelinePath(const std::string& in_sourceName, const std::string& in_array)
{
    std::string path;
    size_t start = 0;
    bool unwound = false;
    while (start <= in_sourceName.size())
    {
        size_t end = in_sourceName.find('.', start);
        if (std::string::npos == end)
        {
            end = in_sourceName.size();
        }
        std::string step = in_sourceName.substr(start, end - start);
        start = end + 1;
        if ("*" == step)
        {
            if (unwound || in_array.empty() || (path != in_array))
            {
                return std::string();
            }
            unwound = true;
            continue;
        }
        if (!step.empty() && ('*' == step[0]))
        {
            if ((step.size() < 2) || ('*' != step.back()))
            {
                return std::string();
            }
            step.pop_back();
        }
        if (step.empty() || ('$' == step[0]) || (std::string::npos != step.find('\0')))
        {
            return std::string();
        }
        path += (path.empty() ? "" : ".") + step;
    }
    return path;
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
    if (in_hasSource && ((SQL_DECIMAL == type) || (SQL_NUMERIC == type)) && (MD_SOURCE_DECIMAL128 == in_sourceType))
    {
        return Kind::DECIMAL;
    }
    if (in_hasSource && (SQL_TYPE_TIMESTAMP == type || SQL_TIMESTAMP == type) && (MD_SOURCE_DATE_TIME == in_sourceType))
    {
        return Kind::ORDERED;
    }
    if (in_hasSource && ((SQL_BIT == type) || (16 == type)) && (MD_SOURCE_BOOLEAN == in_sourceType))
    {
        return Kind::ORDERED;
    }
    if (in_hasSource && in_type.IsAnyCharacterType() && (MD_SOURCE_STRING == in_sourceType))
    {
        return Kind::TEXT;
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
    bson_append_utf8(io_document, in_key, -1, reference.c_str(), -1);
}

// { accumulator: "$field" }.
void AppendAccumulator(bson_t* io_document, const char* in_key, const char* in_accumulator, const std::string& in_field)
{
    bson_t value;
    bson_append_document_begin(io_document, in_key, -1, &value);
    AppendFieldRef(&value, in_accumulator, in_field);
    bson_append_document_end(io_document, &value);
}

// { "$ifNull": [ "$field", null ] }: null for a missing field too.
void AppendIfNull(bson_t* io_document, const char* in_key, const std::string& in_field)
{
    bson_t ifNull;
    bson_t arguments;
    bson_append_document_begin(io_document, in_key, -1, &ifNull);
    bson_append_array_begin(&ifNull, "$ifNull", -1, &arguments);
    AppendFieldRef(&arguments, "0", in_field);
    bson_append_null(&arguments, "1", -1);
    bson_append_array_end(&ifNull, &arguments);
    bson_append_document_end(io_document, &ifNull);
}

// Per document 1 when the field is there and not null, else 0, summed.
void AppendCountField(bson_t* io_document, const char* in_key, const std::string& in_field)
{
    bson_t sum, cond, condArgs, eq, eqArgs;
    bson_append_document_begin(io_document, in_key, -1, &sum);
    bson_append_document_begin(&sum, SUM_ACCUMULATOR, -1, &cond);
    bson_append_array_begin(&cond, "$cond", -1, &condArgs);
    bson_append_document_begin(&condArgs, "0", -1, &eq);
    bson_append_array_begin(&eq, "$eq", -1, &eqArgs);
    AppendIfNull(&eqArgs, "0", in_field);
    bson_append_null(&eqArgs, "1", -1);
    bson_append_array_end(&eq, &eqArgs);
    bson_append_document_end(&condArgs, &eq);
    bson_append_int32(&condArgs, "1", -1, 0);
    bson_append_int32(&condArgs, "2", -1, 1);
    bson_append_array_end(&cond, &condArgs);
    bson_append_document_end(&sum, &cond);
    bson_append_document_end(io_document, &sum);
}

// A numeric literal as the BSON number a "$sum" or "$avg" takes; false for
// another type or a value no BSON number holds exactly.
bool AppendNumber(bson_t* io_document, const char* in_key, const Support::SqlData& in_value)
{
    if (in_value.IsNull())
    {
        return false;
    }
    const void* buffer = const_cast<Support::SqlData&>(in_value).GetBuffer();
    switch (in_value.GetMetadata()->GetTDWType())
    {
    case Support::TDW_SQL_NUMERIC:
    case Support::TDW_SQL_DECIMAL:
    {
        const std::string text = static_cast<const Support::TDWExactNumericType*>(buffer)->ToString(true);
        bson_decimal128_t decimal;
        return bson_decimal128_from_string(text.c_str(), &decimal) &&
               bson_append_decimal128(io_document, in_key, -1, &decimal);
    }
    case Support::TDW_SQL_STINYINT:
        return bson_append_int32(io_document, in_key, -1, *static_cast<const tolva_int8*>(buffer));
    case Support::TDW_SQL_UTINYINT:
        return bson_append_int32(io_document, in_key, -1, *static_cast<const tolva_uint8*>(buffer));
    case Support::TDW_SQL_SSMALLINT:
        return bson_append_int32(io_document, in_key, -1, *static_cast<const tolva_int16*>(buffer));
    case Support::TDW_SQL_USMALLINT:
        return bson_append_int32(io_document, in_key, -1, *static_cast<const tolva_uint16*>(buffer));
    case Support::TDW_SQL_SINTEGER:
        return bson_append_int32(io_document, in_key, -1, *static_cast<const tolva_int32*>(buffer));
    case Support::TDW_SQL_UINTEGER:
        return bson_append_int64(io_document, in_key, -1, *static_cast<const tolva_uint32*>(buffer));
    case Support::TDW_SQL_SBIGINT:
        return bson_append_int64(io_document, in_key, -1, *static_cast<const tolva_int64*>(buffer));
    case Support::TDW_SQL_UBIGINT:
    {
        const tolva_uint64 value = *static_cast<const tolva_uint64*>(buffer);
        return (value <= static_cast<tolva_uint64>(std::numeric_limits<tolva_int64>::max())) &&
               bson_append_int64(io_document, in_key, -1, static_cast<tolva_int64>(value));
    }
    case Support::TDW_SQL_REAL:
        return bson_append_double(io_document, in_key, -1, *static_cast<const float*>(buffer));
    case Support::TDW_SQL_FLOAT:
    case Support::TDW_SQL_DOUBLE:
        return bson_append_double(io_document, in_key, -1, *static_cast<const double*>(buffer));
    default:
        return false;
    }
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
    // An array table's rows are its array's elements, unwound first.
    const std::string array = (hasSource && metadata.IsVirtual()) ? metadata.m_sourceField : std::string();
    m_fieldPaths.assign(count, std::string());
    m_kinds.assign(count, ValueKind::NONE);
    m_readTypes.assign(count, ReadTypes());
    for (tolva_uint16 column = 0; column < count; ++column)
    {
        if (KeyType::KEY_INDEX == m_table->GetKeyType(column))
        {
            continue;
        }
        std::string source;
        m_table->GetSourceName(column, source);
        DSI::IColumn* sqlColumn = m_table->GetSelectColumns()->GetColumn(column);
        const std::string path = m_table->IsAggregationResult() ? source : PipelinePath(source, array);
        if (path.empty() || (nullptr == sqlColumn) || (nullptr == sqlColumn->GetMetadata()) ||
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

bool MDAggregationHandler::IsShownByOutput(tolva_uint16 in_column, const Roles& in_roles) const
{
    const MDServerCapabilities& server = m_client.GetCapabilities();
    const ValueKind kind = m_kinds[in_column];
    // Numbers order together and their sum takes the widest type it adds;
    // dates and booleans are each one type, ordered among the others.
    if ((ValueKind::INTEGER != kind) && (ValueKind::DOUBLE != kind) && (ValueKind::ORDERED != kind))
    {
        return false;
    }
    // An operand shows its types in accumulators of its own.
    return !in_roles.m_operand || (server.m_groupAccumulators && server.m_severalAccumulators);
}

bool MDAggregationHandler::PlanTypeChecks(MDValueTypeProbe& out_before, MDOutputTypeChecks& out_shown,
                                          std::vector<Roles>& out_roles) const
{
    out_roles.assign(m_fieldPaths.size(), Roles());
    MDTableMetadata metadata;
    if (m_table->IsAggregationResult() || !m_table->GetTableMetadata(metadata))
    {
        // A result the server computed itself.
        return false;
    }
    const bool typesTrusted = !m_settings.m_enableMixedTypeFilter;
    std::vector<Roles> roles(m_fieldPaths.size());
    for (const Item& item : m_items)
    {
        if (item.m_isColumn && (item.m_column < roles.size()) &&
            (item.m_isGrouping || (VAZAziruz::SE_FUNCT_COUNT_STAR != item.m_id)))
        {
            Roles& role = roles[item.m_column];
            role.m_key = role.m_key || item.m_isGrouping;
            role.m_operand = role.m_operand || !item.m_isGrouping;
            role.m_counted = role.m_counted || (!item.m_isGrouping && (VAZAziruz::SE_FUNCT_COUNT == item.m_id));
        }
    }
    // The output shows the types only when the engine can aggregate once
    // it has read a group of other types: a plan of its own goes with the
    // result (none under a reference out of the aggregation).
    bool mayShow = !typesTrusted;
    if (mayShow)
    {
        bool any = false;
        for (tolva_uint16 column = 0; column < roles.size(); ++column)
        {
            any = any || ((roles[column].m_key || roles[column].m_operand) && IsShownByOutput(column, roles[column]));
        }
        mayShow = any && (nullptr != m_aggregate) && !VAZAziruz::AETable::CopyAsFallback(*m_aggregate).IsNull();
    }
    // What each column was probed for: its type as an operand, its text
    // as the operand of MIN or MAX.
    enum : unsigned
    {
        AS_OPERAND = 1,
        AS_EXTREME = 2,
        AS_EXACT = 4
    };
    std::vector<unsigned> added(m_fieldPaths.size(), 0);
    for (const Item& item : m_items)
    {
        if (!item.m_isColumn || (VAZAziruz::SE_FUNCT_COUNT_STAR == item.m_id && !item.m_isGrouping) ||
            (item.m_column >= m_fieldPaths.size()))
        {
            continue;
        }
        const std::string& path = m_fieldPaths[item.m_column];
        const ReadTypes& types = m_readTypes[item.m_column];
        const bool text = ValueKind::TEXT == m_kinds[item.m_column];
        const bool extreme = (VAZAziruz::SE_FUNCT_MIN == item.m_id) || (VAZAziruz::SE_FUNCT_MAX == item.m_id);
        unsigned& done = added[item.m_column];
        if (text && extreme && !item.m_isGrouping && (0 == (done & AS_EXTREME)))
        {
            // Whatever the types: a server orders text by UTF-8 or UTF-16
            // code units, and the column's encoding may be either.
            done |= AS_EXTREME;
            out_before.AddOrderedTextField(path, true);
            if (!typesTrusted)
            {
                // Across types the server orders by type first.
                out_before.AddField(path, {2}, false);
            }
        }
        if ((ValueKind::DECIMAL == m_kinds[item.m_column]) && (0 == (done & AS_EXACT)))
        {
            // Trusted or not, an exact column reads a NaN or an infinity as
            // NULL, where the server's accumulators and group keys take the
            // number.
            done |= AS_EXACT;
            out_before.AddExactField(path);
        }
        if (typesTrusted)
        {
            continue;
        }
        // A text key reads every value: the merge of the groups finds the
        // keys whose groups it must make from the documents.
        if ((text && item.m_isGrouping) || (0 != (done & AS_OPERAND)))
        {
            continue;
        }
        done |= AS_OPERAND;
        if (!types.m_known)
        {
            out_before.AddUnknownField();
        }
        else if (types.m_text)
        {
            out_before.AddTextField(path);
        }
        else if (mayShow && IsShownByOutput(item.m_column, roles[item.m_column]))
        {
            out_roles[item.m_column] = roles[item.m_column];
            out_shown.Probe().AddField(path, types.m_types, types.m_arraysRead);
        }
        else
        {
            out_before.AddField(path, types.m_types, types.m_arraysRead);
        }
    }
    return true;
}

void MDAggregationHandler::AddTypeChecks(const std::vector<Roles>& in_roles,
                                         const std::vector<std::string>& in_keyNames,
                                         const std::function<std::string(const char*, tolva_uint16)>& in_accumulator,
                                         MDOutputTypeChecks& io_checks) const
{
    for (tolva_uint16 column = 0; column < in_roles.size(); ++column)
    {
        const Roles& roles = in_roles[column];
        const std::vector<int>& types = m_readTypes[column].m_types;
        if (roles.m_key)
        {
            for (size_t i = 0, key = 0; i < m_items.size(); ++i)
            {
                if (m_items[i].m_isGrouping)
                {
                    if (m_items[i].m_column == column)
                    {
                        io_checks.Add(in_keyNames[key], types);
                    }
                    ++key;
                }
            }
        }
        if (!roles.m_operand)
        {
            continue;
        }
        const bool numbers = ValueKind::ORDERED != m_kinds[column];
        // A MinKey below every number counts on the server, and NULL here.
        if (!numbers || roles.m_counted)
        {
            io_checks.Add(in_accumulator(MIN_ACCUMULATOR, column), types);
        }
        io_checks.Add(in_accumulator(MAX_ACCUMULATOR, column), types);
        if (numbers)
        {
            io_checks.Add(in_accumulator(SUM_ACCUMULATOR, column), types);
        }
    }
}

bool MDAggregationHandler::FieldsHoldTheirTypes(const MDValueTypeProbe& in_probe,
                                                const std::vector<MDFilter>& in_tableStages) const
{
    MDTableMetadata metadata;
    if (in_probe.IsEmpty() || !m_table->GetTableMetadata(metadata))
    {
        return true;
    }
    std::vector<MDBsonHolder> stages;
    for (const MDFilter& stage : in_tableStages)
    {
        stages.push_back(stage.Render());
    }
    const bool found = in_probe.Finds(m_client, metadata.m_catalogName, metadata.m_sourceName, stages, m_logger);
    if (found)
    {
        MD_LOG_DEBUG(m_logger, AGGREGATION_HANDLER_CLASS, "CreateResult",
                     "A field of the aggregation on '%s' holds values of other types than its column's, or values "
                     "the server groups or orders otherwise than the engine; the engine aggregates",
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

bool MDAggregationHandler::Unsupported(const char* in_what) const
{
    MD_LOG_DEBUG(m_logger, AGGREGATION_HANDLER_CLASS, "Passdown",
                 "The server does not run %s: the engine aggregates", in_what);
    return false;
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

bool MDAggregationHandler::IsGroupable(tolva_uint16 in_column) const
{
    const MDServerCapabilities& server = m_client.GetCapabilities();
    switch (m_kinds[in_column])
    {
    case ValueKind::INTEGER:
    case ValueKind::ORDERED:
    // Integers and doubles group by value as the engine compares them
    // (-0 and 0 alike); a NaN groups with the NaNs.
    case ValueKind::DOUBLE:
        return true;
    // Exact numbers by value whatever their scale, as the engine compares.
    case ValueKind::DECIMAL:
        return server.m_decimal128;
    // Text by its stored values, the server's groups merged as the engine
    // keys them.
    case ValueKind::TEXT:
        return true;
    default:
        return false;
    }
}

bool MDAggregationHandler::SetGroupingExpr(VAZAziruz::AEValueExpr* in_expr)
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_HANDLER_CLASS, "SetGroupingExpr");
    tolva_uint16 column = 0;
    if (!ColumnOf(in_expr, column) || !IsGroupable(column))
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
    const MDServerCapabilities& server = m_client.GetCapabilities();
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
        VAZAziruz::AELiteral* literal = in_operand->GetAsLiteral();
        if ((nullptr == literal) || minOrMax)
        {
            return false;
        }
        if (sumOrAvg)
        {
            // The literal's value, as a BSON number of its type: an exact
            // one as a decimal.
            Support::AutoPtr<Support::SqlData> value = SqlDataUtilities::GetLiteralData(*literal);
            bson_t probe = BSON_INITIALIZER;
            const bool isNumber = !value.IsNull() && AppendNumber(&probe, "v", *value);
            bson_destroy(&probe);
            if (!isNumber)
            {
                return false;
            }
            // The average needs no accumulator: the result gives the literal.
            const Support::TDWType literalType = value->GetMetadata()->GetTDWType();
            if (((Support::TDW_SQL_NUMERIC == literalType) || (Support::TDW_SQL_DECIMAL == literalType)) &&
                (VAZAziruz::SE_FUNCT_SUM == in_fn) && !server.m_decimal128)
            {
                return Unsupported("decimal values");
            }
            item.m_literalType.reset(value->GetMetadata()->Clone());
            Support::AutoPtr<Support::SqlData> copy = SqlDataUtilities::GetNullData(*item.m_literalType);
            copy->SetLength(value->GetLength());
            std::memcpy(copy->GetBuffer(), value->GetBuffer(), value->GetLength());
            copy->SetNull(false);
            item.m_literal.reset(copy.Detach());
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
    // A decimal128 sum is exact, its average has digits of its own.
    const bool exact = (ValueKind::DECIMAL == kind) && server.m_decimal128;
    // Text over an aggregation's output cannot be probed for its order.
    const bool text = (ValueKind::TEXT == kind) && !m_table->IsAggregationResult();
    if ((sumOrAvg && !(numeric || (exact && (VAZAziruz::SE_FUNCT_SUM == in_fn)))) ||
        (minOrMax && !numeric && !exact && !text && (ValueKind::ORDERED != kind)))
    {
        return false;
    }
    // Merged groups take an average from a sum and a count of values.
    if ((VAZAziruz::SE_FUNCT_AVG == in_fn) && MergesGroups() && !server.m_conditionalExpressions)
    {
        return Unsupported("\"$cond\" in \"$group\"");
    }
    // MIN, MAX and the AVG that a SUM's NULL is read from are accumulators
    // of their own; COUNT of a column sums a condition.
    if ((sumOrAvg || minOrMax) && !server.m_groupAccumulators)
    {
        return Unsupported("\"$avg\", \"$min\" and \"$max\" in \"$group\"");
    }
    if (count && !server.m_conditionalExpressions)
    {
        return Unsupported("\"$cond\" in \"$group\"");
    }
    item.m_column = column;
    item.m_isColumn = true;
    m_items.push_back(item);
    return true;
}

bool MDAggregationHandler::MergesGroups() const
{
    for (const Item& item : m_items)
    {
        if (item.m_isGrouping && (ValueKind::TEXT == m_kinds[item.m_column]))
        {
            return true;
        }
    }
    return false;
}

bool MDAggregationHandler::BuildGroup(MDBsonHolder& out_group, std::vector<std::string>& out_names,
                                      std::vector<SEAggrFunctionID>& out_ids,
                                      std::vector<std::string>& out_nullGuards,
                                      std::vector<MDGroupMerge::Member>& out_members,
                                      std::vector<MDBsonValue>& out_constants, const std::vector<Roles>& in_roles,
                                      MDOutputTypeChecks& io_checks) const
{
    const MDServerCapabilities& server = m_client.GetCapabilities();
    const bool merged = MergesGroups();
    std::vector<tolva_uint16> grouping;
    for (const Item& item : m_items)
    {
        if (item.m_isGrouping)
        {
            grouping.push_back(item.m_column);
        }
    }
    // Several keys need "$ifNull": a missing field would be a group of its
    // own, unless the groups are merged, where missing and null read alike.
    if ((grouping.size() > 1) && !merged && !server.m_conditionalExpressions)
    {
        return Unsupported("\"$ifNull\" in a group key");
    }
    out_group.Reset(bson_new());
    bson_t body;
    bson_append_document_begin(out_group.Get(), "$group", -1, &body);
    std::vector<std::string> groupNames(grouping.size());
    if (grouping.empty())
    {
        bson_append_null(&body, "_id", -1);
    }
    else if (1 == grouping.size())
    {
        AppendFieldRef(&body, "_id", m_fieldPaths[grouping[0]]);
        groupNames[0] = "_id";
    }
    else
    {
        // A missing field and a null one are one NULL group in SQL.
        bson_t key;
        bson_append_document_begin(&body, "_id", -1, &key);
        for (size_t i = 0; i < grouping.size(); ++i)
        {
            const std::string name = GenName(i);
            if (merged)
            {
                AppendFieldRef(&key, name.c_str(), m_fieldPaths[grouping[i]]);
            }
            else
            {
                AppendIfNull(&key, name.c_str(), m_fieldPaths[grouping[i]]);
            }
            groupNames[i] = "_id." + name;
        }
        bson_append_document_end(&body, &key);
    }

    // Each accumulator once, whichever items share it; an accumulator is
    // made under the name "x" of its own document.
    using Operation = MDGroupMerge::Operation;
    std::map<std::string, std::string> accumulators;
    size_t next = 0;
    // What a merge needs of each: how to combine two, what one document
    // gives.
    using Source = MDGroupMerge::Source;
    // in_merged: a member of the merge (not one only checked for its type).
    const auto member = [&](bson_t& in_made, MDGroupMerge::Member in_merge, bool in_merged = true) {
        const std::string identity(reinterpret_cast<const char*>(bson_get_data(&in_made)), in_made.len);
        const auto found = accumulators.find(identity);
        if (accumulators.end() != found)
        {
            bson_destroy(&in_made);
            return found->second;
        }
        const std::string name = GenName(next++);
        bson_iter_t made;
        if (bson_iter_init_find(&made, &in_made, "x"))
        {
            bson_append_value(&body, name.c_str(), -1, bson_iter_value(&made));
        }
        bson_destroy(&in_made);
        accumulators.emplace(identity, name);
        in_merge.m_name = name;
        if (in_merged)
        {
            out_members.push_back(in_merge);
        }
        return name;
    };
    const auto rowsMember = [&](const Support::SqlData* in_literal, tolva_uint16 in_output) {
        bson_t made = BSON_INITIALIZER;
        bson_t value;
        bson_append_document_begin(&made, "x", -1, &value);
        if (nullptr == in_literal)
        {
            bson_append_int32(&value, SUM_ACCUMULATOR, -1, 1);
        }
        else
        {
            AppendNumber(&value, SUM_ACCUMULATOR, *in_literal);
        }
        bson_append_document_end(&made, &value);
        MDGroupMerge::Member merge;
        merge.m_operation = Operation::ADD;
        merge.m_column = in_output;
        merge.m_source = Source::ROWS;
        bson_iter_t top;
        bson_iter_t literal;
        if (bson_iter_init(&top, &made) && bson_iter_find_descendant(&top, "x.$sum", &literal))
        {
            // A number: nothing the value points to.
            merge.m_literal = *bson_iter_value(&literal);
        }
        return member(made, merge);
    };
    const auto fieldMember = [&](const char* in_accumulator, tolva_uint16 in_column, Operation in_operation,
                                 tolva_uint16 in_output) {
        bson_t made = BSON_INITIALIZER;
        AppendAccumulator(&made, "x", in_accumulator, m_fieldPaths[in_column]);
        MDGroupMerge::Member merge;
        merge.m_operation = in_operation;
        merge.m_column = in_output;
        merge.m_source = (0 == std::strcmp(SUM_ACCUMULATOR, in_accumulator))   ? Source::SUM
                         : (0 == std::strcmp(AVG_ACCUMULATOR, in_accumulator)) ? Source::AVERAGE
                                                                               : Source::VALUE;
        merge.m_path = m_fieldPaths[in_column];
        return member(made, merge);
    };
    const auto countMember = [&](tolva_uint16 in_column) {
        bson_t made = BSON_INITIALIZER;
        AppendCountField(&made, "x", m_fieldPaths[in_column]);
        MDGroupMerge::Member merge;
        merge.m_operation = Operation::ADD;
        merge.m_source = Source::VALUES;
        merge.m_path = m_fieldPaths[in_column];
        return member(made, merge);
    };
    size_t nextGrouping = 0;
    for (size_t index = 0; index < m_items.size(); ++index)
    {
        const Item& item = m_items[index];
        const tolva_uint16 output = static_cast<tolva_uint16>(index);
        out_constants.emplace_back();
        if (item.m_isGrouping)
        {
            out_names.push_back(groupNames[nextGrouping++]);
            out_ids.push_back(static_cast<SEAggrFunctionID>(-1));
            out_nullGuards.emplace_back();
            continue;
        }
        std::string guard;
        std::string name;
        switch (item.m_id)
        {
        case VAZAziruz::SE_FUNCT_COUNT_STAR:
        case VAZAziruz::SE_FUNCT_COUNT:
            if (!item.m_isColumn || (VAZAziruz::SE_FUNCT_COUNT_STAR == item.m_id))
            {
                // COUNT(*) and COUNT of a literal, which no row makes NULL.
                name = rowsMember(nullptr, output);
            }
            else
            {
                name = countMember(item.m_column);
            }
            break;
        case VAZAziruz::SE_FUNCT_SUM:
        case VAZAziruz::SE_FUNCT_AVG:
        {
            const bool isSum = VAZAziruz::SE_FUNCT_SUM == item.m_id;
            if (!item.m_isColumn && isSum)
            {
                // Every row adds the literal.
                name = rowsMember(item.m_literal.get(), output);
                break;
            }
            if (!item.m_isColumn)
            {
                // The average of a literal over a group is the literal: no
                // server averages it in its own digits (one turns a
                // decimal into a double).
                bson_t number = BSON_INITIALIZER;
                bson_iter_t made;
                if (!AppendNumber(&number, "x", *item.m_literal) || !bson_iter_init_find(&made, &number, "x"))
                {
                    bson_destroy(&number);
                    return false;
                }
                out_constants.back().m_value = *bson_iter_value(&made);
                out_constants.back().m_present = true;
                bson_destroy(&number);
                name = GenName(next++);
                break;
            }
            if (!isSum && merged)
            {
                // The merged sum over the merged count of values.
                const std::string sum = fieldMember(SUM_ACCUMULATOR, item.m_column, Operation::ADD, output);
                const std::string count = countMember(item.m_column);
                name = GenName(next++);
                MDGroupMerge::Member average;
                average.m_name = name;
                average.m_operation = Operation::AVERAGE;
                average.m_sum = sum;
                average.m_count = count;
                out_members.push_back(average);
                break;
            }
            if (isSum && in_roles[item.m_column].m_operand)
            {
                // The "$max" that shows what the field holds guards the sum
                // too: null where no value is there, a number where one is
                // (a value of another type leaves the grouping to the engine).
                name = fieldMember(SUM_ACCUMULATOR, item.m_column, Operation::ADD, output);
                guard = fieldMember(MAX_ACCUMULATOR, item.m_column, Operation::MAX, output);
                break;
            }
            // "$avg" is null where no value is a number, as SQL's AVG; a
            // SUM over no value is NULL where the AVG is.
            const std::string averaged = fieldMember(AVG_ACCUMULATOR, item.m_column, Operation::ANY, output);
            if (isSum)
            {
                name = fieldMember(SUM_ACCUMULATOR, item.m_column, Operation::ADD, output);
                guard = averaged;
            }
            else
            {
                name = averaged;
            }
            break;
        }
        case VAZAziruz::SE_FUNCT_MAX:
            name = fieldMember(MAX_ACCUMULATOR, item.m_column, Operation::MAX, output);
            break;
        case VAZAziruz::SE_FUNCT_MIN:
            name = fieldMember(MIN_ACCUMULATOR, item.m_column, Operation::MIN, output);
            break;
        default:
            return false;
        }
        out_names.push_back(name);
        out_ids.push_back(item.m_id);
        out_nullGuards.push_back(guard);
    }
    // The accumulators that show an operand's types, after the items' own,
    // which they share where they are the same.
    AddTypeChecks(in_roles, groupNames,
                  [&](const char* in_accumulator, tolva_uint16 in_column) {
                      bson_t made = BSON_INITIALIZER;
                      AppendAccumulator(&made, "x", in_accumulator, m_fieldPaths[in_column]);
                      return member(made, MDGroupMerge::Member(), false);
                  },
                  io_checks);
    bson_append_document_end(out_group.Get(), &body);
    if ((accumulators.size() > 1) && !server.m_severalAccumulators)
    {
        return Unsupported("more than one accumulator in \"$group\"");
    }
    return true;
}

Support::SharedPtr<VAZAziruz::DSIExtResultSet> MDAggregationHandler::CreateResult()
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_HANDLER_CLASS, "CreateResult");
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> none;
    if ((nullptr == m_aggregate) || (m_items.size() != m_aggregate->GetColumnCount()))
    {
        return none;
    }
    std::vector<MDFilter> stages;
    m_table->GetAggregationPipeline(stages);
    MDBsonHolder group;
    std::vector<std::string> names;
    std::vector<SEAggrFunctionID> ids;
    std::vector<std::string> nullGuards;
    std::vector<MDGroupMerge::Member> members;
    std::vector<MDBsonValue> constants;
    const bool merged = MergesGroups();
    // What the fields hold is asked before the pipeline, or read from its
    // output where the output shows it.
    MDValueTypeProbe before;
    auto shown = std::make_shared<MDOutputTypeChecks>();
    std::vector<Roles> roles;
    const bool local = PlanTypeChecks(before, *shown, roles);
    const bool built = BuildGroup(group, names, ids, nullGuards, members, constants, roles, *shown);
    shown->SetTableStageCount(stages.size());
    const bool typed = built && m_table->PipelineKeepsEveryRow() && (!local || FieldsHoldTheirTypes(before, stages));
    // A group key or an aggregate of a column reads that column's values;
    // the others (COUNT(*), an aggregate of a literal) are the result's own.
    std::vector<MDColumnOrigins::Origin> origins;
    for (const Item& item : m_items)
    {
        origins.push_back(item.m_isColumn ? m_table->GetColumnOrigin(item.m_column) : MDColumnOrigins::Origin());
    }
    std::shared_ptr<MDGroupMerge::Plan> plan;
    if (typed && merged)
    {
        // The keys by the output columns that read them, which come first.
        plan = std::make_shared<MDGroupMerge::Plan>();
        plan->m_columns.Attach(new DSI::DSIResultSetColumns(true));
        for (tolva_uint16 i = 0; i < m_aggregate->GetColumnCount(); ++i)
        {
            plan->m_columns->AddColumn(VAZAziruz::AEColumnCopies::CopyColumn(*m_aggregate->GetColumn(i)));
        }
        for (size_t i = 0; i < m_items.size(); ++i)
        {
            if (m_items[i].m_isGrouping)
            {
                // "_id" itself, or "_id." and the key's name inside it.
                MDGroupMerge::Key key;
                key.m_field = ("_id" == names[i]) ? std::string() : names[i].substr(4);
                key.m_path = m_fieldPaths[m_items[i].m_column];
                key.m_column = static_cast<tolva_uint16>(i);
                plan->m_keys.push_back(key);
            }
        }
        plan->m_members = members;
        plan->m_origins = origins;
    }
    m_items.clear();
    if (!typed)
    {
        return none;
    }
    stages.push_back(MDFilter::Fixed(std::move(group)));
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
    Support::SharedPtr<MDAggregationResult> result(
        new MDAggregationResult(m_settings, m_client, catalog, collection, columns, m_logger,
                                m_table->GetWarningListener(), names, ids, stages, grouped, nullGuards, plan,
                                constants, shown->IsEmpty() ? nullptr : shown));
    result->SetColumnOrigins(std::move(origins));
    return Support::SharedPtr<VAZAziruz::DSIExtResultSet>(result.Get());
}

} // namespace DocODBC
} // namespace Tolva
