// One predicate of a filter ready to be written as a query document.
#include "DataStore/DataEngine/Passdown/MDPredicateLeaf.h"

#include "DataStore/DataEngine/Passdown/MDBSONBuilder.h"
#include "DataStore/DataEngine/Passdown/MDFilterShapes.h"
#include "DataStore/DataEngine/Passdown/MDLikePattern.h"
#include "DataStore/DataEngine/Passdown/SqlDataUtilities.h"

namespace Tolva {
namespace DocODBC {

namespace {

unsigned LeafCodeUnitBytes(Support::EncodingType in_encoding)
{
    switch (in_encoding)
    {
    case Support::ENC_UTF16_LE:
    case Support::ENC_UTF16_BE:
        return 2;
    case Support::ENC_UTF32_LE:
    case Support::ENC_UTF32_BE:
        return 4;
    default:
        return 1;
    }
}

} // namespace

bool MDPredicateLeaf::HasParameter() const
{
    for (const std::vector<MDPassdownValue>* values : {&m_spec.m_values, &m_spec.m_escape})
    {
        for (const MDPassdownValue& value : *values)
        {
            if (value.IsParameter())
            {
                return true;
            }
        }
    }
    return false;
}

bool MDPredicateLeaf::BuildTest(MDFieldTest& out_test) const
{
    // MongoDB takes a document when one element of its array passes a test,
    // but a negated one (NOT IN, NOT LIKE, <>) only when every element does:
    // the rows of the elements that pass would be lost, so the engine filters.
    if (m_spec.m_field.IsInArray() && (NULL_TEST != m_spec.m_kind) &&
        (m_spec.m_negated || ((COMPARISON == m_spec.m_kind) && (VAZAziruz::SE_COMP_NE == m_spec.m_op))))
    {
        return false;
    }
    switch (m_spec.m_kind)
    {
    case NULL_TEST:
        MDFieldTestBuilder::Null(m_spec.m_model, m_spec.m_negated, m_spec.m_field.IsInArray(), m_spec.m_options,
                                 out_test);
        return true;
    case COMPARISON:
    {
        Support::AutoPtr<Support::SqlData> scratch;
        const Support::SqlData* value = m_spec.m_values.front().Resolve(scratch);
        // A comparison with NULL holds for no row: the engine says so.
        if ((nullptr == value) || value->IsNull())
        {
            return false;
        }
        Support::AutoPtr<Support::SqlData> converted = SqlDataUtilities::ConvertData(*value, *m_spec.m_type);
        return !converted.IsNull() && !converted->IsNull() &&
               MDFieldTestBuilder::Comparison(m_spec.m_model, m_spec.m_op, *converted, m_spec.m_options, out_test);
    }
    case IN_LIST:
    {
        std::vector<Support::AutoPtr<Support::SqlData>> held;
        std::vector<const Support::SqlData*> values;
        for (const MDPassdownValue& source : m_spec.m_values)
        {
            Support::AutoPtr<Support::SqlData> scratch;
            const Support::SqlData* value = source.Resolve(scratch);
            if (nullptr == value)
            {
                return false;
            }
            if (value->IsNull())
            {
                values.push_back(nullptr);
                continue;
            }
            held.push_back(SqlDataUtilities::ConvertData(*value, *m_spec.m_type));
            if (held.back().IsNull())
            {
                return false;
            }
            values.push_back(held.back().Get());
        }
        return MDFieldTestBuilder::InList(m_spec.m_model, m_spec.m_negated, values, m_spec.m_options, out_test);
    }
    case LIKE:
    {
        Support::AutoPtr<Support::SqlData> scratch;
        const Support::SqlData* pattern = m_spec.m_values.front().Resolve(scratch);
        if ((nullptr == pattern) || pattern->IsNull() || !pattern->GetMetadata()->IsAnyCharacterType())
        {
            return false;
        }
        std::string text;
        SqlDataUtilities::GetAsUTF8(*pattern, text);
        int escape = -1;
        if (!m_spec.m_escape.empty())
        {
            Support::AutoPtr<Support::SqlData> escapeScratch;
            const Support::SqlData* escapeValue = m_spec.m_escape.front().Resolve(escapeScratch);
            std::string escapeText;
            if ((nullptr == escapeValue) || escapeValue->IsNull() || !escapeValue->GetMetadata()->IsAnyCharacterType())
            {
                return false;
            }
            SqlDataUtilities::GetAsUTF8(*escapeValue, escapeText);
            if (1 != escapeText.size())
            {
                return false;
            }
            escape = static_cast<unsigned char>(escapeText[0]);
        }
        const MDLikePattern like(text, escape, LeafCodeUnitBytes(m_spec.m_type->GetEncoding()), m_spec.m_model.m_columnSize);
        return MDFieldTestBuilder::Like(m_spec.m_model, m_spec.m_negated, like, m_spec.m_options, out_test);
    }
    }
    return false;
}

bool MDPredicateLeaf::Build(MDBsonHolder& out_filter, bool& out_isSuperset, bool& out_isTypeExact) const
{
    MDFieldTest test;
    if (!BuildTest(test))
    {
        return false;
    }
    const bool mixed = m_spec.m_options.m_mixedTypes;
    out_filter = MDFilterShapes::Build(m_spec.m_field, test, mixed, m_spec.m_options.m_capabilities);
    out_isSuperset = test.m_isSuperset || m_spec.m_field.IsInArray() || HasParameter();
    // With no other type that may satisfy it, the document judges every
    // document as the engine does.
    out_isTypeExact = test.m_otherTypes.empty();
    const std::string& path = m_spec.m_field.m_path;
    if (mixed && test.m_takesNull && !m_spec.m_field.IsInArray() && (std::string::npos != path.find('.')))
    {
        // A parent that holds an array may read as NULL too.
        MDBsonHolder wider(bson_new());
        {
            MDBSONBuilder::SubArray list(wider.Get(), "$or");
            {
                MDBSONBuilder::SubDocument first(list);
                bson_concat(first.Get(), out_filter.Get());
            }
            for (size_t dot = path.find('.'); std::string::npos != dot; dot = path.find('.', dot + 1))
            {
                MDBSONBuilder::SubDocument parent(list);
                MDBSONBuilder::SubDocument condition(parent.Get(), path.substr(0, dot));
                bson_append_int32(condition.Get(), "$type", -1, MD_BSON_ARRAY);
            }
        }
        out_filter = std::move(wider);
        out_isSuperset = true;
    }
    return true;
}

void MDPredicateLeaf::Append(bson_t* io_document) const
{
    MDBsonHolder filter;
    bool superset = false;
    bool typeExact = false;
    // Without a filter for these values every document goes to the engine,
    // which checks the predicate on each row itself.
    try
    {
        if (Build(filter, superset, typeExact))
        {
            bson_concat(io_document, filter.Get());
        }
    }
    catch (...)
    {
    }
}

} // namespace DocODBC
} // namespace Tolva
