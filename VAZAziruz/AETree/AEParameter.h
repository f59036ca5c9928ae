// A dynamic parameter of a statement as the engine framework reads it: its
// number, name, direction, nullability and its settled type. The tree
// builder makes the nodes; the statement's tree owns them.
#pragma once

#include "DSI/DSITypes.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class AEParameter
{
public:
    virtual ~AEParameter() {}

    // Settles the parameter's type on the first call; owned by the node.
    virtual Support::SqlTypeMetadata* GetMetadata() = 0;
    // The argument takes the parameter's default (no marker to bind).
    virtual bool UseDefaultValue() const = 0;
    // 1-based.
    virtual tolva_uint16 GetIndex() const = 0;
    virtual bool IsUnnamed() const = 0;
    virtual const Support::tolva_wstring& GetName() const = 0;
    virtual DSI::DSIParameterType GetInputOutputType() const = 0;
    virtual DSI::DSINullable GetNullable() const = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
