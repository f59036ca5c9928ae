// Schema discovery for one collection: samples its documents into a
// field-type tree, then flattens the tree into the collection's table (nested
// documents become columns with dotted source paths) and one virtual table
// per array level, linked to its parent by copied key columns.
#pragma once

#include "DataStore/Metadata/MDTableMetadata.h"
#include "DataStore/Sampling/MDSchemaNode.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDClient;
struct MDSettings;

// Table names compared without case, as the catalog compares them.
typedef std::set<Support::tolva_wstring, Support::tolva_wstring::CaseInsensitiveComparator> MDTableNameSet;

class MDSchemaGen
{
public:
    // The array levels one field expands into virtual tables, counted from
    // the collection's table (arrays inside the elements of arrays count on):
    // the depth MongoDB itself lets documents nest. Every level copies the
    // whole key of the levels above, so this bound keeps a deep array linear
    // in the sampled documents; below it the elements are read as JSON text.
    static constexpr tolva_uint32 MAX_ARRAY_LEVELS = 100;

    // Samples the collection and fills out_tables (emptied first): its
    // virtual tables, then its own table last. Generated names are made
    // unique against in_takenNamesOrNull too, so that no table of the
    // catalog is shadowed. Throws on server and filter errors.
    static void GenerateSchema(MDClient& in_client, const std::string& in_database, const std::string& in_collection,
                               const MDSettings& in_settings, const std::string& in_filter,
                               Support::ILogger* in_logger, bool in_isView, std::vector<MDTableMetadata>& out_tables,
                               const MDTableNameSet* in_takenNamesOrNull = nullptr);

    // The number of documents the server is asked for: SamplingLimit times
    // the step plus one, in 64 bits and capped, so that it never wraps to the
    // 0 that a server reads as "no limit".
    static tolva_int64 ComputeFetchCount(tolva_uint32 in_limit, tolva_uint32 in_step);
    // Documents skipped after each sampled one.
    static tolva_uint32 ComputeStep(const MDSettings& in_settings);

    // Takes the root over; it may be null when nothing was sampled.
    MDSchemaGen(std::string in_database, std::string in_collection, const MDSettings& in_settings,
                std::string in_filter, std::unique_ptr<MDSchemaNode> in_root, Support::ILogger* in_logger);

    void GenerateSchema(std::vector<MDTableMetadata>& out_tables, bool in_isView, bool in_notSampled,
                        const MDTableNameSet* in_takenNamesOrNull = nullptr);

    // Merges one document into the tree under in_root.
    static void MergeDocument(const bson_t& in_document, MDSchemaNode& io_root);

private:
    bool ExpandDocument(MDTableMetadata& io_table, const MDSchemaNode& in_node, const std::string& in_columnName,
                        const std::string& in_sourcePath, MDTableNameSet& io_names, bool in_isView);
    void ExpandArray(MDTableMetadata& io_parent, const MDSchemaNode& in_node, const std::string& in_columnName,
                     const std::string& in_sourcePath, MDTableNameSet& io_names, bool in_isView);
    // A new node of the field with the first in_maxLevels levels of the
    // element chain merged into it, the number of those levels, and whether
    // the chain goes on below them.
    static std::unique_ptr<MDSchemaNode> MergeArrayChildren(const MDSchemaNode& in_node, tolva_uint32 in_maxLevels,
                                                            tolva_uint32& out_levels, bool& out_deeper);
    // A name of the set is taken: name_1, name_2, ... until one is free;
    // the name found enters the set.
    static std::string MakeUniqueTableName(const std::string& in_name, MDTableNameSet& io_names);
    // Column names unique without regard to case: a later name that equals
    // an earlier one takes name_1, name_2, ..., never the name of a column
    // that comes after it.
    static void MakeColumnNamesUnique(MDTableMetadata& io_table);
    // False, and a warning, for a name that cannot become a column.
    bool IsMappable(const MDSchemaNode& in_field, const std::string& in_tableName);

    std::deque<MDTableMetadata> m_tables;
    std::string m_database;
    std::string m_collection;
    const MDSettings& m_settings;
    std::string m_filter;
    std::unique_ptr<MDSchemaNode> m_root;
    Support::ILogger* m_log;
};

} // namespace DocODBC
} // namespace Tolva
