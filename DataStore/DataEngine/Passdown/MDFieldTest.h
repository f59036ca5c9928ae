// What a predicate asks of the values of one field, before it is placed on
// the field: tests that are each appended under the field's name (an
// operator document, or a bare value such as a regular expression or an
// ObjectId), any one of which may hold; the BSON types those tests judge as
// the engine does; and the other BSON types whose values the engine reads
// into the column and that may satisfy the predicate (caught only by the
// mixed-type filter).
#pragma once

#include "DataStore/DataEngine/MDBsonHolder.h"

#include <set>
#include <vector>

namespace Tolva {
namespace DocODBC {

struct MDFieldTest
{
    // Each a document whose one element "t" is the test; none: no value of
    // the tested types satisfies the predicate.
    std::vector<MDBsonHolder> m_tests;
    // The tests also keep values the predicate rejects.
    bool m_isSuperset = false;
    // The predicate holds for a missing or null field (IS NULL).
    bool m_takesNull = false;
    std::set<int> m_ownTypes;
    std::set<int> m_otherTypes;

    // A new test document {"t": ...} to fill; the caller appends under "t".
    bson_t* AddTest()
    {
        m_tests.emplace_back(bson_new());
        return m_tests.back().Get();
    }
};

} // namespace DocODBC
} // namespace Tolva
