// Flattening the field-type tree of one collection into its tables.
#include "DataStore/Sampling/MDSchemaGen.h"

#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/Sampling/MDSampleType.h"
#include "DataStore/Sampling/MDSourcePath.h"
#include "DataStore/Sampling/MDTypeMerge.h"

#include <map>
#include <set>

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

namespace {

// Walks the tree of sampled field types and turns it into table descriptions. Scalar fields become
// columns of the table being built, nested documents add their fields to that same table, and
// arrays open virtual tables that begin with copies of their parent's key columns. ExpandDocument
// and ExpandArray call each other as the tree nests, and share the queue m_tables and one set of
// table names. After the walk, column names are made unique, columns are limited, and the queue is
// moved to the caller.
const char* const SCHEMA_GEN_CLASS = "MDSchemaGen";

// Masked out where a field that also held documents or arrays must be typed by its scalar values
// alone.
const tolva_uint32 GEN_CONTAINER_BITS = MDSampleType::DOCUMENT | MDSampleType::ARRAY;

} // namespace

MDSchemaGen::MDSchemaGen(std::string in_database, std::string in_collection, const MDSettings& in_settings,
                         std::string in_filter, std::unique_ptr<MDSchemaNode> in_root, Support::ILogger* in_logger)
    : m_database(std::move(in_database)),
      m_collection(std::move(in_collection)),
      m_settings(in_settings),
      m_filter(std::move(in_filter)),
      m_root(std::move(in_root)),
      m_log(in_logger)
{
}

// Each candidate is built from in_name, not from the candidate before it. With "orders" and
// "Orders_1" in the set, "orders" fails, "orders_1" fails because case is ignored, and "orders_2"
// is returned.
std::string MDSchemaGen::MakeUniqueTableName(const std::string& in_name, MDTableNameSet& io_names)
{
    std::string name = in_name;
    // The insert is both the test and the claim: it succeeds only for a free name, which is then
    // reserved for this table.
    for (tolva_uint64 suffix = 1; !io_names.insert(tolva_wstring::CreateFromUTF8(name)).second; ++suffix)
    {
        name = in_name + "_" + std::to_string(suffix);
    }
    return name;
}

// Callers skip a field that is refused here together with everything below it, so its children
// give no columns or tables either.
bool MDSchemaGen::IsMappable(const MDSchemaNode& in_field, const std::string& in_tableName)
{
    if (!MDSourcePath::IsUnmappableFieldName(in_field.GetName()))
    {
        return true;
    }
    MD_LOG_WARNING(m_log, SCHEMA_GEN_CLASS, "GenerateSchema",
                   "The field '%s' of table '%s' is left out: its name is empty, holds a '.' or begins with '$'.",
                   in_field.GetName().c_str(), in_tableName.c_str());
    return false;
}

