// What the output of a "$group" stage shows of the types of the values it
// read, checked on every output document instead of a query before the
// pipeline (MDValueTypeProbe) that reads the collection once more. A key
// shows its own type in "_id"; an operand's "$min" and "$max" show a value
// of another type wherever one is (the server orders values by type first,
// numbers together), and its "$sum" shows a double or a decimal among
// integers, or a decimal among doubles (it takes the widest type it adds).
// A group whose fields hold another type than their columns' tells the
// engine to aggregate; so does a filter after the stage, widened so that it
// keeps such a group. Where too many groups come to hold them all before
// the first row, the query before the pipeline still decides.
#pragma once

#include "DataStore/DataEngine/MDBsonHolder.h"
#include "DataStore/DataEngine/Passdown/MDFilter.h"
#include "DataStore/DataEngine/Passdown/MDValueTypeProbe.h"

#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDOutputTypeChecks
{
public:
    // in_field, a field of the output ("_id", or "_id." and a key inside
    // it, or a top-level member), holds a value of one of in_types (BSON
    // type numbers), null or nothing.
    void Add(const std::string& in_field, const std::vector<int>& in_types);
    bool IsEmpty() const { return m_fields.empty(); }

    // Whether every field of the output document holds its types.
    bool Holds(const bson_t& in_group) const;
    // in_filter, or a document that Holds refuses.
    MDFilter Widen(const MDFilter& in_filter) const;

    // The query before the "$group" stage that finds a document whose
    // fields hold other types, for when the groups are too many to hold.
    MDValueTypeProbe& Probe() { return m_probe; }
    const MDValueTypeProbe& GetProbe() const { return m_probe; }
    // How many stages of the pipeline come before its "$group" stage.
    void SetTableStageCount(size_t in_count) { m_tableStages = in_count; }
    size_t GetTableStageCount() const { return m_tableStages; }

private:
    struct Field
    {
        std::string m_field;
        std::vector<int> m_types;
    };

    std::vector<Field> m_fields;
    MDValueTypeProbe m_probe;
    size_t m_tableStages = 0;
};

} // namespace DocODBC
} // namespace Tolva
