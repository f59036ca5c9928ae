// The value of one dynamic parameter for the current execution, shared by its parameter nodes.
#include "VAZAziruz/ETree/Value/ETParameterData.h"

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETCacheInvalidationListener.h"

#include <algorithm>
#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Keeps a private copy of a parameter's bytes with a NULL flag and a default flag, and tells the
// registered listeners when a setter changes one of them. SetInputData compares the new value with
// the stored one first, so repeating a value outside default mode disturbs no listener.
// RetrieveData copies the stored bytes into the request's holder and refuses to do so in default
// mode.
const char* const ET_PARAMETER_DATA_UNIT = "ETree/Value/ETParameterData";

// The bytes of an empty value, which owns no buffer.
const tolva_byte s_emptyParameterValue[1] = {0};

} // namespace

ETParameterData::ETParameterData(const void* in_data, tolva_uint32 in_length, bool in_isDefault, SqlData* in_outputData)
    : m_inputLength(0), m_valueIsNull(nullptr == in_data), m_outputData(in_outputData), m_isDefaultValue(in_isDefault)
{
    if (nullptr != in_data)
    {
        m_inputData = AutoArrayPtr<tolva_byte>::CopyOf(static_cast<const tolva_byte*>(in_data), in_length);
        // Set only together with a copied buffer: for null data the length stays 0, whatever
        // in_length says.
        m_inputLength = in_length;
    }
}

ETParameterData::~ETParameterData()
{
}

void ETParameterData::StoreNewBuffer(const void* in_data, tolva_uint32 in_length)
{
    m_inputData = AutoArrayPtr<tolva_byte>::CopyOf(static_cast<const tolva_byte*>(in_data), in_length);
    m_inputLength = in_length;
    m_valueIsNull = false;
    m_isDefaultValue = false;
    // Called after the fields are set, so a listener that reads back finds the new value complete.
    InvalidateListeners();
}

void ETParameterData::SetInputData(const void* in_data, tolva_uint32 in_length)
{
    // Storing NULL keeps the old buffer and length. A sequence of 4 bytes, NULL, 4 bytes therefore
    // reuses the first allocation.
    const bool sameLengthBuffer = (in_length == m_inputLength) && !m_inputData.IsNull();
    // Leaving default mode or switching to or from NULL counts as a change without comparing
    // bytes, since the stored bytes were not what a read gave before.
    if (m_isDefaultValue || ((nullptr == in_data) != m_valueIsNull))
    {
        if (nullptr == in_data)
        {
            m_valueIsNull = true;
            m_isDefaultValue = false;
            InvalidateListeners();
            return;
        }
        if (sameLengthBuffer)
        {
            memcpy(m_inputData.Get(), in_data, in_length);
            m_valueIsNull = false;
            m_isDefaultValue = false;
            InvalidateListeners();
            return;
        }
        StoreNewBuffer(in_data, in_length);
        return;
    }
    if (nullptr == in_data)
    {
        // NULL again.
        return;
    }
    // Two empty values are equal without memcmp, as there may be no buffer to compare. With 3
    // bytes stored, 3 equal bytes return here, 3 different ones are copied in place, and 5 bytes
    // get a new buffer.
    if ((in_length == m_inputLength) &&
        ((0 == in_length) || (sameLengthBuffer && (0 == memcmp(m_inputData.Get(), in_data, in_length)))))
    {
        return;
    }
    if (sameLengthBuffer)
    {
        memcpy(m_inputData.Get(), in_data, in_length);
        InvalidateListeners();
        return;
    }
    StoreNewBuffer(in_data, in_length);
}

void ETParameterData::SetIsDefaultValue(bool in_isDefault)
{
    if (in_isDefault != m_isDefaultValue)
    {
        m_isDefaultValue = in_isDefault;
        InvalidateListeners();
    }
}

void ETParameterData::RegisterCacheInvalidationListener(ETCacheInvalidationListener* in_listener)
{
    if (nullptr == in_listener)
    {
        SETHROW_INVALID_ARG(ET_PARAMETER_DATA_UNIT);
    }
    if (m_listeners.end() == std::find(m_listeners.begin(), m_listeners.end(), in_listener))
    {
        m_listeners.push_back(in_listener);
    }
}

void ETParameterData::InvalidateListeners()
{
    for (ETCacheInvalidationListener* listener : m_listeners)
    {
        TOLVA_ASSERT(listener);
        listener->SetInvalid();
    }
}

bool ETParameterData::RetrieveData(ETDataRequest& io_request)
{
    // Tested before the NULL flag: a parameter built from null data in default mode would
    // otherwise read as NULL.
    if (m_isDefaultValue)
    {
        SETHROW_INVALID_OPR(ET_PARAMETER_DATA_UNIT, "RetrieveData");
    }
    SqlData* target = io_request.GetSqlData();
    TOLVA_ASSERT(target);
    if (m_valueIsNull)
    {
        target->SetNull(true);
        return false;
    }
    target->SetNull(false);
    // Gives an empty value a non-null pointer; the length passed on is still 0.
    const tolva_byte* bytes = m_inputData.IsNull() ? s_emptyParameterValue : m_inputData.Get();
    if (target->GetMetadata()->IsCharacterOrBinaryType())
    {
        return io_request.SatisfyWith(bytes, m_inputLength);
    }
    // A fixed-size holder takes exactly a value of its own type; any other
    // type needs a conversion.
    target->SetLength(m_inputLength);
    // Checked before the copy. If the holder still reports 8 bytes after being asked for 4, the
    // read is refused instead of filling half of it.
    if (target->GetLength() != m_inputLength)
    {
        SETHROW_INVALID_OPR(ET_PARAMETER_DATA_UNIT, "RetrieveData");
    }
    memcpy(target->GetBuffer(), bytes, m_inputLength);
    return false;
}