void MDSchemaGen::GenerateSchema(std::vector<MDTableMetadata>& out_tables, bool in_isView, bool in_notSampled,
                                 const MDTableNameSet* in_takenNamesOrNull)
{
    out_tables.clear();
    m_tables.clear();
    MDTableNameSet names;
    if (nullptr != in_takenNamesOrNull)
    {
        // A copy, so the names generated here do not enter the caller's set.
        names = *in_takenNamesOrNull;
    }
    MDTableMetadata table;
    table.m_catalogName = m_database;
    // The collection claims its name before any array is expanded, so a virtual table that would
    // get the same name is the one that takes a suffix.
    table.m_dsiiName = MakeUniqueTableName(m_collection, names);
    table.m_sourceName = m_collection;
    table.m_virtualTableType = VirtualTableType::VT_REAL;
    table.m_readOnly = in_isView;

    MDColumnMetadata id;
    id.m_dsiiName = "_id";
    id.m_sourceName = "_id";
    id.m_keyType = KeyType::KEY_ID;
    id.m_primaryKey = true;
    id.m_nullable = false;
    // The starting type: string when nothing is sampled, object id when the samples hold no _id. A
    // sampled _id replaces it below.
    id.m_sourceType = in_notSampled ? MD_SOURCE_STRING : MD_SOURCE_OBJECT_ID;
    // The key is complete before any array copies it into a virtual table.
    const MDSchemaNode* idNode = (in_notSampled || !m_root) ? nullptr : m_root->GetChild(std::string("_id"));
    if (nullptr != idNode)
    {
        // Document and array bits are dropped because the key stays one column: the loop below
        // skips this node, so it is not expanded even when some documents hold a nested _id.
        const MDSourceType sourceType = MDTypeMerge::CalculateSourceType(idNode->GetTypes() & ~GEN_CONTAINER_BITS);
        const ColumnProperties properties = MDTypeMerge::CalculateColumnProperties(sourceType, *idNode, m_settings);
        id.m_sourceType = sourceType;
        id.m_dsiiType = MDTypeMerge::GetSqlType(sourceType);
        id.m_precision = properties.m_precision;
        id.m_scale = properties.m_scale;
        id.m_columnLength = properties.m_length;
    }
    table.m_columns.push_back(id);

    if (!in_notSampled && m_root)
    {
        for (tolva_uint32 i = 0; i < m_root->GetChildCount(); ++i)
        {
            const MDSchemaNode& child = *m_root->GetChild(i);
            // The _id node is recognised by its address, as its column is already the first of the
            // table.
            if ((&child == idNode) || !IsMappable(child, table.m_dsiiName))
            {
                continue;
            }
            const std::string path = MDSourcePath::FieldComponent(child.GetName());
            const MDSourceType sourceType = MDTypeMerge::CalculateSourceType(child.GetTypes());
            if (MD_SOURCE_DOCUMENT == sourceType)
            {
                ExpandDocument(table, child, child.GetName(), path, names, in_isView);
            }
            else if (MD_SOURCE_ARRAY == sourceType)
            {
                ExpandArray(table, child, child.GetName(), path, names, in_isView);
            }
            else
            {
                table.m_columns.push_back(MDTypeMerge::CreateScalarColumn(
                    child.GetName(), path, sourceType,
                    MDTypeMerge::CalculateColumnProperties(sourceType, child, m_settings)));
            }
        }
    }
    // The table is a local until now, so the expansions above could add virtual tables to the
    // queue while they held a reference to it.
    m_tables.push_back(std::move(table));

    for (MDTableMetadata& queued : m_tables)
    {
        // Names can be settled only when all columns are known. Earlier columns keep their names,
        // so a key at the front of a table wins over a field that clashes with it.
        MakeColumnNamesUnique(queued);
        queued.LimitColumns(m_settings.m_useJsonColumn, m_log);
    }
    out_tables.reserve(m_tables.size());
    for (MDTableMetadata& queued : m_tables)
    {
        out_tables.push_back(std::move(queued));
    }
    m_tables.clear();
}

// Columns "a", "A", "a_1" become "a", "A_2", "a_1": the second equals the first without case,
// "A_1" is refused because a later field owns that name, and the third then finds its own name
// free.
void MDSchemaGen::MakeColumnNamesUnique(MDTableMetadata& io_table)
{
    // Unquoted SQL names fold case, so names that differ only in case are
    // one name, as they are for tables: the later ones take a suffix.
    typedef std::set<tolva_wstring, tolva_wstring::CaseInsensitiveComparator> NameSet;
    NameSet taken;
    // A generated name must not take the name of a field that comes later.
    NameSet given;
    for (const MDColumnMetadata& column : io_table.m_columns)
    {
        given.insert(tolva_wstring::CreateFromUTF8(column.m_dsiiName));
    }
    // One counter for each clashing name, kept between columns, so a long run of equal names does
    // not try the low suffixes again each time.
    std::map<tolva_wstring, tolva_uint64, tolva_wstring::CaseInsensitiveComparator> counters;
    for (MDColumnMetadata& column : io_table.m_columns)
    {
        const tolva_wstring base = tolva_wstring::CreateFromUTF8(column.m_dsiiName);
        if (taken.insert(base).second)
        {
            continue;
        }
        // The emplace starts the counter at 1 for the first clash and returns the existing one
        // afterwards. The reference is needed so that the increments below are kept.
        tolva_uint64& counter = counters.emplace(base, 1).first->second;
        std::string name;
        tolva_wstring wide;
        do
        {
            name = column.m_dsiiName + "_" + std::to_string(counter++);
            // A candidate is tested against the original names first, and enters the taken set
            // only when it passes that test.
            wide = tolva_wstring::CreateFromUTF8(name);
        } while ((0 != given.count(wide)) || !taken.insert(wide).second);
        // Written back after the loop, because each candidate is built from the column's original
        // name.
        column.m_dsiiName = name;
    }
}

