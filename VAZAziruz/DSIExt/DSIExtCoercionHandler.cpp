// The engine's default coercion handler.
#include "VAZAziruz/DSIExt/DSIExtCoercionHandler.h"

namespace Tolva {
namespace VAZAziruz {

// Supplies a coercion handler that has no opinion on any operation. The type operations ignore
// their arguments and return a default-constructed CoercedType, and the column-metadata operations
// have empty bodies, so whatever the caller put in the result stays there. No state is kept, so
// the calls may come in any order and do not affect one another.
ICoercionHandler::CoercedType DSIExtCoercionHandler::CoerceComparisonType(const Support::SqlTypeMetadata&,
                                                                          const Support::SqlTypeMetadata&,
                                                                          unsigned int, unsigned int)
{
    return CoercedType();
}

// The list and its sizes are not read, so an empty list, or one whose length differs from that of
// the sizes, gives the same answer as any other.
ICoercionHandler::CoercedType DSIExtCoercionHandler::CoerceInType(const Support::SqlTypeMetadata&,
                                                                  const std::vector<Support::SqlTypeMetadata*>&,
                                                                  unsigned int, const std::vector<unsigned int>&)
{
    return CoercedType();
}

// The answer is the same for every pair of value and pattern types, character or not.
ICoercionHandler::CoercedType DSIExtCoercionHandler::CoerceLikeType(const Support::SqlTypeMetadata&,
                                                                    const Support::SqlTypeMetadata&, unsigned int,
                                                                    unsigned int)
{
    return CoercedType();
}

// The result comes as a pointer here, where the other metadata operations take a reference. It is
// not dereferenced, so this body puts no condition on it.
void DSIExtCoercionHandler::CoerceLikeColumnMetadata(const DSI::DSIColumnMetadata&, const DSI::DSIColumnMetadata&,
                                                     const DSI::DSIColumnMetadata&, DSI::DSIColumnMetadata*)
{
}

// The divisor's type and size play no part, and neither does the order of the operands.
ICoercionHandler::CoercedType DSIExtCoercionHandler::CoerceDivideType(const Support::SqlTypeMetadata&,
                                                                      const Support::SqlTypeMetadata&, unsigned int,
                                                                      unsigned int)
{
    return CoercedType();
}

// The result is both input and output: since nothing is written, it must already hold usable
// metadata when the call is made.
void DSIExtCoercionHandler::CoerceDivideColumnMetadata(const DSI::DSIColumnMetadata&, const DSI::DSIColumnMetadata&,
                                                       DSI::DSIColumnMetadata&)
{
}

// Declining the type and leaving the metadata alone go together. A subclass that starts to choose
// a type for minus should look at CoerceMinusColumnMetadata as well, or the metadata will still
// describe the caller's own choice.
ICoercionHandler::CoercedType DSIExtCoercionHandler::CoerceMinusType(const Support::SqlTypeMetadata&,
                                                                     const Support::SqlTypeMetadata&, unsigned int,
                                                                     unsigned int)
{
    return CoercedType();
}

void DSIExtCoercionHandler::CoerceMinusColumnMetadata(const DSI::DSIColumnMetadata&, const DSI::DSIColumnMetadata&,
                                                      DSI::DSIColumnMetadata&)
{
}

// No size is computed from the two operand sizes, so there is no overflow to guard against for
// large operands.
ICoercionHandler::CoercedType DSIExtCoercionHandler::CoerceMultiplyType(const Support::SqlTypeMetadata&,
                                                                        const Support::SqlTypeMetadata&, unsigned int,
                                                                        unsigned int)
{
    return CoercedType();
}

// Nothing is merged from the operands, not even nullability or names; the result keeps its own.
void DSIExtCoercionHandler::CoerceMultiplyColumnMetadata(const DSI::DSIColumnMetadata&, const DSI::DSIColumnMetadata&,
                                                         DSI::DSIColumnMetadata&)
{
}

// Plus has its own operation, apart from minus, so a subclass can treat the two differently.
ICoercionHandler::CoercedType DSIExtCoercionHandler::CoercePlusType(const Support::SqlTypeMetadata&,
                                                                    const Support::SqlTypeMetadata&, unsigned int,
                                                                    unsigned int)
{
    return CoercedType();
}

void DSIExtCoercionHandler::CoercePlusColumnMetadata(const DSI::DSIColumnMetadata&, const DSI::DSIColumnMetadata&,
                                                     DSI::DSIColumnMetadata&)
{
}

// Union, except and intersect each have a separate type operation. Overriding one of them does not
// change the other two, as none calls another.
ICoercionHandler::CoercedType DSIExtCoercionHandler::CoerceUnionType(const Support::SqlTypeMetadata&,
                                                                     const Support::SqlTypeMetadata&, unsigned int,
                                                                     unsigned int)
{
    return CoercedType();
}

ICoercionHandler::CoercedType DSIExtCoercionHandler::CoerceExceptType(const Support::SqlTypeMetadata&,
                                                                      const Support::SqlTypeMetadata&, unsigned int,
                                                                      unsigned int)
{
    return CoercedType();
}

ICoercionHandler::CoercedType DSIExtCoercionHandler::CoerceIntersectType(const Support::SqlTypeMetadata&,
                                                                         const Support::SqlTypeMetadata&,
                                                                         unsigned int, unsigned int)
{
    return CoercedType();
}

// The three set operations also have separate metadata operations, and each leaves the result as
// it came in.
void DSIExtCoercionHandler::CoerceUnionColumnMetadata(const DSI::DSIColumnMetadata&, const DSI::DSIColumnMetadata&,
                                                      DSI::DSIColumnMetadata&)
{
}

void DSIExtCoercionHandler::CoerceExceptColumnMetadata(const DSI::DSIColumnMetadata&, const DSI::DSIColumnMetadata&,
                                                       DSI::DSIColumnMetadata&)
{
}

void DSIExtCoercionHandler::CoerceIntersectColumnMetadata(const DSI::DSIColumnMetadata&,
                                                          const DSI::DSIColumnMetadata&, DSI::DSIColumnMetadata&)
{
}

// Declines like the named operations, so an operation that arrives here gets no special type
// either.
ICoercionHandler::CoercedType DSIExtCoercionHandler::CoerceOtherType(const Support::SqlTypeMetadata&,
                                                                     const Support::SqlTypeMetadata&, unsigned int,
                                                                     unsigned int)
{
    return CoercedType();
}

// With this empty body the class overrides its last metadata operation without touching a result.
void DSIExtCoercionHandler::CoerceOtherColumnMetadata(const DSI::DSIColumnMetadata&, const DSI::DSIColumnMetadata&,
                                                      DSI::DSIColumnMetadata&)
{
}

} // namespace VAZAziruz
} // namespace Tolva
