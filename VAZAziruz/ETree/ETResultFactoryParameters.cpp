// Binding the application's parameters to the statement's before a tree is
// optimised and materialized.
#include "VAZAziruz/ETree/ETResultFactory.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/IParameterSource.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Value/ETParameter.h"
#include "VAZAziruz/ETree/Value/ETParameterData.h"

#include <map>
#include <set>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_PARAMETER_BINDING_UNIT = "ETree/ETResultFactoryParameters";

// A return value binds like an output.
DSIParameterType Direction(DSIParameterType in_type)
{
    // ValidateParameterType applies this to both sides before comparing, so a return value of the
    // statement bound as a plain output counts as a match.
    return (DSI_PARAM_RETURN_VALUE == in_type) ? DSI_PARAM_OUTPUT : in_type;
}

[[noreturn]] void ThrowSqlError(SESqlErrorType in_type, tolva_int64 in_parameter)
{
    // The number becomes the message's single argument, and its meaning depends on the error: the
    // count of parameters for SE_ERR_INVALID_NUM_PARAMS, the parameter's index less one for the
    // two errors about defaults.
    std::vector<tolva_wstring> parameters(1, NumberConverter::ConvertInt64ToWString(in_parameter));
    TOLVA_THROW(SESqlErrorException(SESqlError(in_type), parameters));
}

// Every node under in_root once, each after its children: a depth-first
// walk from each node not yet visited. A child still in progress is a cycle.
void ReverseTopologicalOrder(AENode& in_root, std::vector<AENode*>& out_order)
{
    enum Mark
    {
        // Must stay the first value, which is zero: the lookup marks[child] below creates a
        // missing entry as zero, and such a child then counts as not visited.
        NOT_VISITED,
        IN_PROGRESS,
        DONE
    };
    std::map<AENode*, Mark> marks;
    std::vector<AENode*> nodes;
    for (AETreeWalker walker(&in_root); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        // The second member of emplace's result is true only when the key is new, so a node
        // reached through several parents enters the list once. The loop over the children below
        // uses the same test.
        if (marks.emplace(node, NOT_VISITED).second)
        {
            nodes.push_back(node);
        }
        for (size_t i = 0; i < node->GetChildCount(); ++i)
        {
            AENode* child = node->GetChild(i);
            if ((nullptr != child) && marks.emplace(child, NOT_VISITED).second)
            {
                nodes.push_back(child);
            }
        }
    }
    // An explicit stack of (node, next child) keeps deep trees off the call stack.
    std::vector<std::pair<AENode*, size_t>> stack;
    for (AENode* start : nodes)
    {
        // A node finished during an earlier walk already has its place in the order, so starting
        // from it again would list it twice.
        if (NOT_VISITED != marks[start])
        {
            continue;
        }
        marks[start] = IN_PROGRESS;
        stack.emplace_back(start, 0);
        while (!stack.empty())
        {
            AENode* node = stack.back().first;
            const size_t next = stack.back().second;
            // With its children done the node itself is listed. For a node A with children B and
            // C, A is pushed first, B and then C are finished and listed, and A follows: B, C, A.
            if (next >= node->GetChildCount())
            {
                marks[node] = DONE;
                out_order.push_back(node);
                stack.pop_back();
                continue;
            }
            // Moves on to the next child before anything is pushed, because a push can reallocate
            // the stack and leave references into it dangling. The node and its child index were
            // copied out above for the same reason.
            ++stack.back().second;
            AENode* child = node->GetChild(next);
            if (nullptr == child)
            {
                continue;
            }
            Mark& mark = marks[child];
            // In progress means the child is still on the stack, so it is an ancestor of this node
            // or the node itself. A child marked DONE is merely shared by two parents and is
            // skipped without error.
            if (IN_PROGRESS == mark)
            {
                AETHROW_INVALID_AET(ET_PARAMETER_BINDING_UNIT);
            }
            if (NOT_VISITED == mark)
            {
                mark = IN_PROGRESS;
                stack.emplace_back(child, 0);
            }
        }
    }
}

} // namespace

