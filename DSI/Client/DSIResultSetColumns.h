// An ordered list of columns, owning or borrowing them, with lookup by
// position and by exact (case-sensitive) name; the lower position wins. It
// holds at most as many columns as a 16-bit count can say.
#pragma once

#include "DSI/IColumns.h"
#include "Support/AutoPtr.h"

#include <string>
#include <vector>

namespace Tolva {
namespace DSI {

class DSIResultSetColumns : public IColumns
{
public:
    // An owning list deletes its columns when destroyed or emptied.
    explicit DSIResultSetColumns(bool in_ownsColumns);
    ~DSIResultSetColumns() override;

    // A position at or past the count throws "InvalidColumnNum".
    IColumn* GetColumn(tolva_uint16 in_column) const override;
    tolva_uint16 GetColumnCount() const override;
    void LogColumns(ILogger* in_log) override;

    // No column of the name throws "InvalidColumnName". The narrow forms go
    // through the wide ones.
    virtual IColumn* GetColumn(const std::string& in_name) const;
    virtual IColumn* GetColumn(const tolva_wstring& in_name) const;
    virtual tolva_uint16 GetColumnIndex(const std::string& in_name) const;
    virtual tolva_uint16 GetColumnIndex(const tolva_wstring& in_name) const;

    // Appends. Past the most the list holds it throws "TooManyColumns"; a
    // column an owning list cannot take is deleted, a borrowed one is left
    // to its owner.
    void AddColumn(IColumn* in_column);
    // Only on an owning list; empties the holder.
    void AddColumn(AutoPtr<IColumn> in_column);
    // Before in_position, or at the end when it is past the end; refused as
    // AddColumn refuses.
    void InsertColumn(IColumn* in_column, tolva_uint16 in_position);

    // 65535.
    static const size_t MAX_COLUMNS;
    void RemoveAllColumns();
    // Takes the column out of the list; the caller owns it from then on.
    IColumn* RemoveColumn(tolva_uint16 in_column);
    IColumn* RemoveColumn(const tolva_wstring& in_name);
    IColumn* RemoveColumn(const std::string& in_name);

private:
    DSIResultSetColumns(const DSIResultSetColumns&) = delete;
    // Throws "TooManyColumns" when the list is full.
    void CheckRoom() const;
    DSIResultSetColumns& operator=(const DSIResultSetColumns&) = delete;

    std::vector<IColumn*> m_columns;
    bool m_ownsColumns;
};

} // namespace DSI
} // namespace Tolva
