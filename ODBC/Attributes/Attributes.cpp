// The attribute store of a handle: typed values by attribute, the listeners told of each change, a recursive lock.
#include "ODBC/Attributes/Attributes.h"

#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/ODBCDiagnostics/TolvaWStringHelper.h"
#include "Support/PlatformAbstraction/ICU/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"

#include <algorithm>

namespace Tolva {
namespace ODBC {

const tolva_wstring OdbcErrInvalidAttrIdent("InvalidAttrIdent");

namespace {

// Either output may be null: a caller that wants only the size passes no value buffer, and one
// that wants only the value passes no length. The width comes from T, so a SQLUSMALLINT writes and
// reports 2 bytes. The application's buffer must have room for a whole T, as no buffer length
// reaches this function.
template <typename T>
void WriteAttrNumber(SQLPOINTER out_value, SQLINTEGER* out_stringLength, T in_number)
{
    if (nullptr != out_value)
    {
        *static_cast<T*>(out_value) = in_number;
    }
    if (nullptr != out_stringLength)
    {
        *out_stringLength = static_cast<SQLINTEGER>(sizeof(T));
    }
}

} // namespace

Attributes::Attributes(IWarningListener* in_warningListener) : m_warningListener(in_warningListener)
{
}

// The store owns its typed values and frees them here. The listeners and the warning listener are
// borrowed pointers and are left alone.
Attributes::~Attributes()
{
    for (auto& entry : m_attributes)
    {
        delete entry.second;
    }
}

void Attributes::RegisterListener(IAttributeChangedListener* in_listener)
{
    // Under the lock that SetAttribute holds while it tells the listeners,
    // so a statement can come and go while the connection is changed.
    CriticalSectionLock lock(m_criticalSection);
    if (m_listeners.end() == std::find(m_listeners.begin(), m_listeners.end(), in_listener))
    {
        m_listeners.push_back(in_listener);
    }
}

// A listener that was never registered is ignored. NotifyAttributeChanged holds the same lock for
// its whole round, so a call from another thread waits until the round is over, and the listener
// is not being told anything when this returns.
void Attributes::UnregisterListener(IAttributeChangedListener* in_listener)
{
    CriticalSectionLock lock(m_criticalSection);
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), in_listener);
    if (m_listeners.end() != found)
    {
        m_listeners.erase(found);
    }
}

void Attributes::NotifyAttributeChanged(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    // SetAttribute may hold this lock already, and a listener may call back into the store, so
    // this works only because the lock is recursive.
    CriticalSectionLock lock(m_criticalSection);
    // A copy: a listener may leave the list while it is told.
    const std::vector<IAttributeChangedListener*> listeners(m_listeners);
    // Listeners are told in the order they registered. An exception from one of them ends the
    // round and reaches the caller of SetAttribute, after the value has been stored.
    for (IAttributeChangedListener* listener : listeners)
    {
        listener->AttributeChanged(in_attribute, in_value, in_stringLength);
    }
}

void Attributes::StoreValue(SQLINTEGER in_attribute, AttributeData* in_value)
{
    // Guards the new value from the first line on: making the map entry below can throw, and the
    // value would leak without an owner.
    AutoPtr<AttributeData> value(in_value);
    // For a new attribute this makes a null slot, and deleting null does nothing. For a known one
    // the old value is freed, so pointers that FindValue returned for it earlier end here. The new
    // value must not be the one already stored.
    AttributeData*& slot = m_attributes[in_attribute];
    delete slot;
    slot = value.Detach();
}

// Uses find and not the index operator, which would add a null entry for each attribute merely
// asked about. The result still belongs to the store and lasts until the next StoreValue for that
// attribute, so callers keep the lock while they use it.
AttributeData* Attributes::FindValue(SQLINTEGER in_attribute) const
{
    const auto found = m_attributes.find(in_attribute);
    return (m_attributes.end() == found) ? nullptr : found->second;
}