void ETResultFactory::UpdateParameters(const IParamSourceVector& in_inputs, const IParamSourceVector& in_outputs,
                                       const PushedParamDataMap* in_pushedData, bool in_validate,
                                       bool in_executedBefore, AENode& in_root)
{
    // Without validation the parameter numbers are taken as already checked, and the nodes above
    // the parameters keep their types. The default flags are set before ShareBindings, which
    // copies them to the other nodes of the same marker.
    if (!in_validate)
    {
        CheckAndResetDefaultParameters(in_inputs, in_outputs,
                                       m_context.GetDataEngineContext()->GetNonDefaultParameters());
        UpdateAEParameters(in_inputs, in_outputs, in_pushedData, false, in_executedBefore);
        ShareBindings(in_root, false);
        return;
    }
    // This path needs no separate pass over the defaults, since ValidateParameterType resets the
    // default flag of each parameter it checks.
    ValidateParameterTypes(in_inputs, in_outputs);
    UpdateAEParameters(in_inputs, in_outputs, in_pushedData, true, in_executedBefore);
    if (!m_context.GetDataEngineContext()->GetParameters().empty())
    {
        // The order matters: the duplicate nodes must have their new types before UpdateAETrees
        // derives the types of the expressions above them, or those would be computed from the old
        // ones.
        ShareBindings(in_root, true);
        UpdateAETrees(in_root);
    }
}

void ETResultFactory::ShareBindings(AENode& in_root, bool in_retyped)
{
    std::map<tolva_uint16, AEParameter*> registered;
    for (AEParameter* parameter : m_context.GetDataEngineContext()->GetNonDefaultParameters())
    {
        // The first parameter with an index wins, as emplace does not replace an existing entry.
        registered.emplace(parameter->GetIndex(), parameter);
    }
    if (registered.empty())
    {
        return;
    }
    for (AETreeWalker walker(&in_root); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (AE_NT_VX_PARAMETER != node->GetNodeType())
        {
            continue;
        }
        AEParameter* copy = node->GetAsValueExpr()->GetAsParameter();
        const std::map<tolva_uint16, AEParameter*>::const_iterator found = registered.find(copy->GetIndex());
        // Leaves alone a parameter whose index is not registered, the registered node itself,
        // which already has its binding, and a node that is a static default.
        if ((registered.end() == found) || (found->second == copy) || copy->IsStaticDefault())
        {
            continue;
        }
        AEParameter& origin = *found->second;
        if (in_retyped)
        {
            // The node gets a clone of its own because SetMetadata takes ownership, as the
            // detached pointer in UpdateParameterMetadata shows; two nodes must not own one
            // object.
            copy->SetMetadata(origin.GetMetadata()->Clone());
        }
        tolva_uint32 length = 0;
        // GetInputData sets length as it returns the data. When the default is in use it is not
        // called, and the copy gets a null pointer with length 0.
        const void* data = origin.UseDefaultValue() ? nullptr : origin.GetInputData(length);
        copy->SetInputData(data, length);
        copy->SetUseDefaultValue(origin.UseDefaultValue());
        copy->SetOutputData(origin.GetOutputData());
    }
}

void ETResultFactory::ValidateParameterTypes(const IParamSourceVector& in_inputs, const IParamSourceVector& in_outputs)
{
    const std::vector<AEParameter*>& parameters = m_context.GetDataEngineContext()->GetNonDefaultParameters();
    // The same checks run over both lists, so an in/out parameter that appears in each is checked
    // twice.
    for (const IParamSourceVector* sources : {&in_inputs, &in_outputs})
    {
        for (IParameterSource* source : *sources)
        {
            TOLVA_ASSERT(source);
            const tolva_uint16 number = source->GetParameterNumber();
            // Numbers start at 1. With three parameters, 3 is accepted and finds slot 2, while 0
            // and 4 throw an error that reports 3. The lookup by slot needs the list to be in the
            // order of the parameter numbers.
            if ((0 == number) || (number > parameters.size()))
            {
                ThrowSqlError(SE_ERR_INVALID_NUM_PARAMS, static_cast<tolva_int64>(parameters.size()));
            }
            ValidateParameterType(source, parameters[number - 1]);
        }
    }
}

