// One predicate of a filter ready to be written as a query document: the
// column's field and model, the predicate's kind, operator and values. A
// predicate over literals is written once when it is translated; one over
// a dynamic parameter is written each time its filter is rendered, with
// the parameter's value of that execution (as a deferred filter test).
#pragma once

#include "DataStore/DataEngine/Passdown/FieldInfo.h"
#include "DataStore/DataEngine/Passdown/MDColumnModel.h"
#include "DataStore/DataEngine/Passdown/MDFieldTestBuilder.h"
#include "DataStore/DataEngine/Passdown/MDFilter.h"
#include "DataStore/DataEngine/Passdown/MDPassdownValue.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDPredicateLeaf : public MDFilter::IDeferredTest
{
public:
    enum Kind
    {
        COMPARISON,
        IN_LIST,
        LIKE,
        NULL_TEST
    };

    struct Spec
    {
        Kind m_kind = COMPARISON;
        FieldInfo m_field;
        MDColumnModel m_model;
        // COMPARISON: the operator, NOT already applied to it.
        VAZAziruz::SEComparisonType m_op = VAZAziruz::SE_COMP_EQ;
        // NOT IN, NOT LIKE, IS NOT NULL.
        bool m_negated = false;
        // The type both sides are compared in (a comparison, a list); for
        // LIKE the column's type, whose encoding counts "_".
        std::shared_ptr<Support::SqlTypeMetadata> m_type;
        // The value, the list, or the pattern.
        std::vector<MDPassdownValue> m_values;
        std::vector<MDPassdownValue> m_escape;
        MDFieldTestBuilder::Options m_options;
    };

    explicit MDPredicateLeaf(Spec in_spec) : m_spec(std::move(in_spec)) {}

    // The document with the values of the moment, and whether it keeps
    // more than the predicate; false when these values give none.
    bool Build(MDBsonHolder& out_filter, bool& out_isSuperset, bool& out_isTypeExact) const;
    void Append(bson_t* io_document) const override;

    bool HasParameter() const;

private:
    bool BuildTest(MDFieldTest& out_test) const;

    Spec m_spec;
};

} // namespace DocODBC
} // namespace Tolva
