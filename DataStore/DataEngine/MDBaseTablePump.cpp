// The row pump of MDBaseTable: documents straight from the cursor, or
// through two row buffers that a worker fills a batch at a time. The worker
// starts only when the first batch leaves more on the server.
// Buffers change hands only through the double-buffer manager's queues; the
// client's lock covers every cursor step on either thread.
#include "DataStore/DataEngine/MDBaseTable.h"

#include "DSI/CancelScope.h"
#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDSettings.h"

namespace Tolva {
namespace DocODBC {

namespace {

const char* const PUMP_CLASS = "MDBaseTable";

// Documents per buffer when BatchSize leaves the batches to the server.
const std::size_t PUMP_DEFAULT_BUFFER_DOCUMENTS = 4096;

} // namespace

void MDBaseTable::StartDoubleBuffer()
{
    MD_LOG_ENTRANCE(m_logger, PUMP_CLASS, "StartDoubleBuffer");
    StopDoubleBuffer();
    m_cancelFlag = DSI::CancelScope::Current();
    m_currentBuffer = nullptr;
    m_hasPeeked = false;
    if (nullptr == m_cursor)
    {
        return;
    }
    // The first batch comes with the reply to the find, on this thread. A
    // result that fits in it (the server closed the cursor) is read straight
    // from the cursor: no worker, no hand-over.
    const bson_t* first = nullptr;
    {
        Support::CriticalSectionLock lock(m_client.GetCriticalSection());
        if (!mongoc_cursor_next(m_cursor, &first))
        {
            // An error stays with the cursor for ThrowPendingCursorError.
            m_cursorDocument = nullptr;
            m_hasPeeked = true;
            return;
        }
        if (0 == mongoc_cursor_get_id(m_cursor))
        {
            // Valid until the next step of the cursor.
            m_cursorDocument = first;
            m_hasPeeked = true;
            MD_LOG_DEBUG(m_logger, PUMP_CLASS, "StartDoubleBuffer", "%s",
                         "The result fits in the first batch: read without a worker");
            return;
        }
        if (nullptr == m_buffers)
        {
            m_buffers.reset(new std::array<MongoBuffer, 2>());
        }
        MongoBuffer& held = (*m_buffers)[0];
        held.Clear();
        bson_set_error(&held.m_error, 0, 0, "%s", "No error");
        held.Append(first);
    }
    // More batches wait on the server: the worker reads them ahead into the
    // other buffer while the consumer holds the first.
    m_doubleBuffer = DriverSupport::DBMCreate();
    DriverSupport::DBMAllowBufferToBePopulated(m_doubleBuffer, &(*m_buffers)[1]);
    DriverSupport::DBMSetRequestBufferCallback(m_doubleBuffer, &MDBaseTable::fetchData);
    DriverSupport::DBMSetUserData(m_doubleBuffer, this);
    DriverSupport::DBMBegin(m_doubleBuffer, 1);
    m_currentBuffer = &(*m_buffers)[0];
    MD_LOG_DEBUG(m_logger, PUMP_CLASS, "StartDoubleBuffer", "%s", "More batches follow: a worker reads them ahead");
}

void MDBaseTable::StopDoubleBuffer()
{
    MD_LOG_ENTRANCE(m_logger, PUMP_CLASS, "StopDoubleBuffer");
    if (nullptr == m_doubleBuffer)
    {
        return;
    }
    DriverSupport::DBMStop(m_doubleBuffer);
    DriverSupport::DBMJoin(m_doubleBuffer);
    DriverSupport::DBMDestroy(m_doubleBuffer);
    m_doubleBuffer = nullptr;
    m_currentBuffer = nullptr;
}

void MDBaseTable::SetCursor(mongoc_cursor_t* in_cursor)
{
    ReleaseCursor();
    m_cursor = in_cursor;
}

void MDBaseTable::ReleaseCursor()
{
    // The worker may be inside the cursor: it goes first.
    StopDoubleBuffer();
    m_cursorDocument = nullptr;
    m_sourceDocument = nullptr;
    m_hasPeeked = false;
    m_currentBuffer = nullptr;
    if (nullptr != m_cursor)
    {
        Support::CriticalSectionLock lock(m_client.GetCriticalSection());
        mongoc_cursor_destroy(m_cursor);
        m_cursor = nullptr;
    }
}

int MDBaseTable::fetchData(void*, void* in_resultSet, void* io_buffer)
{
    MDBaseTable& table = *static_cast<MDBaseTable*>(in_resultSet);
    if (nullptr == table.m_cancelFlag)
    {
        return table.FillBuffer(*static_cast<MongoBuffer*>(io_buffer));
    }
    // The worker's server calls keep to the deadline of the statement's call
    // under way (between calls to the query time-out), and fail at once once
    // the statement is cancelled or out of time (MDDeadline): a statement
    // with a time-out never waits long for a worker stuck on a server that
    // stopped answering.
    const DSI::CancelScope watch(*table.m_cancelFlag);
    return table.FillBuffer(*static_cast<MongoBuffer*>(io_buffer));
}

int MDBaseTable::FillBuffer(MongoBuffer& io_buffer)
{
    Support::CriticalSectionLock lock(m_client.GetCriticalSection());
    if (m_exhausted || (nullptr == m_cursor))
    {
        return 0;
    }
    if (!mongoc_cursor_more(m_cursor))
    {
        m_exhausted = true;
        return 0;
    }
    const std::size_t capacity =
        (0 == m_settings.m_batchSize) ? PUMP_DEFAULT_BUFFER_DOCUMENTS : static_cast<std::size_t>(m_settings.m_batchSize);
    io_buffer.Clear();
    bson_set_error(&io_buffer.m_error, 0, 0, "%s", "No error");
    const bson_t* document = nullptr;
    while (io_buffer.Count() < capacity)
    {
        if (!mongoc_cursor_next(m_cursor, &document))
        {
            // An error travels with the buffer; the consumer raises it after
            // the complete batches before it.
            mongoc_cursor_error(m_cursor, &io_buffer.m_error);
            m_exhausted = true;
            break;
        }
        io_buffer.Append(document);
    }
    return 1;
}

const bson_t* MDBaseTable::NextSourceDocument()
{
    // Documents whose rows the table or the engine skips are read without a
    // row coming back: each is a cancel point.
    const DSI::CancelFlag* flag = DSI::CancelScope::Current();
    if (nullptr != flag)
    {
        flag->ThrowIfRaised();
    }
    if (nullptr != m_doubleBuffer)
    {
        return NextBufferedDocument();
    }
    if (nullptr == m_cursor)
    {
        return nullptr;
    }
    if (m_hasPeeked)
    {
        m_hasPeeked = false;
        return m_cursorDocument;
    }
    // The server's answer is awaited no longer than the call's query time-out
    // (MDDeadline).
    Support::CriticalSectionLock lock(m_client.GetCriticalSection());
    if (!mongoc_cursor_next(m_cursor, &m_cursorDocument))
    {
        m_cursorDocument = nullptr;
    }
    return m_cursorDocument;
}

const bson_t* MDBaseTable::NextBufferedDocument()
{
    // A buffer that ended with an error stays current, so that
    // ThrowPendingCursorError raises it.
    if (nullptr != m_currentBuffer)
    {
        if (m_currentBuffer->HasError())
        {
            return nullptr;
        }
        if (m_currentBuffer->HasNext())
        {
            return m_currentBuffer->TakeNext();
        }
        // The document handed out last lived in this buffer and is done
        // with now: the worker may refill it.
        DriverSupport::DBMAllowBufferToBePopulated(m_doubleBuffer, m_currentBuffer);
        m_currentBuffer = nullptr;
    }
    m_currentBuffer = static_cast<MongoBuffer*>(DriverSupport::DBMGetNextBuffer(m_doubleBuffer));
    if ((nullptr == m_currentBuffer) || m_currentBuffer->HasError() || !m_currentBuffer->HasNext())
    {
        return nullptr;
    }
    return m_currentBuffer->TakeNext();
}

void MDBaseTable::ThrowPendingCursorError()
{
    bson_error_t error;
    bool failed = false;
    if (nullptr != m_doubleBuffer)
    {
        failed = (nullptr != m_currentBuffer) && m_currentBuffer->HasError();
        if (failed)
        {
            error = m_currentBuffer->m_error;
        }
    }
    else if (nullptr != m_cursor)
    {
        Support::CriticalSectionLock lock(m_client.GetCriticalSection());
        failed = mongoc_cursor_error(m_cursor, &error);
    }
    if (failed)
    {
        MD_LOG_ERROR(m_logger, PUMP_CLASS, "ThrowPendingCursorError", "%s (code: %u)", error.message, error.code);
        // A read cut short by the call's time-out is that time-out.
        const DSI::CancelFlag* flag = DSI::CancelScope::Current();
        if (nullptr != flag)
        {
            flag->ThrowIfRaised();
        }
        RaiseCursorError(error);
    }
}

void MDBaseTable::RaiseCursorError(const bson_error_t& in_error)
{
    TOLVA_THROW(MDClient::CreateApiError(in_error));
}

} // namespace DocODBC
} // namespace Tolva
