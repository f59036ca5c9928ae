// What a write tells the execution of the rows it sent: the parameter set of
// each queued row, the rows the server took, and the sets a failed bulk
// write took down.
#include "DataStore/DataEngine/MDWriteContext.h"

#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "Support/Exceptions/ErrorException.h"

#include <algorithm>
#include <string>

namespace Tolva {
namespace DocODBC {

namespace {

const char* const WRITE_REPORT_CLASS = "MDWriteContext";

Support::tolva_wstring WriteReportNumber(tolva_uint64 in_number)
{
    return Support::tolva_wstring(std::to_string(in_number));
}

// The operations of a bulk's reply the server refused, each with its reason;
// none when the reply names none (the bulk failed as a whole).
std::map<uint32_t, Support::ErrorException> WriteReportRefusedRows(const bson_t& in_reply)
{
    std::map<uint32_t, Support::ErrorException> refused;
    bson_iter_t iter;
    bson_iter_t errors;
    if (!bson_iter_init_find(&iter, &in_reply, "writeErrors") || !BSON_ITER_HOLDS_ARRAY(&iter) ||
        !bson_iter_recurse(&iter, &errors))
    {
        return refused;
    }
    while (bson_iter_next(&errors))
    {
        bson_iter_t field;
        if (!BSON_ITER_HOLDS_DOCUMENT(&errors) || !bson_iter_recurse(&errors, &field))
        {
            continue;
        }
        tolva_int64 index = -1;
        tolva_int64 code = 0;
        std::string message;
        while (bson_iter_next(&field))
        {
            const std::string key = bson_iter_key(&field);
            if (("index" == key) && (BSON_ITER_HOLDS_INT32(&field) || BSON_ITER_HOLDS_INT64(&field)))
            {
                index = bson_iter_as_int64(&field);
            }
            else if (("code" == key) && (BSON_ITER_HOLDS_INT32(&field) || BSON_ITER_HOLDS_INT64(&field)))
            {
                code = bson_iter_as_int64(&field);
            }
            else if (("errmsg" == key) && BSON_ITER_HOLDS_UTF8(&field))
            {
                message = bson_iter_utf8(&field, nullptr);
            }
        }
        if ((index < 0) || (index > static_cast<tolva_int64>(UINT32_MAX)))
        {
            continue;
        }
        refused.emplace(static_cast<uint32_t>(index),
                        Support::ErrorException(Support::DIAG_GENERAL_ERROR, MD_ERROR,
                                                Support::tolva_wstring("MDRowRefused"),
                                                {Support::tolva_wstring::CreateFromUTF8(message),
                                                 Support::tolva_wstring(std::to_string(code))}));
    }
    return refused;
}

} // namespace

void MDWriteContext::NoteQueuedRow(std::vector<size_t>& io_sets) const
{
    io_sets.push_back((nullptr == m_tracker) ? 0 : m_tracker->GetCurrentSet());
}

void MDWriteContext::AcknowledgeRows(const std::vector<size_t>& in_sets,
                                     const std::map<uint32_t, Support::ErrorException>& in_refused)
{
    for (size_t i = 0; i < in_sets.size(); ++i)
    {
        if (0 == in_refused.count(static_cast<uint32_t>(i)))
        {
            ++m_writtenRows;
            if (nullptr != m_tracker)
            {
                m_tracker->AddWrittenRows(in_sets[i], 1);
            }
        }
    }
}

void MDWriteContext::ReportFailedBulk(const std::vector<size_t>& in_sets, const bson_t& in_reply,
                                      const bson_error_t& in_error)
{
    const std::map<uint32_t, Support::ErrorException> refused = WriteReportRefusedRows(in_reply);
    if (refused.empty())
    {
        // No row named: the command failed, and a later one would fare no
        // better; nothing of the bulk was taken, unless the connection broke
        // after it went out.
        ReportFailedBulk(in_sets, refused, MDClient::CreateApiError(in_error), true, MDClient::IsUnanswered(in_error));
        return;
    }
    AcknowledgeRows(in_sets, refused);
    ReportFailedBulk(in_sets, refused, MDClient::CreateApiError(in_error), false, false);
}

void MDWriteContext::ReportFailedBulk(const std::vector<size_t>& in_sets,
                                      const std::map<uint32_t, Support::ErrorException>& in_refused,
                                      const Support::ErrorException& in_error, bool in_stopsStatement,
                                      bool in_unanswered)
{
    VAZAziruz::IExecutionContext* execution = (nullptr == m_tracker) ? nullptr : m_tracker->GetContext();
    if (nullptr == execution)
    {
        TOLVA_THROW(in_refused.empty() ? in_error : in_refused.begin()->second);
    }
    const size_t current = m_isFinishing ? 0 : execution->GetCurrentParameterSet();
    if (in_refused.empty())
    {
        // Every row of the bulk failed with it, or may have been written.
        const std::set<size_t> sets(in_sets.begin(), in_sets.end());
        const size_t reported = (0 != current) ? current : (sets.empty() ? 0 : *sets.begin());
        if (in_stopsStatement && (0 != reported))
        {
            // The statement learns how far it got.
            MD_LOG_ERROR(m_log, WRITE_REPORT_CLASS, "ReportFailedBulk",
                         "A bulk write of %zu rows %s after %llu rows of the statement were written.",
                         in_sets.size(), in_unanswered ? "got no answer" : "failed",
                         static_cast<unsigned long long>(m_writtenRows));
            execution->PostWarning(reported, Support::ErrorException(
                                                 Support::DIAG_GENERAL_WARNING, MD_ERROR,
                                                 Support::tolva_wstring(in_unanswered ? "MDBulkWriteUnanswered"
                                                                                      : "MDBulkWriteFailed"),
                                                 {WriteReportNumber(in_sets.size()), WriteReportNumber(m_writtenRows)}));
        }
        // The warnings of a set go first: a set whose outcome cannot be told
        // stays so.
        for (size_t set : sets)
        {
            m_tracker->OnSetFailedByWrite(set);
            if (in_unanswered)
            {
                execution->NotifyOutcomeUnknown(set);
            }
            else if (set != current)
            {
                execution->NotifyError(set);
            }
        }
        if (in_stopsStatement && (0 != current))
        {
            // No later set runs; the statement fails with the set that sent it.
            execution->StopAfterCurrentSet();
        }
        if ((0 != current) || in_stopsStatement || !execution->ContinuesAfterError() || (0 == reported))
        {
            TOLVA_THROW(in_error);
        }
        execution->PostError(reported, in_error);
        return;
    }
    // Refused row by row: the rows the server took stand.
    const Support::ErrorException* currentError = nullptr;
    for (const auto& entry : in_refused)
    {
        if (entry.first >= in_sets.size())
        {
            continue;
        }
        const size_t set = in_sets[entry.first];
        m_tracker->OnSetFailedByWrite(set);
        if (set == current)
        {
            currentError = (nullptr == currentError) ? &entry.second : currentError;
        }
        else if (execution->ContinuesAfterError())
        {
            execution->PostError(set, entry.second);
        }
        else
        {
            execution->NotifyError(set);
            currentError = (nullptr == currentError) ? &entry.second : currentError;
        }
    }
    if (nullptr != currentError)
    {
        TOLVA_THROW(*currentError);
    }
}

} // namespace DocODBC
} // namespace Tolva
