// Whether the documents an aggregation pipeline reads hold values that the
// engine reads otherwise than the server's accumulators and group keys take
// them: text the engine reads as a number, and every value a column's type
// cannot read, which the engine reads as NULL (a NaN in an exact column too). Such a value can be anywhere,
// also where sampling did not look: before an aggregation goes to the server
// (or, for the fields its output shows, once its groups are too many to hold)
// one query asks for a document that holds one, in the fields the pipeline
// uses, behind the stages the table already needs.
#pragma once

#include "DataStore/DataEngine/MDBsonHolder.h"
#include "Support/ILogger.h"

#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDClient;

class MDValueTypeProbe
{
public:
    // The BSON type numbers of the values in_field may hold (besides null
    // and a missing field); in_arraysRead: an array is one of them (else
    // any array is suspect, since a type test also matches an element).
    void AddField(const std::string& in_field, const std::vector<int>& in_types, bool in_arraysRead);
    // The query that AddField adds: a document whose in_field holds a value
    // of none of in_types (nor null), or an array unless in_arraysRead.
    static MDBsonHolder OtherTypes(const std::string& in_field, const std::vector<int>& in_types,
                                   bool in_arraysRead);
    // A text column: it reads everything but binary data.
    void AddTextField(const std::string& in_field);
    // An exact column: it reads a NaN or an infinity as NULL, where the
    // server's accumulators and group keys take the number.
    void AddExactField(const std::string& in_field);
    // Text whose order on the server may differ from the collation's:
    // control characters (the collation drops trailing tabs, and blanks
    // sort above them) and, with in_supplementary, characters beyond the
    // basic plane (which a server comparing UTF-16 puts below U+E000).
    void AddOrderedTextField(const std::string& in_field, bool in_supplementary);
    // A field whose readable values cannot be said: the probe always finds.
    void AddUnknownField();

    bool IsEmpty() const { return m_conditions.empty() && !m_unknown; }

    // True when a document behind in_stages holds a value of another type
    // in one of the fields, and when the server cannot answer.
    bool Finds(MDClient& in_client, const std::string& in_database, const std::string& in_collection,
               const std::vector<MDBsonHolder>& in_stages, Support::ILogger* in_logger) const;

    // True when a document comes out of in_stages, and when the server
    // cannot answer.
    static bool FindsDocument(MDClient& in_client, const std::string& in_database, const std::string& in_collection,
                              const std::vector<MDBsonHolder>& in_stages, Support::ILogger* in_logger);

private:
    std::vector<MDBsonHolder> m_conditions;
    bool m_unknown = false;
};

} // namespace DocODBC
} // namespace Tolva