void ETResultFactory::ValidateParameterType(IParameterSource* in_source, AEParameter* in_parameter)
{
    TOLVA_ASSERT(in_source);
    TOLVA_ASSERT(in_parameter);
    const DSIParameterType expected = Direction(in_parameter->GetParameterType());
    const DSIParameterType bound = Direction(in_source->GetParameterType());
    // Runs before the directions are compared, so when both are wrong the error about the default
    // is the one thrown.
    CheckAndResetDefaultParameter(in_source, in_parameter);
    // A binding as in/out is accepted for a parameter of whatever direction. The reverse does not
    // hold: an in/out parameter bound as input only is refused.
    if ((expected != bound) && (DSI_PARAM_INPUT_OUTPUT != bound))
    {
        DSIClientErrors::ThrowIncompatibleParameterTypes(in_source->GetParameterNumber());
    }
}

void ETResultFactory::CheckAndResetDefaultParameters(const IParamSourceVector& in_inputs,
                                                     const IParamSourceVector& in_outputs,
                                                     const std::vector<AEParameter*>& in_parameters)
{
    for (const IParamSourceVector* sources : {&in_inputs, &in_outputs})
    {
        for (IParameterSource* source : *sources)
        {
            TOLVA_ASSERT(source);
            const tolva_uint16 number = source->GetParameterNumber();
            // An assertion and not an SQL error, unlike the check in ValidateParameterTypes: this
            // is the path without validation, where a number out of range is a mistake of the
            // caller.
            TOLVA_ASSERT((0 != number) && (number <= in_parameters.size()));
            CheckAndResetDefaultParameter(source, in_parameters[number - 1]);
        }
    }
}

void ETResultFactory::CheckAndResetDefaultParameter(IParameterSource* in_source, AEParameter* in_parameter)
{
    TOLVA_ASSERT(in_source);
    TOLVA_ASSERT(in_parameter);
    bool useDefault = false;
    // An in/out parameter already on its default stays there. It can be met twice, first through
    // the input list and then through the output list, and the second source could otherwise clear
    // what the first one chose.
    if (in_source->IsInputDefaultValue() ||
        ((DSI_PARAM_INPUT_OUTPUT == in_parameter->GetParameterType()) && in_parameter->UseDefaultValue()))
    {
        // A default stands in for an input value, so asking for one on a pure output is an error
        // even before looking whether the parameter has a default.
        if (DSI_PARAM_OUTPUT == in_parameter->GetParameterType())
        {
            ThrowSqlError(SE_ERR_INVALID_DEFAULT_PARAM, static_cast<tolva_int64>(in_parameter->GetIndex()) - 1);
        }
        if (!in_parameter->HasDefaultValue())
        {
            ThrowSqlError(SE_ERR_PARAM_HAS_NO_DEFAULT, static_cast<tolva_int64>(in_parameter->GetIndex()) - 1);
        }
        useDefault = true;
    }
    // Written in both cases, so that false clears a flag set before.
    in_parameter->SetUseDefaultValue(useDefault);
    ETValueExpr* materialized = in_parameter->GetMaterializedExpr();
    // Once a tree has been materialized it holds a parameter object of its own, which must be told
    // as well. Before that there is no materialized expression and the flag on the node is enough.
    if ((nullptr != materialized) && (nullptr != materialized->GetAsParameter()))
    {
        materialized->GetAsParameter()->SetIsDefaultValue(useDefault);
    }
}

