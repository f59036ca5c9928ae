// The one driver of the process, made by the data store's DSIDriverFactory.
#include "DSI/IDriver.h"

#include "DSI/ODBCSemantics.h"
#include "DSI/ServerSemantics.h"

namespace Tolva {
namespace DSI {

// Answers five yes-or-no conversion questions by passing a fixed property key to one shared test,
// and builds default semantics objects for drivers that don't supply their own. The property
// values come from the subclass's GetProperty on every call, so nothing is cached here.
IDriver::IDriver()
{
}

IDriver::~IDriver()
{
}

bool IDriver::IsFlagSet(DSIDriverPropertyKey in_key)
{
    // Only the value 1 turns a switch on: 0 and 2 both read as false. GetProperty must return a
    // non-null attribute for the key.
    return 1 == GetProperty(in_key)->GetUInt32Value();
}

bool IDriver::ShouldNumericToStringKeepLeadingZero()
{
    return IsFlagSet(DSI_DRIVER_KEEP_NUMSTRING_LEADING_ZERO);
}

bool IDriver::ShouldNumericToStringTruncateZero()
{
    return IsFlagSet(DSI_DRIVER_TRUNCATE_NUMSTRING_ZERO);
}

bool IDriver::IsPaddingIntervalLeadingField()
{
    return IsFlagSet(DSI_DRIVER_PAD_LEADING_INTERVAL_FIELD);
}

bool IDriver::IsKeepTimestampZeroFraction()
{
    return IsFlagSet(DSI_DRIVER_KEEP_TIMESTAMPSTRING_FRACTION_ZERO);
}

bool IDriver::IsKeepTimeZeroFraction()
{
    return IsFlagSet(DSI_DRIVER_KEEP_TIMESTRING_FRACTION_ZERO);
}

AutoPtr<ODBCSemantics> IDriver::CreateODBCSemantics()
{
    return AutoPtr<ODBCSemantics>(new ODBCSemantics());
}

AutoPtr<ServerSemantics> IDriver::CreateServerSemantics()
{
    return AutoPtr<ServerSemantics>(new ServerSemantics(*this));
}

void IDriver::SetChilbertFileFolder(const tolva_wstring& in_path)
{
    m_chilbertPath = in_path;
}

} // namespace DSI
} // namespace Tolva