// Adds the fields of a nested document to the table that holds it, joining names with an
// underscore: "city" in "address" becomes "address_city", while the source path keeps the real
// field names. The result tells whether a scalar column was added here or in a document further
// down. ExpandArray uses it to decide whether its last table is shown.
bool MDSchemaGen::ExpandDocument(MDTableMetadata& io_table, const MDSchemaNode& in_node,
                                 const std::string& in_columnName, const std::string& in_sourcePath,
                                 MDTableNameSet& io_names, bool in_isView)
{
    MD_LOG_DEBUG(m_log, SCHEMA_GEN_CLASS, "ExpandDocument", "Expanding document '%s' with path '%s' in table '%s'.",
                 in_columnName.c_str(), in_sourcePath.c_str(), io_table.m_sourceName.c_str());
    bool added = false;
    for (tolva_uint32 i = 0; i < in_node.GetChildCount(); ++i)
    {
        const MDSchemaNode& child = *in_node.GetChild(i);
        if (!IsMappable(child, io_table.m_dsiiName))
        {
            continue;
        }
        const std::string name = in_columnName + "_" + child.GetName();
        const std::string path = MDSourcePath::AppendField(in_sourcePath, child.GetName());
        const MDSourceType sourceType = MDTypeMerge::CalculateSourceType(child.GetTypes());
        if (MD_SOURCE_DOCUMENT == sourceType)
        {
            // The call stands left of the || so that it still runs when an earlier child has
            // already set the flag; the other way round, the later documents would lose their
            // columns.
            added = ExpandDocument(io_table, child, name, path, io_names, in_isView) || added;
        }
        else if (MD_SOURCE_ARRAY == sourceType)
        {
            ExpandArray(io_table, child, name, path, io_names, in_isView);
        }
        else
        {
            io_table.m_columns.push_back(MDTypeMerge::CreateScalarColumn(
                name, path, sourceType, MDTypeMerge::CalculateColumnProperties(sourceType, child, m_settings)));
            added = true;
        }
    }
    return added;
}

// Follows the chain of element nodes from the field down and folds it into one node. For [[1, 2],
// [3]] the chain is the field, its inner arrays and their numbers, so out_levels is 2. With
// in_maxLevels of 1 it stops at the inner arrays, with out_levels 1 and out_deeper true.
std::unique_ptr<MDSchemaNode> MDSchemaGen::MergeArrayChildren(const MDSchemaNode& in_node, tolva_uint32 in_maxLevels,
                                                              tolva_uint32& out_levels, bool& out_deeper)
{
    std::unique_ptr<MDSchemaNode> merged = std::make_unique<MDSchemaNode>(in_node.GetName());
    out_levels = 0;
    out_deeper = false;
    for (const MDSchemaNode* level = &in_node; nullptr != level; level = level->GetArrayNode())
    {
        // The merge comes before both exits, so the fields of the node at which the walk stops are
        // included.
        merged->MergeFields(*level);
        if (nullptr == level->GetArrayNode())
        {
            break;
        }
        if (in_maxLevels == out_levels)
        {
            out_deeper = true;
            break;
        }
        ++out_levels;
    }
    return merged;
}

