// The groups of a "$group" stage keyed by stored values, merged into the
// groups the engine forms over the same rows: the server tells apart values
// that the engine reads as one key (text with trailing blanks or tabs, text
// cut at the column size, a number and the text of its digits), so every
// server group's key is read as its column reads it and keyed as the
// engine's hash aggregation keys it; groups with equal keys are one. Counts
// and sums add, minimums and maximums compare in the engine's order of the
// column, an average is the merged sum over the merged count. All groups
// are read before the first one is given back. A server group whose text
// key is a value the server holds equal to values of other texts (a
// decimal, a document or an array, a number of 1E17 and more, binary data,
// which reads as NULL with a warning naming its document) may hide several
// of the engine's groups: then the groups are made again from the
// documents themselves, each one a group of its own (AddDocument).
#pragma once

#include "DSI/Client/DSIResultSetColumns.h"
#include "DataStore/DataEngine/MDBsonHolder.h"
#include "DataStore/DataEngine/MDColumnOrigins.h"
#include "Support/AutoPtr.h"
#include "Support/IWarningListener.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDGroupMerge
{
public:
    enum class Operation
    {
        ADD,      // counts and sums
        MIN,      // the least value in the column's order
        MAX,      // the greatest value in the column's order
        ANY,      // equal in every group, or null in some: a non-null one
        AVERAGE   // the merged sum member over the merged count member
    };

    // The accumulator of a member, as one document alone gives it.
    enum class Source
    {
        NONE,         // AVERAGE: computed here
        ROWS,         // { "$sum": literal }: the literal
        VALUES,       // the count of the field's values that are not null
        SUM,          // { "$sum": field }: a number, else 0
        AVERAGE,      // { "$avg": field }: a number, else null
        VALUE         // { "$min" or "$max": field }: the value
    };

    struct Member
    {
        // The top-level field of the server's output, or for AVERAGE the
        // field written into the merged group.
        std::string m_name;
        Operation m_operation = Operation::ADD;
        // MIN and MAX: the column of the plan whose type orders the values.
        tolva_uint16 m_column = 0;
        // AVERAGE: the members divided.
        std::string m_sum;
        std::string m_count;
        Source m_source = Source::NONE;
        // The dotted field the accumulator reads.
        std::string m_path;
        // ROWS: a number.
        bson_value_t m_literal{};
    };

    struct Key
    {
        // The field inside "_id", empty when "_id" is the key itself.
        std::string m_field;
        // The column of the plan that reads it.
        tolva_uint16 m_column = 0;
        // The dotted field the server groups by.
        std::string m_path;
    };

    // What a result merges by; shared by the results made from one another.
    struct Plan
    {
        // Copies of the aggregation's output columns.
        Support::AutoPtr<DSI::DSIResultSetColumns> m_columns;
        std::vector<Key> m_keys;
        std::vector<Member> m_members;
        // The table column each output column reads, which warnings name.
        std::vector<MDColumnOrigins::Origin> m_origins;
    };

    // in_listener (may be null) hears of values a column cannot read.
    MDGroupMerge(std::shared_ptr<const Plan> in_plan, Support::IWarningListener* in_listener);
    ~MDGroupMerge();

    // One output document of the server.
    void Add(const bson_t& in_group);
    // Whether a server group's key may hide several of the engine's: the
    // groups are then to be made again with AddDocument, in a new merge.
    bool NeedsDocuments() const { return m_needsDocuments; }
    // One document the "$group" stage would read, as a group of its own.
    void AddDocument(const bson_t& in_document);
    // The merged groups one by one after every Add, in the order their
    // first server group came; null after the last.
    const bson_t* Next();

private:
    struct OwnedValue;
    struct Group;

    // The column's value read as the engine reads it, in the column's
    // scratch holder (NULL for none).
    Support::SqlData& Read(tolva_uint16 in_column, const bson_value_t* in_value);
    // Bytes that compare as the column's values do in the engine's order
    // (NULL first), for the value read.
    void OrderKey(tolva_uint16 in_column, const bson_value_t* in_value, std::vector<tolva_byte>& out_key);
    void MergeMember(size_t in_member, OwnedValue& io_merged, const bson_value_t* in_value);
    MDBsonHolder Render(const Group& in_group) const;

    // The group of in_group; in_document: the document it was made from.
    void Merge(const bson_t& in_group, const bson_t* in_document);

    std::shared_ptr<const Plan> m_plan;
    bool m_needsDocuments = false;
    // Made from documents: no key hides another.
    bool m_fromDocuments = false;
    // The document a value read comes from (for a warning), or null.
    const bson_t* m_document = nullptr;
    Support::IWarningListener* m_listener;
    std::vector<tolva_uint32> m_columnSizes;
    MDColumnOrigins m_origins;
    std::vector<tolva_uint8> m_warned;
    std::vector<std::unique_ptr<Support::ISortKeyGetter>> m_sortKeys;
    std::vector<Support::AutoPtr<Support::SqlData>> m_scratch;
    std::vector<std::unique_ptr<Group>> m_groups;
    std::unordered_map<std::string, size_t> m_index;
    std::vector<tolva_byte> m_keyBytes;
    size_t m_next;
    MDBsonHolder m_current;
};

} // namespace DocODBC
} // namespace Tolva
