// One value a passed-down predicate compares with.
#include "DataStore/DataEngine/Passdown/MDPassdownValue.h"

#include "DataStore/DataEngine/Passdown/SqlDataUtilities.h"

#include <cstring>

namespace Tolva {
namespace DocODBC {

// Holds a comparison value in one of two forms. FromData copies a literal's bytes into m_value,
// while FromParameter leaves m_value empty and keeps the holder, whose presence tells Resolve
// which form it has. Resolve then returns the stored literal or reads the parameter anew into the
// caller's scratch.
MDPassdownValue MDPassdownValue::FromData(const Support::SqlData& in_value)
{
    MDPassdownValue value;
    value.m_type.reset(in_value.GetMetadata()->Clone());
    Support::AutoPtr<Support::SqlData> copy = SqlDataUtilities::GetNullData(*value.m_type);
    if (!in_value.IsNull())
    {
        const tolva_uint32 length = in_value.GetLength();
        copy->SetLength(length);
        if (0 != length)
        {
            std::memcpy(copy->GetBuffer(), const_cast<Support::SqlData&>(in_value).GetBuffer(), length);
        }
        copy->SetNull(false);
    }
    value.m_value.reset(copy.Detach());
    return value;
}

MDPassdownValue MDPassdownValue::FromParameter(Support::SharedPtr<VAZAziruz::ETParameterData> in_holder,
                                               const Support::SqlTypeMetadata& in_type, bool in_negate)
{
    MDPassdownValue value;
    value.m_type.reset(in_type.Clone());
    value.m_holder = in_holder;
    value.m_negate = in_negate;
    return value;
}

const Support::SqlData* MDPassdownValue::Resolve(Support::AutoPtr<Support::SqlData>& io_scratch) const
{
    if (!IsParameter())
    {
        return m_value.get();
    }
    io_scratch = SqlDataUtilities::GetParameterData(*m_holder, *m_type);
    if (io_scratch.IsNull())
    {
        return nullptr;
    }
    if (m_negate)
    {
        // The sign is applied to the scratch data on every call, so a parameter bound to 5 is
        // compared as -5.
        SqlDataUtilities::NegateData(*io_scratch);
    }
    // The scratch still owns this data, so the caller must keep it alive while using the pointer.
    return io_scratch.Get();
}

} // namespace DocODBC
} // namespace Tolva
