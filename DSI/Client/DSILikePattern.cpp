// Compiling a LIKE pattern, the same for every collation: the pattern is read as code units of one width.
#include "DSI/Client/DSILikePattern.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/LocalizableDiagnostic.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Tolva {
namespace DSI {

namespace {

// Compiles a LIKE pattern in two stages. ParsePatternAndEscapeStrings checks the escape character,
// strips escapes while remembering which units they covered, and lists the remaining wildcards;
// these are reordered within each run and gathered into groups. InitializeLikeNodeTree then turns
// the groups and the text between them into LITERAL, SEARCH and SKIP nodes. Offsets are in bytes
// into the escape-free pattern, and the nodes point into that buffer, so it must stay alive and
// unmoved as long as they are used.
bool IsLikeUnit(const tolva_byte* in_unit, const tolva_byte* in_other, tolva_uint32 in_size)
{
    // Compares raw bytes, so the unit and the metacharacter must be in the same encoding and byte
    // order.
    return 0 == memcmp(in_unit, in_other, in_size);
}

[[noreturn]] void ThrowInvalidEscapeChar(const tolva_byte* in_escape, tolva_uint32 in_escapeLength,
                                         EncodingType in_encoding)
{
    const tolva_wstring escapeText(in_escape, static_cast<tolva_int32>(in_escapeLength), in_encoding);
    TOLVA_THROW(ErrorException(DIAG_INVALID_ESC_CHAR, DSI_ERROR, tolva_wstring("InvalidEscapeChar"),
                               std::vector<tolva_wstring>(1, escapeText)));
}

[[noreturn]] void ThrowInvalidEscapeSequence()
{
    TOLVA_THROW(ErrorException(DIAG_INVALID_ESC_SQNCE, DSI_ERROR, tolva_wstring("InvalidEscapeSequence")));
}

struct LikeWildcardEntry
{
    // In bytes. Normalizing changes only the types; offsets stay ascending, which the adjacency
    // tests rely on.
    tolva_int32 m_offset;
    LikeWildCardTypes m_type;
};

// In each run of adjacent wildcards every "_" comes before the one "%" that
// stays, at the run's end; the other "%" are ignored.
void NormalizeLikeWildcards(std::vector<LikeWildcardEntry>& io_entries, tolva_uint32 in_codeUnitSize)
{
    // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < io_entries.size(); ++i)
    {
        LikeWildcardEntry& entry = io_entries[i];
        LikeWildcardEntry& next = io_entries[i + 1];
        // Wildcards with text between them are separate runs and must keep their order.
        if ((MULTIPLE_WILDCARD_TYPE != entry.m_type) ||
            (next.m_offset != entry.m_offset + static_cast<tolva_int32>(in_codeUnitSize)))
        {
            continue;
        }
        if (SINGLE_WILDCARD_TYPE == next.m_type)
        {
            // Moving "%" to the right keeps the meaning, as "%_" and "_%" both ask for at least
            // one character. The moved "%" is looked at again in the next round, so "%_%" becomes
            // "_%%" and then "_", ignored, "%".
            std::swap(entry.m_type, next.m_type);
        }
        else if (MULTIPLE_WILDCARD_TYPE == next.m_type)
        {
            entry.m_type = IGNORE_CHARACTER_TYPE;
        }
    }
}

// Up to two groups per run: its "_" first, then its "%".
IndexVector GroupLikeWildcards(const std::vector<LikeWildcardEntry>& in_entries, tolva_uint32 in_codeUnitSize)
{
    // Example with one-byte units: "a%_%b" has its run at 1 to 3, normalized to "_", ignored, "%".
    // The groups are {1, 1, -2, 1} for the "_" and {1, 3, -1, 0} for the "%".
    IndexVector groups;
    size_t first = 0;
    while (first < in_entries.size())
    {
        size_t last = first;
        // Ignored entries still count as part of the run; without them a run could break apart in
        // the middle.
        while ((last + 1 < in_entries.size()) &&
               (in_entries[last + 1].m_offset == in_entries[last].m_offset + static_cast<tolva_int32>(in_codeUnitSize)))
        {
            ++last;
        }
        const tolva_int32 runStart = in_entries[first].m_offset;
        const tolva_int32 nextRun = (last + 1 < in_entries.size()) ? in_entries[last + 1].m_offset : -1;
        tolva_int32 singles = 0;
        tolva_int32 lastSingle = -1;
        tolva_int32 keptPercent = -1;
        for (size_t i = first; i <= last; ++i)
        {
            if (SINGLE_WILDCARD_TYPE == in_entries[i].m_type)
            {
                ++singles;
                lastSingle = in_entries[i].m_offset;
            }
            else if (MULTIPLE_WILDCARD_TYPE == in_entries[i].m_type)
            {
                keptPercent = in_entries[i].m_offset;
            }
        }
        if (0 != singles)
        {
            // With a "%" in the same run, the text after the run belongs to the "%" group, and -2
            // says so.
            const tolva_int32 end = (-1 == keptPercent) ? nextRun : -2;
            groups.push_back(MetaCharPair({runStart, lastSingle, end, singles}, SINGLE_WILDCARD_TYPE));
        }
        if (-1 != keptPercent)
        {
            groups.push_back(MetaCharPair({runStart, keptPercent, nextRun, 0}, MULTIPLE_WILDCARD_TYPE));
        }
        first = last + 1;
    }
    return groups;
}

LikeNode MakeLikeNode(LikeNodeType in_type, const tolva_byte* in_pattern, tolva_uint32 in_from, tolva_uint32 in_to,
                      tolva_int32 in_backTrackIndex)
{
    LikeNode node;
    node.m_nodeType = in_type;
    // An empty range gives a null pointer and length 0, which EndsWith in the matcher tests by
    // length.
    node.m_constByteArray = (in_from < in_to) ? in_pattern + in_from : nullptr;
    node.m_byteLength = (in_from < in_to) ? in_to - in_from : 0;
    node.m_skipNGraphemeClusters = 0;
    node.m_backTrackIndex = in_backTrackIndex;
    return node;
}

} // namespace

DSIParsedLikePattern DSILikePattern::ParsePatternAndEscapeStrings(const tolva_byte* in_pattern,
                                                                  tolva_uint32 in_patternLength,
                                                                  const tolva_byte* in_escape,
                                                                  tolva_uint32 in_escapeLength,
                                                                  EncodingType in_escapeEncoding,
                                                                  const MetaChars& in_metaChars)
{
    const tolva_uint32 unitSize = in_metaChars.m_codeUnitSize;
    const bool hasEscape = 0 != in_escapeLength;
    // An escape must be exactly one code unit and neither wildcard, or a pattern could be read in
    // two ways. With two-byte units, a one-byte escape is refused.
    if (hasEscape &&
        ((unitSize != in_escapeLength) || (nullptr == in_escape) ||
         IsLikeUnit(in_escape, in_metaChars.m_percent, unitSize) ||
         IsLikeUnit(in_escape, in_metaChars.m_underscore, unitSize)))
    {
        ThrowInvalidEscapeChar(in_escape, in_escapeLength, in_escapeEncoding);
    }

    DSIParsedLikePattern parsed;
    parsed.m_codeUnitSize = unitSize;
    parsed.m_pattern.reserve(in_patternLength);
    // Per unit of the escape-free pattern: whether it was escaped.
    std::vector<bool> escaped;
    // Rounds down: 5 bytes in two-byte units make 2 units, and 1 byte is left over.
    const tolva_uint32 units = in_patternLength / unitSize;
    for (tolva_uint32 u = 0; u < units; ++u)
    {
        const tolva_byte* unit = in_pattern + u * unitSize;
        bool isEscaped = false;
        if (hasEscape && IsLikeUnit(unit, in_escape, unitSize))
        {
            // An escape as the last whole unit has nothing to escape.
            if (u + 1 >= units)
            {
                ThrowInvalidEscapeSequence();
            }
            unit += unitSize;
            // Only the escape itself, "%" and "_" may be escaped; anything else is an error, not
            // literal text.
            if (!IsLikeUnit(unit, in_escape, unitSize) && !IsLikeUnit(unit, in_metaChars.m_percent, unitSize) &&
                !IsLikeUnit(unit, in_metaChars.m_underscore, unitSize))
            {
                ThrowInvalidEscapeSequence();
            }
            // Skips the escaped unit, in addition to the loop's own step over the escape.
            ++u;
            isEscaped = true;
        }
        parsed.m_pattern.insert(parsed.m_pattern.end(), unit, unit + unitSize);
        escaped.push_back(isEscaped);
    }
    // A partial unit at the end is ordinary text.
    parsed.m_pattern.insert(parsed.m_pattern.end(), in_pattern + units * unitSize, in_pattern + in_patternLength);

    std::vector<LikeWildcardEntry> entries;
    // Example with escape "\": "10\%%" is stored as "10%%", and only the unit at offset 3 becomes
    // a wildcard. The nodes are then LITERAL "10%" and an empty SEARCH.
    for (size_t k = 0; k < escaped.size(); ++k)
    {
        if (escaped[k])
        {
            continue;
        }
        const tolva_byte* unit = parsed.m_pattern.data() + k * unitSize;
        const tolva_int32 offset = static_cast<tolva_int32>(k * unitSize);
        if (IsLikeUnit(unit, in_metaChars.m_percent, unitSize))
        {
            entries.push_back(LikeWildcardEntry{offset, MULTIPLE_WILDCARD_TYPE});
        }
        else if (IsLikeUnit(unit, in_metaChars.m_underscore, unitSize))
        {
            entries.push_back(LikeWildcardEntry{offset, SINGLE_WILDCARD_TYPE});
        }
    }
    // Has to run before grouping, which keeps one "%" offset per run and takes it to be at the
    // run's end.
    NormalizeLikeWildcards(entries, unitSize);
    parsed.m_groups = GroupLikeWildcards(entries, unitSize);
    return parsed;
}

LikeVector DSILikePattern::InitializeLikeNodeTree(const tolva_byte* in_pattern, tolva_uint32 in_patternLength,
                                                  const IndexVector& in_groups, tolva_uint32 in_codeUnitSize)
{
    LikeVector nodes;
    // Without wildcards the whole pattern is one literal. An empty pattern still gets a node, so
    // the list is never empty.
    if (in_groups.empty())
    {
        nodes.push_back(MakeLikeNode(LITERAL_LNODE, in_pattern, 0, in_patternLength, -1));
        return nodes;
    }
    // Text before the first wildcard must match at the start of the value, so it gets no node to
    // resume.
    const tolva_int32 leading = in_groups.front().first[PBEGIN_INDEX];
    if (leading > 0)
    {
        nodes.push_back(MakeLikeNode(LITERAL_LNODE, in_pattern, 0, static_cast<tolva_uint32>(leading), -1));
    }
    tolva_int32 latestSearch = -1;
    for (const MetaCharPair& group : in_groups)
    {
        const std::vector<tolva_int32>& index = group.first;
        // -1 means the text runs to the end of the pattern. The -2 of a "_" group is clamped to 0
        // and not used, since such a group adds no literal.
        const tolva_uint32 to =
            (-1 == index[END_INDEX]) ? in_patternLength : static_cast<tolva_uint32>(std::max(index[END_INDEX], 0));
        if (MULTIPLE_WILDCARD_TYPE == group.second)
        {
            // The kept "%" ends its run, so the text to search for starts one unit after it. For a
            // "%" at the end of the pattern, from equals to and the literal is empty.
            const tolva_uint32 from = static_cast<tolva_uint32>(index[BEGIN_INDEX]) + in_codeUnitSize;
            nodes.push_back(MakeLikeNode(SEARCH_LNODE, in_pattern, from, to, -1));
            // Nodes added from here on resume this SEARCH when they fail, until the next "%"
            // replaces it.
            latestSearch = static_cast<tolva_int32>(nodes.size() - 1);
        }
        else if (SINGLE_WILDCARD_TYPE == group.second)
        {
            LikeNode skip = MakeLikeNode(SKIP_LNODE, in_pattern, 0, 0, latestSearch);
            skip.m_skipNGraphemeClusters = static_cast<tolva_uint32>(index[SINGLE_COUNT]);
            nodes.push_back(skip);
            // For "_%" the SEARCH node of the following group carries the text, so a literal here
            // would match it twice.
            if (-2 != index[END_INDEX])
            {
                // Start plus count is the run's end only because a run without "%" holds nothing
                // but "_". Two "_" from offset 1 in one-byte units give 3.
                const tolva_uint32 afterRun = static_cast<tolva_uint32>(index[PBEGIN_INDEX]) +
                                              static_cast<tolva_uint32>(index[SINGLE_COUNT]) * in_codeUnitSize;
                // At the end of the pattern no empty literal is added, so the SKIP stays the last
                // node and is checked against the end of the value.
                if (afterRun != in_patternLength)
                {
                    nodes.push_back(MakeLikeNode(LITERAL_LNODE, in_pattern, afterRun, to, latestSearch));
                }
            }
        }
    }
    return nodes;
}

MetaCharPair DSILikePattern::GetMetaCharPair(const IndexVector& in_groups, size_t in_index)
{
    if (in_index >= in_groups.size())
    {
        return MetaCharPair(std::vector<tolva_int32>(1, -1), INVALID_WILDCARD_TYPE);
    }
    return in_groups[in_index];
}

} // namespace DSI
} // namespace Tolva
