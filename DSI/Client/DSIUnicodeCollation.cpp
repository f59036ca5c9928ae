// The collation that orders text by the Unicode Collation Algorithm through ICU, from a collating sequence.
#include "DSI/Client/DSIUnicodeCollation.h"

#include "DSI/Client/DSIExtCollationTypeTable.h"
#include "DSI/Client/DSIUnicodeCollator.h"
#include "DSI/Client/DSIUnicodeHasher.h"
#include "DSI/Client/DSIUnicodeLikeMatcher.h"
#include "DSI/Client/DSIUnicodeSortKeyGetter.h"
#include "Support/PlatformAbstraction/ICU/ICUStatus.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TDWGuid.h"

namespace Tolva {
namespace DSI {

namespace {

// Turns a collating sequence into what the text workers need. The object keeps the sequence and a
// readable name built from it, and its factory methods pass the sequence and an encoding to a new
// collator, LIKE matcher, hasher or sort key getter. The static helpers do the ICU part in two
// steps: CreateUnicodeLocaleString picks the language and tailoring, then CreateCollator opens
// that locale and applies the remaining options as ICU attributes. This range check guards the
// lookups in the collation type table.
bool IsNamedCollationType(DSICollationType in_type)
{
    return (CT_MIN <= in_type) && (in_type <= CT_MAX);
}

// Starts from a fresh status on each call, because ICU functions do nothing when handed a status
// that already holds a failure.
void SetUnicodeCollatorAttribute(UCollator* in_collator, UColAttribute in_attribute, UColAttributeValue in_value)
{
    UErrorCode status = U_ZERO_ERROR;
    ucol_setAttribute(in_collator, in_attribute, in_value, &status);
    CheckICUStatus(status, "ucol_setAttribute");
}

} // namespace

const TDWGuid DSIUnicodeCollation::TYPE_ID("4F5771D3-B27E-4B59-B12A-9E1BAACB67F6", true);

// The parameter is moved from, so the name is built from the member. This relies on
// m_collatingSequence being declared before m_name.
DSIUnicodeCollation::DSIUnicodeCollation(DSICollatingSequence in_collatingSequence)
    : m_collatingSequence(std::move(in_collatingSequence)),
      m_name(CreateUnicodeCollationString(m_collatingSequence))
{
}

bool DSIUnicodeCollation::IsEqual(const ICollation& in_other) const
{
    // The type ID stands in for a runtime type check: the static_cast below is valid only once the
    // IDs match.
    if (!(in_other.GetTypeID() == TYPE_ID))
    {
        return false;
    }
    return m_collatingSequence.IsEqual(static_cast<const DSIUnicodeCollation&>(in_other).m_collatingSequence);
}

const tolva_wstring& DSIUnicodeCollation::GetCollationName() const
{
    return m_name;
}

const TDWGuid& DSIUnicodeCollation::GetTypeID() const
{
    return TYPE_ID;
}

AutoPtr<ICollator> DSIUnicodeCollation::CreateCollator(EncodingType in_encoding) const
{
    return AutoPtr<ICollator>(new DSIUnicodeCollator(m_collatingSequence, in_encoding));
}

AutoPtr<ILikeMatcher> DSIUnicodeCollation::CreateLikeMatcher(const tolva_byte* in_pattern,
                                                             tolva_uint32 in_patternLength,
                                                             const tolva_byte* in_escape,
                                                             tolva_uint32 in_escapeLength,
                                                             EncodingType in_encoding) const
{
    return AutoPtr<ILikeMatcher>(new DSIUnicodeLikeMatcher(m_collatingSequence, in_pattern, in_patternLength,
                                                           in_escape, in_escapeLength, in_encoding));
}

AutoPtr<IHasher> DSIUnicodeCollation::CreateHasher(EncodingType in_encoding) const
{
    return AutoPtr<IHasher>(new DSIUnicodeHasher(m_collatingSequence, in_encoding));
}

AutoPtr<ISortKeyGetter> DSIUnicodeCollation::CreateSortKeyGetter(EncodingType in_encoding) const
{
    return AutoPtr<ISortKeyGetter>(new DSIUnicodeSortKeyGetter(m_collatingSequence, in_encoding));
}

bool DSIUnicodeCollation::CanConstructOriginalKey(IConnection&, const IColumn&) const
{
    return false;
}

std::string DSIUnicodeCollation::CreateUnicodeLocaleString(const DSICollatingSequence& in_collatingSequence)
{
    // The language is the base that the other parts are appended to. Language de, region DE and
    // the phonebook type give "de_DE@collation=phonebook".
    TOLVA_ASSERT(!in_collatingSequence.m_language.empty());
    std::string locale = in_collatingSequence.m_language;
    if (!in_collatingSequence.m_region.empty())
    {
        locale += "_" + in_collatingSequence.m_region;
    }
    if (!in_collatingSequence.m_variant.empty())
    {
        locale += "_" + in_collatingSequence.m_variant;
    }
    // The standard type, or a value outside the named range, adds no keyword, which leaves the
    // choice of collation to ICU's default for the locale.
    if (IsNamedCollationType(in_collatingSequence.m_collationType) &&
        (CT_STANDARD != in_collatingSequence.m_collationType))
    {
        locale += "@collation=" + DSIExtCollationTypeTable::GetValue(in_collatingSequence.m_collationType);
    }
    return locale;
}

tolva_wstring DSIUnicodeCollation::CreateUnicodeCollationString(const DSICollatingSequence& in_collatingSequence)
{
    const DSICollatingSequence& sequence = in_collatingSequence;
    std::string name = IsNamedCollationType(sequence.m_collationType)
                           ? DSIExtCollationTypeTable::GetValue(sequence.m_collationType)
                           : std::string("UNKNOWN");
    // Empty parts are skipped together with their underscore, so de without a region gives "_de"
    // and no doubled separator.
    for (const std::string* part : {&sequence.m_language, &sequence.m_region, &sequence.m_variant})
    {
        if (!part->empty())
        {
            name += "_" + *part;
        }
    }
    // The identical level replaces the three sensitivity marks, so sequences that differ only in
    // those flags share a name here. Use IsEqual, which compares the sequences, to tell collations
    // apart.
    if (sequence.m_identicalLevel)
    {
        name += "_IDENT";
    }
    else
    {
        name += sequence.m_caseSensitive ? "_CS" : "_CI";
        name += sequence.m_accentSensitive ? "_AS" : "_AI";
        name += sequence.m_hiraganaSensitive ? "_HS" : "_HI";
    }
    // From here on a mark appears only for an option that is set. Upper case first, shifted
    // punctuation and numeric order add "_CFU_IPS_NUMERIC"; with none of the options set, the name
    // ends at the sensitivity marks.
    name += (CCF_LOWER == sequence.m_colCaseFirst) ? "_CFL" : ((CCF_UPPER == sequence.m_colCaseFirst) ? "_CFU" : "");
    name += (IP_BLANKED == sequence.m_ignorePunctuation)
                ? "_IPB"
                : ((IP_SHIFTED == sequence.m_ignorePunctuation) ? "_IPS" : "");
    name += sequence.m_colBackwards ? "_CB" : "";
    name += sequence.m_colNormalize ? "_NFD" : "";
    name += sequence.m_colNumeric ? "_NUMERIC" : "";
    return tolva_wstring::CreateFromUTF8(name);
}

UCollator* DSIUnicodeCollation::CreateCollator(const DSICollatingSequence& in_collatingSequence, EncodingType,
                                               const char* in_localeString)
{
    const DSICollatingSequence& sequence = in_collatingSequence;
    UErrorCode status = U_ZERO_ERROR;
    // The holder owns the collator before the status is checked, so a throw here or in any later
    // step closes it.
    DSIUCollatorHolder collator(ucol_open(in_localeString, &status));
    CheckICUStatus(status, "ucol_open");

    // ICU strength is cumulative: primary compares base letters, secondary adds accents, tertiary
    // adds case. Strength is also a single setting, so each later ucol_setStrength replaces the
    // earlier one and the order of these blocks matters.
    if (sequence.m_caseSensitive && sequence.m_accentSensitive)
    {
        ucol_setStrength(collator.Get(), UCOL_TERTIARY);
    }
    else if (sequence.m_caseSensitive)
    {
        // Tertiary would bring accents in along with case. Primary strength plus the separate case
        // level tells "a" from "A" but still treats "a" and "á" as equal.
        ucol_setStrength(collator.Get(), UCOL_PRIMARY);
        SetUnicodeCollatorAttribute(collator.Get(), UCOL_CASE_LEVEL, UCOL_ON);
    }
    else if (sequence.m_accentSensitive)
    {
        ucol_setStrength(collator.Get(), UCOL_SECONDARY);
    }
    else
    {
        ucol_setStrength(collator.Get(), UCOL_PRIMARY);
    }
    if (sequence.m_hiraganaSensitive)
    {
        ucol_setStrength(collator.Get(), UCOL_QUATERNARY);
    }
    // Comes after the other strength choices because identical is the highest level and must not
    // be replaced by a lower one.
    if (sequence.m_identicalLevel)
    {
        ucol_setStrength(collator.Get(), UCOL_IDENTICAL);
    }

    // Any other value leaves the case order that the locale brings along.
    if (CCF_LOWER == sequence.m_colCaseFirst)
    {
        SetUnicodeCollatorAttribute(collator.Get(), UCOL_CASE_FIRST, UCOL_LOWER_FIRST);
    }
    else if (CCF_UPPER == sequence.m_colCaseFirst)
    {
        SetUnicodeCollatorAttribute(collator.Get(), UCOL_CASE_FIRST, UCOL_UPPER_FIRST);
    }

    switch (sequence.m_ignorePunctuation)
    {
    // Set explicitly, since a locale's own rules may already ask for shifted handling.
    case IP_NONIGNORE:
        SetUnicodeCollatorAttribute(collator.Get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE);
        break;
    // Shifted handling moves punctuation out of the first three levels. At tertiary strength or
    // below it then has no weight, so "co-op" equals "coop".
    case IP_BLANKED:
        SetUnicodeCollatorAttribute(collator.Get(), UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED);
        break;
    case IP_SHIFTED:
        SetUnicodeCollatorAttribute(collator.Get(), UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED);
        // The fourth level is where shifted punctuation counts again, so "co-op" and "coop" differ
        // here. The strength is left alone if it is already quaternary or identical; setting it
        // regardless would lower identical.
        if (!sequence.m_identicalLevel && !sequence.m_hiraganaSensitive)
        {
            ucol_setStrength(collator.Get(), UCOL_QUATERNARY);
        }
        break;
    default:
        break;
    }

    // The default code doubles as the mark for "no choice made", in which case ICU's setting is
    // kept. Otherwise the code names the highest group that shifted handling covers: RC_SYMBOL
    // covers spaces, punctuation and symbols.
    UColReorderCode maxVariable = UCOL_REORDER_CODE_DEFAULT;
    switch (sequence.m_reorderCode)
    {
    case RC_SPACE: maxVariable = UCOL_REORDER_CODE_SPACE; break;
    case RC_PUNCTUATION: maxVariable = UCOL_REORDER_CODE_PUNCTUATION; break;
    case RC_SYMBOL: maxVariable = UCOL_REORDER_CODE_SYMBOL; break;
    case RC_CURRENCY: maxVariable = UCOL_REORDER_CODE_CURRENCY; break;
    default: break;
    }
    if (UCOL_REORDER_CODE_DEFAULT != maxVariable)
    {
        // ucol_open may have left a warning in the status; clearing it keeps that warning from
        // being reported again under this call's name.
        status = U_ZERO_ERROR;
        ucol_setMaxVariable(collator.Get(), maxVariable, &status);
        CheckICUStatus(status, "ucol_setMaxVariable");
    }

    // Accent differences are weighed from the end of the string, as in Canadian French: "côte"
    // then sorts before "coté".
    if (sequence.m_colBackwards)
    {
        SetUnicodeCollatorAttribute(collator.Get(), UCOL_FRENCH_COLLATION, UCOL_ON);
    }
    // Runs of digits compare by their numeric value, so "item2" sorts before "item10".
    if (sequence.m_colNumeric)
    {
        SetUnicodeCollatorAttribute(collator.Get(), UCOL_NUMERIC_COLLATION, UCOL_ON);
    }
    // Makes ICU normalise while comparing, so canonically equivalent spellings match even when
    // their combining marks come in a different order.
    if (sequence.m_colNormalize)
    {
        SetUnicodeCollatorAttribute(collator.Get(), UCOL_NORMALIZATION_MODE, UCOL_ON);
    }
    // Gives up ownership only after the last step that can throw; from here the caller has to
    // close the collator.
    return collator.Detach();
}

} // namespace DSI
} // namespace Tolva