void Attributes::ExtractAttrData(IWarningListener* in_listener, const AttributeData& in_data,
                                 SQLINTEGER in_bufferLength, SQLPOINTER out_value, SQLINTEGER* out_stringLength)
{
    // The type of the value decides how many bytes are written: ATTR_INT16 writes 2, ATTR_INT32
    // writes 4, and the native types write a whole SQLLEN or SQLULEN. The buffer length matters
    // only for text.
    switch (in_data.GetType())
    {
        case ATTR_POINTER: WriteAttrNumber<SQLPOINTER>(out_value, out_stringLength, in_data.GetPointerValue()); break;
        case ATTR_WSTRING:
        {
            const tolva_wstring* text = in_data.GetWStringValue();
            // A value without text is returned as an empty string, so the application still gets a
            // result and a length.
            TolvaWStringHelper::ExtractWStringForODBCReturnValue((nullptr == text) ? tolva_wstring() : *text, false,
                                                                 out_value, in_bufferLength, out_stringLength,
                                                                 in_listener, nullptr);
            break;
        }
        case ATTR_INT32: WriteAttrNumber<SQLINTEGER>(out_value, out_stringLength, in_data.GetInt32Value()); break;
        case ATTR_UINT32: WriteAttrNumber<SQLUINTEGER>(out_value, out_stringLength, in_data.GetUInt32Value()); break;
        case ATTR_INT16: WriteAttrNumber<SQLSMALLINT>(out_value, out_stringLength, in_data.GetInt16Value()); break;
        case ATTR_UINT16: WriteAttrNumber<SQLUSMALLINT>(out_value, out_stringLength, in_data.GetUInt16Value()); break;
        case ATTR_INT_NATIVE: WriteAttrNumber<SQLLEN>(out_value, out_stringLength, in_data.GetIntNativeValue()); break;
        case ATTR_UINT_NATIVE:
            WriteAttrNumber<SQLULEN>(out_value, out_stringLength, in_data.GetUIntNativeValue());
            break;
        default: TOLVA_THROW(ODBCInternalException(tolva_wstring("AttrDataTypeNotRecog")));
    }
}

// The caller owns the result. ExtractAttrData is the way back, and both switches must know the
// same types.
AttributeData* Attributes::MakeNewAttrData(SQLPOINTER in_value, AttributeType in_type, SQLINTEGER in_stringLength)
{
    // The integer is the pointer argument itself, so nothing is dereferenced for it. The casts
    // below keep the low bits: an argument of -1 has all bits set and becomes -1 again as
    // ATTR_INT32, while 0x10001 as ATTR_UINT16 becomes 1.
    const tolva_unsigned_native bits = reinterpret_cast<tolva_unsigned_native>(in_value);
    switch (in_type)
    {
        case ATTR_POINTER: return AttributeData::MakeNewPointerAttributeData(in_value);
        case ATTR_WSTRING:
        {
            tolva_wstring text;
            Platform::GetPlatform()->GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(
                static_cast<const tolva_byte*>(in_value), in_stringLength, true, text, false);
            return AttributeData::MakeNewWStringAttributeData(std::move(text));
        }
        case ATTR_INT32: return AttributeData::MakeNewInt32AttributeData(static_cast<tolva_int32>(bits));
        case ATTR_UINT32: return AttributeData::MakeNewUInt32AttributeData(static_cast<tolva_uint32>(bits));
        case ATTR_INT16: return AttributeData::MakeNewInt16AttributeData(static_cast<tolva_int16>(bits));
        case ATTR_UINT16: return AttributeData::MakeNewUInt16AttributeData(static_cast<tolva_uint16>(bits));
        case ATTR_INT_NATIVE:
            return AttributeData::MakeNewIntNativeAttributeData(static_cast<tolva_signed_native>(bits));
        case ATTR_UINT_NATIVE: return AttributeData::MakeNewUIntNativeAttributeData(bits);
        default:
            TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("AttrTypeNotSupported"), -1, -1));
    }
}

} // namespace ODBC
} // namespace Tolva
