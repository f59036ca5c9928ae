// The settings of a Unicode collation: the ICU locale and the tailorings.
#pragma once

#include "DSI/Client/DSICollationTypes.h"

#include <string>

namespace Tolva {
namespace DSI {

class DSICollatingSequence
{
public:
    // English, standard order, case- and accent-insensitive.
    DSICollatingSequence();
    DSICollatingSequence(const DSICollatingSequence& in_other) = default;
    DSICollatingSequence& operator=(const DSICollatingSequence& in_other) = default;

    // Every field equal.
    bool IsEqual(const DSICollatingSequence& in_other) const;

    // An ICU language code; must not be empty when a collator is opened.
    std::string m_language;
    std::string m_region;
    std::string m_variant;
    DSICollationType m_collationType;
    DSICollationPunctuation m_ignorePunctuation;
    // Selects ICU's variable top group.
    DSICollationReorderCode m_reorderCode;
    DSICollationCaseFirst m_colCaseFirst;
    // French secondary ordering.
    bool m_colBackwards;
    bool m_colNormalize;
    bool m_colNumeric;
    bool m_caseSensitive;
    bool m_accentSensitive;
    bool m_hiraganaSensitive;
    bool m_identicalLevel;
};

} // namespace DSI
} // namespace Tolva
