// What a connection tells the ODBC layer of transactions that the data
// store begins or ends by itself.
#pragma once

namespace Tolva {
namespace DSI {

class ITransactionStateListener
{
public:
    virtual ~ITransactionStateListener() {}

    virtual void NotifyBegin() = 0;
    virtual void NotifyCommit(bool in_flag) = 0;
    virtual void NotifyRollback(bool in_flag) = 0;
};

} // namespace DSI
} // namespace Tolva
