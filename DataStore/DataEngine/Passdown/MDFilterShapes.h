// Places the tests of one predicate on the column's field: { field: test }
// for a field outside arrays; for a field inside one the dotted path
// through the array (any element, or the value itself when it is no array,
// as the document walk reads it), with the array null filter for a test
// that takes NULL ("$elemMatch" over the elements that are no array); under
// the mixed-type filter, one more alternative that lets through the
// documents whose field holds another BSON type the engine reads into the
// column: a "$type" list of those types where the server can name them (an
// index serves it), else a "$not" of the types the tests judged.
#pragma once

#include "DataStore/API/MDServerCapabilities.h"
#include "DataStore/DataEngine/MDBsonHolder.h"
#include "DataStore/DataEngine/Passdown/FieldInfo.h"
#include "DataStore/DataEngine/Passdown/MDFieldTest.h"

namespace Tolva {
namespace DocODBC {

class MDFilterShapes
{
public:
    // The query document of the tests on the field; every shape matches
    // nothing when there is no test and no other type.
    static MDBsonHolder Build(const FieldInfo& in_field, const MDFieldTest& in_test, bool in_mixedTypes,
                              const MDServerCapabilities& in_capabilities);

private:
    MDFilterShapes() = delete;
};

} // namespace DocODBC
} // namespace Tolva