// Creates one virtual table for each array level, each the parent of the next, and puts the
// element columns in the last one. Arrays inside the elements are expanded in turn with that last
// table as their parent.
void MDSchemaGen::ExpandArray(MDTableMetadata& io_parent, const MDSchemaNode& in_node,
                              const std::string& in_columnName, const std::string& in_sourcePath,
                              MDTableNameSet& io_names, bool in_isView)
{
    MD_LOG_DEBUG(m_log, SCHEMA_GEN_CLASS, "ExpandArray", "Expanding array '%s' with path '%s' in table '%s'.",
                 in_columnName.c_str(), in_sourcePath.c_str(), io_parent.m_sourceName.c_str());
    // Every virtual table carries the index columns of all levels above it, so counting them gives
    // the depth of the parent without a separate counter.
    tolva_uint32 parentLevels = 0;
    for (const MDColumnMetadata& key : io_parent.m_columns)
    {
        parentLevels += (KeyType::KEY_INDEX == key.m_keyType) ? 1 : 0;
    }
    if (parentLevels >= MAX_ARRAY_LEVELS)
    {
        // No level is left for this array: it is read whole, as JSON text.
        MD_LOG_WARNING(m_log, SCHEMA_GEN_CLASS, "ExpandArray",
                       "The array '%s' of table '%s' lies more than %u array levels deep: it is read as JSON text "
                       "in the column '%s'.",
                       in_sourcePath.c_str(), io_parent.m_dsiiName.c_str(), MAX_ARRAY_LEVELS, in_columnName.c_str());
        io_parent.m_columns.push_back(MDTypeMerge::CreateScalarColumn(
            in_columnName, in_sourcePath, MD_SOURCE_STRING,
            MDTypeMerge::CalculateColumnProperties(MD_SOURCE_STRING, in_node, m_settings)));
        return;
    }
    // An array that was empty in every sample has no element node. It still gets one level, whose
    // table ends up hidden when no column can be given to it.
    tolva_uint32 levels = 1;
    bool deeper = false;
    std::unique_ptr<MDSchemaNode> mergedOwner;
    const MDSchemaNode* merged = &in_node;
    if (nullptr != in_node.GetArrayNode())
    {
        // The check above leaves at least one level, so the unsigned subtraction cannot wrap.
        mergedOwner = MergeArrayChildren(in_node, MAX_ARRAY_LEVELS - parentLevels, levels, deeper);
        merged = mergedOwner.get();
    }
    // For the field "items" of table "orders" this gives "orders_items" for level 1 and
    // "orders_items_dim2" for level 2, before any suffix for uniqueness.
    const std::string base = io_parent.m_dsiiName + "_" + in_node.GetName();

    MDTableMetadata* parent = &io_parent;
    std::string path = in_sourcePath;
    for (tolva_uint32 level = 1; level <= levels; ++level)
    {
        if (level > 1)
        {
            // Level 1 is read at the path of the field itself; each further level lies one element
            // step below the one before.
            path = MDSourcePath::AppendArrayStep(path);
        }
        MDTableMetadata table;
        table.m_catalogName = parent->m_catalogName;
        const std::string dim = "_dim" + std::to_string(level);
        table.m_dsiiName = MakeUniqueTableName((level > 1) ? base + dim : base, io_names);
        table.m_parent = parent->m_dsiiName;
        table.m_sourceName = parent->m_sourceName;
        table.m_sourceField = path;
        table.m_virtualTableType = VirtualTableType::VT_VIRTUAL_ARRAY;
        table.m_readOnly = in_isView;
        // At level 2 of an array in the collection's own table this copies _id and the level 1
        // index; the level 2 index added below completes the key.
        for (const MDColumnMetadata& key : parent->m_columns)
        {
            if ((KeyType::KEY_ID == key.m_keyType) || (KeyType::KEY_INDEX == key.m_keyType))
            {
                table.m_columns.push_back(key);
                // Only the copy is marked as a foreign key; the rest of the key's description
                // stays as in the parent.
                table.m_columns.back().m_foreignKey = true;
            }
        }
        MDColumnMetadata index;
        index.m_dsiiName = base + dim + "_idx";
        index.m_sourceName = path;
        index.m_keyType = KeyType::KEY_INDEX;
        index.m_primaryKey = true;
        index.m_foreignKey = false;
        index.m_nullable = false;
        index.m_dsiiType = 4;
        index.m_precision = 10;
        index.m_scale = 0;
        index.m_columnLength = 10;
        index.m_sourceType = MD_SOURCE_INT32;
        table.m_columns.push_back(index);
        // Hidden until proven useful: only the last level is decided again at the end, so the
        // levels between hold nothing but keys and stay hidden.
        table.m_hidden = true;
        m_tables.push_back(std::move(table));
        // The queue must be a deque: adding at its end leaves references to its elements valid.
        // This pointer, and the parent reference of an outer call, may point into the queue while
        // it grows.
        parent = &m_tables.back();
    }

    MDTableMetadata& last = *parent;
    // The path of one element, one step below the path of the last table; every element column
    // starts from it.
    const std::string elements = MDSourcePath::AppendArrayStep(path);
    bool hasColumns = false;
    // Scalars that stand directly in the array, as in [1, {"a": 2}], need a column of their own
    // beside the columns of the documents.
    const tolva_uint32 scalarTypes = merged->GetTypes() & ~GEN_CONTAINER_BITS;
    if (deeper)
    {
        // The elements of the last level still hold arrays: their values,
        // arrays and scalars alike, are read as JSON text.
        MD_LOG_WARNING(m_log, SCHEMA_GEN_CLASS, "ExpandArray",
                       "The array '%s' of table '%s' nests more than %u array levels deep: the levels below are read "
                       "as JSON text in the column '%s' of table '%s'.",
                       in_sourcePath.c_str(), io_parent.m_dsiiName.c_str(), MAX_ARRAY_LEVELS, base.c_str(),
                       last.m_dsiiName.c_str());
        last.m_columns.push_back(MDTypeMerge::CreateScalarColumn(
            base, elements, MD_SOURCE_STRING,
            MDTypeMerge::CalculateColumnProperties(MD_SOURCE_STRING, *merged, m_settings)));
        hasColumns = true;
    }
    else if (0 != scalarTypes)
    {
        const MDSourceType sourceType = MDTypeMerge::CalculateSourceType(scalarTypes);
        last.m_columns.push_back(MDTypeMerge::CreateScalarColumn(
            base, elements, sourceType, MDTypeMerge::CalculateColumnProperties(sourceType, *merged, m_settings)));
        hasColumns = true;
    }
    for (tolva_uint32 i = 0; i < merged->GetChildCount(); ++i)
    {
        const MDSchemaNode& child = *merged->GetChild(i);
        if (!IsMappable(child, last.m_dsiiName))
        {
            continue;
        }
        const std::string childPath = MDSourcePath::AppendField(elements, child.GetName());
        const MDSourceType sourceType = MDTypeMerge::CalculateSourceType(child.GetTypes());
        if (MD_SOURCE_DOCUMENT == sourceType)
        {
            // Called before the || is evaluated further, so the document is expanded even when the
            // table already has columns.
            hasColumns = ExpandDocument(last, child, child.GetName(), childPath, io_names, in_isView) || hasColumns;
        }
        else if (MD_SOURCE_ARRAY == sourceType)
        {
            ExpandArray(last, child, child.GetName(), childPath, io_names, in_isView);
        }
        else
        {
            // The parent's _id is already a key column of this table, so the _id of an element in
            // "items" is named "items__id".
            const std::string name = ("_id" == child.GetName()) ? in_node.GetName() + "__id" : child.GetName();
            last.m_columns.push_back(MDTypeMerge::CreateScalarColumn(
                name, childPath, sourceType, MDTypeMerge::CalculateColumnProperties(sourceType, child, m_settings)));
            hasColumns = true;
        }
    }
    MD_LOG_DEBUG(m_log, SCHEMA_GEN_CLASS, "ExpandArray", "%s virtual table %s with path '%s'.",
                 hasColumns ? "Added" : "Hide empty", last.m_dsiiName.c_str(), last.m_sourceField.c_str());
    // Shown only if something besides the keys was found; an array of arrays of unknown content,
    // for example, would otherwise appear as a table of bare keys.
    last.m_hidden = !hasColumns;
}

} // namespace DocODBC
} // namespace Tolva