void ETResultFactory::UpdateAEParameters(const IParamSourceVector& in_inputs, const IParamSourceVector& in_outputs,
                                         const PushedParamDataMap* in_pushedData, bool in_validate,
                                         bool in_executedBefore)
{
    const std::vector<AEParameter*> parameters = m_context.GetDataEngineContext()->GetNonDefaultParameters();
    for (AEParameter* parameter : parameters)
    {
        TOLVA_ASSERT(parameter);
        const DSIParameterType direction = parameter->GetParameterType();
        const tolva_uint16 number = parameter->GetIndex();
        if ((DSI_PARAM_INPUT == direction) || (DSI_PARAM_INPUT_OUTPUT == direction))
        {
            IParameterSource* source = GetParameterSource(in_inputs, number);
            // The first execution takes the type from the binding in any case; later ones do so
            // only when validating and when the binding has changed. GetParameterSource throws
            // when no source has the number, so source is not null here.
            if (!in_executedBefore || (in_validate && source->HasBindingChanged()))
            {
                UpdateParameterMetadata(source, parameter);
            }
            // For a default the input data on the node is left as it was; the default flag set
            // earlier tells readers not to use it.
            if (!source->IsInputDefaultValue())
            {
                const void* data = nullptr;
                tolva_uint32 length = 0;
                PushedParamDataMap::const_iterator pushed =
                    (nullptr == in_pushedData) ? PushedParamDataMap::const_iterator() : in_pushedData->find(number);
                if ((nullptr != in_pushedData) && (in_pushedData->end() != pushed))
                {
                    // The map and the source must agree: a parameter found in the map has to be
                    // marked as pushed, and one that is not found must not be.
                    TOLVA_ASSERT_AS(source->IsPushedValue(), "paramSource->IsPushedValue()");
                    TOLVA_ASSERT(!pushed->second.empty());
                    data = pushed->second.front().m_data.get();
                    length = static_cast<tolva_uint32>(pushed->second.front().m_length);
                }
                else
                {
                    TOLVA_ASSERT_AS(!source->IsPushedValue(), "!paramSource->IsPushedValue()");
                    // A NULL value keeps the initial null pointer and length 0, which is how
                    // SetInputData is told of it.
                    if (!source->IsNull())
                    {
                        data = source->GetInputData(length);
                    }
                }
                parameter->SetInputData(data, length);
            }
        }
        if ((DSI_PARAM_OUTPUT == direction) || (DSI_PARAM_RETURN_VALUE == direction) ||
            (DSI_PARAM_INPUT_OUTPUT == direction))
        {
            IParameterSource* source = GetParameterSource(in_outputs, number);
            // An in/out parameter is left out because its type was already settled from its input
            // source above.
            if ((DSI_PARAM_INPUT_OUTPUT != direction) && in_validate && source->HasBindingChanged())
            {
                UpdateParameterMetadata(source, parameter);
            }
            // Set on each call, whether or not the binding changed, so the node points at the
            // output data of the sources passed this time.
            parameter->SetOutputData(source->GetSqlDataForOutput());
        }
    }
}

IParameterSource* ETResultFactory::GetParameterSource(const IParamSourceVector& in_sources, tolva_uint16 in_number)
{
    // Searches by number instead of indexing, because inputs and outputs come in separate lists:
    // with parameter 1 an input and parameter 2 an output, number 2 is the first entry of the
    // output list.
    for (IParameterSource* source : in_sources)
    {
        if ((nullptr != source) && (in_number == source->GetParameterNumber()))
        {
            return source;
        }
    }
    // Throwing here instead of returning null lets UpdateAEParameters use the result without a
    // test.
    SETHROW_INVALID_ARG(ET_PARAMETER_BINDING_UNIT);
}

void ETResultFactory::UpdateParameterMetadata(IParameterSource* in_source, AEParameter* in_parameter)
{
    SqlTypeMetadataFactory* factory = SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance();
    TOLVA_ASSERT(factory);
    // Starts from the plain metadata of the bound SQL type and signedness. An integer type, or a
    // source without metadata of its own, keeps exactly this.
    AutoPtr<SqlTypeMetadata> metadata(factory->CreateNewSqlTypeMetadata(in_source->GetSqlType(), in_source->IsUnsigned()));
    // An integer's size is its type's: a precision the binding kept from the
    // type inferred at prepare (SMALLINT beside a small literal) would make
    // the bound INTEGER that narrow again.
    if ((nullptr != in_source->GetMetadata()) && !metadata->IsIntegerType())
    {
        *metadata = *in_source->GetMetadata();
    }
    // Hands the metadata over to the parameter. Until this line the AutoPtr owns it and frees it
    // if the copy above throws.
    in_parameter->SetMetadata(metadata.Detach());
}

void ETResultFactory::UpdateAETrees(AENode& in_root)
{
    std::vector<AENode*> order;
    ReverseTopologicalOrder(in_root, order);
    DSIExtDataEngineContext* context = m_context.GetDataEngineContext();
    bool reachedParameter = false;
    for (AENode* node : order)
    {
        // Children come before their parents, so no node ahead of the first parameter can have one
        // below it. From there on each node is updated, including some that may not depend on a
        // parameter: for the order column, literal, parameter, comparison, query, the last three
        // are updated.
        reachedParameter = reachedParameter || (AE_NT_VX_PARAMETER == node->GetNodeType());
        if (reachedParameter)
        {
            node->UpdateMetadata(*context);
        }
    }
}

