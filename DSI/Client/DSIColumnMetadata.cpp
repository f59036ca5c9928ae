// The descriptive attributes of one column: names, nullability, searchability, updatability, collation and flags.
#include "DSI/Client/DSIColumnMetadata.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

namespace {

// The process-wide default collation and the lock that guards it.
struct DefaultCollationState
{
    CriticalSection m_criticalSection;
    SharedPtr<ICollation> m_defaultCollation{new DSIBinaryCollation()};
};

// A static inside a function is built on first use, so the state is ready even if another file's
// static initializer asks for the default collation first.
DefaultCollationState& DefaultCollation()
{
    static DefaultCollationState s_state;
    return s_state;
}

// Built while the library loads, so that no two threads race to build it.
[[maybe_unused]] const DefaultCollationState& s_defaultCollationAtLoad = DefaultCollation();

bool CollationsAreEqual(const SharedPtr<ICollation>& in_first, const SharedPtr<ICollation>& in_second)
{
    // Two missing collations count as equal, one missing and one present as different; past this
    // point both can be dereferenced.
    if (in_first.IsNull() || in_second.IsNull())
    {
        return in_first.IsNull() && in_second.IsNull();
    }
    // The collation decides for itself, so two separate objects with the same settings can be
    // equal.
    return in_first->IsEqual(*in_second);
}

} // namespace

// Label, base name and base table name are left out of the list so that they stay null.
// GetBaseName and GetBaseTableName test for null, so starting these as empty strings would switch
// off their fallback.
DSIColumnMetadata::DSIColumnMetadata(SharedPtr<ICollation> in_collation)
    : m_collation(in_collation.IsNull() ? GetDefaultCollation() : in_collation), m_name(tolva_wstring::Empty()),
      m_tableName(tolva_wstring::Empty()), m_schemaName(tolva_wstring::Empty()),
      m_catalogName(tolva_wstring::Empty()), m_nullable(DSI_NULLABLE_UNKNOWN), m_searchable(DSI_SEARCHABLE),
      m_updatable(DSI_READ_ONLY), m_collatingCoercibility(DSI_COLLATING_IMPLICIT), m_charOrBinarySize(0),
      m_autoUnique(false), m_caseSensitive(false), m_unnamed(true), m_sortable(true)
{
}

// Copies this class's members only; a derived class must override it, or its clone loses the
// derived part.
DSIColumnMetadata* DSIColumnMetadata::Clone() const
{
    return new DSIColumnMetadata(*this);
}

bool DSIColumnMetadata::operator==(const DSIColumnMetadata& in_other) const
{
    TOLVA_ASSERT(GetType() <= TOLVA_RESERVED_TYPE_UPPER);
    TOLVA_ASSERT(in_other.GetType() <= TOLVA_RESERVED_TYPE_UPPER);
    // Different kinds are unequal whatever their members hold. A derived class with members of its
    // own needs its own kind number and its own comparison, as only the members of this class are
    // compared below.
    if (GetType() != in_other.GetType())
    {
        return false;
    }
    if (!CollationsAreEqual(m_collation, in_other.m_collation))
    {
        return false;
    }
    // Base names are compared as stored, without the fallback: a record named "A" with a null base
    // name differs from one whose name and base name are both "A", though GetBaseName gives "A"
    // for both.
    return (m_label == in_other.m_label) && (m_baseName == in_other.m_baseName) && (m_name == in_other.m_name) &&
           (m_baseTableName == in_other.m_baseTableName) && (m_tableName == in_other.m_tableName) &&
           (m_schemaName == in_other.m_schemaName) && (m_catalogName == in_other.m_catalogName) &&
           (m_nullable == in_other.m_nullable) && (m_searchable == in_other.m_searchable) &&
           (m_updatable == in_other.m_updatable) && (m_collatingCoercibility == in_other.m_collatingCoercibility) &&
           (m_charOrBinarySize == in_other.m_charOrBinarySize) && (m_autoUnique == in_other.m_autoUnique) &&
           (m_caseSensitive == in_other.m_caseSensitive) && (m_unnamed == in_other.m_unnamed) &&
           (m_sortable == in_other.m_sortable);
}

tolva_uint32 DSIColumnMetadata::GetType() const
{
    return 0;
}

// An empty base name that is not null is returned as it is. The reference points into this record,
// so it must not outlive it.
const tolva_wstring& DSIColumnMetadata::GetBaseName() const
{
    return m_baseName.IsNull() ? m_name : m_baseName;
}

const tolva_wstring& DSIColumnMetadata::GetBaseTableName() const
{
    return m_baseTableName.IsNull() ? m_tableName : m_baseTableName;
}

SharedPtr<ICollation> DSIColumnMetadata::GetDefaultCollation()
{
    DefaultCollationState& state = DefaultCollation();
    CriticalSectionLock lock(state.m_criticalSection);
    // The returned pointer is copied before the lock is released, so a replacement on another
    // thread cannot drop the collation in between.
    return state.m_defaultCollation;
}

void DSIColumnMetadata::SetDefaultCollation(SharedPtr<ICollation> in_collation)
{
    DefaultCollationState& state = DefaultCollation();
    CriticalSectionLock lock(state.m_criticalSection);
    state.m_defaultCollation = in_collation;
}

} // namespace DSI
} // namespace Tolva
