// The engine's default coercion handler: every type operation declines and
// every column-metadata operation leaves the engine's result as it is.
#pragma once

#include "VAZAziruz/DSIExt/ICoercionHandler.h"

namespace Tolva {
namespace VAZAziruz {

// The handler to use, or to derive from, when no coercion rules of one's own are wanted. Its
// operations come in two sorts: those that return a CoercedType for the operand types and sizes,
// and those that may adjust the column metadata of a result. It has no fields, so an instance
// carries nothing from one call to the next, and a subclass need override only the operations it
// wants to change.
class DSIExtCoercionHandler : public ICoercionHandler
{
public:
    // Comparison has a type operation but no column-metadata partner in this class.
    CoercedType CoerceComparisonType(const Support::SqlTypeMetadata& in_left,
                                     const Support::SqlTypeMetadata& in_right, unsigned int in_leftSize,
                                     unsigned int in_rightSize) override;
    // Takes a whole list on the right side, with the sizes in a vector of their own. This
    // operation has no metadata partner either.
    CoercedType CoerceInType(const Support::SqlTypeMetadata& in_left,
                             const std::vector<Support::SqlTypeMetadata*>& in_list, unsigned int in_leftSize,
                             const std::vector<unsigned int>& in_listSizes) override;
    // Sees only the value and the pattern; the escape appears in the metadata operation alone.
    CoercedType CoerceLikeType(const Support::SqlTypeMetadata& in_left, const Support::SqlTypeMetadata& in_right,
                               unsigned int in_leftSize, unsigned int in_rightSize) override;
    // Differs from the other metadata operations in two ways an override must match exactly: it
    // has a third operand, the escape, and it takes the result by pointer.
    void CoerceLikeColumnMetadata(const DSI::DSIColumnMetadata& in_value, const DSI::DSIColumnMetadata& in_pattern,
                                  const DSI::DSIColumnMetadata& in_escape,
                                  DSI::DSIColumnMetadata* io_result) override;
    // The operands are told apart as left and right, which matters to an override for division and
    // minus, where swapping them changes the meaning.
    CoercedType CoerceDivideType(const Support::SqlTypeMetadata& in_left, const Support::SqlTypeMetadata& in_right,
                                 unsigned int in_leftSize, unsigned int in_rightSize) override;
    // The result is passed by reference and may be changed in place; an override that writes
    // nothing accepts the caller's metadata.
    void CoerceDivideColumnMetadata(const DSI::DSIColumnMetadata& in_left, const DSI::DSIColumnMetadata& in_right,
                                    DSI::DSIColumnMetadata& io_result) override;
    // Type and metadata are separate calls with no shared state, so an override of one cannot rely
    // on the other having run.
    CoercedType CoerceMinusType(const Support::SqlTypeMetadata& in_left, const Support::SqlTypeMetadata& in_right,
                                unsigned int in_leftSize, unsigned int in_rightSize) override;
    void CoerceMinusColumnMetadata(const DSI::DSIColumnMetadata& in_left, const DSI::DSIColumnMetadata& in_right,
                                   DSI::DSIColumnMetadata& io_result) override;
    // Both sizes are unsigned, so an override that adds or multiplies them wraps round instead of
    // going negative.
    CoercedType CoerceMultiplyType(const Support::SqlTypeMetadata& in_left, const Support::SqlTypeMetadata& in_right,
                                   unsigned int in_leftSize, unsigned int in_rightSize) override;
    void CoerceMultiplyColumnMetadata(const DSI::DSIColumnMetadata& in_left, const DSI::DSIColumnMetadata& in_right,
                                      DSI::DSIColumnMetadata& io_result) override;
    CoercedType CoercePlusType(const Support::SqlTypeMetadata& in_left, const Support::SqlTypeMetadata& in_right,
                               unsigned int in_leftSize, unsigned int in_rightSize) override;
    void CoercePlusColumnMetadata(const DSI::DSIColumnMetadata& in_left, const DSI::DSIColumnMetadata& in_right,
                                  DSI::DSIColumnMetadata& io_result) override;
    // The three set operations have the same signature, so a subclass can send all of them to one
    // helper.
    CoercedType CoerceUnionType(const Support::SqlTypeMetadata& in_left, const Support::SqlTypeMetadata& in_right,
                                unsigned int in_leftSize, unsigned int in_rightSize) override;
    CoercedType CoerceExceptType(const Support::SqlTypeMetadata& in_left, const Support::SqlTypeMetadata& in_right,
                                 unsigned int in_leftSize, unsigned int in_rightSize) override;
    CoercedType CoerceIntersectType(const Support::SqlTypeMetadata& in_left, const Support::SqlTypeMetadata& in_right,
                                    unsigned int in_leftSize, unsigned int in_rightSize) override;
    // Declared apart from the type operations of the set operators, but with the same operand
    // order.
    void CoerceUnionColumnMetadata(const DSI::DSIColumnMetadata& in_left, const DSI::DSIColumnMetadata& in_right,
                                   DSI::DSIColumnMetadata& io_result) override;
    void CoerceExceptColumnMetadata(const DSI::DSIColumnMetadata& in_left, const DSI::DSIColumnMetadata& in_right,
                                    DSI::DSIColumnMetadata& io_result) override;
    void CoerceIntersectColumnMetadata(const DSI::DSIColumnMetadata& in_left, const DSI::DSIColumnMetadata& in_right,
                                       DSI::DSIColumnMetadata& io_result) override;
    // Takes no argument that names the operation, so an override sees only the operand types and
    // sizes.
    CoercedType CoerceOtherType(const Support::SqlTypeMetadata& in_left, const Support::SqlTypeMetadata& in_right,
                                unsigned int in_leftSize, unsigned int in_rightSize) override;
    void CoerceOtherColumnMetadata(const DSI::DSIColumnMetadata& in_left, const DSI::DSIColumnMetadata& in_right,
                                   DSI::DSIColumnMetadata& io_result) override;
};

} // namespace VAZAziruz
} // namespace Tolva