void ETResultFactory::SetParameterVariabilty(const std::vector<AEParameter*>& in_parameters, bool in_varies)
{
    for (AEParameter* parameter : in_parameters)
    {
        TOLVA_ASSERT_AS(parameter, "*it");
        // Marks just the nodes it is given. When a marker was built twice, both nodes must be in
        // the list, as CollectParameters can provide.
        parameter->SetValueVariesDuringExecution(in_varies);
    }
}

std::vector<AEParameter*> ETResultFactory::CollectParameters(AENode& in_tree,
                                                             const std::vector<AEParameter*>& in_nonDefault)
{
    // Matching goes by number and not by pointer, since the nodes of a cloned tree are different
    // objects from those in in_nonDefault.
    std::set<tolva_uint16> numbers;
    for (AEParameter* parameter : in_nonDefault)
    {
        TOLVA_ASSERT(parameter);
        numbers.insert(parameter->GetIndex());
    }
    std::vector<AEParameter*> parameters;
    AETreeWalker walker(&in_tree);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if ((nullptr != node) && (AE_NT_VX_PARAMETER == node->GetNodeType()))
        {
            AEParameter* parameter = static_cast<AEParameter*>(node);
            if (0 != numbers.count(parameter->GetIndex()))
            {
                // A marker that occurs twice in the tree is added twice, so the result can be
                // longer than in_nonDefault and must not be indexed by parameter number.
                parameters.push_back(parameter);
            }
        }
    }
    return parameters;
}

std::vector<ETParameterData*> ETResultFactory::CollectParameterDatas(const AEStatement& in_tree)
{
    std::vector<ETParameterData*> slots;
    const std::map<tolva_uint16, SharedPtr<ETParameterData>>& datas = in_tree.GetParameterDatas();
    if (datas.empty())
    {
        return slots;
    }
    // The map is sorted by number, so its last key is the highest. Holders for parameters 1 and 3
    // give three slots, with null in the middle one.
    const tolva_uint16 highest = datas.rbegin()->first;
    slots.assign(highest, nullptr);
    for (const auto& entry : datas)
    {
        TOLVA_ASSERT((0 != entry.first) && (entry.first <= highest) && !entry.second.IsNull());
        // Plain pointers into holders that the tree shares ownership of, so the slots must not be
        // used after the tree has let them go.
        slots[entry.first - 1] = entry.second.Get();
    }
    return slots;
}

void ETResultFactory::RebindParameterValues(const std::vector<ETParameterData*>& in_datas,
                                            const IParamSourceVector& in_inputs,
                                            const PushedParamDataMap* in_pushedData)
{
    for (IParameterSource* source : in_inputs)
    {
        TOLVA_ASSERT_AS(source, "*it");
        const tolva_uint16 number = source->GetParameterNumber();
        // The size is the highest number the tree reads, so a parameter beyond it is skipped just
        // like one whose slot is null; neither counts as an error here.
        if ((0 == number) || (number > in_datas.size()) || (nullptr == in_datas[number - 1]))
        {
            continue;
        }
        ETParameterData* data = in_datas[number - 1];
        if (source->IsInputDefaultValue())
        {
            // Only the flag changes. The jump to the next source keeps SetInputData from being
            // called with a null pointer, which would mean NULL and not the default.
            data->SetIsDefaultValue(true);
            continue;
        }
        const void* bytes = nullptr;
        tolva_uint32 length = 0;
        // Here the source decides: once it says its value was pushed, the map must exist and hold
        // data for that number. A value not marked as pushed is read from the source, even if the
        // map has an entry for it.
        if (source->IsPushedValue())
        {
            TOLVA_ASSERT(nullptr != in_pushedData);
            PushedParamDataMap::const_iterator pushed = in_pushedData->find(number);
            TOLVA_ASSERT((in_pushedData->end() != pushed) && !pushed->second.empty());
            bytes = pushed->second.front().m_data.get();
            length = pushed->second.front().m_length;
        }
        else if (!source->IsNull())
        {
            bytes = source->GetInputData(length);
        }
        // Also reached for NULL, with a null pointer and length 0, so a value left from the
        // previous execution is replaced.
        data->SetInputData(bytes, length);
    }
}
