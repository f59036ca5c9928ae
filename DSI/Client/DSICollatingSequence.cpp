// The settings of a Unicode collation: the ICU locale and the tailorings.
#include "DSI/Client/DSICollatingSequence.h"

namespace Tolva {
namespace DSI {

// Holds the settings of one collation as plain public fields and compares two such sets. The
// constructor gives each field a usable start; region and variant are not listed because a
// std::string starts empty.
DSICollatingSequence::DSICollatingSequence()
    : m_language("en"), m_collationType(CT_DEFAULT), m_ignorePunctuation(IP_DEFAULT), m_reorderCode(RC_DEFAULT),
      m_colCaseFirst(CCF_DEFAULT), m_colBackwards(false), m_colNormalize(false), m_colNumeric(false),
      m_caseSensitive(false), m_accentSensitive(false), m_hiraganaSensitive(false), m_identicalLevel(false)
{
}

// Compares the settings as written, not the order they produce: "en" and "EN" count as different
// languages. A field added to the class must be added here too, or sequences differing only in it
// would pass as equal.
bool DSICollatingSequence::IsEqual(const DSICollatingSequence& in_other) const
{
    return (m_language == in_other.m_language) && (m_region == in_other.m_region) &&
           (m_variant == in_other.m_variant) && (m_collationType == in_other.m_collationType) &&
           (m_ignorePunctuation == in_other.m_ignorePunctuation) && (m_reorderCode == in_other.m_reorderCode) &&
           (m_colCaseFirst == in_other.m_colCaseFirst) && (m_colBackwards == in_other.m_colBackwards) &&
           (m_colNormalize == in_other.m_colNormalize) && (m_colNumeric == in_other.m_colNumeric) &&
           (m_caseSensitive == in_other.m_caseSensitive) && (m_accentSensitive == in_other.m_accentSensitive) &&
           (m_hiraganaSensitive == in_other.m_hiraganaSensitive) && (m_identicalLevel == in_other.m_identicalLevel);
}

} // namespace DSI
} // namespace Tolva
