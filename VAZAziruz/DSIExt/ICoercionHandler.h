// A data store's hook on the result types of operations: each type operation
// returns a new type owned by the caller, or nothing to leave the engine's
// rule in force; each column-metadata operation may change the result the
// engine computed, in place.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SETypes.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

// Works as pairs of hooks: one call settles an operation's type, another adjusts the column
// metadata of its result. Comparison and IN have a type hook alone. Apart from the aggregate pair,
// which has default bodies, the operations are pure virtual, so a concrete handler must implement
// them even where it only declines.
class ICoercionHandler
{
public:
    // An empty pointer is the answer that declines. A filled one hands over ownership, so it must
    // hold a separately allocated type and not the address of an operand, which would then be
    // deleted while its owner still uses it.
    typedef Support::AutoPtr<Support::SqlTypeMetadata> CoercedType;

    // Virtual so that deleting a handler through this interface also runs the derived destructor.
    virtual ~ICoercionHandler() {}

    // The operand sizes travel beside the types as separate arguments. The type returned is the
    // one for the comparison, not the boolean it yields.
    virtual CoercedType CoerceComparisonType(const Support::SqlTypeMetadata& in_left,
                                             const Support::SqlTypeMetadata& in_right, unsigned int in_leftSize,
                                             unsigned int in_rightSize) = 0;
    // One type has to serve the left operand and the whole list. The list holds plain non-const
    // pointers that stay the caller's: returning one of them in a CoercedType would compile, yet
    // delete it twice, so return a copy.
    virtual CoercedType CoerceInType(const Support::SqlTypeMetadata& in_left,
                                     const std::vector<Support::SqlTypeMetadata*>& in_list, unsigned int in_leftSize,
                                     const std::vector<unsigned int>& in_listSizes) = 0;
    // Only the value and the pattern take part here; the escape operand appears in the metadata
    // hook alone.
    virtual CoercedType CoerceLikeType(const Support::SqlTypeMetadata& in_left,
                                       const Support::SqlTypeMetadata& in_right, unsigned int in_leftSize,
                                       unsigned int in_rightSize) = 0;
    // Unlike the other metadata hooks, this one takes three operands and gets its result by
    // pointer.
    virtual void CoerceLikeColumnMetadata(const DSI::DSIColumnMetadata& in_value,
                                          const DSI::DSIColumnMetadata& in_pattern,
                                          const DSI::DSIColumnMetadata& in_escape,
                                          DSI::DSIColumnMetadata* io_result) = 0;
    // Operand order matters: an interval divided by a number is an interval, but not the reverse.
    virtual CoercedType CoerceDivideType(const Support::SqlTypeMetadata& in_left,
                                         const Support::SqlTypeMetadata& in_right, unsigned int in_leftSize,
                                         unsigned int in_rightSize) = 0;
    // There is no return value to decline with; leaving io_result untouched keeps what the engine
    // computed.
    virtual void CoerceDivideColumnMetadata(const DSI::DSIColumnMetadata& in_left,
                                            const DSI::DSIColumnMetadata& in_right,
                                            DSI::DSIColumnMetadata& io_result) = 0;
    // Not symmetric either: a date minus an interval is a date.
    virtual CoercedType CoerceMinusType(const Support::SqlTypeMetadata& in_left,
                                        const Support::SqlTypeMetadata& in_right, unsigned int in_leftSize,
                                        unsigned int in_rightSize) = 0;
    virtual void CoerceMinusColumnMetadata(const DSI::DSIColumnMetadata& in_left,
                                           const DSI::DSIColumnMetadata& in_right,
                                           DSI::DSIColumnMetadata& io_result) = 0;
    // Symmetric in SQL, so a rule for mixed types, such as a number and an interval, has to look
    // for them on both sides.
    virtual CoercedType CoerceMultiplyType(const Support::SqlTypeMetadata& in_left,
                                           const Support::SqlTypeMetadata& in_right, unsigned int in_leftSize,
                                           unsigned int in_rightSize) = 0;
    virtual void CoerceMultiplyColumnMetadata(const DSI::DSIColumnMetadata& in_left,
                                              const DSI::DSIColumnMetadata& in_right,
                                              DSI::DSIColumnMetadata& io_result) = 0;
    // As with multiplication, a date may stand on either side of an interval.
    virtual CoercedType CoercePlusType(const Support::SqlTypeMetadata& in_left,
                                       const Support::SqlTypeMetadata& in_right, unsigned int in_leftSize,
                                       unsigned int in_rightSize) = 0;
    virtual void CoercePlusColumnMetadata(const DSI::DSIColumnMetadata& in_left,
                                          const DSI::DSIColumnMetadata& in_right,
                                          DSI::DSIColumnMetadata& io_result) = 0;
    // Rows of both inputs come out in the same column, so the type has to hold the values of
    // either side.
    virtual CoercedType CoerceUnionType(const Support::SqlTypeMetadata& in_left,
                                        const Support::SqlTypeMetadata& in_right, unsigned int in_leftSize,
                                        unsigned int in_rightSize) = 0;
    // Rows come from the left input only, but they are matched against the right one, so both
    // types still count.
    virtual CoercedType CoerceExceptType(const Support::SqlTypeMetadata& in_left,
                                         const Support::SqlTypeMetadata& in_right, unsigned int in_leftSize,
                                         unsigned int in_rightSize) = 0;
    // Separate from the union and except hooks, though the signature is the same, so a store can
    // give each set operation its own rule.
    virtual CoercedType CoerceIntersectType(const Support::SqlTypeMetadata& in_left,
                                            const Support::SqlTypeMetadata& in_right, unsigned int in_leftSize,
                                            unsigned int in_rightSize) = 0;
    virtual void CoerceUnionColumnMetadata(const DSI::DSIColumnMetadata& in_left,
                                           const DSI::DSIColumnMetadata& in_right,
                                           DSI::DSIColumnMetadata& io_result) = 0;
    virtual void CoerceExceptColumnMetadata(const DSI::DSIColumnMetadata& in_left,
                                            const DSI::DSIColumnMetadata& in_right,
                                            DSI::DSIColumnMetadata& io_result) = 0;
    virtual void CoerceIntersectColumnMetadata(const DSI::DSIColumnMetadata& in_left,
                                               const DSI::DSIColumnMetadata& in_right,
                                               DSI::DSIColumnMetadata& io_result) = 0;
    // Scalar functions whose result type depends on their arguments.
    virtual CoercedType CoerceOtherType(const Support::SqlTypeMetadata& in_left,
                                        const Support::SqlTypeMetadata& in_right, unsigned int in_leftSize,
                                        unsigned int in_rightSize) = 0;
    virtual void CoerceOtherColumnMetadata(const DSI::DSIColumnMetadata& in_left,
                                           const DSI::DSIColumnMetadata& in_right,
                                           DSI::DSIColumnMetadata& io_result) = 0;
    // Nothing: the engine's rules for aggregates.
    virtual CoercedType CoerceAggrFunctionType(SEAggrFunctionID in_function, const Support::SqlTypeMetadata& in_operand);
    // The default body is empty, so io_result stays as it came. It is independent of the type
    // hook: overriding one does not change the other.
    virtual void CoerceAggrFunctionColumnMetadata(SEAggrFunctionID in_function,
                                                  const DSI::DSIColumnMetadata& in_operand,
                                                  DSI::DSIColumnMetadata& io_result);
};

} // namespace VAZAziruz
} // namespace Tolva
