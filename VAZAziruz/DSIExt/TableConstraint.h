// A table constraint of CREATE TABLE: PRIMARY KEY or UNIQUE over columns
// named by their 0-based positions.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TolvaTypes.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

// The base class stores a kind tag that each subclass's constructor sets, and a caller reads it
// with GetConstraintType before asking for the matching typed view. Each subclass overrides its
// own accessor to return itself, so the accessor of the other kind keeps the base version, which
// throws. The forward declarations let the base name its subclasses as return types.
class PrimaryKeyConstraint;
class UniqueConstraint;

enum ConstraintType
{
    CONSTRAINT_PRIMARY_KEY = 0,
    CONSTRAINT_UNIQUE = 1
};

class TableConstraint
{
public:
    explicit TableConstraint(ConstraintType in_type) : m_constraintType(in_type) {}
    // Virtual so that deleting through a base pointer also frees the subclass's column list.
    virtual ~TableConstraint() {}

    ConstraintType GetConstraintType() const { return m_constraintType; }

    // The caller owns the new object, which has its own copy of the columns and shares nothing
    // with the original.
    virtual TableConstraint* Clone() const = 0;
    // Each refuses with SEInvalidOperationException unless the constraint is of that kind.
    virtual const PrimaryKeyConstraint* GetAsPrimaryKeyConstraint() const;
    virtual const UniqueConstraint* GetAsUniqueConstraint() const;

private:
    ConstraintType m_constraintType;
};

class PrimaryKeyConstraint : public TableConstraint
{
public:
    // Copies the positions as given, so the caller's vector may change afterwards.
    explicit PrimaryKeyConstraint(const std::vector<tolva_uint16>& in_columns)
        : TableConstraint(CONSTRAINT_PRIMARY_KEY), m_columns(in_columns)
    {
    }

    TableConstraint* Clone() const override { return new PrimaryKeyConstraint(m_columns); }
    const PrimaryKeyConstraint* GetAsPrimaryKeyConstraint() const override { return this; }
    // In key order.
    const std::vector<tolva_uint16>& GetPrimaryKeyColumns() const { return m_columns; }

private:
    std::vector<tolva_uint16> m_columns;
};

class UniqueConstraint : public TableConstraint
{
public:
    explicit UniqueConstraint(const std::vector<tolva_uint16>& in_columns)
        : TableConstraint(CONSTRAINT_UNIQUE), m_columns(in_columns)
    {
    }

    TableConstraint* Clone() const override { return new UniqueConstraint(m_columns); }
    const UniqueConstraint* GetAsUniqueConstraint() const override { return this; }
    const std::vector<tolva_uint16>& GetUniqueColumns() const { return m_columns; }

private:
    std::vector<tolva_uint16> m_columns;
};

} // namespace VAZAziruz
} // namespace Tolva
