#include "LiveConnection/CInterface/LCStorage.h"

namespace Tolva {
namespace LiveConnection {

LCStorage& LCStorage::Get()
{
    // Made on first use, so no other file's static initialisation order
    // matters; destroyed with the library.
    static LCStorage s_storage;
    return s_storage;
}

} // namespace LiveConnection
} // namespace Tolva
