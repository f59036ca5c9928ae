// Told by an explicit application descriptor that it is being freed.
#pragma once

namespace Tolva {
namespace ODBC {

class Descriptor;

class IDescriptorListener
{
public:
    virtual ~IDescriptorListener() {}

    virtual void DropDescriptor(Descriptor* in_descriptor) = 0;
};

} // namespace ODBC
} // namespace Tolva
