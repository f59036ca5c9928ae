// The stand-in driver's member that breaks the C interface's rule and lets a
// C++ exception out: the bridge must stop it before it reaches the JVM.
#include "LiveConnection/CInterface/LiveConnectionCInterface.h"

#include <stdexcept>

extern "C" ERROR_INFO_STRUCT RdCancel(LCCONNECTION)
{
    throw std::runtime_error("cancel threw");
}
