// The tests of one predicate on one field, typed as MongoDB compares and
// chosen so that, for the BSON types the column's family holds, they keep
// exactly the documents whose cells the engine keeps: integer columns get
// integer bounds (a fraction moves a bound to the next integer), timestamps
// whole milliseconds (a sub-millisecond bound moves likewise), text is
// matched as the engine's collation compares it (blanks and tabs after the
// end ignored, the value cut at the column size), ObjectId text as
// ObjectIds. Where only a wider test exists it says so; where none exists
// it refuses. Under the mixed-type filter it also names the other BSON
// types whose cells could satisfy the predicate.
#pragma once

#include "DataStore/API/MDServerCapabilities.h"
#include "DataStore/DataEngine/Passdown/MDColumnModel.h"
#include "DataStore/DataEngine/Passdown/MDFieldTest.h"
#include "VAZAziruz/DSIExt/SETypes.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
class SqlTypeMetadata;
} // namespace Support

namespace DocODBC {

class MDLikePattern;

class MDFieldTestBuilder
{
public:
    struct Options
    {
        bool m_mixedTypes = false;
        MDServerCapabilities m_capabilities;
    };

    // Whether a comparison of the column in in_comparisonType under in_op
    // can be translated for some value (for a predicate whose value comes
    // at execution).
    static bool Supports(const MDColumnModel& in_model, const Support::SqlTypeMetadata& in_comparisonType,
                         VAZAziruz::SEComparisonType in_op, const Options& in_options);
    // in_value is in the comparison type and not NULL. False: no test.
    static bool Comparison(const MDColumnModel& in_model, VAZAziruz::SEComparisonType in_op,
                           const Support::SqlData& in_value, const Options& in_options, MDFieldTest& out_test);
    // The values are in the list's type; a null entry is a NULL.
    static bool InList(const MDColumnModel& in_model, bool in_negated,
                       const std::vector<const Support::SqlData*>& in_values, const Options& in_options,
                       MDFieldTest& out_test);
    static bool Like(const MDColumnModel& in_model, bool in_negated, const MDLikePattern& in_pattern,
                     const Options& in_options, MDFieldTest& out_test);
    // IS NULL, or IS NOT NULL when in_negated; in_inArray for a field inside
    // an array, of whose elements one with the field suffices.
    static void Null(const MDColumnModel& in_model, bool in_negated, bool in_inArray, const Options& in_options,
                     MDFieldTest& out_test);

    // The text without the blanks and tabs at its end.
    static std::string TrimEnd(const std::string& in_text);
    // The regular expression of the strings whose cell equals in_text as
    // the collation compares (in_text trimmed; in_columnSize 0: no cut).
    static std::string EqualityRegex(const std::string& in_text, unsigned in_columnSize);

private:
    MDFieldTestBuilder() = delete;
};

} // namespace DocODBC
} // namespace Tolva
